/*
 * Implements the prompts of Ruleforge twice: TQtRuleforgePrompts shows real dialogs, while
 * TScriptedRuleforgePrompts takes prepared answers from queues and records what was asked. Both
 * report a cancelled file dialog as an empty name, and a scripted queue that has run dry acts like
 * a cancel. File type choices travel as 1-based positions in SaveAsFilters, so the order of that
 * list is part of the contract with callers.
 */
#include "ruleforge/RuleforgePrompts.h"

#include "ruleforge/SyntaxAbout.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace qx {

const QStringList &SaveAsFilters()
{
    static const QStringList filters = {
        QStringLiteral("Ansi (*.syx)"),
        QStringLiteral("UTF-8 (*.syx)"),
        QStringLiteral("Unicode (*.syx)"),
        QStringLiteral("Unicode Big endien (*.syx)"),
    };
    return filters;
}

int TQtRuleforgePrompts::Ask(const QString &title, const QString &text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // Yes is preselected, so Enter confirms. With a Cancel button present, closing the box also
    // ends in the default branch.
    switch (QMessageBox::question(FParent, title, text, buttons, QMessageBox::Yes)) {
    case QMessageBox::Yes: return raYes;
    case QMessageBox::No: return raNo;
    default: return raCancel;
    }
}

void TQtRuleforgePrompts::ShowError(const QString &text)
{
    QMessageBox::critical(FParent, QStringLiteral("Ruleforge"), text);
}

QString TQtRuleforgePrompts::GetOpenFileName(const QString &folder)
{
    QFileDialog dialog(FParent, QString(), folder, QStringLiteral("Syntax Files (*.syx)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, so the caller must cope with a
    // missing file. A name without an extension gets "syx".
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("syx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtRuleforgePrompts::GetSaveFileName(const QString &folder, const QString &fileName,
                                             int &filterIndex)
{
    QFileDialog dialog(FParent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(SaveAsFilters());
    dialog.setDefaultSuffix(QStringLiteral("syx"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // Out-of-range values are pulled in before they become a list position: 0 selects the first
    // filter and 9 the fourth.
    const int index = qBound(1, filterIndex, int(SaveAsFilters().size()));
    dialog.selectNameFilter(SaveAsFilters().at(index - 1));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Back to 1-based: the second filter, at position 1, is returned as 2. After a cancel this
    // line is not reached and the caller's value stays.
    filterIndex = int(SaveAsFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

void TQtRuleforgePrompts::ShowAbout()
{
    TSyntaxAbout about(FParent);
    about.exec();
}

void TQtRuleforgePrompts::OpenHelp(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool TQtRuleforgePrompts::InputQuery(const QString &title, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(FParent, title, prompt, QLineEdit::Normal, value, &ok);
    // The answer is copied on OK alone, so a cancelled question leaves value as it was.
    if (ok)
        value = answer;
    return ok;
}

bool TQtRuleforgePrompts::ExecDialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

bool TScriptedRuleforgePrompts::InputQuery(const QString &title, const QString &prompt,
                                           QString &value)
{
    Inputs.append(title + QLatin1Char('|') + prompt + QLatin1Char('|') + value);
    // A prepared cancel is used up like an answer, so the next question gets the entry after it;
    // value stays unchanged in both cancel cases.
    if (FInputs.isEmpty() || FInputs.constFirst().Cancel) {
        if (!FInputs.isEmpty())
            FInputs.removeFirst();
        return false;
    }
    value = FInputs.takeFirst().Value;
    return true;
}

bool TScriptedRuleforgePrompts::ExecDialog(QDialog &dialog)
{
    // The result starts as Rejected, so the scripted step must accept the dialog itself for true
    // to be returned.
    dialog.setResult(QDialog::Rejected);
    if (FDialogs.isEmpty())
        return false;
    dialog.show();
    // The dialog is shown without exec, and the step runs directly on it. The step leaves the
    // queue before it is called, so a dialog opened from within it takes the next one.
    FDialogs.takeFirst()(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}

int TScriptedRuleforgePrompts::Ask(const QString &title, const QString &text, bool)
{
    Asked.append(title + QLatin1Char('|') + text);
    // Without a prepared answer this gives raCancel, even for a question that was asked without a
    // Cancel choice.
    return FAnswers.isEmpty() ? raCancel : FAnswers.takeFirst();
}

QString TScriptedRuleforgePrompts::GetOpenFileName(const QString &folder)
{
    DialogFolders.append(folder);
    return FOpenNames.isEmpty() ? QString() : FOpenNames.takeFirst();
}

QString TScriptedRuleforgePrompts::GetSaveFileName(const QString &folder, const QString &,
                                                   int &filterIndex)
{
    DialogFolders.append(folder);
    // The incoming index is recorded before a prepared one can replace it, so the record shows
    // what the caller proposed.
    SaveDialogIndexes.append(filterIndex);
    if (FSaveNames.isEmpty())
        return {};
    const TSaveName next = FSaveNames.takeFirst();
    // A prepared index of 0 or less means that the filter was not changed, and the caller keeps
    // its own.
    if (next.FilterIndex > 0)
        filterIndex = next.FilterIndex;
    return next.Name;
}

} // namespace qx

/*
 * Runs a copy, move, delete or rename through the platform layer and supplies the questions, error
 * boxes and progress window for it. ShellFileOperation picks the routine by operation code and
 * hands it either the caller's ui or a TWidgetFileOperationUi that lives for that one call. Such
 * an object has at most one progress window: Progress makes it on demand, and Done removes it
 * before a box is shown and when the operation ends.
 */
#include "localfiles/FileOperations.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

namespace qx {

using platform::IShellFileOperationUi;

TWidgetFileOperationUi::TWidgetFileOperationUi(QWidget *owner) : FOwner(owner) {}

TWidgetFileOperationUi::~TWidgetFileOperationUi()
{
    // The progress window is a child of the owner, so without this it would stay after the object
    // is gone.
    Done();
}

IShellFileOperationUi::TAnswer TWidgetFileOperationUi::Ask(const QString &text, bool withAll)
{
    // The progress window would show over the question and hide its
    // buttons; the next step opens a new one.
    Done();
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton, FOwner);
    box.addButton(QMessageBox::Yes);
    if (withAll)
        box.addButton(QMessageBox::YesToAll);
    box.addButton(QMessageBox::No);
    box.addButton(QMessageBox::Cancel);
    // Pressing Escape or closing the box counts as the Cancel button and ends in the default
    // branch.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::YesToAll:
        return YesToAll;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

IShellFileOperationUi::TAnswer TWidgetFileOperationUi::ConfirmFolderMerge(const QString &source, const QString &target)
{
    // Both names go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" inside a folder name would be replaced too.
    return Ask(QStringLiteral("The folder \"%1\" already exists.\n\nMerge \"%2\" into it?").arg(target, source), true);
}

IShellFileOperationUi::TAnswer TWidgetFileOperationUi::ConfirmFileReplace(const QString &source, const QString &target)
{
    return Ask(QStringLiteral("The file \"%1\" already exists.\n\nReplace it with \"%2\"?").arg(target, source), true);
}

IShellFileOperationUi::TAnswer TWidgetFileOperationUi::ConfirmDelete(const QStringList &items)
{
    const QString text = items.size() == 1
                             ? QStringLiteral("Delete \"%1\" for good?").arg(items.first())
                             : QStringLiteral("Delete these %1 items for good?").arg(items.size());
    return Ask(text, false);
}

void TWidgetFileOperationUi::ShowError(const QString &title, const QString &message)
{
    Done();
    QMessageBox::critical(FOwner, title, message);
}

void TWidgetFileOperationUi::Progress(const QString &title, const QString &current)
{
    if (!FProgress) {
        FProgress = new QProgressDialog(FOwner);
        FProgress->setWindowTitle(title);
        FProgress->setCancelButton(nullptr);
        // An empty range shows a busy bar without a percentage, since only the current item is
        // known here.
        FProgress->setRange(0, 0);
        FProgress->setMinimumDuration(600);
        FProgress->setWindowModality(Qt::WindowModal);
    }
    FProgress->setLabelText(current);
    FProgress->setValue(0);
}

void TWidgetFileOperationUi::Done()
{
    if (FProgress) {
        FProgress->close();
        // FProgress is a QPointer and turns null with the delete, so a second Done() does nothing
        // and the next Progress() makes a new window.
        delete FProgress;
    }
}

QString OperationTitle(int operation)
{
    switch (operation) {
    case soMove: return QStringLiteral("Moving...");
    case soCopy: return QStringLiteral("Copying...");
    case soDelete: return QStringLiteral("Deleting...");
    case soRename: return QStringLiteral("Renaming...");
    default: return {};
    }
}

bool ShellFileOperation(QWidget *owner, const QStringList &from, const QString &to, unsigned flags, int operation,
                        IShellFileOperationUi *ui, platform::TShellOperationReport *report)
{
    TWidgetFileOperationUi widgetUi(owner);
    IShellFileOperationUi *asker = ui ? ui : &widgetUi;
    const QString title = OperationTitle(operation);
    platform::TShellOperationReport result;
    switch (operation) {
    case soMove:
        result = platform::ShellMove(from, to, flags, asker, title);
        break;
    case soCopy:
        result = platform::ShellCopy(from, to, flags, asker, title);
        break;
    case soDelete:
        result = platform::ShellDelete(from, flags, asker, title);
        break;
    case soRename: {
        // The new name must stay in the folder of the item it renames.
        const QFileInfo source(from.value(0));
        const QFileInfo target(to);
        const QString name = target.fileName();
        // Renaming "/a/b.txt" to "/a/c.txt" passes with the name "c.txt"; "/a/x/c.txt" has another
        // parent and is refused. "/a/" has the parent "/a" but an empty name, so the slash is
        // tested on its own.
        if (from.size() != 1 || target.absolutePath() != source.absolutePath()
            || to.endsWith(QLatin1Char('/'))) {
            result.Code = platform::ShellInvalidName;
            result.Message = QStringLiteral("%1: not a valid name").arg(to);
            if (!(flags & platform::ShellNoErrorUi))
                asker->ShowError(QStringLiteral("Cannot rename"), result.Message);
        } else {
            result = platform::ShellRename(source.filePath(), name, flags, asker);
        }
        break;
    }
    default:
        result.Code = platform::ShellInvalidFiles;
        break;
    }
    // Closes only the window of widgetUi; a ui passed in by the caller has to end its own
    // progress.
    widgetUi.Done();
    if (report)
        *report = result;
    return result.Code == platform::ShellOk;
}

} // namespace qx

/*
 * Runs the program's modal message, input and About boxes over FParent and turns the user's choice
 * into result codes or a changed value. Each call builds its own box and blocks until it is
 * closed. The 8-bit input query converts its text and goes through the wide one, so both share the
 * same box and wiping.
 */
#include "app/shell/Prompts.h"

#include "app/shell/AboutBox.h"
#include "app/shell/QxInputDialog.h"
#include "platform/CodePages.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>

#include <memory>

namespace qx {

TQtPrompts::TQtPrompts(QWidget *parent) : FParent(parent) {}

void TQtPrompts::SetAboutLinks(const QString &web, const QString &mail)
{
    FWeb = web;
    FMail = mail;
}

int TQtPrompts::ExecDialog(QDialog &dialog)
{
    return dialog.exec();
}

int TQtPrompts::MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, FParent);
    box.setObjectName(QStringLiteral("MsgBox"));
    if (buttons & mbYes)
        box.addButton(QMessageBox::Yes);
    if (buttons & mbNo)
        box.addButton(QMessageBox::No);
    if (buttons & mbOK)
        box.addButton(QMessageBox::Ok);
    if (buttons & mbCancel)
        box.addButton(QMessageBox::Cancel);
    // A mask with none of the four known bits would leave the box without a button from this code,
    // so it gets OK.
    if (!(buttons & (mbYes | mbNo | mbOK | mbCancel)))
        box.addButton(QMessageBox::Ok);
    box.exec();
    // Cancel, and a box left with no button clicked, both end in the default branch, so callers
    // see one of four codes.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    default: return mrCancel;
    }
}

void TQtPrompts::InfoBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, FParent);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
}

void TQtPrompts::ErrorBox(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, FParent);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
}

bool TQtPrompts::WideInputQuery(const QString &caption, const QString &prompt, QString &value,
                                bool masked)
{
    // One box per call; it is wiped on every path so no password stays in it.
    auto box = std::make_unique<TInputQ>(FParent);
    // Declared after the box and so destroyed before it: the wipe runs while the box still exists,
    // on OK, on cancel and when an exception passes.
    struct Wiper {
        TInputQ *box;
        ~Wiper() { box->Wipe(); }
    } wiper{box.get()};
    if (masked)
        box->Edit->setEchoMode(QLineEdit::Password);
    box->setWindowTitle(caption);
    box->Prompt->setText(prompt);
    box->Edit->setText(value);
    if (box->exec() != QDialog::Accepted)
        return false;
    // The caller's value is written only after OK; on cancel it keeps what it held. The text is
    // read here, before the guard empties the edit.
    value = box->Edit->text();
    return true;
}

bool TQtPrompts::AnsiInputQuery(const QString &caption, const QString &prompt, QByteArray &value,
                                bool masked)
{
    QString wide = AnsiToWide(value);
    if (!WideInputQuery(caption, prompt, wide, masked))
        return false;
    // Reached only after OK, so a cancelled query leaves the caller's bytes as they were, with no
    // round trip through the conversion.
    value = WideToAnsi(wide);
    return true;
}

void TQtPrompts::ShowAbout()
{
    TAboutBox box(FParent, FWeb, FMail);
    box.exec();
}

} // namespace qx

/*
 * Asks where a document opened from a server should be saved and returns the answer as the
 * dialog's result code. The radio buttons hold the choice, accept turns it into a TQxSaveTarget
 * number, and TargetOf turns that number back. Callers should read the result through TargetOf and
 * not compare it with QDialog::Accepted.
 */
#include "remote/ui/SaveUploadDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qx {

TSaveUploadDialog::TSaveUploadDialog(const TRemoteContext &context, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveUploadDialog"));
    const auto text = [&](const char *section, const char *key, const char *def) {
        return context.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
    };
    setWindowTitle(text("Messages", "050", "Save..."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Messages", "051", "This document was opened from the FTP server."), this));
    // The three buttons share the dialog as parent, which makes them exclude each other. They
    // appear in the order of the calls.
    const auto radio = [&](const char *name, const char *key, const char *def) {
        auto *button = new QRadioButton(text("FTP", key, def), this);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        return button;
    };
    rbLocal = radio("rbLocal", "160", "Save locally");
    rbRemote = radio("rbRemote", "161", "Upload to the server");
    rbBoth = radio("rbBoth", "162", "Save locally and upload");
    // One button is on from the start, so OK has an answer even if the user touches nothing.
    rbLocal->setChecked(true);
    btnOk = new QPushButton(text("Buttons", "100", "Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(text("Buttons", "101", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &TSaveUploadDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TSaveUploadDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

void TSaveUploadDialog::SelectTarget(TQxSaveTarget choice)
{
    (choice == TQxSaveTarget::Upload ? rbRemote : choice == TQxSaveTarget::Both ? rbBoth : rbLocal)->setChecked(true);
}

TQxSaveTarget TSaveUploadDialog::TargetOf(int result)
{
    // The code is checked before the cast, so an unknown number can't become an invalid enum
    // value.
    return result == SaveLocal || result == Upload || result == Both ? TQxSaveTarget(result) : TQxSaveTarget::Cancel;
}

void TSaveUploadDialog::accept()
{
    // Ends the dialog with the chosen target's code in place of the base class's Accepted. Local
    // is what remains when neither other button is checked.
    done(rbRemote->isChecked() ? Upload : rbBoth->isChecked() ? Both : SaveLocal);
}

} // namespace qx

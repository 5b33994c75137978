/*
 * Builds a small form for a certificate's name, key password and two file paths. The Browse
 * buttons fill the path fields, and the caller reads the getters after the dialog was accepted.
 * The fields are the only storage, so the getters work as long as the dialog object exists.
 */
#include "remote/ui/ImportSslDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

namespace {

QLineEdit *Edit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TImportSSLDialog::TImportSSLDialog(const TRemoteContext &context, QWidget *parent) : QDialog(parent)
{
    // Captures the context by reference, which is fine because the lambda is used only while the
    // constructor runs.
    const auto t = [&](const char *key, const char *def) {
        return context.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    setWindowTitle(t("345", "Import Certificate"));
    FName = Edit(QStringLiteral("txtSSLName"), this);
    FPassword = Edit(QStringLiteral("txtPassword"), this);
    // Masks the display only; Password() still returns the typed text.
    FPassword->setEchoMode(QLineEdit::Password);
    FKeyFile = Edit(QStringLiteral("txtPrivateFile"), this);
    // Read-only, so a path gets in through the file dialog and not by typing. The certificate
    // field below works the same way.
    FKeyFile->setReadOnly(true);
    FCertFile = Edit(QStringLiteral("txtCertificateFile"), this);
    FCertFile->setReadOnly(true);

    // Puts a field and its "..." button in one row. The button's name comes from the field's:
    // txtPrivateFile gives txtPrivateFileBrowse, so renaming a field renames its button. The field
    // needs its object name before this call.
    const auto withBrowse = [this](QLineEdit *edit, void (TImportSSLDialog::*browse)()) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        auto *button = new QToolButton(this);
        button->setObjectName(edit->objectName() + QStringLiteral("Browse"));
        button->setText(QStringLiteral("..."));
        connect(button, &QToolButton::clicked, this, browse);
        row->addWidget(button);
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(t("341", "Certificate name"), FName);
    form->addRow(t("342", "Private key password"), FPassword);
    form->addRow(t("343", "Private key file"), withBrowse(FKeyFile, &TImportSSLDialog::BrowseKey));
    form->addRow(t("344", "Signed (self-signed) certificate file"),
                 withBrowse(FCertFile, &TImportSSLDialog::BrowseCertificate));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // button() finds both buttons because the box was created with exactly these two; the texts
    // replace Qt's own captions.
    buttons->button(QDialogButtonBox::Ok)
        ->setText(context.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(context.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
    // OK closes the dialog even when fields are empty, so the caller has to be ready for empty
    // strings.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    setSizeGripEnabled(false);
}

// This getter and the three below return the field text as it stands, without trimming.
QString TImportSSLDialog::CertificateName() const
{
    return FName->text();
}
QString TImportSSLDialog::Password() const
{
    return FPassword->text();
}
QString TImportSSLDialog::PrivateKeyFile() const
{
    return FKeyFile->text();
}
QString TImportSSLDialog::CertificateFile() const
{
    return FCertFile->text();
}

void TImportSSLDialog::BrowseKey()
{
    // The dialog opens at the path chosen before, if there is one. Cancelling returns an empty
    // string, and the check below then keeps the earlier path.
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), FKeyFile->text(), QStringLiteral("Private key (*.key *.pem *.der);;All Files (*)"));
    if (!file.isEmpty())
        FKeyFile->setText(file);
}

void TImportSSLDialog::BrowseCertificate()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), FCertFile->text(),
        QStringLiteral("Certificate (*.cer *.crt *.pem *.der);;All Files (*)"));
    if (!file.isEmpty())
        FCertFile->setText(file);
}

} // namespace qx

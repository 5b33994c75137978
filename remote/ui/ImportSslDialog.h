#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLineEdit;

namespace qx {

// Collects the name, key password and the two files of an existing client
// certificate. It checks nothing: the caller stores what it gets.
class TImportSSLDialog : public QDialog
{
    Q_OBJECT
public:
    TImportSSLDialog(const TRemoteContext &context, QWidget *parent = nullptr);

    QString CertificateName() const;
    QString Password() const;
    QString PrivateKeyFile() const;
    QString CertificateFile() const;

private:
    void BrowseKey();
    void BrowseCertificate();

    QLineEdit *FName = nullptr;
    QLineEdit *FPassword = nullptr;
    QLineEdit *FKeyFile = nullptr;
    QLineEdit *FCertFile = nullptr;
};

} // namespace qx

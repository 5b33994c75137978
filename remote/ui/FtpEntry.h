#pragma once

#include "remote/FtpProfiles.h"
#include "remote/RemoteContext.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

// The profile editor: one profile on four pages (host, connection, SSL,
// SSH) chosen from a small tree. It also keeps the list of client
// certificates (create, import, delete) and starts PuTTYgen. OK checks every
// field first: a bad one keeps the dialog open on it and changes nothing.
class TFTPEntry : public QDialog
{
    Q_OBJECT
public:
    TFTPEntry(const TRemoteContext &context, QWidget *parent = nullptr);

    // Fills the fields from `profile`.
    void SetEntry(const TEntry &profile);
    // The profile the fields describe; only valid after Check() succeeded.
    TEntry Entry() const;
    // Checks every field; on the first bad one shows its page, focuses it and
    // says why. True when all are good.
    bool Check();

    int CurrentPage() const;
    void ShowPage(int page);
    // Refills the certificate list from ssl_certificates.ini, keeping the
    // selected position.
    void LoadCertificates();

    // The certificate buttons (exposed for the window and the tests).
    void CreateCertificateClick();
    void ImportCertificateClick();
    void DeleteCertificateClick();

    // Show the certificate dialogs; tests replace them. They return false
    // when the dialog was cancelled.
    std::function<bool(QString &name, QString &password)> RunCertificateWizard;
    std::function<bool(QString &name, QString &password, QString &keyFile, QString &certFile)> RunImportDialog;

public slots:
    void accept() override;

private:
    QWidget *MakeHostPage();
    QWidget *MakeConnectionPage();
    QWidget *MakeSslPage();
    QWidget *MakeSshPage();
    QWidget *PageFrame(const QString &header, QWidget *body);
    void ServerChosen(int index);
    void BrowseLocal();
    void StoreCertificate(const TSslCertificate &certificate);
    QString T(const char *key, const char *def) const;

    TRemoteContext FContext;
    QString FOriginalCertificate = QStringLiteral("NONE");
    QTreeWidget *FTree = nullptr;
    QStackedWidget *FPages = nullptr;
    QLabel *FProblem = nullptr;
    QLabel *FCertNotes = nullptr;
    QLineEdit *FName = nullptr, *FAddress = nullptr, *FUser = nullptr, *FPassword = nullptr;
    QLineEdit *FRemote = nullptr, *FLocal = nullptr;
    QComboBox *FServer = nullptr;
    QCheckBox *FPassive = nullptr;
    QLineEdit *FRetries = nullptr, *FDelays = nullptr, *FPort = nullptr, *FAlive = nullptr, *FResumes = nullptr;
    QComboBox *FCertificate = nullptr;
    QCheckBox *FDataChannel = nullptr, *FCommandChannel = nullptr;
};

} // namespace qx

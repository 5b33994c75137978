#pragma once

#include "remote/CertificateRequest.h"
#include "remote/RemoteContext.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qx {

class TCertificateMaker;

// Creates a client certificate with openssl in five pages: name, expiry,
// key password and size; the subject's place; its owner; the files to be
// made; what was made. openssl runs as child processes while the wizard
// keeps answering; see TCertificateMaker.
class TCertificateWizard : public QDialog
{
    Q_OBJECT
public:
    TCertificateWizard(const TRemoteContext &context, QWidget *parent = nullptr);
    ~TCertificateWizard() override;

    // What the profile editor reads after OK.
    QString CertificateName() const;
    QString KeyPassword() const;

    int CurrentPage() const; // 0 to 4
    // The fields as last stored by Next.
    const TCertificateFields &Fields() const { return FFields; }
    // openssl's message when making the files failed, else empty.
    QString Failure() const { return FFailure; }
    bool Creating() const;

    void NextClick();
    void PrevClick();

signals:
    // The last page is showing: the files were made or the making failed.
    void Done();

protected:
    void reject() override;

private:
    QWidget *MakeNamePage();
    QWidget *MakePlacePage();
    QWidget *MakeOwnerPage();
    QWidget *MakeTargetPage();
    QWidget *MakeResultPage();
    QWidget *Page(const QString &heading, const QString &text);
    bool CheckPage(int page);
    void StorePageFields(int page);
    void ShowPage(int page);
    void ShowTargetPaths();
    void CreateFiles();
    void ShowResults(const QString &error);
    QString T(const char *key, const char *def) const;

    TRemoteContext FContext;
    TCertificateFields FFields;
    QString FFailure;
    TCertificateMaker *FMaker = nullptr;

    QStackedWidget *FPages = nullptr;
    QPushButton *FPrev = nullptr, *FNext = nullptr, *FCancel = nullptr;
    QLabel *FProblem = nullptr;
    QLineEdit *FName = nullptr, *FPassword = nullptr;
    QDateTimeEdit *FDate = nullptr;
    QComboBox *FKeySize = nullptr;
    QLineEdit *FCommon = nullptr, *FCity = nullptr, *FState = nullptr, *FCountry = nullptr;
    QLineEdit *FMail = nullptr, *FOrg = nullptr, *FBusiness = nullptr;
    QLabel *FTargets[3] = {};
    QLabel *FMarks[3] = {};
    QLabel *FResultText = nullptr;
    QLabel *FFolder = nullptr;
    QLabel *FError = nullptr;
};

} // namespace qx

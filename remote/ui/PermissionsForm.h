#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

// What the permissions dialog shows of the selected remote entry (the
// first one, when several are selected: `Count` says how many).
struct TPermissionsItem
{
    QString Name;
    QString Site;     // the server's host
    QString Location; // the remote folder
    QString Type;
    QString Size;
    QString Date;
    QString Permissions; // as listed ("drwxr-x---")
    int Count = 1;
};

// "Permissions...": a remote entry's Unix permissions as nine boxes and a
// three-digit octal number that follow each other. The caller sends the
// number (SITE CHMOD) once the dialog is accepted.
class TPermissionsForm : public QDialog
{
    Q_OBJECT
public:
    TPermissionsForm(const TRemoteContext &context, const TPermissionsItem &item, QWidget *parent = nullptr);

    // The number as typed ("" when cleared), and the bits the boxes show.
    QString Number() const;
    unsigned Mode() const;
    // The box of bit index `index` (0 Owner Read ... 8 World Execute).
    QCheckBox *Box(int index) const { return FBoxes[index]; }

    QLabel *lblName = nullptr;
    QLabel *lblHSite = nullptr, *lblSite = nullptr, *lblHLocation = nullptr, *lblLocation = nullptr,
           *lblHType = nullptr, *lblType = nullptr, *lblHSize = nullptr, *lblSize = nullptr, *lblHDate = nullptr,
           *lblDate = nullptr;
    QLabel *lblNumeric = nullptr;
    QLineEdit *txtNumeric = nullptr;
    // Why a key typed into the number was refused; hidden until then.
    QLabel *lblNumericError = nullptr;
    QGroupBox *TntGroupBox1 = nullptr, *TntGroupBox2 = nullptr, *TntGroupBox3 = nullptr;
    QCheckBox *cbOwnerRead = nullptr, *cbOwnerWrite = nullptr, *cbOwnerExecute = nullptr;
    QCheckBox *cbGroupRead = nullptr, *cbGroupWrite = nullptr, *cbGroupExecute = nullptr;
    QCheckBox *cbWorldRead = nullptr, *cbWorldWrite = nullptr, *cbWorldExecute = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

private:
    QString T(const char *section, const char *key, const char *def) const;
    void MakeControls();
    void FormShow(const TPermissionsItem &item);
    void ApplyLanguage();
    void BoxClicked(int index, bool on);
    void txtNumericChange(const QString &text);
    void NumberRefused();
    void ShowMode(unsigned mode);

    TRemoteContext FContext;
    QCheckBox *FBoxes[9] = {};
    // Keeps the boxes and the number from feeding back into each other.
    bool FUpdating = false;
};

} // namespace qx

#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

// "Create archive": the archive's name, an optional password and the
// compression level of the file manager's Zip command.
class TCompressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCompressDialog(const TRemoteContext &context, QWidget *parent = nullptr);

    QString ArchiveName() const;
    QString Password() const;
    int Level() const; // 1 to 9

    QLabel *TntLabel1 = nullptr;
    QLabel *TntLabel2 = nullptr;
    QLabel *TntLabel3 = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QComboBox *cbLevel = nullptr;
    QPushButton *TntBitBtn1 = nullptr;
    QPushButton *TntBitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const TRemoteContext &context);
    void FormShow();
};

} // namespace qx

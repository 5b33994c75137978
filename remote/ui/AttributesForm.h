#pragma once

#include "platform/FileAttributes.h"
#include "remote/RemoteContext.h"

#include <QDialog>
#include <QLocale>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

// The format of the dialog's time fields: the locale's short date and time,
// with four-digit years (two would read back as the 1900s) and seconds.
QString AttributeTimeFormat(const QLocale &locale = QLocale());

// "Attributes...": a local file's or folder's attributes and times, set on
// OK, optionally on everything inside a folder. On Linux read-only is the
// write permission bits; hidden (a leading ".") and the created time are
// shown but cannot be set; archive, system, temporary and offline do not
// exist and are shown disabled.
class TAttributesForm : public QDialog
{
    Q_OBJECT
public:
    TAttributesForm(const TRemoteContext &context, const QString &path, QWidget *parent = nullptr);

    QString Path() const { return FPath; }
    // What the last OK could not change, entry by entry.
    platform::TAttributeReport LastReport() const { return FReport; }

    QLabel *lblName = nullptr, *lblTheName = nullptr;
    // Why the item cannot be shown (it is gone, say); hidden otherwise.
    QLabel *lblError = nullptr;
    QCheckBox *cbArchive = nullptr, *cbReadOnly = nullptr, *cbHidden = nullptr, *cbSystem = nullptr,
              *cbTemp = nullptr, *cbOffline = nullptr;
    QCheckBox *cbCreated = nullptr, *cbWrite = nullptr, *cbAccess = nullptr;
    QLineEdit *txtCreated = nullptr, *txtWrite = nullptr, *txtAccess = nullptr;
    QCheckBox *cbIncludeSub = nullptr;
    // How far applying to a folder's contents has got.
    QLabel *lblProgress = nullptr;
    QPushButton *TntBitBtn1 = nullptr, *TntBitBtn2 = nullptr;

public slots:
    // OK: applies what the dialog shows; stays open when a time cannot be
    // read, closes otherwise.
    void accept() override;

private:
    QString T(const char *section, const char *key, const char *def) const;
    void MakeControls();
    void FormShow();
    void ApplyLanguage();
    // The time a field holds: the time read at full resolution while its
    // text is the one shown, else the text read back; nothing when it is
    // no time.
    std::optional<platform::TFileTime> FieldTime(QLineEdit *field, const platform::TFileTime &shown) const;
    bool TntBitBtn1Click();
    platform::TAttributeReport RunApply(const platform::TAttributeChange &change, bool tree);
    void Say(const QString &text) const;
    QString ShowTime(const platform::TFileTime &time) const;

    TRemoteContext FContext;
    QString FPath;
    platform::TFileAttributes FShown;
    platform::TAttributeReport FReport;
    QLocale FLocale;
};

} // namespace qx

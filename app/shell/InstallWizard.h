#pragma once

#include "zip/ZipEntries.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qx {

class IQxMainFormServices;

// Unpacking add-on archives into a folder. Every entry must land inside the
// folder: names with "..", absolute names, links and encrypted entries are
// refused, and so is an archive whose contents exceed the size cap. An
// archive is checked whole before anything is written, and a failure while
// writing takes back what that archive wrote. Files that exist are kept.
struct TArchiveInstall
{
    static constexpr qint64 DefaultMaxBytes = TZipLimits::DefaultMaxBytes;
    static constexpr int MaxEntries = TZipLimits::MaxEntries;

    QStringList Written; // files written, relative to the target
    QStringList Kept;    // files left alone because they existed
    QString Error;       // empty on success
};

// Checks `archive` for extraction into `targetFolder`; empty when it may be
// unpacked, else why not.
QString CheckArchive(const QString &archive, const QString &targetFolder,
                     qint64 maxBytes = TArchiveInstall::DefaultMaxBytes);
// Checks, then unpacks `archive` below `targetFolder` with its folder names.
TArchiveInstall ExtractArchive(const QString &archive, const QString &targetFolder,
                               qint64 maxBytes = TArchiveInstall::DefaultMaxBytes);

// "Install...": picks one or more .zip add-ons of one kind (1 skins,
// 2 language files, 3 syntax files, 4 dictionaries) and unpacks them into
// that kind's folder of the user data folder.
class TInstallWizardForm : public QDialog
{
    Q_OBJECT
public:
    TInstallWizardForm(QWidget *owner, int kind, IQxMainFormServices &services);

    void btnFileClick();
    void txtFileChange();
    void btnNextClick();
    // Unpacks every chosen archive; false (and a report) when one is refused
    // or fails: all are checked before the first is unpacked.
    bool InstallArchives(const QString &targetFolder);
    void SetUpSkins();
    void SetUpLanguageFiles();
    void SetUpSyntaxFiles();
    void SetUpDictionaries();

    int Kind() const { return FKind; }
    QString TargetFolder() const { return FTargetFolder; }
    QStringList ChosenFiles() const { return FChosen; }
    // The open dialog; tests answer it. Returns the chosen files, empty to cancel.
    std::function<QStringList()> OpenDialog1;
    qint64 MaxBytes = TArchiveInstall::DefaultMaxBytes;

    QStackedWidget *AdvPageControl1;
    QLabel *lblHeader1, *lblInfo, *lblFile, *lblHeader2, *lblInfo2;
    QLineEdit *txtFile;
    QPushButton *btnFile, *btnNext, *btnOk, *btnCancel;
    QCheckBox *cbOpen;

private:
    QString Misc(const char *key, const QString &def) const;
    void SetUp(const char *header, const QString &headerDefault, const char *folder, const char *checkText);

    IQxMainFormServices &FServices;
    int FKind = 0;
    QString FTargetFolder;
    QString FCheckText;
    QStringList FChosen;
};

} // namespace qx

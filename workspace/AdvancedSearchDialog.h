#pragma once

// The advanced search dialog: what to find, where, and how; its choices are
// kept in the [ExtSearch] section of the settings.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qx {

class IQxSearchHost;

// The options of one advanced search.
struct TAdvSearchOptions
{
    bool Case = false, MatchWord = false, RegExp = false, SkipTags = false;
    bool Backup = false, BackupSame = false, BackupFolder = false;
    bool Current = true, Open = false, Folder = false, Project = false;
    bool SubFolders = false;
    bool Replace = false;
    QString Ext = QStringLiteral("*.*");
    QString szFolder;
    QString FindText;
    QString ReplaceText;
};

class TAdvancedSearchDialog : public QDialog
{
    Q_OBJECT

public:
    enum { mrFind = 101, mrReplace = 102 };

    TAdvancedSearchDialog(IQxSearchHost &host, QWidget *parent = nullptr);
    // Puts the stored [ExtSearch] values into the controls, running the
    // click handlers of the boxes they change.
    void LoadSettings();
    void SaveSettings();
    TAdvSearchOptions Options() const;

    QLineEdit *FindMemo = nullptr, *ReplaceMemo = nullptr, *txtFolder = nullptr;
    QRadioButton *rbCurrent = nullptr, *rbOpen = nullptr, *rbFolder = nullptr, *rbProject = nullptr,
                 *rbBackupSame = nullptr, *rbBackupFolder = nullptr;
    QCheckBox *cbSubFolders = nullptr, *cbCase = nullptr, *cbMatchWord = nullptr, *cbExpression = nullptr,
              *cbSkipTags = nullptr, *cbBackup = nullptr;
    QComboBox *txtFileTypes = nullptr;
    QPushButton *btnFolder = nullptr, *btnFind = nullptr, *btnReplace = nullptr, *btnCancel = nullptr;

private:
    void BuildControls();
    void ApplyLanguage();
    void rbCurrentClick();
    void rbFolderClick();
    void UpdateBackupChoices();
    void cbExpressionClick();
    void cbSkipTagsClick();
    void btnFolderClick();

    IQxSearchHost &FHost;
    QLabel *FFindLabel = nullptr, *FReplaceLabel = nullptr, *FTypesLabel = nullptr;
    QGroupBox *FScopeBox = nullptr, *FOptionsBox = nullptr, *FBackupBox = nullptr;
};

} // namespace qx

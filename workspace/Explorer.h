#pragma once

// The explorer side panel: a volume box, the folder list and the file list,
// file and folder commands through the file-operation layer, and the menu of
// favourite folders. Two of them live on the side bar.

#include "platform/ShellFileOperation.h"

#include <QColor>
#include <QStyle>
#include <QString>
#include <QWidget>

class QMenu;
class QAction;
class QSplitter;
class QToolButton;

namespace qx {

class TDirectoryListBoxEx;
class TDriveComboBoxEx;
class TFileListBoxEx;

// What the panel asks of the main window. The folder browser and the
// file-operation questions have real defaults; tests replace them.
class IQxExplorerHost
{
public:
    virtual ~IQxExplorerHost() = default;
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    virtual QString DataFolder() const = 0;
    virtual QString ReadSetting(const QString &section, const QString &key, const QString &def) const = 0;
    // A one-line input box; true and `value` changed on OK.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    virtual void ShowMessage(const QString &title, const QString &text, bool error) = 0;
    // Opens a file as a document.
    virtual void OpenFile(const QString &path) = 0;
    // The file the side bar's Open command opens (empty: none).
    virtual void SetSelectedSideFile(const QString &path) = 0;

    // The folder browser titled "Folder"; empty when cancelled.
    virtual QString BrowseForFolder(QWidget *owner, const QString &start);
    // Questions and progress of copy, move, delete and rename; null: message
    // boxes on the panel.
    virtual platform::IShellFileOperationUi *FileOperationUi() { return nullptr; }
};

class TQxExplorerForm : public QWidget
{
    Q_OBJECT
public:
    TQxExplorerForm(IQxExplorerHost &host, QWidget *parent = nullptr);
    ~TQxExplorerForm() override;

    // The current folder (the folder list's, which the file list follows).
    QString Directory() const;
    // Shows `folder`; false when it is no folder that can be entered.
    bool SetDirectory(const QString &folder);
    // The folder at creation: `stored` when it exists and is not the desktop
    // folder, else the desktop folder (the home folder without one).
    void RestoreFolder(const QString &stored);

    void LoadFavorites();
    void AddFavorite();
    void ConfigureFavorites();
    void OpenFavorite(const QString &folder);

    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &color);

    // File list commands.
    void ExplorerMenuNewClick() { NewFolder(); }
    void ExplorerMenuCopyClick();
    void ExplorerMenuMoveClick();
    void ExplorerMenuRenameClick();
    void ExplorerMenuDeleteClick();
    void ExplorerMenuRefreshClick();
    // Folder list commands.
    void ElFolderNewClick() { NewFolder(); }
    void ElFolderCopyClick();
    void ElFolderMoveClick();
    void ElFolderRenameClick();
    void ElFolderDeleteClick();
    // File list clicks.
    void ShellListView1Click();
    void ShellListView1DblClick();
    // Enables the file commands that need a selected current row.
    void UpdateFileMenu();
    void ShellComboBox1Change(const QString &root);

    TDriveComboBoxEx *ShellComboBox1 = nullptr;
    QToolButton *ElPopupButton1 = nullptr;
    TDirectoryListBoxEx *DirectoryListBoxEx1 = nullptr;
    QSplitter *ElSplitter1 = nullptr;
    TFileListBoxEx *ShellListView1 = nullptr;
    QWidget *ElPanel2 = nullptr, *Panel3 = nullptr;
    QMenu *ElPopupMenuExplorer = nullptr, *ElPopupMenu1 = nullptr, *ElFavoritesMenu = nullptr;

protected:
    // The favourites are read again whenever the panel's tab comes to the front.
    void showEvent(QShowEvent *event) override;

private:
    QAction *AddItem(QMenu *menu, const char *name, QStyle::StandardPixmap icon, void (TQxExplorerForm::*handler)());
    void NewFolder();
    void CopyOrMoveFiles(int operation);
    void CopyOrMoveFolder(int operation);
    bool RunOperation(const QStringList &from, const QString &to, int operation);
    QString AskName(const QString &proposed);

    IQxExplorerHost &FHost;
};

} // namespace qx

#pragma once

#include "remote/RemoteListing.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace qx {

class IQxMainWindow;
class TFMForm;
class TRemoteSession;
class TShellListView;
class TSynchronizer;

// The file manager's commands over its page (TFMForm), the FTP session and
// the window: new folders, edit, copy and move between the panes (local or
// through the session), deletes, duplicates, remote renames, drops, the
// folder favourites, properties, zip and unzip. Local work goes through the
// file-operation layer, which asks before replacing and shows progress.
class TFileManager : public QObject
{
    Q_OBJECT
public:
    // `connect` is the connect command (connect or disconnect).
    TFileManager(IQxMainWindow &window, TRemoteSession &session, TFMForm &form, std::function<void()> connect);

    // The commands of the page's keys, its context menu and the command bar.
    void tbFMNewClick();
    void tbFMEditClick();
    void tbFMCopyClick() { CopyOrMoveFiles(CopyMode); }
    void tbFMMoveClick() { CopyOrMoveFiles(MoveMode); }
    void tbFMDeleteClick();
    void RefreshClick();

    enum TMode
    {
        MoveMode = 1,
        CopyMode = 2
    };
    // Copies or moves the focused list's selection to the other side: between
    // the two local panes, or as an upload (left pane active) or a download
    // into the left pane (remote list active). A move removes only what
    // was transferred whole.
    void CopyOrMoveFiles(int mode);
    void NewLocalFolder(bool left);
    void NewRemoteFolder();
    void DeleteLocalSelection(bool left);
    void DeleteRemoteItems(bool noConfirm);
    // A copy of the focused pane's selected item beside it, as "name_001.ext".
    void DuplicateFile();
    void ShowProperties();
    // "Attributes and Permissions...": the remote list's selection gets the
    // permissions dialog (and SITE CHMOD), the focused local pane's
    // selected item the attributes dialog.
    void AttributesClick();
    // Zip the focused pane's selection into the other pane's folder; unzip
    // its first selected item there.
    void CompressSelected();
    void DecompressSelected();
    // Files dropped on a list: from another program onto a local pane they
    // are copied into its folder; from the program's own lists they are the
    // copy command.
    void DropFiles(int side, const QList<QUrl> &urls, QObject *source);

    // Folder favourites.
    void LoadFavoritesMenu();
    void AddFavorite();
    void ConfigureFavorites();
    void OpenFavorite(const QString &folder);

    // The folder of a local pane.
    QString PanePath(bool right) const;
    // Folder synchronisation of the left pane with the remote folder.
    TSynchronizer &Synchronizer() const { return *FSynchronizer; }

private:
    QString T(const char *section, const char *key, const char *def) const;
    void Bind();
    void RestoreFolders();
    void CopyOrMoveRemote(int mode);
    void CopyOrMoveLocal(int mode);
    void RenameRemote(const QString &from, const QString &to);
    // False, with the reason shown, while the remote list takes the place
    // of the second local pane.
    bool ZipPanesReady();
    // The local pane the favourites and the folder commands mean.
    bool ActiveLocalIsLeft() const;
    QWidget *Owner() const;

    IQxMainWindow &FWindow;
    TRemoteSession &FSession;
    QPointer<TFMForm> FForm;
    std::function<void()> FConnect;
    TSynchronizer *FSynchronizer = nullptr;
};

} // namespace qx

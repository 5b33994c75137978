/*
 * Carries out the commands of the file manager page, which pairs a left local list with either a
 * right local list or the list of an FTP server. Bind ties the form's actions and signals to the
 * handlers; a handler that works on files asks the form which pane is active or focused and what
 * is selected there. Local work goes to the shell file operations, remote work to FSession, and
 * lists that may have changed are read again. Questions and messages go through FWindow. The
 * favourites live in a file that is read anew for each use, so no copy is held here.
 */
#include "remote/FileManager.h"

#include "app/api/MainWindow.h"
#include "app/api/Prompts.h"
#include "localfiles/Favorites.h"
#include "localfiles/FileOperations.h"
#include "platform/FileNames.h"
#include "platform/ShellFileOperation.h"
#include "remote/FileManagerRules.h"
#include "remote/RemoteSession.h"
#include "remote/Synchronizer.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/PropertiesDialog.h"
#include "remote/ui/ShellPane.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>

namespace qx {

// The form is the QObject parent and deletes this object with itself. The handlers use `window`
// and `session` later on, so both must live as long.
TFileManager::TFileManager(IQxMainWindow &window, TRemoteSession &session, TFMForm &form, std::function<void()> connect)
    : QObject(&form), FWindow(window), FSession(session), FForm(&form), FConnect(std::move(connect)),
      FSynchronizer(new TSynchronizer(window, session, form))
{
    Bind();
    RestoreFolders();
}

QString TFileManager::T(const char *section, const char *key, const char *def) const
{
    return FWindow.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

QWidget *TFileManager::Owner() const
{
    return FWindow.Window() ? FWindow.Window() : FForm.data();
}

void TFileManager::Bind()
{
    // The connections below have `this` as receiver or context, so they end with this object.
    TFMForm &f = *FForm;
    // The page's keys are the command bar's actions; they run through its labels.
    connect(f.cmNew, &QAction::triggered, this, &TFileManager::tbFMNewClick);
    connect(f.cmEdit, &QAction::triggered, this, &TFileManager::tbFMEditClick);
    connect(f.cmCopy, &QAction::triggered, this, &TFileManager::tbFMCopyClick);
    connect(f.cmMove, &QAction::triggered, this, &TFileManager::tbFMMoveClick);
    // Used on the remote list, the menu's Refresh asks the server again;
    // the bar's and F7 read the local panes only.
    connect(f.cmRefresh, &QAction::triggered, this, [this] {
        if (FForm->ActivePane() == TFMForm::RemotePane && FForm->RemotePageShown() && FSession.Connected())
            FSession.ListRemoteFolder(FSession.RemoteFolder());
        else
            RefreshClick();
    });
    connect(f.cmDelete, &QAction::triggered, this, &TFileManager::tbFMDeleteClick);
    connect(f.cmDuplicate, &QAction::triggered, this, &TFileManager::DuplicateFile);
    connect(f.cmProperties, &QAction::triggered, this, &TFileManager::ShowProperties);
    connect(f.cmAttributes, &QAction::triggered, this, &TFileManager::AttributesClick);
    connect(f.cmZip, &QAction::triggered, this, &TFileManager::CompressSelected);
    connect(f.cmUnzip, &QAction::triggered, this, &TFileManager::DecompressSelected);
    connect(f.cmConnect, &QAction::triggered, this, [this] { FConnect(); });
    connect(f.cmLog, &QAction::triggered, this, [this] { FSession.ShowLog(); });
    connect(f.cmSync, &QAction::triggered, this, [this] {
        // Without a connection the click is ignored; the step up at RemoteUpClicked goes through
        // EnsureFtpConnection instead.
        if (FSession.Connected())
            FSynchronizer->tbPublishSyncBothClick();
    });
    // Which entries apply depends on the connection, so the menu is brought up to date each time
    // it is asked for.
    connect(&f, &TFMForm::ContextMenuWanted, this, [this] { FForm->SyncContextMenu(FSession.Connected()); });
    connect(&f, &TFMForm::FavoritesWanted, this, [this] { LoadFavoritesMenu(); });
    connect(&f, &TFMForm::FavoriteChosen, this, &TFileManager::OpenFavorite);
    connect(&f, &TFMForm::FavoriteAddClicked, this, &TFileManager::AddFavorite);
    connect(&f, &TFMForm::FavoritesConfigureClicked, this, &TFileManager::ConfigureFavorites);
    connect(&f, &TFMForm::LocalFileSelected, this, [this](const QString &path) { FWindow.SetSideOpenFile(path); });
    connect(&f, &TFMForm::LocalFileOpened, this, [this](const QString &path) {
        FWindow.SetSideOpenFile(path);
        FWindow.OpenFile(path);
    });
    connect(&f, &TFMForm::RemoteRowOpened, this, [this](const TRemoteRow &row) { FSession.OpenRow(row); });
    connect(&f, &TFMForm::RemoteRenamed, this, &TFileManager::RenameRemote);
    connect(&f, &TFMForm::RemoteUpClicked, this, [this] {
        if (FSession.EnsureFtpConnection())
            FSession.ListRemoteFolder(QStringLiteral(".."));
    });
    connect(&f, &TFMForm::Dropped, this, &TFileManager::DropFiles);
    connect(&f, &TFMForm::RenameFailed, this, [this](const QString &message) { FWindow.MsgBox(QString(), message, mbOK); });
}

void TFileManager::RestoreFolders()
{
    // A stored folder that is the desktop or is gone leaves the pane at the desktop.
    const QString desktop = DesktopFolder();
    for (bool left : {true, false}) {
        FForm->SetPaneFolder(left, desktop);
        const QString stored = FWindow.ReadSetting(QStringLiteral("Window"),
                                                   left ? QStringLiteral("ExplPathLeft") : QStringLiteral("ExplPathRight"), desktop);
        if (stored != desktop && QFileInfo(stored).isDir())
            FForm->SetPaneFolder(left, stored);
    }
}

QString TFileManager::PanePath(bool right) const
{
    // The form's function asks for the left side where this one asks for the right, hence the
    // negation. A form that is gone gives an empty path.
    return FForm ? FForm->PaneFolder(!right) : QString();
}

bool TFileManager::ActiveLocalIsLeft() const
{
    // False for the right local pane and for the remote list alike; callers that need a local pane
    // also ask RemotePageShown().
    return FForm->ActivePane() == TFMForm::LeftPane;
}

// ---------------------------------------------------------------- commands

void TFileManager::tbFMNewClick()
{
    switch (FForm->ActivePane()) {
    case TFMForm::LeftPane: NewLocalFolder(true); break;
    case TFMForm::RightPane: NewLocalFolder(false); break;
    default: NewRemoteFolder(); break;
    }
}

void TFileManager::tbFMDeleteClick()
{
    switch (FForm->ActivePane()) {
    case TFMForm::LeftPane: DeleteLocalSelection(true); break;
    case TFMForm::RightPane: DeleteLocalSelection(false); break;
    // `false` is noConfirm: the session is told not to skip the question.
    default: DeleteRemoteItems(false); break;
    }
}

void TFileManager::RefreshClick()
{
    FForm->ShellListLeft->Refresh();
    // While the remote page takes the right side, the right local list is left as it is.
    if (!FForm->RemotePageShown())
        FForm->ShellListRight->Refresh();
}

void TFileManager::tbFMEditClick()
{
    if (FForm->ActivePane() == TFMForm::RemotePane) {
        const QList<TRemoteRow> rows = FForm->SelectedRemoteRows();
        // The selection is tested first, so a click with nothing selected does not go on to the
        // connection.
        if (rows.isEmpty() || !FSession.EnsureFtpConnection())
            return;
        // Folders have no size and are not opened.
        if (FSession.RemoteFileSize(rows.first().Name) >= 0)
            FSession.OpenRemoteFile(rows.first().Name);
        return;
    }
    TShellListView *pane = FForm->FocusedLocalPane();
    const QString path = pane ? pane->SelectedPath() : QString();
    if (platform::FileKindOf(path) != platform::TFileKind::Regular)
        return;
    FWindow.SetSideOpenFile(path);
    FWindow.OpenFile(path);
}

void TFileManager::CopyOrMoveFiles(int mode)
{
    if (mode != MoveMode && mode != CopyMode)
        return;
    // The page in view decides the kind of transfer, not the active pane; the two functions then
    // find the source by themselves.
    if (FForm->RemotePageShown())
        CopyOrMoveRemote(mode);
    else
        CopyOrMoveLocal(mode);
}

// The active pane gives the direction: from the left list files are uploaded to the session's
// current folder, from the remote list they are downloaded into the left pane's folder. A move is
// a copy followed by the removal of what LastTransferred() names, so the removal comes after the
// transfer and covers nothing else.
void TFileManager::CopyOrMoveRemote(int mode)
{
    const bool move = mode == MoveMode;
    const QString title = move ? T("Messages", "055", "Move files/folders") : T("Messages", "054", "Copy files/folders");
    const QString prompt = move ? T("Messages", "053", "Move the selected files and folders to:")
                                : T("Messages", "052", "Copy the selected files and folders to:");
    if (FForm->ActivePane() == TFMForm::LeftPane) {
        const QStringList sources = FForm->ShellListLeft->SelectedPaths();
        if (sources.isEmpty())
            return;
        if (FWindow.MsgBox(title, prompt + QStringLiteral("\n\n") + FSession.RemoteFolder(), mbOK | mbCancel) != mrOk)
            return;
        // When this answers false, nothing is removed and the list is not read again.
        if (!FSession.StartUpload(sources))
            return;
        // Only what went over whole leaves; an abort leaves everything.
        if (move && !FSession.LastAborted()) {
            // `left` holds the paths that could not be removed; it does not name a side here.
            const QStringList left = RemoveTransferredLocal(FSession.LastTransferred());
            if (!left.isEmpty())
                FWindow.MsgBox(title, QStringLiteral("Uploaded, but not removed here:\n") + left.join(u'\n'), mbOK);
        }
        FForm->ShellListLeft->Refresh();
        return;
    }
    if (FForm->ActivePane() != TFMForm::RemotePane)
        return;
    const QList<TRemoteRow> rows = FForm->SelectedRemoteRows();
    const QString target = FForm->PaneFolder(true);
    if (rows.isEmpty() || target.isEmpty())
        return;
    if (FWindow.MsgBox(title, prompt + QStringLiteral("\n\n") + target, mbOK | mbCancel) != mrOk)
        return;
    QStringList names;
    for (const TRemoteRow &row : rows)
        names << row.Name;
    if (!FSession.StartDownload(names, target))
        return;
    if (move && !FSession.LastAborted()) {
        // Deleted before the folder is listed again, so that the new list shows the folder without
        // the moved files.
        FSession.DeleteTransferredRemote(FSession.LastTransferred());
        FSession.ListRemoteFolder(FSession.RemoteFolder());
    }
    FForm->ShellListLeft->Refresh();
}

void TFileManager::CopyOrMoveLocal(int mode)
{
    TShellListView *source = FForm->FocusedLocalPane();
    if (!source)
        return;
    TShellListView *target = source == FForm->ShellListLeft ? FForm->ShellListRight : FForm->ShellListLeft;
    const QStringList sources = source->SelectedPaths();
    const QString folder = target->Folder();
    if (sources.isEmpty() || folder.isEmpty())
        return;
    const bool move = mode == MoveMode;
    const QString title = move ? T("Messages", "055", "Move files/folders") : T("Messages", "054", "Copy files/folders");
    const QString prompt = move ? T("Messages", "053", "Move the selected files and folders to:")
                                : T("Messages", "052", "Copy the selected files and folders to:");
    if (FWindow.MsgBox(title, prompt + QStringLiteral("\n\n") + folder, mbOK | mbCancel) != mrOk)
        return;
    // The layer asks before replacing anything; a file declined stays where it is.
    ShellFileOperation(Owner(), sources, folder, 0, move ? soMove : soCopy);
    // The target is read again whatever came of the operation, since a part of the files may have
    // gone over. The source list can change in a move only.
    target->Refresh();
    if (move)
        source->Refresh();
}

void TFileManager::NewLocalFolder(bool left)
{
    FForm->SetActivePane(left);
    const QString folder = FForm->PaneFolder(left);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QString name;
    // A cancelled question and an empty name both end the command without a message.
    if (!FWindow.Prompts().WideInputQuery(T("FTP", "207", "Create new folder"), T("FTP", "208", "Folder Name"), name, false)
        || name.isEmpty())
        return;
    const platform::TShellOperationReport report =
        platform::ShellCreateFolder(folder, name, platform::ShellNoErrorUi);
    // The layer was told to show no error of its own, so the failure is reported here.
    if (report.Code != platform::ShellOk) {
        FWindow.Prompts().ErrorBox(QString(), QStringLiteral("ERROR: Unable to create folder!"));
        return;
    }
    FForm->Pane(left)->Refresh();
}

void TFileManager::NewRemoteFolder()
{
    // `false` means not the left side; it is used for the right local list and the remote list
    // alike.
    FForm->SetActivePane(false);
    FSession.NewFolderClick();
}

void TFileManager::DeleteLocalSelection(bool left)
{
    FForm->SetActivePane(left);
    const QStringList paths = FForm->Pane(left)->SelectedPaths();
    if (paths.isEmpty())
        return;
    // The layer confirms and deletes for good (no waste basket).
    ShellFileOperation(Owner(), paths, QString(), 0, soDelete);
    FForm->Pane(left)->Refresh();
}

void TFileManager::DeleteRemoteItems(bool noConfirm)
{
    FForm->SetActivePane(false);
    FSession.DeleteRemoteItems(FForm->SelectedRemoteRows(), noConfirm);
}

void TFileManager::DuplicateFile()
{
    TShellListView *pane = FForm->FocusedLocalPane();
    const QString path = pane ? pane->SelectedPath() : QString();
    if (path.isEmpty())
        return;
    // DuplicateTarget picks the name of the copy; an empty answer ends the command without a
    // message.
    const QString target = DuplicateTarget(path);
    if (target.isEmpty())
        return;
    // Without questions or progress; a failure is still said.
    const platform::TShellOperationReport report =
        platform::ShellCopyAs(path, target, platform::ShellNoConfirmation | platform::ShellSilent | platform::ShellNoErrorUi);
    if (report.Code != platform::ShellOk)
        FWindow.MsgBox(QString(), report.Message, mbOK);
    pane->Refresh();
}

void TFileManager::ShowProperties()
{
    TShellListView *pane = FForm->FocusedLocalPane();
    const QString path = pane ? pane->SelectedPath() : QString();
    if (path.isEmpty())
        return;
    TPropertiesDialog dialog(FSession.Context(), path, Owner());
    FWindow.Prompts().ExecDialog(dialog);
}

void TFileManager::RenameRemote(const QString &from, const QString &to)
{
    if (FSession.RenameRemote(from, to)) {
        // Only the FTP tab's list is read again; the pane keeps the caption
        // that was typed.
        FSession.SetListTarget(0);
        FSession.ListRemoteFolder(FSession.RemoteFolder());
        // Put back to 2 after the one listing, since the refused case below counts on that target
        // to fill both lists.
        FSession.SetListTarget(2);
        return;
    }
    // Refused: both lists show the truth again.
    FSession.ListRemoteFolder(FSession.RemoteFolder());
}

void TFileManager::DropFiles(int side, const QList<QUrl> &urls, QObject *source)
{
    // `source` tells the cases apart: one of the page's three lists, no source for a drop from
    // another program, or some other object of this program, which is ignored.
    TFMForm &f = *FForm;
    if (source == f.ShellListLeft || source == f.ShellListRight || source == f.PublishListView) {
        // One of the page's own lists: the copy command from that list.
        f.SetActivePane(source == f.ShellListLeft);
        if (source == f.ShellListLeft && side == TFMForm::LeftPane)
            return;
        // The copy command finds its source through the active or focused pane, which is why the
        // source list was made active first.
        CopyOrMoveFiles(CopyMode);
        return;
    }
    if (source || side == TFMForm::RemotePane)
        return;
    // Another program's files, onto a local pane: copied into its folder.
    TShellListView *pane = f.Pane(side == TFMForm::LeftPane);
    QStringList files;
    // Addresses that are not local files, such as a link dragged from a web page, are left out.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty() || pane->Folder().isEmpty())
        return;
    ShellFileOperation(Owner(), files, pane->Folder(), 0, soCopy);
    pane->Refresh();
}

// ---------------------------------------------------------------- favourites

void TFileManager::LoadFavoritesMenu()
{
    FForm->LoadFavoritesMenu(LoadFavoriteLines(FavoritesFile(FWindow.DataFolderPath())));
}

void TFileManager::OpenFavorite(const QString &folder)
{
    // With the remote page shown the right local pane is not in view, so the favourite opens on
    // the left even when the remote list is active. Otherwise it opens on the left or right, as
    // the active pane says.
    const bool left = ActiveLocalIsLeft() || FForm->RemotePageShown();
    if (!FForm->SetPaneFolder(left, folder))
        FWindow.MsgBox(QString(), QStringLiteral("%1: no such folder.").arg(folder), mbOK);
}

void TFileManager::AddFavorite()
{
    // The same choice as in OpenFavorite, so the folder stored is that of the pane a favourite
    // would open in.
    const bool left = ActiveLocalIsLeft() || FForm->RemotePageShown();
    const QString folder = FForm->PaneFolder(left);
    if (folder.isEmpty())
        return;
    // The folder's last part is the suggested name: /srv/www suggests "www", while / suggests
    // nothing.
    QString name = QFileInfo(folder).fileName();
    if (!FWindow.Prompts().WideInputQuery(T("Misc", "001", "Add Item"), T("Misc", "002", "Enter a name"), name, false))
        return;
    const QString file = FavoritesFile(FWindow.DataFolderPath());
    // Read after the name was asked for, so the new line is added to what the file holds now; the
    // whole list is then saved.
    QStringList lines = LoadFavoriteLines(file);
    lines << FavoriteLine(name, folder);
    if (const QString error = SaveFavoriteLines(file, lines); !error.isEmpty())
        FWindow.MsgBox(QString(), error, mbOK);
    LoadFavoritesMenu();
}

void TFileManager::ConfigureFavorites()
{
    const QString file = FavoritesFile(FWindow.DataFolderPath());
    QStringList lines = LoadFavoriteLines(file);
    IQxMainWindow *window = &FWindow;
    // `lines` goes in as the present list and is saved once the editor is accepted; a cancelled
    // editor leaves the file as it was. The lambda holds the window's pointer and not this object.
    TEditFavoritesForm editor(Owner(), lines, [window](const QString &section, const QString &key, const QString &def) {
        return window->Text(section, key, def);
    });
    if (FWindow.Prompts().ExecDialog(editor) != QDialog::Accepted)
        return;
    if (const QString error = SaveFavoriteLines(file, lines); !error.isEmpty())
        FWindow.MsgBox(QString(), error, mbOK);
    LoadFavoritesMenu();
}

} // namespace qx

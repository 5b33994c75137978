/*
 * Compares a local folder with one on an FTP server, lists the copies and deletes that would bring
 * them in line, and later carries out the checked ones. Scan() has to come before Run(), which
 * goes through FActions by row and hands the names taken during the scan to the transfer engine.
 * The scans move the server's working folder down and back again and keep FCurrent in step with
 * it, because files and subfolders are asked for by plain name. When the way back is lost, FAbort
 * is set, since such names would then mean entries of another folder. Problems are gathered as
 * text while the work goes on.
 */
#include "remote/SyncEngine.h"

#include "remote/RemoteListing.h"
#include "remote/RemotePaths.h"
#include "remote/TransferEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <thread>

#include <dirent.h>

namespace qx {

namespace {

// Deeper than this a local tree is taken for a loop and not entered.
constexpr int MaxDepth = TRemoteWalk::MaxDepth;
// Progress goes to the dialog no more often than this.
constexpr qint64 SyncProgressEveryMs = 100;

QString ChildPath(const QString &folder, const QString &name)
{
    return folder + u'/' + name;
}

QString ExceptionText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// A negative retry count is taken as no retries.
TSyncEngine::TSyncEngine(TFtpClient &client, std::atomic<bool> &abort, const TSyncOptions &options,
                         int resumeRetries, TSyncHooks hooks)
    : FClient(client), FAbort(abort), FOptions(options), FMaxRetries(std::max(0, resumeRetries)),
      FHooks(std::move(hooks))
{
}

void TSyncEngine::Problem(const QString &text)
{
    FProblems << text;
}

// Also marks the scan as incomplete. Scan() resets that flag, while the texts in FProblems stay.
void TSyncEngine::ScanProblem(const QString &text)
{
    FScanProblems = true;
    Problem(text);
}

void TSyncEngine::ShowStatus(const QString &prefix, const QString &text)
{
    if (FHooks.Status)
        FHooks.Status(prefix + u' ' + text);
}

// Makes sure of a session and of the place in it. The old state is read before the hook runs,
// because afterwards a new session looks just like one that was never lost. Without a hook, the
// present state decides.
bool TSyncEngine::CheckConnection()
{
    const bool wasUp = FClient.Connected();
    const bool up = FHooks.EnsureConnection ? FHooks.EnsureConnection() : wasUp;
    if (!up) {
        FAbort = true;
        return false;
    }
    // A new session starts in the session's folder, not necessarily the scan's.
    if (!wasUp && !FCurrent.isNull() && !Cwd(FCurrent.isEmpty() ? QStringLiteral("/") : FCurrent)) {
        // Going on in the wrong folder would compare and propose the wrong entries, so the work
        // ends here. A null FCurrent means that no folder is known yet, an empty one means the
        // root.
        FAbort = true;
        ScanProblem(QStringLiteral("Cannot return to %1 after reconnecting.").arg(FCurrent));
        return false;
    }
    return true;
}

// Takes the server's own name for the current folder, without its last slash so that ChildPath can
// add one: "/www/" becomes "/www", and "/" becomes empty, which gives "/a.txt" for a file in the
// root. When the server does not answer, the folder known before is kept.
QString TSyncEngine::RemoteFolder()
{
    try {
        QString folder = FClient.Pwd();
        if (folder.endsWith(u'/'))
            folder.chop(1);
        FCurrent = folder;
    } catch (const std::exception &) {
    }
    return FCurrent;
}

// The hook's folder goes before the LocalFolder member. Slashes at the end are cut, "/home/x//" to
// "/home/x", but a lone "/" stays.
QString TSyncEngine::LocalRoot()
{
    QString folder = FHooks.LocalFolder ? FHooks.LocalFolder() : LocalFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool TSyncEngine::Cwd(const QString &folder)
{
    try {
        FClient.Cwd(folder);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TSyncEngine::CdUp()
{
    try {
        FClient.CdUp();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Lists the server's current folder. On failure Ok stays false and the entries stay empty, so a
// caller has to look at Ok before it takes a missing name for a missing file. ByName holds the
// index of each name in Entries.
TSyncEngine::TLevel TSyncEngine::ListLevel()
{
    TLevel level;
    try {
        TFtpListing listing = FClient.ListFolder();
        level.Entries = std::move(listing.Entries);
        level.ShowsDotNames = listing.ShowsDotNames;
        level.Identity = listing.FolderIdentity;
        level.MachineList = listing.MachineList;
        level.Ok = true;
    } catch (const std::exception &e) {
        ScanProblem(QStringLiteral("Cannot list %1: %2").arg(FCurrent.isEmpty() ? QStringLiteral("/") : FCurrent,
                                                             ExceptionText(e)));
        return level;
    }
    for (int i = 0; i < level.Entries.size(); ++i)
        level.ByName.insert(level.Entries[i].Name, i);
    return level;
}

bool TSyncEngine::ReadLocal(const QString &folder, QFileInfoList &entries)
{
    // An unreadable folder is no empty folder: opendir says which it is.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        ScanProblem(QStringLiteral("Cannot read the folder %1.").arg(folder));
        return false;
    }
    ::closedir(dir);
    // QDir::System brings in links that lead nowhere as well, which is why the upload scans still
    // ask exists() before they propose a copy.
    entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name);
    return true;
}

bool TSyncEngine::ExistsLocally(const QString &path) const
{
    // exists() follows a link, so one that leads nowhere would count as absent without the second
    // test, and its name on the server would be proposed for deletion.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The result is read by both scans: 1 makes the upload scan copy the file, -1 makes the download
// scan copy it, and 0 copies it neither way. A server that gives no valid time yields 1; an error
// or a missing local file yields 0, so nothing is overwritten on a guess.
int TSyncEngine::CompareFileDates(const QString &localPath, const QString &remoteName)
{
    try {
        const QFileInfo local(localPath);
        if (!local.exists())
            return 0;
        // One MLSD per folder gives every file's time where the server offers
        // it; MDTM per file otherwise. Both are UTC.
        if (!FTimesRead || FTimesFolder != FCurrent) {
            // Marked as read before the MLSD is tried, so a failing one is not repeated for every
            // file of the folder. FTimes is then empty and each file falls back to MDTM. The times
            // of one folder are held, so after a subfolder the parent's are read again.
            FTimesRead = true;
            FTimesFolder = FCurrent;
            FTimes.clear();
            if (FClient.HasFeature(QStringLiteral("MLST"))) {
                try {
                    FTimes = MachineListTimes(FClient.MachineListRaw(), FClient.IsUtf8());
                } catch (const std::exception &) {
                }
            }
        }
        QDateTime remote = FTimes.value(remoteName);
        if (!remote.isValid())
            remote = FClient.Mdtm(remoteName);
        if (!remote.isValid())
            return 1;
        return CompareFileAge(local.lastModified().toUTC(), remote);
    } catch (const std::exception &) {
        return 0;
    }
}

// ---------------------------------------------------------------- scan

bool TSyncEngine::SameOnServer(const TLevel &level, const QString &localPath, const QString &name)
{
    // Without a listing the server's time alone decides: a missing file
    // has none and is sent.
    if (level.Ok && !level.Has(name))
        return false;
    // An undecided 0 counts as the same, so such a file is not sent.
    return CompareFileDates(localPath, name) != 1;
}

// Builds the action list anew. With Both, the upload scan goes first and neither scan proposes
// deletes, since an entry found on one side alone is then something to copy, not an extra.
void TSyncEngine::Scan()
{
    FCopyActions.clear();
    FDeleteActions.clear();
    FActions.clear();
    FTakenLocal.clear();
    FTakenRemote.clear();
    FEmptiedFolder.clear();
    FScanProblems = false;
    if (FOptions.Direction == TSyncOptions::Upload || FOptions.Direction == TSyncOptions::Both)
        UploadScan();
    if (FOptions.Direction == TSyncOptions::Download || (FOptions.Direction == TSyncOptions::Both && !Aborted()))
        DownloadScan();
    // Run() takes the rows in this order, so the copies are made before anything is deleted.
    FActions = FCopyActions + FDeleteActions;
}

void TSyncEngine::UploadScan()
{
    if (!FClient.Connected())
        return;
    const QString remote = RemoteFolder();
    const TLevel level = ListLevel();
    const QString local = LocalRoot();
    QFileInfoList entries;
    const bool readable = ReadLocal(local, entries);
    // The names of both sides are recorded before exclusions are looked at, so an excluded file's
    // name counts as taken too.
    TakeNames(remote, local, level.ByName.keys());
    for (const QFileInfo &entry : std::as_const(entries))
        TakeNames(remote, local, {entry.fileName()});
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (Aborted())
            break;
        const QString name = entry.fileName();
        const QString path = ChildPath(local, name);
        if (Excluded(path))
            continue;
        if (!entry.isDir()) {
            ShowStatus(FHooks.CheckingText, name);
            if (entry.exists() && !SameOnServer(level, path, name))
                FCopyActions.append({TSyncKind::Copy, TSyncSide::Local, path, ChildPath(remote, name)});
        } else if (FOptions.Subfolders && !entry.isSymLink()) {
            // Passing the listing along tells the next level whether the folder is on the server
            // without asking again.
            UploadScanFolder(path, name, level, 0);
        }
    }
    // Deletes need a scan that got through and a local folder that could be read: otherwise every
    // remote entry would look like an extra.
    if (!Aborted() && FOptions.Direction != TSyncOptions::Both && readable) {
        const qsizetype before = FDeleteActions.size();
        ProposeRemoteDeletes(local, remote, level);
        // As many new deletes as listed entries means that nothing now in the remote folder would
        // stay: with 5 entries, 5 deletes set FEmptiedFolder and 4 do not.
        if (!level.Entries.isEmpty() && FDeleteActions.size() - before == level.Entries.size())
            FEmptiedFolder = remote.isEmpty() ? QStringLiteral("/") : remote;
    }
}

// Goes into the remote counterpart of a local folder, scans it and comes back. A folder the server
// lacks is made for the length of the scan, so that the levels below can be worked through in the
// same way, and is removed afterwards.
void TSyncEngine::UploadScanFolder(const QString &localFolder, const QString &name, const TLevel &parent, int depth)
{
    if (Aborted())
        return;
    const QString back = FCurrent;
    const QString remote = ChildPath(back, name);
    // The folders right below the top have depth 0, so with a limit of 64 the depths 0 to 63 are
    // entered and 64 is refused.
    if (depth >= MaxDepth) {
        ScanProblem(QStringLiteral("Not entered, too deep: %1").arg(localFolder));
        return;
    }
    // Without a listing it is unknown whether the folder is there: only an
    // entry proves it, and only a folder made here is removed again.
    bool created = false;
    if (parent.Ok && !parent.Has(name)) {
        try {
            FClient.MakeDir(name);
            created = true;
        } catch (const std::exception &e) {
            ScanProblem(QStringLiteral("Cannot create %1: %2").arg(remote, ExceptionText(e)));
            return;
        }
    }
    if (!Cwd(name)) {
        ScanProblem(QStringLiteral("Cannot enter %1.").arg(remote));
        if (created) {
            try {
                FClient.RemoveDir(name);
            } catch (const std::exception &) {
            }
        }
        return;
    }
    // Set by hand first, because UploadScanContents may return before it asks the server, or the
    // server may not answer.
    FCurrent = remote;
    UploadScanContents(localFolder, depth + 1);
    if (!CdUp() && !Cwd(back.isEmpty() ? QStringLiteral("/") : back)) {
        // Neither CDUP nor the full path led back. The server's folder is unknown now, and the
        // names of the levels above would be looked up in the wrong place.
        FAbort = true;
        ScanProblem(QStringLiteral("Cannot return to %1.").arg(back));
        return;
    }
    FCurrent = back;
    // The scan leaves the server as it found it; the run makes the folder.
    if (created) {
        // The name is relative to the parent, so this has to wait until the scan is back there.
        // The folder is empty by then: the levels below removed the folders they had made, and the
        // scan sends no files.
        try {
            FClient.RemoveDir(name);
        } catch (const std::exception &e) {
            ScanProblem(QStringLiteral("Cannot remove %1 again: %2").arg(remote, ExceptionText(e)));
        }
    }
}

// Handles one level below the top like UploadScan does. An unreadable local folder returns before
// the deletes, so its remote entries are not taken for extras. Links to local folders are not
// followed.
void TSyncEngine::UploadScanContents(const QString &localFolder, int depth)
{
    QFileInfoList entries;
    if (!ReadLocal(localFolder, entries))
        return;
    const QString remote = RemoteFolder();
    const TLevel level = ListLevel();
    TakeNames(remote, localFolder, level.ByName.keys());
    for (const QFileInfo &entry : std::as_const(entries))
        TakeNames(remote, localFolder, {entry.fileName()});
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (Aborted())
            break;
        const QString name = entry.fileName();
        const QString path = ChildPath(localFolder, name);
        if (Excluded(path))
            continue;
        if (entry.isDir()) {
            if (!entry.isSymLink())
                UploadScanFolder(path, name, level, depth);
            continue;
        }
        if (!entry.exists())
            continue;
        ShowStatus(FHooks.CheckingText, path);
        if (SameOnServer(level, path, name))
            continue;
        FCopyActions.append({TSyncKind::Copy, TSyncSide::Local, path, ChildPath(remote, name)});
    }
    if (!Aborted() && FOptions.Direction != TSyncOptions::Both)
        ProposeRemoteDeletes(localFolder, remote, level);
}

// Proposes the remote entries that have no local counterpart. A remote folder becomes a single
// action, whose whole tree the run deletes. Exclusions are tested on the local path, as in the
// upload scans, so an excluded file is neither sent nor deleted.
void TSyncEngine::ProposeRemoteDeletes(const QString &localFolder, const QString &remoteFolder, const TLevel &level)
{
    if (!FOptions.DeleteExtras || !level.Ok)
        return;
    for (const TFtpListEntry &entry : level.Entries) {
        // A listed name that is no plain name would reach outside the folder.
        const QString remote = RemoteChildPath(remoteFolder.isEmpty() ? QStringLiteral("/") : remoteFolder, entry.Name);
        if (remote.isEmpty()) {
            ScanProblem(RefusedRemoteNameText(entry.Name, remoteFolder));
            continue;
        }
        const QString local = ChildPath(localFolder, entry.Name);
        if (Excluded(local) || ExistsLocally(local))
            continue;
        FDeleteActions.append({TSyncKind::Delete, TSyncSide::Remote, remote, QString(),
                               entry.Kind == TFtpEntryKind::Link});
    }
}

void TSyncEngine::DownloadScan()
{
    RemoteFolder();
    // The size a server gives may depend on the transfer type, and DownloadRole tells files from
    // folders by it.
    FClient.SetTransferType(TFtpTransferType::Binary);
    FWalk = TRemoteWalk();
    // Listed now, not taken from what the pane showed: the server may have
    // changed since.
    DownloadScanLevel(LocalRoot(), true);
}

// Offers the listing to the walk's bounds. After true the caller owes one FWalk.Leave(); after
// false it owes none, and the reason is already recorded.
bool TSyncEngine::EnterWalk(const TLevel &level)
{
    const QString why = FWalk.Enter(FCurrent.isEmpty() ? QStringLiteral("/") : FCurrent,
                                    {level.Entries, level.ShowsDotNames, level.Identity, level.MachineList});
    if (why.isEmpty())
        return true;
    ScanProblem(why);
    return false;
}

// Goes into one remote folder for the download scan and comes back. The tests that need no server
// come first, so a refused folder costs no command.
void TSyncEngine::DownloadScanFolder(const QString &name, const QString &localFolder)
{
    const QString back = FCurrent;
    const QString local = ChildPath(localFolder, name);
    if (Excluded(local))
        return;
    if (const QString why = FWalk.Refusal(ChildPath(back, name)); !why.isEmpty()) {
        ScanProblem(why);
        return;
    }
    // What lies behind a local link is outside the folder: never written.
    if (const QString link = LocalLinkOnTheWay(LocalRoot(), local); !link.isEmpty()) {
        ScanProblem(LocalLinkText(link));
        return;
    }
    // Entered first: a link that cannot be entered is a problem, no folder.
    if (!Cwd(name)) {
        ScanProblem(QStringLiteral("Cannot enter %1.").arg(ChildPath(back, name)));
        return;
    }
    // CheckConnection goes back to FCurrent after a reconnect, so the new folder has to be in it
    // before the call. RemoteFolder() then puts the server's own path in its place, which may
    // differ after a link.
    FCurrent = ChildPath(back, name);
    if (CheckConnection()) {
        RemoteFolder();
        DownloadScanLevel(local, false);
    }
    // Back by the path: from a folder a link led to, CDUP goes to the
    // folder the link names' parent, not to the one the link is in.
    if (!Cwd(back.isEmpty() ? QStringLiteral("/") : back) && !CdUp()) {
        FAbort = true;
        ScanProblem(QStringLiteral("Cannot return to %1.").arg(back));
    }
    FCurrent = back;
}

// Whether a remote link leads to a folder the scan stands in or above:
// entering it would walk the same tree again.
bool TSyncEngine::LinkLeadsUp(const TFtpListEntry &entry) const
{
    // Works out the link's target as text and compares it with the current folder. In "/a/b" the
    // target ".." gives "/a", which lies above, so the answer is true; "../c" gives "/a/c", which
    // is false. Loops that do not show in the text are left to the bounds of FWalk.
    if (entry.Kind != TFtpEntryKind::Link || entry.LinkTarget.isEmpty())
        return false;
    const QString here = FCurrent.isEmpty() ? QStringLiteral("/") : FCurrent;
    const QString joined = entry.LinkTarget.startsWith(u'/') ? entry.LinkTarget : here + u'/' + entry.LinkTarget;
    QStringList parts;
    for (const QString &part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            // A ".." at the root stays at the root.
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts << part;
        }
    }
    const QString target = u'/' + parts.join(u'/');
    // The slash added to the target keeps "/a/b" from counting as above "/a/bc".
    return target == QLatin1String("/") || here == target || here.startsWith(target + u'/');
}

// A link counts as what it leads to, at every depth: a file when the
// server gives its size, else a folder. At the top every entry is asked so.
TSyncEngine::TEntryRole TSyncEngine::DownloadRole(const TFtpListEntry &entry, bool top)
{
    if (!top && entry.Kind == TFtpEntryKind::Folder)
        return TEntryRole::Folder;
    if (!top && entry.Kind == TFtpEntryKind::File)
        return TEntryRole::File;
    if (!top && entry.Kind != TFtpEntryKind::Link)
        return TEntryRole::Skip;
    // Less than 0 stands for no size, whether Size() returns it or throws; an empty file with size
    // 0 is still a file.
    qint64 size = -1;
    try {
        size = FClient.Size(entry.Name);
    } catch (const std::exception &) {
    }
    if (size >= 0)
        return TEntryRole::File;
    return LinkLeadsUp(entry) ? TEntryRole::Loop : TEntryRole::Folder;
}

void TSyncEngine::TakeNames(const QString &remoteFolder, const QString &localFolder, const QStringList &names)
{
    for (const QString &name : names) {
        FTakenRemote.insert(ChildPath(remoteFolder, name));
        FTakenLocal.insert(ChildPath(localFolder, name));
    }
}

// Scans one remote level into copies and goes down into its folders. Once EnterWalk has agreed,
// the code must reach FWalk.Leave() below, so the loop is left with break and not with return, or
// the depth would stay one too high for the rest of the scan.
void TSyncEngine::DownloadScanLevel(const QString &localFolder, bool top)
{
    const QString remote = FCurrent;
    const TLevel level = ListLevel();
    if (!level.Ok || !EnterWalk(level))
        return;
    TakeNames(remote, localFolder, level.ByName.keys());
    for (const TFtpListEntry &entry : level.Entries) {
        if (WalkStopped())
            break;
        const QString &name = entry.Name;
        // The name becomes part of a local path below, so one that is no plain name could lead out
        // of the local folder.
        if (!IsPlainEntryName(name)) {
            ScanProblem(RefusedRemoteNameText(name, remote));
            continue;
        }
        const QString remotePath = ChildPath(remote, name);
        const QString local = ChildPath(localFolder, name);
        switch (DownloadRole(entry, top)) {
        case TEntryRole::File:
            if (Excluded(remotePath))
                break;
            if (const QString link = LocalLinkOnTheWay(LocalRoot(), local); !link.isEmpty()) {
                ScanProblem(LocalLinkText(link));
                break;
            }
            ShowStatus(FHooks.CheckingText, remotePath);
            // A file missing here is copied without asking for its time; one that is here is
            // copied only on -1.
            if (ExistsLocally(local) && CompareFileDates(local, name) != -1)
                break;
            FCopyActions.append({TSyncKind::Copy, TSyncSide::Remote, remotePath, local});
            break;
        case TEntryRole::Folder:
            if (FOptions.Subfolders && !Excluded(remotePath))
                DownloadScanFolder(name, localFolder);
            break;
        case TEntryRole::Loop:
            ScanProblem(QStringLiteral("Not entered, a link to a folder on the way here (a loop): %1 -> %2")
                            .arg(remotePath, entry.LinkTarget));
            break;
        case TEntryRole::Skip:
            break;
        }
    }
    FWalk.Leave();
    // Local folders are made by the run, as the files in them arrive: the
    // scan writes nothing.
    if (!WalkStopped() && FOptions.Direction != TSyncOptions::Both && ProposeLocalDeletes(localFolder, level) && top)
        FEmptiedFolder = localFolder;
}

// Proposes the local entries that the server does not have, and returns true when that is
// everything in a folder that is not empty. One excluded or uncertain entry is enough for false. A
// folder that is not there yet is passed over quietly, because the scan makes none.
bool TSyncEngine::ProposeLocalDeletes(const QString &localFolder, const TLevel &level)
{
    if (!FOptions.DeleteExtras || !level.Ok || !QFileInfo(localFolder).isDir())
        return false;
    QFileInfoList entries;
    if (!ReadLocal(localFolder, entries))
        return false;
    QStringList extras;
    for (const QFileInfo &entry : std::as_const(entries)) {
        const QString path = ChildPath(localFolder, entry.fileName());
        if (Excluded(path) || level.Has(entry.fileName()))
            continue;
        // A listing that may hide names starting with a dot proves nothing
        // about them: such a file may well be on the server.
        if (entry.fileName().startsWith(u'.') && !level.ShowsDotNames)
            continue;
        extras << entry.fileName();
    }
    // MLSD may leave out what the server cannot look into (a link leading
    // nowhere): what LIST shows is no extra either.
    if (!extras.isEmpty() && level.MachineList) {
        // Asked only when something is about to be proposed, which spares a second listing for
        // folders without extras. If it fails, the extras cannot be confirmed and none of them is
        // proposed.
        try {
            for (const TFtpListEntry &entry : FClient.ListFolder({}, false).Entries)
                extras.removeAll(entry.Name);
        } catch (const std::exception &e) {
            ScanProblem(QStringLiteral("Cannot list %1: %2").arg(FCurrent.isEmpty() ? QStringLiteral("/") : FCurrent,
                                                                 ExceptionText(e)));
            return false;
        }
    }
    for (const QString &name : std::as_const(extras))
        FDeleteActions.append({TSyncKind::Delete, TSyncSide::Local, ChildPath(localFolder, name), QString()});
    return !entries.isEmpty() && extras.size() == entries.size();
}

// ---------------------------------------------------------------- run

void TSyncEngine::Pause() const
{
    // Zero or less means no wait.
    if (PauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs));
}

// Reports the progress of one direction of transfer. The lambdas live on in FClient after this
// method has returned, so the timer and the maximum they share are held by shared pointers, and
// the hook is copied into a local so that they do not need this object.
void TSyncEngine::HookProgress(TFtpWorkMode mode)
{
    auto timer = std::make_shared<QElapsedTimer>();
    auto maximum = std::make_shared<qint64>(0);
    const auto progress = FHooks.Progress;
    FClient.OnWorkBegin = [=](TFtpWorkMode m, qint64 size) {
        if (m != mode)
            return;
        // A read that begins without a known size keeps the maximum it had; a write sets it to 0.
        if (size > 0 || mode == TFtpWorkMode::Write)
            *maximum = std::max<qint64>(0, size);
        timer->start();
        if (progress)
            progress(0, *maximum, 0);
    };
    FClient.OnWork = [=](TFtpWorkMode m, qint64 bytes) {
        // The last block goes through even within the 100 ms: with a maximum of 5000, a report of
        // 5000 bytes is passed on 3 ms after the one before, so the display ends at its full
        // length.
        if (m == mode && progress && (timer->elapsed() >= SyncProgressEveryMs || bytes == *maximum)) {
            timer->start();
            progress(0, *maximum, bytes);
        }
        return true;
    };
}

void TSyncEngine::UnhookProgress()
{
    FClient.OnWorkBegin = nullptr;
    FClient.OnWork = nullptr;
}

// Carries out the checked rows of the last scan and returns one flag per row. Row i has to belong
// to FActions[i], so the list shown must keep the scan's order. Unchecked rows, failed ones and
// those not reached stay false. checked is asked when a row's turn comes, not in advance.
QList<bool> TSyncEngine::Run(const std::function<int(int)> &checked, int rows)
{
    QList<bool> done(std::max(0, rows), false);
    if (!CheckConnection())
        return done;
    TTransferHooks transferHooks;
    transferHooks.Message = FHooks.Message;
    transferHooks.EnsureConnection = FHooks.EnsureConnection;
    transferHooks.ResumeDownloadText = FHooks.ResumeDownloadText;
    transferHooks.ResumeUploadText = FHooks.ResumeUploadText;
    // One engine serves all copies of the run; its problems are added after the loop, so they
    // follow those of the deletes.
    TTransferEngine transfers(FClient, FAbort, FMaxRetries, transferHooks);
    FDeleteWalk = TRemoteWalk(); // one bound for all the run's folder deletes
    transfers.UploadPauseMs = PauseMs;
    transfers.LocalRoot = LocalRoot();
    transfers.TakenLocal = FTakenLocal;
    transfers.TakenRemote = FTakenRemote;
    for (int i = 0; i < rows && i < FActions.size(); ++i) {
        if (checked(i) == 1)
            done[i] = RunAction(FActions[i], transfers);
        // Tested after the action, so the result of the one that was cut short is still recorded.
        if (Aborted())
            break;
    }
    UnhookProgress();
    for (const QString &problem : transfers.Problems())
        Problem(problem);
    return done;
}

bool TSyncEngine::RunAction(const TSyncAction &action, TTransferEngine &transfers)
{
    if (FHooks.Message)
        FHooks.Message(QString());
    // An exception ends this action alone: it becomes a problem and a false flag, and the loop in
    // Run() goes on unless the work was aborted.
    try {
        if (action.Kind == TSyncKind::Copy) {
            ShowStatus(FHooks.CopyingText, action.Path);
            const bool upload = action.Side == TSyncSide::Local;
            HookProgress(upload ? TFtpWorkMode::Write : TFtpWorkMode::Read);
            const bool ok = upload ? transfers.UploadSingle(action.Path, action.Target)
                                   : transfers.DownloadSingle(action.Path, action.Target);
            Pause();
            return ok;
        }
        ShowStatus(FHooks.DeletingText, action.Path);
        if (FOptions.ConfirmDeletes && FHooks.ConfirmDelete && !FHooks.ConfirmDelete(action.Path))
            return true; // declined: as if done, the row goes
        return action.Side == TSyncSide::Remote ? DeleteRemote(action) : DeleteLocal(action.Path);
    } catch (const std::exception &e) {
        Problem(QStringLiteral("%1: %2").arg(action.Path, ExceptionText(e)));
        return false;
    }
}

// Deletes a file, a link or a whole folder. Size() tells files from folders, and a link is not
// asked for its size, because the answer would be about what it names.
bool TSyncEngine::DeleteRemote(const TSyncAction &action)
{
    if (action.Path.isEmpty())
        return false;
    QString back;
    try {
        // DeleteRemoteTree changes the working folder, so the one before is kept and gone back to
        // at the end; failing to get back ends the run.
        back = FClient.Pwd();
    } catch (const std::exception &) {
    }
    bool ok = false;
    try {
        // A link goes itself; what it names is never touched.
        if (action.Link || FClient.Size(action.Path) >= 0) {
            FClient.Delete(action.Path);
            ok = true;
        } else {
            ok = DeleteRemoteTree(action.Path, FDeleteWalk);
        }
    } catch (const std::exception &e) {
        Problem(QStringLiteral("%1: %2").arg(action.Path, ExceptionText(e)));
    }
    Pause();
    if (!back.isEmpty() && !Cwd(back))
        FAbort = true;
    return ok;
}

// Deletes what is in the folder, then the folder itself, going down into subfolders first. A
// failure does not stop the other entries, but it keeps this folder and those above it, since they
// are not empty then. The working folder is the parent afterwards, if the server lets it.
bool TSyncEngine::DeleteRemoteTree(const QString &folder, TRemoteWalk &walk)
{
    if (const QString why = walk.Refusal(folder); !why.isEmpty()) {
        Problem(why);
        return false;
    }
    // Entering the folder is the test that it is one.
    if (!Cwd(folder))
        return false;
    bool ok = true;
    TFtpListing listing;
    try {
        listing = FClient.ListWholeFolder();
    } catch (const std::exception &e) {
        Problem(QStringLiteral("Cannot list %1: %2").arg(folder, ExceptionText(e)));
        ok = false;
    }
    // The walk sees the listing before anything is deleted, so a tree that is too large or too
    // deep loses nothing at this level.
    const QString why = ok ? walk.Enter(folder, listing) : QString();
    const bool entered = ok && why.isEmpty();
    if (!why.isEmpty()) {
        Problem(why);
        ok = false;
        // Skips the loop but not the way back to the parent below.
        listing.Entries.clear();
    }
    for (const TFtpListEntry &entry : std::as_const(listing.Entries)) {
        if (Aborted() || walk.Exhausted()) {
            ok = false;
            break;
        }
        const QString path = RemoteChildPath(folder, entry.Name);
        if (path.isEmpty()) {
            Problem(RefusedRemoteNameText(entry.Name, folder));
            ok = false;
            continue;
        }
        try {
            // The call stands left of the "&&", so a failure earlier in the loop does not keep
            // later subfolders from being deleted.
            if (entry.Kind == TFtpEntryKind::Folder)
                ok = DeleteRemoteTree(path, walk) && ok;
            else
                FClient.Delete(path); // files, and links as themselves
        } catch (const std::exception &) {
            ok = false;
        }
    }
    // A folder the walk refused was not counted, so leaving it would make the depth one too low.
    if (entered)
        walk.Leave();
    // Out of the folder before it goes.
    const qsizetype slash = folder.lastIndexOf(u'/');
    // The parent of "/a/b" is "/a"; for "/a" the slash is at 0 and the root is used. Going there
    // comes before ok is looked at, so the way back is also taken after a failure.
    if (!Cwd(slash > 0 ? folder.left(slash) : QStringLiteral("/")) || !ok)
        return false;
    Pause();
    try {
        FClient.RemoveDir(folder);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Deletes one local entry, a folder with all it holds. The check for links covers the path down to
// the parent folder, not the entry itself.
bool TSyncEngine::DeleteLocal(const QString &path)
{
    // The entry itself may be a link (it goes, not what it names); a link
    // on the way to it leads outside the folder.
    if (const QString link = LocalLinkOnTheWay(LocalRoot(), QFileInfo(path).path()); !link.isEmpty()) {
        Problem(LocalLinkText(link));
        return false;
    }
    const QFileInfo info(path);
    bool ok = false;
    // A link goes itself, never what it points to.
    if (info.isDir() && !info.isSymLink())
        ok = QDir(path).removeRecursively();
    else
        ok = QFile::remove(path);
    if (!ok)
        Problem(QStringLiteral("Cannot delete %1.").arg(path));
    Pause();
    return ok;
}

} // namespace qx

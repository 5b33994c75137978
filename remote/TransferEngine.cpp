/*
 * Copies files and folder trees between the local disk and an FTP server, one entry after another
 * on the calling thread. Download and Upload walk their names, put each file to the remembered
 * overwrite choice and pass it to DownloadFile or UploadFile, which normally write beside the
 * target and replace it once the bytes are whole. FRemoteFolder mirrors the server's current
 * folder, so a successful EnterRemote needs a matching LeaveRemote, and SessionUp uses it to
 * return there after a reconnect. The shared abort flag is read between entries and retries, and
 * set here when the session is lost or the overwrite question is cancelled.
 */
#include "remote/TransferEngine.h"

#include "remote/RemotePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace qx {

namespace {

// 0.0001 day: two file times closer than this are the same time.
constexpr qint64 AgeToleranceMs = 8640;

QString ErrorText(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

QString Join(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A missing file gives an invalid time, which CompareFileAge treats as "cannot tell".
QDateTime LocalTime(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? info.lastModified().toUTC() : QDateTime();
}

} // namespace

// Returns 1 when the local file is newer, -1 when the remote one is, and 0 when they are equal or
// a time is unknown. A local file 10 seconds later gives 10000 ms, above 8640, hence 1; 5 seconds,
// or exactly 8640 ms, gives 0.
int CompareFileAge(const QDateTime &local, const QDateTime &remote)
{
    if (!local.isValid() || !remote.isValid())
        return 0;
    const qint64 difference = remote.msecsTo(local);
    if (difference > AgeToleranceMs)
        return 1;
    if (difference < -AgeToleranceMs)
        return -1;
    return 0;
}

// FAnswer carries the user's answer from file to file. The question is put while the target exists
// and no lasting answer (all, older, never) is held; a target that does not exist is transferred
// without asking.
TOverwriteChoice::TVerdict TOverwriteChoice::Decide(bool targetExists, bool download,
                                                    const std::function<int()> &ask,
                                                    const std::function<int()> &age)
{
    if (targetExists && FAnswer != OverwriteAll && FAnswer != OverwriteOlder && FAnswer != OverwriteNever) {
        // With no function to ask, the answer is OverwriteAsk, which falls outside the accepted
        // range and aborts instead of overwriting unasked.
        const int answer = ask ? ask() : OverwriteAsk;
        if (answer < OverwriteOne || answer >= OverwriteAsk)
            return Abort;
        // A skip lasts for this file only.
        FAnswer = answer == SkipOne ? OverwriteAsk : answer;
    }
    if (targetExists && FAnswer != OverwriteOne && FAnswer != OverwriteAll) {
        // The age is local against remote, so the source is newer at -1 for a download and at 1
        // for an upload. Under OverwriteOlder an unknown or equal age gives 0 and the file is
        // skipped.
        const int sourceNewer = download ? -1 : 1;
        return FAnswer == OverwriteOlder && age && age() == sourceNewer ? Transfer : Skip;
    }
    // A single "yes" is used up here, so the next existing target asks again.
    if (FAnswer == OverwriteOne)
        FAnswer = OverwriteAsk;
    return Transfer;
}

// A negative retry count becomes 0, because the retry loops stop when the attempts equal it and
// would not meet a negative number.
TTransferEngine::TTransferEngine(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks)
    : FClient(client), FAbort(abort), FResumeRetries(std::max(0, resumeRetries)), FHooks(std::move(hooks))
{
}

// A refused name is reported and the caller goes on with the next entry, so one odd name in a
// listing does not end the transfer.
bool TTransferEngine::AcceptName(const QString &name, const QString &where)
{
    if (IsPlainEntryName(name))
        return true;
    Report(RefusedRemoteNameText(name, where));
    return false;
}

// Returns true with the connection up and, after a reconnect, with the server back in
// FRemoteFolder. Transfers use names relative to that folder, so a session that cannot return
// there counts as not up: the same names would mean other files.
bool TTransferEngine::SessionUp()
{
    if (FClient.Connected())
        return true;
    if (!FHooks.EnsureConnection || !FHooks.EnsureConnection())
        return false;
    // A new session starts in the session's folder, not necessarily ours.
    try {
        FClient.Cwd(FRemoteFolder);
    } catch (const std::exception &) {
        return false;
    }
    // The transfer type belongs to the FTP session, so a new one has to be told again.
    FClient.SetTransferType(TFtpTransferType::Binary);
    return true;
}

void TTransferEngine::Pause() const
{
    if (UploadPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(UploadPauseMs));
}

// FRemoteFolder changes after the server has accepted the folder, so on failure callers can still
// join it with the name to report the refused path.
bool TTransferEngine::EnterRemote(const QString &name)
{
    try {
        FClient.Cwd(name);
    } catch (const std::exception &) {
        return false;
    }
    FRemoteFolder = Join(FRemoteFolder, name);
    return true;
}

void TTransferEngine::LeaveRemote()
{
    // "/a/b" gives "/a". For "/a" the last slash is at 0, which would leave an empty string, so
    // the root is named outright.
    const qsizetype slash = FRemoteFolder.lastIndexOf(u'/');
    const QString parent = slash > 0 ? FRemoteFolder.left(slash) : QStringLiteral("/");
    // By the path first: from a folder a link led to, CDUP goes to the
    // parent of the folder the link names.
    try {
        FClient.Cwd(parent);
    } catch (const std::exception &) {
        try {
            FClient.CdUp();
        } catch (const std::exception &) {
        }
    }
    FRemoteFolder = parent;
}

// Gives the local file the server's modification time. The time is optional: a server that does
// not tell it leaves the file's own, and the transfer still counts as done.
void TTransferEngine::TakeRemoteTime(const QString &remote, const QString &localFile)
{
    QDateTime time;
    try {
        time = FClient.Mdtm(remote);
    } catch (const std::exception &) {
    }
    if (!time.isValid())
        return;
    // The pair compares as equal afterwards.
    timespec times[2];
    // UTIME_OMIT leaves the access time alone; the second element is the modification time.
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    const qint64 ms = time.toMSecsSinceEpoch();
    // Milliseconds are split into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    ::utimensat(AT_FDCWD, QFile::encodeName(localFile).constData(), times, 0);
}

// ---------------------------------------------------------------- download

bool TTransferEngine::LocalPlaceFree(const QString &localPath)
{
    // The way is checked from the root of the transfer down to the target. With no LocalRoot set,
    // it begins at the target's own folder. A link found there is reported and the entry is left
    // out.
    const QString link = LocalLinkOnTheWay(LocalRoot.isEmpty() ? QFileInfo(localPath).path() : LocalRoot, localPath);
    if (link.isEmpty())
        return true;
    Report(LocalLinkText(link));
    return false;
}

// The first partial name that is no file the listings show: a file listed
// as ".a.txt.part" is downloaded as itself, never filled as a.txt's part.
QString TTransferEngine::PartialFor(const QString &localFile) const
{
    QString partial = TFtpClient::PartialFileName(localFile);
    // Variants are tried until one is not in TakenLocal. The limit ends the search at 10000, and
    // the name reached by then is used.
    for (int variant = 1; TakenLocal.contains(partial) && variant < 10000; ++variant)
        partial = TFtpClient::PartialFileName(localFile, variant);
    return partial;
}

// TakenRemote holds full paths, so a relative name has to be completed before it is looked up
// there.
QString TTransferEngine::RemotePathOf(const QString &remote) const
{
    return remote.startsWith(u'/') ? remote : Join(FRemoteFolder, remote);
}

// The upload's counterpart of PartialFor: a temporary name that equals a listed file, or one about
// to be uploaded, would overwrite that file and then be renamed away.
QString TTransferEngine::TemporaryFor(const QString &remote) const
{
    QString temporary = TFtpClient::UploadTemporaryName(remote);
    for (int variant = 1; TakenRemote.contains(RemotePathOf(temporary)) && variant < 10000; ++variant)
        temporary = TFtpClient::UploadTemporaryName(remote, variant);
    return temporary;
}

void TTransferEngine::Download(const QStringList &names, const QString &localFolder)
{
    // Set before the SIZE questions below, as a server's answer to SIZE depends on the transfer
    // type.
    FClient.SetTransferType(TFtpTransferType::Binary);
    FWalk = TRemoteWalk();
    LocalRoot = localFolder;
    // The whole batch is entered before the first file moves, so an early file's partial name
    // cannot fall on a later file of the same batch.
    for (const QString &name : names)
        TakenLocal.insert(Join(localFolder, name));
    try {
        FRemoteFolder = FClient.Pwd();
    } catch (const std::exception &) {
        FRemoteFolder = QStringLiteral("/");
    }
    for (const QString &name : names) {
        if (Aborted())
            break;
        if (!AcceptName(name, FRemoteFolder))
            continue;
        qint64 size = -1;
        // SIZE tells files from folders here: a name for which it fails or gives no size is taken
        // as a folder, and DownloadFolder reports it if it cannot be entered.
        try {
            size = FClient.Size(name);
        } catch (const std::exception &) {
        }
        if (size < 0)
            DownloadFolder(name, localFolder);
        else
            DownloadEntry(name, Join(localFolder, name));
    }
}

void TTransferEngine::DownloadFolder(const QString &name, const QString &localFolder)
{
    const QString local = Join(localFolder, name);
    if (!LocalPlaceFree(local))
        return;
    // Entered first: a link that cannot be entered leaves no empty folder here.
    if (!EnterRemote(name)) {
        Report(QStringLiteral("Cannot open the remote folder %1.").arg(Join(FRemoteFolder, name)));
        return;
    }
    if (!QFileInfo(local).isDir() && !QDir().mkpath(local)) {
        Report(QStringLiteral("Cannot create the folder %1.").arg(local));
        LeaveRemote();
        return;
    }
    // Recorded before its content, so a parent folder stands ahead of its entries in FItems.
    FItems.append({local, FRemoteFolder, true});
    DownloadTree(local);
    LeaveRemote();
}

void TTransferEngine::DownloadTree(const QString &localFolder)
{
    TFtpListing listing;
    try {
        listing = FClient.ListFolder();
    } catch (const std::exception &e) {
        Report(QStringLiteral("Cannot list %1: %2").arg(FRemoteFolder, ErrorText(e)));
        return;
    }
    // A refused folder returns without Leave; past this point the method runs on to Leave at its
    // end, even when the loop breaks off.
    if (const QString why = FWalk.Enter(FRemoteFolder, listing); !why.isEmpty()) {
        Report(why);
        return;
    }
    // A separate pass ahead of the downloads: with "a.txt" and ".a.txt.part" both listed, the
    // second name has to be known before the first file picks its partial name.
    for (const TFtpListEntry &entry : std::as_const(listing.Entries))
        TakenLocal.insert(Join(localFolder, entry.Name));
    for (const TFtpListEntry &entry : std::as_const(listing.Entries)) {
        if (Aborted() || FWalk.Exhausted())
            break;
        if (!AcceptName(entry.Name, FRemoteFolder))
            continue;
        const QString local = Join(localFolder, entry.Name);
        if (entry.Kind == TFtpEntryKind::Folder) {
            // Asked before the folder is entered, so a refusal needs no way back and the loop goes
            // on with the next entry.
            if (const QString why = FWalk.Refusal(Join(FRemoteFolder, entry.Name)); !why.isEmpty()) {
                Report(why);
                continue;
            }
            if (!LocalPlaceFree(local) || !EnterRemote(entry.Name))
                continue;
            if (!QFileInfo(local).isDir() && !QDir().mkpath(local)) {
                Report(QStringLiteral("Cannot create the folder %1.").arg(local));
                LeaveRemote();
                continue;
            }
            FItems.append({local, FRemoteFolder, true});
            DownloadTree(local);
            LeaveRemote();
        } else if (entry.Kind == TFtpEntryKind::Link) {
            // A link is fetched when it names a file; a folder link is never
            // followed, so a tree that links to itself ends.
            qint64 size = -1;
            // A link for which SIZE fails or gives no size is passed over without a report.
            try {
                size = FClient.Size(entry.Name);
            } catch (const std::exception &) {
            }
            if (size >= 0)
                DownloadEntry(entry.Name, local);
        } else {
            DownloadEntry(entry.Name, local, entry.Size);
        }
    }
    FWalk.Leave();
}

void TTransferEngine::DownloadEntry(const QString &name, const QString &localFile, qint64 listedSize)
{
    if (!LocalPlaceFree(localFile))
        return;
    if (MayTransfer(name, localFile, QFileInfo::exists(localFile), true))
        DownloadFile(name, localFile, listedSize);
}

// Names the file to the progress box and asks the overwrite answers whether it
// goes; an Abort answer ends the whole transfer.
bool TTransferEngine::MayTransfer(const QString &name, const QString &localFile, bool targetExists, bool download)
{
    if (FHooks.FileName)
        FHooks.FileName(name);
    // Both questions are passed as functions, so the user is asked, and MDTM sent, when Decide
    // needs the answer. A failed MDTM leaves the time invalid, which compares as 0 and skips the
    // file under OverwriteOlder.
    const TOverwriteChoice::TVerdict verdict = FChoice.Decide(
        targetExists, download, [&] { return FHooks.AskOverwrite ? FHooks.AskOverwrite(name) : int(OverwriteAsk); },
        [&] {
            QDateTime remote;
            try {
                remote = FClient.Mdtm(name);
            } catch (const std::exception &) {
            }
            return CompareFileAge(LocalTime(localFile), remote);
        });
    if (verdict == TOverwriteChoice::Abort)
        FAbort = true;
    return verdict == TOverwriteChoice::Transfer;
}

bool TTransferEngine::DownloadFile(const QString &name, const QString &localFile, qint64 listedSize)
{
    if (!SessionUp()) {
        // Setting the flag stops the loops of the enclosing folders too, so the loss is reported
        // once and not again for the remaining files.
        FAbort = true;
        Report(QStringLiteral("The connection is lost; %1 and the rest were not downloaded.").arg(name));
        return false;
    }
    // The size the bytes must reach: the server's SIZE, else the listing's.
    // Text transfers change line ends, so their bytes prove nothing.
    TFtpClient::TDownload how;
    if (FClient.TransferType() == TFtpTransferType::Binary) {
        try {
            how.Size = FClient.Size(name);
        } catch (const std::exception &) {
        }
        if (how.Size < 0)
            how.Size = listedSize;
    }
    how.Partial = PartialFor(localFile);
    QString error;
    bool ok = false;
    // The bytes go to a partial file beside the target, which replaces it
    // only when whole: a failure leaves the earlier local file as it was.
    try {
        FClient.Get(name, localFile, how);
        ok = true;
    } catch (const std::exception &e) {
        error = ErrorText(e);
    }
    // Looks at the disk anew on each call, as the file grows between attempts; a missing partial
    // file has size 0.
    const auto partialSize = [&how] { return QFileInfo(how.Partial).size(); };
    for (int attempts = 0; !ok && !Aborted() && attempts != FResumeRetries;) {
        ++attempts;
        if (FHooks.Message)
            FHooks.Message(FHooks.ResumeDownloadText + QStringLiteral(" %1 of %2").arg(attempts).arg(FResumeRetries));
        if (!SessionUp())
            break;
        // Of 1000 bytes, a partial file of 400 is resumed, while one of 1000 or more is fetched
        // from the start. With the size unknown, what is there is continued.
        how.Resume = partialSize() > 0 && (how.Size < 0 || partialSize() < how.Size);
        try {
            FClient.Get(name, localFile, how);
            ok = true;
        } catch (const std::exception &e) {
            // A 5xx reply is a permanent refusal in FTP. Without its partial file, the next round
            // computes Resume as false.
            error = ErrorText(e);
            // A server that will not resume gets the whole file next time.
            if (how.Resume && FClient.LastReply().Code / 100 == 5)
                QFile::remove(how.Partial);
        }
    }
    if (!ok) {
        // Short of a known size, the bytes that came are kept for a resume.
        const qint64 kept = partialSize();
        // An unknown size also removes the partial file, since nothing could tell how much of it
        // is missing.
        const bool keep = how.Size > 0 && kept > 0 && kept < how.Size;
        if (!keep)
            QFile::remove(how.Partial);
        const QString remotePath = name.startsWith(u'/') ? name : Join(FRemoteFolder, name);
        Report(keep ? QStringLiteral("%1: %2 (%3 of %4 bytes kept in %5 for a resume; %6 is as it was)")
                          .arg(remotePath, error)
                          .arg(kept)
                          .arg(how.Size)
                          .arg(how.Partial, localFile)
                    : QStringLiteral("%1: %2").arg(remotePath, error));
        return false;
    }
    // The time is set after the file is in place, because writing the bytes gives it a new one.
    TakeRemoteTime(name, localFile);
    FTransferred.append(localFile);
    FItems.append({localFile, name.startsWith(u'/') ? name : Join(FRemoteFolder, name), false});
    return true;
}

// ---------------------------------------------------------------- upload

namespace {

// A folder that cannot be listed gives an empty list and no exception, so the upload goes on.
QStringList ListedNames(TFtpClient &client)
{
    QStringList names;
    try {
        for (const TFtpListEntry &entry : client.List())
            names.append(entry.Name);
    } catch (const std::exception &) {
    }
    return names;
}

} // namespace

void TTransferEngine::Upload(const QStringList &localPaths)
{
    try {
        FRemoteFolder = FClient.Pwd();
    } catch (const std::exception &) {
        FRemoteFolder = QStringLiteral("/");
    }
    // Listed once and used for all files named here, to tell which targets already exist without
    // asking the server again for each.
    const QStringList listing = ListedNames(FClient);
    for (const QString &name : listing)
        TakenRemote.insert(Join(FRemoteFolder, name));
    // The files still to come are reserved as well, so a temporary name cannot take one of theirs.
    for (const QString &path : localPaths)
        TakenRemote.insert(Join(FRemoteFolder, QFileInfo(path).fileName()));
    FClient.SetTransferType(TFtpTransferType::Binary);
    for (const QString &path : localPaths) {
        if (Aborted())
            break;
        const QFileInfo info(path);
        // isDir follows links, so a folder link named directly is uploaded as a folder, unlike one
        // met inside a tree.
        if (info.isDir())
            UploadFolder(info.absoluteFilePath());
        else if (info.exists() && !info.fileName().isEmpty())
            UploadEntry(path, info.fileName(), listing);
    }
}

void TTransferEngine::UploadFolder(const QString &localFolder)
{
    const QString name = QFileInfo(localFolder).fileName();
    try {
        FClient.MakeDir(name);
    } catch (const std::exception &) {
        // It is there already, or entering it below says what is wrong.
    }
    if (!EnterRemote(name)) {
        Report(QStringLiteral("Cannot open the remote folder %1.").arg(Join(FRemoteFolder, name)));
        return;
    }
    FItems.append({localFolder, FRemoteFolder, true});
    UploadTree(localFolder);
    LeaveRemote();
}

void TTransferEngine::UploadTree(const QString &localFolder)
{
    const QStringList listing = ListedNames(FClient);
    const QFileInfoList entries = QDir(localFolder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : listing)
        TakenRemote.insert(Join(FRemoteFolder, name));
    for (const QFileInfo &entry : entries)
        TakenRemote.insert(Join(FRemoteFolder, entry.fileName()));
    for (const QFileInfo &entry : entries) {
        if (Aborted())
            break;
        const QString name = entry.fileName();
        if (entry.isDir()) {
            // Folder links are not followed: a tree linking to itself ends.
            if (entry.isSymLink())
                continue;
            // MakeDir is left out for a listed name. Its failure is ignored, because EnterRemote
            // shows whether the folder can be used.
            if (!listing.contains(name)) {
                try {
                    FClient.MakeDir(name);
                } catch (const std::exception &) {
                }
            }
            if (!EnterRemote(name)) {
                Report(QStringLiteral("Cannot open the remote folder %1.").arg(Join(FRemoteFolder, name)));
                continue;
            }
            FItems.append({entry.absoluteFilePath(), FRemoteFolder, true});
            UploadTree(entry.absoluteFilePath());
            LeaveRemote();
        } else if (entry.exists()) {
            // A link whose target is gone is listed through QDir::System but does not exist, so it
            // does not get here.
            UploadEntry(entry.absoluteFilePath(), name, listing);
        }
    }
}

void TTransferEngine::UploadEntry(const QString &localFile, const QString &name, const QStringList &listing)
{
    if (MayTransfer(name, localFile, listing.contains(name), false))
        UploadFile(localFile, name);
}

// A single file's transfer starts from the folder the server stands in.
void TTransferEngine::BeginSingle(const QString &remote)
{
    try {
        FRemoteFolder = FClient.Pwd();
    } catch (const std::exception &) {
        FRemoteFolder = QStringLiteral("/");
    }
    FClient.SetTransferType(TFtpTransferType::Binary);
    if (FHooks.FileName)
        FHooks.FileName(remote);
}

// Goes straight to UploadFile: the overwrite choice is not asked, so the caller decides beforehand
// whether an existing target may be replaced.
bool TTransferEngine::UploadSingle(const QString &localFile, const QString &remote)
{
    BeginSingle(remote);
    return UploadFile(localFile, remote);
}

bool TTransferEngine::DownloadSingle(const QString &remote, const QString &localFile)
{
    BeginSingle(remote);
    // Checked before the folders are made, so a refused target leaves no new folders behind.
    if (!LocalPlaceFree(localFile))
        return false;
    const QString folder = QFileInfo(localFile).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        Report(QStringLiteral("Cannot create the folder %1.").arg(folder));
        return false;
    }
    return DownloadFile(remote, localFile);
}

// Makes the folders in the remote path, returns to the starting folder and stores the file once.
// It gives no error text, so StoreWithRetries keeps the one from its own attempt.
bool TTransferEngine::StoreCreatingFolders(const QString &localFile, const QString &remote)
{
    if (!SessionUp())
        return false;
    QString current = FRemoteFolder;
    try {
        current = FClient.Pwd();
    } catch (const std::exception &) {
    }
    QString path = remote;
    // In folder "/pub", the path "/pub/a/b/c.txt" is cut to "/a/b/c.txt", then to "a/b/c.txt",
    // which leaves the folders a and b. From the root nothing is cut but the leading slash.
    if (const qsizetype at = path.indexOf(current); current != u'/' && at >= 0)
        path = path.mid(at + current.size());
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    QStringList folders = path.split(u'/', Qt::SkipEmptyParts);
    if (!folders.isEmpty())
        folders.removeLast();
    for (const QString &folder : std::as_const(folders)) {
        if (folder == QLatin1String("..") || folder == QLatin1String("."))
            break;
        if (!ListedNames(FClient).contains(folder)) {
            try {
                FClient.MakeDir(folder);
            } catch (const std::exception &) {
            }
        }
        try {
            FClient.Cwd(folder);
        } catch (const std::exception &) {
        }
    }
    // The remote name is relative to the starting folder unless it begins with a slash, so the way
    // back comes before the store. A plain file name entered no folder and needs none.
    try {
        if (!folders.isEmpty())
            FClient.Cwd(current);
        FClient.Put(localFile, remote);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Tries a plain store, then one that makes missing folders, then up to FResumeRetries rounds. With
// 0 retries the first two are all; an abort or a session that cannot be restored ends the rounds
// early.
bool TTransferEngine::StoreWithRetries(const QString &localFile, const QString &remote, QString &error)
{
    bool ok = false;
    try {
        FClient.Put(localFile, remote);
        ok = true;
    } catch (const std::exception &e) {
        error = ErrorText(e);
    }
    // A failed store may lack the folders of its path: make them, store again.
    if (!ok) {
        Pause();
        ok = StoreCreatingFolders(localFile, remote);
        Pause();
    }
    for (int attempts = 0; !ok && !Aborted() && attempts != FResumeRetries;) {
        ++attempts;
        if (FHooks.Message)
            FHooks.Message(FHooks.ResumeUploadText + QStringLiteral(" %1 of %2").arg(attempts).arg(FResumeRetries));
        if (!SessionUp())
            break;
        // Only what the server lacks is sent, appended to what it has.
        try {
            // With 400 of 1000 bytes on the server, sending goes on from 400. At 0, or when the
            // server has more than the local file, the whole file is sent.
            const qint64 have = FClient.Size(remote);
            const qint64 size = QFileInfo(localFile).size();
            if (have > 0 && have <= size)
                FClient.Put(localFile, remote, true, have);
            else
                FClient.Put(localFile, remote);
            ok = true;
        } catch (const std::exception &e) {
            error = ErrorText(e);
        }
        if (!ok)
            ok = StoreCreatingFolders(localFile, remote);
        if (!ok)
            Pause();
    }
    return ok;
}

// Returns the ten-character mode of an existing remote file, or an empty string when the server
// has no MLST, refuses it, or names something other than a file; MoveIntoPlace then leaves the
// mode alone.
QString TTransferEngine::RemoteMode(const QString &remote)
{
    if (!FClient.HasFeature(QStringLiteral("MLST")))
        return {};
    try {
        const TFtpReply reply = FClient.Quote(QStringLiteral("MLST ") + remote);
        if (reply.Code / 100 != 2)
            return {};
        for (const QString &line : reply.Lines) {
            // In an MLST reply the line with the facts begins with a space, which is taken off
            // before parsing; the lines around it are plain text.
            if (!line.startsWith(u' '))
                continue;
            const QList<TFtpListEntry> entries = ParseMachineList(line.mid(1).toUtf8());
            if (!entries.isEmpty() && entries[0].Kind == TFtpEntryKind::File && entries[0].Permissions.size() == 10)
                return entries[0].Permissions;
        }
    } catch (const std::exception &) {
    }
    return {};
}

TTransferEngine::TPlacing TTransferEngine::MoveIntoPlace(const QString &temporary, const QString &remote,
                                                         QString &error)
{
    // A file renamed over the old one has the folder's default mode: the
    // old one's is given back where the server tells it.
    const QString mode = RemoteMode(remote);
    try {
        FClient.Rename(temporary, remote);
    } catch (const EQxFtpError &e) {
        error = ErrorText(e);
        // A permanent refusal with the connection still up means the server does not allow this
        // rename, and UploadFile changes its method. A temporary error or a lost connection says
        // nothing about that.
        return e.Code() >= 500 && FClient.Connected() ? RenameRefused : PlacingFailed;
    } catch (const std::exception &e) {
        error = ErrorText(e);
        return PlacingFailed;
    }
    if (!mode.isEmpty()) {
        // The first character is the file type and is skipped. "-rw-r--r--" gives the bits 110 100
        // 100, sent in octal as 644; the width of 3 keeps leading zeros. A refused CHMOD does not
        // undo the placing.
        unsigned bits = 0;
        for (int i = 1; i < 10; ++i)
            bits = bits << 1 | (mode[i] != u'-' ? 1u : 0u);
        try {
            FClient.Site(QStringLiteral("CHMOD %1 %2").arg(bits, 3, 8, QLatin1Char('0')).arg(remote));
        } catch (const std::exception &) {
        }
    }
    return Placed;
}

// Used after a failure that is already being reported, so trouble with the delete is kept from
// hiding the first error.
void TTransferEngine::RemoveRemoteQuietly(const QString &remote)
{
    if (!FClient.Connected())
        return;
    try {
        FClient.Delete(remote);
    } catch (const std::exception &) {
    }
}

bool TTransferEngine::UploadFile(const QString &localFile, const QString &remote)
{
    if (!SessionUp()) {
        FAbort = true;
        Report(QStringLiteral("The connection is lost; %1 and the rest were not uploaded.").arg(localFile));
        return false;
    }
    QString error;
    bool ok = false;
    // The bytes go to a temporary beside the target, renamed over it once
    // whole: a cut upload leaves the old file on the server as it was.
    if (!FDirectUploads) {
        const QString temporary = TemporaryFor(remote);
        ok = StoreWithRetries(localFile, temporary, error);
        if (ok) {
            const TPlacing placing = MoveIntoPlace(temporary, remote, error);
            ok = placing == Placed;
            if (placing == RenameRefused) {
                // Stays set for this engine's later files, so the refused rename is not tried
                // again for each of them.
                FDirectUploads = true;
                const QString note = QStringLiteral("The server refused to rename %1 over %2 (%3); files are "
                                                    "now written to their names directly.")
                                         .arg(temporary, remote, error);
                FClient.LogNote(note);
                if (FHooks.Message)
                    FHooks.Message(note);
            }
        }
        // Covers a failed store as well as a temporary that arrived whole but could not be
        // renamed.
        if (!ok)
            RemoveRemoteQuietly(temporary);
    }
    // Also reached right after a refused rename, so the same file is stored again under its own
    // name. A failed store to the temporary leaves FDirectUploads false and is not repeated here.
    if (FDirectUploads && !ok && !Aborted())
        ok = StoreWithRetries(localFile, remote, error);
    const QString remotePath = remote.startsWith(u'/') ? remote : Join(FRemoteFolder, remote);
    if (!ok) {
        Report(QStringLiteral("%1 was not uploaded to %2: %3").arg(QFileInfo(localFile).fileName(), remotePath, error));
        return false;
    }
    // After an upload, too, it is the local file that takes the server's time. Otherwise the
    // server's copy, stamped on arrival, could look newer at the next comparison.
    TakeRemoteTime(remote, localFile);
    FTransferred.append(localFile);
    FItems.append({localFile, remotePath, false});
    return true;
}

} // namespace qx

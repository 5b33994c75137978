#pragma once

#include "remote/FtpClient.h"
#include "remote/RemoteWalk.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace qx {

// The answers of the overwrite prompt, and how long each lasts in a transfer.
enum TOverwriteAnswer : int
{
    OverwriteOne = 0,   // this file only
    OverwriteAll = 1,   // the rest of the transfer
    SkipOne = 2,        // this file only
    OverwriteOlder = 3, // the rest: only targets older than their source
    OverwriteNever = 4, // the rest: no existing target is replaced
    OverwriteAsk = 5,   // ask; as the prompt's result: abort the transfer
};

// Local time minus remote time (both file times, compared in UTC): +1 when
// the local file is newer by more than 0.0001 day, -1 when it is older by
// more than that, else 0. A missing time on either side gives 0.
int CompareFileAge(const QDateTime &local, const QDateTime &remote);

// The overwrite decision of one transfer: the current answer, which starts
// at "ask" and changes as the prompt is answered.
class TOverwriteChoice
{
public:
    enum TVerdict
    {
        Transfer,
        Skip,
        Abort
    };

    // For one file whose target does or does not exist. `ask` shows the
    // prompt and returns its answer; `age` is CompareFileAge(local, remote),
    // asked only when the answer needs it. Downloads replace older local
    // files, uploads older remote ones.
    TVerdict Decide(bool targetExists, bool download, const std::function<int()> &ask,
                    const std::function<int()> &age);
    int Answer() const { return FAnswer; }

private:
    int FAnswer = OverwriteAsk;
};

// What a transfer reports and asks through. The transfer runs on a worker;
// each hook is called there and forwards to the main thread itself. A null
// hook does nothing (AskOverwrite: abort, EnsureConnection: the client's
// own state).
struct TTransferHooks
{
    std::function<void(const QString &text)> Message;
    std::function<void(const QString &name)> FileName;
    std::function<void(qint64 maximum, qint64 position)> Progress;
    std::function<int(const QString &name)> AskOverwrite;
    std::function<bool()> EnsureConnection;
    QString ResumeDownloadText = QStringLiteral("Resume Download");
    QString ResumeUploadText = QStringLiteral("Resume Upload");
};

// One item a transfer completed: a file sent or received whole, or a folder
// made or entered on the far side. Paths are full, local and remote.
struct TTransferredItem
{
    QString Local;
    QString Remote;
    bool Folder = false;
};

// Downloads and uploads of files and folder trees over one FTP session,
// with the overwrite decision, per-file retries that resume, and local file
// times set to the server's after each file. Stops between files and
// attempts once `abort` is set (and sets it itself when the user aborts at
// the prompt or the session is lost). Names that would leave the target
// folder are refused; remote folder links are never followed inside a tree,
// and a local link met on the way to what a download writes is reported,
// never followed. A file whose bytes differ from the size the server gave
// failed, whatever the server said.
class TTransferEngine
{
public:
    TTransferEngine(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks);

    // The entries `names` of the current remote folder (files and folders)
    // into `localFolder`.
    void Download(const QStringList &names, const QString &localFolder);
    // Local files and folders into the current remote folder.
    void Upload(const QStringList &localPaths);
    // One local file to a remote name or path relative to the current remote
    // folder, creating the folders of the path when the store fails; no
    // overwrite prompt. True when it was stored.
    bool UploadSingle(const QString &localFile, const QString &remote);
    // One remote file (a name or a path) into `localFile`, making its local
    // folder when missing; no overwrite prompt. True when it arrived whole.
    bool DownloadSingle(const QString &remote, const QString &localFile);

    // Pause after each upload attempt, so a server can settle.
    int UploadPauseMs = 500;

    // The local folder a download may write in; Download() sets it to its
    // folder, a single download without it keeps to the file's own folder.
    QString LocalRoot;
    // Full local and remote paths of files the listings show: no partial
    // file or upload temporary takes one of these names.
    QSet<QString> TakenLocal;
    QSet<QString> TakenRemote;

    // What could not be done: refused names, files that failed after their
    // retries, folders that could not be made; one line each.
    const QStringList &Problems() const { return FProblems; }
    // Files transferred whole (local paths).
    const QStringList &Transferred() const { return FTransferred; }
    // Files transferred whole and folders entered on both sides, in the
    // order they were done (a folder before what is inside it).
    const QList<TTransferredItem> &TransferredItems() const { return FItems; }

private:
    bool Aborted() const { return FAbort.load(); }
    void Report(const QString &problem) { FProblems.append(problem); }
    bool AcceptName(const QString &name, const QString &where);
    bool SessionUp();
    bool MayTransfer(const QString &name, const QString &localFile, bool targetExists, bool download);
    void BeginSingle(const QString &remote);

    void DownloadFolder(const QString &name, const QString &localFolder);
    void DownloadTree(const QString &localFolder);
    void DownloadEntry(const QString &name, const QString &localFile, qint64 listedSize = -1);
    bool DownloadFile(const QString &name, const QString &localFile, qint64 listedSize = -1);
    bool LocalPlaceFree(const QString &localPath);
    QString PartialFor(const QString &localFile) const;
    QString TemporaryFor(const QString &remote) const;
    QString RemotePathOf(const QString &remote) const;

    void UploadFolder(const QString &localFolder);
    void UploadTree(const QString &localFolder);
    void UploadEntry(const QString &localFile, const QString &name, const QStringList &listing);
    bool UploadFile(const QString &localFile, const QString &remote);
    bool StoreWithRetries(const QString &localFile, const QString &remote, QString &error);
    enum TPlacing
    {
        Placed,
        RenameRefused, // the server will not rename (over) files
        PlacingFailed,
    };
    TPlacing MoveIntoPlace(const QString &temporary, const QString &remote, QString &error);
    QString RemoteMode(const QString &remote);
    void RemoveRemoteQuietly(const QString &remote);
    bool StoreCreatingFolders(const QString &localFile, const QString &remote);
    void Pause() const;
    void TakeRemoteTime(const QString &remote, const QString &localFile);
    bool EnterRemote(const QString &name);
    void LeaveRemote();

    TFtpClient &FClient;
    std::atomic<bool> &FAbort;
    int FResumeRetries = 0;
    TTransferHooks FHooks;
    TOverwriteChoice FChoice;
    QString FRemoteFolder; // where the worker is, to return to after a reconnect
    TRemoteWalk FWalk;     // a download's way down the remote tree
    bool FDirectUploads = false; // the server refused a rename: uploads go to their names
    QStringList FProblems;
    QStringList FTransferred;
    QList<TTransferredItem> FItems;
};

} // namespace qx

#pragma once

#include "remote/FtpClient.h"
#include "remote/RemoteWalk.h"
#include "remote/SyncActions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace qx {

struct TSyncOptions
{
    enum TDirection : int
    {
        Upload = 0,   // the remote folder is made to match the local one
        Download = 1, // the local folder is made to match the remote one
        Both = 2,     // newer files go either way; nothing is deleted
    };
    int Direction = Upload;
    bool Subfolders = true;
    bool DeleteExtras = true;
    bool ConfirmDeletes = false;
};

// What a synchronisation asks of its surroundings and reports to them. The
// engine calls these on its own thread; a null function does the plain thing
// noted.
struct TSyncHooks
{
    // The session answers (with one reconnect); null: the client's own state.
    std::function<bool()> EnsureConnection;
    // The local folder to compare; null: TSyncEngine::LocalFolder.
    std::function<QString()> LocalFolder;
    std::function<void(const QString &text)> Status;
    std::function<void(const QString &text)> Message;
    std::function<void(qint64 minimum, qint64 maximum, qint64 position)> Progress;
    // Asked before each delete when deletes are to be confirmed; null: yes.
    std::function<bool(const QString &path)> ConfirmDelete;

    QString CheckingText = QStringLiteral("Checking...");
    QString CopyingText = QStringLiteral("Copying...");
    QString DeletingText = QStringLiteral("Deleting...");
    QString ResumeDownloadText = QStringLiteral("Resume Download");
    QString ResumeUploadText = QStringLiteral("Resume Upload");
};

// Compares a local folder with the session's current remote folder, lists
// the copies and deletes that make them match, and carries out the ones the
// user keeps. Folders whose listing fails propose no deletes and count as a
// scan problem: a partial view never turns into deletes.
class TSyncEngine
{
public:
    TSyncEngine(TFtpClient &client, std::atomic<bool> &abort, const TSyncOptions &options, int resumeRetries,
                TSyncHooks hooks);

    void SetExcludes(const QStringList &patterns) { FExcludes = patterns; }
    QString LocalFolder; // used when the hooks give none

    // The session check before the scan, the run and each remote folder of a
    // download scan; false sets the abort flag.
    bool CheckConnection();
    // Fills Actions(): copies in scan order, then deletes.
    void Scan();
    const QList<TSyncAction> &Actions() const { return FActions; }
    // A folder could not be listed, made or entered while scanning.
    bool ScanProblems() const { return FScanProblems; }
    // The folder whose every entry the scan proposes to delete (the remote
    // one of an upload, the local one of a download), else "".
    const QString &EmptiedFolder() const { return FEmptiedFolder; }
    // What went wrong, one line each (scan and run).
    const QStringList &Problems() const { return FProblems; }

    // Carries out action i of the first `rows` for which `checked(i)` is 1
    // (0 unticked, -1 no such row), in order, until the abort flag is set.
    // Entry i of the result is true when action i was done.
    QList<bool> Run(const std::function<int(int)> &checked, int rows);

    // Local time minus the server's time of `remoteName` in the current
    // folder: 1 local newer, -1 remote newer, 0 equal within 8.64 s or no
    // local file. A server without a time counts as older.
    int CompareFileDates(const QString &localPath, const QString &remoteName);

    // Pause after each transfer attempt and each delete.
    int PauseMs = 500;

private:
    // One remote folder as listed.
    struct TLevel
    {
        bool Ok = false;
        bool ShowsDotNames = false; // see TFtpListing
        bool MachineList = false;
        QString Identity;           // the server's identity of the folder, when it gives one
        QList<TFtpListEntry> Entries;
        QHash<QString, int> ByName;
        bool Has(const QString &name) const { return ByName.contains(name); }
    };

    bool Aborted() const { return FAbort.load(); }
    void Problem(const QString &text);
    void ScanProblem(const QString &text);
    void ShowStatus(const QString &prefix, const QString &text);
    TLevel ListLevel();
    QString RemoteFolder();
    QString LocalRoot();
    bool ReadLocal(const QString &folder, QFileInfoList &entries);
    bool ExistsLocally(const QString &path) const;
    bool Cwd(const QString &folder);
    bool CdUp();
    bool SameOnServer(const TLevel &level, const QString &localPath, const QString &name);
    bool Excluded(const QString &path) const { return IsExcluded(FExcludes, path); }

    void UploadScan();
    void UploadScanFolder(const QString &localFolder, const QString &name, const TLevel &parent, int depth);
    void UploadScanContents(const QString &localFolder, int depth);
    void ProposeRemoteDeletes(const QString &localFolder, const QString &remoteFolder, const TLevel &level);

    void DownloadScan();
    void DownloadScanFolder(const QString &name, const QString &localFolder);
    void DownloadScanLevel(const QString &localFolder, bool top);
    enum class TEntryRole
    {
        File,
        Folder,
        Loop, // a link to a folder the scan stands in or above
        Skip,
    };
    TEntryRole DownloadRole(const TFtpListEntry &entry, bool top);
    bool LinkLeadsUp(const TFtpListEntry &entry) const;
    void TakeNames(const QString &remoteFolder, const QString &localFolder, const QStringList &names);
    bool EnterWalk(const TLevel &level);
    bool WalkStopped() const { return Aborted() || FWalk.Exhausted(); }
    // True when every entry of the folder is proposed for delete.
    bool ProposeLocalDeletes(const QString &localFolder, const TLevel &level);

    bool RunAction(const TSyncAction &action, class TTransferEngine &transfers);
    bool DeleteRemote(const TSyncAction &action);
    bool DeleteRemoteTree(const QString &folder, TRemoteWalk &walk);
    bool DeleteLocal(const QString &path);
    void Pause() const;
    void HookProgress(TFtpWorkMode mode);
    void UnhookProgress();

    TFtpClient &FClient;
    std::atomic<bool> &FAbort;
    TSyncOptions FOptions;
    int FMaxRetries = 0;
    TSyncHooks FHooks;
    QStringList FExcludes;
    QList<TSyncAction> FCopyActions;
    QList<TSyncAction> FDeleteActions;
    QList<TSyncAction> FActions;
    // Full paths of the entries the scan listed on both sides: the run's
    // partial files and upload temporaries take none of these names.
    QSet<QString> FTakenLocal;
    QSet<QString> FTakenRemote;
    bool FScanProblems = false;
    QString FEmptiedFolder;
    QStringList FProblems;
    QString FCurrent; // the remote folder the scan stands in
    TRemoteWalk FWalk; // the download scan's way down the remote tree
    TRemoteWalk FDeleteWalk; // the run's way down the remote folders it deletes
    // Server times of the folder compared last (from MLSD, when offered).
    bool FTimesRead = false;
    QString FTimesFolder;
    QHash<QString, QDateTime> FTimes;
};

} // namespace qx

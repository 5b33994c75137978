#pragma once

#include "app/api/Feature.h"
#include "remote/ConnectThread.h"
#include "remote/FtpClient.h"
#include "remote/FtpProfileRules.h"
#include "remote/RemoteContext.h"
#include "remote/RemoteListing.h"
#include "remote/TransferEngine.h"
#include "remote/ui/ConnectForm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qx {

class IQxMainWindow;
class TTransferDialog;

// On the editor of a remote document: the name of the remote file it came
// from (or was last uploaded to), which its Save uploads to.
inline constexpr char RemoteNameProperty[] = "qxRemoteName";
class TTransferThread;

// The one FTP session of the main window: the client, what the applied
// profile asked for, the connected / busy / abort state, the connect
// attempts on their thread, the keep-alive and the protocol log. The panels
// show what it says through its signals and send their commands to it; it
// never reaches into a panel.
class TRemoteSession : public QObject
{
    Q_OBJECT
public:
    explicit TRemoteSession(IQxMainWindow &window, QObject *parent = nullptr);
    ~TRemoteSession() override;

    // What the remote-site dialogs need of the window.
    TRemoteContext Context() const;

    // A session was started and has not ended (it may still be connecting).
    bool Connected() const { return FConnected; }
    // Connection attempts run.
    bool Connecting() const { return FConnectThread; }
    // A connect or a transfer runs: other remote commands keep away.
    bool Busy() const { return FBusy; }
    // The session's current remote folder ("/" while disconnected).
    QString RemoteFolder() const { return FRemoteFolder; }
    // " ftp://host:port" while a session is open, else empty.
    QString ServerLine() const { return FServerLine; }
    // The progress line of the panels ("Connecting...", "Done", ...).
    QString Progress() const { return FProgress; }
    // The profile applied last.
    QString ProfileName() const { return FProfile; }
    // The local folder the profile names, as it was connected with.
    QString ProfileLocalFolder() const { return FProfileLocal; }
    int ResumeRetries() const { return FResumeRetries; }
    // The protocol log's file under the data folder.
    QString LogFileName() const;
    // The connect box while it shows.
    TConnectForm *ConnectForm() const { return FConnectForm; }

    // The connect command: disconnects an open or starting session;
    // otherwise shows the profile manager and connects to the chosen profile.
    void ConnectClick();
    // Connects with the profile's settings (no manager), showing the
    // connect box until the attempts end.
    void ConnectProfile(const TFtpConnectResult &profile);
    // Opens a session from an "ftp://" link, without the connect box.
    void ConnectFtpUrl(const QString &url);
    // Drops the session and resets every panel.
    void Disconnect();
    // Abort of the connect box: disconnects while connecting, else asks a
    // running transfer to stop.
    void AbortClick();
    // At close: stops the attempts (within a fraction of a second), drops the
    // session and deletes the log.
    void Shutdown();

    // NOOP; on failure one reconnect into the remembered folder. A transfer
    // that goes on calls it with `keepBusy`, and the busy flag stays set for
    // it; otherwise a reconnect leaves the session free.
    bool EnsureFtpConnection(bool keepBusy = false);
    // Size of a remote file, -1 for a folder, a missing name or no session.
    qint64 RemoteFileSize(const QString &name);
    // Downloads `name` of the current folder into the temporary folder and
    // opens it as a remote document, through `open` when given.
    void OpenRemoteFile(const QString &name, const IQxRemoteFeature::TOpenCopy &open = {});
    // Transfers, each behind the modal transfer dialog; they return when the
    // dialog closes (at the end, or at once on Abort while the file in
    // progress finishes). A download fetches entries of the current remote
    // folder (folders with their trees) into `localFolder`; an upload sends
    // local files and folders into the current remote folder; the single
    // upload sends one file to a remote name or path. False when nothing was
    // started (busy, or no session).
    bool StartDownload(const QStringList &names, const QString &localFolder);
    bool StartUpload(const QStringList &localPaths);
    bool StartSingleUpload(const QString &localFile, const QString &remote);
    // The overwrite prompt for `name` on the main thread: the answer code
    // (TOverwriteAnswer; 5 aborts).
    int AskOverwrite(const QString &name);
    // The transfer dialog's lines; nothing while it is hidden.
    void SetTransferMessage(const QString &text);
    void SetTransferFileName(const QString &name);
    void SetTransferProgress(qint64 minimum, qint64 maximum, qint64 position);
    // The one transfer dialog (made on first use unless given at start-up).
    TTransferDialog *TransferDialog();
    void SetTransferDialog(TTransferDialog *dialog);
    // What the last transfer could not do (also shown when it ended), and
    // whether the last single upload stored its file.
    QStringList LastProblems() const { return FLastProblems; }
    bool LastSingleStored() const { return FLastSingleStored; }
    // What the last transfer completed, item by item, and whether it was
    // aborted (by the user, at the prompt, or because the session was lost).
    QList<TTransferredItem> LastTransferred() const { return FLastTransferred; }
    bool LastAborted() const { return FLastAborted; }
    // The upload command of the active document: writes it into the
    // temporary folder and sends that copy, into the document's own remote
    // folder when `intoOwnFolder` (the Save command) and otherwise into the
    // current one, which becomes the document's. False when it was not
    // stored (and the user was told why, unless the session was down).
    bool UploadActiveDocument(bool intoOwnFolder);

    // Shows the protocol log ("Log") and goes on appending to it.
    void ShowLog();

    // Lists `folder` ("/", "..", a name of the current folder or a full
    // path) into the panels (Listed); a folder that cannot be entered keeps
    // the current one, a listing that fails gives no rows.
    void ListRemoteFolder(const QString &folder);
    // The panels' commands: a new folder in the current one (asking its
    // name), deleting the entry `row` (asking first; a folder with its tree,
    // a link itself), and opening a row (a folder is listed, a file opened).
    void NewFolderClick();
    void DeleteClick(const TRemoteRow &row);
    void OpenRow(const TRemoteRow &row);

    // Which lists a listing fills: 0 the FTP tab's only, 1 the file
    // manager's only, 2 both (the default).
    int ListTarget() const { return FListTarget; }
    void SetListTarget(int target) { FListTarget = target; }
    // Deletes the entries `rows` of the current folder (asking first unless
    // `noConfirm`): a folder with its tree, a link as itself, never what it
    // points to; errors of single entries are passed over, what was left out
    // for a reason (a refused name, a loop) is shown. The folder is listed
    // again afterwards in every case past the question.
    void DeleteRemoteItems(const QList<TRemoteRow> &rows, bool noConfirm);
    // Removes what a download of a move brought over: its files, then its
    // folders once they are empty (deepest first); nothing else.
    void DeleteTransferredRemote(const QList<TTransferredItem> &items);
    // RNFR `from` / RNTO `to` in the current folder; false, with the
    // reason shown, when the server refuses or a name is no plain name.
    bool RenameRemote(const QString &from, const QString &to);
    // Why `name` cannot be sent to the server as the name of an entry of the
    // current folder (a line break, "/", ...); empty when it can.
    static QString RefusedName(const QString &name);
    // SITE CHMOD `number` (three octal digits at most) for each of `rows`
    // of the current folder; the folder is listed again afterwards. An entry
    // whose listed permissions already are `number` is left as it is (its
    // special bits stay). Returns "name: reason" for each entry the server
    // did not change (or one line when there was no session to ask).
    QStringList ChangePermissions(const QList<TRemoteRow> &rows, const QString &number);

    // Runs `work` (which uses the client) off the main thread while the
    // window goes on painting; user input waits until it is done.
    void RunOffMainThread(const std::function<void()> &work);

    // The client, for the commands of the panels.
    TFtpClient &Client() { return *FClient; }
    // The abort flag a worker polls, and the busy mark its modal box keeps
    // set (for workers the session does not start itself).
    std::atomic<bool> &AbortFlag() { return FAbort; }
    void SetBusy(bool busy) { FBusy = busy; }
    QTimer &KeepAliveTimer() { return FKeepAlive; }

signals:
    // Connected, the remote folder, the server line or the progress changed.
    void StateChanged();
    // A folder was listed: its rows in the panels' order.
    void Listed(const QList<qx::TRemoteRow> &rows);
    // Connecting with a profile whose local folder exists: the file
    // manager's left pane shows it.
    void LocalFolderWanted(const QString &folder);

private:
    QString T(const char *section, const char *key, const char *def) const;
    TPasswordKeys PasswordKeys() const;
    TPasswordKeys RenewPasswordKey() const;
    void TellUnreadablePasswords(const QString &why) const;
    void SetProgress(const QString &text);
    bool ApplyProfile(const TFtpConnectResult &profile);
    void StartAttempts(bool showBox);
    void AttemptsEnded(TConnectThread *thread);
    void StopAttempts();
    void ResetState();
    void DropClient();
    void OpenLog();
    void CloseLog(bool remove);
    void KeepAliveTick();
    void StartKeepAlive();
    // Says that the open session went away (`why`; `reconnectError` when
    // connecting again failed too) and offers to connect into `folder` again.
    void ConnectionLost(const QString &why, const QString &reconnectError, const QString &folder);
    // What the walk left and why (a loop, a refused name); an error that
    // stopped it before anything was said throws.
    QStringList DeleteTree(const QString &folder);
    TTransferHooks TransferHooks();
    bool RunTransfer(TTransferThread *thread);
    // At close: a running transfer is stopped and waited for.
    void StopTransfer();
    void TransferEnded(TTransferThread *thread);

    IQxMainWindow &FWindow;
    std::unique_ptr<TFtpClient> FClient;
    std::unique_ptr<TFtpLogFile> FLog;
    QString FLogPath; // of the log opened last
    TFtpSettings FSettings; // of the profile applied last
    bool FConnected = false;
    std::atomic<bool> FBusy{false};
    std::atomic<bool> FAbort{false};
    QString FProfile;
    QString FProfileLocal;
    QString FRemoteFolder = QStringLiteral("/");
    QString FServerLine;
    QString FProgress;
    int FConnectRetries = 0;
    int FConnectDelay = 0;
    int FResumeRetries = 0;
    QTimer FKeepAlive;
    int FKeepAliveMs = 0; // the profile's period; 0 off
    QPointer<TConnectThread> FConnectThread;
    QPointer<TConnectForm> FConnectForm;
    QPointer<TTransferDialog> FTransferDialog;
    QPointer<TTransferThread> FTransferThread;
    QStringList FLastProblems;
    bool FLastSingleStored = false;
    QList<TTransferredItem> FLastTransferred;
    bool FLastAborted = false;
    int FListTarget = 2;
    // Made on first use: the own key read or made, the files upgraded to it.
    mutable std::optional<TPasswordKeys> FPasswordKeys;
};

} // namespace qx

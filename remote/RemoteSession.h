#pragma once

#include "remote/FtpClient.h"
#include "remote/FtpProfileRules.h"
#include "remote/RemoteContext.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace qx {

class IQxMainWindow;

// The one FTP session of the main window: the client, what the applied
// profile asked for, the connected / busy / abort state, the keep-alive and
// the protocol log. The panels show what it says through its signals and
// send their commands to it; it never reaches into a panel.
class TRemoteSession : public QObject
{
    Q_OBJECT
public:
    explicit TRemoteSession(IQxMainWindow &window, QObject *parent = nullptr);
    ~TRemoteSession() override;

    // What the remote-site dialogs need of the window.
    TRemoteContext Context() const;

    // The session is open (a connection was started and has not ended).
    bool Connected() const { return FConnected; }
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
    // The protocol log's file under the data folder.
    QString LogFileName() const;

    // The connect command: disconnects an open or starting session;
    // otherwise shows the profile manager and connects to the chosen profile.
    void ConnectClick();
    // Connects with the profile's settings (no manager).
    void ConnectProfile(const TFtpConnectResult &profile);
    // Drops the session and resets every panel.
    void Disconnect();
    // At close: drops the session and deletes the log.
    void Shutdown();

    // NOOP; on failure one reconnect into the remembered folder.
    bool EnsureFtpConnection();
    // Size of a remote file, -1 for a folder, a missing name or no session.
    qint64 RemoteFileSize(const QString &name);
    // Downloads `name` of the current folder into the temporary folder and
    // opens it as a remote document.
    void OpenRemoteFile(const QString &name);

    // The client, for the commands of the panels.
    TFtpClient &Client() { return *FClient; }
    QTimer &KeepAliveTimer() { return FKeepAlive; }

signals:
    // Connected, the remote folder, the server line or the progress changed.
    void StateChanged();

private:
    QString T(const char *section, const char *key, const char *def) const;
    void SetProgress(const QString &text);
    void ApplyProfile(const TFtpConnectResult &profile);
    bool AttemptConnect();
    void ConnectFailed();
    void DropClient();
    void OpenLog();
    void CloseLog(bool remove);
    void WriteLog(const QByteArray &line);
    void KeepAliveTick();

    IQxMainWindow &FWindow;
    std::unique_ptr<TFtpClient> FClient;
    TFtpSettings FSettings; // of the profile applied last
    bool FConnected = false;
    std::atomic<bool> FBusy{false};
    std::atomic<bool> FAbort{false};
    QString FProfile;
    QString FRemoteFolder = QStringLiteral("/");
    QString FServerLine;
    QString FProgress;
    int FConnectRetries = 0;
    int FConnectDelay = 0;
    int FResumeRetries = 0;
    QTimer FKeepAlive;
    std::mutex FLogLock;
    QFile FLog;
};

} // namespace qx

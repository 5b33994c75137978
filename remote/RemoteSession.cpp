#include "remote/RemoteSession.h"

#include "app/api/MainWindow.h"
#include "platform/AppPaths.h"
#include "remote/ui/FtpLogDialog.h"
#include "remote/ui/FtpSites.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace qx {

namespace {

const QString sFTP = QStringLiteral("FTP");

} // namespace

TRemoteSession::TRemoteSession(IQxMainWindow &window, QObject *parent)
    : QObject(parent), FWindow(window), FClient(std::make_unique<TFtpClient>())
{
    FKeepAlive.setInterval(90000);
    connect(&FKeepAlive, &QTimer::timeout, this, &TRemoteSession::KeepAliveTick);
    FClient->OnLog = [this](const QByteArray &line) { WriteLog(line); };
}

TRemoteSession::~TRemoteSession()
{
    Shutdown();
}

TRemoteContext TRemoteSession::Context() const
{
    TRemoteContext context;
    context.DataFolder = FWindow.DataFolderPath();
    context.ProgramFolder = platform::ProgramFolder();
    context.PassPhrase = FWindow.ProfilePassPhrase();
    IQxMainWindow *window = &FWindow;
    context.LangText = [window](const QString &section, const QString &key, const QString &def) {
        return window->Text(section, key, def);
    };
    context.AskYesNo = [window](const QString &title, const QString &text) {
        return window->MsgBox(title, text, mbYes | mbNo) == mrYes;
    };
    context.ShowMessage = [window](const QString &title, const QString &text) { window->MsgBox(title, text, mbOK); };
    context.ShowHelp = [window](const QString &topic) { window->OpenHelpTopic(topic); };
    return context;
}

QString TRemoteSession::T(const char *section, const char *key, const char *def) const
{
    return FWindow.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

QString TRemoteSession::LogFileName() const
{
    return FWindow.DataFolderPath() + QStringLiteral("/temp/ftp_log.log");
}

void TRemoteSession::SetProgress(const QString &text)
{
    FProgress = text;
    FWindow.SetStatusText(text);
    emit StateChanged();
}

// ---------------------------------------------------------------- connect

void TRemoteSession::ConnectClick()
{
    if (!FWindow.ConfirmStopMacroRecording())
        return;
    FWindow.Panel(TQxPanelKind::FileCommanderForm);
    if (FConnected) {
        Disconnect();
        return;
    }
    const std::optional<TFtpConnectResult> profile = ChooseFtpProfile(FWindow.Window(), Context());
    if (profile)
        ConnectProfile(*profile);
}

void TRemoteSession::ApplyProfile(const TFtpConnectResult &profile)
{
    FProfile = profile.Name;
    FSettings = FtpSettingsFor(profile);
    if (FSettings.Password.isEmpty()) {
        // Whatever comes back, empty when cancelled, is used.
        QString password;
        FWindow.Prompts().WideInputQuery(T("FTP", "209", "Enter a password"), T("FTP", "210", "Password"), password, true);
        FSettings.Password = password;
    }
    // A keep-alive below ten seconds would keep the server too busy.
    FKeepAlive.stop();
    if (profile.Alive >= 10)
        FKeepAlive.setInterval(profile.Alive * 1000);
    FResumeRetries = profile.Resumes;
    FConnectRetries = profile.Retries;
    FConnectDelay = profile.Delay;
}

void TRemoteSession::ConnectProfile(const TFtpConnectResult &profile)
{
    OpenLog();
    ApplyProfile(profile);
    FServerLine = QStringLiteral(" ftp://") + FSettings.Host + u':' + QString::number(FSettings.Port);
    if (!profile.Remote.isEmpty())
        FRemoteFolder = profile.Remote;
    FConnected = true;
    SetProgress(T("FTP", "201", "Connecting..."));
    FBusy = true;
    const bool ok = AttemptConnect();
    FBusy = false;
    if (!ok) {
        ConnectFailed();
        return;
    }
    if (profile.Alive >= 10)
        FKeepAlive.start();
    try {
        FClient->Cwd(FRemoteFolder);
    } catch (const EQxFtpError &) {
        // The profile's folder is gone: the session starts where it lands.
    }
    try {
        FRemoteFolder = FClient->Pwd();
    } catch (const EQxFtpError &) {
    }
    SetProgress(T("FTP", "202", "Done"));
}

bool TRemoteSession::AttemptConnect()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    FClient->SetSettings(FSettings);
    try {
        FClient->Connect();
    } catch (const EQxFtpError &) {
        // The log holds what went wrong.
    }
    return FClient->Connected();
}

void TRemoteSession::ConnectFailed()
{
    {
        std::lock_guard lock(FLogLock);
        FLog.close();
    }
    TFTPLogDialog viewer(Context(), T("Messages", "022", "Could not connect to FTP server."), FWindow.Window());
    viewer.LoadFile(LogFileName());
    FWindow.Prompts().ExecDialog(viewer);
    CloseLog(true);
    FServerLine.clear();
    FConnected = false;
    FRemoteFolder = QStringLiteral("/");
    SetProgress(T("FTP", "202", "Done"));
}

void TRemoteSession::DropClient()
{
    // Errors of a session that is already gone do not matter here.
    try {
        FClient->Disconnect();
    } catch (const EQxFtpError &) {
    }
}

void TRemoteSession::Disconnect()
{
    DropClient();
    FConnected = false;
    FServerLine.clear();
    FRemoteFolder = QStringLiteral("/");
    FKeepAlive.stop();
    FBusy = false;
    CloseLog(true);
    SetProgress(QString());
}

void TRemoteSession::Shutdown()
{
    FAbort = true;
    FKeepAlive.stop();
    if (FClient->Connected())
        DropClient();
    FConnected = false;
    CloseLog(true);
}

// ---------------------------------------------------------------- session check

bool TRemoteSession::EnsureFtpConnection()
{
    bool result = true;
    try {
        FClient->Noop();
    } catch (const EQxFtpError &) {
        DropClient();
        FConnected = false;
        result = false;
    }
    if (FConnected)
        return result;
    SetProgress(T("FTP", "201", "Connecting..."));
    if (!FSettings.Host.isEmpty() && !FBusy) {
        if (!FLog.isOpen())
            OpenLog();
        FConnected = AttemptConnect();
    }
    if (FConnected) {
        try {
            FClient->Cwd(FRemoteFolder);
        } catch (const EQxFtpError &) {
        }
        SetProgress(T("FTP", "202", "Done"));
        return true;
    }
    FKeepAlive.stop();
    FBusy = false;
    FServerLine.clear();
    SetProgress(T("FTP", "202", "Done"));
    return false;
}

void TRemoteSession::KeepAliveTick()
{
    if (FBusy)
        return;
    if (!FClient->Connected()) {
        FKeepAlive.stop();
        return;
    }
    try {
        FClient->Noop();
    } catch (const EQxFtpError &e) {
        FKeepAlive.stop();
        FWindow.MsgBox(QString(), e.Message(), mbOK);
    }
}

// ---------------------------------------------------------------- files

qint64 TRemoteSession::RemoteFileSize(const QString &name)
{
    if (!FConnected || FBusy)
        return -1;
    try {
        return FClient->Size(name);
    } catch (const EQxFtpError &) {
        return -1;
    }
}

void TRemoteSession::OpenRemoteFile(const QString &name)
{
    // The name becomes a local file name: nothing that leaves the folder.
    if (!IsPlainEntryName(name) || FBusy)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    SetProgress(T("FTP", "204", "Loading file..."));
    const QString folder = FWindow.DataFolderPath() + QStringLiteral("/temp");
    QDir().mkpath(folder);
    const QString local = folder + u'/' + name;
    QString error;
    try {
        FClient->SetTransferType(TFtpTransferType::Binary);
        FClient->Get(name, local);
    } catch (const EQxFtpError &e) {
        error = e.Message();
    }
    SetProgress(T("FTP", "202", "Done"));
    restore.dismiss();
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        FWindow.MsgBox(QString(), error, mbOK);
        return;
    }
    if (QFileInfo::exists(local))
        FWindow.OpenFile(local, true, true);
}

// ---------------------------------------------------------------- log

void TRemoteSession::OpenLog()
{
    std::lock_guard lock(FLogLock);
    if (FLog.isOpen())
        return;
    const QString file = LogFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    FLog.setFileName(file);
    // The log shows the server's words and the user name: the user's eyes only.
    if (FLog.open(QIODevice::WriteOnly | QIODevice::Append))
        FLog.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TRemoteSession::CloseLog(bool remove)
{
    std::lock_guard lock(FLogLock);
    FLog.close();
    if (remove)
        QFile::remove(LogFileName());
}

void TRemoteSession::WriteLog(const QByteArray &line)
{
    std::lock_guard lock(FLogLock);
    if (FLog.isOpen()) {
        FLog.write(line);
        FLog.write("\n");
        FLog.flush();
    }
}

} // namespace qx

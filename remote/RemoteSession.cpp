#include "remote/RemoteSession.h"

#include "app/api/MainWindow.h"
#include "platform/AppPaths.h"
#include "remote/ConnectThread.h"
#include "remote/FtpLink.h"
#include "remote/RemotePaths.h"
#include "remote/RemoteWalk.h"
#include "remote/ui/ConnectForm.h"
#include "remote/ui/FtpLogDialog.h"
#include "remote/ui/FtpSites.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <thread>

namespace qx {

namespace {

// The longest a reconnect on behalf of another command may wait for the
// server before that command is told the session is gone.
constexpr int ReconnectTimeoutMs = 15000;

// Beyond this many entries a folder's file times are not asked one by one.
constexpr qsizetype MaxTimeQueries = 2000;

// A key file whose PEM says it is encrypted.
bool KeyIsEncrypted(const QString &keyFile)
{
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(64 * 1024);
    return head.contains("ENCRYPTED");
}

} // namespace

TRemoteSession::TRemoteSession(IQxMainWindow &window, QObject *parent)
    : QObject(parent), FWindow(window), FClient(std::make_unique<TFtpClient>()),
      FLog(std::make_unique<TFtpLogFile>())
{
    FKeepAlive.setInterval(90000);
    connect(&FKeepAlive, &QTimer::timeout, this, &TRemoteSession::KeepAliveTick);
    TFtpLogFile *log = FLog.get();
    FClient->OnLog = [log](const QByteArray &line) { log->Write(line); };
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
    context.Keys = PasswordKeys();
    context.RenewKeys = [this] { return RenewPasswordKey(); };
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

TPasswordKeys TRemoteSession::PasswordKeys() const
{
    if (FPasswordKeys)
        return *FPasswordKeys;
    const QString shipped = FWindow.ProfilePassPhrase();
    const QString folder = FWindow.DataFolderPath();
    const QString profiles = FtpProfilesFile(folder);
    const QString certificates = SslCertificatesFile(folder);
    QString error;
    // Passwords written with the own key need that very key: a missing or
    // damaged one is said, never replaced by a new one without a word.
    if (PasswordsNeedOwnKey(profiles, certificates)) {
        const QString own = ReadOwnPasswordKey(folder, error);
        if (own.isEmpty()) {
            TPasswordKeys keys(QString(), shipped);
            keys.OwnUnreadable = true;
            FPasswordKeys = keys;
            TellUnreadablePasswords(error);
            return *FPasswordKeys;
        }
        FPasswordKeys = TPasswordKeys(own, shipped);
        return *FPasswordKeys;
    }
    const QString own = OwnPasswordKey(folder, error);
    if (own.isEmpty()) {
        // Without a key of its own the shipped phrase still reads and writes
        // what is stored; better than passwords nobody can read back.
        qWarning("Stored FTP passwords stay enciphered with the shipped phrase: %s", qPrintable(error));
        FPasswordKeys = TPasswordKeys(shipped);
        return *FPasswordKeys;
    }
    FPasswordKeys = TPasswordKeys(own, shipped);
    const QString why = UpgradeStoredPasswords(profiles, certificates, *FPasswordKeys);
    if (!why.isEmpty())
        qWarning("Stored FTP passwords not re-enciphered: %s", qPrintable(why));
    return *FPasswordKeys;
}

void TRemoteSession::TellUnreadablePasswords(const QString &why) const
{
    const QString folder = FWindow.DataFolderPath();
    const QStringList names = UnreadablePasswords(FtpProfilesFile(folder), SslCertificatesFile(folder), *FPasswordKeys);
    if (names.isEmpty())
        return;
    FWindow.MsgBox(T("FTP", "PasswordKeyTitle", "Stored passwords"),
                   T("FTP", "PasswordKeyUnreadable",
                     "The stored passwords of these FTP profiles could not be read: %1.\n\n"
                     "The key they were stored with cannot be read (%2). They stay stored as they are: put the "
                     "key file back and start the program again to use them, or enter the passwords anew.")
                       .arg(names.join(QStringLiteral(", ")), why),
                   mbOK);
}

// A password entered while the own key cannot be read needs a key: the old
// key file and the passwords it alone could read are set aside first.
TPasswordKeys TRemoteSession::RenewPasswordKey() const
{
    const TPasswordKeys old = PasswordKeys();
    if (!old.OwnUnreadable)
        return old;
    const QString folder = FWindow.DataFolderPath();
    QString error = ForgetUnreadablePasswords(FtpProfilesFile(folder), SslCertificatesFile(folder), old);
    if (error.isEmpty() && SetAsideOwnPasswordKey(folder, error)) {
        const QString own = OwnPasswordKey(folder, error);
        if (!own.isEmpty()) {
            FPasswordKeys = TPasswordKeys(own, old.Shipped);
            return *FPasswordKeys;
        }
    }
    qWarning("No new password key made: %s", qPrintable(error));
    return old;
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

void TRemoteSession::RunOffMainThread(const std::function<void()> &work)
{
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Painting goes on; commands wait, so nothing else reaches the client.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

// ---------------------------------------------------------------- connect

void TRemoteSession::ConnectClick()
{
    if (!FWindow.ConfirmStopMacroRecording())
        return;
    FWindow.Panel(panels::FileCommanderForm);
    if (FConnectThread || FConnected) {
        Disconnect();
        return;
    }
    const std::optional<TFtpConnectResult> profile = ChooseFtpProfile(FWindow.Window(), Context());
    if (profile)
        ConnectProfile(*profile);
}

bool TRemoteSession::ApplyProfile(const TFtpConnectResult &profile)
{
    FProfile = profile.Name;
    FSettings = FtpSettingsFor(profile);
    if (FSettings.Password.isEmpty()) {
        // Whatever comes back, empty when cancelled, is used.
        QString password;
        FWindow.Prompts().WideInputQuery(T("FTP", "209", "Enter a password"), T("FTP", "210", "Password"), password, true);
        FSettings.Password = password;
    }
    // A client key that is encrypted but has no stored password: ask once.
    if (!FSettings.KeyFile.isEmpty() && FSettings.KeyPassword.isEmpty() && KeyIsEncrypted(FSettings.KeyFile)) {
        QString password;
        FWindow.Prompts().WideInputQuery(T("FTP", "342", "Private key password"), T("FTP", "342", "Private key password"),
                                         password, true);
        FSettings.KeyPassword = password.toLocal8Bit();
    }
    FKeepAliveMs = profile.Alive >= 10 ? profile.Alive * 1000 : 0;
    FKeepAlive.stop();
    StartKeepAlive();
    FResumeRetries = profile.Resumes;
    FConnectRetries = profile.Retries;
    FConnectDelay = profile.Delay;
    return true;
}

void TRemoteSession::ConnectProfile(const TFtpConnectResult &profile)
{
    FWindow.Panel(panels::FileCommanderForm);
    OpenLog();
    ApplyProfile(profile);
    FRemoteFolder = profile.Remote.isEmpty() ? QStringLiteral("/") : profile.Remote;
    FProfileLocal = profile.Local;
    if (!profile.Local.isEmpty() && QFileInfo(profile.Local).isDir())
        emit LocalFolderWanted(profile.Local);
    StartAttempts(true);
}

void TRemoteSession::ConnectFtpUrl(const QString &url)
{
    FWindow.ShowPanel(panels::FileCommanderForm);
    if (FConnectThread || FConnected)
        Disconnect();
    TFtpLink link;
    const QString problem = ParseFtpLink(url, link);
    if (!problem.isEmpty()) {
        FWindow.MsgBox(T("Messages", "022", "Could not connect to FTP server."), problem, mbOK);
        return;
    }
    OpenLog();
    TFtpSettings settings;
    settings.Host = link.Host;
    settings.Port = link.Port;
    settings.User = link.User;
    settings.Password = link.Password;
    if (settings.Password.isEmpty()) {
        QString password;
        FWindow.Prompts().WideInputQuery(T("FTP", "209", "Enter a password"), T("FTP", "210", "Password"), password, true);
        settings.Password = password;
    }
    settings.Passive = true;
    settings.Tls = TFtpTlsMode::None;
    FSettings = settings;
    FKeepAliveMs = 0;
    FKeepAlive.stop();
    // Retries, delay and resumes stay those of the profile applied last.
    if (!link.Folder.isEmpty())
        FRemoteFolder = link.Folder;
    StartAttempts(false);
}

void TRemoteSession::StartAttempts(bool showBox)
{
    FServerLine = QStringLiteral(" ftp://") + FSettings.Host + u':' + QString::number(FSettings.Port);
    SetProgress(T("FTP", "201", "Connecting..."));
    FClient->SetSettings(FSettings);
    if (!FConnectThread) {
        if (showBox) {
            FConnectForm = new TConnectForm(Context(), FWindow.Window());
            FConnectForm->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        FBusy = true;
        FAbort = false;
        TConnectThread::TCallbacks callbacks;
        callbacks.ShowServer = [this] {
            if (FConnectForm)
                FConnectForm->SetServer(FSettings.User + u'@' + FSettings.Host + u':' + QString::number(FSettings.Port));
        };
        callbacks.ShowConnecting = [this] { SetProgress(T("FTP", "201", "Connecting...")); };
        callbacks.ShowWait = [this](int retries, int seconds) {
            SetProgress(T("FTP", "030", "Wait...") + QStringLiteral(" (%1) %2").arg(retries).arg(seconds));
        };
        auto *thread = new TConnectThread(*FClient, FConnectRetries, FConnectDelay, callbacks, this);
        FConnectThread = thread;
        connect(thread, &QThread::finished, this, [this, thread] { AttemptsEnded(thread); });
        thread->start();
    }
    FConnected = true;
    emit StateChanged();
    if (showBox && FConnectForm) {
        QPointer<TConnectForm> box = FConnectForm;
        const int result = box->exec();
        delete box.data();
        if (result == TConnectForm::Abort)
            AbortClick();
    }
}

void TRemoteSession::AttemptsEnded(TConnectThread *thread)
{
    thread->deleteLater();
    if (thread != FConnectThread)
        return; // stopped and left behind: its session is closed already
    if (FConnectForm && FConnectForm->isVisible())
        FConnectForm->done(QDialog::Accepted);
    FBusy = false;
    if (FClient->Connected()) {
        FConnectThread = nullptr;
        FConnected = true;
        // Every way back to a session (a reconnect after a lost one too)
        // ticks again; losing it stopped the timer.
        StartKeepAlive();
        if (!FWindow.PanelShown(panels::FileCommanderForm))
            FWindow.ShowPanel(panels::FtpPanelForm);
        ListRemoteFolder(FRemoteFolder);
        return;
    }
    const QString failure = ConnectFailureText(thread->LastError(), FSettings.Host, FSettings.Port);
    FLog->Write("Could not connect: " + thread->LastError().toUtf8());
    FLog->Close();
    // The panels say "not connected" before the box shows, so nothing
    // behind it offers Disconnect, Synchronize or the log.
    FServerLine.clear();
    FConnected = false;
    FKeepAlive.stop();
    SetProgress(T("FTP", "202", "Done"));
    TFTPLogDialog viewer(Context(), T("Messages", "022", "Could not connect to FTP server."), FWindow.Window());
    viewer.SetMessage(failure);
    viewer.LoadFile(LogFileName());
    FWindow.Prompts().ExecDialog(viewer);
    CloseLog(true);
    if (FConnectThread)
        Disconnect();
    else
        FRemoteFolder = QStringLiteral("/");
}

void TRemoteSession::StopAttempts()
{
    TConnectThread *thread = FConnectThread;
    FConnectThread = nullptr;
    if (!thread)
        return;
    thread->Stop();
    // The loop below runs the thread's end handler, which deletes it later:
    // possibly inside this very loop.
    const QPointer<TConnectThread> alive = thread;
    if (!thread->isFinished()) {
        // Wait in an event loop: the thread may be inside a call that runs
        // on this thread; it ends within a fraction of a second once stopped.
        QEventLoop loop;
        connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (alive)
        alive->wait(1000);
}

void TRemoteSession::AbortClick()
{
    if (FConnectThread)
        Disconnect();
    if (FConnected && FBusy)
        FAbort = true;
}

void TRemoteSession::DropClient()
{
    // Errors of a session that is already gone do not matter here.
    if (FClient->Connected()) {
        try {
            FClient->Disconnect();
        } catch (const std::exception &) {
        }
    }
    FClient->Interrupt();
}

void TRemoteSession::ResetState()
{
    FConnected = false;
    FServerLine.clear();
    FRemoteFolder = QStringLiteral("/");
    FKeepAlive.stop();
    FBusy = false;
}

void TRemoteSession::Disconnect()
{
    StopAttempts();
    DropClient();
    // A box that shows is closed; the connect command that shows it frees it.
    if (FConnectForm && FConnectForm->isVisible())
        FConnectForm->done(QDialog::Accepted);
    else
        delete FConnectForm.data();
    ResetState();
    CloseLog(true);
    SetProgress(QString());
}

void TRemoteSession::Shutdown()
{
    FAbort = true;
    StopAttempts();
    StopTransfer();
    DropClient();
    FKeepAlive.stop();
    FConnected = false;
    CloseLog(true);
}

// ---------------------------------------------------------------- session check

bool TRemoteSession::EnsureFtpConnection(bool keepBusy)
{
    if (FConnectThread)
        return false; // the attempts in progress decide
    bool alive = false;
    QString noopError;
    RunOffMainThread([&] {
        try {
            FClient->Noop();
            alive = true;
        } catch (const std::exception &e) {
            noopError = QString::fromUtf8(e.what());
        }
    });
    if (alive && FConnected)
        return true;
    const bool wasOpen = FConnected;
    DropClient();
    FConnected = false;
    if (FSettings.Host.isEmpty()) {
        ResetState();
        emit StateChanged();
        return false;
    }
    SetProgress(T("FTP", "201", "Connecting..."));
    OpenLog();
    TFtpSettings settings = FSettings;
    settings.ConnectTimeoutMs = std::min(settings.ConnectTimeoutMs, ReconnectTimeoutMs);
    settings.ReadTimeoutMs = std::min(settings.ReadTimeoutMs, ReconnectTimeoutMs);
    FClient->SetSettings(settings);
    FBusy = true;
    const QString folder = FRemoteFolder;
    QString connectError;
    RunOffMainThread([&] {
        try {
            FClient->Connect();
            FClient->Cwd(folder);
        } catch (const std::exception &e) {
            connectError = QString::fromUtf8(e.what());
        }
    });
    FClient->SetSettings(FSettings);
    // Only a transfer that goes on keeps the session marked busy; a listing
    // must not leave the keep-alive skipping its ticks for good.
    FBusy = keepBusy && FClient->Connected();
    FConnected = FClient->Connected();
    if (FConnected) {
        SetProgress(T("FTP", "202", "Done"));
        return true;
    }
    ResetState();
    CloseLog(true);
    SetProgress(T("FTP", "202", "Done"));
    if (wasOpen)
        ConnectionLost(noopError, connectError, folder);
    return false;
}

void TRemoteSession::ConnectionLost(const QString &why, const QString &reconnectError, const QString &folder)
{
    // Asked once the command that found it is over, never in its middle.
    const QString server = FSettings.Host + u':' + QString::number(FSettings.Port);
    QString text = QStringLiteral("The connection to %1 was lost").arg(server);
    text += why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1.").arg(why);
    if (!reconnectError.isEmpty())
        text += QStringLiteral("\nConnecting again failed: ")
                + ConnectFailureText(reconnectError, FSettings.Host, FSettings.Port);
    text += QStringLiteral("\n\nConnect again?");
    QTimer::singleShot(0, this, [this, text, folder] {
        if (FConnected || FConnectThread)
            return; // connected again meanwhile
        if (FWindow.MsgBox(QStringLiteral("Connection lost"), text, mbYes | mbNo) != mrYes)
            return;
        OpenLog();
        FRemoteFolder = folder;
        StartAttempts(true);
    });
}

void TRemoteSession::StartKeepAlive()
{
    if (FKeepAliveMs > 0 && !FKeepAlive.isActive()) {
        FKeepAlive.setInterval(FKeepAliveMs);
        FKeepAlive.start();
    }
}

void TRemoteSession::KeepAliveTick()
{
    if (FBusy || FConnectThread || !FConnected)
        return;
    QString error;
    bool alive = FClient->Connected();
    if (alive) {
        FBusy = true;
        RunOffMainThread([&] {
            try {
                FClient->Noop();
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            }
        });
        FBusy = false;
    }
    if (alive && error.isEmpty())
        return;
    // The server went away while nothing ran: the panels stop showing a
    // session, and the user is asked whether to connect again.
    const QString folder = FRemoteFolder;
    DropClient();
    ResetState();
    CloseLog(true);
    SetProgress(T("FTP", "202", "Done"));
    ConnectionLost(error, QString(), folder);
}

// ---------------------------------------------------------------- files

qint64 TRemoteSession::RemoteFileSize(const QString &name)
{
    if (!FConnected || FBusy || FConnectThread)
        return -1;
    qint64 size = -1;
    RunOffMainThread([&] {
        try {
            size = FClient->Size(name);
        } catch (const std::exception &) {
        }
    });
    return size;
}

void TRemoteSession::OpenRemoteFile(const QString &name, const IQxRemoteFeature::TOpenCopy &open)
{
    // The name becomes a local file name: nothing that leaves the folder.
    if (!IsPlainEntryName(name) || FBusy || FConnectThread)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    SetProgress(T("FTP", "204", "Loading file..."));
    const QString folder = FWindow.DataFolderPath() + QStringLiteral("/temp");
    QDir().mkpath(folder);
    const QString local = folder + u'/' + name;
    QString error;
    RunOffMainThread([&] {
        try {
            FClient->SetTransferType(TFtpTransferType::Binary);
            FClient->Get(name, local);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    });
    SetProgress(T("FTP", "202", "Done"));
    restore.dismiss();
    QGuiApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        FWindow.MsgBox(QString(), error, mbOK);
        return;
    }
    const TOpenOrigin origin{.AsUntitledCopy = true, .RemoteFolder = FRemoteFolder};
    if (QFileInfo::exists(local) && (open ? open(local, origin) : FWindow.OpenFile(local, origin)))
        if (QWidget *editor = FWindow.ActiveEditor())
            editor->setProperty(RemoteNameProperty, name);
}

// ---------------------------------------------------------------- log

void TRemoteSession::OpenLog()
{
    if (FLog->IsOpen())
        return;
    FLogPath = LogFileName();
    QDir().mkpath(QFileInfo(FLogPath).absolutePath());
    FLog->Open(FLogPath);
}

void TRemoteSession::CloseLog(bool remove)
{
    // The path kept from opening: at the end the window may be gone.
    FLog->Close();
    if (remove && !FLogPath.isEmpty())
        QFile::remove(FLogPath);
}

void TRemoteSession::ShowLog()
{
    FLog->Close();
    TFTPLogDialog viewer(Context(), T("FTP", "040", "Log"), FWindow.Window());
    viewer.LoadFile(LogFileName());
    FWindow.Prompts().ExecDialog(viewer);
    if (FConnected)
        OpenLog();
}

} // namespace qx

namespace qx {

// ---------------------------------------------------------------- listing

void TRemoteSession::ListRemoteFolder(const QString &folder)
{
    if (!FConnected || FConnectThread || !EnsureFtpConnection())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    SetProgress(T("FTP", "203", "Loading dir..."));
    QString current = FRemoteFolder;
    QList<TFtpListEntry> entries;
    QList<bool> linkIsFolder;
    QHash<QString, QDateTime> times;
    const bool wasBusy = FBusy.exchange(true);
    RunOffMainThread([&] {
        TFtpClient &c = *FClient;
        try {
            c.Cwd(folder);
        } catch (const std::exception &) {
            // A folder that cannot be entered keeps the current one.
        }
        try {
            current = c.Pwd();
        } catch (const std::exception &) {
        }
        try {
            entries = c.List();
        } catch (const std::exception &) {
            entries.clear();
        }
        // A link is taken for a folder link when it has no size as a file. A
        // listed name that is no plain name is never sent back to the server.
        linkIsFolder.resize(entries.size());
        bool anyFile = false;
        for (qsizetype i = 0; i < entries.size() && c.Connected(); ++i) {
            if (entries[i].Kind == TFtpEntryKind::Link && IsPlainEntryName(entries[i].Name))
                linkIsFolder[i] = c.Size(entries[i].Name) < 0;
            anyFile = anyFile || entries[i].Kind == TFtpEntryKind::File || entries[i].Kind == TFtpEntryKind::Other;
        }
        // The files' times as the server keeps them: one MLSD when it offers
        // it, else one MDTM per file while the folder is not huge (then the
        // listing's own dates stand).
        if (anyFile && c.Connected() && (c.HasFeature(QStringLiteral("MLST")) || entries.size() <= MaxTimeQueries)) {
            if (c.HasFeature(QStringLiteral("MLST"))) {
                try {
                    times = MachineListTimes(c.MachineListRaw(), c.IsUtf8());
                } catch (const std::exception &) {
                }
            } else {
                for (const TFtpListEntry &entry : std::as_const(entries))
                    if (c.Connected() && (entry.Kind == TFtpEntryKind::File || entry.Kind == TFtpEntryKind::Other)
                        && IsPlainEntryName(entry.Name))
                        if (const QDateTime t = c.Mdtm(entry.Name); t.isValid())
                            times.insert(entry.Name, t);
            }
        }
        try {
            current = c.Pwd();
        } catch (const std::exception &) {
        }
    });
    FBusy = wasBusy;
    QList<TRemoteRow> rows = RemoteRows(entries, linkIsFolder);
    for (TRemoteRow &row : rows)
        if (row.Kind == RemoteFile)
            row.Modified = times.value(row.Name, row.Modified);
    FRemoteFolder = current;
    emit Listed(rows);
    SetProgress(T("FTP", "202", "Done"));
}

void TRemoteSession::NewFolderClick()
{
    if (FBusy || !EnsureFtpConnection())
        return;
    // Asked as Unicode: the name goes to the server in its own encoding (UTF-8
    // where it offers it), so an 8-bit detour would lose what the code page lacks.
    QString folder;
    if (!FWindow.Prompts().WideInputQuery(T("FTP", "207", "Create new folder"), T("FTP", "208", "Folder Name"), folder, false))
        return;
    if (folder.isEmpty())
        return;
    if (const QString why = RefusedName(folder); !why.isEmpty()) {
        FWindow.MsgBox(QString(), why, mbOK);
        return;
    }
    QString error;
    RunOffMainThread([&] {
        try {
            FClient->MakeDir(folder);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    });
    if (!error.isEmpty()) {
        FWindow.MsgBox(QString(), error, mbOK);
        return;
    }
    ListRemoteFolder(FRemoteFolder);
}

namespace {

QString RemoteJoin(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Removes what `folder` holds, then the folder, with full paths throughout,
// so a failure half-way never leaves a later command working in the wrong
// folder. Entering the folder is the test that it is one. What cannot go is
// named in `problems`; the rest goes on.
void DeleteFolderTree(TFtpClient &client, const QString &folder, TRemoteWalk &walk, QStringList &problems)
{
    if (const QString why = walk.Refusal(folder); !why.isEmpty()) {
        problems << why;
        return;
    }
    client.Cwd(folder);
    const TFtpListing listing = client.ListWholeFolder();
    if (const QString why = walk.Enter(folder, listing); !why.isEmpty()) {
        problems << why;
        return;
    }
    for (const TFtpListEntry &entry : listing.Entries) {
        if (walk.Exhausted())
            break;
        const QString path = RemoteChildPath(folder, entry.Name);
        if (path.isEmpty()) {
            problems << RefusedRemoteNameText(entry.Name, folder);
            continue;
        }
        try {
            // Links are removed themselves, never followed.
            if (entry.Kind == TFtpEntryKind::Folder)
                DeleteFolderTree(client, path, walk, problems);
            else
                client.Delete(path);
        } catch (const std::exception &) {
            // One entry that will not go does not stop the others.
        }
    }
    walk.Leave();
    client.CdUp();
    client.RemoveDir(folder);
}

} // namespace

QString TRemoteSession::RefusedName(const QString &name)
{
    if (name.contains(u'\r') || name.contains(u'\n'))
        return QStringLiteral("\"%1\": a name with a line break cannot be sent to the server.")
            .arg(QString(name).replace(u'\r', u' ').replace(u'\n', u' '));
    if (!IsPlainEntryName(name))
        return QStringLiteral("\"%1\" is no plain file name.").arg(name);
    return {};
}

QStringList TRemoteSession::DeleteTree(const QString &folder)
{
    // Runs on the worker. A tree that loops back on itself ends with a reason.
    TRemoteWalk walk;
    QStringList problems;
    try {
        DeleteFolderTree(*FClient, folder, walk, problems);
    } catch (const std::exception &e) {
        if (problems.isEmpty())
            throw;
        problems << QString::fromLocal8Bit(e.what());
    }
    return problems;
}

void TRemoteSession::DeleteRemoteItems(const QList<TRemoteRow> &rows, bool noConfirm)
{
    if (rows.isEmpty() || FBusy || !EnsureFtpConnection())
        return;
    if (!noConfirm
        && FWindow.MsgBox(T("Hints", "028", "Delete"),
                          T("Messages", "035", "Really delete selected files/folders from FTP server?"), mbYes | mbNo)
               != mrYes)
        return;
    SetProgress(T("FTP", "206", "Deleting..."));
    const QString folder = FRemoteFolder;
    // What was left out and why: a refused name, a loop, a walk's budget.
    QStringList problems;
    FBusy = true;
    RunOffMainThread([&] {
        for (const TRemoteRow &row : rows) {
            if (const QString why = RefusedName(row.Name); !why.isEmpty()) {
                problems << why;
                continue;
            }
            if (!FClient->Connected())
                continue;
            const QString path = RemoteJoin(folder, row.Name);
            try {
                const bool link = row.Kind == RemoteFileLink || row.Kind == RemoteFolderLink;
                if (link || FClient->Size(path) >= 0)
                    FClient->Delete(path);
                else
                    problems << DeleteTree(path);
            } catch (const std::exception &) {
                // Errors of single deletes are passed over; the listing shows what is left.
            }
        }
        try {
            FClient->Cwd(folder);
        } catch (const std::exception &) {
        }
    });
    FBusy = false;
    ListRemoteFolder(folder);
    SetProgress(T("FTP", "202", "Done"));
    if (!problems.isEmpty())
        FWindow.MsgBox(T("Hints", "028", "Delete"), problems.join(u'\n'), mbOK);
}

void TRemoteSession::DeleteTransferredRemote(const QList<TTransferredItem> &items)
{
    if (items.isEmpty() || FBusy || !EnsureFtpConnection())
        return;
    const QString folder = FRemoteFolder;
    FBusy = true;
    RunOffMainThread([&] {
        for (const TTransferredItem &item : items) {
            if (item.Folder || !FClient->Connected())
                continue;
            try {
                FClient->Delete(item.Remote);
            } catch (const std::exception &) {
            }
        }
        // Deepest first; a folder that still holds something stays (RMD refuses).
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            if (!it->Folder || !FClient->Connected())
                continue;
            try {
                FClient->RemoveDir(it->Remote);
            } catch (const std::exception &) {
            }
        }
        try {
            FClient->Cwd(folder);
        } catch (const std::exception &) {
        }
    });
    FBusy = false;
}

bool TRemoteSession::RenameRemote(const QString &from, const QString &to)
{
    if (from == to || FBusy || FConnectThread)
        return false;
    // Checked before any command: RNFR alone would leave the server waiting.
    for (const QString &name : {from, to}) {
        if (const QString why = RefusedName(name); !why.isEmpty()) {
            FWindow.MsgBox(QString(), why, mbOK);
            return false;
        }
    }
    if (!EnsureFtpConnection())
        return false;
    QString error;
    RunOffMainThread([&] {
        try {
            FClient->Rename(from, to);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    });
    if (!error.isEmpty()) {
        FWindow.MsgBox(QString(), error, mbOK);
        return false;
    }
    return true;
}

void TRemoteSession::DeleteClick(const TRemoteRow &row)
{
    if (row.Name.isEmpty() || FBusy || !EnsureFtpConnection())
        return;
    if (FWindow.MsgBox(T("Hints", "028", "Delete"),
                       T("Messages", "035", "Really delete selected files/folders from FTP server?"), mbYes | mbNo) != mrYes)
        return;
    SetProgress(T("FTP", "206", "Deleting..."));
    QStringList problems;
    FBusy = true;
    RunOffMainThread([&] {
        try {
            const bool link = row.Kind == RemoteFileLink || row.Kind == RemoteFolderLink;
            if (!link && FClient->Size(row.Name) < 0)
                problems = DeleteTree(RemoteJoin(FRemoteFolder, row.Name));
            else
                FClient->Delete(row.Name);
        } catch (const std::exception &e) {
            problems << QString::fromLocal8Bit(e.what());
        }
    });
    FBusy = false;
    ListRemoteFolder(FRemoteFolder);
    SetProgress(T("FTP", "202", "Done"));
    if (!problems.isEmpty())
        FWindow.MsgBox(QString(), problems.join(u'\n'), mbOK);
}

void TRemoteSession::OpenRow(const TRemoteRow &row)
{
    if (row.Name.isEmpty() || FBusy || !FWindow.ConfirmStopMacroRecording() || !EnsureFtpConnection())
        return;
    if (row.Kind == qx::RemoteFolder || row.Kind == RemoteFolderLink)
        ListRemoteFolder(row.Name);
    else
        OpenRemoteFile(row.Name);
}

} // namespace qx

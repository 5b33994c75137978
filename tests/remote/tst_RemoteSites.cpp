// Remote sites in the real main window against the tests' proftpd: the
// panels' "not connected" state, the connect command through the profile
// manager, the failed attempt's log, disconnecting, the session services the
// window calls (session check, remote documents) and the log at close.
#include "app/documents/DocumentTab.h"
#include "app/documents/OpenController.h"
#include "hexedit/HexView.h"
#include "platform/AppPaths.h"
#include "remote/FtpProfiles.h"
#include "remote/ProfileCipher.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/FtpLink.h"
#include "remote/ui/ConnectForm.h"
#include "remote/ui/FtpConnect.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/FtpForm.h"
#include "remote/ui/FtpLogDialog.h"
#include "remote/ui/OverwritePrompt.h"
#include "remote/ui/SaveUploadDialog.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/LinkLabel.h"
#include "support/FakeFtpServer.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/FormControls.h"
#include "tests/common/Pictures.h"
#include "tests/common/WhenModal.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qx;
using qx::test::SavePicture;
using qx::test::WhenShown;

namespace {

// Answers the next profile manager that opens modally with `answer`.
void WhenManagerOpens(std::function<void(TFTPConnect &)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *manager = qobject_cast<TFTPConnect *>(w); manager && manager->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(*manager);
                return;
            }
    });
    timer->start();
}

// Files and folders under `root` (relative; folders end in "/") with bytes.
QMap<QString, QByteArray> Tree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        tree.insert(it.fileInfo().isDir() ? relative + u'/' : relative, it.fileInfo().isDir() ? QByteArray() : ReadBytes(path));
    }
    return tree;
}

// A loopback port nothing listens on (bound a moment ago, closed again).
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

int CountLines(const QByteArray &log, const QByteArray &start)
{
    int n = 0;
    for (const QByteArray &line : log.split('\n'))
        n += line.startsWith(start);
    return n;
}

} // namespace

class TestRemoteSites : public QObject, public TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

    test::TProftpdServer FServer;
    TQxRemoteFeature *FRemote = nullptr;
    QStringList FLogLines;
    QString FLogTitle;

    std::unique_ptr<TMainForm> Window()
    {
        TMainFormOptions options = FormOptions();
        auto remote = std::make_unique<TQxRemoteFeature>();
        FRemote = remote.get();
        options.Features.push_back(std::move(remote));
        return ShowForm(std::move(options));
    }

    TEntry Profile(const QString &password = QString::fromLatin1(test::TProftpdServer::Password)) const
    {
        TEntry p;
        p.Name = QStringLiteral("Local");
        p.Host = QStringLiteral("127.0.0.1");
        p.Port = FServer.Port();
        p.User = QString::fromLatin1(test::TProftpdServer::User);
        p.Pass = password;
        p.Remote = QStringLiteral("/site");
        p.Passive = true;
        return p;
    }

    void SaveProfile(const TEntry &profile)
    {
        QCOMPARE(SaveProfiles(FtpProfilesFile(FData), {profile}, FRemote->Session()->Context().Keys), QString());
    }

    // Clicks the FTP panel's connect button and connects to the first profile.
    void ConnectThroughPanel(TFTPForm &panel)
    {
        WhenManagerOpens([](TFTPConnect &manager) {
            manager.Select(0);
            manager.ConnectClick();
        });
        panel.tbFTPConnect->click();
    }

    // Opens "note.txt" of the server's "/docs" as a remote document and edits it.
    TQxMemo *OpenRemoteNote(TMainForm &form, int resumes)
    {
        const QString docs = FServer.Home() + QStringLiteral("/docs");
        QDir(docs).removeRecursively();
        if (!WriteOrFailDir(docs + QStringLiteral("/note.txt"), "first\n"))
            return nullptr;
        TEntry profile = Profile();
        profile.Remote = QStringLiteral("/docs");
        profile.Resumes = resumes;
        SaveProfile(profile);
        ConnectThroughPanel(*qobject_cast<TFTPForm *>(form.Panels().Panel(panels::FtpPanelForm)->Widget()));
        FRemote->OpenRemoteFile(QStringLiteral("note.txt"));
        TQxMemo *memo = form.ActiveMemo();
        if (memo)
            TQxEditOps::SetSelText(memo->Core(), QStringLiteral("edit "));
        return memo;
    }

    static bool WriteOrFailDir(const QString &file, const QByteArray &bytes)
    {
        return QDir().mkpath(QFileInfo(file).path()) && WriteBytes(file, bytes);
    }

    // Answers the save-or-upload question with `choice`, noting what it preselected.
    void AnswerSaveQuestion(TQxSaveTarget choice, QList<TQxSaveTarget> &preselected)
    {
        FPrompts.OnDialog = [choice, &preselected](QDialog &dialog) {
            auto *question = qobject_cast<TSaveUploadDialog *>(&dialog);
            if (!question)
                return 0;
            preselected << (question->rbRemote->isChecked() ? TQxSaveTarget::Upload
                            : question->rbBoth->isChecked() ? TQxSaveTarget::Both
                                                            : TQxSaveTarget::Local);
            SavePicture(*question, "save-or-upload");
            question->SelectTarget(choice);
            question->accept();
            return question->result();
        };
    }

private slots:
    void initTestCase()
    {
        UseTemporaryConfig();
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(QDir().mkpath(FServer.Home() + QStringLiteral("/site")));
        QVERIFY(WriteBytes(FServer.Home() + QStringLiteral("/site/page.html"), "<p>remote</p>\n"));
    }

    void init()
    {
        InitFolders();
        FLogLines.clear();
        FLogTitle.clear();
        FPrompts.OnDialog = [this](QDialog &dialog) {
            if (auto *log = qobject_cast<TFTPLogDialog *>(&dialog)) {
                FLogTitle = log->windowTitle();
                FLogLines = log->Lines();
                SavePicture(*log, "ftp-log");
            }
            return 0;
        };
    }

    void cleanup() { CleanupFolders(); }

    // A password key that cannot be read (missing or damaged) is said once,
    // naming the profiles; their stored passwords and the file's mark stay
    // as they are, so putting the key file back reads them again.
    void anUnreadablePasswordKeyLosesNoPassword_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing") << false;
        QTest::newRow("damaged") << true;
    }
    void anUnreadablePasswordKeyLosesNoPassword()
    {
        QFETCH(bool, damaged);
        const QString profiles = FtpProfilesFile(FData);
        const QString keyFile = platform::DataPath(FData, QStringLiteral("Data/password.key"));
        QByteArray key;
        {
            auto form = Window();
            SaveProfile(Profile(QStringLiteral("kept secret")));
            key = ReadBytes(keyFile);
        }
        QVERIFY(!key.isEmpty());
        const QByteArray stored = ReadBytes(profiles);
        QVERIFY(stored.contains("PasswordKey=own"));
        if (damaged)
            QVERIFY(WriteBytes(keyFile, "damaged\n"));
        else
            QVERIFY(QFile::remove(keyFile));
        {
            FPrompts.Asked.clear();
            auto form = Window();
            const TPasswordKeys keys = FRemote->Session()->Context().Keys;
            FRemote->Session()->Context();
            const QStringList said = FPrompts.Asked.filter(QStringLiteral("could not be read"));
            QCOMPARE(said.size(), 1);
            QVERIFY2(said[0].contains(QLatin1String("could not be read: Local.")), qPrintable(said[0]));
            QVERIFY(keys.OwnUnreadable);
            const QList<TEntry> loaded = LoadProfiles(profiles, QString(), keys);
            QCOMPARE(loaded.size(), 1);
            QCOMPARE(loaded[0].Pass, QString()); // asked when connecting, never garbage
            QCOMPARE(SaveProfiles(profiles, loaded, keys), QString());
            QCOMPARE(ReadBytes(profiles), stored);
            QCOMPARE(ReadBytes(keyFile), damaged ? QByteArray("damaged\n") : QByteArray());
        }
        QVERIFY(WriteBytes(keyFile, key));
        {
            FPrompts.Asked.clear();
            auto form = Window();
            QCOMPARE(LoadProfiles(profiles, QString(), FRemote->Session()->Context().Keys)[0].Pass,
                     QStringLiteral("kept secret"));
            QCOMPARE(FPrompts.Asked.filter(QStringLiteral("could not be read")), QStringList());
        }
        // A password entered anew makes a new key; the unreadable file and
        // key stay beside, for the old key file if it turns up.
        QVERIFY(QFile::remove(keyFile));
        {
            auto form = Window();
            const TRemoteContext context = FRemote->Session()->Context();
            QVERIFY(context.Keys.OwnUnreadable);
            const TPasswordKeys renewed = context.RenewKeys();
            QVERIFY(!renewed.OwnUnreadable);
            QCOMPARE(ReadBytes(profiles + QStringLiteral(".unreadable-passwords")), stored);
            TEntry profile = Profile(QStringLiteral("new secret"));
            QCOMPARE(SaveProfiles(profiles, {profile}, renewed), QString());
            QCOMPARE(LoadProfiles(profiles, QString(), FRemote->Session()->Context().Keys)[0].Pass,
                     QStringLiteral("new secret"));
        }
    }

    void panelsSayNotConnected()
    {
        auto form = Window();
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        QVERIFY(ftp);
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("NotConnectedPage"));
        for (QToolButton *b : {ftp->tbFTPRoot, ftp->tbFTPBack, ftp->tbFTPNew, ftp->tbFTPDelete})
            QVERIFY(!b->isEnabled());
        form->Panels().Show(panels::FtpPanelForm);
        QTRY_VERIFY(ftp->isVisible());
        SavePicture(*ftp, "ftp-panel-not-connected");
        auto *bar = qobject_cast<TFMBarForm *>(form->Panels().Panel(panels::FileCommanderBarForm)->Widget());
        QVERIFY(bar);
        QCOMPARE(bar->fmConnect->text(), QStringLiteral("Connect"));
        QVERIFY(!bar->fmSync->isEnabled());
        QVERIFY(!bar->fmLog->isEnabled());
        form->Panels().Show(panels::FileCommanderBarForm);
        SavePicture(*bar, "bar-not-connected");
        // Without a session the file manager's right side is the second local pane.
        auto *commander = qobject_cast<TFMForm *>(form->Panels().Panel(panels::FileCommanderForm)->Widget());
        QVERIFY(commander);
        QVERIFY(!commander->RemotePageShown());
        QVERIFY(!commander->tbPublishFTPUp->isEnabled());
        QCOMPARE(commander->lblFMFTPServer->text(), QString());
        form->Panels().Show(panels::FileCommanderForm);
        SavePicture(*commander, "commander-not-connected");
        QVERIFY(!FRemote->Connected());
        QVERIFY(!FRemote->EnsureFtpConnection()); // nothing to reconnect to
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("page.html")), qint64(-1));
    }

    // The upload command is the feature's: its action, and its button on the
    // side tool bar after the clip library's Insert, with the drop-down.
    void uploadCommandComesWithTheFeature()
    {
        auto form = Window();
        QAction *upload = form->Action(QStringLiteral("SBUploadAction"));
        QVERIFY(upload);
        QCOMPARE(form->findChild<QAction *>(QStringLiteral("SBUploadAction")), upload);
        QVERIFY(upload->shortcut().isEmpty());
        auto *button = form->findChild<QToolButton *>(QStringLiteral("LTBUpload"));
        QVERIFY(button);
        QCOMPARE(button->defaultAction(), upload);
        QCOMPARE(button->menu(), form->Menu("ElPopupUploadMenu"));
        auto *bar = qobject_cast<QToolBar *>(button->parentWidget());
        QVERIFY(bar);
        QStringList names;
        for (QAction *item : bar->actions())
            if (QWidget *widget = bar->widgetForAction(item))
                names << widget->objectName();
        QCOMPARE(names.mid(0, 4), (QStringList{"LTBClose", "LTBOpen", "LTBInsert", "LTBUpload"}));
        // It uploads a document on the documents page.
        form->UpdateActions();
        QCOMPARE(upload->isEnabled(), form->DocumentsShown());
    }

    void connectAndDisconnectFromThePanel()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->RemoteFolder(), QStringLiteral("/site"));
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("FTPListView"));
        QVERIFY(ftp->tbFTPRoot->isEnabled());
        auto *commander = qobject_cast<TFMForm *>(form->Panels().Panel(panels::FileCommanderForm)->Widget());
        QVERIFY2(commander->lblFMFTPServer->text().contains(QStringLiteral("ftp://127.0.0.1:%1").arg(FServer.Port())),
                 qPrintable(commander->lblFMFTPServer->text()));
        QVERIFY(commander->RemotePageShown());
        QCOMPARE(commander->RemoteFolder(), QStringLiteral("/site"));

        // The log is the user's alone and holds no password.
        const QString log = FRemote->Session()->LogFileName();
        QVERIFY(QFileInfo::exists(log));
        QCOMPARE(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        const QByteArray text = ReadBytes(log);
        QVERIFY(text.contains("PASS ***"));
        QVERIFY(!text.contains(test::TProftpdServer::Password));

        // Connected, the command disconnects without asking for a profile.
        ftp->tbFTPConnect->click();
        QVERIFY(!FRemote->Connected());
        QVERIFY(!QFileInfo::exists(log));
        QCOMPARE(ftp->Folder(), QStringLiteral("/"));
        QVERIFY(!ftp->tbFTPRoot->isEnabled());
        QVERIFY(!commander->RemotePageShown());
        QCOMPARE(commander->lblFMFTPServer->text(), QString());
    }

    void wrongPasswordShowsTheLog()
    {
        auto form = Window();
        SaveProfile(Profile(QStringLiteral("not-the-password")));
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(!FRemote->Connected());
        QCOMPARE(FLogTitle, QStringLiteral("Could not connect to FTP server."));
        QVERIFY(FLogLines.contains(QStringLiteral("PASS ***")));
        QVERIFY(!FLogLines.join(u'\n').contains(QLatin1String("not-the-password")));
        QVERIFY(!QFileInfo::exists(FRemote->Session()->LogFileName()));
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("NotConnectedPage"));
    }

    void remoteFileOpensAsRemoteDocument()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("page.html")), qint64(14));
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("missing.html")), qint64(-1));

        FRemote->OpenRemoteFile(QStringLiteral("page.html"));
        TQxMemo *memo = form->ActiveMemo();
        QVERIFY(memo);
        QCOMPARE(memo->Core().FileState().FileName, QStringLiteral("*page.html"));
        QVERIFY(memo->Core().FileState().Remote);
        QCOMPARE(memo->Core().FileState().RemoteFolder, QStringLiteral("/site"));

        // A name that would leave the temporary folder is not downloaded.
        const int tabs = form->findChildren<TQxMemo *>().size();
        FRemote->OpenRemoteFile(QStringLiteral("../page.html"));
        QCOMPARE(form->findChildren<TQxMemo *>().size(), tabs);
    }

    void retriesMakeAttemptsWithCountdown()
    {
        auto form = Window();
        TEntry profile = Profile(QStringLiteral("wrong"));
        profile.Retries = 2;
        profile.Delay = 1;
        SaveProfile(profile);
        QStringList waits;
        connect(FRemote->Session(), &TRemoteSession::StateChanged, this, [&] {
            const QString p = FRemote->Session()->Progress();
            if (p.startsWith(QLatin1String("Wait...")) && !waits.contains(p))
                waits << p;
        });
        // The log is read before the viewer deletes it.
        QByteArray log;
        FPrompts.OnDialog = [&](QDialog &dialog) {
            log = ReadBytes(FRemote->Session()->LogFileName());
            FLogTitle = dialog.windowTitle();
            return 0;
        };
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QCOMPARE(FLogTitle, QStringLiteral("Could not connect to FTP server."));
        QCOMPARE(CountLines(log, "PASS ***"), 3);
        QVERIFY(!log.contains("wrong"));
        QCOMPARE(waits, (QStringList{QStringLiteral("Wait... (2) 0"), QStringLiteral("Wait... (1) 0")}));
        QVERIFY(!FRemote->Connected());
        QVERIFY(!FRemote->Session()->Connecting());
    }

    void abortDuringTheWaitStopsAtOnce()
    {
        auto form = Window();
        TEntry profile = Profile(QStringLiteral("wrong"));
        profile.Retries = 3;
        profile.Delay = 30;
        SaveProfile(profile);
        QElapsedTimer clock;
        WhenShown<TConnectForm>([&](TConnectForm &box) {
            QTRY_VERIFY(FRemote->Session()->Progress().startsWith(QLatin1String("Wait...")));
            SavePicture(box, "connect-box-waiting");
            clock.start();
            box.btnAbort->click();
        });
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(clock.isValid());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!FRemote->Session()->Connecting());
        QVERIFY(!FRemote->Connected());
        QVERIFY(FLogTitle.isEmpty()); // an abort is no failure to report
        QVERIFY(!QFileInfo::exists(FRemote->Session()->LogFileName()));
    }

    void keepAliveFollowsTheProfile()
    {
        auto form = Window();
        TEntry profile = Profile();
        profile.Alive = 9;
        SaveProfile(profile);
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QVERIFY(!FRemote->Session()->KeepAliveTimer().isActive());
        ftp->tbFTPConnect->click(); // disconnect

        profile.Alive = 10;
        SaveProfile(profile);
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QTimer &timer = FRemote->Session()->KeepAliveTimer();
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 10000);
        const QString log = FRemote->Session()->LogFileName();
        const int before = CountLines(ReadBytes(log), "NOOP");
        emit timer.timeout({});
        QCOMPARE(CountLines(ReadBytes(log), "NOOP"), before + 1);
        QVERIFY(FRemote->Connected());
    }

    // The keep-alive that found the server gone stops; the session the
    // user takes up again from the question ticks again.
    void aReconnectFromTheLostQuestionKeepsAlive()
    {
        auto form = Window();
        TEntry profile = Profile();
        profile.Alive = 10;
        SaveProfile(profile);
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QTimer &timer = FRemote->Session()->KeepAliveTimer();
        QVERIFY(timer.isActive());
        auto restart = qScopeGuard([this] { FServer.Restart(); });

        FServer.Stop();
        FPrompts.Asked.clear();
        FPrompts.PushAnswer(mrYes);
        FPrompts.WhileAsking = [this] { FServer.Restart(); };
        emit timer.timeout({});
        QTRY_COMPARE(FPrompts.Asked.size(), 1);
        FPrompts.WhileAsking = nullptr;
        QVERIFY(FPrompts.Asked[0].startsWith(QLatin1String("Connection lost|")));
        QTRY_VERIFY(FRemote->Connected() && !FRemote->Session()->Connecting()
                    && FRemote->Session()->Progress() == QLatin1String("Done"));
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 10000);
        restart.dismiss();
    }

    void restartedServerReconnectsIntoTheFolder()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QCOMPARE(FRemote->RemoteFolder(), QStringLiteral("/site"));
        const QString why = FServer.Restart();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(FRemote->EnsureFtpConnection());
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->Session()->Client().Pwd(), QStringLiteral("/site"));
        // The reconnect for a listing leaves the keep-alive free to tick.
        QVERIFY(!FRemote->Session()->Busy());
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("page.html")), qint64(14));
    }

    void failedConnectNamesTheReason_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << "127.0.0.1" << FreePort() << int(ServerPlain) << "The connection was refused";
        QTest::newRow("name not found") << "no-such-host.invalid" << 21 << int(ServerPlain) << "was not found";
        QTest::newRow("TLS") << "127.0.0.1" << FServer.Port() << int(ServerImplicitTls) << "TLS";
        // The tests' certificates are signed by an authority no system trusts.
        QTest::newRow("untrusted certificate") << "127.0.0.1" << FServer.Port() << int(ServerExplicitTls)
                                               << "To trust such a server, add its certificate";
    }

    // The box names why, and nothing behind it offers Disconnect,
    // Synchronize or the log of a session that never was.
    void failedConnectNamesTheReason()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, server);
        QFETCH(QString, reason);
        auto form = Window();
        TEntry profile = Profile();
        profile.Host = host;
        profile.Port = port;
        profile.Server = server;
        SaveProfile(profile);
        auto *bar = qobject_cast<TFMBarForm *>(form->Panels().Panel(panels::FileCommanderBarForm)->Widget());
        auto *commander = qobject_cast<TFMForm *>(form->Panels().Panel(panels::FileCommanderForm)->Widget());
        QString message;
        QStringList behind;
        FPrompts.OnDialog = [&](QDialog &dialog) {
            if (auto *log = qobject_cast<TFTPLogDialog *>(&dialog)) {
                FLogTitle = log->windowTitle();
                FLogLines = log->Lines();
                message = log->Message();
                behind << bar->fmConnect->text() << (bar->fmSync->isEnabled() ? "sync" : "no sync")
                       << (bar->fmLog->isEnabled() ? "log" : "no log")
                       << (commander->RemotePageShown() ? "remote" : "local");
                SavePicture(*log, "ftp-connect-failed");
            }
            return 0;
        };
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QCOMPARE(FLogTitle, QStringLiteral("Could not connect to FTP server."));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(FLogLines.join(u'\n').contains(QLatin1String("Could not connect: ")), qPrintable(FLogLines.join(u'\n')));
        QCOMPARE(behind, (QStringList{"Connect", "no sync", "no log", "local"}));
        QVERIFY(!FRemote->Connected());
    }

    // The server takes the log-in and then refuses the clear data channel
    // the profile asks for: the headline names that step.
    void aStepRefusedAfterTheLogInIsNamed()
    {
        const QByteArray trusted = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", QFile::encodeName(FServer.CaFile()));
        auto restore = qScopeGuard([&] {
            if (trusted.isNull())
                qunsetenv("SSL_CERT_FILE");
            else
                qputenv("SSL_CERT_FILE", trusted);
        });
        auto form = Window();
        const TSslCertificate certificate{QStringLiteral("client"), FServer.ClientCertFile(), FServer.ClientKeyFile(),
                                          QString::fromLatin1(test::TProftpdServer::KeyPassword)};
        QCOMPARE(AddCertificate(SslCertificatesFile(FData), certificate, FRemote->Session()->Context().Keys), QString());
        TEntry profile = Profile();
        profile.Port = FServer.ImplicitPort();
        profile.Server = ServerImplicitTls;
        profile.DataChannel = true; // PROT C, which the implicit port refuses
        profile.SSLCert = certificate.Name;
        SaveProfile(profile);
        QString message;
        FPrompts.OnDialog = [&](QDialog &dialog) {
            if (auto *log = qobject_cast<TFTPLogDialog *>(&dialog)) {
                message = log->Message();
                FLogLines = log->Lines();
                SavePicture(*log, "ftp-connect-step-refused");
            }
            return 0;
        };
        ConnectThroughPanel(*qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget()));
        const QString headline = message.section(u'\n', 0, 0);
        QVERIFY2(headline.contains(QLatin1String("accepted the log-in but refused a clear data channel (PROT C)")),
                 qPrintable(message + u'\n' + FLogLines.join(u'\n')));
        QVERIFY(!message.contains(QLatin1String("could not be reached")));
        QVERIFY(message.contains(QLatin1String("534")));
        QVERIFY(!FRemote->Connected());
    }

    void connectFailureTexts_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused") << "Could not connect to h:21: connect: Connection refused" << "The connection was refused";
        QTest::newRow("time-out") << "Could not connect to h:21: Timed out connecting" << "Time-out";
        QTest::newRow("greeting time-out") << "Timed out reading" << "Time-out";
        QTest::newRow("no such host") << "Host h not found: Name or service not known" << "was not found";
        QTest::newRow("TLS") << "TLS error handshake: wrong version number" << "TLS";
        QTest::newRow("log-in") << "Login failed: 530 Login incorrect." << "user name or password";
        QTest::newRow("other") << "Server refused the connection: 421 busy" << "could not be reached";
        QTest::newRow("untrusted certificate")
            << "TLS error handshake: certificate verification failed: self-signed certificate"
            << "To trust such a server";
        QTest::newRow("step after the log-in")
            << "The server refused a clear data channel (PROT C) after the log-in: PROT failed: 534 Unwilling"
            << "h:21 accepted the log-in but refused a clear data channel (PROT C).";
    }

    void connectFailureTexts()
    {
        QFETCH(QString, error);
        QFETCH(QString, cause);
        const QString text = ConnectFailureText(error, QStringLiteral("h"), 21);
        QVERIFY2(text.contains(cause), qPrintable(text));
        QVERIFY(text.endsWith(error)); // the client's own words follow
    }

    // A session whose server goes away says so, once the command that found
    // it is over, and connects again into its folder when asked to.
    void droppedConnectionIsSaidWithAnOfferToReconnect()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        auto restart = qScopeGuard([this] { FServer.Restart(); });

        FServer.Stop();
        FPrompts.Asked.clear();
        FPrompts.PushAnswer(mrNo);
        FRemote->Session()->ListRemoteFolder(QStringLiteral("/site"));
        QTRY_COMPARE(FPrompts.Asked.size(), 1);
        QVERIFY2(FPrompts.Asked[0].startsWith(QLatin1String("Connection lost|The connection to 127.0.0.1:")),
                 qPrintable(FPrompts.Asked[0]));
        QVERIFY2(FPrompts.Asked[0].contains(QLatin1String("Connect again?")), qPrintable(FPrompts.Asked[0]));
        QCOMPARE(FPrompts.AskedButtons[0], mbYes | mbNo);
        QVERIFY(!FRemote->Connected());
        auto *commander = qobject_cast<TFMForm *>(form->Panels().Panel(panels::FileCommanderForm)->Widget());
        QVERIFY(!commander->RemotePageShown());
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("NotConnectedPage"));

        // Again, and this time yes once the server is back.
        const QString why = FServer.Restart();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        FRemote->Session()->ListRemoteFolder(QStringLiteral("/site"));
        FServer.Stop();
        FPrompts.Asked.clear();
        FPrompts.PushAnswer(mrYes);
        FPrompts.WhileAsking = [this] { FServer.Restart(); };
        QVERIFY(!FRemote->EnsureFtpConnection());
        QTRY_COMPARE(FPrompts.Asked.size(), 1);
        FPrompts.WhileAsking = nullptr;
        QTRY_VERIFY(FRemote->Connected() && !FRemote->Session()->Connecting()
                    && FRemote->Session()->Progress() == QLatin1String("Done"));
        QCOMPARE(FRemote->RemoteFolder(), QStringLiteral("/site"));
        QTRY_VERIFY(!ftp->FTPListView->findItems(QStringLiteral("page.html"), Qt::MatchExactly).isEmpty());
        restart.dismiss();
    }

    void connectShowsTheProfilesLocalFolderOnTheLeft()
    {
        auto form = Window();
        QTemporaryDir local;
        TEntry profile = Profile();
        profile.Local = local.path();
        SaveProfile(profile);
        auto *commander = qobject_cast<TFMForm *>(form->Panels().Panel(panels::FileCommanderForm)->Widget());
        const QString before = commander->PaneFolder(true);
        QVERIFY(before != local.path());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(QDir::cleanPath(commander->PaneFolder(true)), QDir::cleanPath(local.path()));
        ftp->tbFTPConnect->click(); // disconnect

        // A folder that is not there leaves the pane as it is.
        QVERIFY(commander->SetPaneFolder(true, before));
        profile.Local = local.filePath(QStringLiteral("missing"));
        SaveProfile(profile);
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(QDir::cleanPath(commander->PaneFolder(true)), QDir::cleanPath(before));
    }

    // "Save locally and upload" after the local copy got a new name: the
    // server's file the document came from is replaced, no new one made.
    void saveLocallyAndUploadGoesBackToTheRemoteFile()
    {
        auto form = Window();
        TQxMemo *memo = OpenRemoteNote(*form, 0);
        QVERIFY(memo);
        QTemporaryDir here;
        FDialogs.SaveName = here.filePath(QStringLiteral("utf8-local.txt"));
        QList<TQxSaveTarget> preselected;
        AnswerSaveQuestion(TQxSaveTarget::Both, preselected);
        QVERIFY(form->Saving().FileSaveClick());
        const QString docs = FServer.Home() + QStringLiteral("/docs");
        QCOMPARE(ReadBytes(here.filePath(QStringLiteral("utf8-local.txt"))), QByteArray("edit first\n"));
        QCOMPARE(ReadBytes(docs + QStringLiteral("/note.txt")), QByteArray("edit first\n"));
        QCOMPARE(QDir(docs).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")});
        QVERIFY(!memo->Core().GetModified());

        // Saved again, now with a local file of its own: still the same remote file.
        TQxEditOps::SetSelText(memo->Core(), QStringLiteral("more "));
        QVERIFY(form->Saving().FileSaveClick());
        QCOMPARE(ReadBytes(here.filePath(QStringLiteral("utf8-local.txt"))), QByteArray("edit more first\n"));
        QCOMPARE(ReadBytes(docs + QStringLiteral("/note.txt")), QByteArray("edit more first\n"));
        QCOMPARE(QDir(docs).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")});
    }

    // Ctrl+S on a remote binary document in the hex view asks the remote
    // documents' question, and "Save locally" starts in the profile's local
    // folder, not where the last Save As was.
    void ctrlSOnARemoteHexDocumentAsksSaveOrUpload()
    {
        auto form = Window();
        const QString docs = FServer.Home() + QStringLiteral("/docs");
        QDir(docs).removeRecursively();
        const QByteArray bytes("\x00\x01\x02\x03\x04binary\x00\xff", 13);
        QVERIFY(WriteOrFailDir(docs + QStringLiteral("/pic.bin"), bytes));
        QTemporaryDir local;
        TEntry profile = Profile();
        profile.Remote = QStringLiteral("/docs");
        profile.Local = local.path();
        SaveProfile(profile);
        ConnectThroughPanel(*qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget()));
        FRemote->OpenRemoteFile(QStringLiteral("pic.bin"));
        TDocumentTab *document = form->ActiveDocument();
        QVERIFY(document && document->Hex());
        FDialogs.SaveName = local.filePath(QStringLiteral("pic.bin"));
        QList<TQxSaveTarget> preselected;
        AnswerSaveQuestion(TQxSaveTarget::Local, preselected);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TQxHexView *hex = document->Hex();
        hex->setFocus();
        hex->SetCaretOffset(0);
        QTest::keyClicks(hex, QStringLiteral("7f")); // the first byte, typed
        QVERIFY(hex->Modified());
        QTRY_VERIFY(form->Action(QStringLiteral("SaveAction"))->isEnabled());
        QTest::keyClick(hex, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(preselected.size(), 1);
        QCOMPARE(FDialogs.Shown.size(), 1);
        QCOMPARE(FDialogs.Shown[0].InitialDir, local.path());
        QByteArray typed = bytes;
        typed[0] = '\x7f';
        QCOMPARE(ReadBytes(local.filePath(QStringLiteral("pic.bin"))), typed);
    }

    // The tab of every document shows "*" exactly while it is modified:
    // a remote document's untitled mark goes once it is uploaded.
    void tabCaptionsShowTheModifiedState()
    {
        auto form = Window();
        QTabWidget *tabs = test::Controls(*form).PageControl();
        auto caption = [tabs] { return tabs->tabText(tabs->currentIndex()); };
        TQxMemo *memo = OpenRemoteNote(*form, 0);
        QVERIFY(memo);
        QTRY_COMPARE(caption(), QStringLiteral("*note.txt")); // edited
        QList<TQxSaveTarget> preselected;
        AnswerSaveQuestion(TQxSaveTarget::Upload, preselected);
        QVERIFY(form->Saving().FileSaveClick());
        QVERIFY(!memo->Core().GetModified());
        QCOMPARE(caption(), QStringLiteral("note.txt"));
        SavePicture(*tabs, "remote-document-uploaded");
        TQxEditOps::SetSelText(memo->Core(), QStringLiteral("x"));
        QTRY_COMPARE(caption(), QStringLiteral("*note.txt"));

        // A file of its own: the same.
        QTemporaryDir here;
        const QString file = here.filePath(QStringLiteral("plain.txt"));
        QVERIFY(WriteBytes(file, "plain\n"));
        QVERIFY(form->OpenFile(file));
        QCOMPARE(caption(), QStringLiteral("plain.txt"));
        TQxEditOps::SetSelText(form->ActiveMemo()->Core(), QStringLiteral("y"));
        QTRY_COMPARE(caption(), QStringLiteral("*plain.txt"));
    }

    // A profile file an earlier version wrote with the shipped phrase: read
    // with it, written back with the user's own key at the first use.
    void storedPasswordsMoveToTheUsersOwnKey()
    {
        QString shipped;
        {
            auto first = Window();
            shipped = FRemote->Session()->Context().Keys.Shipped;
        }
        QVERIFY(!shipped.isEmpty());
        const QString file = FtpProfilesFile(FData);
        QCOMPARE(SaveProfiles(file, {Profile()}, shipped), QString());
        const QByteArray oldStored = EncryptPassword(QString::fromLatin1(test::TProftpdServer::Password), shipped).toLatin1();
        QVERIFY(ReadBytes(file).contains("Pass=" + oldStored));

        auto form = Window();
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected()); // the password was read right
        const QByteArray now = ReadBytes(file);
        QVERIFY(!now.contains(oldStored));
        QVERIFY(now.contains("PasswordKey=own"));
        const QString key = QFileInfo(file).path() + QStringLiteral("/password.key");
        QCOMPARE(QFile::permissions(key) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(FRemote->Session()->Context().Keys.Own, QString::fromLatin1(ReadBytes(key).trimmed()));
    }

    void linksAreRead_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("valid");
        QTest::newRow("host only") << "ftp://example.org" << "" << "" << "example.org" << 21 << "" << true;
        QTest::newRow("everything") << "ftp://me:pw@example.org:2121/site" << "me" << "pw" << "example.org" << 2121 << "/site" << true;
        QTest::newRow("user, no password") << "ftp://me@example.org/a/b" << "me" << "" << "example.org" << 21 << "/a/b" << true;
        QTest::newRow("at sign in password") << "ftp://me:p@ss@example.org" << "me" << "p@ss" << "example.org" << 21 << "" << true;
        QTest::newRow("encoded at sign") << "ftp://me%40home:p%40ss@example.org" << "me@home" << "p@ss" << "example.org" << 21 << "" << true;
        QTest::newRow("at sign in path") << "ftp://example.org/mail@home" << "" << "" << "example.org" << 21 << "/mail@home" << true;
        QTest::newRow("bad port") << "ftp://example.org:21x/site" << "" << "" << "example.org" << 21 << "/site" << false;
        QTest::newRow("port too large") << "ftp://example.org:70000" << "" << "" << "example.org" << 21 << "" << false;
        QTest::newRow("no host") << "ftp://me:pw@:21/site" << "me" << "pw" << "" << 21 << "/site" << false;
        QTest::newRow("nothing") << "ftp://" << "" << "" << "" << 21 << "" << false;
    }

    void linksAreRead()
    {
        QFETCH(QString, link);
        TFtpLink parsed;
        const QString problem = ParseFtpLink(link, parsed);
        QFETCH(bool, valid);
        QCOMPARE(problem.isEmpty(), valid);
        if (!valid)
            return;
        QTEST(parsed.User, "user");
        QTEST(parsed.Password, "password");
        QTEST(parsed.Host, "host");
        QTEST(parsed.Port, "port");
        QTEST(parsed.Folder, "folder");
    }

    void linkConnectsWithoutAsking()
    {
        auto form = Window();
        const QString link = QStringLiteral("ftp://%1:%2@127.0.0.1:%3/site")
                                 .arg(QLatin1String(test::TProftpdServer::User), QLatin1String(test::TProftpdServer::Password))
                                 .arg(FServer.Port());
        form->ConnectFtpUrl(link);
        QTRY_VERIFY(!FRemote->Session()->Connecting());
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->RemoteFolder(), QStringLiteral("/site"));
        QVERIFY(FPrompts.Asked.isEmpty());

        // A bad link says why and connects nowhere.
        FPrompts.Asked.clear();
        form->ConnectFtpUrl(QStringLiteral("ftp://127.0.0.1:port/"));
        QVERIFY(!FRemote->Connected());
        QCOMPARE(FPrompts.Asked.size(), 1);
        QVERIFY(FPrompts.Asked[0].contains(QLatin1String("port")));
    }

    void closingCutsASilentServerShort()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.Greeting = ""; // accepts, then never says a word
        const int port = fake.Start(script);
        auto form = Window();
        form->ConnectFtpUrl(QStringLiteral("ftp://me:pw@127.0.0.1:%1/").arg(port));
        QVERIFY(FRemote->Session()->Connecting());
        QTest::qWait(200); // the attempt sits waiting for the greeting
        QElapsedTimer clock;
        clock.start();
        QVERIFY(form->close());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!FRemote->Session()->Connecting());
        QVERIFY(!QFileInfo::exists(FRemote->Session()->LogFileName()));
    }

    // The panel's rows as "name|size|type" lines.
    static QStringList Rows(const TFTPForm &panel)
    {
        QStringList rows;
        for (int i = 0; i < panel.FTPListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = panel.FTPListView->topLevelItem(i);
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        return rows;
    }

    TFTPForm *ConnectInto(TMainForm &form, const QString &folder)
    {
        TEntry profile = Profile();
        profile.Remote = folder;
        SaveProfile(profile);
        auto *ftp = qobject_cast<TFTPForm *>(form.Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        return ftp;
    }

    void SelectRow(TFTPForm &panel, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = panel.FTPListView->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        panel.FTPListView->setCurrentItem(found.first());
    }

    void MakeTree(const QString &root)
    {
        const QString t = FServer.Home() + root;
        QDir(t).removeRecursively();
        QVERIFY(QDir().mkpath(t + "/Alpha"));
        QVERIFY(QDir().mkpath(t + "/beta/deeper"));
        QVERIFY(WriteBytes(t + "/beta/inner.txt", "in"));
        QVERIFY(WriteBytes(t + "/beta/deeper/x.bin", "xx"));
        QVERIFY(WriteBytes(t + "/zeta.JPG", "jpg"));
        QVERIFY(WriteBytes(t + "/Empty.txt", ""));
        QVERIFY(WriteBytes(t + "/noext", "n"));
        QVERIFY(QFile::link(QStringLiteral("beta"), t + "/dirlink"));
        QVERIFY(QFile::link(QStringLiteral("noext"), t + "/filelink"));
    }

    void panelListsFoldersFirst()
    {
        MakeTree(QStringLiteral("/tree"));
        auto form = Window();
        TFTPForm *ftp = ConnectInto(*form, QStringLiteral("/tree"));
        QVERIFY(FRemote->Connected());
        QCOMPARE(ftp->Folder(), QStringLiteral("/tree"));
        QCOMPARE(Rows(*ftp), (QStringList{
                                 QStringLiteral("Alpha||Folder"),
                                 QStringLiteral("beta||Folder"),
                                 QStringLiteral("dirlink||Folder link"),
                                 QStringLiteral("Empty.txt|0 byte|Text document"),
                                 QStringLiteral("filelink||File link"),
                                 QStringLiteral("noext|1 byte|Text document"),
                                 QStringLiteral("zeta.JPG|3 byte|Picture"),
                             }));
        ftp->resize(520, 300);
        SavePicture(*ftp, "ftp-panel-listing");
        // Files carry the server's time; folders none.
        QVERIFY(!ftp->FTPListView->topLevelItem(6)->text(3).isEmpty());
        QVERIFY(ftp->FTPListView->topLevelItem(0)->text(3).isEmpty());

        // An unknown folder keeps the current one.
        ftp->FTPEdit->setText(QStringLiteral("no-such-folder"));
        emit ftp->FTPEdit->returnPressed();
        QCOMPARE(ftp->Folder(), QStringLiteral("/tree"));
        QCOMPARE(Rows(*ftp).size(), 7);

        // Double click on a folder lists it; Back returns; Back at the root stays.
        SelectRow(*ftp, QStringLiteral("beta"));
        emit ftp->FTPListView->itemDoubleClicked(ftp->FTPListView->currentItem(), 0);
        QCOMPARE(ftp->Folder(), QStringLiteral("/tree/beta"));
        QCOMPARE(Rows(*ftp), (QStringList{QStringLiteral("deeper||Folder"), QStringLiteral("inner.txt|2 byte|Text document")}));
        ftp->tbFTPBack->click();
        QCOMPARE(ftp->Folder(), QStringLiteral("/tree"));
        ftp->tbFTPRoot->click();
        QCOMPARE(ftp->Folder(), QStringLiteral("/"));
        const QStringList root = Rows(*ftp);
        QVERIFY(root.contains(QStringLiteral("tree||Folder")));
        ftp->tbFTPBack->click();
        QCOMPARE(ftp->Folder(), QStringLiteral("/"));
        QCOMPARE(Rows(*ftp), root);
    }

    void sideBarLoadOpensTheSelectedFile()
    {
        auto form = Window();
        TFTPForm *ftp = ConnectInto(*form, QStringLiteral("/site"));
        form->Panels().Show(panels::FtpPanelForm);
        SelectRow(*ftp, QStringLiteral("page.html"));
        QCOMPARE(FRemote->SelectedRemoteFile(), QStringLiteral("page.html"));
        form->Opening().LTBOpenClick();
        QVERIFY(form->ActiveMemo());
        QCOMPARE(form->ActiveMemo()->Core().FileState().FileName, QStringLiteral("*page.html"));
    }

    // "Open as" on the remote-sites page reads the downloaded copy as chosen;
    // the side bar's Load after it detects again.
    void openAsReadsTheRemoteFileAsChosen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line"); // empty: a hex document
        QTest::addColumn<bool>("oem");
        QTest::newRow("detected") << 0 << QStringLiteral("\u00C9\u00CD") << false;
        QTest::newRow("as ASCII") << 1 << QStringLiteral("\u2554\u2550") << true;
        QTest::newRow("as binary") << 6 << QString() << false;
    }

    void openAsReadsTheRemoteFileAsChosen()
    {
        QFETCH(int, mode);
        QFETCH(QString, line);
        QFETCH(bool, oem);
        QVERIFY(WriteBytes(FServer.Home() + QStringLiteral("/site/box.txt"), "\xC9\xCD\r\n"));
        auto form = Window();
        TFTPForm *ftp = ConnectInto(*form, QStringLiteral("/site"));
        form->Panels().Show(panels::FtpPanelForm);
        SelectRow(*ftp, QStringLiteral("box.txt"));
        form->Opening().OpenAsClick(mode);
        TDocumentTab *document = form->ActiveDocument();
        QVERIFY(document);
        QCOMPARE(document->FileName(), QStringLiteral("*box.txt"));
        if (line.isEmpty()) {
            QVERIFY(document->Hex());
            QCOMPARE(document->Hex()->Size(), qint64(4));
            QCOMPARE(document->Hex()->RemoteFolder, QStringLiteral("/site"));
        } else {
            QVERIFY(document->Memo());
            QCOMPARE(document->Memo()->Core().Lines()->At(0), line);
            QCOMPARE(document->Memo()->Core().EditOptions().Oem, oem);
            QCOMPARE(document->Memo()->Core().FileState().RemoteFolder, QStringLiteral("/site"));
        }
        form->Opening().LTBOpenClick();
        QCOMPARE(form->Documents().size(), 2);
        TQxMemo *next = form->ActiveMemo();
        QVERIFY(next);
        QCOMPARE(next->Core().Lines()->At(0), QStringLiteral("\u00C9\u00CD"));
        QVERIFY(!next->Core().EditOptions().Oem);
    }

    void newFolderNeedsAName()
    {
        MakeTree(QStringLiteral("/made"));
        auto form = Window();
        TFTPForm *ftp = ConnectInto(*form, QStringLiteral("/made"));
        const QStringList before = QDir(FServer.Home() + "/made").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        FPrompts.PushInput(QString()); // cancelled
        ftp->tbFTPNew->click();
        FPrompts.PushInput(QStringLiteral("")); // empty
        ftp->tbFTPNew->click();
        QCOMPARE(QDir(FServer.Home() + "/made").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        QVERIFY(FPrompts.Asked.contains(QStringLiteral("Create new folder|Folder Name")));
        FPrompts.PushInput(QStringLiteral("New one"));
        ftp->tbFTPNew->click();
        QVERIFY(QFileInfo(FServer.Home() + "/made/New one").isDir());
        QVERIFY(Rows(*ftp).contains(QStringLiteral("New one||Folder")));
        // Names outside ASCII and outside any 8-bit code page arrive as typed.
        for (const QString &name : {QStringLiteral("Ordner \u00FC"), QStringLiteral("\u043F\u0430\u043F\u043A\u0430")}) {
            FPrompts.PushInput(name);
            ftp->tbFTPNew->click();
            QVERIFY2(QFileInfo(FServer.Home() + "/made/" + name).isDir(), qPrintable(name));
            QVERIFY(Rows(*ftp).contains(name + QStringLiteral("||Folder")));
        }
    }

    void deleteRemovesTreesButOnlyLinks()
    {
        MakeTree(QStringLiteral("/del"));
        auto form = Window();
        TFTPForm *ftp = ConnectInto(*form, QStringLiteral("/del"));
        const QString t = FServer.Home() + "/del";

        // No is no; the question box closed is no as well.
        SelectRow(*ftp, QStringLiteral("noext"));
        FPrompts.PushAnswer(mrNo);
        ftp->tbFTPDelete->click();
        FPrompts.PushAnswer(mrCancel);
        ftp->tbFTPDelete->click();
        QVERIFY(QFile::exists(t + "/noext"));

        // A folder link goes, its target stays whole.
        SelectRow(*ftp, QStringLiteral("dirlink"));
        FPrompts.PushAnswer(mrYes);
        ftp->tbFTPDelete->click();
        QVERIFY(!QFileInfo(t + "/dirlink").isSymLink());
        QVERIFY(QFile::exists(t + "/beta/deeper/x.bin"));
        QVERIFY(QFile::exists(t + "/beta/inner.txt"));

        // A folder goes with its tree.
        SelectRow(*ftp, QStringLiteral("beta"));
        FPrompts.PushAnswer(mrYes);
        ftp->tbFTPDelete->click();
        QVERIFY(!QFileInfo::exists(t + "/beta"));

        // A file goes.
        SelectRow(*ftp, QStringLiteral("zeta.JPG"));
        FPrompts.PushAnswer(mrYes);
        ftp->tbFTPDelete->click();
        QVERIFY(!QFileInfo::exists(t + "/zeta.JPG"));
        QCOMPARE(Rows(*ftp), (QStringList{QStringLiteral("Alpha||Folder"), QStringLiteral("Empty.txt|0 byte|Text document"),
                                          QStringLiteral("filelink||File link"), QStringLiteral("noext|1 byte|Text document")}));
    }

    void badListingsLeaveTheWindowAnswering_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QByteArray>("listReply");
        QTest::addColumn<int>("rows");
        QByteArray many;
        for (int i = 0; i < 100000; ++i)
            many += "-rw-r--r--   1 ftp ftp  12 Jan  1  2024 file" + QByteArray::number(i) + ".txt\r\n";
        QTest::newRow("garbage") << QByteArray("\x01\xff junk\r\n\r\ntotal 5\r\n<html>\r\n", 28) << QByteArray() << 0;
        QTest::newRow("dropped mid-listing") << QByteArray() << QByteArray("150 Here it comes\r\n<close>") << 0;
        QTest::newRow("100000 entries") << many << QByteArray() << 100000;
    }

    void badListingsLeaveTheWindowAnswering()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QByteArray, listReply);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.Listing = listing;
        if (!listReply.isEmpty())
            script.Raw.insert("LIST", listReply);
        const int port = fake.Start(script);
        auto form = Window();
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        // The window keeps answering while the listing is read.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(20);
        form->ConnectFtpUrl(QStringLiteral("ftp://me:pw@127.0.0.1:%1/").arg(port));
        QTRY_VERIFY_WITH_TIMEOUT(!FRemote->Session()->Connecting(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(FRemote->Session()->Progress(), QStringLiteral("Done"), 20000);
        QFETCH(int, rows);
        QCOMPARE(ftp->FTPListView->topLevelItemCount(), rows);
        QVERIFY(ticks > 0);
    }

    // ---------------------------------------------------------------- transfers

    void transfersAskBeforeReplacingAndCopyTrees()
    {
        auto form = Window();
        const QString share = FServer.Home() + QStringLiteral("/share");
        QDir(share).removeRecursively();
        QVERIFY(QDir().mkpath(share + QStringLiteral("/sub/empty")));
        QVERIFY(WriteBytes(share + QStringLiteral("/a.txt"), "server a"));
        QVERIFY(WriteBytes(share + QStringLiteral("/sub/b c.txt"), "server b"));
        ConnectInto(*form, QStringLiteral("/share"));
        TRemoteSession &session = *FRemote->Session();
        QTemporaryDir local;
        QVERIFY(WriteBytes(local.filePath(QStringLiteral("a.txt")), "mine"));

        // Abort at the prompt: nothing is replaced, no later entry starts.
        QStringList asked;
        int answer = OverwriteAsk;
        FPrompts.OnDialog = [&](QDialog &dialog) {
            auto *prompt = qobject_cast<TOverwritePrompt *>(&dialog);
            if (!prompt)
                return 0;
            asked << prompt->FileName();
            SavePicture(*prompt, "overwrite-prompt");
            if (answer == OverwriteAsk) {
                prompt->reject();
            } else {
                prompt->Select(answer);
                prompt->accept();
            }
            return prompt->result();
        };
        QVERIFY(session.StartDownload({QStringLiteral("a.txt"), QStringLiteral("sub")}, local.path()));
        QCOMPARE(asked, QStringList{QStringLiteral("a.txt")});
        QVERIFY(!session.Busy());
        QCOMPARE(Tree(local.path()).keys(), QStringList{QStringLiteral("a.txt")});
        QCOMPARE(ReadBytes(local.filePath(QStringLiteral("a.txt"))), QByteArray("mine"));

        answer = OverwriteAll;
        QVERIFY(session.StartDownload({QStringLiteral("a.txt"), QStringLiteral("sub")}, local.path()));
        QCOMPARE(Tree(local.path()), Tree(share));

        // And back up under another name.
        QVERIFY(QDir(local.path()).rename(QStringLiteral("sub"), QStringLiteral("copy of sub")));
        QVERIFY(session.StartUpload({local.filePath(QStringLiteral("copy of sub"))}));
        QCOMPARE(Tree(share + QStringLiteral("/copy of sub")), Tree(local.filePath(QStringLiteral("copy of sub"))));
        QCOMPARE(FPrompts.Asked, QStringList()); // nothing went wrong
    }

    void savingARemoteDocumentUploadsIt()
    {
        auto form = Window();
        const QStringList recent = form->DocumentController().RecentFiles().Files();
        TQxMemo *memo = OpenRemoteNote(*form, 0);
        QVERIFY(memo);
        QCOMPARE(memo->Core().FileState().FileName, QStringLiteral("*note.txt"));
        QCOMPARE(form->DocumentController().RecentFiles().Files(), recent);
        QList<TQxSaveTarget> preselected;
        AnswerSaveQuestion(TQxSaveTarget::Upload, preselected);
        QVERIFY(form->Saving().FileSaveClick());
        const QString docs = FServer.Home() + QStringLiteral("/docs");
        QCOMPARE(ReadBytes(docs + QStringLiteral("/note.txt")), QByteArray("edit first\n"));
        QCOMPARE(QDir(docs).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")}); // no "*note.txt"
        QVERIFY(!memo->Core().GetModified());

        // A failed upload is told, and the edit is still unsaved.
        TQxEditOps::SetSelText(memo->Core(), QStringLiteral("again "));
        QVERIFY(QFile::remove(docs + QStringLiteral("/note.txt")));
        QVERIFY(QDir().mkpath(docs + QStringLiteral("/note.txt")));
        FPrompts.Asked.clear();
        QVERIFY(!form->Saving().FileSaveClick());
        QVERIFY(memo->Core().GetModified());
        QCOMPARE(FPrompts.Asked.size(), 1);
        QVERIFY2(FPrompts.Asked.first().contains(QLatin1String("note.txt")), qPrintable(FPrompts.Asked.first()));
        QCOMPARE(preselected, (QList<TQxSaveTarget>{TQxSaveTarget::Local, TQxSaveTarget::Upload})); // the last answer is offered again
    }

    void uploadWhileDisconnectedOffersToConnectOnly()
    {
        auto form = Window();
        SaveProfile(Profile());
        QVERIFY(form->DocumentTabs().NewDocument(QStringLiteral("*fresh.html"), platform::TTextEncoding::Ansi, false));
        QAction *upload = form->findChild<QAction *>(QStringLiteral("umUpload"));
        QVERIFY(upload);
        const QString question = QStringLiteral("Not connected!|You are not connected to an FTP server! Do you wish to connect first?");
        FPrompts.PushAnswer(mrNo);
        upload->trigger();
        QCOMPARE(FPrompts.Asked, QStringList{question});
        QVERIFY(!FRemote->Connected());

        FPrompts.PushAnswer(mrYes);
        WhenManagerOpens([](TFTPConnect &manager) {
            manager.Select(0);
            manager.ConnectClick();
        });
        upload->trigger();
        QTRY_VERIFY(FRemote->Connected() && !FRemote->Session()->Connecting());
        QVERIFY(!QFileInfo::exists(FServer.Home() + QStringLiteral("/site/fresh.html")));
    }

    void closingWhileConnectedDeletesTheLog()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panels().Panel(panels::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        const QString log = FRemote->Session()->LogFileName();
        QVERIFY(QFileInfo::exists(log));
        QVERIFY(form->close());
        QVERIFY(!QFileInfo::exists(log));
    }
};

QTEST_MAIN(TestRemoteSites)
#include "tst_RemoteSites.moc"

// Remote sites in the real main window against the tests' proftpd: the
// panels' "not connected" state, the connect command through the profile
// manager, the failed attempt's log, disconnecting, the session services the
// window calls (session check, remote documents) and the log at close.
#include "remote/FtpProfiles.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/FtpConnect.h"
#include "remote/ui/FtpForm.h"
#include "remote/ui/FtpLogDialog.h"
#include "remote/ui/RemoteStatePanel.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace qx;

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

} // namespace

class TestRemoteSites : public QObject, public TMainWindowFixture<>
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
        options.Features.Remote = std::move(remote);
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
        QCOMPARE(SaveProfiles(FtpProfilesFile(FData), {profile}, FRemote->Session()->Context().PassPhrase), QString());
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
            }
            return 0;
        };
    }

    void cleanup() { CleanupFolders(); }

    void panelsSayNotConnected()
    {
        auto form = Window();
        auto *ftp = qobject_cast<TFTPForm *>(form->Panel(TQxPanelKind::FtpPanelForm)->Widget());
        QVERIFY(ftp);
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("NotConnectedPage"));
        for (QToolButton *b : {ftp->tbFTPRoot, ftp->tbFTPBack, ftp->tbFTPNew, ftp->tbFTPDelete})
            QVERIFY(!b->isEnabled());
        for (TQxPanelKind kind : {TQxPanelKind::FileCommanderForm, TQxPanelKind::FileCommanderBarForm}) {
            auto *panel = qobject_cast<TRemoteStatePanel *>(form->Panel(kind)->Widget());
            QVERIFY(panel);
            QVERIFY(panel->StateText().contains(QLatin1String("Not connected")));
        }
        QVERIFY(!FRemote->Connected());
        QVERIFY(!FRemote->EnsureFtpConnection()); // nothing to reconnect to
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("page.html")), qint64(-1));
    }

    void connectAndDisconnectFromThePanel()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panel(TQxPanelKind::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->RemoteFolder(), QStringLiteral("/site"));
        QCOMPARE(ftp->findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("FTPListView"));
        QVERIFY(ftp->tbFTPRoot->isEnabled());
        auto *commander = qobject_cast<TRemoteStatePanel *>(form->Panel(TQxPanelKind::FileCommanderForm)->Widget());
        QVERIFY2(commander->StateText().contains(QStringLiteral("ftp://127.0.0.1:%1").arg(FServer.Port())),
                 qPrintable(commander->StateText()));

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
        QVERIFY(commander->StateText().contains(QLatin1String("Not connected")));
    }

    void wrongPasswordShowsTheLog()
    {
        auto form = Window();
        SaveProfile(Profile(QStringLiteral("not-the-password")));
        auto *ftp = qobject_cast<TFTPForm *>(form->Panel(TQxPanelKind::FtpPanelForm)->Widget());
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
        auto *ftp = qobject_cast<TFTPForm *>(form->Panel(TQxPanelKind::FtpPanelForm)->Widget());
        ConnectThroughPanel(*ftp);
        QVERIFY(FRemote->Connected());
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("page.html")), qint64(14));
        QCOMPARE(FRemote->RemoteFileSize(QStringLiteral("missing.html")), qint64(-1));

        FRemote->OpenRemoteFile(QStringLiteral("page.html"));
        TQxMemo *memo = form->ActiveMemo();
        QVERIFY(memo);
        QCOMPARE(memo->FileName, QStringLiteral("*page.html"));
        QVERIFY(memo->Remote);
        QCOMPARE(memo->RemoteFolder, QStringLiteral("/site"));

        // A name that would leave the temporary folder is not downloaded.
        const int tabs = form->findChildren<TQxMemo *>().size();
        FRemote->OpenRemoteFile(QStringLiteral("../page.html"));
        QCOMPARE(form->findChildren<TQxMemo *>().size(), tabs);
    }

    void closingWhileConnectedDeletesTheLog()
    {
        auto form = Window();
        SaveProfile(Profile());
        auto *ftp = qobject_cast<TFTPForm *>(form->Panel(TQxPanelKind::FtpPanelForm)->Widget());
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

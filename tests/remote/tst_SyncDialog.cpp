// The synchronisation dialog in the real main window against the tests'
// proftpd: Scan, Run and Finished; unticked rows; a failing row; an empty
// scan; Abort before and after the scan; the close box while the thread
// waits; the per-profile exclusions; the progress line.
#include "platform/IniFile.h"
#include "remote/FileManager.h"
#include "remote/FtpProfiles.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/Synchronizer.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"
#include "remote/ui/SyncReportDialog.h"
#include "support/FakeFtpServer.h"
#include "support/ProftpdServer.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/ScriptedPrompts.h"
#include "tests/common/Pictures.h"
#include "tests/common/WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace qx;
using qx::test::SavePicture;

namespace {

// Flattens each top-level row to "action|path" from columns 0 and 2, for example
// "Delete|/t/extra.txt", so a whole plan can be compared as one string list, in the order shown.
// Column 1 plays no part in the comparison.
QStringList Captions(const TSyncReportDialog &d)
{
    QStringList rows;
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
        rows << d.ListView1->topLevelItem(i)->text(0) + u'|' + d.ListView1->topLevelItem(i)->text(2);
    return rows;
}

} // namespace

// Each slot prepares files, opens the window and hands WithDialog a script that drives the dialog
// while it is modal. Scripts copy what they see into locals and the slot checks them afterwards,
// because a QVERIFY inside a lambda would leave only the lambda. A script that gives up early
// leaves the locals at their initial values, and the later checks are there to notice that.
// QObject has to stay the first base, as moc requires.
class TestSyncDialog : public QObject, public TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

    test::TProftpdServer FServer;
    // Borrowed pointer: OpenWindow moves the owning unique_ptr into the window's options. It is
    // set anew by each OpenWindow, so Sync() and the session calls are valid only after that and
    // not once cleanup() has dropped the window.
    TQxRemoteFeature *FRemote = nullptr;
    std::unique_ptr<TMainForm> FForm;
    QString FSite;
    std::unique_ptr<QTemporaryDir> FLocalDir;
    QString FLocal;

    // Looked up again on each call instead of being cached, so it follows whichever window FForm
    // holds. It needs a window built by OpenWindow.
    TFMForm *Page() { return qobject_cast<TFMForm *>(FForm->Panels().Panel(panels::FileCommanderForm)->Widget()); }
    TSynchronizer &Sync() { return FRemote->FileManager()->Synchronizer(); }

    // The window, connected with the profile "site" into `folder` of the
    // tests' proftpd (or of the scripted server on `port`), the left pane on FLocal.
    bool OpenWindow(int port = 0, const QString &folder = QStringLiteral("/t"))
    {
        TMainFormOptions options = FormOptions();
        auto remote = std::make_unique<TQxRemoteFeature>();
        FRemote = remote.get();
        options.Features.push_back(std::move(remote));
        FForm = ShowActiveForm(std::move(options));
        FForm->Panels().Show(panels::FileCommanderForm);
        TFtpConnectResult profile;
        profile.Name = QStringLiteral("site");
        profile.Host = QStringLiteral("127.0.0.1");
        profile.Port = port ? port : FServer.Port();
        profile.User = QLatin1String(test::TProftpdServer::User);
        profile.Pass = QLatin1String(test::TProftpdServer::Password);
        profile.Remote = folder;
        profile.Passive = true;
        FRemote->Session()->ConnectProfile(profile);
        // All three conditions must hold at the same poll: no attempt in progress, a connection,
        // and a progress text of "Done". After 20 seconds the function returns false, which fails
        // the QVERIFY around it in the calling test.
        if (!QTest::qWaitFor([this] { return !FRemote->Session()->Connecting() && FRemote->Connected()
                                             && FRemote->Session()->Progress() == QLatin1String("Done"); },
                             20000))
            return false;
        // Removes the synchronizer's pause for ordinary tests. A test that wants a slower run has
        // to set PauseMs after OpenWindow, since this line would overwrite an earlier value.
        Sync().PauseMs = 0;
        TShellListView *left = Page()->ShellListLeft;
        // The left pane is the local side of the synchronisation, so the folder must be accepted
        // and fully loaded before a test opens the dialog on it.
        return left->SetFolder(FLocal) && QTest::qWaitFor([left] { return left->Loaded(); }, 5000);
    }

    // Opens the dialog with the file manager's command and runs `script` on
    // it; the dialog is closed afterwards if the script left it open.
    void WithDialog(const std::function<void(TSyncReportDialog &)> &script)
    {
        // Lets the dialog run its real modal loop instead of being answered by the scripted
        // prompts; the script needs that loop for its clicks, waits and repaints.
        FPrompts.OnDialog = [](QDialog &dialog) { return dialog.exec(); };
        // Has to be armed before the trigger below, which does not come back until the dialog's
        // exec() has ended. The script is captured by value, so the callback holds its own copy.
        test::WhenModal([script](QWidget *modal) {
            // A modal widget of another type is left alone and the script does not run, so the
            // caller's locals keep their initial values.
            auto *dialog = qobject_cast<TSyncReportDialog *>(modal);
            if (!dialog)
                return;
            // The script may close the dialog, after which the plain pointer could dangle. The
            // QPointer turns null if the object is destroyed, so it is tested before every later
            // use.
            QPointer<TSyncReportDialog> guard = dialog;
            script(*dialog);
            if (guard && guard->isVisible()) {
                // The wait ends as soon as the dialog disappears or its main button is usable
                // again. With the button usable the dialog is accepted; if it stays disabled for
                // 10 seconds, reject() is the way out, so that the modal loop cannot hold up the
                // test program.
                const bool free = QTest::qWaitFor([&] { return !guard || guard->btnScan->isEnabled(); }, 10000);
                if (guard && free)
                    guard->done(QDialog::Accepted);
                else if (guard)
                    guard->reject();
            }
        });
        // The menu state is refreshed first, because the enabled check that follows reads the
        // action as this call leaves it.
        Page()->SyncContextMenu(true);
        QVERIFY(Page()->cmSync->isEnabled());
        Page()->cmSync->trigger();
    }

    // The review is reached when page 1 is showing and the button is enabled again. A scan that
    // finds nothing stays on page 0, so this would run into its 10 second limit there; such tests
    // call WaitForFinished directly.
    static bool WaitForReview(TSyncReportDialog &d)
    {
        return QTest::qWaitFor([&] { return d.ElPageControl1->currentIndex() == 1 && d.btnScan->isEnabled(); }, 10000);
    }
    // The caption alone is not enough: the thread must have ended as well, so that files and
    // session state can be checked without racing it. Reading Sync() is why this helper is not
    // static, unlike WaitForReview.
    bool WaitForFinished(TSyncReportDialog &d)
    {
        return QTest::qWaitFor([&] { return d.btnScan->text() == QLatin1String("Finished") && !Sync().Running(); },
                               10000);
    }

    static void Put(const QString &file, const QByteArray &bytes)
    {
        QVERIFY(WriteBytes(file, bytes));
    }

private slots:
    // One server is started for the whole class. Start() gives an empty string on success; a text
    // containing "skipped" skips the tests, and any other text fails them with that text as the
    // message.
    void initTestCase()
    {
        UseTemporaryConfig();
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // Runs before every test and every data row. The server outlives a single test, so its folder
    // is emptied and made again here, or leftovers would turn up as extra Delete rows. FSite is
    // the folder on disk that the profile reaches as /t. Assigning a new QTemporaryDir also
    // removes the previous one.
    void init()
    {
        InitFolders();
        FSite = FServer.Home() + QStringLiteral("/t");
        QDir(FSite).removeRecursively();
        QVERIFY(QDir().mkpath(FSite));
        FLocalDir = std::make_unique<QTemporaryDir>();
        FLocal = FLocalDir->path();
    }

    // The window goes first, while the folders it was working with still exist.
    void cleanup()
    {
        FForm.reset();
        CleanupFolders();
    }

    void scanRunFinished()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FLocal + "/sub/b.txt", "b");
        Put(FSite + "/extra.txt", "extra");
        QVERIFY(OpenWindow());
        QStringList review, after;
        QString status, message, buttonAfter;
        bool optionsLocked = false, noProblemList = false;
        int pageAfterEmpty = -1;
        WithDialog([&](TSyncReportDialog &d) {
            SavePicture(d, "sync_options");
            d.btnScan->click();
            // Read straight after the click with no event loop in between, so the options must be
            // locked by the click itself and not later by the thread.
            optionsLocked = !d.rbSync1->isEnabled() && !d.cbSub->isEnabled();
            if (!WaitForReview(d))
                return;
            review = Captions(d);
            status = d.lblStatus->text();
            noProblemList = d.lboProblems->isHidden();
            SavePicture(d, "sync_review");
            // The same button carries the dialog through its stages: the first click scans, this
            // one runs the reviewed plan, and the one under "Finished" closes.
            d.btnScan->click();
            if (!WaitForFinished(d))
                return;
            SavePicture(d, "sync_finished");
            after = Captions(d);
            message = d.lblMessage->text();
            buttonAfter = d.btnScan->text();
            // The rows are gone after a successful run, yet the dialog stays on page 1. Page 0 at
            // the end belongs to a scan that proposed nothing.
            pageAfterEmpty = d.ElPageControl1->currentIndex();
            d.btnScan->click(); // "Finished" closes
        });
        QVERIFY(optionsLocked);
        QVERIFY(noProblemList);
        // The order counts here: copies come before deletes. A Copy row names the local source,
        // while a Delete row names the server path, /t/extra.txt, and not its place on disk.
        QCOMPARE(review, (QStringList{"Copy|" + FLocal + "/a.txt", "Copy|" + FLocal + "/sub/b.txt",
                                      "Delete|/t/extra.txt"}));
        QCOMPARE(status, QStringLiteral("Press \"Run\" to synchronize folders"));
        QCOMPARE(after, QStringList());
        QCOMPARE(message, QString());
        QCOMPARE(buttonAfter, QStringLiteral("Finished"));
        QCOMPARE(pageAfterEmpty, 1);
        QVERIFY(!Sync().Dialog());
        QCOMPARE(ReadBytes(FSite + "/sub/b.txt"), QByteArray("b"));
        QVERIFY(!QFileInfo::exists(FSite + "/extra.txt"));
        QVERIFY(!FRemote->Session()->Busy());
        QVERIFY(!FRemote->Session()->AbortFlag().load());
    }

    void downloadFromTheRemotePaneWithConfirmedDeletes()
    {
        Put(FSite + "/r.txt", "remote");
        Put(FSite + "/rsub/g.txt", "in a folder");
        // Asked in name order: Yes for extra.txt, No for gone.txt.
        Put(FLocal + "/extra.txt", "deleted");
        Put(FLocal + "/gone.txt", "kept");
        QVERIFY(OpenWindow());
        // The server side holds r.txt and rsub at its top level, hence two entries; g.txt lies
        // inside rsub and is not counted.
        QVERIFY(QTest::qWaitFor([this] { return Page()->PublishListView->topLevelItemCount() == 2; }, 5000));
        // Answers are queued before the dialog opens and are used up in order, one for each delete
        // that asks for confirmation during the run.
        FPrompts.PushAnswer(mrYes);
        FPrompts.PushAnswer(mrNo);
        QStringList review, after;
        WithDialog([&](TSyncReportDialog &d) {
            d.rbSync1->setChecked(true);
            d.cbConfirmDel->setChecked(true);
            d.btnScan->click();
            if (!WaitForReview(d))
                return;
            review = Captions(d);
            // Sorted because this test does not depend on the order of the plan; the expected list
            // is written in sorted order.
            review.sort();
            SavePicture(d, "sync_download_review");
            d.btnScan->click();
            if (!WaitForFinished(d))
                return;
            after = Captions(d);
        });
        QCOMPARE(review, (QStringList{"Copy|/t/r.txt", "Copy|/t/rsub/g.txt", "Delete|" + FLocal + "/extra.txt",
                                      "Delete|" + FLocal + "/gone.txt"}));
        // A No leaves the file and takes the row away as if done.
        QCOMPARE(after, QStringList());
        // Exactly one question per delete. It also shows that two deletes beside two copies do not
        // bring up the additional question about sweeping deletes.
        QCOMPARE(FPrompts.Asked.size(), 2);
        QVERIFY(FPrompts.Asked[0].startsWith(QStringLiteral("Delete|Delete?\n")));
        QCOMPARE(ReadBytes(FLocal + "/r.txt"), QByteArray("remote"));
        QCOMPARE(ReadBytes(FLocal + "/rsub/g.txt"), QByteArray("in a folder"));
        QVERIFY(!QFileInfo::exists(FLocal + "/extra.txt"));
        QCOMPARE(ReadBytes(FLocal + "/gone.txt"), QByteArray("kept"));
    }

    void untickedRowsRunNothing()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FSite + "/extra.txt", "extra");
        QVERIFY(OpenWindow());
        QStringList after;
        QString message;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            if (!WaitForReview(d))
                return;
            // Unticking leaves the rows in the list, so after the run they are expected unchanged,
            // with no error prefix and no warning, and both sides keep their files.
            for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
                d.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            d.btnScan->click();
            if (!WaitForFinished(d))
                return;
            after = Captions(d);
            message = d.lblMessage->text();
        });
        QCOMPARE(after, (QStringList{"Copy|" + FLocal + "/a.txt", "Delete|/t/extra.txt"}));
        QCOMPARE(message, QString());
        QVERIFY(!QFileInfo::exists(FSite + "/a.txt"));
        QVERIFY(QFileInfo::exists(FSite + "/extra.txt"));
    }

    // On the dialog's defaults an empty local folder plans to empty the
    // server's folder: such a plan, or one deleting more than a handful,
    // asks once more, naming the count and the folder; No runs nothing.
    void sweepingDeletesAskOnceMore_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("question");
        QTest::newRow("upload from an empty folder")
            << false << QStringLiteral("The run deletes everything in /t: 2 files and folders");
        // The expected text stops before the folder name, since the temporary path is not known
        // when the data is built; the test checks for FLocal separately.
        QTest::newRow("download deleting seven") << true << QStringLiteral("The run deletes 7 files and folders in ");
    }
    void sweepingDeletesAskOnceMore()
    {
        QFETCH(bool, download);
        QFETCH(QString, question);
        QStringList victims;
        if (download) {
            // Gives the download something to copy, so the plan is not an emptying of the local
            // folder and only the number of deletes, seven (extra0 to extra6), can raise the
            // question.
            Put(FSite + "/r.txt", "remote");
            for (int i = 0; i < 7; ++i)
                victims << FLocal + QStringLiteral("/extra%1.txt").arg(i);
        } else {
            victims << FSite + "/one.txt" << FSite + "/sub/two.txt";
        }
        for (const QString &victim : std::as_const(victims))
            Put(victim, "kept");
        QVERIFY(OpenWindow());
        QString buttonAfterNo;
        bool finished = false;
        WithDialog([&](TSyncReportDialog &d) {
            if (download)
                d.rbSync1->setChecked(true);
            d.btnScan->click();
            if (!WaitForReview(d))
                return;
            // Queued right before the click, because the question is asked within the click
            // itself: the button is inspected on the next line without any waiting.
            FPrompts.PushAnswer(mrNo);
            d.btnScan->click();
            // An empty string stands for a disabled button, so the single comparison with "Run"
            // checks both the caption and that the user can try again.
            buttonAfterNo = d.btnScan->isEnabled() ? d.btnScan->text() : QString();
            // After a No every victim must still be there. If one is missing the script returns
            // and finished stays false, which fails the test.
            for (const QString &victim : std::as_const(victims))
                if (!QFileInfo::exists(victim))
                    return;
            FPrompts.PushAnswer(mrYes);
            d.btnScan->click();
            finished = WaitForFinished(d);
        });
        QCOMPARE(buttonAfterNo, QStringLiteral("Run"));
        QVERIFY(finished);
        // Other prompts are filtered out. Two matches are expected, one for each press of Run:
        // answering No does not silence the question the next time.
        const QStringList asked = FPrompts.Asked.filter(QStringLiteral("The run deletes"));
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains(question), qPrintable(asked[0]));
        if (download)
            QVERIFY2(asked[0].contains(FLocal), qPrintable(asked[0]));
        for (const QString &victim : std::as_const(victims))
            QVERIFY2(!QFileInfo::exists(victim), qPrintable(victim));
    }

    void aFailingRowStaysWithAnError()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FLocal + "/b.txt", "b");
        QVERIFY(OpenWindow());
        QStringList after;
        QString message;
        bool stillChecked = false;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            if (!WaitForReview(d))
                return;
            // The plan already holds a Copy for this file, so removing it now makes that one
            // action fail during the run. The upload of b.txt, checked at the end, proves that a
            // failure does not stop the remaining actions.
            QFile::remove(FLocal + "/a.txt"); // gone before the run
            d.btnScan->click();
            if (!WaitForFinished(d))
                return;
            after = Captions(d);
            message = d.lblMessage->text();
            // The failed row must be the only one left, and still ticked; the successful one has
            // been taken away.
            stillChecked = d.ListView1->topLevelItemCount() == 1
                           && d.ListView1->topLevelItem(0)->checkState(0) == Qt::Checked;
            SavePicture(d, "sync_error");
        });
        QCOMPARE(after, QStringList{"ERROR: Copy|" + FLocal + "/a.txt"});
        QVERIFY(stillChecked);
        QCOMPARE(message, QStringLiteral("WARNING: There where problems executing the actions!!!"));
        QCOMPARE(ReadBytes(FSite + "/b.txt"), QByteArray("b"));
    }

    // init() leaves both sides empty, so there is nothing to propose. The dialog goes from the
    // scan straight to "Finished" without the review page, which is why page 0 is expected.
    void anEmptyScanFinishesWithTheWarning()
    {
        QVERIFY(OpenWindow());
        QString message;
        int page = -1;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            if (!WaitForFinished(d))
                return;
            message = d.lblMessage->text();
            page = d.ElPageControl1->currentIndex();
        });
        QCOMPARE(message, QStringLiteral("WARNING: There was nothing to copy/delete or synchronization was aborted!!!"));
        QCOMPARE(page, 0);
    }

    void abortBeforeTheScanCloses_andAtTheWaitRunsNothing()
    {
        Put(FLocal + "/a.txt", "a");
        QVERIFY(OpenWindow());
        bool closed = false;
        WithDialog([&](TSyncReportDialog &d) {
            // Abort on a fresh dialog closes it, and the object may be gone by the next line, so
            // the guard is asked instead of the reference.
            QPointer<TSyncReportDialog> guard = &d;
            d.btnAbort->click();
            closed = !guard || !guard->isVisible();
        });
        QVERIFY(closed);
        QString message;
        int rows = -1;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            if (!WaitForReview(d))
                return;
            // Here Abort does not close the dialog: the waiting thread ends, the planned rows are
            // cleared and the button turns to "Finished", with the same warning as for an empty
            // scan.
            d.btnAbort->click();
            if (!WaitForFinished(d))
                return;
            message = d.lblMessage->text();
            rows = d.ListView1->topLevelItemCount();
        });
        QCOMPARE(message, QStringLiteral("WARNING: There was nothing to copy/delete or synchronization was aborted!!!"));
        QCOMPARE(rows, 0);
        QVERIFY(!QFileInfo::exists(FSite + "/a.txt"));
    }

    void theCloseBoxAtTheWaitEndsTheThread()
    {
        for (int i = 0; i < 20; ++i)
            Put(FLocal + QStringLiteral("/f%1.txt").arg(i), "x");
        QVERIFY(OpenWindow());
        bool reviewed = false;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            reviewed = WaitForReview(d);
            d.reject(); // the window's close box
        });
        QVERIFY(reviewed);
        // The dialog is already closed, but the thread may need a moment to notice, so its end and
        // the release of the session are waited for and not assumed.
        QVERIFY(QTest::qWaitFor([this] { return !Sync().Running(); }, 5000));
        QVERIFY(QTest::qWaitFor([this] { return !FRemote->Session()->Busy(); }, 5000));
        QCOMPARE(QDir(FSite).entryList(QDir::Files), QStringList());
        QVERIFY(!FRemote->Session()->AbortFlag().load());
        // The session is free for the next command.
        QVERIFY(FRemote->Session()->EnsureFtpConnection());
    }

    void theCloseBoxDuringTheRunStopsAfterTheCurrentAction()
    {
        // Two digits padded with zeros, f00.txt to f19.txt.
        for (int i = 0; i < 20; ++i)
            Put(FLocal + QStringLiteral("/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "x");
        QVERIFY(OpenWindow());
        // Set after OpenWindow, which resets it to 0. The pause stretches the run over the 20
        // files, so that closing the dialog after the first upload lands in the middle.
        Sync().PauseMs = 100;
        bool reviewed = false, sentAny = false;
        WithDialog([&](TSyncReportDialog &d) {
            d.btnScan->click();
            reviewed = WaitForReview(d);
            d.btnScan->click();
            // Closed once the run is under way: a fixed wait found nothing
            // sent yet on a slow machine (under the sanitizers).
            sentAny = QTest::qWaitFor([this] { return !QDir(FSite).entryList(QDir::Files).isEmpty(); }, 10000);
            d.reject();
        });
        QVERIFY(reviewed);
        QVERIFY(sentAny);
        // The session stays busy until the thread has ended, then is free.
        QVERIFY(QTest::qWaitFor([this] { return !Sync().Running() && !FRemote->Session()->Busy(); }, 10000));
        // Counted only after the thread has ended, when the number can no longer change. At least
        // one file and at most 19 must have arrived: the run had begun and was cut short.
        const qsizetype sent = QDir(FSite).entryList(QDir::Files).size();
        QVERIFY2(sent >= 1 && sent < 20, qPrintable(QString::number(sent)));
        QVERIFY(FRemote->Session()->EnsureFtpConnection());
    }

    // What the scan left out, and why, is listed in the dialog: refused
    // names beside the actions, a loop's message when nothing is proposed.
    void theProblemListShowsWhatWasLeftOut_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QStringList>("review");
        QTest::addColumn<QStringList>("said");
        // The two names containing a slash must not become actions; each is expected in the
        // problem list instead. The ordinary keep.txt has no local counterpart and is proposed for
        // deletion.
        QTest::newRow("hostile names") << 0
                                       << QByteArray("-rw-r--r-- 1 u g 1 Jan 01  2020 keep.txt\r\n"
                                                     "-rw-r--r-- 1 u g 1 Jan 01  2020 ../escape.txt\r\n"
                                                     "-rw-r--r-- 1 u g 1 Jan 01  2020 x/y.txt\r\n")
                                       << QStringList{"Copy|mine.txt", "Delete|/d/keep.txt"}
                                       << QStringList{"\"../escape.txt\"", "\"x/y.txt\""};
        // The listing holds two folders and no file, and the empty review list tells the test to
        // go directly to "Finished".
        QTest::newRow("a loop") << 1
                                << QByteArray("drwxr-xr-x 2 u g 0 Jan 01  2020 a\r\n"
                                              "drwxr-xr-x 2 u g 0 Jan 01  2020 b\r\n")
                                << QStringList() << QStringList{"loop"};
    }
    void theProblemListShowsWhatWasLeftOut()
    {
        QFETCH(int, direction);
        QFETCH(QByteArray, listing);
        QFETCH(QStringList, review);
        QFETCH(QStringList, said);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.Listing = listing;
        const int port = fake.Start(script);
        fake.PutFile(QStringLiteral("/d/keep.txt"), "k");
        // An expected review needs a local file to propose for copying; the loop row leaves the
        // local folder empty.
        if (!review.isEmpty())
            Put(FLocal + "/mine.txt", "mine");
        QVERIFY(OpenWindow(port, QStringLiteral("/d")));
        QStringList reviewed, problems, finished;
        bool shown = false;
        QString message;
        WithDialog([&](TSyncReportDialog &d) {
            (direction == 1 ? d.rbSync1 : d.rbSync0)->setChecked(true);
            d.btnScan->click();
            if (!review.isEmpty()) {
                if (!WaitForReview(d))
                    return;
                // Cuts the temporary folder out of the path, so "Copy|<FLocal>/mine.txt" becomes
                // "Copy|mine.txt" and can match the fixed data. Only the first bar separates the
                // fields; the rest stays part of the path.
                for (const QString &row : Captions(d))
                    reviewed << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 1).remove(FLocal + u'/');
                problems = d.Problems();
                shown = d.lboProblems->isVisible();
                message = d.lblMessage->text();
                SavePicture(d, "sync_problems");
                d.btnScan->click();
            }
            if (!WaitForFinished(d))
                return;
            finished = d.Problems();
            // With a review, the list must have been visible at the review and again at the end.
            // Without one there was no earlier look, so the flag is raised here and the last check
            // alone decides.
            shown = shown || review.isEmpty();
            shown = shown && d.lboProblems->isVisible();
        });
        QCOMPARE(reviewed, review);
        if (!review.isEmpty())
            QCOMPARE(message, QStringLiteral("WARNING: There where problems when scaning the remote server!!!"));
        QVERIFY(shown);
        for (const QString &words : said) {
            // At the review each refused name must appear in exactly one line. After the run at
            // least one line is enough.
            if (!review.isEmpty())
                QVERIFY2(problems.filter(words).size() == 1, qPrintable(problems.join(u'\n')));
            QVERIFY2(!finished.filter(words).isEmpty(), qPrintable(finished.join(u'\n')));
        }
    }

    void exclusionsAreKeptPerProfile()
    {
        QVERIFY(OpenWindow());
        const QString file = FtpProfilesFile(FData);
        // Without the profile file nothing is written, and no file is made.
        QFile::remove(file);
        WithDialog([](TSyncReportDialog &d) {
            d.txtExclude->setText(QStringLiteral("x"));
            d.btnExcludeAdd->click();
        });
        QVERIFY(!QFileInfo::exists(file));

        {
            platform::TMemIniFile ini;
            ini.SetFileName(file);
            // Creates the section whose name equals the connected profile's name; the exclusions
            // are later read back from that section.
            ini.WriteString(QStringLiteral("site"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
            QCOMPARE(ini.UpdateFile(), QString());
            // The mode is narrowed before the dialog writes to the file, so the check further down
            // can show that saving does not widen it.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        }
        QStringList shown;
        WithDialog([&](TSyncReportDialog &d) {
            d.txtExclude->setText(QStringLiteral("a"));
            // Return in the edit field must add the entry just as the button does; the other two
            // entries go through the button.
            QTest::keyClick(d.txtExclude, Qt::Key_Return);
            d.txtExclude->setText(QStringLiteral("b"));
            d.btnExcludeAdd->click();
            d.txtExclude->setText(QStringLiteral("c"));
            d.btnExcludeAdd->click();
            // Rows count from 0, so row 2 is "c", and deleting it leaves a and b.
            d.lboExclude->setCurrentRow(2);
            d.btnExcludeDel->click();
            shown = d.Excludes();
        });
        QCOMPARE(shown, (QStringList{"a", "b"}));
        // A fresh reader takes the value from disk. Each entry is followed by a bar, the last one
        // too, so two entries are stored as "a|b|".
        QCOMPARE(platform::TMemIniFile(file).ReadString("site", "Exclude", QString()), QStringLiteral("a|b|"));
        // The file keeps its owner-only mode: it holds the stored passwords.
        QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
        QStringList loaded;
        // A second dialog must start with the saved list, which shows that it comes from the
        // profile and not from the earlier dialog.
        WithDialog([&](TSyncReportDialog &d) {
            loaded = d.Excludes();
            SavePicture(d, "sync_excludes");
        });
        QCOMPARE(loaded, (QStringList{"a", "b"}));

        // Files and a folder chosen become paths relative to the left folder.
        QStringList picked;
        WithDialog([&](TSyncReportDialog &d) {
            // The two pickers are replaced by functions with fixed answers, so no file dialog
            // opens. New entries are appended to the loaded a and b in the order they are picked.
            d.PickFiles = [this] { return QStringList{FLocal + "/sub/x.db", FLocal + "/y.bak"}; };
            d.PickFolder = [this] { return FLocal + "/cache"; };
            d.btnExcludeFiles->click();
            d.btnExcludeFolder->click();
            d.PickFolder = [] { return QString(); }; // cancelled: nothing added
            d.btnExcludeFolder->click();
            picked = d.Excludes();
        });
        QCOMPARE(picked, (QStringList{"a", "b", "sub/x.db", "y.bak", "cache"}));
        QCOMPARE(platform::TMemIniFile(file).ReadString("site", "Exclude", QString()),
                 QStringLiteral("a|b|sub/x.db|y.bak|cache|"));
    }

    void progressLine()
    {
        QVERIFY(OpenWindow());
        QString line;
        bool barShown = false;
        WithDialog([&](TSyncReportDialog &d) {
            // Reports progress directly to the synchronizer without any scan. The third argument
            // is the amount done and the second the total, giving "2048 of 10000 bytes"; the bar
            // takes the raw 2048, not a percentage.
            Sync().SetSyncProgress(0, 10000, 2048);
            line = d.lblProgress->text();
            // Must be read while the dialog is open, since isVisible() is false for any child of a
            // hidden window.
            barShown = d.ProgressBar1->isVisible() && d.ProgressBar1->value() == 2048;
        });
        QCOMPARE(line, QStringLiteral("2048 of 10000 bytes"));
        QVERIFY(barShown);
    }

    void excludePathsAreRelativeToTheLeftFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside") << "/l/site" << "/l/site/sub/x.db" << "sub/x.db";
        // A path outside the folder is not refused and does not stay absolute: it climbs with
        // "..", so /l/other/x.db seen from /l/site becomes ../other/x.db.
        QTest::newRow("outside") << "/l/site" << "/l/other/x.db" << "../other/x.db";
        // The path is a folder directly below the left one, which leaves just its name.
        QTest::newRow("the folder itself") << "/l/site" << "/l/site/cache" << "cache";
    }
    void excludePathsAreRelativeToTheLeftFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(RelativeExcludePath(folder, path), expected);
    }
};

// Supplies main() with the application object and runs the private slots in the order they are
// declared. The moc include after it is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestSyncDialog)
#include "tst_SyncDialog.moc"

// A whole publishing session through the real window, as a new user goes
// through it: a profile made in the profile manager, Connect from the
// command bar, the remote list, a remote document opened, edited and saved
// back, F5 up and down, and synchronising both ways with "delete extras";
// then both sides compared byte for byte. Once against the tests' proftpd as
// it comes (dot files such as .htaccess in the folders), once against the
// scripted server with hostile names and a folder that leads back to itself.
#include "remote/FileManager.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/Synchronizer.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/FtpConnect.h"
#include "remote/ui/FtpEntry.h"
#include "remote/ui/LinkLabel.h"
#include "remote/ui/SaveUploadDialog.h"
#include "remote/ui/SyncReportDialog.h"
#include "editor/widget/QxMemo.h"
#include "support/FakeFtpServer.h"
#include "support/FileManagerFixture.h"
#include "tests/common/Pictures.h"
#include "tests/common/WhenModal.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace qx;
using qx::test::SavePicture;
using qx::test::WhenShown;

namespace {

using TTree = QMap<QString, QByteArray>;

// Files and folders under `root` (relative; folders end in "/") with bytes.
TTree Tree(const QString &root)
{
    TTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        tree.insert(it.fileInfo().isDir() ? relative + u'/' : relative, it.fileInfo().isDir() ? QByteArray() : ReadBytes(path));
    }
    return tree;
}

bool Put(const QString &file, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(file).path()) && WriteBytes(file, bytes);
}

bool SetTime(const QString &file, const QDateTime &time)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

void Type(QWidget &w, const char *name, const QString &text)
{
    auto *edit = w.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

// A binary file with every byte value and line ends of both kinds.
QByteArray Picture()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes + "\r\n\n\r" + bytes;
}

} // namespace

class TestPublishSession : public QObject, public test::TFileManagerFixture
{
    Q_OBJECT

    std::unique_ptr<TMainForm> FForm;
    std::unique_ptr<QTemporaryDir> FLocalDir;
    QString FLocal;

    TFMForm *FPage() { return Page(*FForm); }
    TFMBarForm *Bar()
    {
        return qobject_cast<TFMBarForm *>(FForm->Panels().Panel(panels::FileCommanderBarForm)->Widget());
    }

    // Makes the profile "My site" in the profile manager the command bar's
    // Connect opens, and connects with it.
    bool ConnectWithNewProfile(int port, const QString &remote)
    {
        const QString local = FLocal;
        WhenShown<TFTPConnect>([port, remote, local](TFTPConnect &manager) {
            manager.RunEditor = [port, remote, local](TFTPEntry &editor) {
                Type(editor, "txtName", QStringLiteral("My site"));
                Type(editor, "txtAddress", QStringLiteral("127.0.0.1"));
                Type(editor, "txtPort", QString::number(port));
                Type(editor, "txtUser", QLatin1String(test::TProftpdServer::User));
                Type(editor, "txtPassword", QLatin1String(test::TProftpdServer::Password));
                Type(editor, "txtRemote", remote);
                Type(editor, "txtLocal", local);
                editor.findChild<QCheckBox *>(QStringLiteral("cbPassive"))->setChecked(true);
                editor.accept();
                return editor.result();
            };
            manager.NewEntryClick();
            manager.Select(0);
            SavePicture(manager, "session-profiles");
            manager.ConnectClick();
        });
        QTest::mouseClick(Bar()->fmConnect, Qt::LeftButton);
        return QTest::qWaitFor([this] { return !FRemote->Session()->Connecting() && FRemote->Connected()
                                               && FRemote->Session()->Progress() == QLatin1String("Done"); },
                               20000);
    }

    QStringList RemoteNames()
    {
        QStringList names;
        for (int i = 0; i < FPage()->PublishListView->topLevelItemCount(); ++i)
            names << FPage()->PublishListView->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }

    QTreeWidgetItem *RemoteItem(const QString &name)
    {
        const auto items = FPage()->PublishListView->findItems(name, Qt::MatchExactly);
        return items.isEmpty() ? nullptr : items.first();
    }

    bool Focus(QWidget *list)
    {
        FForm->activateWindow();
        if (!QTest::qWaitForWindowActive(FForm.get()))
            return false;
        list->setFocus();
        return QTest::qWaitFor([list] { return list->hasFocus(); }, 2000);
    }

    // Double-clicks `name` in the remote list, edits the document it opens
    // and saves it with "Upload"; the document's first line afterwards.
    QString EditRemoteDocument(const QString &name, const QString &typed)
    {
        QTreeWidgetItem *item = RemoteItem(name);
        if (!item)
            return QStringLiteral("<not listed>");
        QTreeWidget *list = FPage()->PublishListView;
        const QRect cell = list->visualRect(list->indexFromItem(item, 0));
        const QPoint at(cell.left() + 10, cell.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        TQxMemo *memo = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (memo = FForm->ActiveMemo()) && memo->Core().FileState().Remote; },
                10000))
            return QStringLiteral("<not opened>");
        TQxEditOps::SetSelText(memo->Core(), typed);
        FPrompts.OnDialog = [](QDialog &dialog) {
            auto *question = qobject_cast<TSaveUploadDialog *>(&dialog);
            if (!question)
                return 0;
            question->SelectTarget(TQxSaveTarget::Upload);
            question->accept();
            return question->result();
        };
        const bool saved = FForm->Saving().FileSaveClick();
        FPrompts.OnDialog = nullptr;
        if (!saved || memo->Core().GetModified())
            return QStringLiteral("<not saved>");
        const QString first = memo->Core().Lines()->At(0);
        // Back to the file manager, as the user clicks its tab.
        FForm->Panels().Show(panels::FileCommanderForm);
        return first;
    }

    // Selects `names` in the focused list and presses F5, answering the copy question.
    bool CopyWithF5(QWidget *list, const QStringList &names)
    {
        if (!Focus(list))
            return false;
        if (list == FPage()->PublishListView) {
            FPage()->PublishListView->clearSelection();
            for (const QString &name : names)
                if (QTreeWidgetItem *item = RemoteItem(name))
                    item->setSelected(true);
        } else {
            FPage()->ShellListLeft->SelectNames(names);
        }
        FPrompts.PushAnswer(mrOk);
        QTest::keyClick(list, Qt::Key_F5);
        return QTest::qWaitFor([this] { return !FRemote->Session()->Busy(); }, 20000);
    }

    // Synchronises in `direction` (0 up, 1 down) with the dialog's defaults
    // (subfolders, delete extras): Scan, Run, Finished. The rows reviewed.
    QStringList Synchronise(int direction, QStringList *problems = nullptr)
    {
        QStringList review;
        FPrompts.OnDialog = [](QDialog &dialog) { return dialog.exec(); };
        TSynchronizer &sync = FRemote->FileManager()->Synchronizer();
        sync.PauseMs = 0;
        test::WhenModal([&](QWidget *modal) {
            auto *d = qobject_cast<TSyncReportDialog *>(modal);
            if (!d)
                return;
            (direction == 0 ? d->rbSync0 : d->rbSync1)->setChecked(true);
            if (!d->cbDelExtra->isChecked() || !d->cbSub->isChecked())
                review << QStringLiteral("<defaults changed>");
            const auto finished = [&] { return d->btnScan->text() == QLatin1String("Finished") && !sync.Running(); };
            d->btnScan->click();
            // A scan that proposes nothing finishes at once, on the options page.
            if (!QTest::qWaitFor(
                    [&] { return (d->ElPageControl1->currentIndex() == 1 && d->btnScan->isEnabled()) || finished(); },
                    20000)) {
                review << QStringLiteral("<scan timed out>");
                return d->reject();
            }
            for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
                review << d->ListView1->topLevelItem(i)->text(0) + u'|' + d->ListView1->topLevelItem(i)->text(2);
            if (problems)
                *problems = d->Problems();
            if (finished()) {
                d->btnScan->click(); // Finished closes
                return;
            }
            SavePicture(*d, direction == 0 ? "session-sync-up" : "session-sync-down");
            d->btnScan->click(); // Run
            if (!QTest::qWaitFor(finished, 20000)) {
                review << QStringLiteral("<run timed out>");
                return d->reject();
            }
            for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i)
                review << QStringLiteral("left: ") + d->ListView1->topLevelItem(i)->text(0) + u'|'
                              + d->ListView1->topLevelItem(i)->text(2) + u'|' + d->ListView1->topLevelItem(i)->text(3);
            if (problems)
                *problems += d->lblMessage->text();
            d->btnScan->click(); // Finished closes
        });
        QTest::mouseClick(Bar()->fmSync, Qt::LeftButton);
        FPrompts.OnDialog = nullptr;
        review.sort();
        return review;
    }

private slots:
    void initTestCase()
    {
        UseTemporaryConfig();
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void init()
    {
        InitFolders();
        FLocalDir = std::make_unique<QTemporaryDir>();
        FLocal = FLocalDir->path();
        FForm = Window();
    }

    void cleanup()
    {
        FForm.reset();
        CleanupFolders();
    }

    void onTheStockServer()
    {
        const QString site = FServer.Home() + QStringLiteral("/pub");
        QDir(site).removeRecursively();
        QVERIFY(Put(site + "/index.html", "<p>home</p>\n"));
        QVERIFY(Put(site + "/.htaccess", "Options -Indexes\n"));
        QVERIFY(Put(site + "/notes.txt", "notes\r\n"));
        QVERIFY(Put(site + "/img/logo.png", Picture()));
        QVERIFY(Put(site + "/img/deep/.htaccess", "Require all denied\n"));
        QVERIFY(Put(FLocal + "/about.html", "<p>about</p>\n"));
        QVERIFY(Put(FLocal + "/.draft", "a local dot file\n"));

        QVERIFY(ConnectWithNewProfile(FServer.Port(), QStringLiteral("/pub")));
        QCOMPARE(QDir::cleanPath(FPage()->PaneFolder(true)), QDir::cleanPath(FLocal));
        QCOMPARE(RemoteNames(), (QStringList{".htaccess", "img", "index.html", "notes.txt"}));
        SavePicture(*FForm, "session-connected");

        QCOMPARE(EditRemoteDocument(QStringLiteral("index.html"), QStringLiteral("<!-- edited -->")),
                 QStringLiteral("<!-- edited --><p>home</p>"));
        QCOMPARE(ReadBytes(site + "/index.html"), QByteArray("<!-- edited --><p>home</p>\n"));

        QVERIFY(ShowFolder(FPage()->ShellListLeft, FLocal, {"about.html"}));
        QVERIFY(CopyWithF5(FPage()->ShellListLeft, {"about.html"}));
        QCOMPARE(ReadBytes(site + "/about.html"), QByteArray("<p>about</p>\n"));
        QVERIFY(CopyWithF5(FPage()->PublishListView, {"notes.txt", "img"}));
        QCOMPARE(ReadBytes(FLocal + "/notes.txt"), QByteArray("notes\r\n"));
        QCOMPARE(ReadBytes(FLocal + "/img/logo.png"), Picture());
        QCOMPARE(ReadBytes(FLocal + "/img/deep/.htaccess"), QByteArray("Require all denied\n"));

        // Down with delete extras: the local side becomes the server's.
        QCOMPARE(Synchronise(1), (QStringList{"Copy|/pub/.htaccess", "Copy|/pub/index.html",
                                              "Delete|" + FLocal + "/.draft"}));
        QCOMPARE(Tree(FLocal), Tree(site));

        // Up with delete extras after changes on both sides: the server's
        // becomes the local side, its dot files untouched where equal.
        QVERIFY(Put(FLocal + "/index.html", "<p>home, new</p>\n"));
        // Times decide: the server's copy is from an hour before the edit.
        QVERIFY(SetTime(site + "/index.html", QDateTime::currentDateTimeUtc().addSecs(-3600)));
        QVERIFY(Put(FLocal + "/blog/first.html", "<p>first</p>\n"));
        QVERIFY(QFile::remove(FLocal + "/notes.txt"));
        QVERIFY(Put(site + "/left-over.tmp", "x"));
        QCOMPARE(Synchronise(0), (QStringList{"Copy|" + FLocal + "/blog/first.html", "Copy|" + FLocal + "/index.html",
                                              "Delete|/pub/left-over.tmp", "Delete|/pub/notes.txt"}));
        QCOMPARE(Tree(site), Tree(FLocal));
        QCOMPARE(ReadBytes(site + "/.htaccess"), QByteArray("Options -Indexes\n"));
        QCOMPARE(ReadBytes(site + "/img/deep/.htaccess"), QByteArray("Require all denied\n"));

        // With one time on every file, a scan either way finds nothing to
        // do: no dot file is missed or proposed again.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString &root : {site, FLocal})
            for (const QString &file : Tree(root).keys())
                if (!file.endsWith(u'/'))
                    QVERIFY(SetTime(root + u'/' + file, now));
        QCOMPARE(Synchronise(0), QStringList());
        QCOMPARE(Synchronise(1), QStringList());
    }

    void onTheHostileServer()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.FilesByPath = true;
        script.Listings.insert(QStringLiteral("/d"), "-rw-r--r-- 1 u g 7 Jan 01  2020 ../escape.txt\r\n"
                                                     "drwxr-xr-x 2 u g 0 Jan 01  2020 ../../dirup\r\n"
                                                     "-rw-r--r-- 1 u g 3 Jan 01  2020 /abs.txt\r\n"
                                                     "-rw-r--r-- 1 u g 3 Jan 01  2020 x/y.txt\r\n"
                                                     "-rw-r--r-- 1 u g 3 Jan 01  2020 \x1B[31mred\r\n"
                                                     "-rw-r--r-- 1 u g 6 Jan 01  2020 page.html\r\n"
                                                     "drwxr-xr-x 2 u g 0 Jan 01  2020 loop\r\n");
        // Every other folder lists a folder again, as a link back up would.
        script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 loop\r\n";
        const int port = fake.Start(script);
        for (const char *outside : {"/escape.txt", "/abs.txt", "/dirup/keep.txt", "/d/x/y.txt"})
            fake.PutFile(QLatin1String(outside), "keep");
        fake.PutFile(QStringLiteral("/d/page.html"), "<p/>\r\n");
        QVERIFY(Put(FLocal + "/mine.html", "<p>mine</p>\n"));

        QVERIFY(ConnectWithNewProfile(port, QStringLiteral("/d")));
        const QStringList listed = RemoteNames();
        QVERIFY2(listed.contains(QStringLiteral("page.html")) && listed.contains(QStringLiteral("loop")),
                 qPrintable(listed.join(u'|')));

        QCOMPARE(EditRemoteDocument(QStringLiteral("page.html"), QStringLiteral("<!-- e -->")),
                 QStringLiteral("<!-- e --><p/>"));
        QCOMPARE(fake.File(QStringLiteral("/d/page.html")), QByteArray("<!-- e --><p/>\r\n"));

        QVERIFY(ShowFolder(FPage()->ShellListLeft, FLocal, {"mine.html"}));
        QVERIFY(CopyWithF5(FPage()->ShellListLeft, {"mine.html"}));
        QCOMPARE(fake.File(QStringLiteral("/d/mine.html")), QByteArray("<p>mine</p>\n"));

        // Down, then up, each with delete extras; each ends by itself.
        QElapsedTimer clock;
        clock.start();
        QStringList problems;
        const QStringList down = Synchronise(1, &problems);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(down, (QStringList{"Copy|/d/page.html", "Delete|" + FLocal + "/mine.html"}));
        // The folder that leads back holds no file to copy: the run makes
        // no local folder for it (the scan makes none at all).
        QCOMPARE(Tree(FLocal).keys(), QStringList{"page.html"});
        const QString report = problems.join(u'\n');
        for (const char *name : {"../escape.txt", "../../dirup", "/abs.txt", "x/y.txt", "\\x1b[31mred", "a loop"})
            QVERIFY2(report.contains(QLatin1String(name)), qPrintable(report));
        QCOMPARE(ReadBytes(FLocal + "/page.html"), QByteArray("<!-- e --><p/>\r\n"));

        clock.restart();
        const QStringList up = Synchronise(0, &problems);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // Only the looping folder is extra; its delete ends by itself and
        // stays in the list as failed.
        QCOMPARE(up, (QStringList{"Delete|/d/loop", "left: ERROR: Delete|/d/loop|"}));
        QCOMPARE(fake.File(QStringLiteral("/d/page.html")), ReadBytes(FLocal + "/page.html"));

        // Nothing was asked of the server outside the synchronised folder,
        // not even a file's size or time, and what lies outside it is all there.
        for (const QString &command : fake.Commands()) {
            const QString verb = command.section(u' ', 0, 0).toUpper();
            if (!QStringList{"DELE", "RMD", "CWD", "MKD", "RNFR", "RNTO", "STOR", "APPE", "RETR", "SIZE", "MDTM"}.contains(verb))
                continue;
            const QString path = command.section(u' ', 1);
            QVERIFY2(!path.contains(QLatin1String("..")) && !path.contains(QChar(0x1B))
                         && !path.contains(QLatin1String("//"))
                         && (path == QLatin1String("/d") || path.startsWith(QLatin1String("/d/"))
                             || (!path.startsWith(u'/') && !path.contains(u'/'))),
                     qPrintable(command));
        }
        for (const char *outside : {"/escape.txt", "/abs.txt", "/dirup/keep.txt", "/d/x/y.txt"})
            QCOMPARE(fake.File(QLatin1String(outside)), QByteArray("keep"));
        const TTree local = Tree(FLocal);
        for (auto it = local.cbegin(); it != local.cend(); ++it)
            QVERIFY2(!it.key().contains(QLatin1String("..")) && !it.key().contains(QChar(0x1B)), qPrintable(it.key()));
    }
};

QTEST_MAIN(TestPublishSession)
#include "tst_PublishSession.moc"

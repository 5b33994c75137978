// Folder synchronisation without a window: the scan's action tables for
// every direction and option against the tests' proftpd, the exclusions,
// runs that leave nothing to do, links, names holding "|", failing and
// dropped listings on the scripted server, and the thread's gate with
// Abort at the scan, the wait and the run.
#include "remote/RemoteWalk.h"
#include "remote/SyncActions.h"
#include "remote/SyncEngine.h"
#include "remote/SyncThread.h"
#include "support/FakeFtpServer.h"
#include "support/ProftpdServer.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <thread>

#include <utime.h>

using namespace qx;
using qx::test::FakeSettings;
using qx::test::ReadBytes;
using qx::test::WriteBytes;

namespace {

// Sets both the access and the modification time of a file to an absolute time in seconds since
// the epoch, despite the name. A failed check here marks the test failed but returns from this
// helper alone, so the caller runs on.
void SetAge(const QString &file, qint64 secondsSinceEpoch)
{
    utimbuf times{time_t(secondsSinceEpoch), time_t(secondsSinceEpoch)};
    QCOMPARE(::utime(QFile::encodeName(file).constData(), &times), 0);
}



// Deletes a synchronisation thread at the end of the scope once it has
// ended. One that a failed check left running is aborted first, its
// questions to this thread answered meanwhile, so it never outlives the
// locals its host functions use, nor is it destroyed while it runs.
class TThreadEnd
{
public:
    // Holds references, not copies: the pointer is read when the scope ends, so the guard may be
    // built before or after the thread is assigned. The pointer, the flag and all that the host
    // functions capture must be declared before the guard, since locals are destroyed in reverse
    // order.
    TThreadEnd(TSynchronizeThread *&thread, std::atomic<bool> &abort) : FThread(thread), FAbort(abort) {}
    TThreadEnd(const TThreadEnd &) = delete;
    TThreadEnd &operator=(const TThreadEnd &) = delete;
    ~TThreadEnd()
    {
        if (!FThread)
            return;
        // A thread that was never started is not finished either, so it would be waited for the
        // full ten seconds and then left behind. The tests therefore call start() right after the
        // guard, with no check in between that could return early.
        if (!FThread->isFinished()) {
            // The flag goes up before the gate opens. The other way round, a thread waiting at the
            // gate could pass it with the flag still down and start its run.
            FAbort = true;
            FThread->Release();
            // qWaitFor keeps processing this thread's events while it polls. A plain
            // QThread::wait() would block them, and a worker that waits for an answer from this
            // thread would then not end.
            if (!QTest::qWaitFor([this] { return FThread->isFinished(); }, 10000))
                return; // left behind rather than destroyed while it runs
        }
        delete FThread;
    }

private:
    TSynchronizeThread *&FThread;
    std::atomic<bool> &FAbort;
};

} // namespace

// Fixture for all the tests: one proftpd and one client session serve the whole class, while the
// two compared folders are made new for each test and data row. Tests that need a misbehaving
// server start a scripted one with a client of their own and share just the local folder and the
// abort flag.
class TestSyncEngine : public QObject
{
    Q_OBJECT

    test::TProftpdServer FServer;
    // Stays connected from one test to the next. The engines made by Engine() and two of the
    // thread tests work on it, and its current folder is the remote side they compare.
    TFtpClient FClient;
    std::unique_ptr<QTemporaryDir> FDir;
    QString FLocal; // the local folder compared
    QString FSite;  // the server's side of the remote folder "/t"
    // Shared by the engines, the synchronisation thread, the host functions and the watchdog
    // threads, hence atomic. init() lowers it again, because several tests end with it raised.
    std::atomic<bool> FAbort{false};

    void ConnectInto(const QString &folder)
    {
        // Connects on first use and again should an earlier test have lost the session. The change
        // of folder happens every time, because init() has just deleted and remade that folder on
        // the server's disk.
        if (!FClient.Connected()) {
            FClient.SetSettings(FServer.Settings());
            FClient.Connect();
        }
        FClient.Cwd(folder);
    }

    // A file on one side, `age` seconds before an hour ago.
    static void Put(const QString &file, const QByteArray &bytes, int age = 0)
    {
        // Callers pass paths such as "/lsub/f.txt" whose folder is not there yet, and rely on
        // WriteBytes to make it.
        QVERIFY(WriteBytes(file, bytes));
        // An age of 60 gives a time 3660 seconds ago, so a larger age means an older file and a
        // negative one a newer file. The clock is read on each call, so two files put with equal
        // ages may differ by a second or so, which stays within the tolerance checked in
        // toleranceOfTimes.
        SetAge(file, QDateTime::currentSecsSinceEpoch() - 3600 - age);
    }

    // Both sides: equal, newer on one side, only on one side, folders only
    // on one side and a folder on both holding some of each.
    void MakeTrees()
    {
        Put(FLocal + "/same.txt", "same");
        Put(FSite + "/same.txt", "same");
        // The local copy is 60 seconds newer, well past the ten seconds that already count as
        // newer. It is uploaded by directions 0 and 2 and left alone by a download; rnew.txt
        // mirrors it.
        Put(FLocal + "/lnew.txt", "local newer");
        Put(FSite + "/lnew.txt", "old", 60);
        Put(FLocal + "/rnew.txt", "old", 60);
        Put(FSite + "/rnew.txt", "remote newer");
        Put(FLocal + "/lonly.txt", "local only");
        Put(FSite + "/ronly.txt", "remote only");
        // A folder on one side shows up in two ways: as a copy of each file in it when its side is
        // the source, and as a single delete of the whole folder when its side is the target.
        Put(FLocal + "/lsub/f.txt", "in a local folder");
        Put(FSite + "/rsub/g.txt", "in a remote folder");
        // This folder exists on both sides, so the scan has to go into it and compare file by
        // file. With subfolders off, nothing in it may appear in a plan.
        Put(FLocal + "/both/same.txt", "same");
        Put(FSite + "/both/same.txt", "same");
        Put(FLocal + "/both/in_l.txt", "local");
        Put(FSite + "/both/in_r.txt", "remote");
    }

    // Actions as "kind|side|path|target" with the two roots shown as L and R.
    QStringList Shown(const QList<TSyncAction> &actions) const
    {
        // Makes the plans comparable between runs, since the temporary folder has a new name each
        // time. An upload of a.txt becomes "Copy|Local|L/a.txt|R/a.txt". The bar in front of "/t/"
        // ties the match to the start of a field, so a folder named t further down a path stays as
        // it is. Tests on the scripted server use other remote folders and see their paths
        // unchanged, such as "/d/mine.txt".
        QStringList lines;
        for (const TSyncAction &a : actions) {
            QString line = SyncActionText(a);
            line.replace(FLocal, QStringLiteral("L"));
            line.replace(QStringLiteral("|/t/"), QStringLiteral("|R/"));
            lines << line;
        }
        return lines;
    }

    // Builds an engine on the shared session. Directions are 0 for upload, 1 for download and 2
    // for both ways. The engine refers to FClient and FAbort, so it must not outlive the fixture.
    TSyncEngine Engine(int direction, bool deleteExtras = true, bool subfolders = true, TSyncHooks hooks = {})
    {
        TSyncOptions options;
        options.Direction = direction;
        options.DeleteExtras = deleteExtras;
        options.Subfolders = subfolders;
        TSyncEngine engine(FClient, FAbort, options, 1, std::move(hooks));
        // The local side has to be set before Scan(). The remote side is not passed at all: it is
        // the folder the client is in, "/t" after init().
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        return engine;
    }

    // Runs the plan with each row checked and returns one result per row, in the order of
    // Actions(). It has to follow Scan(), which fills the plan; an empty plan gives a count of 0
    // and nothing is run.
    static QList<bool> RunAll(TSyncEngine &engine)
    {
        return engine.Run([](int) { return 1; }, int(engine.Actions().size()));
    }

    // Every file and folder under `root` with the files' bytes.
    static QMap<QString, QByteArray> Tree(const QString &root)
    {
        // Snapshot used to prove that a tree did not change. Keys are relative, so the two sides
        // can be compared with each other, and a folder's key ends in "/" so that an empty folder
        // and an empty file of the same name differ. Hidden entries are included. The iterator
        // does not descend into links to folders, so a link back up cannot make it run on.
        QMap<QString, QByteArray> tree;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            tree.insert(QDir(root).relativeFilePath(path) + (it.fileInfo().isDir() ? "/" : ""),
                        it.fileInfo().isDir() ? QByteArray() : ReadBytes(path));
        }
        return tree;
    }

private slots:
    void initTestCase()
    {
        // Start() returns an empty text on success and the reason otherwise. A reason containing
        // "skipped" skips the whole class, the tests on the scripted server included, because Qt
        // runs no test function after a skip in initTestCase. Any other reason fails the class.
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // Runs before every data row as well as every plain test, so rows cannot see each other's
    // files.
    void init()
    {
        FAbort = false;
        // Assigning the new folder destroys the previous one together with its contents.
        FDir = std::make_unique<QTemporaryDir>();
        // The compared folder is one level below the temporary one. Siblings such as "keep" or
        // "outside-local" are thus outside the synchronised tree but still cleaned up with it.
        FLocal = FDir->filePath(QStringLiteral("local"));
        QVERIFY(QDir().mkpath(FLocal));
        FSite = FServer.Home() + QStringLiteral("/t");
        // The server's home lives as long as the class, so the remote side is emptied by hand,
        // directly on disk. Other folders that tests put in that home, such as "keep", are not
        // covered and those tests clear them themselves.
        QDir(FSite).removeRecursively();
        QVERIFY(QDir().mkpath(FSite));
        ConnectInto(QStringLiteral("/t"));
    }

    // A pattern without a star is compared with the end of the whole path, case included and with
    // no regard for separators. A pattern with a star is matched against the last part of the path
    // alone.
    void exclusions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("name at the top") << "x.db" << "/l/x.db" << true;
        QTest::newRow("name at any depth") << "x.db" << "/l/a/b/x.db" << true;
        QTest::newRow("tail not at a separator") << "db" << "/l/x.db" << true;
        QTest::newRow("longer name ending in it") << "x.db" << "/l/ax.db" << true;
        QTest::newRow("other name") << "x.db" << "/l/x.dbx" << false;
        QTest::newRow("case counts") << "X.db" << "/l/x.db" << false;
        QTest::newRow("folder path tail") << "a/b" << "/l/a/b" << true;
        QTest::newRow("star extension") << "*.bak" << "/l/sub/f.bak" << true;
        QTest::newRow("star extension other") << "*.bak" << "/l/sub/f.bakx" << false;
        QTest::newRow("prefix star") << "tmp*" << "/l/tmpfile" << true;
        QTest::newRow("prefix star not inside") << "tmp*" << "/l/atmp" << false;
        // Here the star pattern would fit the folder "tmp", but the name compared is "x".
        QTest::newRow("prefix star on the name only") << "tmp*" << "/tmp/x" << false;
        QTest::newRow("text between stars") << "*cache*" << "/l/my.cache.old" << true;
        QTest::newRow("between stars no") << "*cache*" << "/l/cach" << false;
        QTest::newRow("blanks trimmed") << "  x.db " << "/l/x.db" << true;
        // A plain pattern has to be shorter than the path it ends. One that equals the whole path
        // does not match.
        QTest::newRow("pattern as long as the path") << "/l/x" << "/l/x" << false;
    }
    void exclusions()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, excluded);
        // The pattern under test comes second, so a first pattern that does not match must not end
        // the search. "other" ends none of the paths in the table, which leaves the result to the
        // second pattern.
        QCOMPARE(IsExcluded({QStringLiteral("other"), pattern}, path), excluded);
    }

    void excludesAreStoredWithATrailingBar()
    {
        QCOMPARE(ExcludesToText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a|b|"));
        // The bar at the end closes the last entry and does not open a new one: "a|b|" gives two
        // entries, not a third, empty one.
        QCOMPARE(ExcludesFromText(QStringLiteral("a|b|")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // An empty text gives an empty list, where a plain split at the bar would give one empty
        // entry.
        QCOMPARE(ExcludesFromText(QString()), QStringList());
    }

    // Expected plans for the trees of MakeTrees(), as text from Shown(). Each list is written in
    // sorted order, copies and deletes apart, because the test compares them that way.
    void actionTables_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("deleteExtras");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QStringList>("deletes");
        // same.txt and both/same.txt are missing because they are equal, and rnew.txt because the
        // server's copy is newer. The folder lsub has no row of its own: it is implied by the
        // target of f.txt.
        const QStringList upCopies{"Copy|Local|L/both/in_l.txt|R/both/in_l.txt", "Copy|Local|L/lnew.txt|R/lnew.txt",
                                   "Copy|Local|L/lonly.txt|R/lonly.txt", "Copy|Local|L/lsub/f.txt|R/lsub/f.txt"};
        const QStringList upTop{"Copy|Local|L/lnew.txt|R/lnew.txt", "Copy|Local|L/lonly.txt|R/lonly.txt"};
        const QStringList downCopies{"Copy|Remote|R/both/in_r.txt|L/both/in_r.txt", "Copy|Remote|R/rnew.txt|L/rnew.txt",
                                     "Copy|Remote|R/ronly.txt|L/ronly.txt", "Copy|Remote|R/rsub/g.txt|L/rsub/g.txt"};
        const QStringList downTop{"Copy|Remote|R/rnew.txt|L/rnew.txt", "Copy|Remote|R/ronly.txt|L/ronly.txt"};
        // The remote-only folder is one row, "R/rsub", with no row for g.txt inside it. In the
        // folder that exists on both sides the extra file gets its own row.
        QTest::newRow("upload") << 0 << true << true << upCopies
                                << QStringList{"Delete|Remote|R/both/in_r.txt", "Delete|Remote|R/ronly.txt",
                                               "Delete|Remote|R/rsub"};
        // Without subfolders the contents of "both" are not compared, so in_r.txt is spared. rsub
        // is still an extra entry at the top level and is still deleted whole.
        QTest::newRow("upload, no subfolders") << 0 << true << false << upTop
                                               << QStringList{"Delete|Remote|R/ronly.txt", "Delete|Remote|R/rsub"};
        QTest::newRow("upload, no deletes") << 0 << false << true << upCopies << QStringList{};
        QTest::newRow("upload, neither") << 0 << false << false << upTop << QStringList{};
        QTest::newRow("download") << 1 << true << true << downCopies
                                  << QStringList{"Delete|Local|L/both/in_l.txt", "Delete|Local|L/lonly.txt",
                                                 "Delete|Local|L/lsub"};
        QTest::newRow("download, no subfolders") << 1 << true << false << downTop
                                                 << QStringList{"Delete|Local|L/lonly.txt", "Delete|Local|L/lsub"};
        QTest::newRow("download, no deletes") << 1 << false << true << downCopies << QStringList{};
        QTest::newRow("download, neither") << 1 << false << false << downTop << QStringList{};
        // Both ways has no deletes even with the option on: an entry on one side counts as new
        // there and is copied to the other.
        QTest::newRow("both ways") << 2 << true << true << upCopies + downCopies << QStringList{};
        QTest::newRow("both ways, no subfolders") << 2 << true << false << upTop + downTop << QStringList{};
        QTest::newRow("both ways, no deletes") << 2 << false << true << upCopies + downCopies << QStringList{};
    }
    void actionTables()
    {
        QFETCH(int, direction);
        QFETCH(bool, deleteExtras);
        QFETCH(bool, subfolders);
        QFETCH(QStringList, copies);
        QFETCH(QStringList, deletes);
        MakeTrees();
        // Taken before the engine exists, to be held against both trees after the scan.
        const auto remoteBefore = Tree(FSite);
        const auto localBefore = Tree(FLocal);
        TSyncEngine engine = Engine(direction, deleteExtras, subfolders);
        engine.Scan();
        QVERIFY(!engine.ScanProblems());
        const QStringList shown = Shown(engine.Actions());
        // Copies first, uploads before downloads, then deletes.
        QStringList gotCopies = shown.mid(0, copies.size());
        // The expected number of copies splits the plan, and everything after it counts as
        // deletes. One copy too many or too few moves the border, and the comparisons below fail.
        QStringList gotDeletes = shown.mid(copies.size());
        // Order within a group is not part of the check, so both sides are sorted. Sorting the
        // expected list of a both ways row keeps uploads in front, because "Copy|Local" sorts
        // before "Copy|Remote". The actual list is held back until its order has been checked.
        for (QStringList *part : {&gotCopies, &gotDeletes, &copies, &deletes}) {
            if (direction == 2 && part == &gotCopies)
                continue; // kept in order: uploads, then downloads
            part->sort();
        }
        if (direction == 2) {
            QStringList ups = gotCopies.filter("Copy|Local"), downs = gotCopies.filter("Copy|Remote");
            ups.sort();
            downs.sort();
            // The alphabetically first download has to stand right behind the uploads. With
            // subfolders there are four uploads, so "R/both/in_r.txt" must be at index 4; without
            // them two, so "R/rnew.txt" must be at index 2.
            QCOMPARE(gotCopies.indexOf(downs.value(0)), ups.size());
            gotCopies = ups + downs;
        }
        QCOMPARE(gotCopies, copies);
        QCOMPARE(gotDeletes, deletes);
        // The scan leaves the server as it found it (the folder it made for
        // the scan is gone again) and writes nothing here: the run makes
        // missing local folders.
        QCOMPARE(Tree(FSite), remoteBefore);
        QCOMPARE(Tree(FLocal), localBefore);
    }

    void runThenRescanFindsNothing_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("upload") << 0;
        QTest::newRow("download") << 1;
        QTest::newRow("both ways") << 2;
    }
    void runThenRescanFindsNothing()
    {
        QFETCH(int, direction);
        MakeTrees();
        TSyncEngine engine = Engine(direction);
        engine.Scan();
        const QList<bool> done = RunAll(engine);
        QVERIFY2(!done.contains(false), qPrintable(engine.Problems().join(u'\n')));
        // A new engine scans the result from scratch. An empty plan also says something about
        // times: in the both ways row, a copy stamped with the moment of the run would be about an
        // hour newer than its source and come back as a copy in the other direction.
        TSyncEngine again = Engine(direction);
        again.Scan();
        QCOMPARE(Shown(again.Actions()), QStringList());
        // A one-way run never replaces a newer file on the side it writes.
        auto remote = Tree(FSite), local = Tree(FLocal);
        // take() removes the two files whose contents may differ after a one-way run, so that what
        // is left of the two trees can be compared whole.
        QCOMPARE(remote.take("rnew.txt"), QByteArray("remote newer"));
        QCOMPARE(local.take("lnew.txt"), QByteArray("local newer"));
        // lnew.txt reaches the server unless the run is a download, and rnew.txt arrives here
        // unless it is an upload. In those cases the older copy stays on the side that is only
        // read.
        QCOMPARE(remote.take("lnew.txt"), direction == 1 ? QByteArray("old") : QByteArray("local newer"));
        QCOMPARE(local.take("rnew.txt"), direction == 0 ? QByteArray("old") : QByteArray("remote newer"));
        QCOMPARE(remote, local);
        // Folders count too. Both ways ends with 10 files and 3 folders, 13 entries, less the two
        // taken out above: 11. An upload ends with 7 files and the folders lsub and both, 9
        // entries, less two: 7. A download mirrors that.
        QCOMPARE(remote.size(), direction == 2 ? 11 : 7);
    }

    void toleranceOfTimes_data()
    {
        QTest::addColumn<int>("localNewerBy");
        QTest::addColumn<bool>("uploaded");
        // Five seconds apart counts as equal and ten as newer. The last row is a local file that
        // is older: an upload neither sends it nor treats the remote one as an extra.
        QTest::newRow("5 s") << 5 << false;
        QTest::newRow("10 s") << 10 << true;
        QTest::newRow("-10 s") << -10 << false;
    }
    void toleranceOfTimes()
    {
        QFETCH(int, localNewerBy);
        QFETCH(bool, uploaded);
        Put(FSite + "/f", "remote", 100);
        // With localNewerBy 10 the age is 90 against the server's 100, so the local file is 10
        // seconds newer. It is put second, so a clock tick between the two calls makes it newer
        // still and cannot bring the 10 second row below its limit.
        Put(FLocal + "/f", "local", 100 - localNewerBy);
        TSyncEngine engine = Engine(0);
        engine.Scan();
        QCOMPARE(engine.Actions().size(), uploaded ? 1 : 0);
    }

    void exclusionsKeepEntriesOutOfBothScans()
    {
        MakeTrees();
        TSyncEngine up = Engine(0);
        // "*sub" takes out lsub and rsub, "in_*" takes out both/in_l.txt and both/in_r.txt, and
        // lonly.txt is named in full. What is excluded locally is not uploaded, and what is
        // excluded remotely is not deleted either, which leaves two rows.
        up.SetExcludes({QStringLiteral("lonly.txt"), QStringLiteral("*sub"), QStringLiteral("in_*")});
        up.Scan();
        QCOMPARE(Shown(up.Actions()),
                 (QStringList{"Copy|Local|L/lnew.txt|R/lnew.txt", "Delete|Remote|R/ronly.txt"}));
        TSyncEngine down = Engine(1);
        // "*.txt*" covers every file in the trees, so no copy can remain. lsub is judged by its
        // own name and stays an extra, although the file inside it is excluded.
        down.SetExcludes({QStringLiteral("ronly.txt"), QStringLiteral("rsub"), QStringLiteral("*.txt*")});
        down.Scan();
        // rsub is not entered, so not made; only folders are left to delete.
        QCOMPARE(Shown(down.Actions()), (QStringList{"Delete|Local|L/lsub"}));
        QVERIFY(!QFileInfo::exists(FLocal + "/rsub"));
    }

    void aNameWithABarIsOneName()
    {
        // As text, this row reads "R/a|b.txt|L/a|b.txt". Code that took it apart at the bars would
        // get names like "a" and "b.txt", so both exist on both sides as decoys that a wrong split
        // would hit.
        Put(FSite + "/a|b.txt", "barred");
        Put(FSite + "/a", "decoy a");
        Put(FLocal + "/a", "decoy a");
        Put(FLocal + "/b.txt", "decoy b");
        Put(FSite + "/b.txt", "decoy b");
        TSyncEngine down = Engine(1, false);
        down.Scan();
        QCOMPARE(Shown(down.Actions()), QStringList{"Copy|Remote|R/a|b.txt|L/a|b.txt"});
        // The action keeps the path as one field, so the run does not have to read it back from
        // the text.
        QCOMPARE(down.Actions().value(0).Path, QStringLiteral("/t/a|b.txt"));
        QCOMPARE(RunAll(down), QList<bool>{true});
        QCOMPARE(ReadBytes(FLocal + "/a|b.txt"), QByteArray("barred"));
        // Deleting it removes that one file and nothing the fields would name.
        QVERIFY(QFile::remove(FLocal + "/a|b.txt"));
        // With the local copy gone again, the barred file is the one extra on the server, and the
        // upload has to delete it.
        TSyncEngine up = Engine(0);
        up.Scan();
        QCOMPARE(up.Actions().size(), 1);
        QCOMPARE(up.Actions()[0].Kind, TSyncKind::Delete);
        QCOMPARE(RunAll(up), QList<bool>{true});
        QVERIFY(!QFileInfo::exists(FSite + "/a|b.txt"));
        QCOMPARE(ReadBytes(FSite + "/a"), QByteArray("decoy a"));
        QCOMPARE(ReadBytes(FSite + "/b.txt"), QByteArray("decoy b"));
    }

    void blanksAndNonAsciiNames()
    {
        // Blanks at either end of a name are easily lost when a listing line is taken apart.
        Put(FLocal + "/ lead and trail .txt", "x");
        Put(FLocal + "/déjà vu/größe ü.txt", "y");
        TSyncEngine up = Engine(0);
        up.Scan();
        QCOMPARE(RunAll(up), (QList<bool>{true, true}));
        QCOMPARE(ReadBytes(FSite + "/ lead and trail .txt"), QByteArray("x"));
        QCOMPARE(ReadBytes(FSite + "/déjà vu/größe ü.txt"), QByteArray("y"));
        // Scanning both ways is the strictest check of names: one that came back trimmed or in
        // another encoding would look like a local-only file and a remote-only file, and give two
        // copies.
        TSyncEngine again = Engine(2);
        again.Scan();
        QCOMPARE(Shown(again.Actions()), QStringList());
    }

    void deletesRemoveLinksNeverWhatTheyName()
    {
        // A remote link to a folder outside the compared one, and a local one.
        const QString keep = FServer.Home() + "/keep";
        // This folder lies beside "/t" in the server's home, which init() does not empty, so
        // leftovers of an earlier run are removed here.
        QDir(keep).removeRecursively();
        Put(keep + "/precious", "remote precious");
        QVERIFY(QFile::link("../keep", FSite + "/rlink")); // inside the server's root
        const QString localKeep = FDir->filePath("keep");
        Put(localKeep + "/precious", "local precious");
        QVERIFY(QFile::link(localKeep, FLocal + "/llink"));

        TSyncEngine up = Engine(0);
        up.Scan();
        // The plan has one row for the remote link. The local link to a folder is not offered for
        // upload, nor is the file behind it.
        QCOMPARE(Shown(up.Actions()), QStringList{"Delete|Remote|R/rlink"});
        // The action records that its entry is a link. The run has to remove the link itself, not
        // empty the folder it leads to.
        QVERIFY(up.Actions()[0].Link);
        QCOMPARE(RunAll(up), QList<bool>{true});
        // isSymLink() looks at the link itself. exists() follows it, and would report nothing for
        // a link left in place whose target had been deleted.
        QVERIFY(!QFileInfo(FSite + "/rlink").isSymLink());
        QCOMPARE(ReadBytes(keep + "/precious"), QByteArray("remote precious"));

        TSyncEngine down = Engine(1);
        down.Scan();
        QCOMPARE(Shown(down.Actions()), QStringList{"Delete|Local|L/llink"});
        QCOMPARE(RunAll(down), QList<bool>{true});
        QVERIFY(!QFileInfo(FLocal + "/llink").isSymLink());
        QCOMPARE(ReadBytes(localKeep + "/precious"), QByteArray("local precious"));
    }

    void aFolderDeleteLeavesWhatItsLinksName()
    {
        const QString keep = FServer.Home() + "/keep2";
        QDir(keep).removeRecursively();
        Put(keep + "/precious", "remote precious");
        Put(FSite + "/rdir/file", "goes");
        QVERIFY(QFile::link("../../keep2", FSite + "/rdir/link"));
        // RMD fails on a folder that is not empty. The result of true for this row therefore also
        // shows that the run found and removed a link the listing had kept from it.
        QVERIFY(QFile::link("../nowhere", FSite + "/rdir/dangling")); // left out of MLSD
        TSyncEngine up = Engine(0);
        up.Scan();
        QCOMPARE(Shown(up.Actions()), QStringList{"Delete|Remote|R/rdir"});
        QCOMPARE(RunAll(up), QList<bool>{true});
        QVERIFY(!QFileInfo::exists(FSite + "/rdir"));
        QCOMPARE(ReadBytes(keep + "/precious"), QByteArray("remote precious"));
    }

    // MDTM is UTC whatever the local zone: the scripted server offers no
    // MLSD, so each time comes from MDTM ("20210304050607").
    void serverTimesAreUtc_data()
    {
        QTest::addColumn<int>("localMinusServer");
        QTest::addColumn<int>("expected");
        // The result is 0 for equal times, 1 when the local file is newer and -1 when it is older.
        QTest::newRow("same instant") << 0 << 0;
        QTest::newRow("a minute newer") << 60 << 1;
        QTest::newRow("a minute older") << -60 << -1;
    }
    void serverTimesAreUtc()
    {
        QFETCH(int, localMinusServer);
        QFETCH(int, expected);
        // The zone applies to the whole process. The old value is kept so that it can be put back,
        // with a null value standing for a variable that was not set at all.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "XST-13"); // thirteen hours ahead of UTC, no zone files needed
        ::tzset();
        test::TFakeFtpServer fake;
        const int port = fake.Start({});
        fake.PutFile(QStringLiteral("f"), "x");
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncEngine engine(client, FAbort, TSyncOptions(), 0, {});
        const QString local = FLocal + "/f";
        QVERIFY(WriteBytes(local, "x"));
        // The same instant as the MDTM reply, written as UTC. Were the reply read as local time,
        // it would be off by 13 hours, or 46800 seconds, and the three rows could not give 0, 1
        // and -1.
        const qint64 server = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC).toSecsSinceEpoch();
        SetAge(local, server + localMinusServer);
        const int got = engine.CompareFileDates(local, QStringLiteral("f"));
        // Restored before the result is checked: QCOMPARE returns from the test on failure and
        // would leave the later tests in the changed zone.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        ::tzset();
        QCOMPARE(got, expected);
        // With no local file there is nothing to compare, and the answer is the same 0 as for
        // equal times.
        QCOMPARE(engine.CompareFileDates(FLocal + "/missing", QStringLiteral("f")), 0);
    }

    void aMissingLocalFolderIsNoEmptyOne()
    {
        Put(FSite + "/keep.txt", "k");
        TSyncEngine up = Engine(0);
        // The folder is never created. Taken for an empty one, it would make keep.txt an extra on
        // the server and the upload would delete it, so the scan has to report a problem and
        // propose nothing.
        up.LocalFolder = FDir->filePath("gone");
        up.Scan();
        QVERIFY(up.ScanProblems());
        QCOMPARE(Shown(up.Actions()), QStringList());
    }

    void failingRowsReportAndTheRestGoesOn()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FLocal + "/b.txt", "b");
        Put(FSite + "/cs/c.txt", "c");
        Put(FSite + "/d.txt", "d");
        TSyncEngine engine = Engine(2);
        engine.Scan();
        QCOMPARE(engine.Actions().size(), 4);
        // Between scan and run: a source vanishes, a target's folder becomes a file.
        QVERIFY(QFile::remove(FLocal + "/a.txt"));
        // The scan made no local folder "cs", and removing one that is not there counts as
        // success. The plain file now in its place keeps the run from making the folder that c.txt
        // needs.
        QVERIFY(QDir(FLocal + "/cs").removeRecursively() && WriteBytes(FLocal + "/cs", "now a file"));
        const QList<bool> done = RunAll(engine);
        QStringList failed;
        for (int i = 0; i < done.size(); ++i)
            if (!done[i])
                failed << Shown({engine.Actions()[i]});
        failed.sort();
        // Just the two rows that were disturbed fail. b.txt and d.txt are checked below, because a
        // failed row must not end the run, and the file that stands in the way must keep its
        // bytes.
        QCOMPARE(failed, (QStringList{"Copy|Local|L/a.txt|R/a.txt", "Copy|Remote|R/cs/c.txt|L/cs/c.txt"}));
        QVERIFY(!engine.Problems().isEmpty());
        QCOMPARE(ReadBytes(FLocal + "/cs"), QByteArray("now a file"));
        QCOMPARE(ReadBytes(FSite + "/b.txt"), QByteArray("b"));
        QCOMPARE(ReadBytes(FLocal + "/d.txt"), QByteArray("d"));
        QVERIFY(!QFileInfo::exists(FSite + "/a.txt"));
    }

    void uncheckedRowsAreSkipped()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FLocal + "/b.txt", "b");
        TSyncEngine engine = Engine(0);
        engine.Scan();
        QCOMPARE(engine.Actions().size(), 2);
        // The function is asked by row index and answers 1 for a checked row. An unchecked row
        // reports false just as a failed one does, so the results alone do not tell the two apart.
        const QList<bool> done = engine.Run([](int i) { return i == 1 ? 1 : 0; }, 2);
        QCOMPARE(done, (QList<bool>{false, true}));
        QVERIFY(!QFileInfo::exists(FSite + "/a.txt"));
        QVERIFY(QFileInfo::exists(FSite + "/b.txt"));
    }

    // The scripted server: a LIST that fails, or a connection dropped at
    // LIST, proposes no deletes and raises the scan warning.
    void aFailedListingProposesNoDeletes_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("drop");
        QTest::newRow("download, LIST fails") << 1 << false;
        QTest::newRow("upload, LIST fails") << 0 << false;
        QTest::newRow("download, dropped at LIST") << 1 << true;
        QTest::newRow("upload, dropped at LIST") << 0 << true;
    }
    void aFailedListingProposesNoDeletes()
    {
        QFETCH(int, direction);
        QFETCH(bool, drop);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        // The two failures differ in what is left: after a refused LIST the session is still up,
        // after a drop it is gone. Neither may be taken for an empty folder.
        script.FailList = !drop;
        if (drop)
            script.Raw.insert("LIST", "<close>");
        const int port = fake.Start(script);
        fake.PutFile(QStringLiteral("on-server.txt"), "s");
        // Were the failed listing read as empty, a download would propose to delete both of these,
        // the second as part of its folder.
        Put(FLocal + "/extra-local.txt", "keep me");
        Put(FLocal + "/folder/inner.txt", "keep me too");
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = direction;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        engine.Scan();
        QVERIFY(engine.ScanProblems());
        // Copies are not ruled out here. The check is about deletes, which cannot be justified by
        // a listing that did not arrive.
        for (const TSyncAction &action : engine.Actions())
            QVERIFY2(action.Kind != TSyncKind::Delete, qPrintable(SyncActionText(action)));
    }

    // ---------------------------------------------------------------- hostile and hiding servers

    // proftpd answers a plain LIST without names that start with a dot.
    void dotFilesOnBothSidesAreEqual_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("upload") << 0;
        QTest::newRow("download") << 1;
        QTest::newRow("both ways") << 2;
    }
    void dotFilesOnBothSidesAreEqual()
    {
        QFETCH(int, direction);
        // Both sides get the same contents and times, with a hidden file at the top and a hidden
        // folder further down. Were they missing from the server's listing, a download would
        // propose to delete them here and an upload to send them again.
        for (const QString &root : {FLocal, FSite}) {
            Put(root + "/.htaccess", "deny from all");
            Put(root + "/index.html", "index");
            Put(root + "/img/.hidden/deep.txt", "deep");
        }
        TSyncEngine engine = Engine(direction);
        engine.Scan();
        QVERIFY2(!engine.ScanProblems(), qPrintable(engine.Problems().join(u'\n')));
        QCOMPARE(Shown(engine.Actions()), QStringList());
        RunAll(engine);
        QCOMPARE(ReadBytes(FLocal + "/.htaccess"), QByteArray("deny from all"));
    }

    // A listing that may hide names starting with a dot proves nothing about
    // them: the local ones stay unless the listing is known to show them.
    void localDotFilesStayUnlessTheListingShowsThem_data()
    {
        QTest::addColumn<bool>("refuseListAll");
        QTest::addColumn<QStringList>("deletes");
        // The two rows use the same files and the same listing text and differ in whether the
        // server accepts options to LIST. The listing has no .htaccess in either, and that counts
        // as proof of absence in the second alone.
        QTest::newRow("plain LIST") << true << QStringList{"Delete|Local|L/extra.txt"};
        QTest::newRow("LIST -a listing dot names")
            << false << QStringList{"Delete|Local|L/.htaccess", "Delete|Local|L/extra.txt"};
    }
    void localDotFilesStayUnlessTheListingShowsThem()
    {
        QFETCH(bool, refuseListAll);
        QFETCH(QStringList, deletes);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.RefuseListOptions = refuseListAll;
        script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 .\r\n"
                         "-rw-r--r-- 1 u g 5 Jan 01  2020 index.html\r\n";
        const int port = fake.Start(script);
        fake.PutFile(QStringLiteral("index.html"), "index");
        // The local index.html is an hour old and so newer than the listed one of 2020, which is
        // why the download has no copy row for it.
        for (const char *name : {"/.htaccess", "/index.html", "/extra.txt"})
            Put(FLocal + name, "local");
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = TSyncOptions::Download;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.Scan();
        QCOMPARE(Shown(engine.Actions()), deletes);
    }

    // Names that would leave the folder are refused, reported and never
    // acted on: nothing is deleted, entered or made outside the folder.
    void hostileNamesStayInsideTheFolder()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        // What "/d" lists: five names that lead out of the folder, hold a separator or carry an
        // escape character, and extra.txt as the one ordinary entry. Any other folder lists
        // keep.txt, so a walk that strayed would bring in a name the expected plan does not have.
        script.Listings.insert(QStringLiteral("/d"),
                               "-rw-r--r-- 1 u g 1 Jan 01  2020 ../escape.txt\r\n"
                               "drwxr-xr-x 2 u g 0 Jan 01  2020 ../../dirup\r\n"
                               "-rw-r--r-- 1 u g 1 Jan 01  2020 /abs.txt\r\n"
                               "-rw-r--r-- 1 u g 1 Jan 01  2020 x/y.txt\r\n"
                               "-rw-r--r-- 1 u g 1 Jan 01  2020 \x1B[31mred\r\n"
                               "-rw-r--r-- 1 u g 1 Jan 01  2020 extra.txt\r\n");
        script.Listing = "-rw-r--r-- 1 u g 1 Jan 01  2020 keep.txt\r\n";
        const int port = fake.Start(script);
        Put(FLocal + "/mine.txt", "mine");
        fake.PutFile(QStringLiteral("/d/extra.txt"), "x");
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        // The engine takes the client's current folder as its remote side, so this has to come
        // before the engine's scan.
        client.Cwd(QStringLiteral("/d"));
        TSyncEngine engine(client, FAbort, TSyncOptions(), 0, {});
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        engine.Scan();
        QCOMPARE(Shown(engine.Actions()),
                 (QStringList{"Copy|Local|L/mine.txt|/d/mine.txt", "Delete|Remote|/d/extra.txt"}));
        const QString report = engine.Problems().join(u'\n');
        // Each refused name is reported, with the escape character spelled out as the four
        // characters \x1b. The check below makes sure that the raw character does not reach the
        // message.
        for (const char *name : {"../escape.txt", "../../dirup", "/abs.txt", "x/y.txt", "\\x1b[31mred"})
            QVERIFY2(report.contains(QLatin1String(name)), qPrintable(report));
        QVERIFY(!report.contains(QChar(0x1B)));
        QCOMPARE(RunAll(engine), (QList<bool>{true, true}));
        for (const QString &command : fake.Commands()) {
            const QString verb = command.section(u' ', 0, 0).toUpper();
            // Limits the check to commands that enter, make, change or delete something; a listing
            // or a query does no harm.
            if (!QStringList{"DELE", "RMD", "CWD", "MKD", "RNFR", "RNTO", "STOR", "APPE"}.contains(verb))
                continue;
            const QString path = command.section(u' ', 1);
            // A path may be "/d", something below "/d/", or a bare name in the current folder.
            // "/d/mine.txt" passes, while "/abs.txt" fails as absolute and outside, and "x/y.txt"
            // fails as relative with a separator.
            QVERIFY2(!path.contains(QLatin1String("..")) && !path.contains(QChar(0x1B)) &&
                         !path.contains(QLatin1String("//")) &&
                         (path == QLatin1String("/d") || path.startsWith(QLatin1String("/d/")) ||
                          (!path.startsWith(u'/') && !path.contains(u'/'))),
                     qPrintable(command));
        }
        // Shows that the loop above had real commands to look at and did not pass on an empty log.
        QVERIFY(fake.Commands().contains(QStringLiteral("DELE /d/extra.txt")));
    }

    // A server whose folders lead back up (links it lists as folders): each
    // walk ends by itself, with a message, long before anyone aborts it.
    void loopingTreeEndsByItself_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("download scan") << 1;
        QTest::newRow("recursive delete of an upload") << 0;
    }
    void loopingTreeEndsByItself()
    {
        QFETCH(int, direction);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        // The same listing answers for every folder, so "/a/b/a" exists as surely as "/a" and the
        // tree has no bottom. With two folders on each level, the number of paths doubles with
        // every step down.
        script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 a\r\n"
                         "drwxr-xr-x 2 u g 0 Jan 01  2020 b\r\n";
        const int port = fake.Start(script);
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = direction;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        // The user's Abort, ten seconds on.
        std::atomic<bool> done{false};
        // Looks every 20 milliseconds whether the test is done, so that a quick test does not wait
        // out the ten seconds. It uses locals of the test by reference and has to be joined before
        // they go out of scope.
        std::thread watchdog([this, &done] {
            QElapsedTimer timer;
            timer.start();
            while (!done.load() && timer.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done.load())
                FAbort = true;
        });
        // A failed check returns early: a joinable thread left behind would
        // end the whole run with std::terminate.
        auto stopWatchdog = qScopeGuard([&] {
            done = true;
            watchdog.join();
        });
        engine.Scan();
        // The scan of an upload does not go into a and b: they are missing here, so each is one
        // delete row. The endless tree is met in the run, when it empties them.
        if (direction == 0) {
            QCOMPARE(Shown(engine.Actions()), (QStringList{"Delete|Remote|/a", "Delete|Remote|/b"}));
            RunAll(engine);
        }
        // The guard is switched off first, since joining the same thread a second time would
        // throw.
        stopWatchdog.dismiss();
        done = true;
        watchdog.join();
        // Read after the join, when the watchdog can no longer raise the flag.
        QVERIFY2(!FAbort.load(), "the walk ran until aborted");
        QVERIFY2(engine.Problems().join(u'\n').contains(QLatin1String("loop")), qPrintable(engine.Problems().join(u'\n')));
        // Equal listings are no proof of a loop: the depth bound ends each
        // walk, a short way down.
        QVERIFY(fake.Commands().filter(QRegularExpression(QStringLiteral("^(LIST|MLSD)"))).size() < 200);
        if (direction == 1) {
            QVERIFY(engine.ScanProblems());
            // A folder the walk would not enter leaves no empty folder here.
            QCOMPARE(QDir(FLocal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // A local link inside the synchronised folder leads outside it: the scan
    // proposes nothing behind it and the run writes and deletes nothing
    // there, whatever the plan says.
    void localLinksLeadNowhereOutside()
    {
        Put(FSite + "/d/sub/b.txt", "remote b");
        Put(FSite + "/d/f.txt", "remote f");
        const QString outside = FDir->filePath(QStringLiteral("outside-local"));
        Put(outside + "/precious.txt", "precious");
        // Older than the server's files by more than a day, so a scan that followed the links
        // would find them out of date and propose to overwrite them.
        Put(outside + "/b.txt", "outside b", 100000);
        Put(outside + "/f.txt", "outside f", 100000);
        QVERIFY(QDir().mkpath(FLocal + "/d"));
        // Relative to the folder the link is in: from "local/d", two steps up lead to the
        // temporary folder and from there to "outside-local".
        QVERIFY(QFile::link("../../outside-local", FLocal + "/d/sub"));
        QVERIFY(QFile::link("../../outside-local/f.txt", FLocal + "/d/f.txt"));
        const QMap<QString, QByteArray> before = Tree(outside);
        TSyncEngine down = Engine(1);
        down.Scan();
        // Covers copies and deletes alike: neither may name a path that passes through one of the
        // links.
        for (const QString &line : Shown(down.Actions()))
            QVERIFY2(!line.contains(QLatin1String("L/d/sub")) && !line.contains(QLatin1String("L/d/f.txt")),
                     qPrintable(line));
        const QString report = down.Problems().join(u'\n');
        // Skipping the links silently would leave the user with files that do not arrive and no
        // reason why, so each one is named in the problems.
        QVERIFY2(report.contains(QLatin1String("local link: ") + FLocal + QLatin1String("/d/sub")), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("local link: ") + FLocal + QLatin1String("/d/f.txt")), qPrintable(report));
        RunAll(down);
        QCOMPARE(Tree(outside), before);
        // A plan made before the link appeared is checked again by the run.
        QVERIFY(QFile::remove(FLocal + "/d/sub"));
        QVERIFY(QDir().mkpath(FLocal + "/d/sub"));
        Put(FLocal + "/d/sub/precious.txt", "extra");
        TSyncEngine late = Engine(1);
        late.Scan();
        // With a real folder in place, precious.txt is an ordinary extra and its delete is
        // planned. The empty last field is the target, which a delete does not have.
        QVERIFY(late.Actions().contains(TSyncAction{TSyncKind::Delete, TSyncSide::Local, FLocal + "/d/sub/precious.txt", {}}));
        QVERIFY(QDir(FLocal + "/d/sub").removeRecursively());
        // The planned path now leads through the link to the file of the same name outside. A run
        // that trusted its plan would delete that one.
        QVERIFY(QFile::link("../../outside-local", FLocal + "/d/sub"));
        RunAll(late);
        QCOMPARE(Tree(outside), before);
        QVERIFY(late.Problems().join(u'\n').contains(QLatin1String("local link: ") + FLocal + QLatin1String("/d/sub")));
    }

    // SIZE says 1,200,000, half comes and then 226: the run counts the copy
    // failed, the local file stays byte for byte, and a later scan still
    // proposes it.
    void aShortTransferLeavesTheLocalFile()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        // The server stops after 600000 of 1200000 bytes but still reports success, so the reply
        // alone does not reveal the loss. The size has to be compared.
        script.ShortRetrAfter = 600000;
        script.FilesByPath = true;
        script.Listing = "-rw-r--r-- 1 u g 1200000 Jan 01  2020 big.bin\r\n";
        const int port = fake.Start(script);
        fake.PutFile(QStringLiteral("/big.bin"), QByteArray(1200000, 'n'));
        Put(FLocal + "/big.bin", "the older copy", 0);
        SetAge(FLocal + "/big.bin", 1500000000); // 2017: older than the server's 2021
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = TSyncOptions::Download;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        engine.Scan();
        QCOMPARE(Shown(engine.Actions()), QStringList{"Copy|Remote|/big.bin|L/big.bin"});
        QCOMPARE(RunAll(engine), QList<bool>{false});
        // The old bytes are intact, which means the incoming ones were not written straight over
        // them.
        QCOMPARE(ReadBytes(FLocal + "/big.bin"), QByteArray("the older copy"));
        QVERIFY2(engine.Problems().join(u'\n').contains(QLatin1String("600000 of 1200000")),
                 qPrintable(engine.Problems().join(u'\n')));
        TSyncEngine again(client, FAbort, options, 0, {});
        again.LocalFolder = FLocal;
        again.Scan();
        // The local file has kept its old time as well. Had the failed copy stamped it with the
        // server's, the file would look up to date and this scan would pass it over.
        QCOMPARE(Shown(again.Actions()), QStringList{"Copy|Remote|/big.bin|L/big.bin"});
    }

    // Without the server's identity of a folder, equal listings prove
    // nothing: a real tree whose levels list alike is walked whole, 64
    // levels deep, while one that loops with listings that all differ ends
    // by itself long before anyone aborts it.
    void realTreesAreWalkedAndLoopsEnd_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("loops");
        QTest::newRow("four levels listing alike") << 4 << false;
        QTest::newRow("64 levels listing alike") << 64 << false;
        QTest::newRow("a loop listing differently each time") << 0 << true;
    }
    void realTreesAreWalkedAndLoopsEnd()
    {
        QFETCH(int, levels);
        QFETCH(bool, loops);
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        QString bottom;
        if (loops) {
            script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 a\r\n"
                             "drwxr-xr-x 2 u g 0 Jan 01  2020 b\r\n";
            // No two listings are alike here, so a walk that looked for repeated listings to spot
            // a loop would find none.
            script.ListingsDiffer = true;
        } else {
            // Every folder lists one folder x until the bottom, which lists the file. For four
            // levels the bottom is "/x/x/x/x", and the levels above it look the same although they
            // are different folders.
            script.Listing = "drwxr-xr-x 3 u g 4096 Jan 01  2020 x\r\n";
            for (int i = 0; i < levels; ++i)
                bottom += QStringLiteral("/x");
            script.Listings.insert(bottom, "-rw-r--r-- 1 u g 4 Jan 01  2020 f.txt\r\n");
        }
        const int port = fake.Start(script);
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = TSyncOptions::Download;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.PauseMs = 0;
        // The user's Abort, ten seconds on for a loop; a real tree only
        // needs one should the walk run away.
        std::atomic<bool> done{false};
        // The loop must end well within ten seconds. The real tree is allowed two minutes, because
        // 64 levels may take a while and an early abort would fail a correct walk.
        const qint64 patienceMs = loops ? 10000 : 120000;
        std::thread watchdog([this, &done, patienceMs] {
            QElapsedTimer timer;
            timer.start();
            while (!done.load() && timer.elapsed() < patienceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done.load())
                FAbort = true;
        });
        auto stopWatchdog = qScopeGuard([&] {
            done = true;
            watchdog.join();
        });
        engine.Scan();
        stopWatchdog.dismiss();
        done = true;
        watchdog.join();
        QVERIFY2(!FAbort.load(), "the walk ran until aborted");
        const QString report = engine.Problems().join(u'\n');
        if (loops) {
            QVERIFY2(report.contains(QLatin1String("loop")), qPrintable(report));
            // With two folders on each level, a full walk of the root and seven levels would
            // already take 255 listings, so staying under 200 means the walk was cut short early.
            QVERIFY(fake.Commands().filter(QRegularExpression(QStringLiteral("^(LIST|MLSD)"))).size() < 200);
        } else {
            QCOMPARE(report, QString());
            // The one file is found with its full path on both sides. For four levels that is
            // "/x/x/x/x/f.txt" below each root.
            QCOMPARE(Shown(engine.Actions()), QStringList{"Copy|Remote|" + bottom + "/f.txt|L" + bottom + "/f.txt"});
        }
    }

    // Files listed under the names of temporaries are files like any other:
    // a download keeps a remote ".a.txt.part" as itself, an upload never
    // fills or renames away a remote ".one.txt.upload".
    void temporaryNamesTakeNoListedFile()
    {
        // This name is what a temporary for a.txt might be called. Both files are in the same
        // download, so using that name for the transfer would destroy one of them or swap their
        // contents.
        Put(FSite + "/.a.txt.part", "real part");
        Put(FSite + "/a.txt", "A");
        TSyncEngine down = Engine(1);
        down.Scan();
        RunAll(down);
        QCOMPARE(down.Problems(), QStringList());
        QCOMPARE(ReadBytes(FLocal + "/.a.txt.part"), QByteArray("real part"));
        QCOMPARE(ReadBytes(FLocal + "/a.txt"), QByteArray("A"));
        // The second half needs an empty local side. Without this, the two downloaded files would
        // still be here when the upload is scanned.
        QDir(FLocal).removeRecursively();
        QVERIFY(QDir().mkpath(FLocal));
        Put(FLocal + "/one.txt", "mine");
        Put(FSite + "/.one.txt.upload", "theirs");
        // Deletes are off, because the files that exist just on the server would otherwise be
        // planned for removal, among them the one that has to survive.
        TSyncEngine up = Engine(0, false);
        up.Scan();
        QCOMPARE(Shown(up.Actions()), QStringList{"Copy|Local|L/one.txt|R/one.txt"});
        RunAll(up);
        QCOMPARE(up.Problems(), QStringList());
        QCOMPARE(ReadBytes(FSite + "/one.txt"), QByteArray("mine"));
        QCOMPARE(ReadBytes(FSite + "/.one.txt.upload"), QByteArray("theirs"));
    }

    // The scan only looks: a remote folder missing locally is made by the
    // run, as its files arrive.
    void scanWritesNothing()
    {
        Put(FSite + "/sub/g.txt", "g");
        // "empty" holds no file of its own, just another folder. It is made locally on the way to
        // h.txt.
        Put(FSite + "/empty/deeper/h.txt", "h");
        TSyncEngine down = Engine(1);
        down.Scan();
        QCOMPARE(QDir(FLocal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(Shown(down.Actions()),
                 (QStringList{"Copy|Remote|R/empty/deeper/h.txt|L/empty/deeper/h.txt", "Copy|Remote|R/sub/g.txt|L/sub/g.txt"}));
        RunAll(down);
        QCOMPARE(ReadBytes(FLocal + "/sub/g.txt"), QByteArray("g"));
        QCOMPARE(ReadBytes(FLocal + "/empty/deeper/h.txt"), QByteArray("h"));
    }

    // A remote link to a folder is followed the same at the top and further
    // down; one leading back up is no folder to walk.
    void remoteFolderLinksAreTheSameAtEveryDepth()
    {
        const QString outside = FServer.Home() + "/linked";
        QDir(outside).removeRecursively();
        Put(outside + "/one/f.txt", "f");
        Put(outside + "/two/g.txt", "g");
        QVERIFY(QDir().mkpath(FSite + "/lvl"));
        QVERIFY(QFile::link("../linked/one", FSite + "/top"));
        QVERIFY(QFile::link("../../linked/two", FSite + "/lvl/down"));
        // Leads from "/t/lvl" back to "/t". Followed as a folder, it would offer top and lvl a
        // second time below "lvl/up".
        QVERIFY(QFile::link("..", FSite + "/lvl/up"));
        TSyncEngine down = Engine(1);
        down.Scan();
        // The server names the folder a link leads to by its own path.
        QStringList targets;
        // Only the targets are compared: they are built from the names in the compared tree, so
        // they show where a file would land whatever path the server reports for its source.
        for (const TSyncAction &action : down.Actions())
            targets << action.Target;
        targets.sort();
        QCOMPARE(targets, (QStringList{FLocal + "/lvl/down/g.txt", FLocal + "/top/f.txt"}));
    }

    // A link that leads nowhere is left out of MLSD by proftpd but is there
    // all the same: the local file of its name stays.
    void aLinkLeadingNowhereKeepsTheLocalFileOfItsName()
    {
        QVERIFY(QFile::link("../missing", FSite + "/gone"));
        Put(FSite + "/here.txt", "here");
        Put(FLocal + "/here.txt", "here");
        Put(FLocal + "/gone", "local");
        Put(FLocal + "/extra.txt", "extra");
        TSyncEngine down = Engine(1);
        down.Scan();
        // extra.txt shows that deletes are at work in this scan, so that "gone" is missing from
        // the plan because of the link and not because nothing is deleted.
        QCOMPARE(Shown(down.Actions()), QStringList{"Delete|Local|L/extra.txt"});
    }

    // A remote link the scan cannot enter leaves no empty local folder.
    void linksThatCannotBeEnteredMakeNoLocalFolder()
    {
        test::TFakeFtpServer fake;
        test::TFakeFtpServer::TScript script;
        script.Listing = "lrwxrwxrwx 1 u g 7 Jan 01  2020 gone -> nowhere\r\n";
        // The listing gives a link without saying whether it leads to a folder, and trying to
        // enter it is refused. The scan has to report that and must not have made the folder
        // beforehand.
        script.RefuseCwd = QStringList{QStringLiteral("/gone")};
        const int port = fake.Start(script);
        TFtpClient client;
        client.SetSettings(FakeSettings(port, 3000));
        client.Connect();
        TSyncOptions options;
        options.Direction = TSyncOptions::Download;
        TSyncEngine engine(client, FAbort, options, 0, {});
        engine.LocalFolder = FLocal;
        engine.Scan();
        QVERIFY(engine.ScanProblems());
        QVERIFY(!QFileInfo::exists(FLocal + "/gone"));
    }

    // The scan lists the server afresh: a file put there after the session
    // began (and after an earlier scan) is found.
    void scanSeesFilesAddedSinceConnecting()
    {
        Put(FSite + "/first.txt", "1");
        TSyncEngine first = Engine(1);
        first.Scan();
        QCOMPARE(Shown(first.Actions()), QStringList{"Copy|Remote|R/first.txt|L/first.txt"});
        Put(FSite + "/later.txt", "2");
        // A second engine on the same session, so anything the client remembered from the first
        // listing would show up as a missing later.txt. The first plan was not run, which is why
        // first.txt is proposed again.
        TSyncEngine second = Engine(1);
        second.Scan();
        QCOMPARE(Shown(second.Actions()),
                 (QStringList{"Copy|Remote|R/first.txt|L/first.txt", "Copy|Remote|R/later.txt|L/later.txt"}));
    }

    // Past the budget of listed entries a walk stops as a whole, saying so.
    void walkBudgetStopsTheWalk()
    {
        TRemoteWalk walk(5);
        TFtpListing listing;
        for (int i = 0; i < 3; ++i) {
            TFtpListEntry entry;
            entry.Name = QStringLiteral("e%1").arg(i);
            listing.Entries << entry;
        }
        // An empty answer lets the walk go in. The three entries are counted against the budget of
        // five.
        QCOMPARE(walk.Enter(QStringLiteral("/x"), listing), QString());
        // One name is changed so that the second folder does not list the same as the first: the
        // refusal below has to come from the budget. Three more entries make six, one over.
        listing.Entries[0].Name = QStringLiteral("other");
        const QString why = walk.Enter(QStringLiteral("/x/y"), listing);
        QVERIFY2(why.contains(QLatin1String("more than 5 entries")), qPrintable(why));
        QVERIFY(walk.Exhausted());
    }

    // ---------------------------------------------------------------- the thread

    void threadWaitsForRunThenRuns()
    {
        Put(FLocal + "/a.txt", "a");
        Put(FLocal + "/b.txt", "b");
        // Lives in this thread, as does the test that processes its events with qWaitFor.
        QObject context;
        QList<TSyncAction> shown;
        // Starts with one false entry, so that an empty list stored by the thread can be told from
        // no list stored at all.
        QList<bool> stored{false};
        bool storedCalled = false;
        TSynchronizeThread *thread = nullptr;
        TSyncHost host = Host(&shown, &stored, &storedCalled);
        TSyncOptions options;
        thread = new TSynchronizeThread(FClient, FAbort, options, 0, {}, host, &context);
        // Declared last and so destroyed first, while the lists, the host functions and the
        // context object that the thread uses are still there.
        const TThreadEnd end(thread, FAbort);
        thread->PauseMs = 0;
        thread->start();
        // Waiting is set before the list reaches the window, so wait for both.
        QVERIFY(QTest::qWaitFor([&] { return thread->Waiting() && !shown.isEmpty(); }, 10000));
        QCOMPARE(shown.size(), 2);
        // A moment in which a thread that did not stop at the gate would go on and upload. The
        // checks after it show that it is still waiting and that the server has no file yet.
        QTest::qWait(100);
        QVERIFY(thread->Waiting()); // it waits until told
        QVERIFY(!QFileInfo::exists(FSite + "/a.txt"));
        thread->Release();
        QVERIFY(QTest::qWaitFor([&] { return thread->isFinished(); }, 10000));
        QVERIFY(storedCalled);
        QCOMPARE(stored, (QList<bool>{true, true}));
        QCOMPARE(ReadBytes(FSite + "/b.txt"), QByteArray("b"));
    }

    void abortAtEachStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("scan") << "scan";
        QTest::newRow("wait") << "wait";
        QTest::newRow("run") << "run";
    }
    void abortAtEachStage()
    {
        QFETCH(QString, stage);
        // Five files, so that an abort during the second action leaves three that must not be
        // started.
        for (int i = 0; i < 5; ++i)
            Put(FLocal + QStringLiteral("/f%1.txt").arg(i), "x");
        QObject context;
        QList<TSyncAction> shown;
        QList<bool> stored{false};
        bool storedCalled = false;
        TSyncHost host = Host(&shown, &stored, &storedCalled);
        bool showCalled = false;
        TSynchronizeThread *thread = nullptr;
        if (stage == "scan") {
            // The thread asks for the local folder before it scans, so raising the flag in the
            // answer aborts at the start of the scan.
            host.LocalFolder = [&] {
                FAbort = true;
                return FLocal;
            };
        }
        // Replaces the function from Host() and so has to fill the shown list itself: the number
        // of rows for the run is taken from its size. It uses the thread variable by reference,
        // because the thread is created after this function.
        host.ShowActions = [&](const QList<TSyncAction> &actions, const QStringList &) {
            showCalled = true;
            shown = actions;
            if (stage == "wait") {
                // The flag first, then the gate, so that the thread finds itself aborted when it
                // wakes.
                FAbort = true;
                thread->Release();
            }
        };
        if (stage == "run") {
            // Raises the flag while row 1 is being asked for but still answers that it is checked.
            // Rows 0 and 1 are therefore uploaded and rows 2 to 4 are not.
            host.ActionChecked = [&](int i) {
                if (i == 1)
                    FAbort = true;
                return 1;
            };
        }
        thread = new TSynchronizeThread(FClient, FAbort, TSyncOptions(), 0, {}, host, &context);
        const TThreadEnd end(thread, FAbort);
        thread->PauseMs = 0;
        thread->start();
        // In the wait stage the gate is opened by ShowActions, and in the scan stage the thread
        // does not get that far.
        if (stage == "run") {
            QVERIFY(QTest::qWaitFor([&] { return thread->Waiting(); }, 10000));
            thread->Release();
        }
        QVERIFY(QTest::qWaitFor([&] { return thread->isFinished(); }, 10000));
        QVERIFY(storedCalled);
        QCOMPARE(showCalled, stage != "scan");
        const int uploaded = int(QDir(FSite).entryList(QDir::Files).size());
        if (stage == "run") {
            // The action under way completes; none after it starts.
            QCOMPARE(stored, (QList<bool>{true, true, false, false, false}));
            QCOMPARE(uploaded, 2);
        } else {
            // The empty list has replaced the initial entry: an abort before the run still stores
            // a result, one without rows.
            QCOMPARE(stored, QList<bool>{});
            QCOMPARE(uploaded, 0);
        }
    }

    void threadWithoutSessionEndsAtOnce()
    {
        TFtpClient idle;
        QObject context;
        QList<TSyncAction> shown;
        QList<bool> stored{false};
        bool storedCalled = false;
        TSyncHost host = Host(&shown, &stored, &storedCalled);
        // Refuses the connection, in place of the default that asks the shared client.
        host.EnsureConnection = [] { return false; };
        auto *thread = new TSynchronizeThread(idle, FAbort, TSyncOptions(), 0, {}, host, &context);
        const TThreadEnd end(thread, FAbort);
        thread->start();
        QVERIFY(QTest::qWaitFor([&] { return thread->isFinished(); }, 5000));
        // The thread raises the flag itself when it has no session, and ends without storing a
        // result, unlike a thread that is aborted later.
        QVERIFY(FAbort.load());
        QVERIFY(!storedCalled);
    }

private:
    // A host without a window: texts and progress are dropped, every row counts as checked, and
    // the plan and the results go to the caller's variables. The functions keep the pointers, so
    // those variables must outlive the thread.
    TSyncHost Host(QList<TSyncAction> *shown, QList<bool> *stored, bool *storedCalled)
    {
        TSyncHost host;
        host.EnsureConnection = [this] { return FClient.Connected(); };
        host.ReadExcludes = [] { return QString(); };
        host.LocalFolder = [this] { return FLocal; };
        host.SetStatus = [](const QString &) {};
        host.SetMessage = [](const QString &) {};
        host.SetProgress = [](qint64, qint64, qint64) {};
        host.ShowActions = [shown](const QList<TSyncAction> &actions, const QStringList &) { *shown = actions; };
        // Counts the rows that ShowActions has stored, as a window would count those it displays.
        // Until the plan has been shown, the answer is 0.
        host.ActionCount = [shown] { return int(shown->size()); };
        host.ActionChecked = [](int) { return 1; };
        host.StoreActions = [stored, storedCalled](const QList<bool> &done, const QStringList &) {
            *stored = done;
            *storedCalled = true;
        };
        return host;
    }
};

// Starts a core application without a user interface, so the tests run where there is no display
// but still have the event processing that the thread tests depend on.
QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_SyncEngine.moc"

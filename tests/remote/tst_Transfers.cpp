// Downloads and uploads of files and trees with the transfer engine, against
// the tests' proftpd and, for the faults, the scripted server: the overwrite
// answers, trees both ways, file times, resumes, aborts, hostile names.
#include "remote/TransferEngine.h"
#include "support/FakeFtpServer.h"
#include "support/ProftpdServer.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <thread>

#include <sys/stat.h>
#include <utime.h>

using namespace qx;
using qx::test::FakeSettings;
using qx::test::ReadBytes;
using qx::test::WriteBytes;

namespace {

// Every file and folder under `root` (relative paths; folders end in "/")
// with the files' bytes.
QMap<QString, QByteArray> Tree(const QString &root)
{
    // The map is sorted by key, so keys() can be compared with a literal list as long as that list
    // is in sorted order.
    QMap<QString, QByteArray> tree;
    // Hidden brings in names that start with a dot, which is how stray temporaries get noticed.
    // FollowSymlinks is not given, so a link to a folder is recorded as a folder but not entered,
    // and a link that leads upwards cannot make this walk endless.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            tree.insert(relative + u'/', {});
        else
            tree.insert(relative, ReadBytes(path));
    }
    return tree;
}

// Takes an absolute time, not an age, and sets both access and modification time. Call it after
// the file's last write, since writing moves the time again. A failing QCOMPARE returns only from
// this helper; the test that called it is marked failed but runs on.
void SetAge(const QString &file, qint64 secondsSinceEpoch)
{
    utimbuf times{time_t(secondsSinceEpoch), time_t(secondsSinceEpoch)};
    QCOMPARE(::utime(QFile::encodeName(file).constData(), &times), 0);
}

// Whole seconds, the unit SetAge works in, so a time set there compares equal here.
qint64 Mtime(const QString &file)
{
    return QFileInfo(file).lastModified().toSecsSinceEpoch();
}


// What a transfer showed and asked.
struct TSeen
{
    QStringList Messages;
    QStringList Asked;
    QList<int> Answers; // given in turn; 5 (abort) when they run out
    // The hooks hold a pointer to this object, so a TSeen has to stay in place and outlive the
    // engine that uses them. The tests do this by declaring it before the engine.
    TTransferHooks Hooks()
    {
        TTransferHooks hooks;
        hooks.Message = [this](const QString &text) { Messages << text; };
        // Every question is recorded before it is answered, so the length of Asked is the number
        // of prompts even when Answers has run out.
        hooks.AskOverwrite = [this](const QString &name) {
            Asked << name;
            return Answers.isEmpty() ? int(OverwriteAsk) : Answers.takeFirst();
        };
        return hooks;
    }
};

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT

    test::TProftpdServer FServer;
    // One connection serves all the tests of this class, so callbacks and settings given to the
    // client stay on it after a test ends. It is declared after FServer and therefore destroyed
    // before it.
    TFtpClient FClient;
    // Replaced in init(), which deletes the previous test's folder along with its files.
    std::unique_ptr<QTemporaryDir> FLocal;
    QString FSite; // the server's side of the remote folder "/t"

    QString Local(const QString &name = {}) const { return FLocal->filePath(name); }

    // Connects only if there is no connection yet, or if an earlier test lost it, and then changes
    // folder in either case.
    void ConnectInto(const QString &folder)
    {
        if (!FClient.Connected()) {
            FClient.SetSettings(FServer.Settings());
            FClient.Connect();
        }
        FClient.Cwd(folder);
    }

private slots:
    void initTestCase()
    {
        const QString why = FServer.Start();
        // A reason containing "skipped" means the server cannot be run here, and QSKIP in
        // initTestCase skips the whole class. Any other text is a real failure and is reported as
        // one by the check below.
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void init()
    {
        // The order matters: the server's folder is emptied and made anew before the client enters
        // it. The client may still be in the deleted folder of the previous test, so the change to
        // "/t" is needed each time, even on a live connection.
        FLocal = std::make_unique<QTemporaryDir>();
        FSite = FServer.Home() + QStringLiteral("/t");
        QDir(FSite).removeRecursively();
        QVERIFY(QDir().mkpath(FSite));
        ConnectInto(QStringLiteral("/t"));
    }

    // The rows fix that 5 seconds count as equal and 60 as different, in both directions. Where
    // between them the limit lies is not tested.
    void ageComparisonHasATolerance_data()
    {
        QTest::addColumn<int>("localMinusRemote");
        QTest::addColumn<int>("expected");
        QTest::newRow("same") << 0 << 0;
        QTest::newRow("5 s newer") << 5 << 0;
        QTest::newRow("5 s older") << -5 << 0;
        QTest::newRow("a minute newer") << 60 << 1;
        QTest::newRow("a minute older") << -60 << -1;
    }
    void ageComparisonHasATolerance()
    {
        QFETCH(int, localMinusRemote);
        QFETCH(int, expected);
        const QDateTime remote = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        // The result is the sign of local minus remote: 60 s newer gives 1, 60 s older gives -1,
        // and a difference within the tolerance gives 0.
        QCOMPARE(CompareFileAge(remote.addSecs(localMinusRemote), remote), expected);
        // The same instant in another zone is the same time.
        QCOMPARE(CompareFileAge(remote.addSecs(localMinusRemote).toOffsetFromUtc(-5 * 3600), remote), expected);
        // An invalid time counts as the same age, so a file whose time is unknown is neither newer
        // nor older.
        QCOMPARE(CompareFileAge(QDateTime(), remote), 0);
    }

    // Three existing local files, older than the server's by `age` seconds;
    // the prompt's answers in turn; which files were replaced.
    void overwriteAnswers_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("replaced"); // of a, b, c
        QTest::newRow("0 asks for each") << QList<int>{0, 0, 0} << 60 << 3 << "abc";
        QTest::newRow("1 asks once") << QList<int>{1} << 60 << 1 << "abc";
        // The prompts come in the order a, b, c: 2 keeps a, 0 replaces b, 2 keeps c. That makes
        // three questions and only b replaced.
        QTest::newRow("2 skips one, asks again") << QList<int>{2, 0, 2} << 60 << 3 << "b";
        QTest::newRow("3 with a minute replaces") << QList<int>{3} << 60 << 1 << "abc";
        // The local files are older by just 5 s, which is within the tolerance of CompareFileAge,
        // so the one answer given for a leaves all three as they are.
        QTest::newRow("3 with 5 s keeps") << QList<int>{3} << 5 << 1 << "";
        QTest::newRow("4 never") << QList<int>{4} << 60 << 1 << "";
        // The 0 replaces a, then the 5 given for b ends the run, so c is never asked about and the
        // count stays at two.
        QTest::newRow("0 then abort") << QList<int>{0, 5} << 60 << 2 << "a";
    }
    void overwriteAnswers()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, age);
        QFETCH(int, asked);
        QFETCH(QString, replaced);
        // Both sides get fixed times measured from one moment an hour ago, so their difference is
        // exactly `age` and does not depend on how long the writes take.
        const qint64 remoteTime = QDateTime::currentSecsSinceEpoch() - 3600;
        for (const QString name : {"a", "b", "c"}) {
            QVERIFY(WriteBytes(FSite + u'/' + name, "server " + name.toLatin1()));
            SetAge(FSite + u'/' + name, remoteTime);
            QVERIFY(WriteBytes(Local(name), "local"));
            SetAge(Local(name), remoteTime - age);
        }
        QVERIFY(WriteBytes(FSite + QStringLiteral("/new"), "new"));
        TSeen seen;
        seen.Answers = answers;
        std::atomic<bool> abort{false};
        // The third argument is the number of retries. With 0, a failed file is not tried again,
        // so nothing but the answers decides the outcome.
        TTransferEngine engine(FClient, abort, 0, seen.Hooks());
        // "new" stands between a and b on purpose: it has no local counterpart, and its place in
        // the order shows whether an abort came before or after it.
        engine.Download({QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("b"), QStringLiteral("c")},
                        FLocal->path());
        QCOMPARE(seen.Asked.size(), asked); // a missing target is never asked about
        // Any content other than "local" counts as replaced, and this must agree with whether the
        // row's string holds the file's letter.
        for (const QString name : {"a", "b", "c"})
            QCOMPARE(ReadBytes(Local(name)) != "local", replaced.contains(name));
        // The engine itself raises the shared flag when the answer is 5; nothing else in this test
        // sets it.
        QCOMPARE(abort.load(), answers.contains(5));
        // "new" comes right after a, so it is missing only if the very first answer was 5. In the
        // row {0, 5} the 5 has index 1, so a and "new" have both arrived by the time b is refused.
        QCOMPARE(QFileInfo::exists(Local(QStringLiteral("new"))), !answers.contains(5) || answers.indexOf(5) > 0);
    }

    void olderUploadsFollowTheAnswerToo()
    {
        // Despite its name this is an hour ago, the common base for the times on both sides.
        const qint64 now = QDateTime::currentSecsSinceEpoch() - 3600;
        for (const QString name : {"newer", "same"}) {
            QVERIFY(WriteBytes(FSite + u'/' + name, "server"));
            SetAge(FSite + u'/' + name, now);
            QVERIFY(WriteBytes(Local(name), "local"));
        }
        // For uploads the roles are swapped: the local file is the source, so being 60 s newer
        // makes the remote one older and replaceable, while 5 s falls within the tolerance.
        SetAge(Local(QStringLiteral("newer")), now + 60);
        SetAge(Local(QStringLiteral("same")), now + 5);
        TSeen seen;
        seen.Answers = {OverwriteOlder};
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, seen.Hooks());
        engine.Upload({Local(QStringLiteral("newer")), Local(QStringLiteral("same"))});
        // One answer covers both files. It is given for "newer", and "same" is then decided by its
        // age without a second question.
        QCOMPARE(seen.Asked, QStringList{QStringLiteral("newer")});
        QCOMPARE(ReadBytes(FSite + QStringLiteral("/newer")), QByteArray("local"));
        QCOMPARE(ReadBytes(FSite + QStringLiteral("/same")), QByteArray("server"));
    }

    // Uploads a tree, compares it, then downloads it into a new folder and compares again.
    // Problems() is checked first each time, so a refused file shows up with its message and not
    // just as a difference between trees.
    void treesAreTheSameBothWays()
    {
        const QString source = Local(QStringLiteral("source/site tree"));
        // An empty folder has no file that would cause it to be made, so it only arrives if
        // folders are created in their own right.
        QVERIFY(QDir().mkpath(source + QStringLiteral("/empty folder")));
        QVERIFY(QDir().mkpath(source + QStringLiteral("/sub/déjà vu/deeper")));
        QVERIFY(WriteBytes(source + QStringLiteral("/zero"), ""));
        QVERIFY(WriteBytes(source + QStringLiteral("/with blank.html"), "<p>a b</p>\n"));
        QVERIFY(WriteBytes(source + QStringLiteral("/sub/déjà vu/größe.txt"), QByteArray(300000, 'x')));
        // The name begins with a blank, not with the dot. Splitting a listing line at blanks, or
        // trimming the name, would lose it.
        QVERIFY(WriteBytes(source + QStringLiteral("/sub/déjà vu/deeper/ .hidden"), "h"));
        std::atomic<bool> abort{false};
        TTransferEngine up(FClient, abort, 0, {});
        up.Upload({source});
        QCOMPARE(up.Problems(), QStringList());
        QCOMPARE(Tree(FSite + QStringLiteral("/site tree")), Tree(source));

        // The local files now carry the server's times.
        const QString big = QStringLiteral("/site tree/sub/déjà vu/größe.txt");
        // The remote path starts with "/site tree", which is 10 characters long, so mid(10) leaves
        // "/sub/déjà vu/größe.txt", the path below `source`.
        QCOMPARE(Mtime(source + big.mid(10)), Mtime(FSite + big));

        // A time far in the past cannot be mistaken for the moment of the download, so the check
        // below proves that the time was taken from the server.
        SetAge(FSite + big, 1600000000);
        TTransferEngine down(FClient, abort, 0, {});
        // The folder "copy" does not exist yet; the download has to make it.
        down.Download({QStringLiteral("site tree")}, Local(QStringLiteral("copy")));
        QCOMPARE(down.Problems(), QStringList());
        QCOMPARE(Tree(Local(QStringLiteral("copy/site tree"))), Tree(source));
        QCOMPARE(Mtime(Local(QStringLiteral("copy")) + big), qint64(1600000000));
        // No partial files are left behind.
        QVERIFY(!Tree(Local(QStringLiteral("copy"))).keys().join(u'|').contains(QLatin1String(".part")));
    }

    // In ASCII mode line ends travel as CR LF, so the local copy must have them turned back into a
    // plain "\n". The name must also be recognised as a file and not be walked as a folder.
    void asciiModeStillTellsFilesFromFolders()
    {
        QVERIFY(WriteBytes(FSite + QStringLiteral("/page.html"), "line\n"));
        FClient.SetTransferType(TFtpTransferType::Ascii);
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.Download({QStringLiteral("page.html")}, FLocal->path());
        QVERIFY(QFileInfo(Local(QStringLiteral("page.html"))).isFile());
        QCOMPARE(ReadBytes(Local(QStringLiteral("page.html"))), QByteArray("line\n"));
    }

    void folderLinksAreNotFollowed()
    {
        QVERIFY(QDir().mkpath(FSite + QStringLiteral("/loop/inner")));
        QVERIFY(WriteBytes(FSite + QStringLiteral("/loop/inner/f"), "f"));
        // Seen from loop/inner the target "../../loop" is the top of the downloaded tree, so
        // following it would go round without end.
        QVERIFY(QFile::link(QStringLiteral("../../loop"), FSite + QStringLiteral("/loop/inner/up")));
        QVERIFY(QFile::link(QStringLiteral("f"), FSite + QStringLiteral("/loop/inner/f-link")));
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.Download({QStringLiteral("loop")}, FLocal->path());
        QCOMPARE(engine.Problems(), QStringList());
        const QMap<QString, QByteArray> tree = Tree(Local(QStringLiteral("loop")));
        // The link to a file arrives as a file under its own name, while "up" is left out without
        // a problem being reported. The list is in the sorted order of the map.
        QCOMPARE(tree.keys(), (QStringList{QStringLiteral("inner/"), QStringLiteral("inner/f"), QStringLiteral("inner/f-link")}));
    }

    // proftpd answers a plain LIST without names that start with a dot.
    void folderDownloadKeepsDotFiles()
    {
        // No mkpath comes before these writes; the test relies on WriteBytes to make the folders
        // on the way.
        QVERIFY(WriteBytes(FSite + QStringLiteral("/img/deep/.htaccess"), "deny"));
        QVERIFY(WriteBytes(FSite + QStringLiteral("/img/.well-known/x"), "x"));
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.Download({QStringLiteral("img")}, FLocal->path());
        QCOMPARE(engine.Problems(), QStringList());
        QCOMPARE(Tree(Local(QStringLiteral("img"))).keys(),
                 (QStringList{".well-known/", ".well-known/x", "deep/", "deep/.htaccess"}));
    }

    // A file replaced by an upload keeps its mode, and nothing is left of
    // the temporary it travelled in.
    void uploadReplacesThroughATemporaryKeepingTheMode()
    {
        const QString target = FSite + QStringLiteral("/run.cgi");
        QVERIFY(WriteBytes(target, "old"));
        // Adds up to 0755. The execute bits are what a newly created file would normally lack, so
        // they show whether the mode was carried over.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
        QVERIFY(WriteBytes(Local(QStringLiteral("run.cgi")), "new script"));
        QByteArray log;
        FClient.OnLog = [&log](const QByteArray &line) { log += line + '\n'; };
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.UploadPauseMs = 0;
        // The result is kept in a variable and checked only after OnLog is cleared. A failing
        // QVERIFY returns at once and would leave the shared client holding a reference to the
        // dead `log`.
        const bool stored = engine.UploadSingle(Local(QStringLiteral("run.cgi")), QStringLiteral("run.cgi"));
        FClient.OnLog = nullptr;
        QVERIFY(stored);
        QCOMPARE(ReadBytes(target), QByteArray("new script"));
        // The content alone would look the same after a direct write; the rename command proves
        // that the temporary was used.
        QVERIFY(log.contains("RNTO run.cgi"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also carries.
        QCOMPARE(st.st_mode & 0777, mode_t(0755));
        // Hidden is needed here, since the upload's temporary has a name that starts with a dot.
        QCOMPARE(QDir(FSite).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run.cgi")});
    }

    // Names of 250 to 255 bytes: the partial file must stay within the
    // file system's limit and be found again for a resume.
    void longNamesDownloadAndResume_data()
    {
        QTest::addColumn<int>("bytes");
        // Even the shorter name is too long for the plain scheme: a dot, 250 bytes and ".part"
        // make 256, one more than the 255 allowed. The partial name must therefore be shortened in
        // both rows.
        QTest::newRow("250") << 250;
        QTest::newRow("255") << 255;
    }
    void longNamesDownloadAndResume()
    {
        QFETCH(int, bytes);
        // All characters are ASCII, so characters equal bytes: for 250 that is 246 times "n" plus
        // the 4 of ".txt".
        const QString name = QString(bytes - 4, u'n') + QStringLiteral(".txt");
        const QByteArray content(100000, 'c');
        QVERIFY(WriteBytes(FSite + u'/' + name, content));
        const QString local = Local(name);
        const QString partial = TFtpClient::PartialFileName(local);
        QVERIFY(QFileInfo(partial).fileName().toUtf8().size() <= 255);
        // The same path must give the same partial name on every call, otherwise a later run could
        // not find what an earlier one left behind.
        QCOMPARE(TFtpClient::PartialFileName(local), partial);
        // Plants the first 40000 bytes as if a download had been cut there. The Get below, asked
        // to resume, has to add the other 60000 and then move the file to its real name.
        QVERIFY(WriteBytes(partial, content.left(40000)));
        FClient.Get(name, local, true);
        QCOMPARE(ReadBytes(local), content);
        QVERIFY(!QFileInfo::exists(partial));
        // With the local file gone the engine has nothing to ask about, which matters because it
        // is given no hooks.
        QVERIFY(QFile::remove(local));
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.Download({name}, FLocal->path());
        QCOMPARE(engine.Problems(), QStringList());
        QCOMPARE(ReadBytes(local), content);
        // And back up, through a temporary of a short name.
        engine.UploadPauseMs = 0;
        // Removing the server's copy makes sure that the content compared at the end comes from
        // the upload.
        QVERIFY(QFile::remove(FSite + u'/' + name));
        QVERIFY(engine.UploadSingle(local, name));
        QCOMPARE(ReadBytes(FSite + u'/' + name), content);
    }

    void singleUploadMakesTheFoldersOfItsPath()
    {
        QVERIFY(WriteBytes(Local(QStringLiteral("doc.html")), "doc"));
        std::atomic<bool> abort{false};
        TTransferEngine engine(FClient, abort, 0, {});
        engine.UploadPauseMs = 0;
        QVERIFY(engine.UploadSingle(Local(QStringLiteral("doc.html")), QStringLiteral("new/sub/doc.html")));
        QCOMPARE(ReadBytes(FSite + QStringLiteral("/new/sub/doc.html")), QByteArray("doc"));
        // The client must still be in its old folder after "new" and "new/sub" are made, or the
        // relative paths of later uploads would go astray.
        QCOMPARE(FClient.Pwd(), QStringLiteral("/t"));
    }

    void abortMidFileStartsNoFurtherFile()
    {
        // 4 << 20 is 4194304 bytes, enough for progress to be reported while the first file is
        // still on its way.
        for (const QString name : {"1", "2", "3"})
            QVERIFY(WriteBytes(FSite + u'/' + name, QByteArray(4 << 20, name.at(0).toLatin1())));
        std::atomic<bool> abort{false};
        TTransferHooks hooks;
        hooks.Progress = [&](qint64, qint64 position) {
            if (position > 0)
                abort = true; // as the dialog's Abort does, mid-file
        };
        // Three retries are allowed, so the test also shows that an abort does not lead to further
        // attempts.
        TTransferEngine engine(FClient, abort, 3, hooks);
        // The progress hook is fed by the client, as the transfer thread does.
        FClient.OnWork = [&](TFtpWorkMode, qint64 bytes) {
            // The callback returns true whatever the flag says, so the flag alone carries the
            // abort to the engine.
            hooks.Progress(0, bytes);
            return true;
        };
        engine.Download({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, FLocal->path());
        // The callback refers to locals of this test, so it is removed from the shared client
        // before any check can return early.
        FClient.OnWork = nullptr;
        QCOMPARE(ReadBytes(Local(QStringLiteral("1"))).size(), 4 << 20); // the file in progress completes
        QVERIFY(!QFileInfo::exists(Local(QStringLiteral("2"))));
        QVERIFY(!QFileInfo::exists(Local(QStringLiteral("3"))));
    }

    // Two separate engines, so that each one's Problems() holds just its own failure. In both
    // cases what already stood in the way must survive.
    void localWriteFailuresAreReported()
    {
        // A folder stands where the file would go; a target under a file.
        QVERIFY(WriteBytes(FSite + QStringLiteral("/taken"), "remote"));
        QVERIFY(QDir().mkpath(Local(QStringLiteral("taken/keep"))));
        QVERIFY(WriteBytes(Local(QStringLiteral("plain")), "p"));
        std::atomic<bool> abort{false};
        TSeen seen;
        // Agreeing to overwrite makes sure that the failure comes from the folder in the way and
        // not from a refused prompt.
        seen.Answers = {OverwriteAll};
        TTransferEngine engine(FClient, abort, 1, seen.Hooks());
        engine.Download({QStringLiteral("taken")}, FLocal->path());
        TTransferEngine under(FClient, abort, 0, {});
        QVERIFY(QDir().mkpath(FSite + QStringLiteral("/folder")));
        under.Download({QStringLiteral("folder")}, Local(QStringLiteral("plain")));
        // One retry is allowed, yet the file is listed once: problems are counted per file, not
        // per attempt.
        QCOMPARE(engine.Problems().size(), 1);
        QVERIFY(engine.Problems().first().contains(QLatin1String("taken")));
        QVERIFY(QFileInfo(Local(QStringLiteral("taken/keep"))).isDir());
        QCOMPARE(under.Problems().size(), 1);
        QCOMPARE(ReadBytes(Local(QStringLiteral("plain"))), QByteArray("p"));
    }
};

// The faults only a scripted server makes on demand.
class TestTransferFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FLocal;
    QString Local(const QString &name = {}) const { return FLocal->filePath(name); }

private slots:
    // Each test also starts a server and a client of its own, so scripted faults do not carry over
    // to the next one.
    void init() { FLocal = std::make_unique<QTemporaryDir>(); }

    void alwaysFailingDownloadCountsItsResumes()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        // Every RETR gets this refusal, so no retry can succeed and no byte of the file arrives.
        script.Raw.insert("RETR", "550 Disk trouble\r\n");
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("page.html"), "new");
        QVERIFY(WriteBytes(Local(QStringLiteral("page.html")), "earlier"));
        TSeen seen;
        seen.Answers = {OverwriteOne};
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 2, seen.Hooks());
        engine.Download({QStringLiteral("page.html")}, FLocal->path());
        QCOMPARE(seen.Messages, (QStringList{QStringLiteral("Resume Download 1 of 2"), QStringLiteral("Resume Download 2 of 2")}));
        // Three in all: the first attempt and the two resumes that the messages count.
        QCOMPARE(server.Commands().filter(QRegularExpression(QStringLiteral("^RETR"))).size(), 3);
        QCOMPARE(ReadBytes(Local(QStringLiteral("page.html"))), QByteArray("earlier"));
        QCOMPARE(engine.Problems().size(), 1);
        QVERIFY(engine.Problems().first().contains(QLatin1String("Disk trouble")));
        // As nothing was received, no partial file may remain, not even an empty one.
        QCOMPARE(QDir(FLocal->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});
    }

    void cutDownloadResumesFromThePartialFile()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        // The first RETR breaks off after 100000 of 300000 bytes. A single retry is allowed, so
        // the second attempt has to bring all of the remaining 200000.
        script.CutRetrAfter = 100000;
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        QByteArray content(300000, Qt::Uninitialized);
        // Gives the bytes a pattern, such as 7 for index 1 and 3 for index 37 (259 modulo 256), so
        // that a rest joined at the wrong offset would usually be noticed. It also fills every
        // byte of the uninitialised array.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7);
        server.PutFile(QStringLiteral("big.bin"), content);
        QVERIFY(WriteBytes(Local(QStringLiteral("big.bin")), "earlier"));
        TSeen seen;
        seen.Answers = {OverwriteOne};
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 1, seen.Hooks());
        engine.Download({QStringLiteral("big.bin")}, FLocal->path());
        QCOMPARE(engine.Problems(), QStringList());
        QCOMPARE(ReadBytes(Local(QStringLiteral("big.bin"))), content);
        QVERIFY(server.Commands().contains(QStringLiteral("REST 100000")));
        QCOMPARE(seen.Messages, QStringList{QStringLiteral("Resume Download 1 of 1")});
    }

    // The upload is cut at 100000 of 250000 bytes. Content and length match only if the retry adds
    // the missing 150000 to what the server already has.
    void cutUploadAppendsTheRest()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.CutStorAfter = 100000;
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        const QByteArray content(250000, 'u');
        QVERIFY(WriteBytes(Local(QStringLiteral("up.bin")), content));
        std::atomic<bool> abort{false};
        TSeen seen;
        TTransferEngine engine(client, abort, 2, seen.Hooks());
        engine.UploadPauseMs = 0;
        QVERIFY(engine.UploadSingle(Local(QStringLiteral("up.bin")), QStringLiteral("up.bin")));
        QCOMPARE(server.File(QStringLiteral("up.bin")), content);
    }

    // The bytes travel in a temporary beside the target: a cut upload
    // leaves the old file as it was, and the temporary goes again.
    void cutUploadLeavesTheOldTarget()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.CutStorAfter = 5;
        // Without this a second STOR could get through; here every one is cut.
        script.CutEveryStor = true;
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("page.html"), "old page");
        QVERIFY(WriteBytes(Local(QStringLiteral("page.html")), QByteArray(200000, 'n')));
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, {});
        engine.UploadPauseMs = 0;
        QVERIFY(!engine.UploadSingle(Local(QStringLiteral("page.html")), QStringLiteral("page.html")));
        QCOMPARE(server.File(QStringLiteral("page.html")), QByteArray("old page"));
        // The temporary's name is a dot, the target's name and ".upload". Its deletion is looked
        // for in the commands because the old target alone would not show that the partial upload
        // was cleared away.
        QVERIFY(server.Commands().contains(QStringLiteral("DELE .page.html.upload")));
        QCOMPARE(engine.Problems().size(), 1);
    }

    // A server that will not rename gets the file under its name, and the
    // log says why.
    void refusedRenameFallsBackToADirectWrite()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.RefuseRename = true;
        // The listing is what tells the engine that page.html exists, so only that file causes a
        // question; a.html is not in it and goes up unasked.
        script.Listing = "-rw-r--r-- 1 u g 8 Jan 01  2020 page.html\r\n";
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        QByteArray log;
        client.OnLog = [&log](const QByteArray &line) { log += line + '\n'; };
        client.Connect();
        server.PutFile(QStringLiteral("page.html"), "old page");
        QVERIFY(WriteBytes(Local(QStringLiteral("a.html")), "a"));
        QVERIFY(WriteBytes(Local(QStringLiteral("page.html")), "new page"));
        TSeen seen;
        seen.Answers = {OverwriteAll};
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, seen.Hooks());
        engine.UploadPauseMs = 0;
        // The order counts: page.html meets the refusal first, and a.html then shows that the
        // engine remembers it.
        engine.Upload({Local(QStringLiteral("page.html")), Local(QStringLiteral("a.html"))});
        QCOMPARE(engine.Problems(), QStringList());
        // The question names the real file, not the temporary.
        QCOMPARE(seen.Asked, QStringList{QStringLiteral("page.html")});
        QCOMPARE(server.File(QStringLiteral("page.html")), QByteArray("new page"));
        QCOMPARE(server.File(QStringLiteral("a.html")), QByteArray("a"));
        QVERIFY(log.contains("refused to rename"));
        QVERIFY(seen.Messages.join(u'\n').contains(QLatin1String("refused to rename")));
        // Once refused, later files go straight to their names.
        QCOMPARE(server.Commands().filter(QStringLiteral("RNFR")).size(), 1);
        QVERIFY(server.Commands().contains(QStringLiteral("STOR a.html")));
    }

    // A failed upload names the remote file once, whether the path given
    // was relative or absolute.
    void failedUploadNamesTheRemotePathOnce()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.Raw.insert("STOR", "553 Not allowed here\r\n");
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        // Puts the client in "/d", so the absolute "/d/name" and the relative "name" mean the same
        // remote file and must be reported alike.
        client.Cwd(QStringLiteral("/d"));
        QVERIFY(WriteBytes(Local(QStringLiteral("name")), "x"));
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, {});
        engine.UploadPauseMs = 0;
        QVERIFY(!engine.UploadSingle(Local(QStringLiteral("name")), QStringLiteral("/d/name")));
        QVERIFY(!engine.UploadSingle(Local(QStringLiteral("name")), QStringLiteral("name")));
        QCOMPARE(engine.Problems().size(), 2);
        for (const QString &problem : engine.Problems()) {
            // The blank before the path is part of the check: a doubled "/d/d/name:" also contains
            // "/d/name:", but not with a blank in front.
            QVERIFY2(problem.contains(QLatin1String(" /d/name:")), qPrintable(problem));
            QVERIFY2(!problem.contains(QLatin1String("//")), qPrintable(problem));
        }
    }

    // Folders that lead back up: the download ends by itself with a message.
    void loopingTreeDownloadEndsByItself()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        // This listing is given for every folder, so a and b each seem to hold another a and b.
        // The number of folders doubles with each level, and the engine has to find an end by
        // itself.
        script.Listing = "drwxr-xr-x 2 u g 0 Jan 01  2020 a\r\n"
                         "drwxr-xr-x 2 u g 0 Jan 01  2020 b\r\n"
                         "lrwxrwxrwx 1 u g 1 Jan 01  2020 gone -> nowhere\r\n";
        script.RefuseCwd = QStringList{QStringLiteral("/loop/gone")};
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        std::atomic<bool> abort{false};
        std::atomic<bool> done{false};
        // Raises the abort flag if the download is still running after 10 s, so that an endless
        // walk fails the test and does not hang it. The thread looks every 20 ms and ends soon
        // after `done` is set.
        std::thread watchdog([&] {
            QElapsedTimer timer;
            timer.start();
            while (!done.load() && timer.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done.load())
                abort = true;
        });
        TTransferEngine engine(client, abort, 0, {});
        engine.Download({QStringLiteral("loop")}, FLocal->path());
        done = true;
        // The join has to come before the flag is read, and no check that can return may stand
        // between the start of the thread and this line: destroying a thread that was not joined
        // ends the program.
        watchdog.join();
        QVERIFY2(!abort.load(), "the download ran until aborted");
        QVERIFY2(engine.Problems().join(u'\n').contains(QLatin1String("loop")), qPrintable(engine.Problems().join(u'\n')));
        // The server refuses to enter this link's target, so no folder or file of that name may be
        // made locally.
        QVERIFY(!QFileInfo::exists(Local(QStringLiteral("loop/gone"))));
    }

    // A local link inside the target folder leads outside it: a download
    // with "overwrite all" writes nothing there, through a folder link or a
    // file link, and says which link it did not follow.
    void localLinksAreNotFollowed()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.FilesByPath = true;
        script.Listings.insert(QStringLiteral("/d"), "drwxr-xr-x 2 u g 0 Jan 01  2020 sub\r\n"
                                                     "-rw-r--r-- 1 u g 6 Jan 01  2020 f.txt\r\n");
        script.Listings.insert(QStringLiteral("/d/sub"), "-rw-r--r-- 1 u g 6 Jan 01  2020 b.txt\r\n");
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("/d/sub/b.txt"), "remote");
        server.PutFile(QStringLiteral("/d/f.txt"), "remote");
        const QString outside = Local(QStringLiteral("outside-local"));
        QVERIFY(WriteBytes(outside + QStringLiteral("/b.txt"), "precious b"));
        QVERIFY(WriteBytes(outside + QStringLiteral("/f.txt"), "precious f"));
        const QString local = Local(QStringLiteral("local"));
        QVERIFY(QDir().mkpath(local + QStringLiteral("/d")));
        // The link lies in local/d, so "../.." is the test's temporary folder and the target is
        // "outside-local" next to "local".
        QVERIFY(QFile::link(QStringLiteral("../../outside-local"), local + QStringLiteral("/d/sub")));
        QVERIFY(QFile::link(QStringLiteral("../../outside-local/f.txt"), local + QStringLiteral("/d/f.txt")));
        const QMap<QString, QByteArray> before = Tree(outside);
        TSeen seen;
        // The strongest consent the prompt can give; it must not extend to files reached through a
        // link.
        seen.Answers = {OverwriteAll};
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, seen.Hooks());
        engine.Download({QStringLiteral("d")}, local);
        QCOMPARE(Tree(outside), before);
        QVERIFY(QFileInfo(local + QStringLiteral("/d/sub")).isSymLink());
        QVERIFY(QFileInfo(local + QStringLiteral("/d/f.txt")).isSymLink());
        const QString report = engine.Problems().join(u'\n');
        QVERIFY2(report.contains(QLatin1String("local link: ") + local + QLatin1String("/d/sub")), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("local link: ") + local + QLatin1String("/d/f.txt")), qPrintable(report));
        // A single download (the synchronisation's) keeps to its folder too.
        TTransferEngine single(client, abort, 0, {});
        // Sets the folder that a single download may not leave. The local path given below lies
        // under it by name, but runs through the link "sub" and so ends outside.
        single.LocalRoot = local;
        QVERIFY(!single.DownloadSingle(QStringLiteral("/d/sub/b.txt"), local + QStringLiteral("/d/sub/b.txt")));
        QCOMPARE(Tree(outside), before);
    }

    // The server gives a size, sends half and says 226: the transfer failed,
    // the local file stays byte for byte, the half is kept and a resume
    // fetches the rest.
    void aShortTransferIsNoWholeFile()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.ShortRetrAfter = 600000;
        QByteArray data(1200000, 'x');
        // Sets a letter at every 997th byte in the run of "x", so that halves joined at a wrong
        // place would not compare equal.
        for (int i = 0; i < data.size(); i += 997)
            data[i] = char('a' + i % 26);
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("big.bin"), data);
        const QString local = Local(QStringLiteral("big.bin"));
        QVERIFY(WriteBytes(local, "the older copy"));
        TSeen seen;
        seen.Answers = {OverwriteAll};
        std::atomic<bool> abort{false};
        // No retries, so the short attempt is the last one and the state it leaves can be
        // examined.
        TTransferEngine engine(client, abort, 0, seen.Hooks());
        engine.Download({QStringLiteral("big.bin")}, FLocal->path());
        QCOMPARE(ReadBytes(local), QByteArray("the older copy"));
        QCOMPARE(engine.Transferred(), QStringList());
        QCOMPARE(engine.Problems().size(), 1);
        QVERIFY2(engine.Problems()[0].contains(QLatin1String("600000 of 1200000")), qPrintable(engine.Problems()[0]));
        // The received half must be kept under the name PartialFileName gives, where the second
        // engine looks for it.
        QCOMPARE(QFileInfo(TFtpClient::PartialFileName(local)).size(), qint64(600000));
        // With a retry the kept half is resumed: the rest comes and the file is whole.
        TSeen again;
        again.Answers = {OverwriteAll};
        TTransferEngine resuming(client, abort, 1, again.Hooks());
        resuming.Download({QStringLiteral("big.bin")}, FLocal->path());
        QCOMPARE(resuming.Problems(), QStringList());
        QCOMPARE(ReadBytes(local), data);
        // Shows that the rest was asked for from byte 600000, not that the file was merely fetched
        // whole.
        QVERIFY(server.Commands().contains(QStringLiteral("REST 600000")));
    }

    // Real folders made in one minute list alike: they are walked all the
    // same, so the file at the bottom arrives.
    void foldersListingAlikeAreNoLoop()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.FilesByPath = true;
        const QByteArray folder = "drwxr-xr-x 3 u g 4096 Jan 01  2020 x\r\n";
        // Four levels give the very same listing and only the fifth differs. Taking equal listings
        // as the sign of a loop would stop the walk before f.txt.
        for (const char *path : {"/d", "/d/x", "/d/x/x", "/d/x/x/x"})
            script.Listings.insert(QString::fromLatin1(path), folder);
        script.Listings.insert(QStringLiteral("/d/x/x/x/x"), "-rw-r--r-- 1 u g 4 Jan 01  2020 f.txt\r\n");
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("/d/x/x/x/x/f.txt"), "deep");
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, {});
        engine.Download({QStringLiteral("d")}, FLocal->path());
        QCOMPARE(engine.Problems(), QStringList());
        QCOMPARE(ReadBytes(Local(QStringLiteral("d/x/x/x/x/f.txt"))), QByteArray("deep"));
    }

    // Files the listing shows under the names of temporaries are files like
    // any other: downloaded as themselves, never filled or renamed away.
    void temporaryNamesTakeNoListedFile()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.FilesByPath = true;
        script.Listing = "-rw-r--r-- 1 u g 9 Jan 01  2020 .a.txt.part\r\n"
                         "-rw-r--r-- 1 u g 1 Jan 01  2020 a.txt\r\n"
                         "-rw-r--r-- 1 u g 6 Jan 01  2020 .one.txt.upload\r\n";
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        server.PutFile(QStringLiteral("/.a.txt.part"), "real part");
        server.PutFile(QStringLiteral("/a.txt"), "A");
        server.PutFile(QStringLiteral("/.one.txt.upload"), "theirs");
        std::atomic<bool> abort{false};
        TTransferEngine down(client, abort, 0, {});
        // The order is the point: .a.txt.part is already in the local folder when a.txt starts,
        // and that is the very name a.txt would normally use for its partial file.
        down.Download({QStringLiteral(".a.txt.part"), QStringLiteral("a.txt")}, FLocal->path());
        QCOMPARE(down.Problems(), QStringList());
        QCOMPARE(ReadBytes(Local(QStringLiteral(".a.txt.part"))), QByteArray("real part"));
        QCOMPARE(ReadBytes(Local(QStringLiteral("a.txt"))), QByteArray("A"));
        const QString mine = Local(QStringLiteral("up/one.txt"));
        QVERIFY(WriteBytes(mine, "mine"));
        TTransferEngine up(client, abort, 0, {});
        up.UploadPauseMs = 0;
        // The usual temporary for one.txt would be .one.txt.upload, which the listing shows as
        // taken, so the upload has to travel under another name.
        up.Upload({mine});
        QCOMPARE(up.Problems(), QStringList());
        QCOMPARE(server.File(QStringLiteral("/one.txt")), QByteArray("mine"));
        QCOMPARE(server.File(QStringLiteral("/.one.txt.upload")), QByteArray("theirs"));
    }

    void hostileNamesAreRefused()
    {
        test::TFakeFtpServer server;
        test::TFakeFtpServer::TScript script;
        script.Listing = "-rw-r--r-- 1 u g 4 Jan 01 2024 ../escaped\r\n"
                         "-rw-r--r-- 1 u g 4 Jan 01 2024 a\\b\r\n"
                         "drwxr-xr-x 2 u g 4 Jan 01 2024 ..\r\n"
                         "-rw-r--r-- 1 u g 4 Jan 01 2024 ok.txt\r\n";
        TFtpClient client;
        client.SetSettings(FakeSettings(server.Start(script)));
        client.Connect();
        // The files really exist on the server under these names, so a missing local file means
        // that the name was refused and not that the fetch failed.
        for (const QString name : {"../escaped", "a\\b", "ok.txt"})
            server.PutFile(name, "data");
        // The target lies one level below "in", so "../escaped" would land in "in" or in "target".
        // Both are covered by the Tree check, which would show the stray file.
        const QString target = Local(QStringLiteral("in/target"));
        QVERIFY(QDir().mkpath(target));
        std::atomic<bool> abort{false};
        TTransferEngine engine(client, abort, 0, {});
        // Tries the bad names in both ways: in the listing of "site", and directly as a name to
        // download.
        engine.Download({QStringLiteral("site"), QStringLiteral("../escaped")}, target);
        QCOMPARE(ReadBytes(target + QStringLiteral("/site/ok.txt")), QByteArray("data"));
        QCOMPARE(Tree(Local(QStringLiteral("in"))).keys(),
                 (QStringList{QStringLiteral("target/"), QStringLiteral("target/site/"), QStringLiteral("target/site/ok.txt")}));
        // The two bad names in the listing and the one asked for directly make three.
        QCOMPARE(engine.Problems().size(), 3);
        QVERIFY(engine.Problems().join(u'\n').contains(QLatin1String("../escaped")));
        QVERIFY(engine.Problems().join(u'\n').contains(QLatin1String("a\\b")));
    }
};

// Written out because the usual QTEST_MAIN runs a single test class and there are two here.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        // The inner scope destroys the first class, and with it the proftpd server and its client,
        // before the second one begins.
        TestTransfers transfers;
        // qExec returns 0 when all went well. Combining the results with |= keeps a failure of
        // either class, so only zero or non-zero has a meaning: 1 and 2 failures give 3, but 1 and
        // 1 give 1.
        status |= QTest::qExec(&transfers, argc, argv);
    }
    {
        TestTransferFaults faults;
        status |= QTest::qExec(&faults, argc, argv);
    }
    return status;
}

#include "tst_Transfers.moc"

/*
 * Exercises whole-file replacement on a real file system: a save either puts the complete new
 * content under the name or leaves the old file as it was. Ordinary saves run in this process, and
 * a writer function passed as the third argument stands in for the system's write to imitate a
 * failing disk. For a save cut off by a kill, the test starts its own program again as a child,
 * waits for its "writing" line, and then looks at what lies in the folder. Each test has its own
 * temporary folder, so listing that folder shows every leftover.
 */
#include "platform/AtomicFile.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using qx::platform::TFileWriter;
using qx::platform::WriteFileAtomically;

namespace {

using qx::test::ReadBytes;

// Follows links and ignores a failed call: the structure starts zeroed, so a missing path shows up
// as mode 0.
struct stat StatOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Writes a few bytes, then fails as a full disk does.
TFileWriter FailingWriter(int code)
{
    // Held by a shared pointer so that the count outlives this function and copies of the writer
    // go on counting together.
    auto calls = std::make_shared<int>(0);
    return [code, calls](int fd, const char *data, std::size_t size) -> ssize_t {
        // The short first write leaves real data in the temporary before the error. For the 20
        // bytes of "a longer replacement", 2 are written and the next call, for the rest, fails.
        if ((*calls)++ == 0 && size > 2)
            return ::write(fd, data, 2);
        errno = code;
        return -1;
    };
}

// The test binary started again with this variable set saves a big file to
// the path it names, reports "writing" once part of it is written and then
// waits to be killed.
constexpr char kSaveChildTarget[] = "QX_ATOMIC_SAVE_CHILD";

int SaveUntilKilled(const QString &path)
{
    ::umask(022); // the usual one: what a new file would get without the target's mode
    // Far more than the 1 MiB the writer accepts at once, so the save cannot be complete when it
    // reports.
    const QByteArray data(64 * 1024 * 1024, 'x');
    const QString error = WriteFileAtomically(path, data, [](int fd, const char *p, std::size_t n) -> ssize_t {
        // Kept across calls: the first call writes and reports, and each later one sleeps.
        static bool reported = false;
        if (reported) {
            ::pause();
            // pause() returns only after a signal was handled, so the result is that of an
            // interrupted write.
            errno = EINTR;
            return -1;
        }
        const ssize_t written = ::write(fd, p, std::min<std::size_t>(n, 1024 * 1024));
        reported = true;
        std::fputs("writing\n", stdout);
        // Output to a pipe is buffered, so without the flush the parent would wait for the line
        // until its timeout.
        std::fflush(stdout);
        return written;
    });
    // Reached only if the save returned instead of being killed, hence the failing exit code.
    std::fprintf(stderr, "the save ended: %s\n", qPrintable(error));
    return 1;
}

// The hidden temporaries of saves of `name` in `folder`.
QStringList Temporaries(const QString &folder, const QString &name)
{
    // The name is escaped so that its dots match only dots. For "secret.txt",
    // ".secret.txt.abc.tmp" matches, while a capital or an eighth character in the middle part
    // does not.
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.[0-9a-z]{1,7}\\.tmp$").arg(QRegularExpression::escape(name)));
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(ours);
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void writesNewFile()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("a.txt");
        QVERIFY(WriteFileAtomically(path, "hello").isEmpty());
        QCOMPARE(ReadBytes(path, "<unreadable>"), QByteArray("hello"));
    }

    void replacingKeepsPermissionBits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("rwx------") << 0700;
        // Replacing needs write access to the folder, not to the file, so a read-only file can be
        // saved over and must stay read-only.
        QTest::newRow("r--r--r-- (read-only)") << 0444;
        QTest::newRow("rw-r-----") << 0640;
    }

    void replacingKeepsPermissionBits()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        QString path = dir.filePath("file");
        QVERIFY(WriteFileAtomically(path, "old").isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        QVERIFY(WriteFileAtomically(path, "new").isEmpty());
        QCOMPARE(ReadBytes(path, "<unreadable>"), QByteArray("new"));
        // The mask drops the file type bits and keeps the set-user, set-group and sticky bits
        // beside the permissions.
        QCOMPARE(int(StatOf(path).st_mode & 07777), mode);
    }

    void replacingKeepsOwnerWhereAllowed()
    {
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        QTemporaryDir dir;
        QString path = dir.filePath("theirs.txt");
        QVERIFY(WriteFileAtomically(path, "old").isEmpty());
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QVERIFY(WriteFileAtomically(path, "new").isEmpty());
        QCOMPARE(StatOf(path).st_uid, uid_t(65534));
        QCOMPARE(StatOf(path).st_gid, gid_t(65534));
    }

    void refusesTargetsThatAreNotRegularFiles()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe");
        // Opening a pipe for writing normally waits for a reader, so the refusal has to come
        // before that.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString folder = dir.filePath("folder");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        for (const QString &path : {pipe, folder}) {
            const QString error = WriteFileAtomically(path, "data");
            QVERIFY2(error.contains("not a regular file"), qPrintable(error));
        }
        QVERIFY(S_ISFIFO(StatOf(pipe).st_mode));
        QVERIFY(S_ISDIR(StatOf(folder).st_mode));
        // The two entries are the pipe and the folder themselves, so no temporary was left. QDir
        // lists a pipe only with the System flag.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }

    // A write that fails part way (a full disk) names the cause and leaves
    // the old file whole, with nothing beside it.
    void failedWriteReportsCauseAndKeepsOldFile_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("full disk") << ENOSPC << "No space left on device";
        QTest::newRow("quota") << EDQUOT << "quota exceeded";
        QTest::newRow("i/o") << EIO << "Input/output error";
    }

    void failedWriteReportsCauseAndKeepsOldFile()
    {
        QFETCH(int, code);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QString path = dir.filePath("keep.txt");
        QVERIFY(WriteFileAtomically(path, "precious").isEmpty());
        const QString error = WriteFileAtomically(path, "a longer replacement", FailingWriter(code));
        QVERIFY2(error.contains(words, Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(ReadBytes(path, "<unreadable>"), QByteArray("precious"));
        // Hidden files are counted too, because the temporaries begin with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void unwritableFolderReportsCause()
    {
        // A path whose parent is a file fails for root too.
        QTemporaryDir dir;
        const QString file = dir.filePath("plain");
        QVERIFY(WriteFileAtomically(file, "x").isEmpty());
        const QString error = WriteFileAtomically(file + "/child.txt", "data");
        QVERIFY2(error.contains("Not a directory"), qPrintable(error));
        QCOMPARE(ReadBytes(file, "<unreadable>"), QByteArray("x"));
    }

    void symbolicLinkStaysAndItsTargetChanges()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath("real.txt");
        const QString link = dir.filePath("link.txt");
        QVERIFY(WriteFileAtomically(real, "old").isEmpty());
        QVERIFY(QFile::link(real, link));
        QVERIFY(WriteFileAtomically(link, "new").isEmpty());
        // Replacing the link itself would leave a regular file here and "old" in real.txt.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(real, "<unreadable>"), QByteArray("new"));
    }

    void hardLinkedNameGetsANewFile()
    {
        // The other name keeps the old content: replacing is what keeps a
        // failed save from leaving a half-written file.
        QTemporaryDir dir;
        const QString a = dir.filePath("a.txt");
        const QString b = dir.filePath("b.txt");
        QVERIFY(WriteFileAtomically(a, "old").isEmpty());
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        QVERIFY(WriteFileAtomically(a, "new").isEmpty());
        QCOMPARE(ReadBytes(a, "<unreadable>"), QByteArray("new"));
        QCOMPARE(ReadBytes(b, "<unreadable>"), QByteArray("old"));
    }

    // A save killed part way: its partial copy was never more readable than
    // the file, the file stays whole, and the next save of that file removes
    // the leftover, but never the temporary of a save still running nor a
    // file that only looks like one.
    void killedSaveLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("secret.txt");
        QVERIFY(WriteFileAtomically(path, "precious").isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        // Each decoy misses the temporary's pattern in one way: no middle part, a space, a
        // capital, eight characters, another file's name, no leading dot.
        const QStringList decoys{".secret.txt.tmp", ".secret.txt.my notes.tmp", ".secret.txt.Abc.tmp",
                                 ".secret.txt.abcdefgh.tmp", ".other.txt.abc.tmp", "secret.txt.abc.tmp"};
        for (const QString &decoy : decoys)
            QVERIFY(WriteFileAtomically(dir.filePath(decoy), "mine").isEmpty());

        // True only once the child has reported, so a partly written temporary exists when the
        // test goes on. The child's error output is forwarded to keep it out of the compared text.
        auto startSave = [&](QProcess &child) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kSaveChildTarget), path);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {});
            return child.waitForStarted(10000) && child.waitForReadyRead(30000)
                   && child.readAllStandardOutput() == "writing\n";
        };
        // CrashExit shows that the child died from the signal and did not end by itself.
        auto kill = [](QProcess &child) {
            child.kill();
            return child.waitForFinished(10000) && child.exitStatus() == QProcess::CrashExit;
        };

        QProcess child;
        // A failing check returns early, and the sleeping child would otherwise stay behind.
        auto end = qScopeGuard([&] {
            child.kill();
            child.waitForFinished(10000);
        });
        QVERIFY(startSave(child));
        const QStringList temporaries = Temporaries(dir.path(), "secret.txt");
        QCOMPARE(temporaries.size(), 1);
        const QString partial = dir.filePath(temporaries.first());
        QVERIFY(QFileInfo(partial).size() > 0);
        // The child's umask of 022 would allow 0644, so 0600 has to come from the target's mode.
        QCOMPARE(int(StatOf(partial).st_mode & 0777), 0600);

        // A save meanwhile leaves the running one's temporary alone.
        QVERIFY(WriteFileAtomically(path, "saved meanwhile").isEmpty());
        // An equal list also shows that the second save removed its own temporary.
        QCOMPARE(Temporaries(dir.path(), "secret.txt"), temporaries);

        QVERIFY(kill(child));
        QCOMPARE(ReadBytes(path, "<unreadable>"), QByteArray("saved meanwhile"));
        QVERIFY(QFileInfo::exists(partial)); // what a kill leaves

        // The child is dead by now, so its temporary no longer belongs to a running save and may
        // go.
        QVERIFY(WriteFileAtomically(path, "last").isEmpty());
        QCOMPARE(ReadBytes(path, "<unreadable>"), QByteArray("last"));
        QCOMPARE(int(StatOf(path).st_mode & 0777), 0600);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne("secret.txt");
        QStringList expected = decoys;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }
};

int main(int argc, char **argv)
{
    // Tested before anything else, so that the child only saves; otherwise it would run the tests
    // and start children of its own.
    if (qEnvironmentVariableIsSet(kSaveChildTarget))
        return SaveUntilKilled(qEnvironmentVariable(kSaveChildTarget));
    QCoreApplication app(argc, argv);
    TestAtomicFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_AtomicFile.moc"

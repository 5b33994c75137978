// Local attributes and times on Linux: read-only as the write bits, hidden
// from a leading dot, the birth time read where it is kept, times set to the
// nanosecond, and trees walked without ever going through a link.
#include "platform/FileAttributes.h"
#include "tests/common/FileStat.h"
#include "tests/common/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qx::platform;
using namespace qx::test;

namespace QTest {
// Lets a failing QCOMPARE print both times. The text is allocated with qstrdup because Qt Test
// frees it with delete[]. The part after the point is a plain count of nanoseconds, so
// {1000000000, 5} reads as 1000000000.5.
template <>
char *toString(const TFileTime &t)
{
    return qstrdup(QByteArray::number(t.Seconds).append('.').append(QByteArray::number(t.Nanoseconds)).constData());
}
} // namespace QTest

// Each test that touches the disk builds its files in its own temporary folder, changes them
// through ApplyFileAttributes or the test helpers, and reads the result back from the file system.
// The two pure conversions, of modes and of times, are checked with numbers alone.
class TestFileAttributes : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyIsTheWriteBits_data()
    {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<unsigned>("expected");
        QTest::newRow("set clears every write bit") << 0664u << true << 0444u;
        QTest::newRow("set on a program") << 0775u << true << 0555u;
        // The leading 4 is the set-user bit; only the three write bits may go, so 04755 becomes
        // 04555.
        QTest::newRow("special bits stay") << 04755u << true << 04555u;
        // Clearing read-only adds write for the owner alone: 0444 becomes 0644, not 0666.
        QTest::newRow("cleared gives the owner write") << 0444u << false << 0644u;
        QTest::newRow("cleared on an owner-only file") << 0400u << false << 0600u;
        // One write bit, here the group's, is enough for a file not to count as read-only, so
        // nothing needs to be added.
        QTest::newRow("already writable by the group stays") << 0460u << false << 0460u;
        QTest::newRow("already read-only stays") << 0500u << true << 0500u;
    }
    void readOnlyIsTheWriteBits()
    {
        QFETCH(unsigned, mode);
        QFETCH(bool, readOnly);
        QFETCH(unsigned, expected);
        QCOMPARE(ModeForReadOnly(mode, readOnly), expected);
        // The new mode must also read back as the state that was asked for.
        QCOMPARE(IsReadOnlyMode(expected), readOnly);
    }

    void readsModeHiddenAndTimes()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain.txt"), dotted = dir.filePath(".dotted");
        QVERIFY(WriteBytes(plain, "p"));
        QVERIFY(WriteBytes(dotted, "d"));
        QVERIFY(SetMode(plain, 0444));
        // The access time comes first and the modified time second, as the checks below show. The
        // value 999999999 is the largest nanosecond part a time can have.
        QVERIFY(SetTimes(plain, {1600000000, 111}, {1500000000, 999999999}));
        const TFileAttributes a = ReadFileAttributes(plain);
        QVERIFY(a.Exists);
        QVERIFY(a.ReadOnly);
        QVERIFY(!a.Hidden);
        QVERIFY(!a.IsFolder);
        QCOMPARE(a.Mode, 0444u);
        QCOMPARE(a.Modified, (TFileTime{1500000000, 999999999}));
        QCOMPARE(a.Accessed, (TFileTime{1600000000, 111}));
        // The birth time, where the file system keeps one, is when the file was made.
        struct statx sx{};
        // The kernel is asked directly, as the file system decides whether there is a birth time.
        // The returned mask says whether the field was filled, and Created must be empty exactly
        // when it was not.
        QCOMPARE(::statx(AT_FDCWD, QFile::encodeName(plain).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx), 0);
        QCOMPARE(a.Created.has_value(), bool(sx.stx_mask & STATX_BTIME));
        if (a.Created)
            QCOMPARE(*a.Created, (TFileTime{qint64(sx.stx_btime.tv_sec), qint32(sx.stx_btime.tv_nsec)}));

        const TFileAttributes d = ReadFileAttributes(dotted);
        QVERIFY(d.Hidden);
        QVERIFY(!d.ReadOnly);
        QVERIFY(ReadFileAttributes(dir.path()).IsFolder);
        // A missing file is reported inside the result, with Exists false and a reason in Error.
        const TFileAttributes gone = ReadFileAttributes(dir.filePath("missing"));
        QVERIFY(!gone.Exists);
        QVERIFY(!gone.Error.isEmpty());
    }

    void setsTimesToTheNanosecond()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("t.txt");
        QVERIFY(WriteBytes(file, "t"));
        // Only the fields that are given a value are applied; the others leave the file as it is.
        TAttributeChange change;
        change.Modified = TFileTime{1700000000, 123456789};
        change.Accessed = TFileTime{1650000000, 987654321};
        const TAttributeReport report = ApplyFileAttributes(file, change, false);
        QCOMPARE(report.Failures.size(), 0);
        // Done counts items and not changes: two times set on one file make 1.
        QCOMPARE(report.Done, qint64(1));
        QCOMPARE(Mtime(file), (TFileTime{1700000000, 123456789}));
        QCOMPARE(Atime(file), (TFileTime{1650000000, 987654321}));

        // Only the modified time: the access time stays as it was.
        change = {};
        change.Modified = TFileTime{1000000000, 5};
        QCOMPARE(ApplyFileAttributes(file, change, false).Failures.size(), 0);
        QCOMPARE(Mtime(file), (TFileTime{1000000000, 5}));
        QCOMPARE(Atime(file), (TFileTime{1650000000, 987654321}));
    }

    void readOnlyChangesTheWriteBitsOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("r.txt");
        QVERIFY(WriteBytes(file, "r"));
        QVERIFY(SetMode(file, 0664));
        // Different nanoseconds for the two times, so that a mix-up of them would show.
        QVERIFY(SetTimes(file, {1600000000, 1}, {1600000000, 2}));
        TAttributeChange change;
        change.ReadOnly = true;
        QCOMPARE(ApplyFileAttributes(file, change, false).Failures.size(), 0);
        QCOMPARE(ModeOf(file), 0444u);
        QVERIFY(ReadFileAttributes(file).ReadOnly);
        // No time was asked for: none changed.
        QCOMPARE(Mtime(file), (TFileTime{1600000000, 2}));
        change.ReadOnly = false;
        QCOMPARE(ApplyFileAttributes(file, change, false).Failures.size(), 0);
        // The file began as 0664 but comes back as 0644, because the group's write bit is not
        // remembered once it has been cleared.
        QCOMPARE(ModeOf(file), 0644u);
    }

    void treeNeverGoesThroughLinks()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("tree"), outside = dir.filePath("outside");
        QVERIFY(WriteBytes(tree + "/a.txt", "a"));
        QVERIFY(WriteBytes(tree + "/sub/b.txt", "b"));
        QVERIFY(WriteBytes(outside + "/precious.txt", "p"));
        QVERIFY(SetMode(outside + "/precious.txt", 0664));
        QVERIFY(SetMode(outside, 0775));
        const TFileTime old{1400000000, 400};
        QVERIFY(SetTimes(outside + "/precious.txt", old, old));
        // The folder's times are set after its file was made, since creating an entry changes the
        // folder's modified time. The links below are created inside the tree and so leave these
        // times alone.
        QVERIFY(SetTimes(outside, old, old));
        QVERIFY(QFile::link(outside, tree + "/sub/folder-link"));
        QVERIFY(QFile::link(outside + "/precious.txt", tree + "/file-link"));

        TAttributeChange change;
        change.ReadOnly = true;
        change.Modified = TFileTime{1700000000, 700};
        // Differs from the modified time, so that setting one in place of the other is noticed.
        change.Accessed = TFileTime{1710000000, 710};
        const TAttributeReport report = ApplyFileAttributes(tree, change, true);
        QCOMPARE(report.Failures.size(), 0);
        QCOMPARE(report.Done, qint64(6)); // tree, a.txt, sub, b.txt and the two links
        // Folders and files alike must have lost their write bits. This also means that a folder's
        // contents have to be reachable while the folder itself turns read-only.
        for (const QString &path : {tree, tree + "/a.txt", tree + "/sub", tree + "/sub/b.txt"}) {
            QVERIFY2(IsReadOnlyMode(ModeOf(path)), qPrintable(path));
            QCOMPARE(Mtime(path), (TFileTime{1700000000, 700}));
        }
        // A folder's own access time is set after its contents were read.
        QCOMPARE(Atime(tree), (TFileTime{1710000000, 710}));
        QCOMPARE(Atime(tree + "/sub"), (TFileTime{1710000000, 710}));
        // The links got their own times; what they point to is untouched.
        QCOMPARE(Mtime(tree + "/sub/folder-link"), (TFileTime{1700000000, 700}));
        // Following folder-link would have made this folder 0555, and following file-link would
        // have made the file 0444.
        QCOMPARE(ModeOf(outside), 0775u);
        QCOMPARE(ModeOf(outside + "/precious.txt"), 0664u);
        QCOMPARE(Mtime(outside + "/precious.txt"), old);
        QCOMPARE(Mtime(outside), old);
        QCOMPARE(Atime(outside + "/precious.txt"), old);
        // Writable again, so the folder can go (for a user without root's rights).
        change = {};
        change.ReadOnly = false;
        QCOMPARE(ApplyFileAttributes(tree, change, true).Failures.size(), 0);
        QVERIFY(!IsReadOnlyMode(ModeOf(tree + "/sub")));
    }

    void oneFailureDoesNotStopTheRest()
    {
        // Nesting deeper than the walk goes is reported for that folder;
        // everything around it is still done.
        QTemporaryDir dir;
        QString deep = dir.filePath("top");
        // Ends 300 folders below "top", with a path still short enough to be handed to the system
        // whole.
        for (int i = 0; i < 300; ++i)
            deep += QStringLiteral("/d");
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(WriteBytes(dir.filePath("top/beside.txt"), "b"));
        TAttributeChange change;
        change.ReadOnly = true;
        const TAttributeReport report = ApplyFileAttributes(dir.filePath("top"), change, true);
        // The folders form a single chain, so the limit is met once and gives one failure, not one
        // for each folder below it.
        QCOMPARE(report.Failures.size(), 1);
        QVERIFY(report.Failures.first().Error.contains(QLatin1String("too deeply")));
        QVERIFY(IsReadOnlyMode(ModeOf(dir.filePath("top/beside.txt"))));
        QVERIFY(IsReadOnlyMode(ModeOf(dir.filePath("top/d/d/d"))));
        // The deepest folder lies beyond the limit and keeps its write bits, while "top/d/d/d",
        // three levels down, was changed.
        QVERIFY(!IsReadOnlyMode(ModeOf(deep)));
        // Write access is given back so that the temporary folder can be removed. The report is
        // not checked, as the same depth is met again.
        change.ReadOnly = false;
        ApplyFileAttributes(dir.filePath("top"), change, true);
    }

    void aMissingItemIsAFailure()
    {
        QTemporaryDir dir;
        TAttributeChange change;
        change.ReadOnly = true;
        const TAttributeReport report = ApplyFileAttributes(dir.filePath("gone"), change, true);
        // The missing item is counted only as a failure, not as done, and it is named by the path
        // that was passed in.
        QCOMPARE(report.Done, qint64(0));
        QCOMPARE(report.Failures.size(), 1);
        QCOMPARE(report.Failures.first().Path, dir.filePath("gone"));
        QVERIFY(!report.Failures.first().Error.isEmpty());
        // So is an item below a plain file.
        QVERIFY(WriteBytes(dir.filePath("file"), "f"));
        QCOMPARE(ApplyFileAttributes(dir.filePath("file/below"), change, false).Failures.size(), 1);
    }

    void fileTimesConvert()
    {
        const TFileTime t{1700000000, 123456789};
        QCOMPARE(t.ToDateTime().toMSecsSinceEpoch(), Q_INT64_C(1700000000123));
        // QDateTime holds milliseconds, so 123456789 ns comes back as 123000000. For times before
        // the epoch the seconds round down: -1500 ms is second -2 plus 500000000 ns.
        QCOMPARE(TFileTime::FromDateTime(t.ToDateTime()), (TFileTime{1700000000, 123000000}));
        // Before the epoch the nanoseconds stay positive.
        QCOMPARE(TFileTime::FromDateTime(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)), (TFileTime{-2, 500000000}));
    }
};

QTEST_GUILESS_MAIN(TestFileAttributes)
#include "tst_FileAttributes.moc"

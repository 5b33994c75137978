// Packing items into a zip: folders recursive with relative names, the
// password and level, appending, the archive inside a folder being zipped,
// unreadable items and failed writes. Archives are read back with libzip
// and with independent readers (Debian's unzip, 7-Zip).

#include "zip/ZipPacker.h"

#include "tests/common/TestFiles.h"
#include "tests/zip/ZipFixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;
using qx::test::EntryEncryption;
using qx::test::EntryNames;
using qx::test::ReadBytes;
using qx::test::RunTool;
using qx::test::Messages;
using qx::test::RandomBytes;
using qx::test::WriteBytes;

namespace {

// Lowers the largest file this process may write; undone when it goes.
class TFileSizeLimit
{
public:
    // Call order matters: the old limit and handler are saved and the signal is silenced before
    // the limit drops, so no write can meet the new limit while SIGXFSZ still has its old action.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with EFBIG instead, which the code under test sees as an ordinary write
        // error.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        // Only the soft limit goes down. The hard limit stays as it was, so an unprivileged
        // process may raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        // Reverse order of the constructor: the limit is lifted while the signal is still ignored,
        // then the old handler returns.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs init() before each test
// function, and again before each data row, so tests share no files. MakeTree() and Path() sit
// outside the slots section and are therefore not run as tests.
class tst_ZipPacker : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void folderIsStoredRecursivelyWithRelativeNames();
    void processFolderIsNotChanged();
    void passwordGivesAesEntriesThatSevenZipOpens();
    void emptyPasswordGivesPlainArchiveUnzipReads();
    void levelIsUsed();
    void appendsToExistingArchiveReplacingSameNames();
    void manyFilesBigAndSmallOutOfTurnKeepTheirData();
    void archiveInsideZippedFolderDoesNotAddItself_data();
    void archiveInsideZippedFolderDoesNotAddItself();
    void unreadableItemsAreNamedAndTheRestPacked();
    void folderLinksAreNotFollowed();
    void existingNonZipIsLeftAlone();
    void targetUnderRegularFileFails();
    void fullDiskLeavesOldArchive();
    void nothingPackableWritesNothing();

private:
    // Borrowed from FOwner and valid once init() has run; Path() dereferences it without a check.
    QTemporaryDir *FDir = nullptr;
    std::unique_ptr<QTemporaryDir> FOwner;
    QString Path(const QString &relative) const { return FDir->filePath(relative); }
    void MakeTree();
};

void tst_ZipPacker::init()
{
    // Replacing the owner deletes the previous test's folder with all its contents. FDir has to be
    // set again right after, as it still points at the old object.
    FOwner = std::make_unique<QTemporaryDir>();
    FDir = FOwner.get();
    // A failure in init() makes Qt Test skip the test function that would follow.
    QVERIFY(FDir->isValid());
}

// src/top: a.txt, sub/b.bin, sub/deeper/c.txt, empty/; src/file.txt
void tst_ZipPacker::MakeTree()
{
    QVERIFY(WriteBytes(Path("src/top/a.txt"), "alpha\n"));
    QVERIFY(WriteBytes(Path("src/top/sub/b.bin"), RandomBytes(70000, 1)));
    QVERIFY(WriteBytes(Path("src/top/sub/deeper/c.txt"), QByteArray(50000, 'c')));
    // An empty folder has no file to imply it, so it reaches the archive only if folders get
    // entries of their own.
    QVERIFY(QDir().mkpath(Path("src/top/empty")));
    QVERIFY(WriteBytes(Path("src/file.txt"), "single\n"));
}

void tst_ZipPacker::folderIsStoredRecursivelyWithRelativeNames()
{
    MakeTree();
    QVERIFY(QDir().mkpath(Path("out")));
    const TZipReport report = PackZip(Path("out/a.zip"), {Path("src/top"), Path("src/file.txt")});
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    // The order is part of the check: a folder comes before its contents, names within it are
    // sorted, and the items follow in the order they were passed, so file.txt is last.
    QCOMPARE(EntryNames(Path("out/a.zip")),
             QStringList({"top/", "top/a.txt", "top/empty/", "top/sub/", "top/sub/b.bin", "top/sub/deeper/",
                          "top/sub/deeper/c.txt", "file.txt"}));
    // Eight entries but a count of four, matching the four files: a.txt, b.bin, c.txt and
    // file.txt. The other four entries are folders.
    QCOMPARE(report.Count(TZipItemState::Done), 4);
    // Debian's unzip tests every entry's data.
    QByteArray output;
    QCOMPARE(RunTool(QStringLiteral("unzip"), {"-t", Path("out/a.zip")}, &output), 0);
    QVERIFY2(output.contains("No errors detected"), output.constData());
}

void tst_ZipPacker::processFolderIsNotChanged()
{
    MakeTree();
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Path(".")));
    // Read back instead of compared with Path("."), since the system may report the same folder
    // under another spelling, for example with links resolved.
    const QString cwd = QDir::currentPath();
    // Relative items are taken from the current folder, and it stays.
    const TZipReport report = PackZip(Path("rel.zip"), {QStringLiteral("src/file.txt")});
    QCOMPARE(QDir::currentPath(), cwd);
    QDir::setCurrent(before);
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    // The item was given as src/file.txt; only its last part becomes the entry name.
    QCOMPARE(EntryNames(Path("rel.zip")), QStringList({"file.txt"}));
}

void tst_ZipPacker::passwordGivesAesEntriesThatSevenZipOpens()
{
    const QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    if (sevenZip.isEmpty())
        QSKIP("7z is not installed (p7zip-full, scripts/install-deps.sh)");
    MakeTree();
    TZipPackOptions options;
    // The non-ASCII letter makes the test depend on how the password is turned into bytes: packer
    // and 7-Zip must agree on the encoding.
    options.Password = QStringLiteral("pässword");
    const TZipReport report = PackZip(Path("secret.zip"), {Path("src/top")}, options);
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    QByteArray output;
    QCOMPARE(RunTool(sevenZip, {"l", "-slt", "-pp\u00e4ssword", Path("secret.zip")}, &output), 0);
    QVERIFY2(output.contains("Method = AES-256 Deflate"), output.constData());
    QCOMPARE(RunTool(sevenZip, {"x", "-y", "-pp\u00e4ssword", "-o" + Path("seven"), Path("secret.zip")}, &output),
             0);
    QCOMPARE(ReadBytes(Path("seven/top/sub/b.bin")), ReadBytes(Path("src/top/sub/b.bin")));
    QCOMPARE(ReadBytes(Path("seven/top/sub/deeper/c.txt")), QByteArray(50000, 'c'));
    // A wrong password opens nothing.
    QVERIFY(RunTool(sevenZip, {"t", "-pwrong", Path("secret.zip")}, &output) != 0);
    // ZIP_EM_NONE is accepted here for the folder entries, so this loop alone would also pass for
    // an archive without encryption, or with no entries at all. The check after it rules that out.
    for (int method : EntryEncryption(Path("secret.zip")))
        QVERIFY(method == ZIP_EM_AES_256 || method == ZIP_EM_NONE); // folders carry no data
    QVERIFY(EntryEncryption(Path("secret.zip")).contains(ZIP_EM_AES_256));
}

void tst_ZipPacker::emptyPasswordGivesPlainArchiveUnzipReads()
{
    MakeTree();
    const TZipReport report = PackZip(Path("plain.zip"), {Path("src/top")}, {9, QString()});
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    for (int method : EntryEncryption(Path("plain.zip")))
        QCOMPARE(method, int(ZIP_EM_NONE));
    QByteArray output;
    QCOMPARE(RunTool(QStringLiteral("unzip"), {"-q", Path("plain.zip"), "-d", Path("un")}, &output), 0);
    QCOMPARE(qx::test::TreeOf(Path("un/top")), qx::test::TreeOf(Path("src/top")));
}

void tst_ZipPacker::levelIsUsed()
{
    QByteArray text;
    // 7919 and 10007 have no common factor, so the numbers run through 10007 different values
    // before repeating: 0, 7919, 5831 and so on. The text compresses, but leaves the levels room
    // to differ. The largest product, 19999 * 7919, still fits an int.
    for (int i = 0; i < 20000; ++i)
        text += QByteArray::number(i * 7919 % 10007) + (i % 13 ? " word " : "\n");
    QVERIFY(WriteBytes(Path("src/text.txt"), text));
    QVERIFY(PackZip(Path("low.zip"), {Path("src/text.txt")}, {1, QString()}).Ok());
    QVERIFY(PackZip(Path("high.zip"), {Path("src/text.txt")}, {9, QString()}).Ok());
    // Strictly smaller: if the level were ignored, both archives would come out the same size and
    // this would fail.
    QVERIFY2(QFileInfo(Path("high.zip")).size() < QFileInfo(Path("low.zip")).size(),
             qPrintable(QStringLiteral("%1 vs %2").arg(QFileInfo(Path("high.zip")).size())
                            .arg(QFileInfo(Path("low.zip")).size())));
    QCOMPARE(RunTool(QStringLiteral("unzip"), {"-tq", Path("low.zip")}), 0);
}

void tst_ZipPacker::appendsToExistingArchiveReplacingSameNames()
{
    QVERIFY(qx::test::MakeZip(Path("old.zip"), {{"keep.txt", "kept"}, {"file.txt", "old text"}}));
    QVERIFY(WriteBytes(Path("src/file.txt"), "new text"));
    QVERIFY(PackZip(Path("old.zip"), {Path("src/file.txt")}).Ok());
    // The replaced entry occurs once and keeps its old place, behind keep.txt.
    QCOMPARE(EntryNames(Path("old.zip")), QStringList({"keep.txt", "file.txt"}));
    QByteArray output;
    QCOMPARE(RunTool(QStringLiteral("unzip"), {"-p", Path("old.zip"), "file.txt"}, &output), 0);
    QCOMPARE(output, QByteArray("new text"));
}

// Small files are deflated ahead on other threads, big ones by libzip, and
// entries replaced in an existing archive are written out of the order they
// were added in: every entry still gets its own bytes, with and without a
// password.
void tst_ZipPacker::manyFilesBigAndSmallOutOfTurnKeepTheirData()
{
    for (const QString &password : {QString(), QStringLiteral("pw")}) {
        const QString archive = Path(password.isEmpty() ? "mixed.zip" : "mixed-pw.zip");
        // f3.txt stands before f0.txt here, while the items below bring f0.txt first, so archive
        // order and adding order differ.
        QVERIFY(qx::test::MakeZip(archive, {{"f3.txt", "old"}, {"keep.txt", "keep"}, {"f0.txt", "old"}}));
        QStringList items;
        for (int i = 0; i < 60; ++i) {
            const QString name = Path(QStringLiteral("many/f%1.txt").arg(i));
            // Every third file is one repeated letter, the others random bytes. f0.txt is empty,
            // f1.txt has 1997 random bytes, f3.txt is 1500 times 'd', and f59.txt has 59823 random
            // bytes.
            QVERIFY(WriteBytes(name, i % 3 ? RandomBytes(1000 + i * 997, quint32(i)) : QByteArray(i * 500, char('a' + i % 26))));
            items.append(name);
        }
        QVERIFY(WriteBytes(Path("many/big.bin"), RandomBytes(5 << 20, 99)));
        items.append(Path("many/big.bin"));
        const TZipReport report = PackZip(archive, items, {7, password});
        QVERIFY2(report.Ok(), qPrintable(Messages(report)));
        // 60 small files and big.bin make 61; f0.txt and f3.txt replace old entries instead of
        // adding to them, and keep.txt stays: 62.
        QCOMPARE(EntryNames(archive).size(), 62);
        const QString out = Path(password.isEmpty() ? "x" : "x-pw");
        QByteArray output;
        if (password.isEmpty())
            QCOMPARE(RunTool(QStringLiteral("unzip"), {"-q", archive, "-d", out}, &output), 0);
        else if (!QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty())
            QCOMPARE(RunTool(QStringLiteral("7z"), {"x", "-y", "-ppw", "-o" + out, archive}, &output), 0);
        else
            continue;
        // Items passed as single files are stored under their bare names, so they unpack side by
        // side in the output folder.
        for (const QString &item : items)
            QCOMPARE(ReadBytes(out + u'/' + QFileInfo(item).fileName()), ReadBytes(item));
        QCOMPARE(ReadBytes(out + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }
}

void tst_ZipPacker::archiveInsideZippedFolderDoesNotAddItself_data()
{
    QTest::addColumn<bool>("existsBefore");
    QTest::newRow("new archive") << false;
    QTest::newRow("archive already there") << true;
}

void tst_ZipPacker::archiveInsideZippedFolderDoesNotAddItself()
{
    QFETCH(bool, existsBefore);
    QVERIFY(WriteBytes(Path("dir/a.txt"), "a"));
    // This first pack stores a.txt at the top level, so in that row the archive holds a.txt as
    // well as dir/a.txt. The checks below therefore ask for single names, not for an exact list.
    if (existsBefore)
        QVERIFY(PackZip(Path("dir/self.zip"), {Path("dir/a.txt")}).Ok());
    // Reached through a link to the folder too.
    QVERIFY(QFile::link(Path("dir"), Path("via")));
    // The target is named through via and the folder through dir, so comparing path strings would
    // not show that the archive lies inside the folder. Leaving it out must not count as a problem
    // either.
    const TZipReport report = PackZip(Path("via/self.zip"), {Path("dir")});
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    const QStringList names = EntryNames(Path("dir/self.zip"));
    QVERIFY2(!names.contains(QStringLiteral("dir/self.zip")), qPrintable(names.join(',')));
    QVERIFY(names.contains(QStringLiteral("dir/a.txt")));
    QCOMPARE(QDir(Path("dir")).entryList(QDir::Files), QStringList({"a.txt", "self.zip"}));
}

void tst_ZipPacker::unreadableItemsAreNamedAndTheRestPacked()
{
    QVERIFY(WriteBytes(Path("sel/good.txt"), "good"));
    QVERIFY(WriteBytes(Path("sel/folder/inner.txt"), "inner"));
    QVERIFY(QFile::link(Path("nowhere"), Path("sel/dangling")));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // packer that simply opened it would hang.
    QVERIFY(mkfifo(QFile::encodeName(Path("sel/folder/pipe")).constData(), 0600) == 0);
    QStringList expected = {"dangling", "pipe", "gone.txt"};
    QVERIFY(WriteBytes(Path("sel/locked.txt"), "locked"));
    // Root reads files whatever their permission bits, so locked.txt counts as unreadable only for
    // other users: four problems expected for them, three for root.
    if (geteuid() != 0) {
        QVERIFY(QFile::setPermissions(Path("sel/locked.txt"), QFileDevice::Permissions()));
        expected.append(QStringLiteral("locked.txt"));
    }
    const TZipReport report = PackZip(Path("u.zip"), {Path("sel/good.txt"), Path("sel/dangling"), Path("sel/folder"),
                                                      Path("sel/gone.txt"), Path("sel/locked.txt")});
    QFile::setPermissions(Path("sel/locked.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!report.Ok());
    const QStringList problems = report.Problems();
    // Equal counts together with the name checks below mean that no readable item was reported as
    // a problem.
    QCOMPARE(problems.size(), expected.size());
    for (const QString &name : expected)
        QVERIFY2(Messages(report).contains(name), qPrintable(Messages(report)));
    const QStringList names = EntryNames(Path("u.zip"));
    QVERIFY(names.contains(QStringLiteral("good.txt")));
    QVERIFY(names.contains(QStringLiteral("folder/inner.txt")));
    QVERIFY(!names.contains(QStringLiteral("folder/pipe")));
    QCOMPARE(RunTool(QStringLiteral("unzip"), {"-tq", Path("u.zip")}), 0);
}

void tst_ZipPacker::folderLinksAreNotFollowed()
{
    QVERIFY(WriteBytes(Path("tree/real/x.txt"), "x"));
    // The link points to a folder above itself, so following it would descend without end.
    QVERIFY(QFile::link(Path("tree"), Path("tree/real/loop")));
    QVERIFY(QFile::link(Path("tree/real/x.txt"), Path("tree/real/filelink")));
    const TZipReport report = PackZip(Path("l.zip"), {Path("tree")});
    // Only the folder link is reported. The link to a file is packed under its own name, filelink,
    // as the entry list below shows.
    QCOMPARE(report.Problems().size(), 1);
    QVERIFY(report.Problems().first().contains(QStringLiteral("loop")));
    QCOMPARE(EntryNames(Path("l.zip")),
             QStringList({"tree/", "tree/real/", "tree/real/filelink", "tree/real/x.txt"}));
}

void tst_ZipPacker::existingNonZipIsLeftAlone()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "a"));
    QVERIFY(WriteBytes(Path("notes.zip"), "these are notes, not a zip"));
    const TZipReport report = PackZip(Path("notes.zip"), {Path("src/a.txt")});
    QVERIFY(!report.Ok());
    QVERIFY(!report.Error.isEmpty());
    QCOMPARE(ReadBytes(Path("notes.zip")), QByteArray("these are notes, not a zip"));
}

void tst_ZipPacker::targetUnderRegularFileFails()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "a"));
    QVERIFY(WriteBytes(Path("plain"), "file"));
    // plain is a regular file, so no path below it can be created, and the failure belongs to the
    // archive as a whole, not to one item.
    const TZipReport report = PackZip(Path("plain/a.zip"), {Path("src/a.txt")});
    QVERIFY(!report.Ok());
    QVERIFY2(report.Error.contains(QStringLiteral("a.zip")), qPrintable(report.Error));
    QCOMPARE(report.Count(TZipItemState::Done), 0);
}

void tst_ZipPacker::fullDiskLeavesOldArchive()
{
    // A folder of its own for the archive, so that the listing at the end shows just what packing
    // left there.
    QVERIFY(QDir().mkpath(Path("out")));
    QVERIFY(qx::test::MakeZip(Path("out/keep.zip"), {{"old.txt", "old"}}));
    const QByteArray before = ReadBytes(Path("out/keep.zip"));
    // Random data hardly shrinks, so 1 MiB stays far above the 256 KiB limit after deflating. It
    // is written before the limit applies, or this line would fail itself.
    QVERIFY(WriteBytes(Path("src/big.bin"), RandomBytes(1 << 20, 3)));
    TZipReport report;
    {
        // The inner scope ends the limit as soon as PackZip returns, before the checks read files
        // and print; report is declared outside it to outlive it.
        TFileSizeLimit limit(256 * 1024);
        report = PackZip(Path("out/keep.zip"), {Path("src/big.bin")});
    }
    QVERIFY(!report.Ok());
    QVERIFY2(report.Error.contains(QStringLiteral("keep.zip")), qPrintable(report.Error));
    // The item itself was readable, yet it must not count as done when the archive could not be
    // written.
    QCOMPARE(report.Count(TZipItemState::Done), 0);
    QCOMPARE(ReadBytes(Path("out/keep.zip")), before);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    QCOMPARE(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.zip"}));
}

void tst_ZipPacker::nothingPackableWritesNothing()
{
    const TZipReport report = PackZip(Path("none.zip"), {Path("missing.txt")});
    QVERIFY(!report.Ok());
    QVERIFY(Messages(report).contains(QStringLiteral("missing.txt")));
    // With no item to store, not even an empty archive may appear at the target.
    QVERIFY(!QFileInfo::exists(Path("none.zip")));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ZipPacker)
#include "tst_ZipPacker.moc"

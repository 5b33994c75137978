// Unpacking a zip into a folder: round trips, the zip-slip fixtures, the
// overwrite question, size caps, damaged and foreign archives, passwords
// (AES and traditional, the latter written by Debian's zip) and a full disk.

#include "zip/ZipEntries.h"
#include "zip/ZipExtractor.h"
#include "zip/ZipPacker.h"

#include "tests/common/TestFiles.h"
#include "tests/zip/ZipFixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace qx;
using qx::test::MakeZip;
using qx::test::MakeZipWithUnicodePath;
using qx::test::ReadBytes;
using qx::test::RunTool;
using qx::test::TFixtureEntry;
using qx::test::TreeOf;
using qx::test::Messages;
using qx::test::RandomBytes;
using qx::test::WriteBytes;

// Data columns are stored by meta type, so addColumn and QFETCH need this list type declared. The
// macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(QList<qx::test::TFixtureEntry>)

namespace {

// Overwrite answers given in turn; records what was asked.
struct TAnswers
{
    // Used up from the front, one answer for each question.
    QList<TUnpackOverwrite> Given;
    QStringList Asked;
    // The returned function holds a pointer to this object, which must stay alive and in place
    // until the unpacking is over. When the answers run out it says Cancel, so an unexpected
    // question stops the run and still shows up in Asked.
    std::function<TUnpackOverwrite(const QString &)> Hook()
    {
        return [this](const QString &name) {
            Asked.append(name);
            return Given.isEmpty() ? TUnpackOverwrite::Cancel : Given.takeFirst();
        };
    }
};

} // namespace

// The tests follow one pattern: build an archive, perhaps plant files in the target, unpack, then
// check both the report and what is on disk. The disk checks include hidden files, because
// temporaries are named ".unzip-" plus six characters and would otherwise be missed. Nothing is
// shared between tests except FDir, which init replaces.
class tst_ZipExtractor : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void roundTripKeepsTreeTimesAndModes();
    void zipSlipFixturesWriteNothingOutside_data();
    void zipSlipFixturesWriteNothingOutside();
    void entryThroughLinkInTargetIsRefused();
    void existingFilesAreNotOverwrittenSilently_data();
    void existingFilesAreNotOverwrittenSilently();
    void folderInTheWayIsReported();
    void declaredSizeOverCapUnpacksNothing();
    void entryLargerThanDeclaredIsDamaged();
    void tooManyEntriesUnpacksNothing();
    void foreignOrCutShortArchivesUnpackNothing_data();
    void foreignOrCutShortArchivesUnpackNothing();
    void damagedEntryLeavesNoPartFile_data();
    void damagedEntryLeavesNoPartFile();
    void passwords_data();
    void passwords();
    void wrongPasswordKeepsExistingFile();
    void fullDiskLeavesNoPartFile();
    void debianZipArchiveUnpacks();
    void newFilesGetTheUsualPermissions();
    void controlCharactersInNamesAreRefused_data();
    void controlCharactersInNamesAreRefused();
    void abandonedTemporariesGoUnlessLocked();

private:
    // Owns the scratch folder. Assigning a new one in init deletes the previous folder with its
    // contents; the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> FDir;
    QString Path(const QString &relative) const { return FDir->filePath(relative); }
};

// Runs before each test and before each data row, so rows of one test cannot see each other's
// files. The target exists but is empty afterwards, which the "unpacks nothing" checks rely on.
void tst_ZipExtractor::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir().mkpath(Path("target")));
}

// Packs and unpacks with the program's own code. TreeOf compares names, bytes and empty folders
// but neither times nor modes, so those are checked separately at the end.
void tst_ZipExtractor::roundTripKeepsTreeTimesAndModes()
{
    QVERIFY(WriteBytes(Path("src/top/a.txt"), "alpha"));
    QVERIFY(WriteBytes(Path("src/top/sub/b.bin"), RandomBytes(300000, 2)));
    QVERIFY(WriteBytes(Path("src/top/run.sh"), "#!/bin/sh\n"));
    QVERIFY(WriteBytes(Path("src/top/\u00fcn\u00efc\u00f6de \u20ac.txt"), "unicode"));
    QVERIFY(QDir().mkpath(Path("src/top/empty")));
    // Read, write and execute for the owner and read for the group (0740), a mode a newly created
    // file would not get by default.
    QVERIFY(QFile::setPermissions(Path("src/top/run.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup));
    // A time well in the past, so a file that merely got the time of unpacking cannot match.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile f(Path("src/top/a.txt"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // setFileTime needs the file open; the block closes it again before the packer reads it.
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QVERIFY(PackZip(Path("a.zip"), {Path("src/top")}).Ok());
    const TZipReport report = UnpackZip(Path("a.zip"), Path("target"));
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    QCOMPARE(TreeOf(Path("target/top")), TreeOf(Path("src/top")));
    QCOMPARE(QFileInfo(Path("target/top/a.txt")).lastModified(), old);
    // The mask keeps the read, write and execute bits of all four groups Qt reports: owner, user,
    // group and other.
    QCOMPARE(QFileInfo(Path("target/top/run.sh")).permissions() & 0x7777,
             QFileInfo(Path("src/top/run.sh")).permissions() & 0x7777);
}

// Each row holds the entries to pack and the name the report must quote as refused.
void tst_ZipExtractor::zipSlipFixturesWriteNothingOutside_data()
{
    QTest::addColumn<QList<TFixtureEntry>>("entries");
    QTest::addColumn<QString>("refused");
    // Absolute names point into the test's own folder, named by a marker
    // replaced at run time.
    QTest::newRow("../x") << QList<TFixtureEntry>{{"../x", "escaped"}} << "../x";
    // Starts inside the target and then climbs: from target/a, two steps up and "x" land beside
    // the target.
    QTest::newRow("a/../../x") << QList<TFixtureEntry>{{"a/../../x", "escaped"}} << "a/../../x";
    QTest::newRow("..\\x") << QList<TFixtureEntry>{{"..\\x", "escaped"}} << "..\\x";
    QTest::newRow("absolute name") << QList<TFixtureEntry>{{"@ABS@/x", "escaped"}} << "@ABS@/x";
    // On Unix this would be an ordinary relative path, a folder "C:" with a file in it; it is
    // expected to be refused all the same.
    QTest::newRow("drive name") << QList<TFixtureEntry>{{"C:/x", "escaped"}} << "C:/x";
    QTest::newRow("drive relative") << QList<TFixtureEntry>{{"c:x", "escaped"}} << "c:x";
    // Two steps: the first entry would plant a link to the outside folder, the second would write
    // through it. The report has to name the link itself.
    QTest::newRow("symlink entry") << QList<TFixtureEntry>{{"link", "@ABS@", TFixtureEntry::Link},
                                                           {"link/x", "escaped"}}
                                   << "link";
    // A folder entry carries no data but could still create a folder beside the target.
    QTest::newRow("folder entry ../") << QList<TFixtureEntry>{{"../up/", {}, TFixtureEntry::Folder}} << "../up/";
}

void tst_ZipExtractor::zipSlipFixturesWriteNothingOutside()
{
    QFETCH(QList<TFixtureEntry>, entries);
    QFETCH(QString, refused);
    const QString outside = Path("outside");
    QVERIFY(QDir().mkpath(outside));
    // The temporary folder's path is not known when the rows are built, so the marker is replaced
    // here, in names and in link targets alike.
    for (TFixtureEntry &entry : entries) {
        entry.Name.replace(QStringLiteral("@ABS@"), outside);
        entry.Data.replace("@ABS@", QFile::encodeName(outside));
    }
    refused.replace(QStringLiteral("@ABS@"), outside);
    // Added last, so it is unpacked only if a refused entry does not end the run.
    entries.append(TFixtureEntry{"safe.txt", "safe"});
    // Makes "a/../../x" a path that really resolves on disk. Without the folder a careless write
    // would fail by itself, and the row would pass for the wrong reason.
    QVERIFY(QDir().mkpath(Path("target/a")));
    QVERIFY(MakeZip(Path("slip.zip"), entries));
    // Everything but the target.
    auto outsideTarget = [this] {
        auto tree = TreeOf(Path("."));
        // Steps with the iterator erase returns, since the erased one is no longer valid. The key
        // "target/" itself goes as well as those below it.
        for (auto it = tree.begin(); it != tree.end();)
            it = it.key().startsWith(QLatin1String("target/")) ? tree.erase(it) : std::next(it);
        return tree;
    };
    // Taken after slip.zip is written, so the archive is in both snapshots and only the unpacking
    // can make a difference.
    const auto before = outsideTarget();

    const TZipReport report = UnpackZip(Path("slip.zip"), Path("target"));
    QVERIFY(!report.Ok());
    // The quotes make the match cover the whole name, not just a part of a longer one.
    QVERIFY2(Messages(report).contains(QLatin1Char('"') + refused + QLatin1Char('"')), qPrintable(Messages(report)));
    QCOMPARE(ReadBytes(Path("target/safe.txt")), QByteArray("safe"));
    QCOMPARE(outsideTarget(), before);
    QVERIFY(!QFileInfo(Path("target/link")).isSymLink());
    QVERIFY(!QFileInfo::exists(Path("x")));
    QVERIFY(!QFileInfo::exists(Path("up")));
    QCOMPARE(TreeOf(outside).size(), 0);
}

// The links are in the target before the unpacking, so the entry names look harmless. The answer
// All would allow any overwriting, yet nothing may be asked: the refusal has to come before the
// overwrite question.
void tst_ZipExtractor::entryThroughLinkInTargetIsRefused()
{
    QVERIFY(QDir().mkpath(Path("elsewhere")));
    QVERIFY(QFile::link(Path("elsewhere"), Path("target/out")));
    // The link points to a file that does not exist; opening it for writing would create that file
    // in "elsewhere".
    QVERIFY(QFile::link(Path("elsewhere/file.txt"), Path("target/file.txt")));
    QVERIFY(MakeZip(Path("l.zip"), {{"out/y", "through"}, {"file.txt", "into the link"}}));
    TAnswers answers{{TUnpackOverwrite::All}, {}};
    TZipExtractOptions options;
    options.AskOverwrite = answers.Hook();
    const TZipReport report = UnpackZip(Path("l.zip"), Path("target"), options);
    QCOMPARE(report.Count(TZipItemState::Refused), 2);
    QCOMPARE(TreeOf(Path("elsewhere")).size(), 0);
    QVERIFY(answers.Asked.isEmpty());
}

void tst_ZipExtractor::existingFilesAreNotOverwrittenSilently_data()
{
    QTest::addColumn<QList<TUnpackOverwrite>>("given");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("contents"); // a.txt b.txt c.txt d.txt, '-' for missing
    QTest::addColumn<bool>("cancelled");
    using A = TUnpackOverwrite;
    // a, b and c exist ("old"); d is new.
    QTest::newRow("no hook keeps all") << QList<A>{} << QStringList{} << QByteArray("oooN") << false;
    // a.txt is replaced, b.txt kept, c.txt replaced, and d.txt is new and so never asked about:
    // "NoNN".
    QTest::newRow("yes, no, yes") << QList<A>{A::Yes, A::No, A::Yes} << QStringList{"a.txt", "b.txt", "c.txt"}
                                  << QByteArray("NoNN") << false;
    QTest::newRow("all asks once") << QList<A>{A::All} << QStringList{"a.txt"} << QByteArray("NNNN") << false;
    QTest::newRow("no, all") << QList<A>{A::No, A::All} << QStringList{"a.txt", "b.txt"} << QByteArray("oNNN")
                             << false;
    // a.txt was replaced before the Cancel and stays so. b.txt and c.txt keep their old bytes and
    // d.txt is not written: "Noo-".
    QTest::newRow("cancel stops") << QList<A>{A::Yes, A::Cancel} << QStringList{"a.txt", "b.txt"}
                                  << QByteArray("Noo-") << true;
}

void tst_ZipExtractor::existingFilesAreNotOverwrittenSilently()
{
    QFETCH(QList<TUnpackOverwrite>, given);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, contents);
    QFETCH(bool, cancelled);
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(WriteBytes(Path("target/") + QLatin1String(name), "old"));
    QVERIFY(MakeZip(Path("o.zip"), {{"a.txt", "new"}, {"b.txt", "new"}, {"c.txt", "new"}, {"d.txt", "new"}}));
    TAnswers answers{given, {}};
    TZipExtractOptions options;
    // An empty list leaves the hook unset, which tests the default of keeping existing files
    // rather than a hook that cancels.
    if (!given.isEmpty())
        options.AskOverwrite = answers.Hook();
    const TZipReport report = UnpackZip(Path("o.zip"), Path("target"), options);
    QCOMPARE(answers.Asked, asked);
    QCOMPARE(report.Cancelled, cancelled);
    const char *names[] = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (int i = 0; i < 4; ++i) {
        // "-" stands in for a file that cannot be read, so a missing file can be compared like the
        // others.
        const QByteArray bytes = ReadBytes(Path("target/") + QLatin1String(names[i]), "-");
        const char expected = contents[i];
        QCOMPARE(bytes, expected == 'o' ? QByteArray("old") : expected == 'N' ? QByteArray("new") : QByteArray("-"));
    }
    // A file kept because of an answer, or for lack of a hook, does not count as failed.
    QCOMPARE(report.Count(TZipItemState::Failed), 0);
}

// Covers both clashes: a folder where a file should go, and a file where a folder is needed. Both
// count as failed, what was there stays, and c.txt after them is still unpacked.
void tst_ZipExtractor::folderInTheWayIsReported()
{
    QVERIFY(QDir().mkpath(Path("target/a.txt")));
    QVERIFY(WriteBytes(Path("target/sub"), "a file where a folder should be"));
    QVERIFY(MakeZip(Path("f.zip"), {{"a.txt", "x"}, {"sub/b.txt", "y"}, {"c.txt", "z"}}));
    const TZipReport report = UnpackZip(Path("f.zip"), Path("target"));
    QCOMPARE(report.Count(TZipItemState::Failed), 2);
    QVERIFY(Messages(report).contains(QStringLiteral("a.txt")));
    QVERIFY(Messages(report).contains(QStringLiteral("sub")));
    QCOMPARE(ReadBytes(Path("target/sub")), QByteArray("a file where a folder should be"));
    QCOMPARE(ReadBytes(Path("target/c.txt")), QByteArray("z"));
}

// Each entry has 614,400 bytes, below the cap of 1,048,576, but together they have 1,228,800. So
// the sum must be checked, and before the first write, since not even a.bin may appear.
void tst_ZipExtractor::declaredSizeOverCapUnpacksNothing()
{
    QVERIFY(MakeZip(Path("big.zip"), {{"a.bin", QByteArray(600 * 1024, 'a')}, {"b.bin", QByteArray(600 * 1024, 'b')}}));
    TZipExtractOptions options;
    options.MaxBytes = 1024 * 1024;
    const TZipReport report = UnpackZip(Path("big.zip"), Path("target"), options);
    QVERIFY2(report.Error.contains(QStringLiteral("larger than 1 MB")), qPrintable(report.Error));
    QCOMPARE(TreeOf(Path("target")).size(), 0);
}

void tst_ZipExtractor::entryLargerThanDeclaredIsDamaged()
{
    // A bomb that lies: 1 MB of zeros whose headers claim 100 bytes.
    QVERIFY(MakeZip(Path("liar.zip"), {{"zeros.bin", QByteArray(1024 * 1024, '\0')}, {"ok.txt", "fine"}}));
    QByteArray bytes = ReadBytes(Path("liar.zip"));
    const QByteArray name = "zeros.bin";
    // Overwrites the four bytes of a size field, `sizeOffset` bytes after the start of the
    // header's signature.
    auto patch = [&](int header, int sizeOffset) {
        const quint32 size = 100;
        memcpy(bytes.data() + header + sizeOffset, &size, 4);
    };
    // zeros.bin was added first, so the first signature of each kind belongs to it.
    int local = bytes.indexOf("PK\x03\x04");
    int central = bytes.indexOf("PK\x01\x02");
    QVERIFY(local >= 0 && central > local);
    // Both headers get the same 100, so they agree with each other and only the data itself
    // contradicts them.
    patch(local, 22);   // uncompressed size in the local header
    patch(central, 24); // and in the central directory
    QVERIFY(WriteBytes(Path("liar.zip"), bytes));
    const TZipReport report = UnpackZip(Path("liar.zip"), Path("target"));
    QVERIFY(!report.Ok());
    QVERIFY2(Messages(report).contains(QStringLiteral("zeros.bin")), qPrintable(Messages(report)));
    QVERIFY(!QFileInfo::exists(Path("target/zeros.bin")));
    QCOMPARE(ReadBytes(Path("target/ok.txt")), QByteArray("fine"));
    // Listing hidden files too shows that no temporary was left; the intact second entry must
    // still come out.
    QCOMPARE(QDir(Path("target")).entryList(QDir::Files | QDir::Hidden), QStringList({"ok.txt"}));
}

void tst_ZipExtractor::tooManyEntriesUnpacksNothing()
{
    QList<TFixtureEntry> entries;
    // The `<=` gives MaxEntries + 1 entries, exactly one over the limit. Folder entries carry no
    // data, which keeps the archive small.
    for (int i = 0; i <= TZipLimits::MaxEntries; ++i)
        entries.append(TFixtureEntry{QStringLiteral("d%1/").arg(i), {}, TFixtureEntry::Folder});
    QVERIFY(MakeZip(Path("many.zip"), entries));
    const TZipReport report = UnpackZip(Path("many.zip"), Path("target"));
    QVERIFY2(report.Error.contains(QStringLiteral("too many entries")), qPrintable(report.Error));
    QCOMPARE(TreeOf(Path("target")).size(), 0);
}

void tst_ZipExtractor::foreignOrCutShortArchivesUnpackNothing_data()
{
    // An index into the array of broken contents in the test; 4 is past its end and means that no
    // file is written.
    QTest::addColumn<int>("kind");
    QTest::newRow("text file") << 0;
    QTest::newRow("empty file") << 1;
    QTest::newRow("cut in half") << 2;
    QTest::newRow("cut before the end record") << 3;
    QTest::newRow("missing") << 4;
}

void tst_ZipExtractor::foreignOrCutShortArchivesUnpackNothing()
{
    QFETCH(int, kind);
    // The noise does not shrink, so a.txt fills nearly the whole archive and the cut in half falls
    // inside its data.
    QVERIFY(MakeZip(Path("good.zip"), {{"a.txt", RandomBytes(20000, 4)}, {"b.txt", "b"}}));
    const QByteArray good = ReadBytes(Path("good.zip"));
    // The zip end record has 22 bytes when there is no comment, so dropping the last 10 leaves it
    // incomplete.
    const QByteArray bytes[] = {"just some text\n", QByteArray(), good.left(good.size() / 2), good.left(good.size() - 10)};
    if (kind < 4)
        QVERIFY(WriteBytes(Path("bad.zip"), bytes[kind]));
    const TZipReport report = UnpackZip(Path("bad.zip"), Path("target"));
    QVERIFY(!report.Ok());
    // The problem is one of the whole archive, so it is looked for in Error, which must name the
    // file.
    QVERIFY2(report.Error.contains(QStringLiteral("bad.zip")), qPrintable(report.Error));
    QCOMPARE(TreeOf(Path("target")).size(), 0);
}

void tst_ZipExtractor::damagedEntryLeavesNoPartFile_data()
{
    // Random bytes are stored as they are; text is deflated, and inflated whole.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("stored") << RandomBytes(200000, 5);
    QByteArray text;
    // The changing numbers (0, 919, 838, ...) keep the lines from being identical. Lines of up to
    // 39 bytes reach the size after some 5,100 rounds, so the product stays far below the int
    // limit.
    for (int i = 0; text.size() < 200000; ++i)
        text += QByteArray::number(i * 7919 % 1000) + " words of a page that deflates well\n";
    QTest::newRow("deflated") << text;
}

void tst_ZipExtractor::damagedEntryLeavesNoPartFile()
{
    QFETCH(QByteArray, content);
    QVERIFY(MakeZip(Path("d.zip"), {{"first.bin", content}, {"second.txt", "second"}}));
    QByteArray bytes = ReadBytes(Path("d.zip"));
    // The local header with the name takes only a few dozen bytes, so offset 1000 is past it. XOR
    // with a nonzero value always changes the byte.
    bytes[1000] = char(bytes[1000] ^ 0x55); // inside first.bin's data
    QVERIFY(WriteBytes(Path("d.zip"), bytes));
    const TZipReport report = UnpackZip(Path("d.zip"), Path("target"));
    // Exactly one failure: the damage must not spread to second.txt, which is stored after it.
    QCOMPARE(report.Count(TZipItemState::Failed), 1);
    QVERIFY2(Messages(report).contains(QStringLiteral("\"first.bin\" is damaged")), qPrintable(Messages(report)));
    QCOMPARE(QDir(Path("target")).entryList(QDir::Files | QDir::Hidden), QStringList({"second.txt"}));
}

void tst_ZipExtractor::passwords_data()
{
    QTest::addColumn<QString>("maker"); // "aes" (ours), "trad" (Debian zip -P)
    // Empty means that no password is given.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("aes, right") << "aes" << "s3cret" << true;
    QTest::newRow("aes, wrong") << "aes" << "guess" << false;
    QTest::newRow("aes, none") << "aes" << "" << false;
    QTest::newRow("traditional, right") << "trad" << "s3cret" << true;
    QTest::newRow("traditional, wrong") << "trad" << "guess" << false;
    QTest::newRow("traditional, none") << "trad" << "" << false;
}

void tst_ZipExtractor::passwords()
{
    QFETCH(QString, maker);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    // Half noise and half one repeated letter, so the data has a part that deflates and a part
    // that does not.
    const QByteArray data = RandomBytes(50000, 6) + QByteArray(50000, 'x');
    QVERIFY(WriteBytes(Path("src/data.bin"), data));
    QVERIFY(WriteBytes(Path("src/note.txt"), "note"));
    if (maker == QLatin1String("aes")) {
        QVERIFY(PackZip(Path("p.zip"), {Path("src/data.bin"), Path("src/note.txt")}, {6, QStringLiteral("s3cret")}).Ok());
        // Makes sure the archive really has the encryption this row is about before unpacking it;
        // the other branch does the same.
        QVERIFY(qx::test::EntryEncryption(Path("p.zip")).contains(ZIP_EM_AES_256));
    } else {
        // Run inside src so the entries are the bare names and land directly in the target.
        // RunTool gives -1 when the program cannot be started, so these rows need `zip` installed.
        QCOMPARE(RunTool(QStringLiteral("zip"), {"-q", "-P", "s3cret", Path("p.zip"), "data.bin", "note.txt"}, nullptr,
                         Path("src")),
                 0);
        QVERIFY(qx::test::EntryEncryption(Path("p.zip")).contains(ZIP_EM_TRAD_PKWARE));
    }
    QVERIFY(ZipHasEncryptedEntries(Path("p.zip")));
    TZipExtractOptions options;
    options.Password = password;
    const TZipReport report = UnpackZip(Path("p.zip"), Path("target"), options);
    if (opens) {
        QVERIFY2(report.Ok(), qPrintable(Messages(report)));
        QCOMPARE(ReadBytes(Path("target/data.bin")), data);
        return;
    }
    // Each of the two entries fails on its own and has its own problem line, which the loop below
    // checks.
    QCOMPARE(report.Count(TZipItemState::Failed), 2);
    // A missing password must be reported as needed; for a wrong one it is enough that the message
    // speaks of the password.
    const QString expected = password.isEmpty() ? QStringLiteral("needs a password") : QStringLiteral("password");
    for (const QString &problem : report.Problems())
        QVERIFY2(problem.contains(expected), qPrintable(problem));
    QCOMPARE(TreeOf(Path("target")).size(), 0);
}

// The hook agrees to the overwriting, so "mine" can survive only if the old file is left alone
// until the new contents have proved good.
void tst_ZipExtractor::wrongPasswordKeepsExistingFile()
{
    QVERIFY(WriteBytes(Path("src/a.txt"), "secret contents"));
    QVERIFY(PackZip(Path("p.zip"), {Path("src/a.txt")}, {9, QStringLiteral("right")}).Ok());
    QVERIFY(WriteBytes(Path("target/a.txt"), "mine"));
    TZipExtractOptions options;
    options.Password = QStringLiteral("wrong");
    options.AskOverwrite = [](const QString &) { return TUnpackOverwrite::Yes; };
    const TZipReport report = UnpackZip(Path("p.zip"), Path("target"), options);
    QCOMPARE(report.Count(TZipItemState::Failed), 1);
    QCOMPARE(ReadBytes(Path("target/a.txt")), QByteArray("mine"));
    QCOMPARE(QDir(Path("target")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
}

// Imitates a full disk with a limit on file size: small.txt fits, while big.bin with its 1 MiB of
// noise fails partway. The old big.bin must survive although the hook agreed to replace it.
void tst_ZipExtractor::fullDiskLeavesNoPartFile()
{
    QVERIFY(MakeZip(Path("big.zip"), {{"small.txt", "small"}, {"big.bin", RandomBytes(1 << 20, 7)}}));
    QVERIFY(WriteBytes(Path("target/big.bin"), "the old big.bin"));
    TZipExtractOptions options;
    options.AskOverwrite = [](const QString &) { return TUnpackOverwrite::Yes; };
    TZipReport report;
    {
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error instead, so this must come before the limit is set.
        auto *handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again
        // afterwards.
        limit.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        report = UnpackZip(Path("big.zip"), Path("target"), options);
        // The limit holds for the whole process, so it is lifted before any check runs. A failing
        // check inside the block would return early and leave it in force for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
    }
    QCOMPARE(report.Count(TZipItemState::Failed), 1);
    QVERIFY2(Messages(report).contains(QStringLiteral("Cannot write \"big.bin\"")), qPrintable(Messages(report)));
    QCOMPARE(ReadBytes(Path("target/big.bin")), QByteArray("the old big.bin"));
    QCOMPARE(ReadBytes(Path("target/small.txt")), QByteArray("small"));
    QCOMPARE(QDir(Path("target")).entryList(QDir::Files | QDir::Hidden), QStringList({"big.bin", "small.txt"}));
}

void tst_ZipExtractor::debianZipArchiveUnpacks()
{
    QVERIFY(WriteBytes(Path("src/tree/a.txt"), "a"));
    QVERIFY(WriteBytes(Path("src/tree/deep/er/b.bin"), RandomBytes(10000, 8)));
    // Run from src so the names start with "tree/", which is where the comparison below looks for
    // them.
    QCOMPARE(RunTool(QStringLiteral("zip"), {"-qr9", Path("d.zip"), "tree"}, nullptr, Path("src")), 0);
    const TZipReport report = UnpackZip(Path("d.zip"), Path("target"));
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    QCOMPARE(TreeOf(Path("target/tree")), TreeOf(Path("src/tree")));
    // Its exact times, not the directory's two-second ones.
    QCOMPARE(QFileInfo(Path("target/tree/a.txt")).lastModified().toSecsSinceEpoch(),
             QFileInfo(Path("src/tree/a.txt")).lastModified().toSecsSinceEpoch());
}

// The expected mode is read from a file written the usual way in the same process, not spelled
// out, because it depends on the umask.
void tst_ZipExtractor::newFilesGetTheUsualPermissions()
{
    QVERIFY(MakeZip(Path("n.zip"), {TFixtureEntry{"n.txt", "n"}}));
    QVERIFY(WriteBytes(Path("usual.txt"), "u"));
    QVERIFY(UnpackZip(Path("n.zip"), Path("target")).Ok());
    QCOMPARE(QFileInfo(Path("target/n.txt")).permissions(), QFileInfo(Path("usual.txt")).permissions());
}

// `shown` is the name as the report must print it, with each control character as \x and two hex
// digits: a line feed becomes \x0a.
void tst_ZipExtractor::controlCharactersInNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // libzip itself drops ESC from the names it reads (ESC is checked
    // below on its own); a line break also comes in as a Unicode Path field.
    QTest::newRow("LF, as a Unicode Path field") << QStringLiteral("unicode:two\nlines.txt")
                                                  << QStringLiteral("two\\x0alines.txt");
    QTest::newRow("LF") << QStringLiteral("two\nlines.txt") << QStringLiteral("two\\x0alines.txt");
    // The control character is in the folder part, so checking only the last part of the name
    // would not be enough.
    QTest::newRow("DEL in a folder") << QStringLiteral("d\x7f/x.txt") << QStringLiteral("d\\x7f/x.txt");
    QTest::newRow("C1 CSI") << QStringLiteral("c\u009b1m.txt") << QStringLiteral("c\\x9b1m.txt");
}

void tst_ZipExtractor::controlCharactersInNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The prefix, eight characters long, only selects how the archive is made and is cut off
    // before use.
    if (name.startsWith(QLatin1String("unicode:"))) {
        name = name.mid(8);
        QVERIFY(MakeZipWithUnicodePath(Path("c.zip"), "red.txt", name, "bad"));
        // Makes sure readers really see the name from the extra field; if they saw "red.txt",
        // there would be nothing to refuse.
        QCOMPARE(qx::test::EntryNames(Path("c.zip")), QStringList{name});
        // This archive can hold one entry only, so ok.txt is put in place by hand to let both
        // branches share the check of the target below.
        QVERIFY(WriteBytes(Path("target/ok.txt"), "ok"));
    } else {
        QVERIFY(MakeZip(Path("c.zip"), {TFixtureEntry{name, "bad"}, TFixtureEntry{"ok.txt", "ok"}}));
    }
    const TZipReport report = UnpackZip(Path("c.zip"), Path("target"));
    QCOMPARE(report.Count(TZipItemState::Refused), 1);
    QVERIFY2(Messages(report).contains(QLatin1Char('"') + shown + QLatin1Char('"')), qPrintable(Messages(report)));
    QVERIFY(!Messages(report).contains(QChar(0x1b)));
    QCOMPARE(TreeOf(Path("target")).keys(), QStringList{"ok.txt"});

    bool folder = false;
    // An empty result means the name is refused. These names go straight to the function and cover
    // ESC, BEL and a tab.
    for (const char *raw : {"red\x1b[31m.txt", "a/\x1b]0;title\x07/b", "tab\there"})
        QVERIFY2(SafeRelativeName(QString::fromLatin1(raw), folder).isEmpty(), raw);
    QCOMPARE(PrintableName(QStringLiteral("red\x1b[31m")), QStringLiteral("red\\x1b[31m"));
}

// The planted files differ in one point each: place, name or lock. Only those with a full
// temporary name, in a folder the archive writes to and held by nobody, may disappear.
void tst_ZipExtractor::abandonedTemporariesGoUnlessLocked()
{
    // As a killed unpacking leaves them: in the target and in a folder the
    // archive writes to, and one that a live unpacking holds.
    QVERIFY(WriteBytes(Path("target/.unzip-Ab12Cd"), "left by a killed unzip"));
    QVERIFY(WriteBytes(Path("target/sub/.unzip-Zz9yX8"), "left below"));
    QVERIFY(WriteBytes(Path("target/.unzip-Live01"), "being written"));
    // Has the prefix, but "note.txt" after it is not six letters and digits like the others.
    QVERIFY(WriteBytes(Path("target/.unzip-note.txt"), "not a temporary name"));
    QVERIFY(WriteBytes(Path("target/untouched/.unzip-Qq1234"), "in a folder this archive does not write to"));
    // A flock belongs to the opened file, not to the process, so the lock also holds against the
    // unpacking in this same process, which opens the file anew.
    const int held = ::open(QFile::encodeName(Path("target/.unzip-Live01")).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    QVERIFY(MakeZip(Path("t.zip"), {TFixtureEntry{"a.txt", "a"}, TFixtureEntry{"sub/b.txt", "b"}}));
    const TZipReport report = UnpackZip(Path("t.zip"), Path("target"));
    ::close(held);
    QVERIFY2(report.Ok(), qPrintable(Messages(report)));
    QVERIFY(!QFileInfo::exists(Path("target/.unzip-Ab12Cd")));
    QVERIFY(!QFileInfo::exists(Path("target/sub/.unzip-Zz9yX8")));
    QCOMPARE(ReadBytes(Path("target/.unzip-Live01")), QByteArray("being written"));
    QVERIFY(QFileInfo::exists(Path("target/.unzip-note.txt")));
    QVERIFY(QFileInfo::exists(Path("target/untouched/.unzip-Qq1234")));
    QCOMPARE(ReadBytes(Path("target/sub/b.txt")), QByteArray("b"));

    // Once its holder is gone, the next unpacking takes it too.
    QVERIFY(UnpackZip(Path("t.zip"), Path("target"), {QString(), TZipLimits::DefaultMaxBytes,
                                                      [](const QString &) { return TUnpackOverwrite::Yes; }})
                .Ok());
    // The file outlived the first run with the same archive and target, so the released lock is
    // what makes the difference. The hook is there because a.txt and sub/b.txt now exist.
    QVERIFY(!QFileInfo::exists(Path("target/.unzip-Live01")));
}

// Starts without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(tst_ZipExtractor)
#include "tst_ZipExtractor.moc"

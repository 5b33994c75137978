// Find and replace in a folder tree or the project's files: the walk, the
// decoding and writing back of every encoding, backups, aborting, and the
// progress box in front of the worker.

#include "SearchFixture.h"
#include "platform/CodePages.h"
#include "workspace/FileWalker.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchInFiles.h"
#include "workspace/SearchInFilesProgress.h"
#include "workspace/SearchResults.h"
#include "workspace/TextSearch.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// Writes the byte-order mark first and then each 16-bit unit as two bytes, so U+65E5 comes out as
// E5 65 little-endian and 65 E5 big-endian. The loop goes over QChar units, not characters, so a
// surrogate pair would be written as its two halves in order.
QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// The fixture tree: every encoding and line-end style, a binary file, a
// link back to the root, look-alike extensions and nested folders.
QMap<QString, QByteArray> FixtureFiles()
{
    // The keys are paths relative to the fixture root, and QMap hands them out sorted by name.
    // Several tests below depend on the exact bytes, so a changed entry has to be followed up in
    // their expected texts, line numbers and counts.
    const QByteArray bom = "\xEF\xBB\xBF";
    QMap<QString, QByteArray> files;
    files["utf8bom.txt"] = bom + "needle caf\xC3\xA9\r\nline two needle\r\n";
    files["utf8plain.txt"] = "\xC3\xA9t\xC3\xA9 needle\nno\n";
    files["utf16le.txt"] = Utf16(QStringLiteral("a needle \u65E5\r\nb\r\n"), false);
    files["utf16be.txt"] = Utf16(QStringLiteral("needle x\nneedle \u20AC\n"), true);
    // In code page 1252 the byte E9 is é and EF is ï. Neither is followed by UTF-8 continuation
    // bytes here, so the file is not well-formed UTF-8 and has to be read as ANSI.
    files["ansi.txt"] = "caf\xE9 needle\r\nna\xEFve\r\n";
    files["lf.txt"] = "needle\nno\nneedle again\n";
    // The last line has no line end, so the final hit ends with the file's last byte.
    files["nofinal.txt"] = "x needle\nlast needle";
    // The length is given because the text holds a NUL, at which a plain literal would be cut: 6
    // letters, 1 NUL, 5 control bytes, 6 letters and 1 LF make 19. Both copies of the word are
    // there for a search of the bytes to find, yet a replace must leave the file alone.
    files["bin.dat"] = QByteArray("needle\0\x01\x02\x03\x04\x05needle\n", 19);
    files["page.htm"] = "<p>needle</p>\n";
    // Three hits on two lines, so counts of hits and counts of lines differ for this file.
    files["page.html"] = "<p>needle needle</p>\n<b>needle</b>\n";
    // The name differs from page.htm only in its capitals, so the fixture needs a file system that
    // tells them apart. With case matched, just the second word is a hit.
    files["PAGE.HTM"] = "<P>NEEDLE needle</P>\n";
    files["nohit.txt"] = "nothing here\r\n";
    files["sub/deep/nested.txt"] = "\tneedle\t\r\nmore\tneedle\r\n";
    files["sub/mixed.txt"] = "a needle\r\nb needle\nc needle\rd\n";
    return files;
}

// Fills an empty or absent folder with the fixture. Sub-folders are not made here, so WriteBytes
// is relied on to create them. A failing QVERIFY leaves this helper but not the test that called
// it: the failure is recorded and the caller goes on with what was written so far.
void MakeFixture(const QString &root)
{
    const auto files = FixtureFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(WriteBytes(root + QLatin1Char('/') + it.key(), it.value()));
    // A loop: the walk must not follow it.
    QVERIFY(QFile::link(root, root + QStringLiteral("/sub/loop")));
    // A link to a file is not to be listed either, or lf.txt would be searched twice and, in a
    // replace, rewritten through its second name.
    QVERIFY(QFile::link(root + QStringLiteral("/lf.txt"), root + QStringLiteral("/filelink.txt")));
}

// Gives the settings that most tests start from: a case-sensitive find in the folder and its
// sub-folders. Current is cleared so that Folder is the one scope switched on, and a test that
// wants another scope has to clear Folder before it sets its own flag.
TAdvSearchOptions FolderOptions(const QString &root, const QString &find)
{
    TAdvSearchOptions o;
    o.Current = false;
    o.Folder = true;
    o.SubFolders = true;
    o.Case = true;
    o.szFolder = root;
    o.FindText = find;
    return o;
}

// Keeps what the engine reports in the order it comes, so tests can check the order of files and
// notes as well as their content. It has no lock, since the tests call the engine's Run on their
// own thread and read the lists after it returns.
class TCollectSink : public IQxFileSearchSink
{
public:
    std::vector<TQxFileHit> Hits;
    std::vector<TQxFileNote> Notes;
    QStringList Started;
    // Called with each file's name after that name is in Started, so inside the call
    // Started.size() already counts the file at hand. Tests use it to raise the abort flag or to
    // change files on disk in the middle of a run.
    std::function<void(const QString &)> OnStart;

    void FileStarted(const QString &fileName) override
    {
        Started << fileName;
        if (OnStart)
            OnStart(fileName);
    }
    void HitsFound(std::vector<TQxFileHit> &&hits) override
    {
        Hits.insert(Hits.end(), hits.begin(), hits.end());
    }
    void FileSkipped(const TQxFileNote &note) override { Notes.push_back(note); }

    // Lines with at least one hit, per file (what grep -c counts).
    QMap<QString, int> LinesPerFile() const
    {
        QMap<QString, QSet<int>> lines;
        for (const TQxFileHit &h : Hits)
            lines[h.FileName].insert(h.Line);
        QMap<QString, int> out;
        for (auto it = lines.begin(); it != lines.end(); ++it)
            out[it.key()] = int(it.value().size());
        return out;
    }
};

// With `listedAsRegular`, files are read as the worker reads those its walk lists.
std::vector<TQxFileHit> RunEngine(const TAdvSearchOptions &options, TCollectSink &sink,
                                  const QStringList &projectFiles = {}, bool listedAsRegular = false)
{
    // The flag stays down for the whole run. Tests that abort, or that ask the search for its
    // count of written files, build their own TQxFileSearch instead of calling this function.
    std::atomic<bool> abort{false};
    TQxFileSearch search(options, abort);
    // Has to be said before Run, as it changes how the files are opened and checked during the
    // run.
    if (listedAsRegular)
        search.NamesListedAsRegular();
    search.Run(SearchInFilesList(options, projectFiles), sink);
    // The caller gets a copy, and the sink keeps its own hits and notes for further checks.
    return sink.Hits;
}

// Maps each regular file below the root to its modification time. Hidden files are taken in, so a
// temporary file or backup left behind by a replace shows up as an extra key. Links are left out,
// because lastModified would give the date of their target, and the iterator does not descend into
// linked folders, so the loop in the fixture does no harm.
QMap<QString, QDateTime> ModTimes(const QString &root)
{
    QMap<QString, QDateTime> times;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink())
            times[path] = QFileInfo(path).lastModified();
    }
    return times;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase before the others,
// and calls a slot named with "_data" to supply the rows of the test it is named after. The tests
// share one temporary folder, and each works under a name of its own inside it, or one per row, so
// none meets the files of another. A new test has to pick an unused name.
class TestSearchInFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileTypesAreASubstringTest_data();
    void fileTypesAreASubstringTest();
    void walkSkipsLinksAndEndsOnALoop();
    void walkGoesDepthFirstInNameOrder();
    void findCountsEqualGrep();
    void findDecodesEveryEncoding();
    void caselessPrefilterKeepsUnicodeFolds();
    void replaceRewritesOnlyFilesWithHitsKeepingTheirForm();
    void backupsAreMadeOnceAndNeverSearched();
    void replaceRefusesWhatCannotBeWrittenBack();
    void listedNamesThatAreNoFilesAreNoted();
    void abortLeavesTheCurrentFileAsItWas();
    void encryptedDocumentsAreNeverRewritten_data();
    void encryptedDocumentsAreNeverRewritten();
    void namesThatAreNotUtf8AreSearchedAndReplaced();
    void filesThatVanishOrCannotBeWrittenAreNoted();
    void decodeEncodeRoundTripsRandomTexts();
    void progressBoxStopsTheWorker_data();
    void progressBoxStopsTheWorker();
    void folderScopeFromTheCommands();
    void folderResultsComeInNameOrder();
    void aWorkerStartedBeforeTheBoxLosesNothing_data();
    void aWorkerStartedBeforeTheBoxLosesNothing();
    void modifiedDocumentsInScopeAreOfferedForSaving();
    void saveQuestionOnlyForDocumentsTheSearchReads_data();
    void saveQuestionOnlyForDocumentsTheSearchReads();
    void findInOpenDocumentsRunsOnTheWorker();
    void largeFilesAreLookedThroughInPieces_data();
    void largeFilesAreLookedThroughInPieces();
    void asciiFilesAreSearchedAsTheirText_data();
    void oneNonAsciiByteAnywhereHasTheFileDecoded_data();
    void oneNonAsciiByteAnywhereHasTheFileDecoded();
    void asciiFilesAreSearchedAsTheirText();
    void resultsTreeShowsWhatTheEngineFinds_data();
    void resultsTreeShowsWhatTheEngineFinds();
    void randomAsciiTreesShowWhatTheTextSearchFinds();
    void folderFindStopsWhileTheWalkStillLists();
    void filesPastALongFirstOneComeOnceInOrder();
    void realTreesShowTheHitsRipgrepCounts_data();
    void realTreesShowTheHitsRipgrepCounts();

private:
    // Lives as long as the test object and takes the whole tree with it when destroyed, so the
    // tests need not clean up after themselves.
    QTemporaryDir FTemp;
};

void TestSearchInFiles::initTestCase()
{
    // When this fails, Qt Test does not run the other tests, which would all be writing under an
    // invalid path.
    QVERIFY(FTemp.isValid());
    // Fixes what "ANSI" means for the whole run, so that byte E9 is é and 80 is the euro sign
    // whatever the locale of the machine. The expected bytes of the replace tests rest on this.
    platform::SetSystemAnsiCodePage(1252);
}

// The rows pin down that a file's extension, with its dot, is looked up as plain text in the list
// of types; the list is not matched as a set of wildcards.
void TestSearchInFiles::fileTypesAreASubstringTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("types");
    QTest::addColumn<bool>("qualifies");
    QTest::newRow("html in *.html") << "/w/a.html" << "*.html" << true;
    // ".htm" is part of the text "*.html", so the shorter extension qualifies. The next row is the
    // reverse: ".html" is not part of "*.htm".
    QTest::newRow("htm in *.html") << "/w/a.htm" << "*.html" << true;
    QTest::newRow("html not in *.htm") << "/w/a.html" << "*.htm" << false;
    QTest::newRow("capitals differ") << "/w/A.HTM" << "*.htm" << false;
    QTest::newRow("every file") << "/w/Makefile" << "*.*" << true;
    // An empty extension would be found in whatever list it is looked up in, so a name without a
    // dot has to be turned away as a case of its own, except under "*.*".
    QTest::newRow("no extension") << "/w/Makefile" << "*.htm,*.html" << false;
    // The dot belongs to the folder "w.d". The extension has to be taken from the last part of the
    // path, or this file would count as one of type ".d".
    QTest::newRow("dot in folder only") << "/w.d/Makefile" << "*.d" << false;
    QTest::newRow("list") << "/w/s.css" << "*.htm,*.html,*.css" << true;
}

void TestSearchInFiles::fileTypesAreASubstringTest()
{
    QFETCH(QString, name);
    QFETCH(QString, types);
    QFETCH(bool, qualifies);
    QCOMPARE(FileTypeQualifies(name, types), qualifies);
}

void TestSearchInFiles::walkSkipsLinksAndEndsOnALoop()
{
    const QString root = FTemp.filePath(QStringLiteral("walk"));
    MakeFixture(root);
    // A pipe with a fitting name and extension: it must be left out by its kind, since opening it
    // for reading would wait for a writer.
    QVERIFY(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.txt")).constData(), 0600) == 0);
    TQxFileWalkOptions options;
    options.SubFolders = true;
    QStringList files = ListFolderFiles(root, options);
    QStringList expected;
    for (const QString &name : FixtureFiles().keys())
        expected << root + QLatin1Char('/') + name;
    // Both lists are sorted because this test is about which names are listed, not about their
    // order. As they stay lists, a file listed twice would still fail the comparison.
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
    // Sub-folders only when asked; masks as the substring rule says.
    options.SubFolders = false;
    options.FileTypes = QStringLiteral("*.htm");
    // Leaves one name of three alike: ".html" is not part of "*.htm", and PAGE.HTM differs in its
    // capitals.
    QCOMPARE(ListFolderFiles(root, options), QStringList{root + QStringLiteral("/page.htm")});
    // A folder that does not exist gives an empty list, not a failure the caller would have to
    // handle.
    QVERIFY(ListFolderFiles(root + QStringLiteral("/missing"), options).isEmpty());
}

void TestSearchInFiles::walkGoesDepthFirstInNameOrder()
{
    // Folders at three depths with files before, between and after their
    // sub-folders, an empty one and one holding only a folder, made in
    // reverse order: the names come depth first, each folder in name order.
    const QString root = FTemp.filePath(QStringLiteral("depth"));
    QStringList order;
    for (int i = 0; i < 12; ++i) {
        const QString d = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
        // Six names for each of twelve folders, in the order they must be listed. "a.txt" before
        // "M" before "q.txt" holds only when capitals are ignored, as "M" comes first by character
        // code. The folder "d00" with all it holds comes before the file "d00.txt".
        order << d + QStringLiteral("/a.txt") << d + QStringLiteral("/M/b.txt") << d + QStringLiteral("/M/n/c.txt")
              << d + QStringLiteral("/M/z.txt") << d + QStringLiteral("/q.txt") << d + QStringLiteral(".txt");
    }
    order << QStringLiteral("g.txt");
    // Written from last to first, so a walk that passed on the folder's own order would be
    // unlikely to look right by chance.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        QVERIFY(WriteBytes(root + QLatin1Char('/') + *it, "x\n"));
    // Folders without files must add no name to the list and must not disturb the order of their
    // neighbours.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/e/f")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/d05/M/empty")));
    QStringList expected;
    for (const QString &name : order)
        expected << root + QLatin1Char('/') + name;
    TQxFileWalkOptions options;
    options.SubFolders = true;
    // Compared without sorting, unlike in the test before it, because the order is the point here.
    QCOMPARE(ListFolderFiles(root, options), expected);
}

void TestSearchInFiles::findCountsEqualGrep()
{
    const QString root = FTemp.filePath(QStringLiteral("grep"));
    MakeFixture(root);
    // A plain word, a text with a space inside and a single letter. Among the files compared, "e
    // n" is found only in page.html, where the word stands twice in a row.
    for (const QString &needle : {QStringLiteral("needle"), QStringLiteral("e n"), QStringLiteral("x")}) {
        TCollectSink sink;
        RunEngine(FolderOptions(root, needle), sink);
        QProcess grep;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In the C locale grep takes its input as single bytes, so the counts do not depend on the
        // language settings of whoever runs the test.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        grep.setProcessEnvironment(env);
        // -r goes through the folders without following the links it meets there, -F takes the
        // text literally and -c prints the number of matching lines of each file. The "--" keeps a
        // search text from being taken for an option.
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rFc"), QStringLiteral("--"), needle, root});
        QVERIFY(grep.waitForFinished(10000));
        QMap<QString, int> expected;
        for (const QByteArray &row : grep.readAllStandardOutput().split('\n')) {
            // The count follows the last colon, so a colon in the path does no harm. Files without
            // a match are printed with 0, and the empty piece after the last line end also reads
            // as 0; neither gets past the count > 0 test, just as LinesPerFile has no entry for a
            // file without hits.
            const qsizetype colon = row.lastIndexOf(':');
            const int count = row.mid(colon + 1).toInt();
            const QString file = QString::fromUtf8(row.left(colon));
            // grep reads UTF-16 as bytes and cannot see text in it, and
            // in a binary file it takes NUL bytes for line ends.
            if (count > 0 && !file.contains(QLatin1String("utf16")) && !file.endsWith(QLatin1String(".dat")))
                expected[file] = count;
        }
        QMap<QString, int> ours = sink.LinesPerFile();
        ours.remove(root + QStringLiteral("/utf16le.txt"));
        ours.remove(root + QStringLiteral("/utf16be.txt"));
        ours.remove(root + QStringLiteral("/bin.dat"));
        // If grep failed to run properly there would be nothing to compare, and two empty maps
        // would pass as equal.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ours, expected);
    }
}

void TestSearchInFiles::findDecodesEveryEncoding()
{
    const QString root = FTemp.filePath(QStringLiteral("enc"));
    MakeFixture(root);
    struct TCase
    {
        const char *Find;
        bool Case;
        QStringList Files;
    };
    // Each text holds a character whose bytes depend on the encoding. "café" must be found both as
    // the single byte E9 in ansi.txt and as C3 A9 in utf8bom.txt. The two caseless rows have É and
    // Ï to fold, which a comparison of ASCII letters alone would not manage.
    const TCase cases[] = {
        {"\u65E5", true, {"utf16le.txt"}},
        {"\u20AC", true, {"utf16be.txt"}},
        {"caf\u00E9", true, {"ansi.txt", "utf8bom.txt"}},
        {"\u00C9T\u00C9", false, {"utf8plain.txt"}},
        {"NA\u00CFVE", false, {"ansi.txt"}},
    };
    for (const TCase &c : cases) {
        TAdvSearchOptions o = FolderOptions(root, QString::fromUtf8(c.Find));
        o.Case = c.Case;
        TCollectSink sink;
        RunEngine(o, sink);
        QStringList hit;
        for (const QString &f : sink.LinesPerFile().keys())
            hit << QFileInfo(f).fileName();
        QStringList expected = c.Files;
        expected.sort();
        QCOMPARE(hit, expected);
    }
    // Line, column and line text of a hit in UTF-16 big-endian.
    TCollectSink sink;
    RunEngine(FolderOptions(root, QStringLiteral("\u20AC")), sink);
    QCOMPARE(sink.Hits.size(), size_t(1));
    QCOMPARE(sink.Hits[0].Line, 1);
    // Lines and columns count from 0: "needle " takes columns 0 to 6 of the second line, so the
    // euro sign is at 7. Counted in bytes it would be at 14.
    QCOMPARE(sink.Hits[0].Column, 7);
    QCOMPARE(sink.Hits[0].LineText, QStringLiteral("needle \u20AC"));
    // Tabs of the line text become single spaces, the column stays.
    TCollectSink tabs;
    RunEngine(FolderOptions(root + QStringLiteral("/sub/deep"), QStringLiteral("needle")), tabs);
    QCOMPARE(tabs.Hits.size(), size_t(2));
    QCOMPARE(tabs.Hits[1].LineText, QStringLiteral("more needle"));
    // "more" and the tab take columns 0 to 4. The tab counts as one column, so replacing it by one
    // space in the line text keeps column and text in step.
    QCOMPARE(tabs.Hits[1].Column, 5);
}

void TestSearchInFiles::caselessPrefilterKeepsUnicodeFolds()
{
    // A caseless "k" matches the Kelvin sign, "s" the long s: the raw-byte
    // test must not drop such files.
    const QString root = FTemp.filePath(QStringLiteral("fold"));
    // The bytes E2 84 AA are the Kelvin sign in UTF-8 and share nothing with the byte of "k" or
    // "K". A look at raw bytes that knows only the two ASCII letters would rule this file out.
    QVERIFY(WriteBytes(root + QStringLiteral("/kelvin.txt"), "273 \xE2\x84\xAA\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/plain.txt"), "273 K\nno\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/le.txt"), Utf16(QStringLiteral("x \u212A\r\n"), false)));
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("3 k"));
    o.Case = false;
    TCollectSink sink;
    RunEngine(o, sink);
    // "3 k" is in kelvin.txt and in plain.txt. The file le.txt holds no "3", so it stays out of
    // this search and is found by the next one.
    QCOMPARE(sink.LinesPerFile().size(), 2);
    o.FindText = QStringLiteral("X K");
    TCollectSink le;
    RunEngine(o, le);
    QCOMPARE(le.LinesPerFile().keys(), QStringList{root + QStringLiteral("/le.txt")});
}

void TestSearchInFiles::replaceRewritesOnlyFilesWithHitsKeepingTheirForm()
{
    const QString root = FTemp.filePath(QStringLiteral("replace"));
    MakeFixture(root);
    const QString lf = root + QStringLiteral("/lf.txt");
    // Permissions other than the usual ones for a new file, so it shows below whether a rewrite
    // carries them over.
    QVERIFY(::chmod(QFile::encodeName(lf).constData(), 0640) == 0);
    // Old dates, so a rewrite would show.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    for (const QString &path : ModTimes(root).keys()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Read back from the disk rather than filled with the date just set, so rounding by the file
    // system cannot make untouched files look changed.
    const auto before = ModTimes(root);
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
    o.Replace = true;
    o.ReplaceText = QStringLiteral("pin\u00E9");
    TCollectSink sink;
    std::atomic<bool> abort{false};
    TQxFileSearch search(o, abort);
    search.Run(SearchInFilesList(o, {}), sink);

    const QByteArray bom = "\xEF\xBB\xBF";
    // Starts from the original bytes, and only files with hits get a new entry below. bin.dat and
    // nohit.txt therefore have to come out byte for byte as they were made.
    QMap<QString, QByteArray> expected = FixtureFiles();
    expected["utf8bom.txt"] = bom + "pin\xC3\xA9 caf\xC3\xA9\r\nline two pin\xC3\xA9\r\n";
    expected["utf8plain.txt"] = "\xC3\xA9t\xC3\xA9 pin\xC3\xA9\nno\n";
    // The word put in holds an é, which is written as C3 A9 in the UTF-8 files, as the byte E9 in
    // the ANSI ones and as a 16-bit unit in the UTF-16 ones. Marks and line ends have to stay as
    // they were.
    expected["utf16le.txt"] = Utf16(QStringLiteral("a pin\u00E9 \u65E5\r\nb\r\n"), false);
    expected["utf16be.txt"] = Utf16(QStringLiteral("pin\u00E9 x\npin\u00E9 \u20AC\n"), true);
    expected["ansi.txt"] = "caf\xE9 pin\xE9\r\nna\xEFve\r\n";
    // lf.txt was ASCII and read as ANSI text: it stays in the code page.
    expected["lf.txt"] = "pin\xE9\nno\npin\xE9 again\n";
    expected["nofinal.txt"] = "x pin\xE9\nlast pin\xE9";
    expected["page.htm"] = "<p>pin\xE9</p>\n";
    expected["page.html"] = "<p>pin\xE9 pin\xE9</p>\n<b>pin\xE9</b>\n";
    expected["PAGE.HTM"] = "<P>NEEDLE pin\xE9</P>\n";
    expected["sub/deep/nested.txt"] = "\tpin\xE9\t\r\nmore\tpin\xE9\r\n";
    expected["sub/mixed.txt"] = "a pin\xE9\r\nb pin\xE9\nc pin\xE9\rd\n";
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(ReadBytes(root + QLatin1Char('/') + it.key(), "<missing>"), it.value());

    // Untouched files keep their dates; the binary file is one of them and is reported.
    const auto after = ModTimes(root);
    QCOMPARE(after.keys(), before.keys()); // no temporary or backup file left behind
    for (const char *name : {"nohit.txt", "bin.dat"})
        QCOMPARE(after[root + QLatin1Char('/') + QLatin1String(name)], before[root + QLatin1Char('/') + QLatin1String(name)]);
    QVERIFY(after[lf] != before[lf]);
    QCOMPARE(sink.Notes.size(), size_t(1));
    QCOMPARE(sink.Notes[0].FileName, root + QStringLiteral("/bin.dat"));
    // Fourteen files in the fixture, less nohit.txt and bin.dat. The linked names add nothing to
    // the count.
    QCOMPARE(search.FilesWritten(), 12);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(lf).constData(), &st) == 0);
    // The mask drops the bits for the kind of file and keeps the permission bits, so that 0640 can
    // be compared directly.
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    // Hits are placed in the text as written.
    const auto hit = std::find_if(sink.Hits.begin(), sink.Hits.end(),
                                  [&](const TQxFileHit &h) { return h.FileName.endsWith(QLatin1String("mixed.txt")) && h.Line == 2; });
    QVERIFY(hit != sink.Hits.end());
    QVERIFY(hit->Replaced);
    QCOMPARE(hit->LineText, QStringLiteral("c pin\u00E9"));
    // The length is that of the four characters put in, not of the six that were found, so marking
    // the hit in the rewritten file covers the new word.
    QCOMPARE(hit->Length, 4);
}

void TestSearchInFiles::backupsAreMadeOnceAndNeverSearched()
{
    const QString root = FTemp.filePath(QStringLiteral("backup"));
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt"), "one needle\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/b/c.txt"), "needle two\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/none.txt"), "nothing\n"));
    // An old backup listed after its file: this run's backup takes its place
    // and is then neither searched nor changed.
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt.bak"), "stale needle\n"));
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
    o.Folder = false;
    o.Project = true;
    o.Replace = true;
    o.Backup = true;
    o.BackupSame = true;
    // The replacement holds the find text twice, so each pass over a file doubles its hits. That
    // makes it visible in the result how often a file was worked on.
    o.ReplaceText = QStringLiteral("needle needle");
    // The first pass over a.txt saves "one needle" to a.txt.bak, over the stale one, and leaves
    // two needles. The second name is now this run's backup and is passed over. The third entry is
    // a.txt again, which goes from two needles to four, and this time the backup must not be
    // written anew, or the file as first found would be lost.
    const QStringList project = {root + QStringLiteral("/a.txt"), root + QStringLiteral("/a.txt.bak"),
                                 root + QStringLiteral("/a.txt"), root + QStringLiteral("/none.txt")};
    TCollectSink same;
    RunEngine(o, same, project);
    QCOMPARE(ReadBytes(root + QStringLiteral("/a.txt.bak"), "<missing>"), QByteArray("one needle\n"));
    // Listed twice: replaced twice, the backup still holds the file as first found.
    QCOMPARE(ReadBytes(root + QStringLiteral("/a.txt"), "<missing>"), QByteArray("one needle needle needle needle\n"));
    QVERIFY(!QFile::exists(root + QStringLiteral("/none.txt.bak")));
    QVERIFY(!QFile::exists(root + QStringLiteral("/a.txt.bak.bak")));

    // Backups into "_Backup" beside each file: made by the run, never walked.
    o.Project = false;
    o.Folder = true;
    o.BackupSame = false;
    o.BackupFolder = true;
    // The walk would list this file like any other, and it holds the find text, so it has to go
    // before the folder run.
    QFile::remove(root + QStringLiteral("/a.txt.bak"));
    TCollectSink folder;
    RunEngine(o, folder);
    QCOMPARE(ReadBytes(root + QStringLiteral("/b/_Backup/c.txt"), "<missing>"), QByteArray("needle two\n"));
    // This is a new run, so its backup holds a.txt as that run found it, with four needles, and
    // not the single one of the first run.
    QCOMPARE(ReadBytes(root + QStringLiteral("/_Backup/a.txt"), "<missing>"), QByteArray("one needle needle needle needle\n"));
    QVERIFY(!QFile::exists(root + QStringLiteral("/_Backup/none.txt")));
    QVERIFY(!QFile::exists(root + QStringLiteral("/_Backup/_Backup")));
    QCOMPARE(ReadBytes(root + QStringLiteral("/b/c.txt"), "<missing>"), QByteArray("needle needle two\n"));
    // A backup that cannot be made leaves the file unchanged and says so.
    QVERIFY(WriteBytes(root + QStringLiteral("/d/x.txt"), "needle\n"));
    // A plain file takes the name the backup folder needs, so the folder cannot be made whatever
    // rights the user has. The replace then has to stop before it touches x.txt, and no hit may be
    // reported for it.
    QVERIFY(WriteBytes(root + QStringLiteral("/d/_Backup"), "a file where the folder would go"));
    TCollectSink failed;
    o.szFolder = root + QStringLiteral("/d");
    RunEngine(o, failed);
    QCOMPARE(ReadBytes(root + QStringLiteral("/d/x.txt"), "<missing>"), QByteArray("needle\n"));
    QCOMPARE(failed.Notes.size(), size_t(1));
    QVERIFY(failed.Hits.empty());
}

void TestSearchInFiles::replaceRefusesWhatCannotBeWrittenBack()
{
    const QString root = FTemp.filePath(QStringLiteral("refuse"));
    QVERIFY(WriteBytes(root + QStringLiteral("/ansi.txt"), "caf\xE9 x\n"));
    // The mark says UTF-8, but the byte FF never occurs in UTF-8. Text decoded from this could not
    // be turned back into the same bytes, so the file has to be refused even though "x" is in it.
    QVERIFY(WriteBytes(root + QStringLiteral("/badmark.txt"), "\xEF\xBB\xBFx \xFF\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/gone.txt"), "x\n"));
    // Nothing ever writes to this pipe, so opening it in the ordinary way would block the test for
    // good.
    QVERIFY(::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600) == 0);
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("x"));
    o.Folder = false;
    o.Project = true;
    o.Replace = true;
    o.ReplaceText = QStringLiteral("\u65E5"); // not in code page 1252
    TCollectSink sink;
    // Removed before the run, so the name is in the project list while no file stands behind it.
    QFile::remove(root + QStringLiteral("/gone.txt"));
    RunEngine(o, sink,
              {root + QStringLiteral("/ansi.txt"), root + QStringLiteral("/badmark.txt"),
               root + QStringLiteral("/fifo"), root + QStringLiteral("/gone.txt")});
    QCOMPARE(ReadBytes(root + QStringLiteral("/ansi.txt"), "<missing>"), QByteArray("caf\xE9 x\n"));
    QCOMPARE(ReadBytes(root + QStringLiteral("/badmark.txt"), "<missing>"), QByteArray("\xEF\xBB\xBFx \xFF\n"));
    QStringList noted;
    for (const TQxFileNote &n : sink.Notes)
        noted << QFileInfo(n.FileName).fileName();
    // A project file that is gone is named too.
    QCOMPARE(noted, (QStringList{"ansi.txt", "badmark.txt", "fifo", "gone.txt"}));
    QVERIFY(sink.Hits.empty());
}

void TestSearchInFiles::listedNamesThatAreNoFilesAreNoted()
{
    // What became a pipe or a folder after the walk listed it is read before
    // it is asked what it is: noted as before, and the pipe does not hold
    // the search up.
    const QString root = FTemp.filePath(QStringLiteral("listed"));
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt"), "x\n"));
    QVERIFY(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0600) == 0);
    QVERIFY(QDir(root).mkdir(QStringLiteral("folder")));
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("x"));
    TCollectSink sink;
    std::atomic<bool> abort{false};
    TQxFileSearch search(o, abort);
    // Tells the search that its names come from a walk, so it opens them without asking first what
    // they are. The names below break that promise on purpose, as a file replaced between the walk
    // and the reading would.
    search.NamesListedAsRegular();
    // The names go straight to Run instead of through SearchInFilesList, whose walk would leave
    // out the pipe and the folder.
    search.Run({root + QStringLiteral("/pipe"), root + QStringLiteral("/folder"), root + QStringLiteral("/gone"),
                root + QStringLiteral("/a.txt")},
               sink);
    QStringList noted;
    for (const TQxFileNote &n : sink.Notes)
        noted << QFileInfo(n.FileName).fileName() + QStringLiteral(": ") + n.Reason;
    QCOMPARE(noted, (QStringList{"pipe: not a regular file", "folder: not a regular file", "gone: not found"}));
    // The ordinary file comes last, so its hit shows that the search went on after the three names
    // it could not read.
    QCOMPARE(sink.Hits.size(), size_t(1));
}

void TestSearchInFiles::abortLeavesTheCurrentFileAsItWas()
{
    const QString root = FTemp.filePath(QStringLiteral("abort"));
    for (int i = 0; i < 40; ++i)
        QVERIFY(WriteBytes(root + QStringLiteral("/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "needle\n"));
    // The first file, one in the middle and the last. With 7, files f00 to f06 are rewritten, f07
    // is announced but left as it was, and f08 to f39 are never begun, so 33 files still hold the
    // old word.
    for (int stopAt : {0, 7, 39}) {
        // Each round needs all files back with the old word, since the round before has replaced
        // it in some of them.
        for (int i = 0; i < 40; ++i)
            QVERIFY(WriteBytes(root + QStringLiteral("/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "needle\n"));
        TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
        o.Replace = true;
        o.ReplaceText = QStringLiteral("pin");
        std::atomic<bool> abort{false};
        TQxFileSearch search(o, abort);
        TCollectSink sink;
        // The flag goes up while file number `stopAt` is being worked on.
        sink.OnStart = [&](const QString &) {
            // Started already counts the file being announced, so size stopAt + 1 means the file
            // with index stopAt, counted from 0. The flag is thus up before that file has been
            // written.
            if (sink.Started.size() == stopAt + 1)
                abort = true;
        };
        search.Run(SearchInFilesList(o, {}), sink);
        QCOMPARE(sink.Started.size(), stopAt + 1);
        // A file counts as written when its new text is in place, so the one under way when the
        // flag went up is not among them.
        QCOMPARE(search.FilesWritten(), stopAt);
        int changed = 0;
        for (const QString &file : sink.Started.mid(0, stopAt))
            changed += ReadBytes(file, "<missing>") == "pin\n";
        QCOMPARE(changed, stopAt);
        QCOMPARE(ReadBytes(sink.Started.last(), "<missing>"), QByteArray("needle\n"));
        int untouched = 0;
        for (const QFileInfo &f : QDir(root).entryInfoList(QDir::Files))
            untouched += ReadBytes(f.filePath(), "<missing>") == "needle\n";
        QCOMPARE(untouched, 40 - stopAt);
    }
}

void TestSearchInFiles::encryptedDocumentsAreNeverRewritten_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("find") << false;
    QTest::newRow("replace") << true;
}

// An encrypted document's bytes are cipher text: a hit in them means
// nothing, and replacing would ruin the document. Such files are passed
// over and named, as the binary files are.
void TestSearchInFiles::encryptedDocumentsAreNeverRewritten()
{
    QFETCH(bool, replace);
    const QString root = FTemp.filePath(replace ? QStringLiteral("encrypted-replace")
                                                : QStringLiteral("encrypted-find"));
    // The 23 bytes are given with their length and shared by both documents, which differ in the
    // byte added right after them. The search has to know either form from this beginning.
    const QByteArray head = QByteArray("\x01\x01Qx Scrivo Encrypted\x01\x02", 23);
    const QByteArray tail = QByteArray("\x06\x01\x01", 3);
    QMap<QString, QByteArray> encrypted;
    // The word stands in the bytes of both documents as it would in plain text. A search that did
    // not recognise them would report hits here and, in a replace, change the bytes.
    encrypted["current.txt"] = head + '\x06' + tail + "\x93\xC2needle\x8F\x11z\xFE needle";
    encrypted["lines.txt"] = head + '\x05' + tail + "\r\nbmVlZGxlneedle==\r\nQUJD\r\n";
    for (auto it = encrypted.begin(); it != encrypted.end(); ++it)
        QVERIFY(WriteBytes(root + QLatin1Char('/') + it.key(), it.value()));
    QVERIFY(WriteBytes(root + QStringLiteral("/plain.txt"), "a needle\n"));
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
    o.Replace = replace;
    o.ReplaceText = QStringLiteral("pin");
    TCollectSink sink;
    RunEngine(o, sink);

    QCOMPARE(sink.LinesPerFile().keys(), QStringList{root + QStringLiteral("/plain.txt")});
    QCOMPARE(ReadBytes(root + QStringLiteral("/plain.txt"), "<missing>"),
             replace ? QByteArray("a pin\n") : QByteArray("a needle\n"));
    QStringList noted;
    for (const TQxFileNote &n : sink.Notes) {
        noted << QFileInfo(n.FileName).fileName();
        // The reason has to name the encryption, so the user can tell these files from ones passed
        // over for being binary.
        QVERIFY2(n.Reason.contains(QLatin1String("encrypted")), qPrintable(n.Reason));
    }
    noted.sort();
    QCOMPARE(noted, (QStringList{"current.txt", "lines.txt"}));
    for (auto it = encrypted.begin(); it != encrypted.end(); ++it)
        QCOMPARE(ReadBytes(root + QLatin1Char('/') + it.key(), "<missing>"), it.value());
}

// Linux names are bytes: a name that is no UTF-8 is found, searched,
// replaced in and backed up like any other.
void TestSearchInFiles::namesThatAreNotUtf8AreSearchedAndReplaced()
{
    const QByteArray root = QFile::encodeName(FTemp.filePath(QStringLiteral("bytes")));
    const QByteArray latin = root + "/caf\xE9.txt";
    const QByteArray folder = root + "/d\xFF";
    const QByteArray inner = folder + "/x\x80y.txt";
    // Folders and files are made with system calls, as these take the name as bytes. The test then
    // does not depend on how Qt would turn such a name into a QString and back.
    QVERIFY(::mkdir(root.constData(), 0700) == 0);
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    for (const QByteArray &name : {latin, inner}) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "a needle\n", 9), ssize_t(9));
        ::close(fd);
    }
    // From here on the names travel as QString. decodeName has to keep the odd bytes in some form
    // that encodeName can restore, or the files could be listed but not opened.
    TAdvSearchOptions o = FolderOptions(QFile::decodeName(root), QStringLiteral("needle"));
    TCollectSink found;
    RunEngine(o, found);
    QCOMPARE(found.Hits.size(), size_t(2));
    QVERIFY(found.Notes.empty());

    o.Replace = true;
    o.ReplaceText = QStringLiteral("pin");
    o.Backup = true;
    o.BackupFolder = true;
    TCollectSink replaced;
    RunEngine(o, replaced);
    QVERIFY(replaced.Notes.empty());
    QCOMPARE(replaced.Hits.size(), size_t(2));
    // Opens by the raw name and gives the descriptor to QFile, which closes it thanks to
    // AutoCloseHandle. Both returns have to be QByteArray, as the lambda's return type is deduced
    // from them.
    const auto raw = [](const QByteArray &name) {
        QFile f;
        const int fd = ::open(name.constData(), O_RDONLY);
        if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return QByteArray("<missing>");
        return f.readAll();
    };
    QCOMPARE(raw(latin), QByteArray("a pin\n"));
    QCOMPARE(raw(inner), QByteArray("a pin\n"));
    QCOMPARE(raw(root + "/_Backup/caf\xE9.txt"), QByteArray("a needle\n"));
    // The backup folder is made inside a folder whose own name is no UTF-8, so both parts of the
    // path have to survive the way through QString.
    QCOMPARE(raw(folder + "/_Backup/x\x80y.txt"), QByteArray("a needle\n"));
}

// A file gone when its turn comes, or one that cannot be written, is named
// with the reason; nothing is passed over without a word.
void TestSearchInFiles::filesThatVanishOrCannotBeWrittenAreNoted()
{
    const QString root = FTemp.filePath(QStringLiteral("vanish"));
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(WriteBytes(root + QLatin1Char('/') + QLatin1String(name), "needle\n"));
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
    o.Replace = true;
    o.ReplaceText = QStringLiteral("pin");
    // Listed ahead of the run, so the names are fixed before the files behind two of them are
    // changed.
    const QStringList files = SearchInFilesList(o, {});
    QCOMPARE(files.size(), 3);
    // Once the first file is under way, the second is removed and the
    // third becomes a folder.
    TCollectSink sink;
    sink.OnStart = [&](const QString &) {
        // Runs once, while the first file is announced but not yet replaced. The first must still
        // be finished normally, and the trouble with the two others must show only when their turn
        // comes.
        if (sink.Started.size() == 1) {
            QFile::remove(files[1]);
            QFile::remove(files[2]);
            QDir().mkdir(files[2]);
        }
    };
    std::atomic<bool> abort{false};
    TQxFileSearch search(o, abort);
    search.Run(files, sink);
    QCOMPARE(ReadBytes(files[0], "<missing>"), QByteArray("pin\n"));
    QCOMPARE(sink.Notes.size(), size_t(2));
    QCOMPARE(sink.Notes[0].FileName, files[1]);
    QCOMPARE(sink.Notes[1].FileName, files[2]);
    for (const TQxFileNote &n : sink.Notes)
        QVERIFY(!n.Reason.isEmpty());

    // A file whose folder takes no new file (a /proc folder, whatever the
    // user's rights) stays as it was and is named with the system's reason.
    QFile comm(QStringLiteral("/proc/self/comm"));
    QVERIFY(comm.open(QIODevice::ReadOnly));
    // The file holds the name of the running process. Its first three characters serve as the find
    // text, so there is a hit and the replace goes as far as trying to write; taking just three
    // also keeps the closing line end out.
    const QByteArray name = comm.readAll();
    o.Folder = false;
    o.Project = true;
    o.FindText = QString::fromLatin1(name.left(3));
    TCollectSink refused;
    RunEngine(o, refused, {QStringLiteral("/proc/self/comm")});
    QCOMPARE(refused.Notes.size(), size_t(1));
    QVERIFY2(refused.Notes[0].Reason.contains(QLatin1String("Cannot")),
             qPrintable(refused.Notes[0].Reason));
    // A hit that was found but could not be replaced is not reported as a hit, so the user sees
    // the note alone.
    QVERIFY(refused.Hits.empty());
}

void TestSearchInFiles::decodeEncodeRoundTripsRandomTexts()
{
    // Random texts in every encoding read back as the same text and
    // encoding, and their bytes come back unchanged.
    QRandomGenerator random(20261214);
    const QString pool = QStringLiteral("ab \t\r\n\u00E9\u00FC\u20AC");
    // Mixed in for codes 2 to 4 only. U+65E5 has no place in code page 1252, so with code 1 the
    // first EncodeFileText would fail.
    const QString wide = QStringLiteral("\u65E5\u00DF");
    for (int round = 0; round < 300; ++round) {
        const int encoding = 1 + int(random.bounded(4));
        // Codes 3 and 4 get a mark in each round, codes 1 and 2 in about half of theirs.
        const bool bom = encoding >= 3 || random.bounded(2);
        QString text;
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i) {
            if (encoding != 1 && random.bounded(8) == 0)
                text += wide[int(random.bounded(wide.size()))];
            else
                text += pool[int(random.bounded(pool.size()))];
        }
        if (encoding >= 2 && random.bounded(4) == 0)
            text += QString::fromUtf16(u"\U0001F600");
        platform::TDecodedText format;
        format.Format = {*platform::EncodingOfCode(encoding), bom};
        QByteArray bytes;
        QVERIFY(EncodeFileText(format, text, bytes));
        platform::TDecodedText read;
        QString error;
        QVERIFY2(DecodeFileText(bytes, read, error), qPrintable(error));
        QByteArray again;
        QVERIFY(EncodeFileText(read, read.Text, again));
        // This has to hold even when the encoding was guessed differently from the one drawn:
        // whatever a file is read as, writing the text back unchanged must not alter a byte.
        QCOMPARE(again, bytes);
        // A mark decides; without one, ANSI bytes may also read as UTF-8
        // (as a document load reads them), but they write back the same.
        if (bom) {
            QCOMPARE(platform::EncodingCode(read.Format.Encoding), encoding);
            QCOMPARE(read.Text, text);
        } else if (platform::EncodingCode(read.Format.Encoding) == encoding) {
            // The ANSI bytes E9 80 80 of "é€€", for example, are also well-formed UTF-8 for the
            // single character U+9000. The text is therefore compared only where the same encoding
            // came back.
            QCOMPARE(read.Text, text);
        }
    }
}

void TestSearchInFiles::progressBoxStopsTheWorker_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Abort button") << true;
    QTest::newRow("window closed") << false;
}

void TestSearchInFiles::progressBoxStopsTheWorker()
{
    QFETCH(bool, byButton);
    // The same file listed many times keeps the worker busy for many seconds.
    const QString big = FTemp.filePath(QStringLiteral("big.txt"));
    // One megabyte without a hit and then a hit on the second line, so the whole file has to be
    // looked through each time it is listed.
    QVERIFY(WriteBytes(big, QByteArray(1 << 20, 'a') + "\nneedle\n"));
    TAdvSearchOptions o = FolderOptions(QString(), QStringLiteral("needle"));
    o.Folder = false;
    o.Project = true;
    struct TProjectHost : TFakeSearchHost
    {
        QStringList Files;
        QStringList ProjectFiles() const override { return Files; }
    } projectHost;
    // 100,000 times one megabyte is close to 100 GB to look through, far more than the 50 ms
    // before the stop allow.
    for (int i = 0; i < 100000; ++i)
        projectHost.Files << big;
    TSearchResultsView results(projectHost);
    const TQxSearchInFilesStats stats = RunSearchInFiles(projectHost, results, o, nullptr, [&](TSearchProgress &box) {
        QVERIFY(box.isVisible());
        // The timer fires inside the event loop of the box, when the worker is already running.
        // With the box as context object, the call is dropped should the box be gone by then.
        QTimer::singleShot(50, &box, [&box, byButton] {
            if (byButton)
                box.TntBitBtn1->click();
            else
                box.close();
        });
    });
    QVERIFY(stats.Aborted);
    QVERIFY(stats.FilesSearched < 100000);
    results.Flush();
    // The counts and the two summary nodes are there all the same.
    const int top = results.topLevelItemCount();
    // The same name comes up again and again but makes one file node; the other two are the total
    // of hits and the number of files.
    QCOMPARE(top, 3);
    QVERIFY(results.topLevelItem(0)->text(0).endsWith(QStringLiteral(")")));
    QVERIFY(results.topLevelItem(1)->text(0).startsWith(QStringLiteral("\u00BB Total hits: ")));
    QVERIFY(results.topLevelItem(2)->text(0).startsWith(QStringLiteral("\u00BB Files: 1")));
    QVERIFY(results.topLevelItem(0)->childCount() > 0);
}

void TestSearchInFiles::folderScopeFromTheCommands()
{
    const QString root = FTemp.filePath(QStringLiteral("commands"));
    MakeFixture(root);
    TFakeSearchHost host;
    QWidget pages;
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
    o.SubFolders = false;
    // Without sub-folders and with this list, ".html" and ".htm" both qualify while ".HTM" does
    // not. That leaves one hit in page.htm and three in page.html, which is the total of 4 in the
    // summary.
    o.Ext = QStringLiteral("*.html");
    commands.StartAdvancedSearch(o);
    TSearchResultsView &results = commands.Results();
    results.Flush();
    // page.htm and page.html, not PAGE.HTM; then the summary.
    QCOMPARE(results.topLevelItemCount(), 4);
    QStringList files = {results.topLevelItem(0)->text(0), results.topLevelItem(1)->text(0)};
    files.sort();
    QCOMPARE(files, (QStringList{root + QStringLiteral("/page.htm (Hits: 1)"), root + QStringLiteral("/page.html (Hits: 3)")}));
    QCOMPARE(results.topLevelItem(2)->text(0), QStringLiteral("\u00BB Total hits: 4    "));
    QCOMPARE(results.topLevelItem(3)->text(0), QStringLiteral("\u00BB Files: 2    "));
    QCOMPARE(host.ShownPage, 1);
    // A pattern that does not compile is reported before any file is read.
    o.RegExp = true;
    o.FindText = QStringLiteral("(unclosed");
    commands.StartAdvancedSearch(o);
    // Exactly one message in total, which also means that the search before it raised none.
    QCOMPARE(host.Errors.size(), 1);
}

void TestSearchInFiles::folderResultsComeInNameOrder()
{
    // Made out of order, so that the folder lists them in no order of names.
    const QString root = FTemp.filePath(QStringLiteral("sorted"));
    // The order in which the tree must show the files. Capitals are ignored: "b" stands between
    // "A" and "C", and "sub/x" comes before "sub/Y".
    QStringList sorted = {QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("C.txt")};
    for (int i = 0; i < 40; ++i)
        sorted << QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    sorted << QStringLiteral("sub/x.txt") << QStringLiteral("sub/Y.txt") << QStringLiteral("z.txt");
    QStringList made = sorted;
    std::reverse(made.begin(), made.end());
    // Reversing and then turning the list by 17 places gives an order of creation that is neither
    // rising nor falling from end to end.
    std::rotate(made.begin(), made.begin() + 17, made.end());
    for (const QString &name : made)
        QVERIFY(WriteBytes(root + QLatin1Char('/') + name, "a needle\n"));

    TFakeSearchHost host;
    QWidget pages;
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    commands.StartAdvancedSearch(FolderOptions(root, QStringLiteral("needle")));
    TSearchResultsView &results = commands.Results();
    results.Flush();
    // One node for each file, followed by the two summary nodes.
    QCOMPARE(results.topLevelItemCount(), int(sorted.size()) + 2);
    QStringList shown, expected;
    for (int i = 0; i < int(sorted.size()); ++i) {
        shown << results.topLevelItem(i)->text(0);
        expected << root + QLatin1Char('/') + sorted.at(i) + QStringLiteral(" (Hits: 1)");
    }
    QCOMPARE(shown, expected);
}

void TestSearchInFiles::modifiedDocumentsInScopeAreOfferedForSaving()
{
    // Records the questions and saves in place of showing a dialog, so the test can tell whether
    // the user was asked and what the answer led to.
    struct TAskingHost : TFakeSearchHost
    {
        QStringList Questions;
        bool Answer = true;
        int Saves = 0;
        QStringList Files;
        QStringList ProjectFiles() const override { return Files; }
        bool AskYesNo(const QString &, const QString &text) override
        {
            Questions << text;
            return Answer;
        }
        void SaveAllDocuments() override { ++Saves; }
    } host;
    TQxMemo a, b;
    a.Core().Document().File().FileName = QStringLiteral("/srv/www/index.html");
    b.Core().Document().File().FileName = QStringLiteral("/home/me/notes.txt");
    host.Memos = {&a, &b};
    TAdvSearchOptions o = FolderOptions(QStringLiteral("/srv/www"), QStringLiteral("x"));
    // Nothing modified: no question.
    QVERIFY(!SaveModifiedBeforeSearch(host, o));
    b.Core().SetModified(true);
    QVERIFY(!SaveModifiedBeforeSearch(host, o)); // modified, but outside the folder
    a.Core().SetModified(true);
    // Both documents are modified now, but the one outside the folder does not matter: the first
    // one alone is reason enough to ask. With the answer yes, the documents are saved.
    QVERIFY(SaveModifiedBeforeSearch(host, o));
    QCOMPARE(host.Saves, 1);
    host.Answer = false;
    o.Folder = false;
    o.Project = true;
    host.Files = {QStringLiteral("/home/me/notes.txt")};
    // The result says that the question was put, not that something was saved: the answer is no,
    // the result is still true and the count of saves stays at 1.
    QVERIFY(SaveModifiedBeforeSearch(host, o));
    QCOMPARE(host.Saves, 1);
    QCOMPARE(host.Questions.size(), 2);
    // The current document is searched as it stands.
    o.Project = false;
    o.Current = true;
    QVERIFY(!SaveModifiedBeforeSearch(host, o));
}

// The rows separate names that merely look alike from documents the search would really read from
// disk. Only for those does it matter that the file lags behind the modified text in the editor.
void TestSearchInFiles::saveQuestionOnlyForDocumentsTheSearchReads_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("project");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QString>("fileTypes");
    QTest::addColumn<bool>("asked");
    // Folder /srv/www; the project holds /srv/www/index.html and /home/me/a.txt.
    QTest::newRow("in the folder") << "/srv/www/index.html" << false << false << "*.*" << true;
    QTest::newRow("in a sub-folder, searched") << "/srv/www/sub/x.html" << false << true << "*.*" << true;
    QTest::newRow("in a sub-folder, not searched") << "/srv/www/sub/x.html" << false << false << "*.*" << false;
    // "/srv/www" is the beginning of "/srv/www2", so comparing the start of the path is not
    // enough; the folder's name has to end there.
    QTest::newRow("a folder that only begins alike") << "/srv/www2/index.html" << false << true << "*.*" << false;
    QTest::newRow("the folder deeper in the path") << "/home/srv/www/index.html" << false << true << "*.*" << false;
    QTest::newRow("another case") << "/SRV/www/index.html" << false << true << "*.*" << false;
    QTest::newRow("a type not searched") << "/srv/www/notes.txt" << false << true << "*.html" << false;
    QTest::newRow("a type searched") << "/srv/www/page.htm" << false << true << "*.htm,*.html" << true;
    // An untitled document's name begins with an asterisk and has no file behind it, so there is
    // nothing on disk for the search to read.
    QTest::newRow("untitled") << "*New.txt" << false << true << "*.*" << false;
    QTest::newRow("project file") << "/home/me/a.txt" << true << false << "*.*" << true;
    // The name is the beginning of the project's "/srv/www/index.html". Names have to be compared
    // as a whole, not looked up inside the list.
    QTest::newRow("name inside a project path") << "/srv/www/index.htm" << true << false << "*.*" << false;
    QTest::newRow("untitled, project") << "*a.txt" << true << false << "*.*" << false;
}

void TestSearchInFiles::saveQuestionOnlyForDocumentsTheSearchReads()
{
    QFETCH(QString, fileName);
    QFETCH(bool, project);
    QFETCH(bool, subFolders);
    QFETCH(QString, fileTypes);
    QFETCH(bool, asked);
    struct TAskingHost : TFakeSearchHost
    {
        int Questions = 0;
        QStringList ProjectFiles() const override
        {
            return {QStringLiteral("/srv/www/index.html"), QStringLiteral("/home/me/a.txt")};
        }
        bool AskYesNo(const QString &, const QString &) override
        {
            ++Questions;
            return false;
        }
    } host;
    TQxMemo memo;
    memo.Core().Document().File().FileName = fileName;
    memo.Core().SetModified(true);
    host.Memos = {&memo};
    TAdvSearchOptions o = FolderOptions(QStringLiteral("/srv/www"), QStringLiteral("x"));
    o.Folder = !project;
    o.Project = project;
    o.SubFolders = subFolders;
    o.Ext = fileTypes;
    // AskYesNo answers no here, so the result can follow only from whether the question was asked,
    // which the count in the next check confirms.
    QCOMPARE(SaveModifiedBeforeSearch(host, o), asked);
    QCOMPARE(host.Questions, asked ? 1 : 0);
}

void TestSearchInFiles::findInOpenDocumentsRunsOnTheWorker()
{
    TFakeSearchHost host;
    TQxMemo a, b, c;
    a.Core().SetLines({QStringLiteral("<td>cell</td>"), QStringLiteral("td td")});
    a.Core().Document().File().FileName = QStringLiteral("/w/a.htm");
    b.Core().SetLines({QStringLiteral("nothing")});
    b.Core().Document().File().FileName = QStringLiteral("/w/b.htm");
    c.Core().SetLines({QStringLiteral("x\ttd")});
    c.Core().Document().File().FileName = QStringLiteral("/w/c.htm");
    // The current document is the one without a hit, so the results can come only from looking
    // through the other open ones as well.
    host.Memo = &b;
    host.Memos = {&a, &b, &c};
    QWidget pages;
    QWidget findPage(&pages), resultsPage(&pages);
    TQxSearchCommands commands(host, &findPage, &resultsPage);
    TAdvSearchOptions o;
    o.Current = false;
    o.Open = true;
    o.SkipTags = true;
    // Case is not set in these options, and the capitals still find "td", so the search ignores
    // case here.
    o.FindText = QStringLiteral("TD");
    commands.StartAdvancedSearch(o);
    TSearchResultsView &results = commands.Results();
    results.Flush();
    // A name right after "<" is skipped (after "</" it is not); "td" after a
    // tab is a hit; the documents stay as they were.
    QCOMPARE(results.topLevelItemCount(), 4);
    // "</td>" on the first line and the two words on the second make three hits. The "td" of the
    // opening tag is the one passed over.
    QCOMPARE(results.topLevelItem(0)->text(0), QStringLiteral("/w/a.htm (Hits: 3)"));
    QCOMPARE(results.topLevelItem(1)->text(0), QStringLiteral("/w/c.htm (Hits: 1)"));
    auto *hit = static_cast<TTntTreeNodeEx *>(results.topLevelItem(1)->child(0));
    // "x" and the tab are columns 0 and 1. The column counts in the document's own text, while the
    // line text shows the tab as a space.
    QCOMPARE(hit->Column, 2);
    QCOMPARE(hit->LineText, QStringLiteral("x td"));
    QCOMPARE(a.Core().GetAllText(), QStringLiteral("<td>cell</td>\r\ntd td\r\n"));
}

void TestSearchInFiles::largeFilesAreLookedThroughInPieces_data()
{
    // Over half a megabyte, so a file is looked through a piece at a time
    // before it is read whole: the find text across the ends of pieces of
    // 64 KB steps, at the very end, nowhere, and the files that need more
    // than their bytes to tell.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QString>("note");
    QByteArray filler;
    // Lines of 13 bytes, about 700 KB in all. None of the letters of "needle" occurs in them, nor
    // a "k", so the texts placed below are the only possible hits.
    while (filler.size() < 700 * 1024)
        filler += "xyz uvw 0123\n";
    auto placed = [&](std::initializer_list<qsizetype> offsets, const QByteArray &text = "needle") {
        QByteArray bytes = filler;
        // Overwrites bytes instead of inserting them, so the file keeps its size and the offset
        // stays exact. A negative offset counts from the end: -6 makes "needle" the last six bytes
        // of the file.
        for (qsizetype at : offsets)
            bytes.replace(at < 0 ? bytes.size() + at : at, text.size(), text);
        return bytes;
    };
    // One hit a file: any other would have the file read whole at once.
    constexpr qsizetype kb64 = 64 * 1024;
    // With 64 KB - 3 the piece ends after "nee" and the next begins with "dle", so a search that
    // looked at each piece alone would miss the word. The last offset, 8 * 64 KB - 6, is the
    // opposite case: the word ends exactly where a piece does.
    for (qsizetype at : {kb64 - 3, 2 * kb64 - 5, 2 * kb64 - 1, 4 * kb64 - 3, 6 * kb64 - 2, 8 * kb64 - 4, 8 * kb64 - 6})
        QTest::addRow("across %lld", qlonglong(at)) << placed({at}) << "needle" << true << 1 << "";
    QTest::newRow("last bytes") << placed({-6}) << "needle" << true << 1 << "";
    QTest::newRow("first bytes") << placed({0}) << "needle" << true << 1 << "";
    QTest::newRow("nowhere") << filler << "needle" << true << 0 << "";
    QTest::newRow("caseless") << placed({300000}, "NeEdLe") << "needle" << false << 1 << "";
    // A caseless "k" also matches the Kelvin sign, here only in the third piece.
    QTest::newRow("Kelvin sign far in") << placed({300000}, "\xE2\x84\xAA") << "K" << false << 1 << "";
    // 300,000 characters take 600,000 bytes, so this file too is over half a megabyte. The word's
    // bytes alternate with zeros here and are not to be found as ASCII.
    QTest::newRow("UTF-16") << Utf16(QString::fromLatin1(filler.left(300000)) + QStringLiteral("needle"), false)
                            << "needle" << true << 1 << "";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + placed({-6}) << "needle" << true << 1 << "";
    const QByteArray encrypted = QByteArray("\x01\x01Qx Scrivo Encrypted\x01\x02", 23) + '\x06' + QByteArray("\x06\x01\x01", 3);
    // The filler holds no hit, and the file must be noted all the same: the check of the beginning
    // may not be skipped because the pieces hold nothing.
    QTest::newRow("encrypted") << encrypted + filler << "needle" << true << 0 << "encrypted";
    // About the room of a first read: whole in it, filling it, beyond it.
    for (qsizetype size : {kb64 * 2 - 1, kb64 * 2, kb64 * 2 + 1, kb64 * 4 + 7})
        QTest::addRow("%lld bytes", qlonglong(size)) << placed({size - 6}).left(size) << "needle" << true << 1 << "";
}

void TestSearchInFiles::largeFilesAreLookedThroughInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(int, hits);
    QFETCH(QString, note);
    const QString root = FTemp.filePath(QStringLiteral("large/") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(WriteBytes(root + QStringLiteral("/big.txt"), bytes));
    TAdvSearchOptions o = FolderOptions(root, find);
    o.Case = matchCase;
    // Read as a walk's names and as any other.
    for (const bool listed : {false, true}) {
        TCollectSink sink;
        const std::vector<TQxFileHit> found = RunEngine(o, sink, {}, listed);
        QCOMPARE(int(found.size()), hits);
        // In 8-bit text, each hit on the line its place in the bytes gives.
        if (matchCase && !bytes.startsWith("\xFF\xFE")) {
            // Finds each hit again in the raw bytes and counts the LFs before it. Caseless rows
            // are left out because indexOf compares exactly, and UTF-16 because the word is not
            // there byte by byte.
            qsizetype at = 0;
            for (const TQxFileHit &hit : found) {
                at = bytes.indexOf(find.toLatin1(), at);
                QCOMPARE(hit.Line, int(bytes.left(at).count('\n')));
                // Goes on after this hit, so the next one is compared with its own place and not
                // with the same one again.
                at += find.size();
            }
    }
    QCOMPARE(sink.Notes.size(), size_t(note.isEmpty() ? 0 : 1));
    if (!note.isEmpty())
        QVERIFY2(sink.Notes.front().Reason.contains(note), qPrintable(sink.Notes.front().Reason));
    }
}

void TestSearchInFiles::asciiFilesAreSearchedAsTheirText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("skipTags");
    QTest::newRow("CR LF, lone CR, tabs") << QByteArray("ab\r\ncd ab\rab\n\tab\r\n\r\rx ab") << "ab" << true << false << false;
    QTest::newRow("caseless") << QByteArray("Needle NEEDLE\nnEeDlE needle kelvin\n") << "needle" << false << false << false;
    QTest::newRow("caseless k and s") << QByteArray("KS ks Ks\n") << "ks" << false << false << false;
    QTest::newRow("whole words") << QByteArray("needle needles xneedle (needle)\nneedle\n") << "needle" << true << true << false;
    QTest::newRow("tags skipped") << QByteArray("<needle> </needle> a<b needle\n<p needle>\n") << "needle" << true << false << true;
    // Where hits could overlap, the text search settles which of them count. The search on the
    // bytes has to go on from the same place after each hit.
    QTest::newRow("overlapping") << QByteArray("aaaaa\naa\n") << "aa" << true << false << false;
    QTest::newRow("across a line break") << QByteArray("xa\r\nby a\r\nb\n") << "a\r\nb" << true << false << false;
    QTest::newRow("from the LF of CR LF") << QByteArray("ab\r\ncd\r\nx\ncd\n") << "\ncd" << true << false << false;
    // The length of 12 takes in the eleven bytes written out and the NUL that closes the literal,
    // so this file ends with a NUL after its LF.
    QTest::newRow("NUL bytes") << QByteArray("ne\0needle\0\n", 12) << "needle" << true << false << false;
    // Lines are counted by LFs until the first CR: hits before it, at it and after it.
    QTest::newRow("first CR after hits") << QByteArray("ab\nx ab\nab\rab\r\nab\n\rab") << "ab" << true << false << false;
    QTest::newRow("hit ends at the first CR") << QByteArray("x\ny ab\rz\n") << "ab" << true << false << false;
    QTest::newRow("hit starts at the first CR") << QByteArray("x\nab\r\nab\ncd") << "\r\nab" << true << false << false;
    // The first hit begins with the LF at offset 4, whose CR at offset 3 lies before the hit. CR
    // and LF are one line end, so the break may not be counted twice.
    QTest::newRow("hit on the LF of the first CR LF") << QByteArray("a\nb\r\ncd\ncd") << "\ncd" << true << false << false;
}

// A plain ASCII find in an ASCII file is made on its bytes: the hits, lines,
// columns and line texts are those of the text search on the decoded text.
void TestSearchInFiles::asciiFilesAreSearchedAsTheirText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(bool, word);
    QFETCH(bool, skipTags);
    const QString root = FTemp.filePath(QStringLiteral("ascii/") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt"), bytes));
    TAdvSearchOptions o = FolderOptions(root, find);
    o.Case = matchCase;
    o.MatchWord = word;
    o.SkipTags = skipTags;
    TCollectSink sink;
    const std::vector<TQxFileHit> hits = RunEngine(o, sink);

    // For ASCII bytes this gives one character per byte, so offsets in the text and in the file
    // are the same.
    const QString text = QString::fromLatin1(bytes);
    const TQxTextSearcher searcher(TQxSearchQuery{find, false, matchCase, word, skipTags});
    TQxLineLocator locator(text);
    const std::vector<TQxSearchHit> expected = searcher.FindAll(text);
    // Keeps a row from passing with nothing found on either side.
    QVERIFY(!expected.empty());
    QCOMPARE(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        int line = 0, column = 0;
        QString lineText;
        locator.Locate(expected[i].Offset, line, column, lineText);
        QCOMPARE(hits[i].Line, line);
        QCOMPARE(hits[i].Column, column);
        QCOMPARE(hits[i].Length, int(expected[i].Length));
        QCOMPARE(hits[i].LineText, lineText);
    }
}

void TestSearchInFiles::oneNonAsciiByteAnywhereHasTheFileDecoded_data()
{
    // A file of some kilobytes with one UTF-8 character: at the start, inside
    // and at the ends of the blocks the bytes are looked through in, at the
    // end; just before the hit, and just after it, where the walk to the next
    // hit starts.
    QTest::addColumn<QByteArray>("bytes");
    // 48 lines of 63 bytes, 3024 in all, without the word "needle". The largest offset below,
    // 2990, still leaves room for the ten bytes put there.
    QByteArray filler;
    while (filler.size() < 3000)
        filler += "abcdefghij klmnopqrstuvwxyz 0123456789 ABCDEFGHIJ KLMNOPQRSTUV\n";
    // (Not across a 128-byte step, where the UTF-8 guess sees no pair.)
    for (qsizetype at : {0, 15, 16, 63, 64, 1022, 1024, 1087, 2046, 2990}) {
        QByteArray bytes = filler;
        // é takes two bytes, and with the spaces and the word that makes ten, so ten bytes are
        // replaced by ten and the rest of the file stays in place.
        bytes.replace(at, 10, "\xC3\xA9 needle ");
        QTest::addRow("at %lld", qlonglong(at)) << bytes;
        bytes = filler;
        bytes.replace(at, 10, " needle\xC3\xA9 ");
        QTest::addRow("after the hit at %lld", qlonglong(at)) << bytes;
    }
    QTest::newRow("last byte") << filler + "needle \xC3\xA9";
    // The hit is at the very start and the one byte pair that makes the file UTF-8 is at the very
    // end, so the file cannot be judged by the part up to its hit.
    QTest::newRow("hit first, last byte") << "needle " + filler + "\xC3\xA9";
}

// Such a file is read as UTF-8, as a document load reads it, so its hits'
// columns count characters, not bytes.
void TestSearchInFiles::oneNonAsciiByteAnywhereHasTheFileDecoded()
{
    QFETCH(QByteArray, bytes);
    const QString root = FTemp.filePath(QStringLiteral("nonascii/") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt"), bytes));
    TCollectSink sink;
    const std::vector<TQxFileHit> hits = RunEngine(FolderOptions(root, QStringLiteral("needle")), sink);
    platform::TDecodedText decoded;
    QString error;
    QVERIFY(DecodeFileText(bytes, decoded, error));
    // Makes sure the row tests what it is meant to: were the bytes read as ANSI, engine and text
    // search could agree without the file having been decoded as UTF-8.
    QCOMPARE(decoded.Format.Encoding, platform::TTextEncoding::Utf8);
    const QString &text = decoded.Text;
    const TQxTextSearcher searcher(TQxSearchQuery{QStringLiteral("needle"), false, true, false, false});
    TQxLineLocator locator(text);
    const std::vector<TQxSearchHit> expected = searcher.FindAll(text);
    QCOMPARE(hits.size(), size_t(1));
    QCOMPARE(expected.size(), size_t(1));
    int line = 0, column = 0;
    QString lineText;
    locator.Locate(expected[0].Offset, line, column, lineText);
    QCOMPARE(hits[0].Line, line);
    // In the row "at 0" the word begins at byte 3, after é and a space, but in column 2. A search
    // on the bytes alone would give 3.
    QCOMPARE(hits[0].Column, column);
    QCOMPARE(hits[0].LineText, lineText);
}

void TestSearchInFiles::resultsTreeShowsWhatTheEngineFinds_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("matchCase");
    QTest::newRow("find") << false << true;
    QTest::newRow("caseless find") << false << false;
    QTest::newRow("replace") << true << true;
}

// The tree keeps where each hit's line is and reads it back from the file
// when shown: in every encoding and line-end style it shows what the engine
// reports with the line texts in hand.
void TestSearchInFiles::resultsTreeShowsWhatTheEngineFinds()
{
    QFETCH(bool, replace);
    QFETCH(bool, matchCase);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    // Two trees with the same content, because a replace changes the files: the second run would
    // find nothing left to replace in a tree shared with the first.
    const QString engineRoot = FTemp.filePath(QStringLiteral("tree-engine-") + tag);
    const QString treeRoot = FTemp.filePath(QStringLiteral("tree-view-") + tag);
    MakeFixture(engineRoot);
    MakeFixture(treeRoot);
    auto options = [&](const QString &root) {
        TAdvSearchOptions o = FolderOptions(root, QStringLiteral("needle"));
        o.Case = matchCase;
        o.Replace = replace;
        o.ReplaceText = QStringLiteral("pin\u00E9");
        return o;
    };
    TCollectSink sink;
    RunEngine(options(engineRoot), sink);
    QMap<QString, std::vector<TQxFileHit>> expected;
    // Keyed by the path below the root, as the two trees differ in the part before it.
    for (const TQxFileHit &h : sink.Hits)
        expected[h.FileName.mid(engineRoot.size())].push_back(h);

    TFakeSearchHost host;
    TSearchResultsView results(host);
    RunSearchInFiles(host, results, options(treeRoot), nullptr);
    results.Flush();
    const TQxSearchResultsModel &model = results.Model();
    int files = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex file = model.index(row, 0);
        if (file.data(rrKind).toInt() != rkFile)
            continue;
        ++files;
        const QString name = file.data(rrFileName).toString().mid(treeRoot.size());
        // For a name the engine did not report this gives an empty list, so a row with hits in the
        // tree fails on the count that follows.
        const std::vector<TQxFileHit> &hits = expected[name];
        QCOMPARE(model.rowCount(file), int(hits.size()));
        for (int i = 0; i < model.rowCount(file); ++i) {
            const QModelIndex hit = model.index(i, 0, file);
            QCOMPARE(hit.data(rrLine).toInt(), hits[size_t(i)].Line);
            QCOMPARE(hit.data(rrColumn).toInt(), hits[size_t(i)].Column);
            QCOMPARE(hit.data(rrHitLength).toInt(), hits[size_t(i)].Length);
            QCOMPARE(hit.data(rrReplaced).toBool(), replace);
            // Asking for this role makes the model fetch the line from the file on disk. After a
            // replace that is the new text, so the kept places must be those in the file as
            // written.
            QCOMPARE(hit.data(rrLineText).toString(), hits[size_t(i)].LineText);
        }
    }
    // The loop checks just the rows that are there; this count catches a file with hits that has
    // no row.
    QCOMPARE(files, int(expected.size()));
}

// Random sessions: trees of ASCII files of many sizes and line-end styles,
// searched with drawn settings for a text drawn from them. The engine and
// the results tree (lines read back from the files) agree with the text
// search on the decoded text, wherever hits and breaks fall.
void TestSearchInFiles::randomAsciiTreesShowWhatTheTextSearchFinds()
{
    QRandomGenerator random(9461);
    // Letters in both cases for caseless runs, angle brackets for the tag setting, "x_y" for word
    // ends, and all three line ends. A "\r" drawn just before a "\n" also makes a CR LF that was
    // not drawn as one.
    const char *pieces[] = {"ab", "aB", "Ab", "b", "a", " ", "\t", "<", ">", "x_y", "\n", "\r\n", "\r", "k", "S"};
    const int pieceCount = int(sizeof pieces / sizeof *pieces);
    for (int session = 0; session < 150; ++session) {
        const QString root = FTemp.filePath(QStringLiteral("random-ascii/%1").arg(session));
        QMap<QString, QByteArray> files;
        const int fileCount = 1 + int(random.bounded(3));
        for (int f = 0; f < fileCount; ++f) {
            // Sizes about the blocks the bytes are scanned in, now and then
            // past thousands of lines.
            const int size = random.bounded(5) == 0 ? 4000 + int(random.bounded(9000)) : int(random.bounded(90));
            // About one file in five gets 4000 bytes or more, the others fewer than 90. A drawn
            // size of 0 leaves the file empty, which is a case worth having too.
            QByteArray bytes;
            while (bytes.size() < size)
                bytes += pieces[random.bounded(pieceCount)];
            files[QStringLiteral("/f%1.txt").arg(f)] = bytes;
        }
        // A text from one of the files, or a short one of the pieces.
        const QByteArray &source = files.first();
        QByteArray find;
        if (source.size() > 1 && random.bounded(3) != 0) {
            const int at = int(random.bounded(source.size() - 1));
            // At least one character and at most 12, never past the end: in a file of 5 bytes with
            // a start at 3, the length is 1 or 2. Such a text may well run across a line end.
            find = source.mid(at, 1 + int(random.bounded(std::min<qsizetype>(12, source.size() - at))));
        }
        // A text of nothing but spaces, tabs and line ends is swapped for a short word. That word
        // may be absent from the files, and then both sides must come out empty.
        if (find.trimmed().isEmpty())
            find = random.bounded(2) ? "ab" : "b";
        const bool matchCase = random.bounded(2), word = random.bounded(4) == 0, skipTags = random.bounded(4) == 0;
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY(WriteBytes(root + it.key(), it.value()));
        TAdvSearchOptions o = FolderOptions(root, QString::fromLatin1(find));
        o.Case = matchCase;
        o.MatchWord = word;
        o.SkipTags = skipTags;
        // Names the session and its settings in a failure message. Percent encoding makes line
        // ends and tabs in the find text readable there.
        const QString what = QStringLiteral("session %1, find \"%2\", case %3, word %4, tags %5")
                                 .arg(QString::number(session), QString::fromLatin1(find.toPercentEncoding(" ")),
                                      QString::number(matchCase), QString::number(word), QString::number(skipTags));

        // What the text search finds in each file, as the tree would list it.
        const TQxTextSearcher searcher(TQxSearchQuery{o.FindText, false, matchCase, word, skipTags});
        // Files without hits get no entry, so comparing the keys below also shows a file that was
        // reported without reason.
        QMap<QString, std::vector<TQxFileHit>> expected;
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString text = QString::fromLatin1(it.value());
            TQxLineLocator locator(text);
            for (const TQxSearchHit &h : searcher.FindAll(text)) {
                TQxFileHit hit;
                hit.FileName = root + it.key();
                hit.Length = int(h.Length);
                locator.Locate(h.Offset, hit.Line, hit.Column, hit.LineText);
                expected[hit.FileName].push_back(hit);
            }
        }
        TCollectSink sink;
        RunEngine(o, sink);
        QMap<QString, std::vector<TQxFileHit>> engine;
        for (const TQxFileHit &h : sink.Hits)
            engine[h.FileName].push_back(h);
        QVERIFY2(engine.keys() == expected.keys(), qPrintable(what));
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::vector<TQxFileHit> &want = it.value(), &got = engine[it.key()];
            QVERIFY2(got.size() == want.size(), qPrintable(what));
            for (size_t i = 0; i < want.size(); ++i) {
                QVERIFY2(got[i].Line == want[i].Line && got[i].Column == want[i].Column
                             && got[i].Length == want[i].Length && got[i].LineText == want[i].LineText,
                         qPrintable(what + QStringLiteral(", hit %1").arg(i)));
            }
        }

        TFakeSearchHost host;
        TSearchResultsView results(host);
        RunSearchInFiles(host, results, o, nullptr);
        results.Flush();
        const TQxSearchResultsModel &model = results.Model();
        int shownFiles = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex file = model.index(row, 0);
            if (file.data(rrKind).toInt() != rkFile)
                continue;
            ++shownFiles;
            const std::vector<TQxFileHit> &want = expected[file.data(rrFileName).toString()];
            QVERIFY2(model.rowCount(file) == int(want.size()), qPrintable(what));
            for (int i = 0; i < model.rowCount(file); ++i) {
                const QModelIndex hit = model.index(i, 0, file);
                QVERIFY2(hit.data(rrLine).toInt() == want[size_t(i)].Line
                             && hit.data(rrColumn).toInt() == want[size_t(i)].Column
                             && hit.data(rrHitLength).toInt() == want[size_t(i)].Length
                             && hit.data(rrLineText).toString() == want[size_t(i)].LineText,
                         qPrintable(what + QStringLiteral(", row %1").arg(i)));
            }
        }
        QVERIFY2(shownFiles == int(expected.size()), qPrintable(what));
    }
}

// A find in a folder searches while its walk still lists the files: the
// Abort button stops the walk and the searchers alike, and what was found
// before is in the tree with its counts.
void TestSearchInFiles::aWorkerStartedBeforeTheBoxLosesNothing_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("running, its first hits sent") << false;
    QTest::newRow("ended before the box") << true;
}

void TestSearchInFiles::aWorkerStartedBeforeTheBoxLosesNothing()
{
    // What the worker sends before the box listens, its end included, must
    // still reach the tree and close the box.
    QFETCH(bool, ended);
    const QString root = FTemp.filePath(QStringLiteral("early-") + QLatin1String(ended ? "ended" : "running"));
    QStringList expected;
    for (int i = 0; i < 90; ++i) {
        const QString name = QStringLiteral("d%1/f%2.txt").arg(i / 30).arg(i % 30, 2, 10, QLatin1Char('0'));
        // Gives 0 to 3 hits on the last line of the file, after i lines without one. Of the 90
        // files, 23 have none and 67 must appear in the tree.
        const int hits = i % 4; // every fourth file has none
        QVERIFY(WriteBytes(root + QLatin1Char('/') + name, QByteArray("x\n").repeated(i) + QByteArray("needle ").repeated(hits)));
        if (hits > 0)
            expected << root + QLatin1Char('/') + name + QStringLiteral(" (Hits: %1)").arg(hits);
    }
    TFakeSearchHost host;
    TSearchResultsView results(host);
    TAdvSearchThread worker(FolderOptions(root, QStringLiteral("needle")), {});
    std::atomic<bool> sent{false};
    // The slot must run directly on the thread that sends the signal. Queued to the thread the
    // worker object belongs to, it would wait for an event loop that does not run while the loop
    // below sleeps, and the flag would never go up. It is atomic because two threads use it.
    QObject::connect(&worker, &TAdvSearchThread::ResultsReady, &worker, [&sent] { sent = true; }, Qt::DirectConnection);
    worker.start();
    // The two rows start the box at different moments: after the worker has ended, with all its
    // results waiting, or as soon as the first results are announced. In the second case the loop
    // also stops if the worker ends without announcing any.
    if (ended)
        QVERIFY(worker.wait(60000));
    else
        while (!sent && !worker.isFinished())
            QThread::msleep(1);
    bool closedByGuard = false;
    const TQxSearchInFilesStats stats = RunSearchWorker(host, results, worker, nullptr, [&](TSearchProgress &box) {
        // A box that missed the worker's end would wait for ever.
        QTimer::singleShot(20000, &box, [&] {
            // The flag tells this way of closing apart from the normal one, so a box left hanging
            // fails the test after 20 seconds instead of blocking it.
            closedByGuard = true;
            box.reject();
        });
    });
    QVERIFY(!closedByGuard);
    QVERIFY(!stats.Aborted);
    // Counts the files looked through, including the 23 without a hit, so it is larger than the
    // number of file nodes.
    QCOMPARE(stats.FilesSearched, 90);
    results.Flush();
    QCOMPARE(results.topLevelItemCount(), int(expected.size()) + 2);
    QStringList shown;
    for (int i = 0; i < int(expected.size()); ++i)
        shown << results.topLevelItem(i)->text(0);
    QCOMPARE(shown, expected);
}

void TestSearchInFiles::folderFindStopsWhileTheWalkStillLists()
{
    // Many names for one big file keep the worker busy for many seconds.
    const QString root = FTemp.filePath(QStringLiteral("walk-abort"));
    const QString big = root + QStringLiteral("/big0.txt");
    QVERIFY(WriteBytes(big, QByteArray(1 << 20, 'a') + "\nneedle\n"));
    const QByteArray target = QFile::encodeName(big);
    // With big0.txt this makes 20,000 names for one megabyte on disk. They have to be hard links,
    // since the walk leaves symbolic ones out.
    for (int i = 1; i < 20000; ++i)
        QVERIFY(::link(target.constData(), QFile::encodeName(root + QStringLiteral("/big%1.txt").arg(i)).constData()) == 0);
    TFakeSearchHost host;
    TSearchResultsView results(host);
    const TQxSearchInFilesStats stats =
        RunSearchInFiles(host, results, FolderOptions(root, QStringLiteral("needle")), nullptr, [&](TSearchProgress &box) {
            QTimer::singleShot(50, &box, [&box] { box.TntBitBtn1->click(); });
        });
    QVERIFY(stats.Aborted);
    // Stopped while the walk still listed: far from every name was searched.
    QVERIFY(stats.FilesSearched < 20000);
    results.Flush();
    const int top = results.topLevelItemCount();
    // How many files were finished before the stop depends on the machine, so there may be none;
    // the two summary nodes have to be there in each case.
    QVERIFY(top >= 2);
    QVERIFY(results.topLevelItem(top - 2)->text(0).startsWith(QStringLiteral("\u00BB Total hits: ")));
    QVERIFY(results.topLevelItem(top - 1)->text(0).startsWith(QStringLiteral("\u00BB Files: ")));
    // Each file holds one hit, so a row with none or with several would show a file reported by
    // halves or more than once.
    for (int row = 0; row < top - 2; ++row)
        QCOMPARE(results.topLevelItem(row)->childCount(), 1);
}

void TestSearchInFiles::filesPastALongFirstOneComeOnceInOrder()
{
    // The first file, with hits on every line, takes the longest; the
    // thousands after it are searched meanwhile, more than the searchers may
    // run ahead of the report, so they wait for it and for the report to
    // make room. Every file comes once, in name order, with all its hits.
    const QString root = FTemp.filePath(QStringLiteral("ahead"));
    QByteArray big;
    // 28 bytes a line give a file of about 5.6 MB with 800,000 hits.
    for (int i = 0; i < 200000; ++i)
        big += "needle needle needle needle\n";
    QVERIFY(WriteBytes(root + QStringLiteral("/a.txt"), big));
    const QString small = root + QStringLiteral("/b.txt");
    QVERIFY(WriteBytes(small, "a needle\n"));
    QStringList expected = {root + QStringLiteral("/a.txt"), small};
    for (int i = 0; i < 20000; ++i) {
        expected << root + QStringLiteral("/c%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        QVERIFY(::link(QFile::encodeName(small).constData(), QFile::encodeName(expected.last()).constData()) == 0);
    }
    // No progress box here: the test takes the results from the worker itself, so it sees the
    // order and the batches as they are handed over.
    TAdvSearchThread worker(FolderOptions(root, QStringLiteral("needle")), {});
    worker.start();
    QStringList order;
    QList<qsizetype> hits;
    std::vector<TQxFileHits> files;
    std::vector<TQxFileNote> notes;
    QString current;
    for (bool running = true; running;) {
        // Asks whether the worker has ended before the results are fetched, not after. What it
        // left behind at its end is then still taken in the last turn of the loop.
        running = !worker.wait(5);
        while (worker.TakeResults(files, notes, current) || !files.empty()) {
            for (const TQxFileHits &file : files) {
                order << file.FileName;
                hits << qsizetype(file.Spots.size());
            }
            // The batch has to be emptied here. The loop goes on while it holds something, so the
            // same files would otherwise be counted again without end.
            files.clear();
            QVERIFY(notes.empty());
        }
    }
    QCOMPARE(order, expected);
    QCOMPARE(hits.first(), qsizetype(4 * 200000));
    // b.txt and its 20,000 links have one hit each; with a.txt that makes the 20,002 files of the
    // next check.
    QCOMPARE(hits.count(qsizetype(1)), qsizetype(20001));
    QCOMPARE(worker.FilesSearched(), 20002);
}

void TestSearchInFiles::realTreesShowTheHitsRipgrepCounts_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("find");
    // Thousands of files of every size, shared among the searchers in runs:
    // a run lost or handed out twice shows as a file missing or counted twice.
    QTest::newRow("system headers, rare") << QStringLiteral("/usr/include") << QStringLiteral("static_cast");
    QTest::newRow("system headers, frequent") << QStringLiteral("/usr/include") << QStringLiteral("const");
    QTest::newRow("own sources") << qx::test::SourceDir() + QStringLiteral("/workspace") << QStringLiteral("QString");
}

// Through the worker's pool and the results tree, as the Find button runs it:
// the hits each file row holds are the matches ripgrep counts in that file.
void TestSearchInFiles::realTreesShowTheHitsRipgrepCounts()
{
    QFETCH(QString, tree);
    QFETCH(QString, find);
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty())
        QSKIP("needs ripgrep (scripts/install-deps.sh)");
    if (!QFileInfo(tree).isDir())
        QSKIP(qPrintable(tree + QStringLiteral(" is missing")));
    QProcess count;
    // --count-matches counts hits rather than lines, as the tree has a row for each hit. By
    // default ripgrep leaves out hidden files, files named in ignore lists and the rest of a file
    // that looks binary; the other switches turn that off so both sides look at the same files.
    count.start(rg, {QStringLiteral("--count-matches"), QStringLiteral("-F"), QStringLiteral("--no-ignore"),
                     QStringLiteral("--hidden"), QStringLiteral("-a"), QStringLiteral("--"), find, tree});
    QVERIFY(count.waitForFinished(60000));
    QMap<QString, int> expected;
    for (const QByteArray &row : count.readAllStandardOutput().split('\n')) {
        // The count stands after the last colon, as a path may hold one itself. The empty piece
        // after the final line end has no colon and is passed over.
        const qsizetype colon = row.lastIndexOf(':');
        if (colon > 0)
            expected[QFile::decodeName(row.left(colon))] = row.mid(colon + 1).toInt();
    }
    // Guards against a run of ripgrep that printed next to nothing, with which an equally empty
    // tree would agree.
    QVERIFY(expected.size() > 10);

    TFakeSearchHost host;
    TSearchResultsView results(host);
    const TQxSearchInFilesStats stats = RunSearchInFiles(host, results, FolderOptions(tree, find), nullptr);
    results.Flush();
    QVERIFY(!stats.Aborted);
    QMap<QString, int> shown;
    const TQxSearchResultsModel &model = results.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex file = model.index(row, 0);
        if (file.data(rrKind).toInt() != rkFile)
            continue;
        const QString name = file.data(rrFileName).toString();
        // Checked before the assignment, which would otherwise let a second row for the same file
        // silently replace the first.
        QVERIFY2(!shown.contains(name), qPrintable(name + QStringLiteral(" has two rows")));
        shown[name] = model.rowCount(file);
    }
    QStringList differ;
    // Joins the names of both sides; the values do not matter here. value() gives 0 for a name one
    // side lacks, so a file found by just one of them is listed as a difference.
    QMap<QString, int> every = expected;
    every.insert(shown);
    for (auto it = every.cbegin(); it != every.cend(); ++it)
        if (shown.value(it.key()) != expected.value(it.key()))
            differ << QStringLiteral("%1: %2 shown, %3 counted")
                          .arg(it.key())
                          .arg(shown.value(it.key()))
                          .arg(expected.value(it.key()));
    // Names the first five differences and the number of all, so that a general fault does not
    // flood the log with thousands of names.
    QVERIFY2(differ.isEmpty(), qPrintable(QString::number(differ.size()) + QStringLiteral(" files differ: ")
                                          + differ.mid(0, 5).join(QStringLiteral("; "))));
}

// Supplies main() and runs the class. As the class with Q_OBJECT is defined in a .cpp, the code
// moc makes for it has to be included after the definition, which the last line does.
QTEST_MAIN(TestSearchInFiles)
#include "tst_SearchInFiles.moc"

/*
 * Tests the line store from bytes to lines and back: how a load finds encoding, mark and line
 * breaks, how edits and tabs change the lines, and what a save writes. Two watchers listen to the
 * store: one lends it a stored format and applies the changes it is told, the other writes them
 * down as text. Tests feed in bytes or text and compare the lines, and often the watcher's own
 * count, format and call list, so a wrong notification shows even when the lines are right.
 * Failure tests also check that lines and old files outlive an exception. Random tests run from
 * fixed seeds, and the larger ones compare with a plain string list or with the decoded text.
 */
#include "text/QxMemoStrings.h"

#include "platform/CodePages.h"
#include "tests/common/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteOrFail;

// A document stand-in: the format its store reads, and what it hears of
// the store's changes, kept as a document keeps it.
class TFakeDocument : public IQxStoreWatcher
{
public:
    // Shared with the store both ways: the store gets its address in Watch and reads format and
    // code page from it, while the Format change below writes a load's findings back. Tests also
    // set it directly to steer the next load or save.
    TQxStoredFormat Stored;
    // Kept only from notifications, not by asking the store. Comparing it with Count() therefore
    // shows a change that was told twice, not told, or told with wrong numbers.
    int Lines = 0; // as the changes tell them
    int MaxWidth = 0;
    QStringList Calls;

    // Binds in both directions with plain addresses, so the document has to outlive the store. The
    // tests declare the document first, which makes it the last of the two to be destroyed.
    void Watch(TQxMemoStrings &store)
    {
        store.AddWatcher(this);
        store.SetStoredFormat(&Stored);
    }

    void StoreChanging(const TQxStoreChange &change) override
    {
        // Only a reload from a file is noted before it happens. Other early notices go unrecorded
        // here, so the call list shows edits once, from StoreChanged.
        if (change.Kind == TQxStoreChange::TKind::Reload && change.FromFile)
            Calls << QStringLiteral("file coming");
    }
    void StoreChanged(const TQxStoreChange &change) override
    {
        switch (change.Kind) {
        case TQxStoreChange::TKind::Text:
            // Text changes carry differences, so they are added up, while a reload below carries
            // the new total and overwrites the count. After three lines, deleting one gives 3 + 0
            // - 1 = 2.
            Lines += change.Inserted - change.Removed;
            // Appended lines are counted but not logged, which is why AddRaw leaves no entry in
            // the expected call lists. An Insert that lands at the end is logged all the same.
            if (change.Inserted && !change.Appended)
                Calls << QStringLiteral("inserted %1 %2").arg(change.First).arg(change.Inserted);
            if (change.Removed)
                Calls << QStringLiteral("deleted %1 %2").arg(change.First).arg(change.Removed);
            break;
        case TQxStoreChange::TKind::Line:
            Calls << QStringLiteral("put %1").arg(change.First);
            break;
        case TQxStoreChange::TKind::Reload:
            Lines = change.Inserted;
            Calls << QStringLiteral("replaced");
            break;
        case TQxStoreChange::TKind::Format:
            Stored.Format = change.Format;
            // The encoding becomes known only when the load really read one. An empty file leaves
            // the flag as it was, so the next load may still detect.
            if (change.EncodingRead)
                Stored.EncodingUnknown = false;
            break;
        }
    }
    void StoreReloaded(const TQxStoreChange &change) override
    {
        // A negative Longest means no measured width, and the old one stays. Otherwise 100 is
        // added and 500 is the least: 7 for "short" with CR LF gives 107, raised to 500, while
        // 1002 gives 1102.
        if (change.Longest >= 0)
            MaxWidth = int(std::max<qint64>(change.Longest + 100, 500));
        // The store replaced lines without measuring them, so a document would have to work out
        // the width itself. Only the note is kept here.
        if (change.WidthsUnknown)
            Calls << QStringLiteral("recompute");
        if (change.FromFile)
            Calls << QStringLiteral("file read");
    }
};

// Writes down every change it hears, with the range inside the line.
class TChangeRecorder : public IQxStoreWatcher
{
public:
    QStringList Heard;

    static QString Describe(const char *when, const TQxStoreChange &change)
    {
        // Indexed by the number of the change kind, so the order must follow the declaration order
        // of TKind. Reordering that enum without this table would mislabel the records.
        static const char *const kinds[] = {"text", "line", "reload", "format"};
        return QStringLiteral("%1 %2 %3 -%4 +%5 col %6 -%7 +%8")
            .arg(QLatin1String(when), QLatin1String(kinds[int(change.Kind)]))
            .arg(change.First)
            .arg(change.Removed)
            .arg(change.Inserted)
            .arg(change.Column)
            .arg(change.ColumnRemoved)
            .arg(change.ColumnInserted);
    }
    void StoreChanging(const TQxStoreChange &change) override { Heard << Describe("changing", change); }
    void StoreChanged(const TQxStoreChange &change) override { Heard << Describe("changed", change); }
};

// Takes the bytes by value because QBuffer wants a pointer to an array it may change. Without a
// force the encoding is detected; an exception from the store passes on to the caller.
void LoadBytes(TQxMemoStrings &store, QByteArray bytes, TQxMemoStrings::TForce force = std::nullopt)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    store.LoadFromStream(buffer, force);
}

// A format in the encoding of a stored code (0: none, read as ANSI).
platform::TTextFormat FormatOfCode(int code, unsigned codePage = platform::SystemAnsiCodePage())
{
    platform::TTextFormat format;
    format.Encoding = platform::EncodingOfCode(code).value_or(platform::TTextEncoding::Ansi);
    format.CodePage = codePage;
    return format;
}

} // namespace

// Qt Test calls the private slots in order and runs a slot once for each row its _data partner
// adds. The tests build their own stores and temporary folders, so none depends on what an earlier
// one left behind.
class TestQxMemoStrings : public QObject
{
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------- detection

    void detectsEncoding_data()
    {
        // Values in a row must follow the order and exact types of these columns, since Qt Test
        // checks both at run time and QFETCH finds them by name. Encodings are given as stored
        // codes: 0 forces nothing, 1 is ANSI, 2 UTF-8, 3 UTF-16 LE and 4 UTF-16 BE.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("forced"); // encoding code before the load
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QStringList>("lines");
        const QStringList a{"A"};
        // The length is given because the bytes hold a NUL; without it QByteArray would stop there
        // and keep only the mark.
        QTest::newRow("FE FF 00 41") << QByteArray("\xFE\xFF\x00\x41", 4) << 0 << 4 << true << a;
        // FF FE is the mark, then come 41 00, 0A 00 and 42 00: "A", a line feed and "B". The last
        // pair ends at the end of the file and must not be lost.
        QTest::newRow("LE mark keeps last char")
            << QByteArray("\xFF\xFE\x41\x00\x0A\x00\x42\x00", 8) << 0 << 3 << true
            << QStringList{"A", "B"};
        QTest::newRow("LE mark, forced UTF-16 alike")
            << QByteArray("\xFF\xFE\x41\x00", 4) << 3 << 3 << true << a;
        QTest::newRow("forced UTF-16 without mark reads LE")
            << QByteArray("\x41\x00", 2) << 3 << 3 << false << a;
        // One byte makes no whole UTF-16 unit, so no character and no line comes of it.
        QTest::newRow("forced UTF-16 of one byte is empty")
            << QByteArray("A") << 3 << 3 << false << QStringList();
        QTest::newRow("UTF-16 mark beats forced ANSI")
            << QByteArray("\xFF\xFE\x41\x00", 4) << 1 << 3 << true << a;
        QTest::newRow("UTF-8 mark beats forced ANSI")
            << QByteArray("\xEF\xBB\xBF\x41") << 1 << 2 << true << a;
        QTest::newRow("ascii only is ANSI")
            << QByteArray("abc") << 0 << 1 << false << QStringList{"abc"};
        QTest::newRow("e acute guessed UTF-8") << QByteArray("caf\xC3\xA9") << 0 << 2 << false
                                               << QStringList{QString::fromUtf16(u"caf\u00E9")};
        // The literal is split because "\xA9cd" would be read as one long hex escape. A9 is a
        // UTF-8 continuation byte with no lead byte before it, so the text cannot be UTF-8.
        QTest::newRow("lone A9 after letters is ANSI")
            << QByteArray("ab\xA9"
                          "cd")
            << 0 << 1 << false << QStringList{QString::fromUtf16(u"ab\u00A9cd")};
        // C3 A9 is a good pair, but the second C3 is followed by 28, which is no continuation
        // byte. One bad sequence is enough to turn the guess to ANSI for the whole file, the good
        // pair included.
        QTest::newRow("C3 28 without mark is ANSI")
            << QByteArray("\xC3\xA9\xC3\x28") << 0 << 1 << false
            << QStringList{QString::fromUtf16(u"\u00C3\u00A9\u00C3(")};
        QTest::newRow("forced ANSI skips the guess")
            << QByteArray("\xC3\xA9") << 1 << 1 << false
            << QStringList{QString::fromUtf16(u"\u00C3\u00A9")};
        // A sequence that merely ends too early is not refused. The byte comes out as the ANSI
        // character, yet the format still says UTF-8 as forced.
        QTest::newRow("forced UTF-8, cut-off only, falls to ANSI")
            << QByteArray("\xC3") << 2 << 2 << false << QStringList{"\u00C3"};
        // A mark with no text after it gives no lines, but the encoding and the mark are still
        // taken from it, unlike an empty file.
        QTest::newRow("lone UTF-8 mark")
            << QByteArray("\xEF\xBB\xBF") << 0 << 2 << true << QStringList();
        // Both marks go; a second one left in place would show as U+FEFF in front of the A.
        QTest::newRow("BE marks repeated")
            << QByteArray("\xFE\xFF\xFE\xFF\x00\x41", 6) << 0 << 4 << true << a;
        QTest::newRow("NUL survives") << QByteArray("a\0b", 3) << 0 << 1 << false
                                      << QStringList{QString::fromUtf16(u"a\0b", 3)};
    }
    void detectsEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, forced);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        TQxMemoStrings store;
        platform::TTextFormat format = FormatOfCode(forced);
        // The format goes in with the code page and comes back with what was found. The force is a
        // separate argument because code 0 gives no value there, which means detect, while
        // FormatOfCode turns the same 0 into ANSI.
        store.LoadFromFile(WriteOrFail(dir.filePath("f"), bytes), format, platform::EncodingOfCode(forced));
        QCOMPARE(platform::EncodingCode(format.Encoding), encoding);
        QCOMPARE(format.Bom, bom);
        QCOMPARE(store.ToStringList(), lines);
    }

    void emptyFileLeavesEncodingAlone()
    {
        QTemporaryDir dir;
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        // A marked UTF-16 BE format is set beforehand so that a load which wrote back an ANSI
        // result for the empty file would be noticed.
        doc.Stored.Format.Encoding = platform::TTextEncoding::Utf16BE;
        doc.Stored.Format.Bom = true;
        store.AddRaw("old");
        store.LoadFromFile(WriteOrFail(dir.filePath("empty"), QByteArray()));
        QCOMPARE(store.Count(), 0);
        QCOMPARE(doc.Lines, 0);
        QCOMPARE(doc.Stored.Format.Encoding, platform::TTextEncoding::Utf16BE);
        QVERIFY(doc.Stored.Format.Bom);
        // An empty file still goes through the full sequence of notices, since the old line is
        // replaced by none. The earlier AddRaw was an append and so is not in the list.
        QCOMPARE(doc.Calls, (QStringList{"file coming", "replaced", "file read"}));
    }

    // A bound store's own load and detection force the control's encoding
    // only once the control knows one; until then (an empty file opened
    // with detection) they detect, and a load's find becomes known.
    void boundLoadForcesOnlyAKnownEncoding_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding"); // read, and the control's after
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("knownAfter");
        const QByteArray utf8("caf\xC3\xA9");
        // The same five bytes read two ways: as ANSI, C3 and A9 are two characters, while
        // detection below joins them into one e acute.
        QTest::newRow("known ANSI forces ANSI")
            << true << utf8 << 1 << QStringList{QString::fromUtf16(u"caf\u00C3\u00A9")} << true;
        QTest::newRow("unknown detects UTF-8")
            << false << utf8 << 2 << QStringList{QString::fromUtf16(u"caf\u00E9")} << true;
        QTest::newRow("unknown detects ANSI too") << false << QByteArray("abc") << 1 << QStringList{"abc"} << true;
        // Nothing was read, so nothing was learned: code 1 here is just the format's starting
        // value, and the encoding stays unknown.
        QTest::newRow("unknown stays so on an empty file") << false << QByteArray() << 1 << QStringList() << false;
        QTest::newRow("known ANSI, a UTF-8 mark still wins")
            << true << QByteArray("\xEF\xBB\xBFx") << 2 << QStringList{"x"} << true;
    }
    void boundLoadForcesOnlyAKnownEncoding()
    {
        QFETCH(bool, known);
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QStringList, lines);
        QFETCH(bool, knownAfter);
        QTemporaryDir dir;
        const QString path = WriteOrFail(dir.filePath("f"), bytes);
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        doc.Stored.EncodingUnknown = !known;
        QCOMPARE(store.ForcedEncoding().has_value(), known);
        // Detection has to be checked before the load, because the load itself may make the
        // encoding known and so change what the store forces afterwards.
        QCOMPARE(platform::EncodingCode(store.DetectFile(path).Encoding), encoding);
        QCOMPARE(!doc.Stored.EncodingUnknown, known); // detection changes nothing
        QVERIFY(doc.Calls.isEmpty());
        store.LoadFromFile(path);
        QCOMPARE(store.ToStringList(), lines);
        QCOMPARE(platform::EncodingCode(doc.Stored.Format.Encoding), encoding);
        QCOMPARE(!doc.Stored.EncodingUnknown, knownAfter);
    }

    // A file big enough for the heap to be readied for it loads whole, in
    // both the 8-bit and the wide form, and the heap serves on afterwards.
    void bigFileLoadsWhole_data()
    {
        QTest::addColumn<QString>("last");
        // U+00E9 fits in 8 bits and U+4E2D does not. The differing character stands in the very
        // last line, so the wide case shows itself only after some 40 MB of narrow text.
        QTest::newRow("8-bit") << QStringLiteral("end \u00E9");
        QTest::newRow("wide at the end") << QStringLiteral("end \u4E2D");
    }
    void bigFileLoadsWhole()
    {
        QFETCH(QString, last);
        // Each line is 8 digits, 56 letters and CR LF, 66 bytes, so 600000 lines make 39.6 million
        // bytes. The reserve of 68 a line leaves room for the last line as well.
        constexpr int kLines = 600000;  // about 40 MB
        QByteArray bytes;
        bytes.reserve(kLines * 68);
        for (int i = 0; i < kLines; ++i)
            bytes += QByteArray::number(i).rightJustified(8, '0') + QByteArray(56, 'x') + "\r\n";
        bytes += last.toUtf8();
        QTemporaryDir dir;
        TQxMemoStrings store;
        platform::TTextFormat format;
        store.LoadFromFile(WriteOrFail(dir.filePath("big"), bytes), format, platform::TTextEncoding::Utf8);
        bytes = QByteArray();
        QCOMPARE(store.Count(), kLines + 1);
        // Each line starts with its own number, so a lost, doubled or moved line shows in these
        // samples without comparing the whole text.
        for (int i : {0, 1, kLines / 2, kLines - 1})
            QCOMPARE(store.At(i), QString::number(i).rightJustified(8, QLatin1Char('0')) + QString(56, QLatin1Char('x')));
        QCOMPARE(store.At(kLines), last);
        // Holds 1000 blocks of 4096 bytes at once, about 4 MB, so the allocator has to hand out
        // new memory after the load and cannot keep reusing one block.
        std::vector<std::unique_ptr<char[]>> after;
        for (int i = 0; i < 1000; ++i)
            after.push_back(std::make_unique<char[]>(4096));
    }

    void missingFileDoesNothing()
    {
        TQxMemoStrings store;
        store.AddRaw("keep");
        // A file that is not there is passed over without an exception and the lines stay. Saving
        // into a missing folder, tested further down, does throw.
        store.LoadFromFile(QStringLiteral("/nonexistent/dir/file.txt"));
        QCOMPARE(store.ToStringList(), QStringList{"keep"});
    }

    // ---------------------------------------------------------------- splitting

    void splitsAndCountsLineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("lines");
        // Style codes are 0 for CR LF, 1 for LF and 2 for CR. A break ends its line and opens no
        // new one, so five breaks at five ends give five lines, and three CR LF outweigh two LF.
        QTest::newRow("3 CRLF 2 LF") << "a\r\nb\r\nc\r\nd\ne\n" << 0 << 5;
        QTest::newRow("2 LF 1 CRLF") << "a\nb\nc\r\n" << 1 << 3;
        // No kind leads here, and the tie goes to CR LF although the text has none.
        QTest::newRow("2 CR 2 LF tie") << "a\rb\rc\nd\n" << 0 << 4;
        QTest::newRow("ends in CR") << "a\rb\r" << 2 << 2;
        QTest::newRow("no ends") << "abc" << 0 << 1;
        // A paragraph separator ends the line and adds an empty one, giving "a", "" and "b". It
        // does not count towards the style, which stays 0.
        QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b") << 0 << 3;
        QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << 0 << 2;
        // The CR ends "a", the separator then ends an empty line and adds another, and "b"
        // follows: four lines. The CR is the only break that counts for the style.
        QTest::newRow("CR then paragraph separator") << QString::fromUtf16(u"a\r\u2029b") << 2 << 4;
    }
    void splitsAndCountsLineEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(int, lines);
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTextStr(text);
        QCOMPARE(int(doc.Stored.Format.LineBreak), style);
        QCOMPARE(store.Count(), lines);
        QCOMPARE(doc.Lines, lines);
    }

    void paragraphSeparatorLeavesEmptyLine()
    {
        TQxMemoStrings store;
        store.SetTextStr(QString::fromUtf16(u"one\u2029two"));
        QCOMPARE(store.ToStringList(), (QStringList{"one", "", "two"}));
        // The raw form breaks at CR LF and LF but leaves the paragraph separator inside its line
        // as an ordinary character.
        store.SetTextRaw(QString::fromUtf16(u"x\u2029y\r\nz\n"));
        QCOMPARE(store.ToStringList(), (QStringList{QString::fromUtf16(u"x\u2029y"), "z"}));
    }

    void longestLineReachesTheControl()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTextStr("short\r\n");
        QCOMPARE(doc.MaxWidth, 500);
        store.SetTextStr(QString(1000, 'x') + "\r\nshort");
        QCOMPARE(doc.MaxWidth, 1102); // 1000 + CR LF + 100
    }

    // ---------------------------------------------------------------- tabs and lines

    void tabsExpandUnlessPreserved()
    {
        TQxMemoStrings store;
        // The second argument is whether tabs are kept. With false and a width of 4, the tab in
        // "abcd\tx" stands at column 4 and runs to column 8, so it becomes four spaces.
        store.SetTabs(4, false);
        store.Add("abcd\tx");
        store.InsertLine(0, "abcd\tx");
        store.PutExpanded(1, "abcd\tx");
        store.AddRaw("abcd\tx");
        QCOMPARE(store.ToStringList(), (QStringList{"abcd    x", "abcd    x", "abcd\tx"}));
        store.SetTabs(4, true);
        store.Add("\t");
        QCOMPARE(store.Get(3), QStringLiteral("\t"));
        TQxMemoStrings plain;
        plain.Add("a\tb");
        QCOMPARE(plain.Get(0), QStringLiteral("a\tb"));
    }

    // The store holds whole lines and knows nothing of the rows a view lays
    // them out in: every line, the last too, shows the line-end mark and is
    // written with its break.
    void displayLineMarksTabsAndPilcrows()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.AddRaw("\tx");
        store.AddRaw(QString(300, QLatin1Char('y')));
        QString dest;
        // The second argument keeps the tab character and the fourth adds the line-end mark. The
        // tab is followed by three spaces here and replaced by four in the next call, so "x"
        // starts at index 4 both times.
        store.GetDisplayLine(0, true, dest, false);
        QCOMPARE(dest, QStringLiteral("\t   x"));
        store.GetDisplayLine(0, false, dest, true);
        QCOMPARE(dest, QString::fromUtf16(u"    x\u00B6"));
        store.GetDisplayLine(1, false, dest, true);
        QCOMPARE(dest, QString(300, QLatin1Char('y')) + QChar(0x00B6));

        // Encoded() without an argument takes the format from the bound document when it is
        // called, so setting the fields here is enough and no notice to the store is needed.
        doc.Stored.Format.LineBreak = platform::TLineBreak::Lf;
        doc.Stored.Format.Encoding = platform::TTextEncoding::Utf8;
        doc.Stored.Format.Bom = false;
        QCOMPARE(store.Encoded(), QByteArray("\tx\n") + QByteArray(300, 'y') + QByteArray("\n"));
    }

    // Lines going are told before and after; the store's own Delete is
    // the raw one (the control's store makes it an edit).
    void deleteTellsTheWatchers()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTextStr("a\r\nb\r\nc");
        doc.Calls.clear();
        store.Delete(0);
        QCOMPARE(store.ToStringList(), (QStringList{"b", "c"}));
        QCOMPARE(doc.Calls, QStringList{"deleted 0 1"});
        QCOMPARE(doc.Lines, 2);
        store.Delete(5); // out of range: nothing
        QCOMPARE(store.Count(), 2);
        // Nine lines are asked for and two are left. The count is cut before the watchers hear of
        // it, so they are told 2; being told 9 would drive the document's own count below zero.
        store.DeleteRawLines(0, 9);
        QCOMPARE(store.Count(), 0);
        QCOMPARE(doc.Calls.last(), QStringLiteral("deleted 0 2"));
        QCOMPARE(doc.Lines, 0);
    }

    void assignReplacesAsOneChange()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTabs(4, false);
        TQxWideStringList source;
        source.Add("x\ty");
        source.Add("z");
        // Tabs are expanded as by Add: the tab at column 1 runs to column 4 and gives three
        // spaces. The two lines arrive as a single reload, not as two inserts.
        store.Assign(source);
        QCOMPARE(store.ToStringList(), (QStringList{"x   y", "z"}));
        QCOMPARE(doc.Calls, QStringList{"replaced"});
        QCOMPARE(doc.Lines, 2);

        // A document that keeps one empty line after a clear.
        doc.Calls.clear();
        // This handler adds a line whenever it finds the store empty. If AssignLines let it see
        // the store between clearing and filling, that extra line must not remain in the result.
        store.OnChange = [&] {
            if (store.Count() == 0)
                store.AddRaw(QString());
        };
        store.AssignLines(source);
        QCOMPARE(store.ToStringList(), (QStringList{"x\ty", "z"}));
        QCOMPARE(doc.Lines, 2);
        // AssignLines keeps the tab, and unlike Assign it ends by saying that the widths are not
        // known.
        QCOMPARE(doc.Calls.last(), QStringLiteral("recompute"));
    }

    void insertTellsWhereLinesCameIn()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.AddRaw("a");
        // Positions are brought into range: -3 becomes 0, and 5 becomes 2, the count at that
        // moment. The watchers are told the place actually used, hence "inserted 0 1" and
        // "inserted 2 1".
        store.InsertRaw(-3, "first");
        store.Insert(5, "last");
        store.InsertRawLines(1, {"b", "c"});
        QCOMPARE(store.ToStringList(), (QStringList{"first", "b", "c", "a", "last"}));
        QCOMPARE(doc.Calls, (QStringList{"inserted 0 1", "inserted 2 1", "inserted 1 2"}));
        QCOMPARE(doc.Lines, 5);
        // Reading outside the lines gives an empty string on either side and does not throw.
        QCOMPARE(store.Get(-1), QString());
        QCOMPARE(store.Get(5), QString());
    }

    // An edit inside a line is a Line change, as a put is, that also tells
    // the range it replaced; a put and every other change tell no range.
    void replaceInTellsTheRangeInsideTheLine()
    {
        TChangeRecorder heard;
        TQxMemoStrings store;
        store.AddWatcher(&heard);
        int events = 0;
        store.OnChange = [&] { ++events; };
        store.SetTabs(4, false); // ReplaceIn keeps tabs all the same
        store.SetTextStr("first\nsecond line\nthird");
        heard.Heard.clear();
        events = 0;

        // Arguments are line, column, characters to remove and text to put in. "second" fills
        // columns 0 to 5, so column 6 is the blank; one character goes and three come, told as -1
        // +3.
        store.ReplaceIn(1, 6, 1, QStringLiteral("\t-\t"));
        QCOMPARE(store.ToStringList(), (QStringList{"first", "second\t-\tline", "third"}));
        QCOMPARE(heard.Heard, (QStringList{"changing line 1 -1 +1 col 6 -1 +3",
                                           "changed line 1 -1 +1 col 6 -1 +3"}));
        QCOMPARE(events, 1);

        // The range is told as cut to the line.
        heard.Heard.clear();
        // "third" has five characters, so column 40 becomes 5 and nothing is left to remove: told
        // as -0 +1, a plain append to the line.
        store.ReplaceIn(2, 40, 9, QString::fromUtf16(u"\u20AC"));
        // The column is raised to 0 first and the count then applies in full, so "first" loses two
        // characters and becomes "rst". Counting from -3 would have removed nothing.
        store.ReplaceIn(0, -3, 2, QString());
        QCOMPARE(store.ToStringList(), (QStringList{"rst", "second\t-\tline", QString::fromUtf16(u"third\u20AC")}));
        QCOMPARE(heard.Heard, (QStringList{"changing line 2 -1 +1 col 5 -0 +1",
                                           "changed line 2 -1 +1 col 5 -0 +1",
                                           "changing line 0 -1 +1 col 0 -2 +0",
                                           "changed line 0 -1 +1 col 0 -2 +0"}));
        QCOMPARE(events, 3);

        // Nothing to do, or no such line: nothing changes, nothing is told.
        heard.Heard.clear();
        store.ReplaceIn(1, 2, 0, QString());
        store.ReplaceIn(3, 0, 0, QStringLiteral("x"));
        store.ReplaceIn(-1, 0, 0, QStringLiteral("x"));
        QCOMPARE(heard.Heard, QStringList());
        QCOMPARE(events, 3);
        QCOMPARE(store.Count(), 3);

        // A put replaces the whole line: no range; nor has any other change.
        store.Put(1, QStringLiteral("put"));
        store.InsertRaw(0, QStringLiteral("new"));
        // A removal is announced before and after, but the insert above only after. The recorded
        // list depends on that difference.
        store.DeleteRaw(0);
        QCOMPARE(heard.Heard, (QStringList{"changing line 1 -1 +1 col -1 -0 +0",
                                           "changed line 1 -1 +1 col -1 -0 +0",
                                           "changed text 0 -0 +1 col -1 -0 +0",
                                           "changing text 0 -1 +0 col -1 -0 +0",
                                           "changed text 0 -1 +0 col -1 -0 +0"}));

        // Saving writes the edited text.
        QTemporaryDir dir;
        const QString path = dir.filePath("edited.txt");
        store.ReplaceIn(1, 1, 1, QStringLiteral("ee"));
        // The format names no line break, so the default CR LF is written although the text was
        // set with LF.
        store.SaveToFile(path, platform::TTextFormat{platform::TTextEncoding::Utf8, false});
        QCOMPARE(ReadBytes(path), QString::fromUtf16(u"rst\r\npeet\r\nthird\u20AC\r\n").toUtf8());
    }

    // A file's text is told before it comes, as the lines it replaces, and
    // once it is in, with the format it was found in.
    void fileLoadTellsTheWatchers()
    {
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.AddRaw("old");
        doc.Calls.clear();
        QTemporaryDir dir;
        // Three breaks make three lines, the last one empty. The explicit nullopt asks for
        // detection whatever the document already knows.
        store.LoadFromFile(WriteOrFail(dir.filePath("f"), QByteArray("a\tb\nc\n\n")), std::nullopt);
        QCOMPARE(doc.Calls, (QStringList{"file coming", "replaced", "file read"}));
        QCOMPARE(doc.Lines, 3);
        QCOMPARE(doc.Stored.Format.LineBreak, platform::TLineBreak::Lf);
        QCOMPARE(doc.MaxWidth, 500);
    }

    // ---------------------------------------------------------------- round trips

    void roundTripsByteExact_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<int>("breaks");
        // Four encodings, mark or not, and three break styles give 24 rows. ANSI with a mark is
        // among them on purpose: a mark is asked for but none may be written.
        for (int e = 1; e <= 4; ++e)
            for (int b = 0; b <= 1; ++b)
                for (int s = 0; s <= 2; ++s)
                    QTest::addRow("enc%d bom%d breaks%d", e, b, s) << e << bool(b) << s;
    }
    void roundTripsByteExact()
    {
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QFETCH(int, breaks);
        // ANSI can hold only what 1252 has; the others get more.
        QStringList lines{"first line", "", QString::fromUtf16(u"caf\u00E9 \u20AC"), "\tlast"};
        // These add a surrogate pair and an embedded NUL, which need the explicit length of 3. In
        // the ANSI rows the Cyrillic and Chinese characters would be lost, so no byte-exact way
        // back would exist.
        if (encoding != 1)
            lines << QString::fromUtf16(u"\u0416\u4E2D\U0001F600")
                  << QString::fromUtf16(u"a\0b", 3);
        const char *br = breaks == 0 ? "\r\n" : breaks == 1 ? "\n" : "\r";

        // The expected bytes, built independently of the store.
        QString text;
        for (const QString &l : lines)
            text += l + QString::fromLatin1(br);
        QByteArray expected;
        // The store saves with the system's ANSI code page, taken by FormatOfCode, while the
        // expected bytes use 1252. The ANSI rows therefore hold only where the two encode these
        // characters alike.
        if (encoding == 1)
            expected = qx::platform::TCodePage::Get(1252)->Encode(text);
        if (encoding == 2)
            expected = (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
        if (encoding == 3 || encoding == 4) {
            expected = bom ? (encoding == 3 ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF"))
                           : QByteArray();
            // Goes by UTF-16 unit, so a surrogate pair is written as two units in their order and
            // only the bytes inside each are swapped. U+20AC becomes AC 20 in LE and 20 AC in BE.
            for (QChar c : text) {
                const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
                expected.append(encoding == 3 ? lo : hi).append(encoding == 3 ? hi : lo);
            }
        }

        QTemporaryDir dir;
        const QString path = dir.filePath("rt.txt");
        TQxMemoStrings store;
        store.Assign(lines);
        platform::TTextFormat format = FormatOfCode(encoding);
        format.Bom = bom;
        format.LineBreak = platform::LineBreakOfCode(breaks);
        store.SaveToFile(path, format);
        QCOMPARE(ReadBytes(path), expected);

        // Loading as the editor opens a file (the content decides) gives the
        // same lines and settings back; saving again gives the same bytes.
        // Without a mark, UTF-16 must be chosen by the user, as LE.
        TQxMemoStrings back;
        const bool needsForce = (encoding == 3 || encoding == 4) && !bom;
        if (needsForce && encoding == 4)
            return; // BE without a mark cannot be told from LE
        platform::TTextFormat read;
        // ANSI rows need no force: E9 is followed by a blank, which cannot be UTF-8, so detection
        // settles on ANSI.
        back.LoadFromFile(path, read, needsForce ? std::optional(platform::TTextEncoding::Utf16LE) : std::nullopt);
        QCOMPARE(back.ToStringList(), lines);
        QCOMPARE(platform::EncodingCode(read.Encoding), encoding);
        QCOMPARE(read.Bom, bom && encoding != 1);
        QCOMPARE(int(read.LineBreak), breaks);
        // Sets back the mark asked for at the first save, because an ANSI load reports none. The
        // bytes must come out the same, as ANSI ignores the setting.
        read.Bom = bom;
        const QString again = dir.filePath("again.txt");
        back.SaveToFile(again, read);
        QCOMPARE(ReadBytes(again), expected);
    }

    void utf8MarkWrittenOnce()
    {
        TQxMemoStrings store;
        // The line itself begins with U+FEFF. Together with a format that asks for a mark this
        // must still give EF BB BF once, not twice.
        store.AddRaw(QString::fromUtf16(u"\uFEFFx"));
        platform::TTextFormat format{platform::TTextEncoding::Utf8, true};
        QCOMPARE(store.Encoded(format), QByteArray("\xEF\xBB\xBFx\r\n"));
        format.Bom = false;
        store.Put(0, "x");
        QCOMPARE(store.Encoded(format), QByteArray("x\r\n"));
        store.Clear();
        format.Bom = true;
        // With no lines, UTF-8 writes nothing at all even with a mark asked for, while UTF-16
        // below still writes its two mark bytes.
        QCOMPARE(store.Encoded(format), QByteArray());
        format.Encoding = platform::TTextEncoding::Utf16LE;
        QCOMPARE(store.Encoded(format), QByteArray("\xFF\xFE"));
    }

    void ansiSaveReportsLoss()
    {
        TQxMemoStrings store;
        store.AddRaw(QString::fromUtf16(u"a\u0416"));
        platform::TTextFormat format;
        format.CodePage = 1252;
        // U+0416 is not in 1252 and turns into a question mark; in 1251 it is the byte C6. The
        // lossy flag is set anew by each encoding, so the second one clears it.
        QCOMPARE(store.Encoded(format), QByteArray("a?\r\n"));
        QVERIFY(store.LastSaveLossy());
        format.CodePage = 1251;
        QCOMPARE(store.Encoded(format), QByteArray("a\xC6\r\n"));
        QVERIFY(!store.LastSaveLossy());
    }

    // Told before a save, from the encoding code and the code page.
    void encodingHoldsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<unsigned>("codePage");
        QTest::addColumn<bool>("holds");
        const QString cyrillic = QString::fromUtf16(u"a\u0416");
        QTest::newRow("ANSI 1252, Latin") << QStringLiteral("caf\u00e9 \u20ac") << 1 << 1252u << true;
        QTest::newRow("ANSI 1252, Cyrillic") << cyrillic << 1 << 1252u << false;
        QTest::newRow("ANSI 1251, Cyrillic") << cyrillic << 1 << 1251u << true;
        QTest::newRow("not known yet: ANSI") << cyrillic << 0 << 1252u << false;
        QTest::newRow("ANSI 1252, in a later line") << QStringLiteral("a\n\u65e5") << 1 << 1252u << false;
        QTest::newRow("UTF-8") << cyrillic << 2 << 1252u << true;
        QTest::newRow("UTF-16 LE") << cyrillic << 3 << 1252u << true;
        QTest::newRow("UTF-16 BE") << cyrillic << 4 << 1252u << true;
        QTest::newRow("empty") << QString() << 1 << 1252u << true;
    }

    void encodingHoldsText()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(unsigned, codePage);
        QFETCH(bool, holds);
        TQxMemoStrings store;
        // Empty parts are skipped so that the empty row really gives a store with no lines, not
        // one with an empty line.
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            store.AddRaw(line);
        const platform::TTextFormat format = FormatOfCode(encoding, codePage);
        QCOMPARE(store.EncodingHoldsText(format), holds);
        QTemporaryDir dir;
        // The answer given beforehand must agree with what the save finds, so both are compared
        // with the same column.
        store.SaveToFile(dir.filePath(QStringLiteral("held.txt")), format);
        QCOMPARE(store.LastSaveLossy(), !holds);
    }

    // ---------------------------------------------------------------- mends

    void failedLoadKeepsEverything()
    {
        QTemporaryDir dir;
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTextStr("keep me\r\nand me");
        doc.Stored.Format.Encoding = platform::TTextEncoding::Utf16LE; // the document is UTF-16 ...
        doc.Calls.clear();
        // The mark makes this UTF-8 for certain, so the C3 28 after "ok" is an error. Without the
        // mark the same pair would only turn the guess to ANSI.
        const QString path = WriteOrFail(dir.filePath("bad"), QByteArray("\xEF\xBB\xBFok\xC3\x28"));
        doc.Stored.Format.Encoding = platform::TTextEncoding::Utf8; // ... reopened as UTF-8
        try {
            store.LoadFromFile(path);
            QFAIL("no exception");
        } catch (const EQxStringsError &e) {
            QCOMPARE(
                e.Message(),
                QStringLiteral("The UTF-8 file contain illegal characters and can not be loaded!"));
        }
        // The broken pair comes after good text, so the store has to check the bytes before it
        // drops its old lines or tells the watchers.
        QCOMPARE(store.ToStringList(), (QStringList{"keep me", "and me"}));
        QCOMPARE(doc.Stored.Format.Encoding, platform::TTextEncoding::Utf8);
        // Told nothing: no history dropped, no caret moved.
        QVERIFY(doc.Calls.isEmpty());
        QCOMPARE(doc.Lines, 2);
    }

    void codePageAppliesOnlyToAnsiText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("forced");
        QTest::addColumn<QString>("line");
        // In code page 437 the byte 82 is e acute and 01 is drawn as a smiling face. The tab keeps
        // its meaning as a control character and is not turned into a glyph.
        QTest::newRow("ANSI through 437 with glyphs")
            << QByteArray("\x82\x01\tx") << 0 << QString::fromUtf16(u"\u00E9\u263A\tx");
        QTest::newRow("forced ANSI through 437") << QByteArray("\x82") << 1 << QString(QChar(0xE9));
        QTest::newRow("guessed UTF-8 untouched")
            << QByteArray("caf\xC3\xA9") << 0 << QString::fromUtf16(u"caf\u00E9");
        QTest::newRow("marked UTF-8 untouched")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9") << 0 << QString(QChar(0xE9));
        QTest::newRow("marked UTF-16 untouched")
            << QByteArray("\xFF\xFE\xE9\x00", 4) << 0 << QString(QChar(0xE9));
    }
    void codePageAppliesOnlyToAnsiText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, forced);
        QFETCH(QString, line);
        QTemporaryDir dir;
        TQxMemoStrings store;
        platform::TTextFormat format = FormatOfCode(forced, 437);
        store.LoadFromFile(WriteOrFail(dir.filePath("f.nfo"), bytes), format, platform::EncodingOfCode(forced));
        QCOMPARE(store.ToStringList(), QStringList{line});
        // An OEM file saves back to its own bytes.
        if (format.Encoding == platform::TTextEncoding::Ansi) {
            // The format now holds what the load found, with code page 437 still in it. The
            // smiling face must go back to the byte 01; the added CR LF is the break that a save
            // puts after the last line.
            store.SaveToFile(dir.filePath("out.nfo"), format);
            QCOMPARE(ReadBytes(dir.filePath("out.nfo")), bytes + "\r\n");
        }
    }

    void unavailableCodePageFailsWithoutLoss()
    {
        QTemporaryDir dir;
        TQxMemoStrings store;
        store.AddRaw("keep");
        platform::TTextFormat format;
        // The text is plain ASCII and would read alike in many code pages, yet the load has to
        // throw when the page cannot be had, and keep the old line.
        format.CodePage = 10001;
        QVERIFY_THROWS_EXCEPTION(EQxStringsError,
                                 store.LoadFromFile(WriteOrFail(dir.filePath("f"), QByteArray("abc")), format, std::nullopt));
        QCOMPARE(store.ToStringList(), QStringList{"keep"});
    }

    void saveKeepsPermissionBits()
    {
        QTemporaryDir dir;
        const QString path = WriteOrFail(dir.filePath("mode.txt"), "old\r\n");
        // An unusual mode is chosen so that a file newly created in place of the old one would be
        // unlikely to have it by chance. The new content is checked too, which shows that the save
        // took place.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        TQxMemoStrings store;
        store.AddRaw("new");
        store.SaveToFile(path, platform::TTextFormat{});
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
    }

    void failedSaveLeavesOldFileAndReports()
    {
        // A file-size limit makes the write fail midway, for root too.
        QTemporaryDir dir;
        const QString path = WriteOrFail(dir.filePath("big.txt"), "old\r\n");
        TQxMemoStrings store;
        // 64 KiB in one line against the limit of 4096 bytes set below, so the write starts and
        // then runs into the limit.
        store.AddRaw(QString(64 * 1024, QLatin1Char('x')));
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error that the store can report.
        auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit old;
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        // Only the soft limit is lowered. The hard one stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The outcome is kept in a flag because QVERIFY returns from the test when it fails.
        // Checking inside the try would leave the limit and the handler changed for the tests that
        // follow.
        bool thrown = false;
        try {
            store.SaveToFile(path, platform::TTextFormat{platform::TTextEncoding::Utf8});
        } catch (const EQxStringsError &) {
            thrown = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        QVERIFY(thrown);
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        // The folder must hold the old file alone, so a half-written helper file may not stay
        // behind after the failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.txt"});
    }

    void failedSaveIntoMissingFolderReports()
    {
        TQxMemoStrings store;
        store.AddRaw("x");
        QVERIFY_THROWS_EXCEPTION(EQxStringsError,
                                 store.SaveToFile(QStringLiteral("/nonexistent/dir/x.txt")));
    }

    // ---------------------------------------------------------------- bad input

    void anyBytesLoadWithoutHarm()
    {
        // A fixed seed gives the same bytes on every run, so a failing round can be repeated.
        QRandomGenerator rng(0x5C1);
        // Chosen for trouble: marks, halves of CR LF and of a pair, a line separator, a code
        // beyond U+10FFFF and an overlong NUL. The NUL needs its length given, as a plain literal
        // would come out empty.
        const QByteArray pieces[] = {"\xFF\xFE", "\xFE\xFF",     "\xEF\xBB\xBF",      "\r\n",
                                     "\r",       "\n",           QByteArray("\0", 1), "\xC3",
                                     "\xA9",     "\xE2\x80\xA8", "\xF4\x90\x80\x80",  "\xC0\x80",
                                     "\t",       "abc"};
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            const int parts = int(rng.bounded(40));
            for (int i = 0; i < parts; ++i) {
                // Half of the parts come from the table and half are single random bytes, so marks
                // and breaks turn up often, next to rubbish.
                if (rng.bounded(2))
                    bytes += pieces[rng.bounded(int(std::size(pieces)))];
                else
                    bytes += char(rng.bounded(256));
            }
            for (int forced = 0; forced <= 3; ++forced) {
                TQxMemoStrings store;
                try {
                    // 1 ANSI, 2 UTF-8, 3 UTF-16 LE
                    LoadBytes(store, bytes, platform::EncodingOfCode(forced));
                } catch (const EQxStringsError &e) {
                    // Only a marked or forced UTF-8 load may refuse.
                    QCOMPARE(e.Message(), QString::fromLatin1(kIllegalUtf8Message));
                    QVERIFY(forced == 2 || bytes.startsWith("\xEF\xBB\xBF"));
                }
                // Bounds the line count by the input. A paragraph separator makes two lines but
                // takes at least two bytes, and the extra one covers text after the last break.
                // After a refusal the new store is simply empty.
                QVERIFY(store.Count() <= bytes.size() + 1);
            }
        }
    }

    void largeAndOddInputs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("10 MB single line") << QByteArray(10 << 20, 'x') << 1;
        // After the mark and the "A" one byte is left over, which makes no character and must not
        // add a line.
        QTest::newRow("odd UTF-16 length") << QByteArray("\xFF\xFE\x41\x00\x42", 5) << 1;
        QTest::newRow("lone UTF-16 mark") << QByteArray("\xFF\xFE") << 0;
        // A NUL is an ordinary character here, neither a break nor the end of the text.
        QTest::newRow("all NULs") << QByteArray(1000, '\0') << 1;
        // Two good bytes and then a three-byte sequence cut after two. Only the line count is
        // checked, here and in the overlong row below, not which encoding was picked.
        QTest::newRow("truncated UTF-8 after guess") << QByteArray("\xC3\xA9\xE2\x82") << 1;
        QTest::newRow("overlong UTF-8 unmarked") << QByteArray("\xC3\xA9\xC0\xAF") << 1;
    }
    void largeAndOddInputs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        TQxMemoStrings store;
        LoadBytes(store, bytes);
        QCOMPARE(store.Count(), lines);
    }

    void chunkBoundariesDoNotSplitCharacters()
    {
        // CR LF and a UTF-8 sequence across the 1 MiB read boundary.
        QByteArray bytes((1 << 20) - 1, 'a');
        bytes += "\r\n\xC3\xA9";
        // An early pair makes the guess say UTF-8; the last one straddles the read.
        QByteArray second = "\xC3\xA9" + QByteArray((1 << 20) - 3, 'b') + "\xC3\xA9z";
        // Two bytes and 1048573 letters put the C3 at offset 1048575 and its A9 in the next read.
        // The check guards the test's own arithmetic, since a shifted pair would prove nothing.
        QCOMPARE(second.indexOf("\xC3\xA9z"), (1 << 20) - 1);
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        LoadBytes(store, bytes);
        // Two lines, not three: the CR and LF met on either side of the boundary must still count
        // as one break, and the style below must come out as CR LF.
        QCOMPARE(store.Count(), 2);
        QCOMPARE(doc.Stored.Format.Encoding, platform::TTextEncoding::Utf8);
        QCOMPARE(store.Get(1), QString(QChar(0xE9)));
        QCOMPARE(int(doc.Stored.Format.LineBreak), 0);
        LoadBytes(store, second);
        QCOMPARE(store.Count(), 1);
        QVERIFY(store.Get(0).endsWith(QString::fromUtf16(u"\u00E9z")));
    }

    void manyBlocksLoadEditAndSaveLikeAList_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("expandTabs");
        QTest::newRow("UTF-8, tabs kept") << 2 << false;
        QTest::newRow("UTF-8, tabs expanded") << 2 << true;
        QTest::newRow("UTF-16 BE") << 4 << false;
    }
    void manyBlocksLoadEditAndSaveLikeAList()
    {
        // A few MB in every shape of line: empty, tabs, surrogate pairs,
        // lines longer than a block and than a read chunk, mixed breaks.
        QFETCH(int, encoding);
        QFETCH(bool, expandTabs);
        QRandomGenerator rng(0xB10C);
        QStringList lines;
        QString text;
        for (int i = 0; i < 60000; ++i) {
            QString line;
            const quint32 kind = rng.bounded(100);
            // Happens four times, at 7000, 22000, 37000 and 52000. The lengths run from 40000 to
            // 1612863 characters, so some may exceed a whole MiB.
            if (i % 15000 == 7000)
                line = QString(int(rng.bounded(3 << 19)) + 40000, QLatin1Char('L'));
            else if (kind < 20)
                line = QString();
            else
                for (int k = int(rng.bounded(80)); k > 0; --k)
                    line += k % 9 == 0 ? QString::fromUtf16(u"\U0001F600")
                          : k % 13 == 0 ? QStringLiteral("\t")
                                        : QString(QChar(u'a' + char16_t(k % 26)));
            if (i % 17 == 0)
                line.insert(0, QLatin1Char('\t'));
            lines << line;
            text += line;
            const quint32 b = rng.bounded(3);
            // U+2028 is used and not the paragraph separator, which would add empty lines the
            // model does not have. Each of the three breaks ends exactly one line.
            text += b == 0 ? QStringLiteral("\r\n") : b == 1 ? QStringLiteral("\n")
                           : QStringLiteral("\x2028");
        }
        QByteArray bytes;
        if (encoding == 2) {
            bytes = text.toUtf8();
        } else {
            // UTF-16 BE is recognised by this mark alone. The UTF-8 text gets none, so it also
            // tests the guess on a large file.
            bytes = "\xFE\xFF";
            for (QChar c : std::as_const(text))
                bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        TFakeDocument doc;
        TQxMemoStrings store;
        doc.Watch(store);
        store.SetTabs(4, !expandTabs);
        LoadBytes(store, bytes);
        QCOMPARE(platform::EncodingCode(doc.Stored.Format.Encoding), encoding);
        QStringList want = lines;
        if (expandTabs)
            for (QString &l : want)
                l = ExpandTabs(l, 4);
        QCOMPARE(store.Count(), want.size());
        QCOMPARE(store.ToStringList(), want);

        // Edits in the middle of blocks and batches across them.
        for (int step = 0; step < 300; ++step) {
            const int at = int(rng.bounded(int(want.size())));
            switch (step % 4) {
            case 0:
                store.Put(at, store.At((at + 7) % store.Count()) + QStringLiteral("x"));
                want[at] = want.at((at + 7) % want.size()) + QStringLiteral("x");
                break;
            case 1:
                store.InsertRaw(at, store.At(at));
                want.insert(at, want.at(at));
                break;
            case 2: {
                // Cut to the lines that are left so that the list removes the same number; it may
                // come out as 0.
                const int n = std::min(int(rng.bounded(3000)), int(want.size()) - at);
                store.DeleteRawLines(at, n);
                want.remove(at, n);
                break;
            }
            default: {
                // Copies a run of lines and puts it in before itself. Near the end the run may be
                // shorter than asked, so the loop below goes by the batch's real size.
                const QStringList batch = want.mid(at, int(rng.bounded(2000)) + 2);
                store.InsertRawLines(at, batch);
                for (int k = 0; k < batch.size(); ++k)
                    want.insert(at + k, batch.at(k));
            }
            }
        }
        QCOMPARE(store.ToStringList(), want);
        // The document's count began with the reload and then followed some 300 told differences,
        // so one wrong number in any of them shows here.
        QCOMPARE(doc.Lines, int(want.size()));

        // Saving walks the blocks: one break style, the same lines back.
        doc.Stored.Format.LineBreak = platform::TLineBreak::Lf;
        doc.Stored.Format.Encoding = platform::TTextEncoding::Utf8;
        doc.Stored.Format.Bom = false;
        const QByteArray saved = store.Encoded();
        QCOMPARE(saved, (want.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        QCOMPARE(store.JoinLines(platform::TLineBreak::Lf), want.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void ansiLoadSplitsAsTheDecodedText_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("expandTabs");
        QTest::newRow("tabs kept") << 1u << false;
        QTest::newRow("tabs expanded") << 2u << true;
        QTest::newRow("other seed") << 3u << false;
    }
    void ansiLoadSplitsAsTheDecodedText()
    {
        // Bytes read as ANSI split as their decoded text does: every break
        // kind (a CR at the end of a read chunk included), tabs, high bytes,
        // lines longer than a read.
        QFETCH(quint32, seed);
        QFETCH(bool, expandTabs);
        QRandomGenerator rng(seed);
        // 85 is an ellipsis in both code pages used, while the same number in Unicode is a
        // next-line control. Together with 0B and 0C it checks that splitting the bytes treats
        // such values as splitting the decoded text does.
        const QByteArray pieces[] = {"\r\n", "\r", "\n", "\t", "\x85", "\xE9\xFC", "\x0B\x0C", "abc "};
        QByteArray bytes;
        while (bytes.size() < (3 << 20)) {
            if (rng.bounded(200) == 0)
                bytes += QByteArray(int(rng.bounded(1500000)), 'w');
            // Fills up to one byte before the next MiB so that the CR ends one read and the LF
            // starts another. At size 1000 it adds 1048576 - 1000 - 1 = 1047575 letters, and the
            // CR lands at offset 1048575.
            if (rng.bounded(500) == 0)
                bytes += QByteArray((1 << 20) - bytes.size() % (1 << 20) - 1, 'x') + "\r\n";
            bytes += pieces[rng.bounded(int(std::size(pieces)))];
        }
        QTemporaryDir dir;
        const QString path = WriteOrFail(dir.filePath("ansi.txt"), bytes);
        for (unsigned page : {1252u, 1251u}) {
            TFakeDocument doc;
            doc.Stored.Format.CodePage = page;
            TQxMemoStrings loaded;
            doc.Watch(loaded);
            loaded.SetTabs(4, !expandTabs);
            loaded.LoadFromFile(path);
            TFakeDocument doc2;
            TQxMemoStrings split;
            doc2.Watch(split);
            split.SetTabs(4, !expandTabs);
            // The reference way: decode everything at once, then split as text. The file load
            // works in pieces, so any difference in lines, style or width comes from the way it
            // cuts them.
            split.SetTextStr(platform::TCodePage::Get(page)->Decode(bytes));
            QCOMPARE(loaded.Count(), split.Count());
            QCOMPARE(loaded.ToStringList(), split.ToStringList());
            QCOMPARE(doc.Stored.Format.LineBreak, doc2.Stored.Format.LineBreak);
            QCOMPARE(doc.MaxWidth, doc2.MaxWidth);
            // Detection counts lines without loading them, and that count must match what the load
            // made of the same file.
            QCOMPARE(loaded.DetectFile(path).LineCount, qint64(loaded.Count()));
        }
    }

    void streamPositionBeyondEndRaises()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("abc");
        // Only three bytes were written, so position 10 lies behind the end. Reading there would
        // look like an empty stream and clear the store; the load has to throw and keep the line.
        QVERIFY(file.seek(10));
        TQxMemoStrings store;
        store.AddRaw("keep");
        QVERIFY_THROWS_EXCEPTION(EQxStringsError, store.LoadFromStream(file));
        QCOMPARE(store.Count(), 1);
    }
};

// Gives the program a main with a QCoreApplication only, so the tests need no display. The moc
// file is included after it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestQxMemoStrings)
#include "tst_QxMemoStrings.moc"

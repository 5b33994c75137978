// The LIST parser: Unix and DOS lines, links, devices, blanks and years;
// and the MLSD parser.
#include "remote/FtpListParser.h"
#include "remote/RemotePaths.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qx;

// The kind column of the data tables travels through QVariant, so the enum has to be known to the
// meta-type system; the macro must stay outside every namespace.
Q_DECLARE_METATYPE(qx::TFtpEntryKind)

namespace {

// Pieces of listings the random inputs are made of, beside arbitrary bytes.
const QList<QByteArray> &Tokens()
{
    // Good pieces stand beside near misses, such as 09:15 and 25:61, or a month day 31 and 32. The
    // NUL needs the count constructor, because a literal "\0" would convert to an empty array.
    // Adding or reordering tokens changes what a given seed produces.
    static const QList<QByteArray> tokens = {
        "-rw-r--r--", "drwxr-xr-x", "lrwxrwxrwx", "crw-rw----", " ", "  ", "\t", "1", "u", "g", "0", "12345",
        "99999999999999999999", "-5", "Jan", "Mar", "Dec", "Xyz", "01", "31", "32", "09:15", "25:61", "2020",
        "0000", "AM", "PM", "<DIR>", "12-31-24", "02-30-1999", " -> ", "->", "\r\n", "\n", "\r", ".", "..", "/",
        "\\", "\x1b[2J", QByteArray(1, '\0'), "\x80", "\xc3\xa5", "\xff", "type=", "Type=Dir;", "file;", "dir;",
        "cdir;", "pdir;", "OS.unix=symlink;", "OS.unix=slink:", "size=", "sizd=", "modify=", "20240301091500",
        "99991399999999", "UNIX.mode=", "0755", "7777777777", "unique=", "; ", ";", "="};
    return tokens;
}

// Joins 0 to 59 pieces, so an empty listing can occur too. About one piece in four is a single
// arbitrary byte, the rest are tokens, which brings the input close enough to real lines to get
// deep into the parsers.
QByteArray RandomInput(QRandomGenerator &gen)
{
    QByteArray bytes;
    const int pieces = int(gen.bounded(60));
    for (int i = 0; i < pieces; ++i) {
        if (gen.bounded(4) == 0)
            bytes += char(gen.bounded(256));
        else
            bytes += Tokens()[int(gen.bounded(int(Tokens().size())))];
    }
    return bytes;
}

// One line changed the way a broken or hostile server changes it; no line
// break is added, so the other lines stay what they were.
QByteArray Mutated(QByteArray line, QRandomGenerator &gen)
{
    // One to four edits add up, each working on what the one before it left.
    const int edits = 1 + int(gen.bounded(4));
    for (int e = 0; e < edits; ++e) {
        // An earlier cut may have emptied the line; the position is then 0. Otherwise it is at
        // most size - 1, so it points at an existing byte.
        const qsizetype at = line.isEmpty() ? 0 : qsizetype(gen.bounded(int(line.size())));
        QByteArray piece = Tokens()[int(gen.bounded(int(Tokens().size())))];
        // A "\r\n" token shrinks to "\r" here and "\n" to nothing, in which case inserting it
        // changes nothing.
        piece.replace('\n', "");
        switch (gen.bounded(6)) {
        case 0: // a byte changed
            // Indexing an empty line would be out of range, so this edit is skipped for it.
            if (!line.isEmpty())
                line[at] = char(gen.bounded(256));
            break;
        case 1: // a piece cut out
            // Takes 0 to 7 bytes; remove stops at the end of the line when fewer are left.
            line.remove(at, qsizetype(gen.bounded(8)));
            break;
        case 2: // a token put in
            line.insert(at, piece);
            break;
        case 3: // a part doubled
            line.insert(at, line.mid(at, qsizetype(gen.bounded(12))));
            break;
        case 4: // a number past every range
            // Looks for one random digit from the position on, and does nothing if there is none.
            // The nines go in front of it: 42 found at its 4 becomes the nines followed by 42,
            // more than 64 bits can hold.
            if (const qsizetype digit = line.indexOf(QByteArray::number(gen.bounded(10)), at); digit >= 0)
                line.insert(digit, "9999999999999999999");
            break;
        default: // cut short
            line.truncate(at);
            break;
        }
    }
    // The byte change can itself produce a line feed. It has to go, since one line would become
    // two and the comparison of whole listing and single lines would no longer be about one
    // mangled line. A carriage return may stay.
    line.replace('\n', ' ');
    return line;
}

// Puts the fields of an entry into one row, so that entries can be compared and printed as text.
// The arg overload taking all strings at once replaces in one pass, so a name that itself holds
// "%2" is not filled in again.
QString Shown(const TFtpListEntry &e)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(e.Name, QString::number(int(e.Kind)), QString::number(e.Size), e.Permissions, e.LinkTarget,
             e.Modified.toString(Qt::ISODate), e.Unique);
}

// Keeps the order of the entries, so comparing two such lists also catches a missing, extra or
// moved entry.
QStringList Shown(const QList<TFtpListEntry> &entries)
{
    QStringList rows;
    for (const TFtpListEntry &e : entries)
        rows << Shown(e);
    return rows;
}

// What every entry of any listing must be for the callers to rely on it.
QString Fault(const TFtpListEntry &e, bool machineList)
{
    // The first broken rule is returned as text; an empty string at the end means that the entry
    // keeps them all.
    if (e.Name.isEmpty() || e.Name == QLatin1String(".") || e.Name == QLatin1String(".."))
        return QStringLiteral("an empty or dot name");
    if (e.Name.contains(u'\n') || e.LinkTarget.contains(u'\n'))
        return QStringLiteral("a line break inside an entry");
    if (e.Size < 0)
        return QStringLiteral("a negative size");
    // An invalid time passes, as a listing need not give one. A valid time must be marked UTC or
    // at least have an offset of zero.
    if (e.Modified.isValid() && e.Modified.timeSpec() != Qt::UTC && e.Modified.offsetFromUtc() != 0)
        return QStringLiteral("a time that is not UTC");
    // Holds for MLSD only: LIST entries keep the size the server printed, such as 4096 for a
    // folder or 9 for a link.
    if (machineList && e.Kind != TFtpEntryKind::File && e.Kind != TFtpEntryKind::Other && e.Size != 0)
        return QStringLiteral("a folder or link with a size");
    // The one path check lets a name through only as one plain component.
    const QString path = RemoteChildPath(QStringLiteral("/d"), e.Name);
    // Both checks must agree. For "a/b" the path is empty and the name is not plain, which is no
    // fault: the parser may hand out such a name as long as no path comes of it.
    if (path.isEmpty() != !IsPlainEntryName(e.Name))
        return QStringLiteral("the path check and the name check differ");
    if (!path.isEmpty()) {
        // "x" must give "/d/x", with exactly two slashes; a third would mean that the name brought
        // in a level of its own.
        if (path != QLatin1String("/d/") + e.Name || path.count(u'/') != 2 || e.Name == QLatin1String(".."))
            return QStringLiteral("a path that is not one level below its folder");
        // Other_Control covers the characters below U+0020, DEL and the range U+0080 to U+009F.
        for (QChar c : path)
            if (c.category() == QChar::Other_Control || c == u'\\')
                return QStringLiteral("a control character or backslash in a path");
    }
    return {};
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name, which then runs once for each row. The tests call the parsers directly on
// bytes in memory and give LIST a fixed present moment, so results do not depend on the day they
// run.
class TestFtpListParser : public QObject
{
    Q_OBJECT

    // Dates without a year fall in the year up to this moment.
    const QDateTime FNow{QDate(2024, 3, 10), QTime(12, 0), Qt::UTC};

private slots:
    void parsesLines_data()
    {
        // The values of each row must follow in this order and with these types. A plain literal
        // is stored as a QString, which is why line and size are wrapped in QByteArray and qint64.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<TFtpEntryKind>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QDateTime>("modified");
        QTest::addColumn<QString>("target");
        // Hour and minute default to midnight, the time expected when a listing shows a year in
        // place of a clock time.
        const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("-rw-r--r-- 1 alice staff 1234 Mar  1 09:15 notes.txt")
            << QByteArray("-rw-r--r--   1 alice  staff      1234 Mar  1 09:15 notes.txt")
            << "notes.txt" << TFtpEntryKind::File << qint64(1234) << "-rw-r--r--"
            << utc(2024, 3, 1, 9, 15) << "";
        // With FNow on 10 March 2024, 24 December 2024 would lie ahead, so the year expected is
        // 2023.
        QTest::newRow("time later than now is last year")
            << QByteArray("-rw-r--r-- 1 a b 5 Dec 24 18:00 xmas.txt") << "xmas.txt"
            << TFtpEntryKind::File << qint64(5) << "-rw-r--r--" << utc(2023, 12, 24, 18, 0) << "";
        QTest::newRow("year instead of time")
            << QByteArray("-rw-r--r--   1 alice  staff  99 Jan 05  2019 old.log") << "old.log"
            << TFtpEntryKind::File << qint64(99) << "-rw-r--r--" << utc(2019, 1, 5) << "";
        // 29 February exists in 2024 but not in 2023, so the row also depends on the year being
        // taken from FNow.
        QTest::newRow("folder") << QByteArray(
                                       "drwxr-x---   2 alice  staff      4096 Feb 29 23:59 site")
                                << "site" << TFtpEntryKind::Folder << qint64(4096) << "drwxr-x---"
                                << utc(2024, 2, 29, 23, 59) << "";
        // The name ends before " -> " and the rest becomes the target; the size of 9 stays as
        // listed.
        QTest::newRow("link with target")
            << QByteArray("lrwxrwxrwx   1 alice  staff         9 Mar  2 10:00 www -> site/html")
            << "www" << TFtpEntryKind::Link << qint64(9) << "lrwxrwxrwx" << utc(2024, 3, 2, 10, 0)
            << "site/html";
        // Devices show two numbers, here "1,   3", where other lines have a size. The extra column
        // must not shift the date or the name, and the second number ends up as the size.
        QTest::newRow("character device")
            << QByteArray("crw-rw-rw-   1 root   root     1,   3 Mar  1 08:00 null") << "null"
            << TFtpEntryKind::Other << qint64(3) << "crw-rw-rw-" << utc(2024, 3, 1, 8, 0) << "";
        // Three blanks follow the time: one is the separator and two belong to the name, as does
        // the blank at the end.
        QTest::newRow("leading and inner blanks kept")
            << QByteArray("-rw-r--r--   1 alice  staff  7 Mar  1 09:15   two  blanks ")
            << "  two  blanks " << TFtpEntryKind::File << qint64(7) << "-rw-r--r--"
            << utc(2024, 3, 1, 9, 15) << "";
        // With one column fewer, the size is still the number right before the month.
        QTest::newRow("no group column")
            << QByteArray("-rw-r--r--   1 alice   321 Mar  1 09:15 nogroup.txt") << "nogroup.txt"
            << TFtpEntryKind::File << qint64(321) << "-rw-r--r--" << utc(2024, 3, 1, 9, 15) << "";
        QTest::newRow("numeric owner, ACL mark, month in capitals")
            << QByteArray("-rw-r--r--+  1 1000 1000 42 MAR  1 09:15 acl.txt") << "acl.txt"
            << TFtpEntryKind::File << qint64(42) << "-rw-r--r--+" << utc(2024, 3, 1, 9, 15) << "";
        QTest::newRow("UTF-8 name")
            << QByteArray("-rw-r--r-- 1 a b 1 Mar  1 09:15 \xC3\xA5\xC3\xA4.txt")
            << QStringLiteral("\u00E5\u00E4.txt") << TFtpEntryKind::File << qint64(1)
            << "-rw-r--r--" << utc(2024, 3, 1, 9, 15) << "";
        // The byte E9 followed by a full stop is not valid UTF-8, so the name is expected to be
        // read one byte to a character, giving U+00E9.
        QTest::newRow("ANSI name") << QByteArray("-rw-r--r-- 1 a b 1 Mar  1 09:15 caf\xE9.txt")
                                   << QStringLiteral("caf\u00E9.txt") << TFtpEntryKind::File
                                   << qint64(1) << "-rw-r--r--" << utc(2024, 3, 1, 9, 15) << "";
        // The month comes first, so 03-01-24 is 1 March 2024. DOS lines have no permissions, and a
        // folder has size 0.
        QTest::newRow("DOS folder")
            << QByteArray("03-01-24  09:15AM       <DIR>          My Folder") << "My Folder"
            << TFtpEntryKind::Folder << qint64(0) << "" << utc(2024, 3, 1, 9, 15) << "";
        // Two-digit 99 means 1999 while 24 means 2024. 12:05PM stays at hour 12, and the carriage
        // return must not end up in the name.
        QTest::newRow("DOS file, PM, CR")
            << QByteArray("12-31-99  12:05PM              1048576 report 1999.doc\r")
            << "report 1999.doc" << TFtpEntryKind::File << qint64(1048576) << ""
            << utc(1999, 12, 31, 12, 5) << "";
        // 12:30AM is half past midnight, hour 0.
        QTest::newRow("DOS 12 AM, four-digit year")
            << QByteArray("01-02-2024  12:30AM  17 night.txt") << "night.txt" << TFtpEntryKind::File
            << qint64(17) << "" << utc(2024, 1, 2, 0, 30) << "";
        QTest::newRow("DOS 24-hour clock")
            << QByteArray("07-04-23  18:45  <DIR>  late") << "late" << TFtpEntryKind::Folder
            << qint64(0) << "" << utc(2023, 7, 4, 18, 45) << "";
    }
    void parsesLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(TFtpEntryKind, kind);
        QFETCH(qint64, size);
        QFETCH(QString, permissions);
        QFETCH(QDateTime, modified);
        QFETCH(QString, target);
        TFtpListEntry e;
        // A failed check leaves the slot at once, so the fields below are compared only for a line
        // that was accepted.
        QVERIFY(ParseFtpListLine(line, FNow, e));
        QCOMPARE(e.Name, name);
        QCOMPARE(e.Kind, kind);
        QCOMPARE(e.Size, size);
        QCOMPARE(e.Permissions, permissions);
        QCOMPARE(e.Modified, modified);
        QCOMPARE(e.LinkTarget, target);
    }

    // Several rows differ from an accepted line in one spot only, so that a single check in the
    // parser has to refuse them.
    void skipsWhatIsNoEntry_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("total") << QByteArray("total 128");
        QTest::newRow("dot") << QByteArray("drwxr-xr-x 2 a b 4096 Mar  1 09:15 .");
        QTest::newRow("dot dot") << QByteArray("drwxr-xr-x 2 a b 4096 Mar  1 09:15 ..");
        QTest::newRow("empty") << QByteArray("");
        // The line ends with the time, so nothing is left for a name.
        QTest::newRow("no name") << QByteArray("-rw-r--r-- 1 a b 5 Mar  1 09:15");
        QTest::newRow("prose") << QByteArray("Welcome to the archive, 3 files Mar 1 2024 ok");
        QTest::newRow("bad clock") << QByteArray("-rw-r--r-- 1 a b 5 Mar  1 29:99 x");
        QTest::newRow("bad DOS date") << QByteArray("3-1-24  09:15AM  5 x");
        // Hour 13 does not go with PM, though a clock without AM or PM may show 18:45.
        QTest::newRow("DOS hour 13 PM") << QByteArray("03-01-24  13:15PM  5 x");
        QTest::newRow("permission junk") << QByteArray("?rw-r--r-- 1 a b 5 Mar  1 09:15 x");
    }
    void skipsWhatIsNoEntry()
    {
        QFETCH(QByteArray, line);
        TFtpListEntry e;
        QVERIFY(!ParseFtpListLine(line, FNow, e));
    }

    void wholeListingSkipsJunkAndKeepsOrder()
    {
        // The lines end in CRLF, in a bare line feed, and the last one in nothing. "b" comes
        // before "a" to show that the entries are not sorted.
        const QByteArray listing = "total 3\r\n"
                                   "drwxr-xr-x 2 a b 4096 Mar  1 09:15 .\r\n"
                                   "-rw-r--r-- 1 a b 1 Mar  1 09:15 b\r\n"
                                   "junk\r\n"
                                   "-rw-r--r-- 1 a b 2 Mar  1 09:15 a\n"
                                   "-rw-r--r-- 1 a b 3 Mar  1 09:15 no line end";
        const QList<TFtpListEntry> entries = ParseFtpList(listing, FNow);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].Name, QStringLiteral("b"));
        QCOMPARE(entries[2].Name, QStringLiteral("no line end"));
    }

    void randomBytesNeverGiveEmptyOrDotNames()
    {
        // A fixed seed gives the same inputs on each run, so a failure can be repeated.
        QRandomGenerator gen(20241214);
        const QByteArray alphabet = "-drwxl 0123456789:JanFebMarDec<DIR>AMPM\r\n.|/\x80\xC3\xFF";
        for (int round = 0; round < 2000; ++round) {
            QByteArray listing;
            const int n = int(gen.bounded(400));
            for (int i = 0; i < n; ++i)
                listing += alphabet[int(gen.bounded(int(alphabet.size())))];
            // Every third round starts with a good line up to the blank before the name, so the
            // random bytes carry on as the name.
            if (round % 3 == 0)
                listing.prepend("-rw-r--r-- 1 a b 5 Mar  1 09:15 ");
            for (const TFtpListEntry &e : ParseFtpList(listing, FNow)) {
                QVERIFY(!e.Name.isEmpty());
                QVERIFY(e.Name != QLatin1String(".") && e.Name != QLatin1String(".."));
                QVERIFY(e.Size >= 0);
            }
        }
    }

    // Deterministic fuzzing of both parsers: random inputs, then real
    // listings with one line mangled. No crash, no hang, every entry one a
    // caller can rely on; a dot name seen is said; and a mangled line never
    // costs or changes the entries of the lines around it.
    void randomAndMangledListingsGiveOnlyTrustworthyEntries()
    {
        // Returns the first fault as text, or an empty string. QVERIFY cannot be used inside, as
        // it leaves with a plain return and the lambda returns a QString. The input is reported in
        // hex because it may hold NULs and control bytes. Nothing is captured, so the moment of
        // FNow is written out again.
        const auto check = [](const QByteArray &input, const char *kind) {
            for (const bool utf8 : {true, false}) {
                bool dotNames = false;
                const QList<TFtpListEntry> listed = ParseFtpList(input, QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC),
                                                                 utf8, &dotNames);
                for (const TFtpListEntry &e : listed) {
                    const QString fault = Fault(e, false);
                    if (!fault.isEmpty())
                        return QStringLiteral("LIST %1: %2 in %3").arg(kind, fault, QString::fromLatin1(input.toHex()));
                    // Works one way only: a listed dot name requires the flag, but the flag may be
                    // set without one, since "." and ".." count and are skipped.
                    if (e.Name.startsWith(u'.') && !dotNames)
                        return QStringLiteral("LIST %1: a dot name not said in %2").arg(kind, QString::fromLatin1(input.toHex()));
                }
                for (const TFtpListEntry &e : ParseMachineList(input, utf8)) {
                    const QString fault = Fault(e, true);
                    if (!fault.isEmpty())
                        return QStringLiteral("MLSD %1: %2 in %3").arg(kind, fault, QString::fromLatin1(input.toHex()));
                }
            }
            return QString();
        };

        QRandomGenerator gen(64064);
        for (int round = 0; round < 3000; ++round) {
            const QString fault = check(RandomInput(gen), "random");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        // These lines are the starting points for mangling. They cover a file, folder, link,
        // device and dot file, and some that yield no entry even when whole.
        const QByteArrayList unix = {
            "total 12", "drwxr-xr-x   2 alice staff 4096 Mar  1 09:15 .",
            "-rw-r--r--   1 alice staff 1234 Mar  1 09:15 notes.txt", "drwxr-xr-x 3 a b 4096 Jan 05  2019 sub",
            "lrwxrwxrwx 1 a b 7 Feb 29 10:00 up -> ../..", "-rw-r--r-- 1 a b 17 Dec 24 18:00 .htaccess",
            "crw-rw---- 1 root tty 4, 64 Mar  1 09:15 ttyS0", "-rw-r--r-- 1 a  42 Mar  1  2020   two blanks"};
        const QByteArrayList dos = {"12-14-24  03:04PM       <DIR>          Folder",
                                    "01-02-2023  11:59AM                 1234 file name.txt",
                                    "02-29-24  12:00AM                    0 empty"};
        const QByteArrayList machine = {
            "type=cdir;unique=801g2;modify=20240301091500;UNIX.mode=0755; .", "type=pdir;unique=801g1; ..",
            "type=file;size=42;modify=20240301091533.250;UNIX.mode=0640;unique=801g7; .htaccess",
            "type=dir;modify=20231224180000;UNIX.mode=0755;unique=801g8; sub folder",
            "type=OS.unix=slink:/var/www;size=9; link", "type=file;size=1; a; b"};
        for (int round = 0; round < 3000; ++round) {
            // Rounds take the Unix, DOS and machine lists in turn. base must stay a reference,
            // because the next line tells the machine list by its address.
            const QByteArrayList &base = round % 3 == 0 ? unix : round % 3 == 1 ? dos : machine;
            const bool machineList = &base == &machine;
            QByteArrayList lines = base;
            const int at = int(gen.bounded(int(lines.size())));
            // Just one line is changed; the others are the known good neighbours whose entries
            // must survive.
            lines[at] = Mutated(lines[at], gen);
            const QByteArray listing = lines.join("\r\n") + "\r\n";
            const QString fault = check(listing, "mangled");
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            // Line by line, the listing gives what its lines give alone.
            QStringList alone;
            for (const QByteArray &line : std::as_const(lines)) {
                const QByteArray ended = line + "\r\n";
                // A line that gives no entry adds no row, so the rows line up with the whole
                // listing whatever was skipped. Each line is parsed with its own line end, as it
                // has in the listing.
                alone << Shown(machineList ? ParseMachineList(ended) : ParseFtpList(ended, FNow));
            }
            const QStringList whole = Shown(machineList ? ParseMachineList(listing) : ParseFtpList(listing, FNow));
            // On failure both results are printed, the whole listing first and the single lines
            // below the dashes.
            QVERIFY2(whole == alone, qPrintable(whole.join(u'\n') + QLatin1String("\n----\n") + alone.join(u'\n')));
        }
    }

    // LIST tells whether names that start with a dot are shown: "." and
    // ".." are skipped as entries but count as such names.
    void listingSaysWhetherDotNamesShow()
    {
        // Starts as true, so the test passes only if the parser writes false itself.
        bool dotNames = true;
        ParseFtpList("-rw-r--r-- 1 a b 1 Mar  1 09:15 index.html\r\n", FNow, true, &dotNames);
        QVERIFY(!dotNames);
        const QList<TFtpListEntry> entries =
            ParseFtpList("drwxr-xr-x 2 a b 4096 Mar  1 09:15 .\r\n"
                         "drwxr-xr-x 2 a b 4096 Mar  1 09:15 ..\r\n"
                         "-rw-r--r-- 1 a b 1 Mar  1 09:15 index.html\r\n",
                         FNow, true, &dotNames);
        // The flag comes from the two skipped lines alone, as the one entry left has no leading
        // dot.
        QVERIFY(dotNames);
        QCOMPARE(entries.size(), 1);
    }

    void machineListing()
    {
        // The lines mix key case, line ends and missing facts. In "type=file;size=1; a; b" the
        // name starts after the first blank, so a later semicolon and blank are part of it; " no
        // facts" has an empty fact list and only a name.
        const QByteArray listing =
            "type=cdir;unique=801g2;modify=20240301091500;UNIX.mode=0755; .\r\n"
            "type=pdir;unique=801g1; ..\r\n"
            "type=file;size=42;modify=20240301091533.250;UNIX.mode=0640;unique=801g7; .htaccess\r\n"
            "Type=Dir;Modify=20231224180000;UNIX.mode=755; sub folder\r\n"
            "type=OS.unix=symlink;UNIX.mode=0777; link\r\n"
            "type=OS.unix=slink:/var/www/Target;size=9; slink\r\n"
            "type=file;size=1; a; b\n"
            "type=OS.unix=blockdev;size=0; dev\r\n"
            "type=dir;UNIX.mode=1777; tmp\r\n"
            "type=file;UNIX.mode=6754; setid\r\n"
            " no facts\r\n"
            "junk without a gap\r\n"
            "type=file;size=1; ../climb\r\n";
        QString identity;
        const QList<TFtpListEntry> entries = ParseMachineList(listing, true, &identity);
        // The identity is the unique fact of the cdir line, which itself gives no entry.
        QCOMPARE(identity, QStringLiteral("801g2"));
        QStringList names;
        for (const TFtpListEntry &e : entries)
            names << e.Name;
        // Names are kept as listed; whoever builds a path checks them.
        QCOMPARE(names, (QStringList{".htaccess", "sub folder", "link", "slink", "a; b", "dev", "tmp", "setid",
                                     "no facts", "../climb"}));
        // The leading 1 in 1777 is the sticky bit, shown as t in place of the last x.
        QCOMPARE(entries[6].Permissions, QStringLiteral("drwxrwxrwt"));
        // The 6 in 6754 is 4 plus 2, set-user and set-group, so both x places turn into s: 7 gives
        // rws, 5 gives r-s and 4 gives r--.
        QCOMPARE(entries[7].Permissions, QStringLiteral("-rwsr-sr--"));
        QCOMPARE(entries[0].Kind, TFtpEntryKind::File);
        QCOMPARE(entries[0].Size, qint64(42));
        QCOMPARE(entries[0].Permissions, QStringLiteral("-rw-r-----"));
        // The fraction in 20240301091533.250 is dropped, leaving whole seconds.
        QCOMPARE(entries[0].Modified, QDateTime(QDate(2024, 3, 1), QTime(9, 15, 33), Qt::UTC));
        QCOMPARE(entries[0].Unique, QStringLiteral("801g7"));
        QCOMPARE(entries[1].Kind, TFtpEntryKind::Folder);
        // Mode 755 without the leading zero must read the same as 0755.
        QCOMPARE(entries[1].Permissions, QStringLiteral("drwxr-xr-x"));
        QCOMPARE(entries[2].Kind, TFtpEntryKind::Link);
        QCOMPARE(entries[3].Kind, TFtpEntryKind::Link);
        // The target keeps its capital T, so matching the type without regard to case must not
        // lower the value.
        QCOMPARE(entries[3].LinkTarget, QStringLiteral("/var/www/Target"));
        // The line says size=9, but a link in a machine listing is given size 0.
        QCOMPARE(entries[3].Size, qint64(0));
        QCOMPARE(entries[5].Kind, TFtpEntryKind::Other);
    }

    void plainEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("ordinary") << "index.html" << true;
        // A name is judged as one path component, so blanks at its ends and a bar are allowed.
        QTest::newRow("blanks and bar") << " a|b " << true;
        QTest::newRow("non-ASCII") << QStringLiteral("\u00E5\u00E4\u00F6") << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("climbing") << "../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        // The length is given because fromUtf16 would otherwise stop at the NUL and test just "a".
        QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3) << false;
        // Control characters would reach terminals and file managers as commands.
        QTest::newRow("ESC sequence") << QStringLiteral("\x1B[2Jcleared") << false;
        // Octal on purpose: in "\x01b" the b would count as a hex digit and make the character
        // ESC.
        QTest::newRow("SOH") << QStringLiteral("a\001b") << false;
        QTest::newRow("TAB") << QStringLiteral("a\tb") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("DEL") << QStringLiteral("a\x7F") << false;
        // U+009B is a single character that terminals may take like ESC and "[", so refusing ESC
        // alone would not be enough.
        QTest::newRow("C1 CSI") << QStringLiteral("a\u009B31m") << false;
    }
    void plainEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        // Fault relies on this same function, so these fixed rows anchor what the random tests
        // compare against.
        QCOMPARE(IsPlainEntryName(name), plain);
    }
};

// Makes a main with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFtpListParser)
#include "tst_FtpListParser.moc"

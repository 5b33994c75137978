// The LIST parser: Unix and DOS lines, links, devices, blanks and years;
// and the MLSD parser.
#include "remote/FtpListParser.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace qx;

Q_DECLARE_METATYPE(qx::TFtpEntryKind)

class TestFtpListParser : public QObject
{
    Q_OBJECT

    // Dates without a year fall in the year up to this moment.
    const QDateTime FNow{QDate(2024, 3, 10), QTime(12, 0), Qt::UTC};

private slots:
    void parsesLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<TFtpEntryKind>("kind");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QDateTime>("modified");
        QTest::addColumn<QString>("target");
        const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("-rw-r--r-- 1 alice staff 1234 Mar  1 09:15 notes.txt")
            << QByteArray("-rw-r--r--   1 alice  staff      1234 Mar  1 09:15 notes.txt")
            << "notes.txt" << TFtpEntryKind::File << qint64(1234) << "-rw-r--r--"
            << utc(2024, 3, 1, 9, 15) << "";
        QTest::newRow("time later than now is last year")
            << QByteArray("-rw-r--r-- 1 a b 5 Dec 24 18:00 xmas.txt") << "xmas.txt"
            << TFtpEntryKind::File << qint64(5) << "-rw-r--r--" << utc(2023, 12, 24, 18, 0) << "";
        QTest::newRow("year instead of time")
            << QByteArray("-rw-r--r--   1 alice  staff  99 Jan 05  2019 old.log") << "old.log"
            << TFtpEntryKind::File << qint64(99) << "-rw-r--r--" << utc(2019, 1, 5) << "";
        QTest::newRow("folder") << QByteArray(
                                       "drwxr-x---   2 alice  staff      4096 Feb 29 23:59 site")
                                << "site" << TFtpEntryKind::Folder << qint64(4096) << "drwxr-x---"
                                << utc(2024, 2, 29, 23, 59) << "";
        QTest::newRow("link with target")
            << QByteArray("lrwxrwxrwx   1 alice  staff         9 Mar  2 10:00 www -> site/html")
            << "www" << TFtpEntryKind::Link << qint64(9) << "lrwxrwxrwx" << utc(2024, 3, 2, 10, 0)
            << "site/html";
        QTest::newRow("character device")
            << QByteArray("crw-rw-rw-   1 root   root     1,   3 Mar  1 08:00 null") << "null"
            << TFtpEntryKind::Other << qint64(3) << "crw-rw-rw-" << utc(2024, 3, 1, 8, 0) << "";
        QTest::newRow("leading and inner blanks kept")
            << QByteArray("-rw-r--r--   1 alice  staff  7 Mar  1 09:15   two  blanks ")
            << "  two  blanks " << TFtpEntryKind::File << qint64(7) << "-rw-r--r--"
            << utc(2024, 3, 1, 9, 15) << "";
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
        QTest::newRow("ANSI name") << QByteArray("-rw-r--r-- 1 a b 1 Mar  1 09:15 caf\xE9.txt")
                                   << QStringLiteral("caf\u00E9.txt") << TFtpEntryKind::File
                                   << qint64(1) << "-rw-r--r--" << utc(2024, 3, 1, 9, 15) << "";
        QTest::newRow("DOS folder")
            << QByteArray("03-01-24  09:15AM       <DIR>          My Folder") << "My Folder"
            << TFtpEntryKind::Folder << qint64(0) << "" << utc(2024, 3, 1, 9, 15) << "";
        QTest::newRow("DOS file, PM, CR")
            << QByteArray("12-31-99  12:05PM              1048576 report 1999.doc\r")
            << "report 1999.doc" << TFtpEntryKind::File << qint64(1048576) << ""
            << utc(1999, 12, 31, 12, 5) << "";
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
        QVERIFY(ParseFtpListLine(line, FNow, e));
        QCOMPARE(e.Name, name);
        QCOMPARE(e.Kind, kind);
        QCOMPARE(e.Size, size);
        QCOMPARE(e.Permissions, permissions);
        QCOMPARE(e.Modified, modified);
        QCOMPARE(e.LinkTarget, target);
    }

    void skipsWhatIsNoEntry_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("total") << QByteArray("total 128");
        QTest::newRow("dot") << QByteArray("drwxr-xr-x 2 a b 4096 Mar  1 09:15 .");
        QTest::newRow("dot dot") << QByteArray("drwxr-xr-x 2 a b 4096 Mar  1 09:15 ..");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("no name") << QByteArray("-rw-r--r-- 1 a b 5 Mar  1 09:15");
        QTest::newRow("prose") << QByteArray("Welcome to the archive, 3 files Mar 1 2024 ok");
        QTest::newRow("bad clock") << QByteArray("-rw-r--r-- 1 a b 5 Mar  1 29:99 x");
        QTest::newRow("bad DOS date") << QByteArray("3-1-24  09:15AM  5 x");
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
        QRandomGenerator gen(20241214);
        const QByteArray alphabet = "-drwxl 0123456789:JanFebMarDec<DIR>AMPM\r\n.|/\x80\xC3\xFF";
        for (int round = 0; round < 2000; ++round) {
            QByteArray listing;
            const int n = int(gen.bounded(400));
            for (int i = 0; i < n; ++i)
                listing += alphabet[int(gen.bounded(int(alphabet.size())))];
            if (round % 3 == 0)
                listing.prepend("-rw-r--r-- 1 a b 5 Mar  1 09:15 ");
            for (const TFtpListEntry &e : ParseFtpList(listing, FNow)) {
                QVERIFY(!e.Name.isEmpty());
                QVERIFY(e.Name != QLatin1String(".") && e.Name != QLatin1String(".."));
                QVERIFY(e.Size >= 0);
            }
        }
    }

    // LIST tells whether names that start with a dot are shown: "." and
    // ".." are skipped as entries but count as such names.
    void listingSaysWhetherDotNamesShow()
    {
        bool dotNames = true;
        ParseFtpList("-rw-r--r-- 1 a b 1 Mar  1 09:15 index.html\r\n", FNow, true, &dotNames);
        QVERIFY(!dotNames);
        const QList<TFtpListEntry> entries =
            ParseFtpList("drwxr-xr-x 2 a b 4096 Mar  1 09:15 .\r\n"
                         "drwxr-xr-x 2 a b 4096 Mar  1 09:15 ..\r\n"
                         "-rw-r--r-- 1 a b 1 Mar  1 09:15 index.html\r\n",
                         FNow, true, &dotNames);
        QVERIFY(dotNames);
        QCOMPARE(entries.size(), 1);
    }

    void machineListing()
    {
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
        QCOMPARE(identity, QStringLiteral("801g2"));
        QStringList names;
        for (const TFtpListEntry &e : entries)
            names << e.Name;
        // Names are kept as listed; whoever builds a path checks them.
        QCOMPARE(names, (QStringList{".htaccess", "sub folder", "link", "slink", "a; b", "dev", "tmp", "setid",
                                     "no facts", "../climb"}));
        QCOMPARE(entries[6].Permissions, QStringLiteral("drwxrwxrwt"));
        QCOMPARE(entries[7].Permissions, QStringLiteral("-rwsr-sr--"));
        QCOMPARE(entries[0].Kind, TFtpEntryKind::File);
        QCOMPARE(entries[0].Size, qint64(42));
        QCOMPARE(entries[0].Permissions, QStringLiteral("-rw-r-----"));
        QCOMPARE(entries[0].Modified, QDateTime(QDate(2024, 3, 1), QTime(9, 15, 33), Qt::UTC));
        QCOMPARE(entries[0].Unique, QStringLiteral("801g7"));
        QCOMPARE(entries[1].Kind, TFtpEntryKind::Folder);
        QCOMPARE(entries[1].Permissions, QStringLiteral("drwxr-xr-x"));
        QCOMPARE(entries[2].Kind, TFtpEntryKind::Link);
        QCOMPARE(entries[3].Kind, TFtpEntryKind::Link);
        QCOMPARE(entries[3].LinkTarget, QStringLiteral("/var/www/Target"));
        QCOMPARE(entries[3].Size, qint64(0));
        QCOMPARE(entries[5].Kind, TFtpEntryKind::Other);
    }

    void plainEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("ordinary") << "index.html" << true;
        QTest::newRow("blanks and bar") << " a|b " << true;
        QTest::newRow("non-ASCII") << QStringLiteral("\u00E5\u00E4\u00F6") << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("climbing") << "../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3) << false;
        // Control characters would reach terminals and file managers as commands.
        QTest::newRow("ESC sequence") << QStringLiteral("\x1B[2Jcleared") << false;
        QTest::newRow("SOH") << QStringLiteral("a\001b") << false;
        QTest::newRow("TAB") << QStringLiteral("a\tb") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("DEL") << QStringLiteral("a\x7F") << false;
        QTest::newRow("C1 CSI") << QStringLiteral("a\u009B31m") << false;
    }
    void plainEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainEntryName(name), plain);
    }
};

QTEST_GUILESS_MAIN(TestFtpListParser)
#include "tst_FtpListParser.moc"

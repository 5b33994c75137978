/*
 * Tests the table of setting defaults, the typed reads and writes of TSettingsIni, and the colour
 * and float conversions beside it. Tests that need no disk use a TSettingsIni made without a path
 * and write raw text into it; the others work in a temporary folder and call UpdateFile before a
 * second object reads the file back. The rule behind most cases is that a missing or unusable
 * number gives the default from the table, so a damaged file still leaves the program with working
 * values.
 */
#include "app/settings/Settings.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using qx::test::WriteBytes;

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void everyDefaultParsesAsItsType()
    {
        QSet<QString> seen;
        for (const TSettingDefault &d : SettingDefaults()) {
            // Section and key are joined and lowercased because lookups ignore case. Two entries
            // that differ only in capitals would be one setting with two defaults.
            const QString id = QString::fromLatin1(d.Section) + "/" + QString::fromLatin1(d.Key);
            QVERIFY2(!seen.contains(id.toLower()), qPrintable("listed twice: " + id));
            seen.insert(id.toLower());
            for (const char *text : {d.Default, d.DialogDefault}) {
                // A null text means the entry has no default of that kind, so there is nothing to
                // parse.
                if (!text)
                    continue;
                switch (d.Type) {
                case TSettingType::Integer:
                case TSettingType::Colour:
                case TSettingType::NumberText:
                    // Defaults of the number types must parse strictly, because they are what a
                    // read falls back to when the stored text is no number.
                    QVERIFY2(platform::StrToIntStrict(QString::fromLatin1(text)), qPrintable(id));
                    break;
                case TSettingType::Bool:
                    QVERIFY2(qstrcmp(text, "0") == 0 || qstrcmp(text, "1") == 0, qPrintable(id));
                    break;
                default:
                    break;
                }
            }
        }
    }

    void emptyFileGivesProgramDefaults_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // 64 bits wide, so that one column holds both small integers and colours such as
        // 0xFF00000F, which is 4278190095 unsigned and too big for a signed 32-bit int.
        QTest::addColumn<qint64>("expected");
        QTest::newRow("Window Width") << "Window" << "Width" << qint64(800);
        QTest::newRow("Window Height") << "Window" << "Height" << qint64(580);
        QTest::newRow("Window LeftWidth") << "Window" << "LeftWidth" << qint64(200);
        QTest::newRow("Window MessageHeight") << "Window" << "MessageHeight" << qint64(150);
        QTest::newRow("Window Sidebar") << "Window" << "Sidebar" << qint64(1);
        QTest::newRow("Window ExplorerBarGroup4") << "Window" << "ExplorerBarGroup4" << qint64(1);
        QTest::newRow("Customize LoadInTab") << "Customize" << "LoadInTab" << qint64(1);
        QTest::newRow("Customize MenuStyle") << "Customize" << "MenuStyle" << qint64(2);
        QTest::newRow("Customize RecentNr") << "Customize" << "RecentNr" << qint64(4);
        QTest::newRow("EditorMisc RMargin") << "EditorMisc" << "RMargin" << qint64(80);
        QTest::newRow("EditorMisc SmartBackspace") << "EditorMisc" << "SmartBackspace" << qint64(1);
        // Colours keep blue in the high byte and red in the low one. Navy, half-strength blue, is
        // therefore 0x800000, and maroon further down is 0x000080.
        QTest::newRow("Text SelBkColor navy") << "Text" << "SelBkColor" << qint64(0x800000);
        QTest::newRow("Text LineHighlightColor") << "Text" << "LineHighlightColor" << qint64(0xF0FBFF);
        QTest::newRow("Terminal HypColor blue") << "Terminal" << "HypColor" << qint64(0xFF0000);
        QTest::newRow("Terminal LineHighlightColor maroon") << "Terminal" << "LineHighlightColor" << qint64(0x000080);
        QTest::newRow("Text Gutter button face") << "Text Gutter" << "GutterBkColor" << qint64(0xFF00000F);
        QTest::newRow("Hex General Color1") << "Hex General" << "Color1" << qint64(0x000080);
        QTest::newRow("Hex Gutter BkColor") << "Hex Gutter" << "BkColor" << qint64(0xC0DCC0);
        QTest::newRow("Printing MarginTop") << "Printing" << "MarginTop" << qint64(10);
        QTest::newRow("ExtSearch Current") << "ExtSearch" << "Current" << qint64(1);
        QTest::newRow("Syntaxlist Count") << "Syntaxlist" << "Count" << qint64(0);
    }

    void emptyFileGivesProgramDefaults()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(qint64, expected);
        TSettingsIni settings;
        // Upper-case section and lower-case key on purpose: finding the entry shows that the
        // lookup ignores case, while the read below uses the spelling of the row.
        const TSettingDefault *d = FindSettingDefault(section.toUpper(), key.toLower());
        QVERIFY(d);
        // Colours need their own reader; its unsigned result widens to qint64 without turning
        // negative.
        if (d->Type == TSettingType::Colour)
            QCOMPARE(qint64(settings.ReadColour(section, key)), expected);
        else
            QCOMPARE(qint64(settings.ReadInteger(section, key)), expected);
    }

    void emptyFileGivesTextDefaults()
    {
        TSettingsIni settings;
        QCOMPARE(settings.ReadString("Customize", "Language"), QString("eng.ini"));
        QCOMPARE(settings.ReadString("Customize", "Font"), QString("Tahoma"));
        QCOMPARE(settings.ReadString("Customize", "Skin"), QString("Skin blue (default).skn"));
        QCOMPARE(settings.ReadString("EditorMisc", "DefaultExt"), QString(".txt"));
        QCOMPARE(settings.ReadString("Printing", "FooterCenter"), QString("$(PageNumber)"));
        QCOMPARE(settings.ReadString("ExtSearch", "Ext"), QString("*.*"));
        // These settings hold their number as text and are read with ReadNumberText, which returns
        // the int directly.
        QCOMPARE(settings.ReadNumberText("Customize", "FontSize"), 8);
        QCOMPARE(settings.ReadNumberText("AutoSave", "Interval"), 10);
        QCOMPARE(settings.ReadNumberText("Syntax General", "TabSize"), 2);
        // An entry can carry a second default for the dialog. For this font it differs from the
        // "Tahoma" that ReadString gives above.
        QCOMPARE(QString::fromLatin1(FindSettingDefault("Customize", "Font")->DialogDefault),
                 QString("MS Sans Serif"));
        QVERIFY(settings.ReadList("Window", "OpenFiles").isEmpty());
    }

    void badNumbersFallBackToTheDefault_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("FontSize word") << "Customize" << "FontSize" << "big" << 8;
        QTest::newRow("FontSize empty") << "Customize" << "FontSize" << "" << 8;
        // The whole text has to be a number. "10.5", "1O" with a letter O and "5x" are refused
        // outright, not read up to the first bad character, which would give 10, 1 and 5. The
        // TabSize row fails by range instead: 99999999999 is above 2147483647.
        QTest::newRow("FontSize float") << "Text" << "FontSize" << "10.5" << 10;
        QTest::newRow("Interval letter O") << "AutoSave" << "Interval" << "1O" << 10;
        QTest::newRow("TabSize overflow") << "Text" << "TabSize" << "99999999999" << 4;
        QTest::newRow("Width word") << "Window" << "Width" << "wide" << 800;
        QTest::newRow("RecentNr trailing text") << "Customize" << "RecentNr" << "5x" << 4;
        // A leading blank does no harm, so the stored 7 is used and not the default.
        QTest::newRow("good value kept") << "Text" << "FontEx" << " 7" << 7;
    }

    void badNumbersFallBackToTheDefault()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TSettingsIni settings;
        settings.WriteString(section, key, stored);
        const TSettingDefault *d = FindSettingDefault(section, key);
        QVERIFY(d);
        // The type in the table picks the reader, so both number readers go through the same kinds
        // of bad text.
        if (d->Type == TSettingType::NumberText)
            QCOMPARE(settings.ReadNumberText(section, key), expected);
        else
            QCOMPARE(settings.ReadInteger(section, key), expected);
        // A caller's own default that is no number either still gives a number.
        QCOMPARE(settings.ReadNumberText("Nowhere", "Nothing", "junk"), 0);
    }

    void valueRulesRoundTripThroughTheFile()
    {
        QTemporaryDir dir;
        const QString path = SettingsFilePath(dir.path());
        {
            // The writing object lives in its own block and is gone before the file is examined,
            // so what is read later can only have come through UpdateFile and the disk.
            TSettingsIni settings(path);
            QVERIFY(settings.LoadError().isEmpty());
            settings.WriteBool("Customize", "SystemFont", false);
            settings.WriteColour("Text Gutter", "GutterBkColor", 0xFF00000Fu);
            settings.WriteColour("Text", "Color", 0x0000FFu);
            settings.WriteList("Window", "OpenFiles", {"/a b/c.txt", QString::fromUtf8("/ü/€.html")});
            settings.WriteString("FileExt", ".Pas", "Pascal");
            QVERIFY(settings.UpdateFile().isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("SystemFont=0\r\n"));
        // The file holds colours as signed decimal numbers: 0xFF00000F is 4278190095, and less
        // 4294967296 that is -16777201. Reading has to turn it back into the same unsigned value.
        QVERIFY(bytes.contains("GutterBkColor=-16777201\r\n"));
        QVERIFY(bytes.contains("Color=255\r\n"));

        TSettingsIni back(path);
        QCOMPARE(back.ReadBool("Customize", "SystemFont"), false);
        QCOMPARE(back.ReadColour("Text Gutter", "GutterBkColor"), 0xFF00000Fu);
        QCOMPARE(back.ReadList("Window", "OpenFiles"),
                 QStringList({"/a b/c.txt", QString::fromUtf8("/ü/€.html")}));
        // The key was written as ".Pas". Reading by ".pas" finds it, while listing the section
        // gives back the spelling that was written.
        QCOMPARE(back.ReadString("FileExt", ".pas", {}), QString("Pascal"));
        QCOMPARE(back.ReadSection("FileExt"), QStringList({".Pas"}));
    }

    void anyNonZeroIntegerIsTrue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << true;
        // Text that is no number counts neither as true nor as false; it gives the default of the
        // setting, which is true for SystemFont.
        QTest::newRow("garbage gives default true") << "yes" << true;
    }

    void anyNonZeroIntegerIsTrue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        TSettingsIni settings;
        settings.WriteString("Customize", "SystemFont", stored);
        QCOMPARE(settings.ReadBool("Customize", "SystemFont"), expected);
    }

    void unreadableFilesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 50 << 20 is 52428800 bytes. The fixed seed below makes the same bytes on each run, so a
        // failure can be repeated.
        QByteArray random(50 << 20, Qt::Uninitialized);
        QRandomGenerator rng(99);
        for (char &c : random)
            c = char(rng.bounded(256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random 50 MB") << random;
        QTest::newRow("bad numbers everywhere")
            << QByteArray("[Window]\nWidth=\xFF\xFE\nHeight=-\n[Customize]\nFontSize=8pt\n");
    }

    void unreadableFilesGiveDefaults()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = SettingsFilePath(dir.path());
        QVERIFY(WriteBytes(path, bytes));
        // Loading has to survive whatever the bytes are; the reads below then find no usable
        // number and give the program defaults.
        TSettingsIni settings(path);
        QCOMPARE(settings.ReadInteger("Window", "Width"), 800);
        QCOMPARE(settings.ReadInteger("Window", "Height"), 580);
        QCOMPARE(settings.ReadNumberText("Customize", "FontSize"), 8);
        QCOMPARE(settings.ReadBool("Customize", "LoadInTab"), true);
    }

    void writeFailureIsReportedAndMemoryKept()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("plainfile"), "x"));
        // The data folder path runs through a plain file: no one can write there.
        TSettingsIni settings(SettingsFilePath(dir.filePath("plainfile")));
        // The write changes memory only. UpdateFile is the step that fails, and it returns a text
        // naming the file instead of dropping the value.
        settings.WriteInteger("Window", "Width", 1024);
        const QString error = settings.UpdateFile();
        QVERIFY(!error.isEmpty());
        QVERIFY(error.contains("Scrivo.ini"));
        QCOMPARE(settings.ReadInteger("Window", "Width"), 1024);
    }

    void updateCreatesAMissingDataFolder()
    {
        QTemporaryDir dir;
        // Two folder levels are missing here, "new" and the one below it, and UpdateFile has to
        // make both before it can write.
        TSettingsIni settings(SettingsFilePath(dir.filePath("new/Qx Scrivo")));
        settings.WriteInteger("Window", "Left", 3);
        QVERIFY(settings.UpdateFile().isEmpty());
        QCOMPARE(TSettingsIni(SettingsFilePath(dir.filePath("new/Qx Scrivo"))).ReadInteger("Window", "Left"), 3);
    }

    void snapshotRestoreKeepsOnlyTheSnapshot()
    {
        TSettingsIni settings;
        settings.WriteInteger("Window", "Width", 900);
        // The snapshot must be independent of the live settings: both the new width and the erased
        // section afterwards have to leave its 900 untouched.
        const platform::TMemIniFile before = settings.Snapshot();
        settings.WriteInteger("Window", "Width", 1000);
        settings.EraseSection("Window");
        settings.Restore(before);
        QCOMPARE(settings.ReadInteger("Window", "Width"), 900);
    }

    void installValuesComeFromTheShippedDefaults()
    {
        QTemporaryDir dir;
        const QString shipped = dir.filePath("shipped.ini");
        QVERIFY(WriteBytes(shipped, "[Installation]\nUpdateServer=updates.test\nSupportAddress=help@test\n"));
        TSettingsIni settings;
        // InstallValue looks in the settings first, then in the shipped file, and gives an empty
        // string when neither has the key. The three checks take these cases in the order shipped,
        // own value, none.
        QCOMPARE(settings.InstallValue(install::UpdateServer, shipped), QString("updates.test"));
        settings.WriteString(install::Section, install::SupportAddress, "me@test");
        QCOMPARE(settings.InstallValue(install::SupportAddress, shipped), QString("me@test"));
        QCOMPARE(settings.InstallValue(install::ProfilePassPhrase, shipped), QString());

        // The defaults we ship carry every installation value.
        const QString ours = (qx::test::SourceDir() + QStringLiteral("/data/Scrivo.ini"));
        for (const char *key : {install::UpdateServer, install::SupportAddress, install::WebPage,
                                install::ProfilePassPhrase}) {
            QVERIFY2(!TSettingsIni().InstallValue(key, ours).isEmpty(), key);
        }
        // The shipped phrase must be exactly 26 characters long, so changing it to another length
        // fails here.
        QCOMPARE(TSettingsIni().InstallValue(install::ProfilePassPhrase, ours).size(), 26);
    }

    void coloursConvertToQColor_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red is the low byte") << 0x0000FFu << QColor(255, 0, 0);
        QTest::newRow("blue is the high byte") << 0xFF0000u << QColor(0, 0, 255);
        // Worked through: 0xF0FBFF has blue F0, green FB and red FF, while QColor takes red first.
        QTest::newRow("light cream") << 0xF0FBFFu << QColor(0xFF, 0xFB, 0xF0);
        QTest::newRow("button face without a palette") << 0xFF00000Fu << QColor(0xF0, 0xF0, 0xF0);
        // A system colour number without a known entry gives black instead of an invalid colour.
        QTest::newRow("unknown system colour") << 0xFF0000EEu << QColor(Qt::black);
    }

    void coloursConvertToQColor()
    {
        QFETCH(quint32, value);
        QFETCH(QColor, expected);
        QCOMPARE(ColourToQColor(value), expected); // a GUI-less test: classic system colours
        // Only plain colours, with a zero high byte, convert back. Once a system colour has become
        // RGB its number is lost, so 0xFF00000F cannot be regained from (240, 240, 240).
        if ((value >> 24) == 0)
            QCOMPARE(QColorToColour(expected), value);
    }

    void floatsReadWithEitherSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected"); // -1 means "no number"
        QTest::newRow("point") << "0.3" << 0.3;
        QTest::newRow("comma") << "0,3" << 0.3;
        QTest::newRow("blanks") << " 0,25 " << 0.25;
        QTest::newRow("integer") << "1" << 1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("word") << "abc" << -1.0;
        // One separator at most: "1.234,5" is refused, since with either sign allowed as decimal
        // separator it has no single reading.
        QTest::newRow("two separators") << "1.234,5" << -1.0;
        QTest::newRow("infinity") << "inf" << -1.0;
    }

    void floatsReadWithEitherSeparator()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // An empty result becomes -1 for the comparison, which works because no row expects a
        // negative number.
        QCOMPARE(StrToFloatAnySeparator(text).value_or(-1.0), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_Settings.moc"

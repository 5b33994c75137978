/*
 * Tests looking up texts in language ini files, decoding their UTF-8 and loading such a file from
 * a Language folder. Lookup and decoding run over data rows; loading works on small files written
 * to a temporary folder, where one ini object and one remembered name pass through a chain of
 * calls whose order matters. The last two tests work with the caption table and a command registry
 * built once: one checks that the shipped English file has a text for the captions, the other that
 * the table holds known components and the right hint keys.
 */
#include "app/settings/Language.h"
#include "app/shell/CommandTable.h"
#include "html/HtmlCommandTable.h"
#include "workspace/WorkspaceCommandTable.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using qx::test::WriteBytes;

TMemIniFileW FromText(const QByteArray &text)
{
    TMemIniFileW ini;
    ini.SetBytes(text);
    return ini;
}

QString ShippedEnglish()
{
    return (qx::test::SourceDir() + QStringLiteral("/data/Language/eng.ini"));
}

// The window's commands and those of the features whose rows have texts.
const TQxCommandRegistry &AllCommands()
{
    // Built on the first call and kept until the program ends, so both caption tests share one
    // registry and a reference to it stays valid.
    static const TQxCommandRegistry commands = [] {
        TQxCommandRegistry all;
        for (const TCommand &command : CommandTable())
            all.Add(command.Spec);
        RegisterHtmlCommands(all);
        RegisterSearchCommands(all);
        RegisterClipCommands(all);
        RegisterToolCommands(all);
        return all;
    }();
    return commands;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void langTextLookup_data()
    {
        // Qt Test calls this slot before langTextLookup and runs that once for each row. The
        // column names and types must match the QFETCH lines there.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("found");

        // Key 101 is present without a value and 102 is absent, so the rows can tell an empty text
        // from a missing key; both give the default and false.
        const QByteArray file = "[Buttons]\n100=Okay\n101=\n[Menu]\n3001=Meldungen\n";
        QTest::newRow("present") << file << "Buttons" << "100" << "OK" << "Okay" << true;
        QTest::newRow("names ignore case") << file << "BUTTONS" << "100" << "OK" << "Okay" << true;
        QTest::newRow("empty value gives default") << file << "Buttons" << "101" << "Cancel" << "Cancel" << false;
        QTest::newRow("missing key gives default") << file << "Buttons" << "102" << "Help" << "Help" << false;
        QTest::newRow("missing section gives default") << file << "About" << "001" << " About" << " About" << false;
        // Keys are compared as text, not as numbers: "0100" does not find 100.
        QTest::newRow("fewer zeros is another key") << file << "Buttons" << "0100" << "OK" << "OK" << false;
        QTest::newRow("caption pass: missing key blank") << file << "Menu" << "3000" << "" << "" << false;
        QTest::newRow("empty file") << QByteArray() << "Menu" << "3001" << "" << "" << false;
        QTest::newRow("non-ascii default kept")
            << file << "Misc" << "1" << QString::fromUtf8("Größe") << QString::fromUtf8("Größe") << false;
        QTest::newRow("cyrillic value")
            << QByteArray("[Menu]\nm00=\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB\n") << "Menu" << "m00" << ""
            << QString::fromUtf8("Файл") << true;
        QTest::newRow("value after first equals")
            << QByteArray("[Misc]\n001=a=b\n") << "Misc" << "001" << "" << "a=b" << true;
        QTest::newRow("first duplicate wins")
            << QByteArray("[Misc]\n001=one\n001=two\n") << "Misc" << "001" << "" << "one" << true;
    }

    void langTextLookup()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, def);
        QFETCH(QString, expected);
        QFETCH(bool, found);
        const TMemIniFileW ini = FromText(file);
        QString text;
        // The two forms must agree: one returns whether a text was found and writes the text, or
        // the default, to its last argument; the other returns that text directly.
        QCOMPARE(LangText(ini, section, key, def, text), found);
        QCOMPARE(text, expected);
        QCOMPARE(LangText(ini, section, key, def), expected);
    }

    void utf8IsCutAtTheFirstBadSequence_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QByteArray("Open") << "Open";
        // The literal is split before the e because a hex escape takes in as many hex digits as
        // follow; \x9Fe would be read as one escape. The b in two rows below is kept apart for the
        // same reason.
        QTest::newRow("two-byte") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e") << QString::fromUtf8("Größe");
        QTest::newRow("astral becomes surrogates") << QByteArray("a\xF0\x9F\x98\x80" "b") << QString::fromUtf8("a😀b");
        QTest::newRow("latin-1 byte cuts") << QByteArray("caf\xE9 au lait") << "caf";
        QTest::newRow("truncated at end") << QByteArray("ab\xE2\x82") << "ab";
        QTest::newRow("stray continuation") << QByteArray("x\x80y") << "x";
        // C0 AF would decode to 2F, the slash, which fits in one byte. Longer forms like this are
        // invalid UTF-8 and cut the text, as do the three bytes E0 80 AF for the same character.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << "a";
        QTest::newRow("overlong three-byte") << QByteArray("a\xE0\x80\xAF") << "a";
        QTest::newRow("surrogate code point") << QByteArray("a\xED\xA0\x80" "b") << "a";
        QTest::newRow("above U+10FFFF") << QByteArray("a\xF4\x90\x80\x80") << "a";
        QTest::newRow("bad first byte") << QByteArray("\xFFok") << "";
        // The length is given because a constructor working from the pointer alone would stop at
        // the zero byte and yield just "a".
        QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString::fromLatin1("a\0b", 3);
    }

    void utf8IsCutAtTheFirstBadSequence()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(DecodeUtf8Prefix(bytes), expected);
    }

    void loadLanguageFileRules()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Language"));
        QVERIFY(WriteBytes(dir.filePath("Language/eng.ini"), "[Menu]\nm00=File\n"));
        QVERIFY(WriteBytes(dir.filePath("Language/Deutsch.ini"), "[Menu]\nm00=Datei\n"));

        // Both variables carry over from call to call: ini holds the texts last loaded, current
        // the name the next call is compared with. The steps below rely on what the ones before
        // left there.
        TMemIniFileW ini;
        QString current;
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "eng.ini"), TLanguageLoad::Loaded);
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));
        QCOMPARE(current, QString("eng.ini"));

        // The same name again: nothing reloaded, even when the file changed.
        QVERIFY(WriteBytes(dir.filePath("Language/eng.ini"), "[Menu]\nm00=Changed\n"));
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "eng.ini"), TLanguageLoad::Unchanged);
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));

        // A missing file keeps the texts but remembers the name.
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "gone.ini"), TLanguageLoad::Missing);
        QCOMPARE(current, QString("gone.ini"));
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));
        // The name was remembered although its file was missing, so asking again reports Unchanged
        // instead of Missing.
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "gone.ini"), TLanguageLoad::Unchanged);

        // An empty setting loads nothing.
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), ""), TLanguageLoad::Missing);
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));

        // The setting's spelling need not match the file's case.
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "deutsch.INI"), TLanguageLoad::Loaded);
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("Datei"));
    }

    void unreadableLanguageFileKeepsTheTexts()
    {
        QTemporaryDir dir;
        // A folder bearing a language file's name: the name exists but there is no file to read,
        // which must count as Missing. The call also creates Language, where huge.ini goes next.
        QVERIFY(QDir(dir.path()).mkpath("Language/folder.ini"));
        // Five newlines beyond the line limit make the file too long to load, though it exists.
        QVERIFY(WriteBytes(dir.filePath("Language/huge.ini"),
                         QByteArray(platform::TMemIniFile::MaxLines + 5, '\n')));
        // Texts are in place beforehand, so a load that emptied ini before failing would show up
        // in the lookups below.
        TMemIniFileW ini = FromText("[Menu]\nm00=File\n");
        QString current = "eng.ini";
        QString error;
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "huge.ini", &error), TLanguageLoad::Unreadable);
        QVERIFY(!error.isEmpty());
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));
        QCOMPARE(LoadLanguageFile(ini, current, dir.path(), "folder.ini"), TLanguageLoad::Missing);
        QCOMPARE(LangText(ini, "Menu", "m00"), QString("File"));
    }

    void shippedEnglishFileHoldsEveryCaption()
    {
        TMemIniFileW eng(ShippedEnglish());
        QVERIFY(eng.LastError().isEmpty());
        QVERIFY(QFile(ShippedEnglish()).open(QIODevice::ReadOnly));
        QFile raw(ShippedEnglish());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().startsWith("\xEF\xBB\xBF"));

        QStringList missing;
        for (const TCaptionEntry &e : MainFormCaptionTable(AllCommands())) {
            QString text;
            if (!LangText(eng, e.Section, e.Key, {}, text))
                missing.append(QStringLiteral("[%1] %2 (%3)").arg(e.Section, e.Key, e.Component));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));

        // Texts with no built-in default anywhere must come from the file.
        const QList<std::pair<const char *, const char *>> required = {
            {"Home", "001"}, {"Misc", "024"}, {"Templates", "0001"}, {"Templates", "0005"},
            {"Messages", "065"}, {"Messages", "074"}, {"Messages", "075"}, {"Messages", "080"},
            {"Messages", "083"}, {"Buttons", "100"}, {"Buttons", "128"}, {"About", "001"},
            {"Misc", "051"}, {"Messages", "064"},
        };
        for (const auto &[section, key] : required)
            QVERIFY2(!LangText(eng, section, key).isEmpty(), key);
        QCOMPARE(LangText(eng, "Home", "001"), QString("Recently opened documents"));
        // The two conversions that make HTML say so; the ANSI question reads as a question.
        QCOMPARE(LangText(eng, "Convert", "003"), QString("Text to Html (Syntax)"));
        QCOMPARE(LangText(eng, "Convert", "004"), QString("Text to Html (B/W)"));
        QVERIFY(LangText(eng, "Messages", "038").endsWith(QString("Do you want to save anyway?")));
        QCOMPARE(LangText(eng, "Buttons", "101"), QString("Cancel"));
    }

    void captionTableIsConsistent()
    {
        const auto &table = MainFormCaptionTable(AllCommands());
        // A floor on the size keeps the test from passing on a table that has lost most of its
        // rows.
        QVERIFY(table.size() > 500);
        QSet<QString> components;
        for (const TCaptionEntry &e : table) {
            QVERIFY(e.Section && e.Key && e.Component);
            components.insert(QString::fromLatin1(e.Component));
        }
        for (const char *name : {"FileMenu", "HelpMenu", "ViewMenuMessages", "ElTabHome",
                                 "ElPanelSymbols", "btnFindNext", "TBNew", "NewFileAction",
                                 "Bookmark9", "GotoBm0", "HexPopClose", "umSave"}) {
            QVERIFY2(components.contains(QString::fromLatin1(name)), name);
        }
        // The fold actions' hints are the later keys 133 and 134, not 117 and 118.
        QString foldHint, unfoldHint;
        for (const TCaptionEntry &e : table) {
            // A component may have other rows as well, so just its hint rows count here. The loop
            // runs on to the end, and the last match is the one compared.
            if (!e.Hint)
                continue;
            if (qstrcmp(e.Component, "FoldNearestNodeAction") == 0)
                foldHint = QString::fromLatin1(e.Key);
            if (qstrcmp(e.Component, "UnfoldNearestNodeAction") == 0)
                unfoldHint = QString::fromLatin1(e.Key);
        }
        QCOMPARE(foldHint, QStringLiteral("133"));
        QCOMPARE(unfoldHint, QStringLiteral("134"));
    }
};

// Runs the slots under QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_Language.moc"

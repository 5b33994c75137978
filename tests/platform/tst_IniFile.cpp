/*
 * Pins down how ini text is parsed, changed and written back, and how the registry store keeps
 * lists in a file. Most tests feed bytes to an object through FromText, or write values into an
 * empty one, and compare what the readers or Bytes() return. The tests on files save with
 * UpdateFile or Flush and load the same path into a second object, so a value must survive the
 * disk to pass. QtTest runs a _data slot first and then calls the test of the same name once for
 * each row. The class has no fields, so no test depends on what another left behind.
 */
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "tests/common/TestFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using qx::platform::StrToIntStrict;
using qx::platform::TMemIniFile;
using qx::platform::TRegistryStore;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// The object gets its contents from SetBytes and has no path, so a test that goes on to save must
// build its object with a file name or set one.
TMemIniFile FromText(const QByteArray &text)
{
    TMemIniFile ini;
    ini.SetBytes(text);
    return ini;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // The test passes "<def>" as the default. A row expecting "<def>" therefore claims that
    // nothing was found, while the "empty value" row expects "", a key that is there with nothing
    // after its equals sign.
    void readsValuesByRules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("[A]\r\nk=v\r\n") << "A" << "k" << "v";
        QTest::newRow("section and key ignore case") << QByteArray("[Window]\nLeft=5\n") << "WINDOW" << "left" << "5";
        // K differs from k in case alone, so this is one key given twice. Reading must stop at 1
        // and not let the later line override it.
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << "A" << "k" << "1";
        QTest::newRow("first section wins") << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A" << "k" << "1";
        // The first equals sign ends the key. What follows, " a = b ", is the value with its
        // blanks and its second equals sign.
        QTest::newRow("value kept verbatim") << QByteArray("[A]\nk= a = b \n") << "A" << "k" << " a = b ";
        QTest::newRow("key trimmed") << QByteArray("[A]\n  k  =v\n") << "A" << "k" << "v";
        QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << "A" << "k" << "";
        QTest::newRow("comment is no key") << QByteArray("[A]\n;k=v\n") << "A" << ";k" << "<def>";
        QTest::newRow("missing key") << QByteArray("[A]\nk=v\n") << "A" << "x" << "<def>";
        QTest::newRow("missing section") << QByteArray("[A]\nk=v\n") << "B" << "k" << "<def>";
        // A key above the first header belongs to no section, so it must not slip into the section
        // that follows.
        QTest::newRow("key before any section") << QByteArray("k=v\n[A]\n") << "A" << "k" << "<def>";
        // EF BB BF is the UTF-8 byte order mark. Left in place it would stand before the bracket,
        // and the line would not begin like a header.
        QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A" << "k" << "v";
        // Away from the start of the file the same three bytes are an ordinary character, U+FEFF,
        // and stay part of the value.
        QTest::newRow("u+feff begins a value") << QByteArray("[A]\nk=\xEF\xBB\xBFv\n") << "A" << "k" << QChar(0xFEFF) + QStringLiteral("v");
        QTest::newRow("u+feff begins a key") << QByteArray("[A]\n\xEF\xBB\xBFk=v\n") << "A" << QChar(0xFEFF) + QStringLiteral("k") << "v";
        // The literal is cut in two because a hex escape takes in as many hex digits as follow it,
        // and the A would be read as one more.
        QTest::newRow("u+feff begins a section name") << QByteArray("[\xEF\xBB\xBF" "A]\nk=v\n") << QChar(0xFEFF) + QStringLiteral("A") << "k" << "v";
        QTest::newRow("plain key is not the u+feff key") << QByteArray("[A]\n\xEF\xBB\xBFk=v\n") << "A" << "k" << "<def>";
        // Two files joined end to end leave a mark in the middle. The header behind it must still
        // open section B.
        QTest::newRow("pasted file: mark before a header") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n\xEF\xBB\xBF[B]\nk=2\n") << "B" << "k" << "2";
        // The other side of the same rule: were the marked header missed, j=2 would count as a key
        // of A.
        QTest::newRow("pasted file: first section keeps its keys") << QByteArray("[A]\nk=1\n\xEF\xBB\xBF[B]\nj=2\n") << "A" << "j" << "<def>";
        QTest::newRow("utf-8 value") << QByteArray("[A]\nk=\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E\n") << "A" << "k" << QString::fromUtf8("Меню");
        // E9 followed by a blank, and 80 on its own, are not valid UTF-8, so the text is read as
        // Windows-1252, where they are é and €.
        QTest::newRow("cp1252 value") << QByteArray("[A]\nk=caf\xE9 \x80\n") << "A" << "k" << QString::fromUtf8("café €");
        // The last line has no line end at all and must still be read.
        QTest::newRow("lone cr ends a line") << QByteArray("[A]\rk=v\rj=w") << "A" << "j" << "w";
        QTest::newRow("section header with comment") << QByteArray("[A] ; note\nk=v\n") << "a" << "k" << "v";
        QTest::newRow("blanks around section name") << QByteArray("[ Text Gutter ]\nk=v\n") << "Text Gutter" << "k" << "v";
    }

    void readsValuesByRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(FromText(text).ReadString(section, key, "<def>"), expected);
    }

    // The dollar sign and 0x both mark hex. The rows also fix the limits of a 32-bit signed int:
    // the largest and smallest values pass, and one step above the largest is refused.
    void integersFollowWindowsRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 999 means "not a number"

        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-16777201" << -16777201;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("leading blanks") << "  12" << 12;
        // Blanks are accepted in front of the number but not behind it.
        QTest::newRow("trailing blank") << "12 " << 999;
        QTest::newRow("dollar hex") << "$FF" << 255;
        QTest::newRow("0x hex") << "0x10" << 16;
        // Eight hex digits fill all 32 bits and are taken as a signed number: FF00000F is
        // 4278190095, and less 4294967296 that gives -16777201.
        QTest::newRow("hex wraps to signed") << "$FF00000F" << -16777201;
        // A ninth digit does not fit. Dropping it silently would leave FF00000F and pass for a
        // number, so the text is refused.
        QTest::newRow("too many hex digits") << "$1FF00000F" << 999;
        QTest::newRow("int max") << "2147483647" << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so the literal behind
        // the minus sign would have a wider type.
        QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("overflow") << "2147483648" << 999;
        QTest::newRow("huge") << "99999999999999999999999" << 999;
        QTest::newRow("empty") << "" << 999;
        QTest::newRow("sign only") << "-" << 999;
        QTest::newRow("float") << "1.5" << 999;
        QTest::newRow("word") << "abc" << 999;
    }

    // Sends the text through the parser alone and then through a stored value. Both use 999 as the
    // fallback, so one expected column serves for the two ways.
    void integersFollowWindowsRules()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(StrToIntStrict(text).value_or(999), expected);
        TMemIniFile ini;
        ini.WriteString("S", "k", text);
        QCOMPARE(ini.ReadInteger("S", "k", 999), expected);
    }

    // Whatever parses as a non-zero integer is true, and text that is no integer gives the
    // default. The defaults are picked to tell these apart: "0" has the default true, so its false
    // must come from the value, and "true" has the default false, so reading the word would show.
    void boolsAreIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("-1") << "-1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("2") << "2" << false << true;
        QTest::newRow("true is no integer") << "true" << false << false;
        QTest::newRow("garbage keeps default") << "x" << true << true;
    }

    void boolsAreIntegers()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        TMemIniFile ini;
        ini.WriteString("Customize", "SystemFont", text);
        QCOMPARE(ini.ReadBool("customize", "systemfont", def), expected);
        QCOMPARE(ini.ReadBool("Customize", "Missing", def), def);
    }

    void untouchedLinesRoundTripByteForByte()
    {
        // Comments, blank lines, unknown lines, odd spacing and a second copy
        // of a section all survive a rewrite that changes one value.
        const QByteArray text = "; top comment\r\n"
                                "stray line\r\n"
                                "[Window]\r\n"
                                "Left = 10\r\n"
                                "; about Top\r\n"
                                "Top=20\r\n"
                                "no equals here\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "x=caf\xE9\r\n"
                                "[window]\r\n"
                                "Left=99\r\n";
        TMemIniFile ini = FromText(text);
        QCOMPARE(ini.Bytes(), text);
        // The names are given in another case on purpose. The line must keep its own spelling,
        // Top, and the later [window] copy must stay as it is. The lone E9 byte must also come
        // back as E9, not turned into UTF-8.
        ini.WriteInteger("WINDOW", "top", 21);
        QByteArray expected = text;
        expected.replace("Top=20", "Top=21");
        QCOMPARE(ini.Bytes(), expected);
    }

    void newKeysAndSectionsKeepFirstSpelling()
    {
        TMemIniFile ini = FromText("[Window]\nLeft=1\n\n");
        // The new key goes behind the last key of its section and before the blank line, so the
        // gap between sections stays where it was.
        ini.WriteString("window", "WIDTH", "800");
        ini.WriteBool("Customize", "LoadInTab", false);
        // Finds the key written just above in spite of the case, so the value changes but
        // LoadInTab keeps its first spelling and is not added twice.
        ini.WriteString("CUSTOMIZE", "loadintab", "1");
        // The text came in with bare line feeds, yet each line is written with CR LF.
        QCOMPARE(ini.Bytes(), QByteArray("[Window]\r\nLeft=1\r\nWIDTH=800\r\n\r\n"
                                         "[Customize]\r\nLoadInTab=1\r\n"));
        QCOMPARE(ini.ReadSections(), QStringList({"Window", "Customize"}));
        QCOMPARE(ini.ReadSection("window"), QStringList({"Left", "WIDTH"}));
        QCOMPARE(ini.ReadSectionValues("Window"), QStringList({"Left=1", "WIDTH=800"}));
    }

    void valuesCannotInjectLines()
    {
        TMemIniFile ini;
        ini.WriteString("A", "k", "x\r\n[B]\r\nevil=1");
        // Parsing the written bytes again is what matters here, as a line break kept in a value
        // would turn into a section at the next load.
        TMemIniFile back = FromText(ini.Bytes());
        QVERIFY(!back.SectionExists("B"));
        QCOMPARE(back.ReadSections(), QStringList({"A"}));
    }

    void deleteKeyAndEraseSectionRemoveEveryCopy()
    {
        // Section A has two copies, and k stands in them three times: as k=1, K=3 and k=4. Reading
        // finds the first alone, so a delete that stopped there would bring the next one to light.
        TMemIniFile ini = FromText("[A]\nk=1\nj=2\nK=3\n[B]\nx=1\n[a]\nk=4\n");
        ini.DeleteKey("a", "K");
        QVERIFY(!ini.ValueExists("A", "k"));
        QCOMPARE(ini.ReadSection("A"), QStringList({"j"}));
        ini.EraseSection("a");
        QVERIFY(!ini.SectionExists("A"));
        QCOMPARE(ini.ReadSections(), QStringList({"B"}));
        QCOMPARE(ini.Bytes(), QByteArray("[B]\r\nx=1\r\n"));
    }

    void updateFileRoundTripsAndReportsFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Scrivo.ini");
        TMemIniFile ini(path);
        QVERIFY(ini.LastError().isEmpty()); // a missing file is no error
        ini.WriteString("Customize", "Dictionary", QString::fromUtf8("Русский ü"));
        ini.WriteInteger("Text Gutter", "GutterBkColor", -16777201);
        QVERIFY(ini.UpdateFile().isEmpty());
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("GutterBkColor=-16777201\r\n"));

        // A fresh object, so these values come from the file and not from memory.
        TMemIniFile back(path);
        QCOMPARE(back.ReadString("customize", "dictionary", {}), QString::fromUtf8("Русский ü"));
        QCOMPARE(back.ReadInteger("Text Gutter", "GutterBkColor", 0), -16777201);

        // A path under a plain file cannot be written, not even by root.
        QVERIFY(WriteBytes(dir.filePath("blocker"), "x"));
        // A copy with a path of its own: its failed save must leave the file that back was loaded
        // from unchanged, which the last check compares byte for byte.
        TMemIniFile blocked = back;
        blocked.SetFileName(dir.filePath("blocker/Scrivo.ini"));
        blocked.WriteString("A", "b", "c");
        QVERIFY(!blocked.UpdateFile().isEmpty());
        QVERIFY(!blocked.LastError().isEmpty());
        QCOMPARE(blocked.ReadString("A", "b", {}), QString("c")); // memory kept
        QCOMPARE(ReadBytes(path), bytes);
    }

    void anyBytesLoadWithoutHarm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray random(1 << 20, Qt::Uninitialized);
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator rng(1234);
        for (char &c : random)
            c = char(rng.bounded(256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random 1 MB") << random;
        QTest::newRow("nul bytes") << QByteArray(4096, '\0');
        QTest::newRow("bracket soup") << QByteArray("[[[]]]=[=]\n[\n]\n=\n==\n[]\nk\n");
        // E2 82 starts a three-byte UTF-8 character whose last byte is cut off by the end of the
        // file.
        QTest::newRow("truncated utf-8") << QByteArray("[A]\nk=\xE2\x82");
        QTest::newRow("one 50 MB line") << QByteArray("[A]\nk=") + QByteArray(50 << 20, 'x');
    }

    void anyBytesLoadWithoutHarm()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.ini");
        QVERIFY(WriteBytes(path, bytes));
        TMemIniFile ini(path);
        QVERIFY(ini.LastError().isEmpty());
        // No fixed row holds this key, so the default must come back whatever else was parsed.
        QCOMPARE(ini.ReadInteger("Window", "Width", 800), 800);
        // The result is not used; the call has to come through the odd names without failing.
        ini.ReadSections();
        ini.WriteInteger("Window", "Width", 640);
        QVERIFY(ini.UpdateFile().isEmpty());
        // The saved file is loaded once more, since the junk around the new section must not hide
        // it.
        QCOMPARE(TMemIniFile(path).ReadInteger("Window", "Width", 0), 640);
    }

    void damagedFilesGiveAnEmptyObjectAndAReason()
    {
        QTemporaryDir dir;
        const QString many = dir.filePath("many.ini");
        // Ten line ends over the limit. The file is refused as a whole, so the object has no
        // sections and not just the first part of them.
        QVERIFY(WriteBytes(many, QByteArray(TMemIniFile::MaxLines + 10, '\n')));
        TMemIniFile ini(many);
        QVERIFY(!ini.LastError().isEmpty());
        QVERIFY(ini.ReadSections().isEmpty());

        TMemIniFile folder(dir.path());
        QVERIFY(!folder.LastError().isEmpty());

        // A pipe with no writer would block a plain read for ever.
        const QString fifo = dir.filePath("fifo.ini");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        TMemIniFile pipe(fifo);
        QVERIFY(!pipe.LastError().isEmpty());
        // This device has no end, so reading until the end of the file would not finish.
        QVERIFY(!TMemIniFile("/dev/zero").LastError().isEmpty());
    }

    void registryKeepsOrderedLists()
    {
        QTemporaryDir dir;
        // Nothing here makes the folder "sub", so Flush can succeed only if the store creates it.
        const QString path = dir.filePath("sub/registry.ini");
        {
            // The inner block ends this store before the second one opens, so the list below has
            // to come from the file.
            TRegistryStore reg(path);
            reg.WriteList(QString::fromLatin1(qx::platform::RecentFilesKey),
                          {"/home/u/b c.txt", "", "/home/u/Ä.txt"});
            QVERIFY(reg.Flush().isEmpty());
        }
        TRegistryStore reg(path);
        // The empty entry is dropped on the way, and the other two keep their order.
        QCOMPARE(reg.ReadList(QString::fromLatin1(qx::platform::RecentFilesKey)),
                 QStringList({"/home/u/b c.txt", "/home/u/Ä.txt"}));
        QVERIFY(reg.KeyExists("hkey_current_user\\software\\qx scrivo\\mru\\recent files"));
        // The new list is shorter. The second old entry must go with it and not trail behind "/x".
        reg.WriteList(QString::fromLatin1(qx::platform::RecentFilesKey), {"/x"});
        QCOMPARE(reg.ReadList(QString::fromLatin1(qx::platform::RecentFilesKey)), QStringList({"/x"}));
    }
};

// Runs without a display, as a QCoreApplication is enough here. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"

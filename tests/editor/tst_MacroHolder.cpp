/*
 * Checks a holder that keeps a recorded macro as lines of the form "code value text" and stores
 * them in an .mcr file in its folder. AddStep builds such a line, SaveMacro and LoadMacro move all
 * lines to and from UTF-16 with CR LF ends, and GetStep takes one apart again. Lines are parsed
 * only in GetStep, so a damaged file loads and the error comes when the bad step is read. Each
 * test works in a temporary folder of its own, which is removed at the end.
 */
#include "editor/core/MacroHolder.h"
#include "tests/common/TestFiles.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTemporaryDir>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// Builds the expected bytes by hand, so the holder's output is not compared with an encoder it
// might share. The mark FF FE comes first, then the low byte of each unit: U+00E9 becomes E9 00. A
// character beyond 16 bits is already two units in a QString and gives four bytes.
QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TestMacroHolder : public QObject
{
    Q_OBJECT

private slots:
    void constructorCreatesTheFolder();
    void stepTextKeepsLineBreaksInOneLine();
    void getStepSplitsAtTheFirstTwoSpaces_data();
    void getStepSplitsAtTheFirstTwoSpaces();
    void malformedStepsRaiseAConversionError_data();
    void malformedStepsRaiseAConversionError();
    void savedFileIsUtf16LittleEndianWithMarkAndCrLf();
    void macroFilesRoundTripByteForByte();
    void loadOfAMissingFileEmptiesStepsAndKeepsTheName();
    void namesThatLeaveTheFolderAreRefused_data();
    void namesThatLeaveTheFolderAreRefused();
    void macroListIsSortedAndOptional();
    void randomAndTruncatedFilesLoadWithoutCrash();
};

void TestMacroHolder::constructorCreatesTheFolder()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/Macros");
    TMacroHolder holder(folder);
    QVERIFY(QFileInfo(folder).isDir());
    // The folder is kept with a slash at its end, ready for a file name to be added.
    QCOMPARE(holder.Folder, folder + QLatin1Char('/'));
}

void TestMacroHolder::stepTextKeepsLineBreaksInOneLine()
{
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    holder.AddStep(11, 5, QStringLiteral("a\r\nb"));
    // The pair CR LF is held as the single character 08, so the step stays in one line. The
    // literal is in two pieces because the hex escape would otherwise take the "b" as another
    // digit.
    QCOMPARE(holder.Steps.at(0), QStringLiteral("11 5 a\x08" "b"));
    int kind = -1;
    std::int32_t value = -1;
    QString text;
    holder.GetStep(0, kind, value, text);
    QCOMPARE(kind, 11);
    QCOMPARE(value, 5);
    // Reading the step turns the 08 back into CR LF.
    QCOMPARE(text, QStringLiteral("a\r\nb"));

    // A lone CR or LF must not split the step when the file is written.
    holder.AddStep(1, 0, QStringLiteral("x\ny\rz"));
    QCOMPARE(holder.Steps.at(1).count(QLatin1Char('\n')) + holder.Steps.at(1).count(QLatin1Char('\r')), 0);
    holder.SaveMacro(QStringLiteral("breaks"));
    TMacroHolder again(tmp.path());
    QVERIFY(again.LoadMacro(QStringLiteral("breaks")));
    // A break left inside a step would be read back as the start of another one, giving more than
    // two.
    QCOMPARE(again.GetCount(), 2);
}

void TestMacroHolder::getStepSplitsAtTheFirstTwoSpaces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // Only the first two spaces separate; those after them belong to the text, doubled ones
    // included.
    QTest::newRow("text with spaces") << "0 0 a b  c" << 0 << 0 << "a b  c";
    QTest::newRow("empty text") << "4 0 " << 4 << 0 << "";
    QTest::newRow("negative value") << "2 -1 " << 2 << -1 << "";
    // With one space the rest is the text, and the caller's value is left as it was.
    QTest::newRow("no second space keeps value") << "7 rest" << 7 << 99 << "rest";
    // With no space at all the value is again left alone, but the text is emptied.
    QTest::newRow("code only") << "40" << 40 << 99 << "";
}

void TestMacroHolder::getStepSplitsAtTheFirstTwoSpaces()
{
    QFETCH(QString, line);
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    // Put in directly instead of through AddStep, so that GetStep meets lines AddStep would not
    // build.
    holder.Steps << line;
    int kind = -1;
    // The 99 and the "old" below are markers: they show whether GetStep wrote to a variable or
    // left it.
    std::int32_t value = 99;
    QString text = QStringLiteral("old");
    holder.GetStep(0, kind, value, text);
    QTEST(kind, "kind");
    QTEST(int(value), "value");
    QTEST(text, "text");
}

void TestMacroHolder::malformedStepsRaiseAConversionError_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("letters as code") << "x 0 a";
    QTest::newRow("letters as value") << "1 y a";
    QTest::newRow("empty line") << "";
    // Cut down to a byte, 300 would become 44 and pass for another code.
    QTest::newRow("code beyond a byte") << "300 0 a";
    // This is 2 to the power of 32, which would turn into 0 if it were simply cut to 32 bits.
    QTest::newRow("value beyond 32 bits") << "1 4294967296 a";
}

void TestMacroHolder::malformedStepsRaiseAConversionError()
{
    QFETCH(QString, line);
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    holder.Steps << line;
    int kind = 0;
    std::int32_t value = 0;
    QString text;
    QVERIFY_THROWS_EXCEPTION(EQxMacroError, holder.GetStep(0, kind, value, text));
    // Index 1 lies beyond the only step and raises the same error as a bad line.
    QVERIFY_THROWS_EXCEPTION(EQxMacroError, holder.GetStep(1, kind, value, text));
}

void TestMacroHolder::savedFileIsUtf16LittleEndianWithMarkAndCrLf()
{
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    holder.AddStep(0, 0, QStringLiteral("\u00e9"));
    // A step without text still keeps the blank after its value, and the last line also ends in CR
    // LF, as the expected bytes show.
    holder.AddStep(4, 0, QString());
    holder.SaveMacro(QStringLiteral("m"));
    QCOMPARE(holder.MacroName, QStringLiteral("m"));
    QCOMPARE(ReadBytes(tmp.path() + QStringLiteral("/m.mcr")),
             Utf16Le(QStringLiteral("0 0 \u00e9\r\n4 0 \r\n")));
}

void TestMacroHolder::macroFilesRoundTripByteForByte()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/r.mcr");
    // Covers what a round trip could easily lose: the 08 character, Chinese text, a character
    // stored as a surrogate pair, a negative value with no text, and two blanks in a row.
    const QByteArray original = Utf16Le(QStringLiteral(
        "0 0 x\r\n11 5 <b>\x08</b>\r\n1 0 \u4e2d\u6587 \U0001F600\r\n5 -3 \r\n24 0 a  b\r\n"));
    QVERIFY(WriteBytes(path, original));
    TMacroHolder holder(tmp.path());
    QVERIFY(holder.LoadMacro(QStringLiteral("r")));
    QCOMPARE(holder.GetCount(), 5);
    // Saved over the file just read, so the comparison is between the bytes before and after.
    holder.SaveMacro(QStringLiteral("r"));
    QCOMPARE(ReadBytes(path), original);

    // Recorded steps survive a save and a load unchanged.
    TMacroHolder recorder(tmp.path());
    recorder.AddStep(11, 2, QStringLiteral("<p>\r\n</p>"));
    recorder.AddStep(2, -1, QString());
    recorder.SaveMacro(QStringLiteral("rec"));
    TMacroHolder player(tmp.path());
    QVERIFY(player.LoadMacro(QStringLiteral("rec")));
    QCOMPARE(player.Steps, recorder.Steps);
}

void TestMacroHolder::loadOfAMissingFileEmptiesStepsAndKeepsTheName()
{
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    // A step is there first, so the count of 0 below shows that the failed load emptied the list.
    holder.AddStep(3, 0, QString());
    QVERIFY(!holder.LoadMacro(QStringLiteral("nothing")));
    QCOMPARE(holder.GetCount(), 0);
    // The name asked for is kept although nothing was found under it; only Clear drops it.
    QCOMPARE(holder.MacroName, QStringLiteral("nothing"));
    holder.Clear();
    QCOMPARE(holder.MacroName, QString());
}

void TestMacroHolder::namesThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent segment") << "../evil";
    QTest::newRow("dot-dot alone") << "..";
    QTest::newRow("dot alone") << ".";
    QTest::newRow("slash") << "sub/m";
    QTest::newRow("absolute") << "/tmp/m";
    // Refused on every platform, also where a backslash is an ordinary character in a file name.
    QTest::newRow("backslash") << "..\\m";
    QTest::newRow("empty") << "";
}

void TestMacroHolder::namesThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, name);
    QTemporaryDir tmp;
    // The macro folder lies one level down, so a file written through "../evil" would land in the
    // temporary folder, where the check below looks for it.
    const QString folder = tmp.path() + QStringLiteral("/Macros");
    TMacroHolder holder(folder);
    holder.AddStep(0, 0, QStringLiteral("a"));
    QVERIFY_THROWS_EXCEPTION(EQxMacroError, holder.SaveMacro(name));
    QVERIFY_THROWS_EXCEPTION(EQxMacroError, holder.LoadMacro(name));
    // A refused name leaves the steps alone, whereas a missing file under a valid name empties
    // them.
    QCOMPARE(holder.GetCount(), 1);
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    try {
        holder.SaveMacro(name);
    } catch (const EQxMacroError &e) {
        QVERIFY(!e.Message().isEmpty());
    }
    // Dots inside a name are fine.
    holder.SaveMacro(QStringLiteral("v1..2"));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/v1..2.mcr")));
}

void TestMacroHolder::macroListIsSortedAndOptional()
{
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    // The old entry must go even though there is no list file yet.
    QStringList list{QStringLiteral("stale")};
    holder.LoadMacroList(list);
    QVERIFY(list.isEmpty());
    QVERIFY(WriteBytes(tmp.path() + QStringLiteral("/_macrolist.txt"),
             Utf16Le(QStringLiteral("zeta\r\nAlpha\r\nbeta\r\n"))));
    holder.LoadMacroList(list);
    // The file has zeta first, so this order can only come from sorting.
    QCOMPARE(list, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                QStringLiteral("zeta")}));
}

void TestMacroHolder::randomAndTruncatedFilesLoadWithoutCrash()
{
    QTemporaryDir tmp;
    TMacroHolder holder(tmp.path());
    const QString path = tmp.path() + QStringLiteral("/f.mcr");
    const QByteArray good = Utf16Le(QStringLiteral("0 0 abc\r\n11 3 x\x08y\r\n4 0 \r\n"));
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        switch (round % 3) {
        // The upper bound is exclusive, so adding 1 allows anything from an empty file to the
        // whole one, including a cut in the middle of a two-byte unit.
        case 0: bytes = good.left(rng.bounded(good.size() + 1)); break;
        case 1:
            bytes.resize(rng.bounded(2000));
            for (auto &b : bytes)
                b = char(rng.bounded(256));
            // Splits the random rounds: 1, 7, 13 and so on get the mark, while 4, 10, 16 go
            // without it.
            if (round % 2)
                bytes.prepend("\xFF\xFE");
            break;
        default:
            bytes = good;
            // One byte is overwritten in an otherwise good file; it may hit the mark, a separator
            // or a line end.
            bytes[rng.bounded(bytes.size())] = char(rng.bounded(256));
            break;
        }
        QVERIFY(WriteBytes(path, bytes));
        // Loading succeeds for any content, even none, since the file exists.
        QVERIFY(holder.LoadMacro(QStringLiteral("f")));
        for (int i = 0; i < holder.GetCount(); ++i) {
            int kind = 0;
            std::int32_t value = 0;
            QString text;
            // A step may be unreadable here, but only with this error; another exception would get
            // through and fail the test.
            try {
                holder.GetStep(i, kind, value, text);
            } catch (const EQxMacroError &) {
            }
        }
    }
    // A huge single line.
    QVERIFY(WriteBytes(path, Utf16Le(QStringLiteral("0 0 ") + QString(2'000'000, QLatin1Char('x')))));
    QVERIFY(holder.LoadMacro(QStringLiteral("f")));
    // Two million characters without a closing line break still make exactly one step.
    QCOMPARE(holder.GetCount(), 1);
}

// A core application is enough, as the holder is tested without any window.
QTEST_GUILESS_MAIN(TestMacroHolder)
#include "tst_MacroHolder.moc"

// The tools file: its bytes, reading its records (also cut short or with
// stray lines), writing it where its folder is missing or cannot be made,
// and the form that edits one tool.

#include "app/commands/UserTools.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

Q_DECLARE_METATYPE(qx::TToolList)

namespace {

TToolItem Tool(const QString &title, const QString &program, const QString &folder, const QString &parameters,
               bool run, bool reload)
{
    return TToolItem{title, program, folder, parameters, run, reload};
}

QByteArray Utf16Le(const QString &text)
{
    return QStringEncoder(QStringEncoder::Utf16LE)(text);
}

} // namespace

class TestUserTools : public QObject
{
    Q_OBJECT
private slots:
    void fileBytes();
    void readRecords_data();
    void readRecords();
    void encodings_data();
    void encodings();
    void randomRoundTrip();
    void writeMakesFolder();
    void writeFailureKeepsOldFile();
    void formReloadFollowsRun();
};

void TestUserTools::fileBytes()
{
    // An empty list is the mark alone.
    QCOMPARE(ToolsFileBytes({}), QByteArray("\xFF\xFE", 2));

    const TToolList tools = {Tool(QStringLiteral("Build"), QStringLiteral("/usr/bin/make"), QStringLiteral("/src"),
                                  QStringLiteral("-C [CurrentDocument]"), true, true),
                             Tool(QStringLiteral("Ünï"), QString(), QString(), QString(), false, false)};
    const QByteArray bytes = ToolsFileBytes(tools);
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    const QString expected = QStringLiteral("#\r\nBuild\r\n/usr/bin/make\r\n/src\r\n-C [CurrentDocument]\r\n1\r\n1\r\n\r\n"
                                            "#\r\nÜnï\r\n\r\n\r\n\r\n0\r\n0\r\n\r\n");
    QCOMPARE(bytes.mid(2), Utf16Le(expected));
    // Eight lines a record, every one ended by CR LF.
    QCOMPARE(ToolsFileLines(bytes).size(), 16);
}

void TestUserTools::readRecords_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TToolList>("expected");

    QTest::newRow("whole record") << QStringList{"#", "T", "p", "d", "a b", "1", "0", ""}
                                  << TToolList{Tool("T", "p", "d", "a b", true, false)};
    // "#", title, program, then "#": the rest stays empty, the next record
    // starts at the second "#".
    QTest::newRow("cut short") << QStringList{"#", "T", "p", "#", "U", "q", "e", "x", "1", "1", ""}
                               << TToolList{Tool("T", "p", "", "", false, false), Tool("U", "q", "e", "x", true, true)};
    QTest::newRow("two marks in a row") << QStringList{"#", "#", "T", "p", "d", "", "0", "1"}
                                        << TToolList{Tool("", "", "", "", false, false), Tool("T", "p", "d", "", false, true)};
    QTest::newRow("lines before the first mark") << QStringList{"junk", "1", "", "#", "T"}
                                                  << TToolList{Tool("T", "", "", "", false, false)};
    QTest::newRow("flags only by exactly 1") << QStringList{"#", "T", "p", "d", "", " 1", "-1"}
                                             << TToolList{Tool("T", "p", "d", "", false, false)};
    QTest::newRow("a mark with a blank is no mark") << QStringList{"# ", "T", "#", "U"}
                                                    << TToolList{Tool("U", "", "", "", false, false)};
    QTest::newRow("extra lines after a record") << QStringList{"#", "T", "p", "d", "", "0", "0", "", "stray", "x", "#", "U"}
                                                << TToolList{Tool("T", "p", "d", "", false, false), Tool("U", "", "", "", false, false)};
    QTest::newRow("empty") << QStringList{} << TToolList{};
}

void TestUserTools::readRecords()
{
    QFETCH(QStringList, lines);
    QFETCH(TToolList, expected);
    QCOMPARE(ParseToolsList(lines), expected);
}

void TestUserTools::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("#\r\nCafé\r\nprog\r\n");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE", 2) + Utf16Le(text);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE)(text);
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("ANSI, LF only") << QByteArray("#\nCaf\xE9\nprog\n");
}

void TestUserTools::encodings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(ParseToolsList(ToolsFileLines(bytes)), (TToolList{Tool("Café", "prog", "", "", false, false)}));
}

void TestUserTools::randomRoundTrip()
{
    // Writing then reading gives the same list, whatever the fields hold
    // (no field may be "#" or hold a line break: the format cannot carry those).
    QRandomGenerator random(23);
    const QStringList pieces = {"", "make", "[CurrentDocument]", "é ü", "C:\\Tools\\x.exe", "a b", "1", "0", "漢字", "#x"};
    for (int round = 0; round < 200; ++round) {
        TToolList tools;
        const int count = random.bounded(6);
        for (int i = 0; i < count; ++i) {
            auto field = [&] { return pieces[random.bounded(int(pieces.size()))] + pieces[random.bounded(int(pieces.size()))]; };
            tools.push_back(Tool(field(), field(), field(), field(), random.bounded(2), random.bounded(2)));
        }
        QCOMPARE(ParseToolsList(ToolsFileLines(ToolsFileBytes(tools))), tools);
    }
}

void TestUserTools::writeMakesFolder()
{
    QTemporaryDir root;
    const QString path = ToolsFilePath(root.path());
    QCOMPARE(path, root.filePath(QStringLiteral("Data/Tools/Items.txt")));
    const TToolList tools = {Tool("T", "p", "d", "x", true, false)};
    QCOMPARE(WriteToolsFile(path, tools), QString());
    QCOMPARE(ReadToolsFile(path), tools);
    // A missing file reads as an empty list.
    QVERIFY(ReadToolsFile(root.filePath(QStringLiteral("none.txt"))).empty());
}

void TestUserTools::writeFailureKeepsOldFile()
{
    QTemporaryDir root;
    // The folder cannot be made: "Data" is a file.
    QFile blocker(root.filePath(QStringLiteral("Data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!WriteToolsFile(ToolsFilePath(root.path()), {Tool("T", "", "", "", false, false)}).isEmpty());

    // The target is a folder: refused, and nothing half-written is left beside it.
    QTemporaryDir other;
    const QString path = ToolsFilePath(other.path());
    QVERIFY(QDir().mkpath(path));
    QVERIFY(!WriteToolsFile(path, {}).isEmpty());
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList());
}

void TestUserTools::formReloadFollowsRun()
{
    TToolItemForm form;
    QVERIFY(!form.cbReload->isEnabled());
    form.SetItem(Tool("T", "p", "d", "[CurrentDocument] [CurrentDocument]", true, true));
    QVERIFY(form.cbRun->isChecked());
    QVERIFY(form.cbReload->isChecked());
    QVERIFY(form.cbReload->isEnabled());
    QCOMPARE(form.Item(), Tool("T", "p", "d", "[CurrentDocument] [CurrentDocument]", true, true));
    // Unticking "Run as command" disables and unticks the reload box.
    form.cbRun->click();
    QVERIFY(!form.cbReload->isEnabled());
    QVERIFY(!form.cbReload->isChecked());
    form.cbRun->click();
    QVERIFY(form.cbReload->isEnabled());
    QVERIFY(!form.cbReload->isChecked());
}

QTEST_MAIN(TestUserTools)
#include "tst_UserTools.moc"

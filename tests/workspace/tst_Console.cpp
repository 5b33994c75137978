// Console capture: the line splitter, and real child processes through the pipe.

#include "workspace/ConsoleLines.h"
#include "workspace/ConsoleOutput.h"
#include "workspace/ConsolePipe.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qx;

namespace {

// The lines of `chunks` fed one after the other, then finished, joined by "|".
QString SplitAll(const QList<QByteArray> &chunks)
{
    // One splitter serves all the chunks, since it has to remember an unfinished line, or a CR at
    // the end of a chunk, until the next Feed.
    TConsoleLineSplitter splitter;
    QStringList lines;
    for (const QByteArray &chunk : chunks)
        for (const QByteArray &line : splitter.Feed(chunk))
            lines << QString::fromLatin1(line);
    // Feed hands out only lines whose end has been seen. For "a\nb" it gives "a", and "b" comes
    // from Finish.
    for (const QByteArray &line : splitter.Finish())
        lines << QString::fromLatin1(line);
    return lines.join(QLatin1Char('|'));
}

// Runs `program` to its end and returns everything OnData delivered.
struct TRun
{
    QByteArray Data;
    int Chunks = 0;
    bool Finished = false;
    // Copy of Data taken inside OnFinished. Comparing it with the expected bytes shows that all
    // the output came before the end was reported, not merely at some time.
    QByteArray DataAtFinish;
};

// Spins the event loop for up to 20 seconds while the pipe's handlers fill the result. After a
// timeout it still returns what has come so far, with Finished false, so that flag tells a caller
// whether the program ended. An EQxPipeError from Execute passes through to the caller.
TRun RunToEnd(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    TRun run;
    // Declared after the result its handlers write to, so it is destroyed first and no handler can
    // outlive that result.
    TPipe pipe;
    pipe.InitDir = folder;
    pipe.OnData = [&](const QByteArray &data) {
        run.Data += data;
        ++run.Chunks;
    };
    pipe.OnFinished = [&] {
        run.Finished = true;
        run.DataAtFinish = run.Data;
    };
    pipe.Execute(program, arguments);
    (void)QTest::qWaitFor([&] { return run.Finished; }, 20000);
    return run;
}

// True while process `pid` runs; a zombie waiting for its parent counts as
// ended.
bool ProcessRuns(qint64 pid)
{
    // Linux removes this file once the process has ended and its parent has collected it, so a
    // failed open means the process is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const qsizetype close = text.lastIndexOf(')');
    // The last parenthesis is taken because a program name may contain one itself. In "12 (sleep)
    // S 1" it is at index 9 and the state letter at 11. Text cut off before the state counts as
    // not running.
    return close >= 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void splitterCutsAtEveryLineEnd_data();
    void splitterCutsAtEveryLineEnd();
    void splitterGivesTheSameLinesForAnyChunking();
    void decodingKeepsEveryByte();
    void tenThousandBytesArriveWholeAndInOrderBeforeTheEnd();
    void aLastLineWithoutBreakIsShownBeforeTheEnd();
    void aLineWrittenInTwoPiecesStaysOneLine();
    void aSilentProgramOnlyFinishes();
    void aMissingProgramFailsToSpawn();
    void theChildRunsInItsOwnFolder();
    void aChildWaitingForInputSeesEndOfFile();
    void stoppingAToolEndsTheChildrenItStarted_data();
    void stoppingAToolEndsTheChildrenItStarted();
};

// Square brackets in a row's name mark the chunks as they are fed; a name without them is a single
// chunk. In the expected text "|" separates lines, so "a||b" has an empty line in the middle.
void TestConsole::splitterCutsAtEveryLineEnd_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("lines");
    QTest::newRow("a\\nb") << QList<QByteArray>{"a\nb"} << "a|b";
    // CR LF is one line end, and a break at the very end starts no further line; otherwise this
    // would give "a||b" or a trailing bar.
    QTest::newRow("a\\r\\nb\\r\\n") << QList<QByteArray>{"a\r\nb\r\n"} << "a|b";
    QTest::newRow("a\\rb") << QList<QByteArray>{"a\rb"} << "a|b";
    QTest::newRow("a\\n\\nb: empty line kept") << QList<QByteArray>{"a\n\nb"} << "a||b";
    // The first CR ends "a"; the second belongs to the LF after it and ends an empty line.
    QTest::newRow("a\\r\\r\\nb") << QList<QByteArray>{"a\r\r\nb"} << "a||b";
    QTest::newRow("[ab][cd\\n]") << QList<QByteArray>{"ab", "cd\n"} << "abcd";
    // The LF that opens the second chunk completes the CR that closed the first. Without that
    // memory it would end an extra, empty line.
    QTest::newRow("[a\\r][\\nb]: CR LF across reads") << QList<QByteArray>{"a\r", "\nb"} << "a|b";
    QTest::newRow("[a\\r][b]") << QList<QByteArray>{"a\r", "b"} << "a|b";
    // An empty chunk must not make the splitter forget the CR, or the LF would count as a second
    // line end.
    QTest::newRow("[a\\r][][\\n]") << QList<QByteArray>{"a\r", "", "\n"} << "a";
    QTest::newRow("[long][er]: second shorter") << QList<QByteArray>{"long", "er"} << "longer";
    QTest::newRow("nothing") << QList<QByteArray>{} << "";
    QTest::newRow("only a break") << QList<QByteArray>{"\n"} << "";
}

void TestConsole::splitterCutsAtEveryLineEnd()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, lines);
    QCOMPARE(SplitAll(chunks), lines);
}

// Feeds the same random text once in a single piece and once in small ones. Both splitters must
// give equal lists of lines, so the place where a read happens to end has no influence.
void TestConsole::splitterGivesTheSameLinesForAnyChunking()
{
    // The constant seed makes each run use the same texts, so a failure can be repeated.
    QRandomGenerator random(20261214);
    // Two of the six bytes are line ends, which makes CR LF pairs, some of them cut by a chunk
    // border, frequent. The NUL and the byte above 127 must pass through as content.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\xe9'};
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random.bounded(int(sizeof alphabet))]);
        QList<QByteArray> chunks;
        for (qsizetype at = 0; at < text.size();) {
            // The upper bound is exclusive, so pieces are 1 to 7 bytes long. A size of 0 would
            // keep this loop from ending. The last piece may be shorter, as mid stops at the end
            // of the text.
            const qsizetype size = random.bounded(1, 8);
            chunks.append(text.mid(at, size));
            at += size;
        }
        TConsoleLineSplitter whole, pieces;
        QList<QByteArray> expected = whole.Feed(text);
        expected += whole.Finish();
        QList<QByteArray> got;
        for (const QByteArray &chunk : chunks)
            got += pieces.Feed(chunk);
        got += pieces.Finish();
        QCOMPARE(got, expected);
        // No byte is lost: the lines hold every byte that is not a line end.
        QByteArray kept;
        for (const QByteArray &line : got)
            kept += line;
        // Checked against the input itself, because bytes lost by both splitters alike would not
        // show in the comparison above.
        QByteArray content = text;
        content.replace('\r', QByteArray()).replace('\n', QByteArray());
        QCOMPARE(kept, content);
    }
}

void TestConsole::decodingKeepsEveryByte()
{
    QCOMPARE(DecodeConsoleLine("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // The length is passed explicitly so that the view reaches past the NUL to the "b".
    const QString withNul = DecodeConsoleLine(QByteArrayView("a\0b", 3));
    QCOMPARE(withNul.size(), 3);
    QCOMPARE(withNul.at(1), QChar(0));
    // Not UTF-8: one character per byte, nothing dropped (the cut-off
    // sequence at the end included).
    QCOMPARE(DecodeConsoleLine("caf\xe9").size(), 4);
    QCOMPARE(DecodeConsoleLine("ab\xc3").size(), 3);
}

void TestConsole::tenThousandBytesArriveWholeAndInOrderBeforeTheEnd()
{
    QTemporaryDir dir;
    QByteArray bytes;
    QRandomGenerator random(10000);
    for (int i = 0; i < 10000; ++i)
        bytes.append(char(random.bounded(256)));
    QFile file(dir.filePath(QStringLiteral("data.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what the file object still buffers, before cat opens the file.
    file.close();
    const TRun run = RunToEnd(QStringLiteral("/bin/cat"), {file.fileName()});
    // How many reads the bytes arrive in depends on timing, so only a lower limit can be checked.
    QVERIFY(run.Chunks >= 1);
    QVERIFY(run.Finished);
    QCOMPARE(run.DataAtFinish.size(), 10000);
    QCOMPARE(run.DataAtFinish, bytes);
    QCOMPARE(run.Data, bytes);
}

void TestConsole::aLastLineWithoutBreakIsShownBeforeTheEnd()
{
    QListWidget list;
    TConsoleOutput output(&list);
    TPipe pipe;
    bool finished = false;
    int rowsAtFinish = -1;
    pipe.OnData = [&](const QByteArray &data) { output.Append(data); };
    pipe.OnFinished = [&] {
        output.Finish();
        // Counted right after Finish and still inside the handler: the unfinished "b" must already
        // have its row at that moment, not after a later turn of the event loop.
        rowsAtFinish = list.count();
        finished = true;
    };
    pipe.Execute(QStringLiteral("printf"), {QStringLiteral("a\\nb")});
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QCOMPARE(rowsAtFinish, 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("a"));
    QCOMPARE(list.item(1)->text(), QStringLiteral("b"));
}

void TestConsole::aLineWrittenInTwoPiecesStaysOneLine()
{
    QListWidget list;
    TConsoleOutput output(&list);
    TPipe pipe;
    bool finished = false;
    int chunks = 0;
    pipe.OnData = [&](const QByteArray &data) {
        ++chunks;
        output.Append(data);
    };
    pipe.OnFinished = [&] {
        output.Finish();
        finished = true;
    };
    // The pause between the two printf calls makes the pipe deliver "one " on its own. It has no
    // line end, so it must wait for "line" and share a row with it.
    pipe.Execute(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf 'one '; sleep 0.3; printf 'line\\r\\nnext\\n'")});
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QVERIFY2(chunks >= 2, "the pieces came in one read; the test proves nothing");
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0)->text(), QStringLiteral("one line"));
    QCOMPARE(list.item(1)->text(), QStringLiteral("next"));
}

void TestConsole::aSilentProgramOnlyFinishes()
{
    const TRun run = RunToEnd(QStringLiteral("/bin/true"), {});
    QCOMPARE(run.Chunks, 0);
    QVERIFY(run.Finished);
}

void TestConsole::aMissingProgramFailsToSpawn()
{
    TPipe pipe;
    bool finished = false;
    // A failed start is reported by the exception alone; this handler must stay silent.
    pipe.OnFinished = [&] { finished = true; };
    try {
        pipe.Execute(QStringLiteral("/nonexistent/program"), {});
        QFAIL("no error");
    } catch (const EQxPipeError &error) {
        QCOMPARE(error.Message(), QStringLiteral("Failed to spawn a child, No such file or directory"));
    }
    QVERIFY(!pipe.Running());
    // Gives the event loop time to deliver a late OnFinished, which would otherwise go unnoticed.
    QTest::qWait(50);
    QVERIFY(!finished);
}

void TestConsole::theChildRunsInItsOwnFolder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    const TRun run = RunToEnd(QStringLiteral("/bin/pwd"), {}, dir.path());
    // pwd may print the path with symbolic links resolved, so the temporary folder's path is
    // resolved as well. Trimming removes the line break after it.
    QCOMPARE(QString::fromLocal8Bit(run.Data).trimmed(), QDir(dir.path()).canonicalPath());
    // The folder applies to the child only; the test program's own current folder stays as it was.
    QCOMPARE(QDir::currentPath(), before);
}

void TestConsole::aChildWaitingForInputSeesEndOfFile()
{
    // Without a file name cat reads its standard input and ends by itself only at end of file.
    const TRun run = RunToEnd(QStringLiteral("/bin/cat"), {});
    QVERIFY(run.Data.isEmpty());
}

void TestConsole::stoppingAToolEndsTheChildrenItStarted_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopped") << QStringLiteral("stop");
    QTest::newRow("replaced by the next tool") << QStringLiteral("replace");
    QTest::newRow("pipe closed with the program") << QStringLiteral("close");
}

void TestConsole::stoppingAToolEndsTheChildrenItStarted()
{
    QFETCH(QString, how);
    // Held by pointer so that the "close" row can destroy the pipe while the tool still runs.
    auto pipe = std::make_unique<TPipe>();
    QByteArray output;
    bool finished = false;
    pipe->OnData = [&](const QByteArray &data) { output += data; };
    pipe->OnFinished = [&] { finished = true; };
    // The tool starts a child of its own and waits for it.
    pipe->Execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; wait")});
    // The shell prints the process number of its background sleep. Waiting for the line break
    // ensures the number is complete before it is parsed.
    QTRY_VERIFY_WITH_TIMEOUT(output.endsWith('\n'), 20000);
    bool ok = false;
    const qint64 grandchild = output.trimmed().toLongLong(&ok);
    // The sleep must be seen running first, or the check at the end would pass without anything
    // having been stopped.
    QVERIFY2(ok && ProcessRuns(grandchild), output.constData());

    if (how == QLatin1String("stop")) {
        pipe->Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    } else if (how == QLatin1String("replace")) {
        // The pipe is still busy here: starting the next program has to end the earlier one
        // together with its children.
        pipe->Execute(QStringLiteral("/bin/true"), {});
    } else {
        pipe.reset();
    }
    // Processes end asynchronously, hence the polling. The sleep lasts 300 seconds, so within
    // these limits it cannot have run out by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessRuns(grandchild), 5000);
}

QTEST_MAIN(TestConsole)
#include "tst_Console.moc"

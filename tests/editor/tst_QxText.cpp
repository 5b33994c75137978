// The qxtext developer tool, run as a program.

#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using qx::test::ReadBytes;
using qx::test::WriteOrFail;

// The path is put together during static initialisation, before main, so it is ready when the
// first test slot runs.
const QString kTool = (qx::test::BinaryDir() + QStringLiteral("/bin/qxtext"));

// Out and Err stay raw bytes, so the expected output is compared byte for byte, with no decoding
// step between.
struct TRun
{
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
};

// Starts a fresh process for the call and blocks for up to 30 seconds. The exit code and both
// outputs are read after that wait, since they are complete once the process has ended. Runs share
// nothing but the files the tests pass along.
TRun Run(const QStringList &args)
{
    QProcess p;
    p.start(kTool, args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class TestQxText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the others and skips them when it fails, so a tool that was
    // not built shows up as one clear message.
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(kTool), "qxtext is built before this test");
    }

    // The expected line spells the format as codes: encoding 1 is ANSI, 2 UTF-8 and 4 big-endian
    // UTF-16; breaks 0 is CR LF, 1 LF and 2 CR. A final break opens no further line, so a CR LF b
    // CR LF counts two.
    void detects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("crlf ansi")
            << QByteArray("a\r\nb\r\n") << QByteArray("encoding=1 bom=0 breaks=0 lines=2\n");
        QTest::newRow("utf-8 lf") << QByteArray("caf\xC3\xA9\nx\n")
                                  << QByteArray("encoding=2 bom=0 breaks=1 lines=2\n");
        // The length is passed because the literal holds a zero byte, at which QByteArray would
        // otherwise stop.
        QTest::newRow("be mark") << QByteArray("\xFE\xFF\x00\x41", 4)
                                 << QByteArray("encoding=4 bom=1 breaks=0 lines=1\n");
        QTest::newRow("cr") << QByteArray("a\rb\r")
                            << QByteArray("encoding=1 bom=0 breaks=2 lines=2\n");
        // A paragraph separator leaves an empty line behind it; an open last
        // line counts; a CR LF split by nothing stays one break.
        QTest::newRow("separators") << QByteArray("a\xE2\x80\xA9" "b\xE2\x80\xA8" "c")
                                    << QByteArray("encoding=2 bom=0 breaks=0 lines=4\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("encoding=1 bom=0 breaks=0 lines=0\n");
    }
    void detects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        TRun r = Run({"detect", WriteOrFail(dir.filePath("f"), bytes)});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, line);
    }

    void detectReportsLoadErrors()
    {
        QTemporaryDir dir;
        // The mark settles on UTF-8, and C3 must then be followed by a continuation byte; 28 is
        // not one, so the load is refused with exit code 1.
        TRun r = Run({"detect", WriteOrFail(dir.filePath("f"), "\xEF\xBB\xBFx\xC3\x28")});
        QCOMPARE(r.Code, 1);
        QVERIFY(r.Err.contains("The UTF-8 file contain illegal characters and can not be loaded!"));
        TRun missing = Run({"detect", dir.filePath("missing")});
        QCOMPARE(missing.Code, 1);
        QVERIFY(missing.Err.contains("no such file"));
        TRun folder = Run({"detect", dir.path()});
        QCOMPARE(folder.Code, 1);
        QVERIFY(folder.Err.contains("is a folder"));
    }

    // Detection keeps no line, so a file bigger than one read chunk checks
    // the count across chunk borders, a CR LF split between two of them included.
    void detectCountsAcrossChunks()
    {
        QTemporaryDir dir;
        QByteArray bytes(1 << 20, 'x');
        // The CR is byte 1048575 and the LF that follows is byte 1048576, so the pair straddles
        // the 1 MiB mark. Counted as one break it gives three lines; counted as two it would give
        // four.
        bytes[(1 << 20) - 1] = '\r';
        bytes += "\nabc\r\ndef";
        QCOMPARE(Run({"detect", WriteOrFail(dir.filePath("big"), bytes)}).Out,
                 QByteArray("encoding=1 bom=0 breaks=0 lines=3\n"));
    }

    void converts()
    {
        QTemporaryDir dir;
        const QString in = WriteOrFail(dir.filePath("in"), "caf\xC3\xA9\nx\n");
        const QString out = dir.filePath("out");
        QCOMPARE(Run({"convert", in, out, "--encoding", "4", "--bom", "1", "--breaks", "0"}).Code,
                 0);
        // Twenty bytes are the mark plus nine two-byte units. The literal is cut before c, a and f
        // because these are hex digits and would be swallowed by the preceding escape.
        QCOMPARE(ReadBytes(out), QByteArray("\xFE\xFF\x00"
                                       "c\x00"
                                       "a\x00"
                                       "f\x00\xE9\x00\r\x00\n\x00x\x00\r\x00\n",
                                       20));
        // Back to UTF-8 as loaded: the default keeps encoding, mark and ends.
        const QString again = dir.filePath("again");
        QCOMPARE(
            Run({"convert", out, again, "--encoding", "2", "--bom", "0", "--breaks", "1"}).Code, 0);
        QCOMPARE(ReadBytes(again), QByteArray("caf\xC3\xA9\nx\n"));
        const QString same = dir.filePath("same");
        QCOMPARE(Run({"convert", again, same}).Code, 0);
        QCOMPARE(ReadBytes(same), ReadBytes(again));
    }

    void convertsWithForcedChoiceAndCodePage()
    {
        QTemporaryDir dir;
        const QString in = WriteOrFail(dir.filePath("in"), "\xC3\xA9\n");
        const QString out = dir.filePath("out");
        // Forced ANSI through 1251 reads C3 A9 as two characters; saved as UTF-8.
        QCOMPARE(
            Run({"convert", in, out, "--force", "ansi", "--codepage", "1251", "--encoding", "2"})
                .Code,
            0);
        QCOMPARE(ReadBytes(out), QByteArray("\xD0\x93\xC2\xA9\n")); // U+0413, U+00A9
        // A code page that cannot be used ends with 1, like a failed load, while an unknown word
        // after --force ends with 2.
        QCOMPARE(Run({"convert", in, out, "--codepage", "10001"}).Code, 1);
        QCOMPARE(Run({"convert", in, out, "--force", "bogus"}).Code, 2);
    }
};

QTEST_GUILESS_MAIN(TestQxText)
#include "tst_QxText.moc"

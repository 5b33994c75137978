/*
 * Each test writes a small text file into one temporary folder, starts the demo binary on it
 * through Run, and judges the result by exit code and, in two of the tests, by what the program
 * printed. The folder is shared by the whole test object, so the files have different names: a.c,
 * b.c and long.txt. Nothing from the editor is linked or called here; arguments, exit code and the
 * two output channels are the only contact with it.
 */
#include "tests/common/TestPaths.h"
// The qxmemo-demo tool run as a program: bad arguments fail with a message,
// and the scripted mode reports every step.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kDemo = (qx::test::BinaryDir() + QStringLiteral("/bin/qxmemo-demo"));
const QString kSyntax = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/CPP.syx"));

struct TRun
{
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
};

TRun Run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment; only the platform plugin is forced, so its
    // widgets need no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kDemo, args);
    // Blocks for at most 60 seconds; the output is read afterwards, in one piece per channel.
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

class tst_QxMemoDemo : public QObject
{
    Q_OBJECT

private slots:
    void badArgumentsFail_data();
    void badArgumentsFail();
    void scriptReportsEachStep();
    void longLineNearTheLimitOpens();

private:
    QTemporaryDir FDir;
};

void tst_QxMemoDemo::badArgumentsFail_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Never created, so it can stand in both for a missing document and for a missing syntax file.
    const QString missing = FDir.filePath(QStringLiteral("missing.c"));
    const QString file = FDir.filePath(QStringLiteral("a.c"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("int a;\n");
    f.close();
    QTest::newRow("missing file") << QStringList{missing} << 1 << QStringLiteral("no such file");
    QTest::newRow("folder") << QStringList{FDir.path()} << 1 << QStringLiteral("it is a folder");
    // The document itself exists from here on, which leaves the option under test as the only
    // wrong argument.
    QTest::newRow("missing syntax") << QStringList{file, QStringLiteral("--syntax"), missing} << 1
                                    << QStringLiteral("cannot read the syntax file");
    QTest::newRow("code page") << QStringList{file, QStringLiteral("--codepage"), QStringLiteral("10001")} << 1
                               << QStringLiteral("Code page 10001 is not available");
    // The step "open" is accepted, so the message must name "jump"; a bad script is expected to
    // exit with 2, the other errors with 1.
    QTest::newRow("script step") << QStringList{file, QStringLiteral("--script"), QStringLiteral("open;jump")} << 2
                                 << QStringLiteral("unknown script step: jump");
}

void tst_QxMemoDemo::badArgumentsFail()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const TRun r = Run(args);
    QCOMPARE(r.Code, code);
    QVERIFY2(r.Err.contains(message.toUtf8()), r.Err.constData());
}

void tst_QxMemoDemo::scriptReportsEachStep()
{
    const QString file = FDir.filePath(QStringLiteral("b.c"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 200; ++i)
        f.write("/* a */ int x = 1;\n");
    f.close();
    const TRun r = Run({file, QStringLiteral("--syntax"), kSyntax, QStringLiteral("--folding"), QStringLiteral("--script"),
                        QStringLiteral("open;enter-top;ctrl-end;type-end;undo;wrap;resize"), QStringLiteral("--timings")});
    QCOMPARE(r.Code, 0);
    // Without trimming, the final newline would add an empty element, and seven steps would give
    // eight lines.
    const QList<QByteArray> lines = r.Out.trimmed().split('\n');
    const QStringList steps{"open", "enter-top", "ctrl-end", "type-end", "undo", "wrap", "resize"};
    QCOMPARE(lines.size(), steps.size());
    // The space after the name makes it match as a whole word.
    for (int i = 0; i < steps.size(); ++i)
        QVERIFY2(lines[i].startsWith(steps[i].toUtf8() + ' '), lines[i].constData());
}

// One line just past the long-line limit whose tab and wide characters
// measure less once the line is wrapped into rows: it opens, takes typing
// at its end, the undo of it and the user's wrap on and off.
void tst_QxMemoDemo::longLineNearTheLimitOpens()
{
    const QString file = FDir.filePath(QStringLiteral("long.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Before the newline this is 2045 UTF-16 units (2 + 1 + 1020 + 1 + 1021) but 2049 bytes, as
    // the first two characters take 4 and 3 bytes in UTF-8.
    f.write(QStringLiteral("\U0001F600\u4E2D").toUtf8() + QByteArray(1020, 'x') + '\t' + QByteArray(1021, 'x') + '\n');
    f.close();
    const TRun r = Run({file, QStringLiteral("--script"), QStringLiteral("open;type-end;undo;wrap;unwrap")});
    QCOMPARE(r.Code, 0);
}

QTEST_GUILESS_MAIN(tst_QxMemoDemo)
#include "tst_QxMemoDemo.moc"

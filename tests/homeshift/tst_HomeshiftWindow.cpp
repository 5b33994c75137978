// Homeshift's window on a desktop: the real program, copied into an old
// program folder that has something to move, started on a virtual X display
// with a window manager; where its window comes up, and where it comes up again.

#include "tests/common/TestPaths.h"
#include "tests/common/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_HomeshiftWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartIsCentredThenWhereItWasLeft();

private:
    QString Program() const { return FRoot.filePath(QStringLiteral("old/homeshift")); }
    // Starts the program and waits until its window has settled: its frame,
    // empty when it never showed.
    QRect Start(QProcess &program, QString &window);

    qx::test::TXDisplay FX;
    QTemporaryDir FRoot;
};

namespace {
// The size of the screen the issue was seen on.
const QSize Screen(1600, 1000);
} // namespace

void tst_HomeshiftWindow::initTestCase()
{
    if (const QString missing = qx::test::TXDisplay::MissingTool(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(missing)));
    const QString built = qx::test::BinaryDir() + QStringLiteral("/bin/homeshift");
    QVERIFY2(QFileInfo::exists(built), "homeshift is built before this test");
    QVERIFY(FRoot.isValid());
    // It moves from the folder it is started from: an old program folder
    // with a settings file left in it.
    QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("old"))));
    QVERIFY(QFile::copy(built, Program()));
    QFile settings(FRoot.filePath(QStringLiteral("old/Scrivo.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Customize]\n");
    settings.close();
    QVERIFY(QDir().mkpath(FRoot.filePath(QStringLiteral("config/Qx Scrivo"))));
    const QString error = FX.Start(Screen, FRoot.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QRect tst_HomeshiftWindow::Start(QProcess &program, QString &window)
{
    QProcessEnvironment env = FX.Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FRoot.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {});
    if (!program.waitForStarted(10000))
        return {};
    window = FX.WaitForWindow(QStringLiteral("Move wizard"));
    return window.isEmpty() ? QRect() : FX.SettledFrame(window);
}

void tst_HomeshiftWindow::firstStartIsCentredThenWhereItWasLeft()
{
    QProcess program;
    auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    QString window;
    const QRect first = Start(program, window);
    QVERIFY(first.isValid());
    const QRect screen(QPoint(0, 0), Screen);
    const QString where = QStringLiteral("frame %1,%2 %3x%4").arg(first.x()).arg(first.y()).arg(first.width()).arg(first.height());
    QVERIFY2(screen.contains(first), qPrintable(where));
    // Centred but for the frame's own borders.
    QVERIFY2((first.center() - screen.center()).manhattanLength() <= 40, qPrintable(where));

    // The user moves it and closes it, moving nothing.
    FX.Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QStringLiteral("150"), QStringLiteral("90")});
    QTRY_VERIFY_WITH_TIMEOUT(FX.Frame(window).isValid() && FX.Frame(window) != first, 10000);
    const QRect moved = FX.SettledFrame(window);
    QVERIFY(moved.isValid());
    FX.KeysTo(window, {QStringLiteral("alt+F4")});
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFileInfo::exists(FRoot.filePath(QStringLiteral("old/Scrivo.ini"))));

    // The next start comes up where it was left.
    QCOMPARE(Start(program, window), moved);
    FX.KeysTo(window, {QStringLiteral("alt+F4")});
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
}

QTEST_GUILESS_MAIN(tst_HomeshiftWindow)
#include "tst_HomeshiftWindow.moc"

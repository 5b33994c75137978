// Where the main window comes up: the real program started and closed on a
// virtual X display with a window manager, its frame measured there and the
// place it stores in the settings read back after each run.

#include "platform/IniFile.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace qx;

namespace {

const QString sWindow = QStringLiteral("Window");
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

} // namespace

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void threeStartsKeepThePlace();
    void storedPlaceIsWhereTheFrameWas();
    void placeOffTheScreenIsBroughtBack_data();
    void placeOffTheScreenIsBroughtBack();

private:
    QString Program() const { return (qx::test::BinaryDir() + QStringLiteral("/bin/scrivo")); }
    QString SettingsFile() const { return FConfig + QStringLiteral("/Qx Scrivo/Scrivo.ini"); }
    // Output of a helper program run on the test display.
    QString RunX(const QString &program, const QStringList &arguments) const;
    // Starts the program, waits for its window to be placed, measures the
    // window frame and closes it through the window manager (Alt+F4); false
    // when any step failed.
    bool RunOnce(QRect &frame);
    // The window's frame on the screen, from its position and the frame
    // extents its window manager announces; empty until both are known.
    QRect Frame(const QString &window) const;
    QRect StoredPlace() const;
    void StorePlace(int left, int top);

    QProcess FXvfb, FWindowManager;
    QString FDisplay;
    QTemporaryDir FRoot;
    QString FConfig;
};

QString tst_WindowPlacement::RunX(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void tst_WindowPlacement::initTestCase()
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    QVERIFY(FRoot.isValid());

    // The server names its display on the descriptor it is given.
    FXvfb.setProcessChannelMode(QProcess::SeparateChannels);
    FXvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"),
                                         QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(FXvfb.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(FXvfb.canReadLine() || FXvfb.state() == QProcess::NotRunning, 20000);
    const QByteArray number = FXvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), FXvfb.readAllStandardError().constData());
    FDisplay = QLatin1Char(':') + QString::fromLatin1(number);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("HOME"), FRoot.path());
    FWindowManager.setProcessEnvironment(env);
    FWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(FWindowManager.waitForStarted(10000));
    // The manager is in charge once it names itself on the root window.
    QTRY_VERIFY_WITH_TIMEOUT(RunX(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                            QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                 .contains(QLatin1String("window id")),
                             20000);
}

void tst_WindowPlacement::cleanupTestCase()
{
    for (QProcess *process : {&FWindowManager, &FXvfb}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

void tst_WindowPlacement::init()
{
    // Every test starts as a first run.
    FConfig = FRoot.filePath(QStringLiteral("config-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
    QDir(FConfig).removeRecursively();
    QVERIFY(QDir().mkpath(FConfig));
}

QRect tst_WindowPlacement::Frame(const QString &window) const
{
    const QString info = RunX(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QString extents = RunX(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                           QStringLiteral("_NET_FRAME_EXTENTS")});
    auto number = [&info](const char *label) {
        const int at = info.indexOf(QLatin1String(label));
        return at < 0 ? -100000 : info.mid(at + int(qstrlen(label))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    const int x = number("Absolute upper-left X:");
    const int y = number("Absolute upper-left Y:");
    const int width = number("Width:");
    const int height = number("Height:");
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList sides = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (x == -100000 || sides.size() != 4 || !info.contains(QLatin1String("IsViewable")))
        return {};
    const int left = sides.at(0).trimmed().toInt(), right = sides.at(1).trimmed().toInt();
    const int top = sides.at(2).trimmed().toInt(), bottom = sides.at(3).trimmed().toInt();
    return QRect(x - left, y - top, width + left + right, height + top + bottom);
}

bool tst_WindowPlacement::RunOnce(QRect &frame)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {});
    if (!program.waitForStarted(10000))
        return false;
    auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    QString window;
    const bool shown = QTest::qWaitFor(
        [&] {
            window = RunX(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("Qx Scrivo")})
                         .section(QLatin1Char('\n'), 0, 0)
                         .trimmed();
            return !window.isEmpty();
        },
        60000);
    if (!shown)
        return false;
    // Measured once the frame has stood still for two looks in a row.
    QRect last;
    const bool placed = QTest::qWaitFor(
        [&] {
            const QRect now = Frame(window);
            const bool still = now.isValid() && now == last;
            last = now;
            return still;
        },
        30000);
    if (!placed)
        return false;
    frame = last;
    RunX(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                     QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                     QStringLiteral("alt+F4")});
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000)
           && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

QRect tst_WindowPlacement::StoredPlace() const
{
    platform::TMemIniFile ini(SettingsFile());
    return QRect(ini.ReadInteger(sWindow, QStringLiteral("Left"), -1), ini.ReadInteger(sWindow, QStringLiteral("Top"), -1),
                 ini.ReadInteger(sWindow, QStringLiteral("Width"), -1),
                 ini.ReadInteger(sWindow, QStringLiteral("Height"), -1));
}

void tst_WindowPlacement::StorePlace(int left, int top)
{
    platform::TMemIniFile ini(SettingsFile());
    ini.WriteInteger(sWindow, QStringLiteral("Left"), left);
    ini.WriteInteger(sWindow, QStringLiteral("Top"), top);
    QVERIFY(ini.UpdateFile().isEmpty());
}

void tst_WindowPlacement::threeStartsKeepThePlace()
{
    const QRect screen(0, 0, ScreenWidth, ScreenHeight);
    QRect frame;
    QVERIFY(RunOnce(frame));
    // The first start shows the whole frame, title bar included.
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                    .arg(frame.width()).arg(frame.height())));
    const QRect stored = StoredPlace();
    for (int run = 2; run <= 3; ++run) {
        QRect again;
        QVERIFY(RunOnce(again));
        QCOMPARE(again, frame);
        QCOMPARE(StoredPlace(), stored);
    }
}

void tst_WindowPlacement::storedPlaceIsWhereTheFrameWas()
{
    QRect frame;
    QVERIFY(RunOnce(frame));
    QCOMPARE(StoredPlace().topLeft(), frame.topLeft());
    // A place the user moved the window to is where it comes up next.
    StorePlace(210, 130);
    QVERIFY(RunOnce(frame));
    QCOMPARE(frame.topLeft(), QPoint(210, 130));
    QCOMPARE(StoredPlace().topLeft(), QPoint(210, 130));
}

void tst_WindowPlacement::placeOffTheScreenIsBroughtBack_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("above the screen") << QPoint(100, -80);
    QTest::newRow("far right and below") << QPoint(5000, 4000);
    QTest::newRow("far left") << QPoint(-3000, 200);
}

void tst_WindowPlacement::placeOffTheScreenIsBroughtBack()
{
    QFETCH(QPoint, stored);
    QRect frame;
    QVERIFY(RunOnce(frame)); // makes the settings file
    StorePlace(stored.x(), stored.y());
    QVERIFY(RunOnce(frame));
    // The title bar is on the screen, and so is most of the window.
    const QRect screen(0, 0, ScreenWidth, ScreenHeight);
    QVERIFY2(frame.top() >= 0 && frame.top() < ScreenHeight - 50, qPrintable(QString::number(frame.top())));
    QVERIFY2(screen.intersected(frame).width() >= std::min(frame.width(), 200), qPrintable(QString::number(frame.left())));
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"

// Where the main window comes up: the real program started and closed on a
// virtual X display with a window manager, its frame measured there and the
// place it stores in the settings read back after each run; and where the
// keys go once a later start has handed it a file.

#include "platform/IniFile.h"
#include "tests/common/TestPaths.h"
#include "tests/common/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
    void handedFileTakesTheKeys();

private:
    QString Program() const { return (qx::test::BinaryDir() + QStringLiteral("/bin/scrivo")); }
    QString SettingsFile() const { return FConfig + QStringLiteral("/Qx Scrivo/Scrivo.ini"); }
    QProcessEnvironment ProgramEnvironment() const;
    // Starts the program, waits for its window to be placed, measures the
    // window frame and closes it through the window manager (Alt+F4); false
    // when any step failed.
    bool RunOnce(QRect &frame);
    QRect StoredPlace() const;
    void StorePlace(int left, int top);

    qx::test::TXDisplay FX;
    QTemporaryDir FRoot;
    QString FConfig;
};

void tst_WindowPlacement::initTestCase()
{
    if (const QString missing = qx::test::TXDisplay::MissingTool(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(missing)));
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    QVERIFY(FRoot.isValid());
    const QString error = FX.Start(QSize(ScreenWidth, ScreenHeight), FRoot.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_WindowPlacement::cleanupTestCase()
{
    FX.Stop();
}

void tst_WindowPlacement::init()
{
    // Every test starts as a first run.
    FConfig = FRoot.filePath(QStringLiteral("config-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
    QDir(FConfig).removeRecursively();
    QVERIFY(QDir().mkpath(FConfig));
}

QProcessEnvironment tst_WindowPlacement::ProgramEnvironment() const
{
    QProcessEnvironment env = FX.Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FConfig);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.path());
    return env;
}

bool tst_WindowPlacement::RunOnce(QRect &frame)
{
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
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
    const QString window = FX.WaitForWindow(QStringLiteral("Qx Scrivo"));
    if (window.isEmpty())
        return false;
    frame = FX.SettledFrame(window);
    if (!frame.isValid())
        return false;
    FX.KeysTo(window, {QStringLiteral("alt+F4")});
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

void tst_WindowPlacement::handedFileTakesTheKeys()
{
    const QString first = FRoot.filePath(QStringLiteral("first.txt"));
    const QString handed = FRoot.filePath(QStringLiteral("handed.txt"));
    for (const QString &name : {first, handed}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("text\n");
    }
    auto contents = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), {first});
    QVERIFY(program.waitForStarted(10000));
    auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    const QString window = FX.WaitForWindow(QStringLiteral("Qx Scrivo"));
    QVERIFY(!window.isEmpty());
    QVERIFY(FX.SettledFrame(window).isValid());

    // The user works in another program, from where the file is handed over.
    QProcess other;
    other.setProcessEnvironment(ProgramEnvironment());
    other.start(qx::test::BinaryDir() + QStringLiteral("/bin/ruleforge"), {});
    auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(5000);
    });
    const QString otherWindow = FX.WaitForWindow(QStringLiteral("Qx Ruleforge"));
    QVERIFY(!otherWindow.isEmpty());
    FX.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherWindow});
    QTRY_COMPARE_WITH_TIMEOUT(FX.ActiveWindow(), otherWindow, 10000);

    // A second start hands its file over and ends.
    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(Program(), {handed});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    // It ends once the window has taken the file and been asked to the front.
    QTRY_COMPARE_WITH_TIMEOUT(FX.ActiveWindow(), window, 10000);

    // Typed as a user would, with no click first: the keys go into the handed
    // document, and its Save writes them.
    FX.Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                       QStringLiteral("typed ")});
    FX.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(contents(handed), QByteArray("typed text\n"), 10000);
    QCOMPARE(contents(first), QByteArray("text\n"));

    FX.KeysTo(window, {QStringLiteral("alt+F4")});
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"

// What the real program has loaded when it first paints, on a virtual X
// display with a window manager: the web engine, Qt Quick and Qml come with
// the browser module, which is loaded only when a page is shown. A probe
// preloaded into the
// program (tests/common/FirstPaintProbe.cpp) notes the memory map at that
// paint; the map is read from outside as well.

#include "tests/common/TestPaths.h"
#include "tests/common/XDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The web engine's, Qt Quick's and Qml's libraries a memory map names.
QStringList EngineLibraries(const QByteArray &maps)
{
    static const QRegularExpression engine(QStringLiteral("libQt6(WebEngine|Quick|Qml)\\w*\\.so"));
    QStringList found;
    for (const QByteArray &line : maps.split('\n'))
        if (const QRegularExpressionMatch match = engine.match(QString::fromLocal8Bit(line)); match.hasMatch())
            if (!found.contains(match.captured()))
                found.append(match.captured());
    return found;
}

} // namespace

class tst_FirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noEngineBeforeTheFirstPaint_data();
    void noEngineBeforeTheFirstPaint();

private:
    static QString Program() { return qx::test::BinaryDir() + QStringLiteral("/bin/scrivo"); }
    static QString Probe() { return qx::test::BinaryDir() + QStringLiteral("/tests/libqx-first-paint-probe.so"); }

    qx::test::TXDisplay FX;
    QTemporaryDir FRoot;
};

void tst_FirstPaint::initTestCase()
{
    if (const QString missing = qx::test::TXDisplay::MissingTool(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(missing)));
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    QVERIFY2(QFileInfo::exists(Probe()), "the first-paint probe is built before this test");
    QVERIFY(FRoot.isValid());
    const QString error = FX.Start(QSize(1280, 1024), FRoot.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_FirstPaint::cleanupTestCase()
{
    FX.Stop();
}

void tst_FirstPaint::noEngineBeforeTheFirstPaint_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("painted"); // the class whose first paint is noted
    QTest::addColumn<bool>("startPage");     // the start page is in front
    QTest::newRow("a document in front") << true << QByteArray() << QByteArray("qx::TQxMemo") << false;
    QTest::newRow("no start page") << false << QByteArray("[Customize]\r\nDoNotShowStart=1\r\n")
                                   << QByteArray("qx::TMainForm") << false;
    QTest::newRow("the start page in front") << false << QByteArray() << QByteArray("qx::TMainForm") << true;
}

void tst_FirstPaint::noEngineBeforeTheFirstPaint()
{
    QFETCH(bool, withFile);
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, painted);
    QFETCH(bool, startPage);

    const QString root = FRoot.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QString config = root + QStringLiteral("/config");
    const QString runtime = root + QStringLiteral("/run");
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!settings.isEmpty())
        QVERIFY(WriteAll(config + QStringLiteral("/Qx Scrivo/Scrivo.ini"), settings));
    const QString file = root + QStringLiteral("/one.c");
    QVERIFY(WriteAll(file, "int main() { return 0; }\n"));
    const QString mark = root + QStringLiteral("/painted");

    QProcessEnvironment env = FX.Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LD_PRELOAD"), Probe());
    env.insert(QStringLiteral("QX_PROBE_OUT"), mark);
    env.insert(QStringLiteral("QX_PROBE_WIDGET"), QString::fromLatin1(painted));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(Program(), withFile ? QStringList{file} : QStringList{});
    QVERIFY(program.waitForStarted(10000));
    auto stop = qScopeGuard([&program] {
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    const QString maps = QStringLiteral("/proc/%1/maps").arg(program.processId());

    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(mark) || program.state() != QProcess::Running; }, 60000),
             "no first paint");
    QVERIFY2(program.state() == QProcess::Running, "the program ended before its first paint");
    const QByteArray atPaint = ReadAll(mark);
    QVERIFY(atPaint.contains("libQt6Widgets"));
    if (!startPage) {
        QCOMPARE(EngineLibraries(atPaint), QStringList());
        QCOMPARE(EngineLibraries(ReadAll(maps)), QStringList());
        return;
    }
    // The start page in front: the program finds its module and the engine
    // comes with it.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(maps).contains("lib/scrivo/scrivo-browser.so"), 60000);
    QVERIFY(EngineLibraries(ReadAll(maps)).contains(QStringLiteral("libQt6WebEngineCore.so")));
}

QTEST_GUILESS_MAIN(tst_FirstPaint)
#include "tst_FirstPaint.moc"

/*
 * Starts the built program as a separate process with its own configuration and runtime folders,
 * waits until a web engine child process appears under it, stops it and searches its output. The
 * same run is made with and without the debug variable, and the engine's context report must be
 * present in exactly the first case. Child processes are found through /proc, so the test depends
 * on Linux.
 */
#include "tests/common/TestPaths.h"
// What the real program prints while its web engine starts: nothing of the
// engine's own report unless SCRIVO_DEBUG asks for it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_EngineOutput : public QObject
{
    Q_OBJECT

private slots:
    void engineReportOnlyWhenAsked_data();
    void engineReportOnlyWhenAsked();

private:
    QString Program() const { return (qx::test::BinaryDir() + QStringLiteral("/bin/scrivo")); }
    // True once a child process of `pid` named `name` runs.
    static bool HasChild(qint64 pid, const QByteArray &name);
};

// Looks at direct children only, by the parent id in each stat file. Entries that cannot be
// opened, such as a process that ended after the listing, are passed over.
bool tst_EngineOutput::HasChild(qint64 pid, const QByteArray &name)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, the rest follows its ")".
        const QByteArray line = stat.readAll();
        // The last ")" is taken because the name itself may contain one.
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // Skipping ") " leaves the state first and the parent id second: "812 (QtWebEngineProc) S
        // 790 ..." gives "S" and "790". Linux cuts this name to 15 bytes, hence the shortened name
        // the caller passes.
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toLongLong() == pid && line.mid(open + 1, close - open - 1).startsWith(name))
            return true;
    }
    return false;
}

void tst_EngineOutput::engineReportOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("debug");
    QTest::newRow("quiet") << false;
    QTest::newRow("SCRIVO_DEBUG=1") << true;
}

void tst_EngineOutput::engineReportOnlyWhenAsked()
{
    QFETCH(bool, debug);
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    // A runtime folder has to be accessible to its owner alone; Qt warns about wider permissions,
    // which would add to the output under test.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Logging rules or engine flags inherited from the caller's environment could change what is
    // printed.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    if (debug)
        env.insert(QStringLiteral("SCRIVO_DEBUG"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("SCRIVO_DEBUG"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(Program(), {});
    QVERIFY(program.waitForStarted(10000));
    // The start page runs in the engine's own processes: by then the engine
    // has started and said what it says at start.
    const bool started = QTest::qWaitFor(
        [&] { return program.state() != QProcess::Running || HasChild(program.processId(), "QtWebEngineProc"); },
        60000)
                         && program.state() == QProcess::Running;
    // The program is stopped before the result is checked, since a failing QVERIFY returns at
    // once. The wait above also ends when the program exits early, which counts as not started.
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    QVERIFY(started);
    // Both channels are searched, so it does not matter which one a message went to.
    const QString output = QString::fromLocal8Bit(program.readAllStandardError() + program.readAllStandardOutput());
    const bool report = output.contains(QLatin1String("qt.webenginecontext"));
    QVERIFY2(report == debug, qPrintable(output));
    if (!debug) {
        for (const char *noise : {"Sandboxing disabled", "GL Type", ":ERROR:", "Init Parameters"})
            QVERIFY2(!output.contains(QLatin1String(noise)), qPrintable(output));
    }
}

QTEST_GUILESS_MAIN(tst_EngineOutput)
#include "tst_EngineOutput.moc"

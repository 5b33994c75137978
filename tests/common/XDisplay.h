#pragma once

// A virtual X display with a window manager, for tests that run a program
// where window placement and focus are the window manager's to give: the
// server, the manager, and the X tools that look at and drive its windows.

#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

namespace qx::test {

class TXDisplay
{
public:
    TXDisplay() = default;
    TXDisplay(const TXDisplay &) = delete;
    TXDisplay &operator=(const TXDisplay &) = delete;
    ~TXDisplay() { Stop(); }

    // The first tool of the ones a display needs that is not installed, or empty.
    static QString MissingTool()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool);
        return {};
    }

    // Starts the server with one screen of `size` and the window manager
    // (its files under `home`); the error, or empty once the manager is in charge.
    QString Start(const QSize &size, const QString &home)
    {
        // The server names its display on the descriptor it is given.
        FServer.setProcessChannelMode(QProcess::SeparateChannels);
        FServer.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        if (!FServer.waitForStarted(10000))
            return QStringLiteral("Xvfb did not start");
        if (!QTest::qWaitFor([this] { return FServer.canReadLine() || FServer.state() == QProcess::NotRunning; },
                             20000))
            return QStringLiteral("Xvfb named no display");
        const QByteArray number = FServer.readLine().trimmed();
        if (number.isEmpty())
            return QString::fromLocal8Bit(FServer.readAllStandardError());
        FDisplay = QLatin1Char(':') + QString::fromLatin1(number);

        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("HOME"), home);
        FManager.setProcessEnvironment(env);
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!FManager.waitForStarted(10000))
            return QStringLiteral("openbox did not start");
        // The manager is in charge once it names itself on the root window.
        // On a loaded machine it has been seen to leave before that; it is
        // started again, a few times, before the display counts as lost.
        int restarts = 0;
        if (!QTest::qWaitFor(
                [this, &restarts] {
                    if (FManager.state() == QProcess::NotRunning && restarts < 3) {
                        ++restarts;
                        FManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
                        FManager.waitForStarted(10000);
                    }
                    return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                        .contains(QLatin1String("window id"));
                },
                60000))
            return QStringLiteral("openbox did not take charge (started %1 times, last exit code %2)")
                .arg(restarts + 1)
                .arg(FManager.state() == QProcess::NotRunning ? FManager.exitCode() : -1);
        return {};
    }

    void Stop()
    {
        for (QProcess *process : {&FManager, &FServer}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QString Display() const { return FDisplay; }

    // The system environment with this display for Qt's X platform.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // The output of an X tool run on this display (empty when it hangs).
    QString Run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(program, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(5000);
            return QString();
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    // The first visible window whose name contains `name`, once there is
    // one; empty after `timeoutMs`.
    QString WaitForWindow(const QString &name, int timeoutMs = 60000) const
    {
        QString window;
        (void)QTest::qWaitFor(
            [&] {
                window = Run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
                             .section(QLatin1Char('\n'), 0, 0)
                             .trimmed();
                return !window.isEmpty();
            },
            timeoutMs);
        return window;
    }

    // The window's frame on the screen, from its position and the frame
    // extents its window manager announces; empty until both are known.
    QRect Frame(const QString &window) const
    {
        const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        const QString extents =
            Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
        auto number = [&info](const char *label) {
            const int at = info.indexOf(QLatin1String(label));
            return at < 0 ? -100000
                          : info.mid(at + int(qstrlen(label))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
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

    // The frame once it has stood still for two looks in a row; empty when
    // it never did.
    QRect SettledFrame(const QString &window, int timeoutMs = 30000) const
    {
        QRect last;
        const bool placed = QTest::qWaitFor(
            [&] {
                const QRect now = Frame(window);
                const bool still = now.isValid() && now == last;
                last = now;
                return still;
            },
            timeoutMs);
        return placed ? last : QRect();
    }

    // The window that has the keyboard focus (its id in decimal).
    QString ActiveWindow() const
    {
        return Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
    }

    // Sends keys ("ctrl+s", "alt+F4") to the window after activating it.
    void KeysTo(const QString &window, const QStringList &keys) const
    {
        QStringList arguments = {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                 QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
        Run(QStringLiteral("xdotool"), arguments + keys);
    }

    // Starts `program` on this display with its settings under `configHome`
    // and waits until its window named `name` has settled: its frame, empty
    // when it never showed; `window` is set to its id.
    QRect StartProgram(QProcess &program, const QString &path, const QString &configHome, const QString &name,
                       QString &window) const
    {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(path, {});
        if (!program.waitForStarted(10000))
            return {};
        window = WaitForWindow(name);
        return window.isEmpty() ? QRect() : SettledFrame(window);
    }

    // A program's window as a user meets it on a screen of `screen`: the first
    // start comes up whole and centred; moved and closed with `closeKey`, the
    // next start comes up where it was left. `afterFirstClose` checks what
    // the first run left behind. A failure is the running test's.
    void VerifyCentredThenWhereLeft(const QString &path, const QString &configHome, const QString &name,
                                    const QSize &screen, const QString &closeKey,
                                    const std::function<void()> &afterFirstClose = {}) const
    {
        QProcess program;
        auto stop = qScopeGuard([&program] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
        });
        QString window;
        const QRect first = StartProgram(program, path, configHome, name, window);
        QVERIFY(first.isValid());
        const QRect whole(QPoint(0, 0), screen);
        const QString where =
            QStringLiteral("frame %1,%2 %3x%4").arg(first.x()).arg(first.y()).arg(first.width()).arg(first.height());
        QVERIFY2(whole.contains(first), qPrintable(where));
        // Centred but for the frame's own borders.
        QVERIFY2((first.center() - whole.center()).manhattanLength() <= 40, qPrintable(where));

        // The user moves it and closes it.
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window, QStringLiteral("150"), QStringLiteral("90")});
        QTRY_VERIFY_WITH_TIMEOUT(Frame(window).isValid() && Frame(window) != first, 10000);
        const QRect moved = SettledFrame(window);
        QVERIFY(moved.isValid());
        KeysTo(window, {closeKey});
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
        QCOMPARE(program.exitCode(), 0);
        if (afterFirstClose)
            afterFirstClose();

        // The next start comes up where it was left.
        QCOMPARE(StartProgram(program, path, configHome, name, window), moved);
        KeysTo(window, {closeKey});
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
    }

private:
    QProcess FServer, FManager;
    QString FDisplay;
};

} // namespace qx::test

#pragma once

// The main of a browser test that needs a real X11 display with a window
// manager (the second browser control embeds the windows of its helper
// program): the binary starts a virtual display and runs itself on it, with
// Qt's X platform. Without the display's tools it runs as it is, and its
// tests skip what needs the display.

#include "tests/common/XDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace qxtest {

// Runs this binary again on a new virtual display: its exit code, or -1
// when no display could be had.
inline int RunOnXDisplay(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!qx::test::TXDisplay::MissingTool().isEmpty())
        return -1;
    QTemporaryDir home;
    qx::test::TXDisplay display;
    const QString error = display.Start(QSize(1280, 1024), home.path());
    if (!error.isEmpty()) {
        qWarning("no virtual display: %s", qPrintable(error));
        return -1;
    }
    QProcessEnvironment env = display.Environment();
    env.insert(QStringLiteral("QX_ON_X_DISPLAY"), QStringLiteral("1"));
    QProcess self;
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
    if (!self.waitForStarted(10000))
        return -1;
    self.waitForFinished(-1);
    return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
}

} // namespace qxtest

#define QX_X_DISPLAY_TEST_MAIN(TestObject)                                                \
    int main(int argc, char *argv[])                                                      \
    {                                                                                     \
        if (qEnvironmentVariableIsEmpty("QX_ON_X_DISPLAY")) {                             \
            const int code = qxtest::RunOnXDisplay(argc, argv);                           \
            if (code >= 0)                                                                \
                return code;                                                              \
        }                                                                                 \
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                      \
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");              \
        QApplication app(argc, argv);                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                          \
        TestObject tc;                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                        \
        return QTest::qExec(&tc, argc, argv);                                             \
    }

#pragma once

// The main of every browser test: the web engine runs headless, without its
// sandbox (the tests may run as root) and without a GPU. Both switches must
// be set before the application object exists.

#include <QApplication>
#include <QTest>

#define QX_BROWSER_TEST_MAIN(TestObject)                                                  \
    int main(int argc, char *argv[])                                                      \
    {                                                                                     \
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                      \
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                               \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                      \
        QApplication app(argc, argv);                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                          \
        TestObject tc;                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                        \
        return QTest::qExec(&tc, argc, argv);                                             \
    }

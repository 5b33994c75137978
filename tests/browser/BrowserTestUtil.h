#pragma once

// Helpers shared by the browser tests: pages written to a temporary folder,
// real mouse clicks on a page element found by its id, waits with time-outs.

#include "browser/QxBrowser.h"
#include "tests/common/TestFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QTest>
#include <QSignalSpy>

#include <csignal>
#include <sys/prctl.h>

namespace qxtest {

using qx::test::WriteBytes;

// Waits for the browser's next completed navigation; false on time-out.
inline bool WaitLoaded(qx::TQxBrowser &browser, int timeoutMs = 15000)
{
    QSignalSpy spy(&browser, &qx::TQxBrowser::NavigateComplete2);
    return spy.wait(timeoutMs);
}

// Result of a script on the page; an invalid variant on time-out.
inline QVariant RunScript(qx::TQxBrowser &browser, const QString &script, int timeoutMs = 10000)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    browser.View()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

// Centre of the first element `selector` matches, in widget coordinates;
// (-1, -1) when none does.
inline QPoint ElementCentre(qx::TQxBrowser &browser, const QString &selector)
{
    QString quoted = selector;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    const QVariant value = RunScript(
        browser, QStringLiteral("(function(){var e=document.querySelector('%1');"
                                "if(!e)return null;e.scrollIntoView();var r=e.getBoundingClientRect();"
                                "return [r.left+r.width/2, r.top+r.height/2];})()")
                     .arg(quoted));
    const QVariantList list = value.toList();
    if (list.size() != 2)
        return {-1, -1};
    return {int(list.at(0).toDouble()), int(list.at(1).toDouble())};
}

// A real click (not a script) on the element, as a user's click: the
// navigation hook sees only those for unknown schemes.
inline bool ClickElement(qx::TQxBrowser &browser, const QString &selector)
{
    const QPoint point = ElementCentre(browser, selector);
    if (point.x() < 0)
        return false;
    QWidget *input = browser.InputWidget();
    QTest::mouseMove(input, point);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

// True once the browser has drawn something other than a white page.
inline bool HasInk(qx::TQxBrowser &browser)
{
    const QImage image = browser.grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y).lightness() < 200)
                return true;
    return false;
}

// A free TCP port on the loopback host (taken and given back).
inline quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// `python3 -m http.server` on 127.0.0.1 serving one folder; stopped on
// destruction, and with the test process when that ends any other way (a
// crash, a sanitizer's abort), so no server outlives its test holding CTest's
// output pipe.
class TPythonHttpServer
{
public:
    ~TPythonHttpServer()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    // False when python3 is missing or the server does not answer within 10 s.
    bool Start(const QString &folder)
    {
        Port = FreePort();
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcess.start(QStringLiteral("python3"),
                       {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(Port),
                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
        if (!FProcess.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, Port);
            if (socket.waitForConnected(100))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    QString Authority() const { return QStringLiteral("127.0.0.1:%1").arg(Port); }
    quint16 Port = 0;

private:
    QProcess FProcess;
};

} // namespace qxtest

#pragma once

// Helpers shared by the browser tests: pages written to a temporary folder,
// real mouse clicks on a page element found by its id, waits with time-outs.

#include "browser/QxBrowser.h"

#include <QEventLoop>
#include <QFile>
#include <QPoint>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace qxtest {

inline bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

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

// Centre of the element with `id` in widget coordinates; (-1, -1) when missing.
inline QPoint ElementCentre(qx::TQxBrowser &browser, const QString &id)
{
    const QVariant value = RunScript(
        browser, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                "if(!e)return null;e.scrollIntoView();var r=e.getBoundingClientRect();"
                                "return [r.left+r.width/2, r.top+r.height/2];})()")
                     .arg(id));
    const QVariantList list = value.toList();
    if (list.size() != 2)
        return {-1, -1};
    return {int(list.at(0).toDouble()), int(list.at(1).toDouble())};
}

// A real click (not a script) on the element, as a user's click: the
// navigation hook sees only those for unknown schemes.
inline bool ClickElement(qx::TQxBrowser &browser, const QString &id)
{
    const QPoint point = ElementCentre(browser, id);
    if (point.x() < 0)
        return false;
    QWidget *input = browser.InputWidget();
    QTest::mouseMove(input, point);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

} // namespace qxtest

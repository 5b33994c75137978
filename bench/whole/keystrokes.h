// Keystroke timing shared by qxmemo-demo and qx-plain-anchor, so both sides
// of the comparison time exactly the same thing: one key press sent to the
// widget, through the event loop, to the end of the paint it causes (what
// the widget marked dirty, not a forced repaint of the whole view), with the
// same font, view size, number of keystrokes and warm-up.
//
// The caret stands at the end of the text; a few keystrokes warm the caches
// first, then every keystroke is timed. An untimed Enter every 40 characters
// keeps the line inside the window, so no keystroke scrolls sideways.

#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace qxbench {

struct TKeystrokeTimes
{
    double WallMs = 0;      // median wall time of one keystroke
    double CpuMs = 0;       // median CPU time of the thread meanwhile
    double Paints = 0;      // paint events per keystroke
    double PaintedView = 0; // painted area per keystroke, as a share of the view
};

inline void SendKey(QWidget &w, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &release);
}

// Counts the paint events of one widget and the area they cover.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *w) : W(w) { w->installEventFilter(this); }
    ~TPaintCounter() override { W->removeEventFilter(this); }
    int Count = 0;
    qint64 Area = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == W && e->type() == QEvent::Paint) {
            ++Count;
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                Area += qint64(r.width()) * r.height();
        }
        return false;
    }

private:
    QWidget *W;
};

inline double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the event loop until the paints a keystroke caused are done;
// pending() says whether the widget still has work queued for the loop.
inline void Settle(const TPaintCounter &counter, const std::function<bool()> &pending)
{
    for (int pass = 0; pass < 20; ++pass) {
        const int before = counter.Count;
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        if (counter.Count == before && !(pending && pending()))
            break;
    }
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// target receives the keys, view is the widget that paints the text. With
// wholeView, every keystroke is followed by a repaint of the whole view as
// well (what a scroll or a page key costs), to compare full-screen paints.
inline TKeystrokeTimes TimeKeystrokes(QWidget &target, QWidget &view, const std::function<bool()> &pending = {},
                                      bool wholeView = false, int warmUp = 20, int timed = 400)
{
    TPaintCounter counter(&view);
    Settle(counter, pending);
    std::vector<double> wall, cpu;
    int onLine = 0;
    int paints = 0;
    qint64 area = 0;
    for (int i = 0; i < warmUp + timed; ++i) {
        if (onLine == 40) {
            SendKey(target, Qt::Key_Return, QStringLiteral("\r"));
            Settle(counter, pending);
            onLine = 0;
        }
        const int paintsBefore = counter.Count;
        const qint64 areaBefore = counter.Area;
        QElapsedTimer t;
        t.start();
        const double c0 = ThreadCpuMs();
        SendKey(target, Qt::Key_X, QStringLiteral("x"));
        Settle(counter, pending);
        if (wholeView)
            view.repaint();
        const double c1 = ThreadCpuMs();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ++onLine;
        if (i < warmUp)
            continue;
        wall.push_back(ms);
        cpu.push_back(c1 - c0);
        paints += counter.Count - paintsBefore;
        area += counter.Area - areaBefore;
    }
    TKeystrokeTimes r;
    r.WallMs = Median(wall);
    r.CpuMs = Median(cpu);
    const double viewArea = double(view.width()) * view.height();
    if (timed > 0) {
        r.Paints = double(paints) / timed;
        r.PaintedView = viewArea > 0 ? double(area) / viewArea / timed : 0;
    }
    return r;
}

// Both timings as printed by the two programs' keystrokes step.
inline void PrintKeystrokes(QWidget &target, QWidget &view, const std::function<bool()> &pending = {})
{
    for (const bool whole : {false, true}) {
        const TKeystrokeTimes k = TimeKeystrokes(target, view, pending, whole);
        std::printf("%s %.3f cpu %.3f paints %.2f painted-share %.3f\n", whole ? "keystrokes-whole-view" : "keystrokes",
                    k.WallMs, k.CpuMs, k.Paints, k.PaintedView);
    }
}

} // namespace qxbench

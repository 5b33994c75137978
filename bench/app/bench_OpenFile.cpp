// Opening a large C file in the main window, as a user meets it: each run is
// a fresh process that starts the window, opens the file through OpenFile
// (sniff, load, syntax, fold options) and waits for the first painted screen.
//
//   OpenToFirstPaint/<MB>   36 MB (1,000,000 lines) and 100 MB, and each at a
//                           quarter size; time of the open to first paint
//                           (counter), switch = the syntax menu switching the
//                           document to HTML and back, repainted (ms each),
//                           peak_MB = the process's peak memory, base_MB = its
//                           memory before the open
//   VimQuit/<MB>            vim -es -u NONE -c q on the same file, for scale
//
// The files are made once in $QX_BENCH_DIR (default /tmp/qx-bench). With
// $QX_BENCH_STEPS set, a child also tells when OpenFile returned (the rest up
// to the figure is the first paint).

#include "tests/common/FormControls.h"
#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchChild.h"
#include "BenchFiles.h"
#include "BenchWindow.h"

#include <sys/resource.h>

#include <cstdio>

using qx::test::Controls;

using namespace qx;
using bench::BenchFolder;
using bench::PeakMegabytes;

namespace {

// A C file of `megabytes` MB: 36 bytes a line, so 36 MB is 1,000,000 lines.
QString CFile(int megabytes)
{
    return bench::CFileOfSize(QStringLiteral("big%1.c").arg(megabytes), qint64(megabytes) * 1000 * 1000);
}

// The child: one window, one open, one first paint.
int RunChild(int argc, char **argv, const QString &file)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TBenchWindow window;
    TMainForm &form = *window.Form;
    const double base = PeakMegabytes();

    QElapsedTimer timer;
    timer.start();
    if (!form.OpenFile(file))
        return 2;
    if (qEnvironmentVariableIsSet("QX_BENCH_STEPS"))
        std::fprintf(stderr, "open returned after %.1f ms\n", double(timer.nsecsElapsed()) / 1e6);
    TQxMemo *memo = form.ActiveMemo();
    if (!memo)
        return 3;
    // The first painted screen: the viewport's paint event has run.
    bench::WaitForPaint(memo->viewport());
    const double openMs = double(timer.nsecsElapsed()) / 1e6;

    // Switching the syntax from the menu, repainted, there and back.
    auto item = [&form](const QString &caption) -> QAction * {
        for (QAction *action : Controls(form).ElSyntaxMenu()->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    };
    double switchMs = -1;
    if (QAction *html = item(QStringLiteral("HTML")); html && item(QStringLiteral("C/C++"))) {
        timer.restart();
        html->trigger();
        memo->viewport()->repaint();
        item(QStringLiteral("C/C++"))->trigger();
        memo->viewport()->repaint();
        switchMs = double(timer.nsecsElapsed()) / 1e6 / 2;
    }
    std::printf("%.3f %.3f %.1f %.1f %d\n", openMs, switchMs, PeakMegabytes(), base,
                memo->Core().Lines()->Count());
    std::fflush(stdout);
    form.close();
    return 0;
}

void BM_OpenToFirstPaint(benchmark::State &state)
{
    const QString file = CFile(int(state.range(0)));
    double open = 0, sw = 0, peak = 0, base = 0, lines = 0;
    for (auto _ : state) {
        const QList<double> parts = bench::ChildFigures(state, {QStringLiteral("--child"), file}, 5);
        if (parts.isEmpty())
            return;
        open = parts[0];
        sw = parts[1];
        peak = parts[2];
        base = parts[3];
        lines = parts[4];
        state.SetIterationTime(open / 1000.0);
    }
    state.counters["switch_ms"] = sw;
    state.counters["peak_MB"] = peak;
    state.counters["base_MB"] = base;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(9)->Arg(36)->Arg(25)->Arg(100)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_VimQuit(benchmark::State &state)
{
    const QString vim = QStandardPaths::findExecutable(QStringLiteral("vim"));
    if (vim.isEmpty()) {
        state.SkipWithError("vim is not installed");
        return;
    }
    const QString file = CFile(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess child;
        child.start(vim, {QStringLiteral("-es"), QStringLiteral("-u"), QStringLiteral("NONE"), QStringLiteral("-c"),
                          QStringLiteral("q"), file});
        child.waitForFinished(600000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_VimQuit)->Arg(9)->Arg(36)->Arg(25)->Arg(100)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::BenchOrChildMain(argc, argv, RunChild);
}

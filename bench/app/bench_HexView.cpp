// Opening a large binary file in a hex tab of the main window, as a user
// meets it: each run is a fresh process that starts the window, opens the
// file through OpenFile (sniffed as binary, read into the hex view) and
// waits for the first painted screen; then it repaints full screens.
//
//   HexOpenToFirstPaint/<MB>   50 MB and 200 MB (and 12 MB, a quarter of
//                              50); time of the open to the first paint
//                              (counter), paint_ms = one full screen
//                              repainted (mean of 200 at scattered rows,
//                              half of them with a selection across the
//                              screen), paint_cpu_ms = the same in the
//                              thread's processor time, peak_MB = the process's peak memory,
//                              base_MB = its memory before the open
//
// The files are made once in $QX_BENCH_DIR (default /tmp/qx-bench).

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/shell/Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "BenchChild.h"
#include "BenchFiles.h"
#include "BenchWindow.h"

#include <cstdio>
#include <ctime>

using namespace qx;
using bench::BenchFolder;
using bench::PeakMegabytes;

namespace {

// The calling thread's processor time in nanoseconds: on a busy machine
// the wall time of a paint includes waits for a processor.
double ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// A binary file of `megabytes` MB: pseudo-random bytes with runs of zeros.
QString BinaryFile(int megabytes)
{
    const QString path = BenchFolder() + QStringLiteral("/big%1.bin").arg(megabytes);
    const qint64 bytes = qint64(megabytes) * 1000 * 1000;
    if (QFileInfo(path).size() == bytes)
        return path;
    QDir().mkpath(BenchFolder());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QRandomGenerator random(7);
    QByteArray block(1 << 20, '\0');
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = i % 64 < 8 ? '\0' : char(random.bounded(256));
    qint64 written = 0;
    while (written < bytes)
        written += file.write(block.constData(), qMin<qint64>(block.size(), bytes - written));
    return path;
}

int RunChild(int argc, char **argv, const QString &file)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TBenchWindow window;
    TMainForm &form = *window.Form;
    form.resize(1280, 1000);
    QApplication::processEvents();
    const double base = PeakMegabytes();

    QElapsedTimer timer;
    timer.start();
    if (!form.OpenFile(file))
        return 2;
    TDocumentTab *document = form.ActiveDocument();
    TQxHexView *hex = document ? document->Hex() : nullptr;
    if (!hex)
        return 3;
    bench::WaitForPaint(hex->viewport());
    const double openMs = double(timer.nsecsElapsed()) / 1e6;

    // Full screens at rows spread over the file, every other one with a
    // selection that covers the whole screen.
    QRandomGenerator random(3);
    const int rows = hex->viewport()->height() / qMax(1, hex->fontMetrics().height());
    const qint64 lastRow = hex->Size() / 16;
    const int paints = 200;
    double paintNs = 0, paintCpuNs = 0;
    for (int i = 0; i < paints; ++i) {
        const qint64 row = qint64(random.bounded(double(lastRow)));
        hex->SetTopRow(row);
        if (i % 2)
            hex->SetSelection(row * 16 + 3, (row + rows) * 16 + 5);
        else
            hex->SetCaretOffset(row * 16 + 20);
        const double cpu = ThreadCpuNs();
        timer.restart();
        hex->viewport()->repaint();
        paintNs += double(timer.nsecsElapsed());
        paintCpuNs += ThreadCpuNs() - cpu;
    }
    std::printf("%.3f %.4f %.1f %.1f %d %.4f\n", openMs, paintNs / paints / 1e6, PeakMegabytes(),
                base, rows, paintCpuNs / paints / 1e6);
    std::fflush(stdout);
    form.close();
    return 0;
}

void BM_HexOpenToFirstPaint(benchmark::State &state)
{
    const QString file = BinaryFile(int(state.range(0)));
    double open = 0, paint = 0, peak = 0, base = 0, rows = 0, paintCpu = 0;
    for (auto _ : state) {
        const QList<double> parts = bench::ChildFigures(state, {QStringLiteral("--child"), file}, 6);
        if (parts.isEmpty())
            return;
        open = parts[0];
        paint = parts[1];
        peak = parts[2];
        base = parts[3];
        rows = parts[4];
        paintCpu = parts[5];
        state.SetIterationTime(open / 1000.0);
    }
    state.counters["paint_ms"] = paint;
    state.counters["paint_cpu_ms"] = paintCpu;
    state.counters["peak_MB"] = peak;
    state.counters["base_MB"] = base;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HexOpenToFirstPaint)
    ->Arg(12)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::BenchOrChildMain(argc, argv, RunChild);
}

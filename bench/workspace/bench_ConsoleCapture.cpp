// Console capture into the message list and the explorer's file listing.
//
//   bench_ConsoleCapture                   Google Benchmark runs of the line splitter
//   bench_ConsoleCapture capture N         `seq 1 N` captured into a list, timed to the end
//   bench_ConsoleCapture idle SECONDS      CPU time of this process while a child sleeps
//   bench_ConsoleCapture listing FOLDER    the file list of FOLDER to its first paint and to
//                                          the end of reading
// run_console.sh runs them beside their floors.

#include "workspace/ConsoleLines.h"
#include "workspace/ConsoleOutput.h"
#include "workspace/ConsolePipe.h"
#include "localfiles/ShellControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>

using namespace qx;

namespace {

// Each named mode drives the real objects inside one process and prints its own figures, while
// main hands every other command line to Google Benchmark. Capture and idle wire a TPipe's two
// callbacks to a TConsoleOutput over a list, start a child, then turn the event loop until the
// finish callback sets a local flag. CPU cost is the difference between two CpuSeconds readings
// taken around that wait. Listing uses an event filter instead, as the moment it wants is a paint.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of this process over its threads. RUSAGE_SELF leaves children out, so
    // what seq or sleep burns is not in the figure.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int RunCapture(const char *count)
{
    QListWidget list;
    list.setUniformItemSizes(true);
    list.resize(600, 300);
    list.show();
    TConsoleOutput output(&list);
    TPipe pipe;
    bool finished = false;
    qint64 bytes = 0;
    // Both callbacks are set before Execute, so no output can arrive without a receiver. Bytes are
    // counted raw, newlines included: `seq 1 10` gives 9 * 2 + 3 = 21.
    pipe.OnData = [&](const QByteArray &data) {
        bytes += data.size();
        output.Append(data);
    };
    // Finish comes before the flag, so once the loop below ends the output has been told to
    // finish, and that work is inside the measured time.
    pipe.OnFinished = [&] {
        output.Finish();
        finished = true;
    };
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = CpuSeconds();
    pipe.Execute(QStringLiteral("seq"), {QStringLiteral("1"), QString::fromLatin1(count)});
    // WaitForMoreEvents blocks until something arrives. Polling here would add CPU time of its own
    // to the result.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("captured %d lines, %lld bytes in %.3f s: %.0f lines/s, %.1f MB/s, CPU %.3f s\n", list.count(),
                static_cast<long long>(bytes), seconds, list.count() / seconds, double(bytes) / seconds / 1e6,
                CpuSeconds() - cpu0);
    std::printf("last row: %s\n", qPrintable(list.item(list.count() - 1)->text()));
    return 0;
}

int RunIdle(const char *seconds)
{
    QListWidget list;
    TConsoleOutput output(&list);
    TPipe pipe;
    bool finished = false;
    // The output is connected although sleep prints nothing, so whatever the pipe and the output
    // cost while waiting shows up in the CPU figure.
    pipe.OnData = [&](const QByteArray &data) { output.Append(data); };
    pipe.OnFinished = [&] { finished = true; };
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = CpuSeconds();
    pipe.Execute(QStringLiteral("sleep"), {QString::fromLatin1(seconds)});
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("child slept %.2f s; this process used %.4f s of CPU meanwhile\n", double(timer.nsecsElapsed()) / 1e9,
                CpuSeconds() - cpu0);
    return 0;
}

// Notes the first paint of the list's viewport that shows rows.
class TPaintWatch : public QObject
{
public:
    // The timer is held by reference because RunListing starts it only after the watch is built
    // and installed.
    TPaintWatch(TFileListBoxEx &list, QElapsedTimer &timer) : FList(list), FTimer(timer) {}
    // Nanoseconds on the shared timer; -1 means no paint with rows yet, which the loop in
    // RunListing tests for.
    qint64 FirstPaint = -1;

protected:
    // Paints of a still empty list are passed over. A filter sees the event before the viewport
    // does, so the time noted is the start of that paint. The event is passed on, otherwise the
    // rows would not be drawn.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && FirstPaint < 0
            && FList.model()->rowCount(FList.rootIndex()) > 0)
            FirstPaint = FTimer.nsecsElapsed();
        return QObject::eventFilter(object, event);
    }

private:
    TFileListBoxEx &FList;
    QElapsedTimer &FTimer;
};

int RunListing(const char *folder)
{
    TFileListBoxEx list;
    list.resize(300, 600);
    list.show();
    // Handles the events of showing the empty list before the clock starts.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    TPaintWatch watch(list, timer);
    // An item view paints on its viewport, so a filter on the list itself would miss these events.
    list.viewport()->installEventFilter(&watch);
    timer.start();
    list.SetDirectory(QString::fromLocal8Bit(folder));
    // Reading and painting may finish in either order, so the loop waits for both.
    while (!list.Loaded() || watch.FirstPaint < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Read after the loop, so it covers whichever of the two came last.
    const qint64 loaded = timer.nsecsElapsed();
    std::printf("first paint with rows after %.3f s; folder read (%d files) after %.3f s\n",
                double(watch.FirstPaint) / 1e9, list.model()->rowCount(list.rootIndex()), double(loaded) / 1e9);
    return 0;
}

void BM_SplitLines(benchmark::State &state)
{
    QByteArray data;
    for (int i = 0; i < 200000; ++i)
        data += QByteArray::number(i) + "\n";
    for (auto _ : state) {
        TConsoleLineSplitter splitter;
        qsizetype lines = 0;
        // The 1,288,890 bytes go in as 314 pieces of 4095 and a last one of 3060, which qMin keeps
        // inside the data. The splitter is new in each pass, so no partial line carries over.
        for (qsizetype at = 0; at < data.size(); at += 4095)
            lines += splitter.Feed(QByteArrayView(data.constData() + at, qMin<qsizetype>(4095, data.size() - at))).size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_SplitLines);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "capture") == 0)
        return RunCapture(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "idle") == 0)
        return RunIdle(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "listing") == 0)
        return RunListing(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

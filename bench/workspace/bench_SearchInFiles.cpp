// Find and replace in a folder tree through the real front end: the worker
// thread, the progress box and the results tree, in a fresh process.
//
//   bench_SearchInFiles gen DIR FILES KB PERCENT   a seeded tree: FILES files of
//                                                  about KB kilobytes, PERCENT of
//                                                  them with one hit line or more
//   bench_SearchInFiles find DIR TEXT COUNTS       plain, case-sensitive find,
//                                                  started as soon as the process
//                                                  can, the window made while it
//                                                  runs; per-file hit counts to
//                                                  COUNTS
//   bench_SearchInFiles find-ready DIR TEXT COUNTS the same find started with the
//                                                  window up and drawn, as the
//                                                  Find button starts it
//   bench_SearchInFiles replace DIR TEXT NEW       replace in every file
//   bench_SearchInFiles engine DIR TEXT            the worker alone, no window
//   bench_SearchInFiles walk DIR                   the folder walk alone
//
// find and replace print the wall time from the worker's start, the time to
// the first hit in the tree, the longest wait of the event loop while the box
// was up, the peak memory and the set-up before the start. With QX_SIF_CLOCK
// set, the wall clock (ms) at main's start and after the counts go to stderr:
// beside the clock around the process they give its start and its exit.
// run_searchinfiles.sh and run_searchtrees.sh set these beside grep, rg and sed.

#include "workspace/FileWalker.h"
#include "workspace/SearchHost.h"
#include "workspace/SearchInFiles.h"
#include "workspace/SearchInFilesProgress.h"
#include "workspace/SearchResults.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

using namespace qx;

namespace {

// From main's start: the application made, the search started.
QElapsedTimer MainStart;
qint64 AppMs = 0;

class TBenchHost : public IQxSearchHost
{
public:
    TQxMemo *ActiveMemo() const override { return nullptr; }
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    void ShowMessage(const QString &) override {}
    void ShowError(const QString &) override {}
    void ShowMessagePage(int) override {}
    bool ConfirmStopMacroRecording() override { return true; }
    QList<TQxMemo *> OpenMemos() const override { return {}; }
    TQxMemo *ShowDocument(const QString &, bool) override { return nullptr; }
    QString ReadSetting(const QString &, const QString &, const QString &def) const override { return def; }
    void WriteSetting(const QString &, const QString &, const QString &) override {}
};

// CPU time of the calling thread in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// CPU time of the whole process (every thread) in milliseconds.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Generate(const QString &root, int files, int kb, int percent)
{
    QRandomGenerator random(4102);
    const char *words[] = {"alpha", "beta", "gamma", "delta", "<div class=\"x\">", "</div>", "return", "value",
                           "function", "needle_not", "hay", "stack", "{", "}", "0123", "lorem", "ipsum"};
    const int perFolder = 200;
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/d%1/e%2").arg(i / (perFolder * 10)).arg(i / perFolder);
        if (i % perFolder == 0)
            QDir().mkpath(folder);
        QByteArray data;
        data.reserve(kb * 1024 + 200);
        const bool hits = int(random.bounded(100)) < percent;
        while (data.size() < kb * 1024) {
            QByteArray line;
            const int n = 4 + int(random.bounded(12));
            for (int w = 0; w < n; ++w) {
                line += words[random.bounded(int(sizeof words / sizeof *words))];
                line += ' ';
            }
            if (hits && random.bounded(40) == 0)
                line += "needle_hit";
            data += line + '\n';
        }
        if (hits && !data.contains("needle_hit"))
            data += "needle_hit\n";
        QFile f(folder + QStringLiteral("/f%1.%2").arg(i).arg(i % 3 == 0 ? "html" : i % 3 == 1 ? "js" : "txt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}

// A case-sensitive search of `find` in every file under `root`.
TAdvSearchOptions FolderSearch(const QString &root, const QString &find)
{
    TAdvSearchOptions options;
    options.Current = false;
    options.Folder = true;
    options.SubFolders = true;
    options.Case = true;
    options.szFolder = root;
    options.FindText = find;
    return options;
}

// `early`: the worker starts before the window is made, which is then made,
// shown and drawn while it searches (the whole process as short as it can
// be); otherwise the window is up and drawn first, as when the Find button
// is clicked in the program, and the box is made while the worker runs.
int Run(const QString &root, const QString &find, const QString &replacement, bool replace, const QString &countsFile,
        bool early)
{
    TAdvSearchOptions options = FolderSearch(root, find);
    options.Replace = replace;
    options.ReplaceText = replacement;
    TAdvSearchThread worker(options, {});
    QElapsedTimer clock;
    double cpuBefore = 0;
    qint64 setUpMs = 0;
    auto start = [&] {
        cpuBefore = ProcessCpuMs();
        setUpMs = MainStart.elapsed();
        clock.start();
        worker.start();
    };
    if (early)
        start();
    TBenchHost host;
    TSearchResultsView results(host);
    results.resize(800, 400);
    results.show();
    if (!early) {
        // Fonts are loaded and the first paint is done outside the timing.
        TSearchProgress warm(host);
        warm.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // A 4 ms tick on the window's event loop: the longest gap between two
    // ticks is the longest the window could not answer (a finer one would
    // cost the measured process a thousand wake-ups a second).
    qint64 firstHit = -1, lastTick = -1, longestGap = 0;
    // The window thread's own work within that gap: the rest of a gap is time
    // the thread was not running (the machine was busy elsewhere).
    double lastCpu = 0, gapCpu = 0, longestBusy = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double cpu = ThreadCpuMs();
        if (lastTick >= 0) {
            if (now - lastTick > longestGap) {
                longestGap = now - lastTick;
                gapCpu = cpu - lastCpu;
            }
            longestBusy = std::max(longestBusy, cpu - lastCpu);
        }
        lastTick = now;
        lastCpu = cpu;
    });
    // The first row the tree takes, whatever the tick.
    QObject::connect(&results.Model(), &QAbstractItemModel::rowsInserted, &results, [&] {
        if (firstHit < 0)
            firstHit = clock.elapsed();
    });
    if (!early)
        start();
    tick.start(4);
    const TQxSearchInFilesStats stats = RunSearchWorker(host, results, worker, nullptr);
    tick.stop();
    // To the last hit row in the tree, drawn.
    results.Flush();
    results.viewport()->repaint();
    const qint64 wall = clock.elapsed();
    const double cpu = ProcessCpuMs() - cpuBefore;
    int hits = 0, files = 0;
    QFile out(countsFile);
    const bool writeCounts = !countsFile.isEmpty() && out.open(QIODevice::WriteOnly);
    const TQxSearchResultsModel &model = results.Model();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex node = model.index(i, 0);
        if (node.data(rrKind).toInt() != rkFile)
            continue;
        ++files;
        hits += model.rowCount(node);
        if (writeCounts)
            out.write(QFile::encodeName(node.data(rrFileName).toString()) + ':'
                      + QByteArray::number(model.rowCount(node)) + '\n');
    }
    std::printf("%s: %.3f s wall, search cpu %.0f ms, first hit after %lld ms, longest event-loop wait %lld ms (window thread "
                "busy %.1f ms of it; longest busy stretch %.1f ms; longest hand-over %lld ms), %d files searched, "
                "%d files with %d hits, %d files written, peak %ld KB, set-up %lld ms (application %lld ms), counted at %lld ms\n",
                replace ? "replace" : "find", double(wall) / 1000.0, cpu, firstHit, longestGap, gapCpu, longestBusy,
                stats.LongestDrainMs,
                stats.FilesSearched, files, hits, stats.FilesWritten, PeakKb(), setUpMs, AppMs, MainStart.elapsed());
    if (qEnvironmentVariableIsSet("QX_SIF_CLOCK"))
        std::fprintf(stderr, "counted %lld\n", (long long)QDateTime::currentMSecsSinceEpoch());
    return 0;
}

// The worker alone, its hits taken as they come, without the window.
int RunEngine(const QString &root, const QString &find)
{
    const TAdvSearchOptions options = FolderSearch(root, find);
    QElapsedTimer clock;
    clock.start();
    TAdvSearchThread worker(options, {});
    worker.start();
    size_t hits = 0;
    std::vector<TQxFileHits> files;
    std::vector<TQxFileNote> notes;
    QString current;
    for (bool running = true; running;) {
        running = !worker.isFinished();
        while (worker.TakeResults(files, notes, current, 100000) || !files.empty()) {
            for (const TQxFileHits &f : files)
                hits += f.Spots.size();
            files.clear();
        }
        if (running)
            QThread::msleep(1);
    }
    std::printf("engine: %.3f s wall, %zu hits, peak %ld KB\n", double(clock.elapsed()) / 1000.0, hits, PeakKb());
    if (qEnvironmentVariableIsSet("QX_SIF_CLOCK"))
        std::fprintf(stderr, "counted %lld\n", (long long)QDateTime::currentMSecsSinceEpoch());
    return 0;
}

// The folder walk alone: every file name listed, nothing read.
int RunWalk(const QString &root)
{
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ProcessCpuMs();
    TQxFileWalkOptions options;
    options.SubFolders = true;
    size_t files = 0;
    ListFolderFiles(root, options, nullptr, [&files](QString &&) { ++files; });
    std::printf("walk: %.3f s wall, cpu %.0f ms, %zu files\n", double(clock.elapsed()) / 1000.0,
                ProcessCpuMs() - cpuBefore, files);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    MainStart.start();
    if (qEnvironmentVariableIsSet("QX_SIF_CLOCK"))
        std::fprintf(stderr, "main %lld\n", (long long)QDateTime::currentMSecsSinceEpoch());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppMs = MainStart.elapsed();
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args[1] == QLatin1String("gen"))
        return Generate(args[2], args[3].toInt(), args[4].toInt(), args[5].toInt());
    if (args.size() >= 5 && args[1] == QLatin1String("find"))
        return Run(args[2], args[3], QString(), false, args[4], true);
    if (args.size() >= 5 && args[1] == QLatin1String("find-ready"))
        return Run(args[2], args[3], QString(), false, args[4], false);
    if (args.size() >= 4 && args[1] == QLatin1String("engine"))
        return RunEngine(args[2], args[3]);
    if (args.size() >= 3 && args[1] == QLatin1String("walk"))
        return RunWalk(args[2]);
    if (args.size() >= 5 && args[1] == QLatin1String("replace"))
        return Run(args[2], args[3], args[4], true, QString(), false);
    std::fprintf(stderr, "usage: bench_SearchInFiles gen DIR FILES KB PERCENT | find DIR TEXT COUNTS | find-ready DIR TEXT COUNTS | "
                         "replace DIR TEXT NEW | engine DIR TEXT | walk DIR\n");
    return 2;
}

// Saving from the main window, as a user meets it: each run is a fresh
// process that starts the window, opens a large C file, marks it modified and
// saves it with Save (the tab's encoding, written beside and renamed).
//
//   SaveDocument/<MB>/<encoding>   25 and 100 MB; encoding code 1 ANSI (as
//                                  opened) or 2 UTF-8; MB_per_s = file size /
//                                  Save time, peak_MB = the process's peak
//                                  memory, open_MB = its peak after the open,
//                                  encode_ms and write_ms = the line store's
//                                  encoding and the atomic write, apart
//   ChangedOnDiskCheck/<tabs>      50 and 200 open tabs with WarnChange on;
//                                  the time of one tab change (CheckFileChanged
//                                  and the status update, no file changed) and
//                                  of one activation check alone, in ms
//
// The files are made once in $QX_BENCH_DIR (default /tmp/qx-bench).

#include "tests/common/FormControls.h"
#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "BenchWindow.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using qx::test::Controls;

using namespace qx;
using bench::BenchFolder;
using bench::PeakMegabytes;

namespace {

// A C file of `megabytes` MB with 36-byte lines.
QString CFile(int megabytes)
{
    return bench::CFileOfSize(QStringLiteral("save%1.c").arg(megabytes), qint64(megabytes) * 1000 * 1000);
}

// The window of one child run; with `warnChange` the changed-on-disk
// question is switched on.
struct TChildWindow : bench::TBenchWindow
{
    explicit TChildWindow(bool warnChange)
        : TBenchWindow([warnChange](TSettingsIni &ini) {
              if (warnChange)
                  ini.WriteString(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), QStringLiteral("1"));
          })
    {
    }
};

int RunSaveChild(const QString &file, int encoding)
{
    TChildWindow window(false);
    // Saved as a copy beside the source, so the source stays for the next run.
    const QString copy = file + QStringLiteral(".saved");
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return 2;
    if (!window.Form->OpenFile(copy))
        return 3;
    TQxMemo *memo = window.Form->ActiveMemo();
    if (!memo)
        return 4;
    const double openPeak = PeakMegabytes();
    memo->Core().Document().SetEncoding(
        qx::platform::EncodingOfCode(encoding).value_or(qx::platform::TTextEncoding::Ansi));
    memo->Core().SetModified(true);
    QElapsedTimer timer;
    timer.start();
    const bool saved = window.Form->Saving().FileSaveClick();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const qint64 size = QFileInfo(copy).size();
    if (!saved)
        return 5;
    const double peak = PeakMegabytes();
    // The two halves of a save, apart: encoding the lines, writing the bytes.
    timer.restart();
    const QByteArray bytes = memo->Core().Lines()->Encoded(memo->Core().FileState().Format);
    const double encodeMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    platform::WriteFileAtomically(copy, bytes);
    const double writeMs = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(copy);
    std::printf("%.3f %lld %.1f %.1f %.3f %.3f\n", ms, size, peak, openPeak, encodeMs, writeMs);
    return 0;
}

int RunCheckChild(int tabs)
{
    TChildWindow window(true);
    TMainForm &form = *window.Form;
    const QString folder = BenchFolder() + QStringLiteral("/tabs");
    QDir().mkpath(folder);
    for (int i = 0; i < tabs; ++i) {
        const QString path = folder + QStringLiteral("/f%1.txt").arg(i);
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return 2;
            file.write("some text\r\n");
        }
        if (!form.OpenFile(path))
            return 3;
    }
    QApplication::processEvents();
    constexpr int rounds = 1000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        Controls(form).PageControl()->setCurrentIndex(i % tabs);
    const double switchMs = double(timer.nsecsElapsed()) / 1e6 / rounds;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        form.FileWatch().CheckFileChanged();
    const double checkMs = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%.4f %.4f %.1f\n", switchMs, checkMs, PeakMegabytes());
    return 0;
}

QList<QByteArray> RunChild(const QStringList &arguments, benchmark::State &state)
{
    QProcess child;
    child.start(QStringLiteral("/proc/self/exe"), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        state.SkipWithError("the child process failed");
        return {};
    }
    return child.readAllStandardOutput().trimmed().split(' ');
}

void BM_SaveDocument(benchmark::State &state)
{
    const QString file = CFile(int(state.range(0)));
    double ms = 0, size = 0, peak = 0, openPeak = 0, encodeMs = 0, writeMs = 0;
    for (auto _ : state) {
        const QList<QByteArray> parts =
            RunChild({QStringLiteral("--save"), file, QString::number(state.range(1))}, state);
        if (parts.size() < 4)
            return;
        ms = parts[0].toDouble();
        size = parts[1].toDouble();
        peak = parts[2].toDouble();
        openPeak = parts[3].toDouble();
        encodeMs = parts.value(4).toDouble();
        writeMs = parts.value(5).toDouble();
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["MB_per_s"] = size / 1e6 / (ms / 1000.0);
    state.counters["peak_MB"] = peak;
    state.counters["open_MB"] = openPeak;
    state.counters["encode_ms"] = encodeMs;
    state.counters["write_ms"] = writeMs;
}
BENCHMARK(BM_SaveDocument)->Args({25, 1})->Args({100, 1})->Args({25, 2})->Args({100, 2})->Iterations(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChangedOnDiskCheck(benchmark::State &state)
{
    double switchMs = 0, checkMs = 0, peak = 0;
    for (auto _ : state) {
        const QList<QByteArray> parts = RunChild({QStringLiteral("--check"), QString::number(state.range(0))}, state);
        if (parts.size() < 3)
            return;
        switchMs = parts[0].toDouble();
        checkMs = parts[1].toDouble();
        peak = parts[2].toDouble();
        state.SetIterationTime(switchMs / 1000.0);
    }
    state.counters["tab_change_ms"] = switchMs;
    state.counters["check_ms"] = checkMs;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ChangedOnDiskCheck)->Arg(50)->Arg(200)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && (std::strcmp(argv[1], "--save") == 0 || std::strcmp(argv[1], "--check") == 0)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        if (std::strcmp(argv[1], "--save") == 0 && argc == 4)
            return RunSaveChild(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return RunCheckChild(std::atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

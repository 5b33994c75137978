// Listing a remote folder into the FTP tab of the real main window (offscreen)
// against a local proftpd, beside Debian's lftp listing the same folder
// ("cls -l", a fresh process each run, log-in included). Folders of 250 and
// 1,000 files. Figures: the panel's relist in an open session, a connect
// with its first listing, lftp's run, and the longest the window's event
// loop stood still while the panel listed (a 5 ms timer watches it).
#include "app/shell/Main.h"
#include "remote/RemoteFeature.h"
#include "remote/RemoteSession.h"
#include "remote/ui/FtpForm.h"
#include "support/ProftpdServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace qx;

namespace {

// Answers each prompt at once with cancel, false or 0. Nobody can answer a dialog offscreen, so a
// real one would hang the benchmark.
class TQuietPrompts : public IQxPrompts
{
public:
    int MsgBox(const QString &, const QString &, TMsgDlgButtons) override { return mrCancel; }
    bool WideInputQuery(const QString &, const QString &, QString &, bool) override { return false; }
    bool AnsiInputQuery(const QString &, const QString &, QByteArray &, bool) override { return false; }
    void ShowAbout() override {}
    int ExecDialog(QDialog &) override { return 0; }
};

// Benchmark functions receive just their state, so the server and data folder reach them through
// these pointers. They point at locals of main, which sets them before the benchmarks run.
test::TProftpdServer *Server = nullptr;
QTemporaryDir *Data = nullptr;
TQuietPrompts Prompts;

// The leading slash matters: MakeFolder appends this to the server's home, and Link puts it
// straight after the port.
QString Folder(int files)
{
    return QStringLiteral("/list%1").arg(files);
}

// Numbers are padded to five digits, so file 7 is file00007.html and all names have the same
// length. Each file holds 9 bytes.
void MakeFolder(int files)
{
    const QString dir = Server->Home() + Folder(files);
    QDir().mkpath(dir);
    for (int i = 0; i < files; ++i) {
        QFile f(dir + QStringLiteral("/file%1.html").arg(i, 5, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("<p>x</p>\n");
    }
}

QString Link(int files)
{
    return QStringLiteral("ftp://%1:%2@127.0.0.1:%3%4")
        .arg(QLatin1String(test::TProftpdServer::User), QLatin1String(test::TProftpdServer::Password))
        .arg(Server->Port())
        .arg(Folder(files));
}

// Form owns the window. The other two are plain pointers, to be used only while Form is alive.
struct TWindow
{
    std::unique_ptr<TMainForm> Form;
    TQxRemoteFeature *Remote = nullptr;
    TFTPForm *Panel = nullptr;
};

// Builds a real main window whose data folder and registry file lie in the temporary folder, which
// all windows of one run share. Prompts is a global, so it outlives every window.
TWindow MakeWindow()
{
    TMainFormOptions options;
    options.DataFolder = Data->filePath(QStringLiteral("Qx Scrivo"));
    options.RegistryFile = Data->filePath(QStringLiteral("registry.ini"));
    options.Prompts = &Prompts;
    options.ListenForInstances = false;
    auto remote = std::make_unique<TQxRemoteFeature>();
    TWindow w;
    // The pointer has to be taken before the move, since the feature's ownership goes into the
    // options and on to the form.
    w.Remote = remote.get();
    options.Features.push_back(std::move(remote));
    w.Form = std::make_unique<TMainForm>(std::move(options));
    w.Form->show();
    w.Panel = qobject_cast<TFTPForm *>(w.Form->Panels().Panel(panels::FtpPanelForm)->Widget());
    return w;
}

// Waits in the event loop until the session is connected and done listing.
bool WaitListed(TWindow &w, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Returns as soon as nothing is pending, or after about 5 ms of work, so the state and the
        // timeout are checked often.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // A "Done" left by an earlier listing would pass at once. Both callers therefore wait on a
        // newly made window, right after its first connect.
        if (!w.Remote->Session()->Connecting() && w.Remote->Session()->Progress() == QLatin1String("Done"))
            return true;
    }
    return false;
}

// Connects and lists once outside the timed loop, so the iterations measure a relist in an open
// session without the log-in. The row count is checked first, as timing a partial list would mean
// nothing.
void BM_PanelRelist(benchmark::State &state)
{
    const int files = int(state.range(0));
    TWindow w = MakeWindow();
    w.Form->ConnectFtpUrl(Link(files));
    if (!WaitListed(w, 30000) || w.Panel->FTPListView->topLevelItemCount() != files) {
        state.SkipWithError("the panel did not list the folder");
        return;
    }
    qint64 longestStall = 0;
    for (auto _ : state) {
        // Each tick records the gap since the one before. With an idle loop that is about 5 ms; if
        // the loop is held up for 80 ms, the next tick comes late and records about 80. The
        // maximum is kept over all iterations.
        QElapsedTimer last;
        last.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, last.elapsed());
            last.restart();
        });
        watch.start(5);
        QElapsedTimer clock;
        clock.start();
        // Nothing else in this loop handles events, so the watch ticks only if this call does so
        // itself.
        w.Remote->Session()->ListRemoteFolder(Folder(files));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        watch.stop();
    }
    state.counters["longest_stall_ms"] = double(longestStall);
    state.counters["rows"] = w.Panel->FTPListView->topLevelItemCount();
    w.Form->close();
}

// Each iteration gets a new window, so every connect starts without a session. Building the window
// happens before the clock starts and is not counted.
void BM_PanelConnectAndList(benchmark::State &state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        TWindow w = MakeWindow();
        QElapsedTimer clock;
        clock.start();
        w.Form->ConnectFtpUrl(Link(files));
        const bool ok = WaitListed(w, 30000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // A failure does not leave the loop here, so the window is still closed below.
        if (!ok || w.Panel->FTPListView->topLevelItemCount() != files)
            state.SkipWithError("the panel did not list the folder");
        w.Form->close();
    }
}

// The time runs from starting lftp to its exit, so process start and log-in count, as in the
// connect benchmark above but unlike the relist.
void BM_LftpList(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString lftp = QStandardPaths::findExecutable(QStringLiteral("lftp"));
    if (lftp.isEmpty()) {
        state.SkipWithError("lftp is not installed");
        return;
    }
    const QString script = QStringLiteral("set ftp:ssl-allow no; open -u %1,%2 -p %3 127.0.0.1; cls -l %4")
                               .arg(QLatin1String(test::TProftpdServer::User), QLatin1String(test::TProftpdServer::Password))
                               .arg(Server->Port())
                               .arg(Folder(files));
    for (auto _ : state) {
        QProcess p;
        QElapsedTimer clock;
        clock.start();
        p.start(lftp, {QStringLiteral("-c"), script});
        p.waitForFinished(30000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // "cls -l" prints one line per file, so the newline count shows whether the listing was
        // complete; the exit code alone would not.
        const int lines = p.readAllStandardOutput().count('\n');
        if (p.exitCode() != 0 || lines != files)
            state.SkipWithError("lftp did not list the folder");
    }
}

// Manual time makes the library use the figures set in the loops instead of timing whole
// iterations, which would include building and closing windows.
BENCHMARK(BM_LftpList)->Arg(250)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelConnectAndList)->Arg(250)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRelist)->Arg(250)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Both folders must exist before the benchmarks run, and making them needs the started server's
// home. Without proftpd the program stops with code 1, even if just the lftp benchmark was asked
// for.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared before the server, so it is destroyed after it; the folder and its contents are
    // removed at the end of main.
    QTemporaryDir data;
    Data = &data;
    test::TProftpdServer server;
    const QString why = server.Start();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "no proftpd: %s\n", qPrintable(why));
        return 1;
    }
    Server = &server;
    MakeFolder(250);
    MakeFolder(1000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

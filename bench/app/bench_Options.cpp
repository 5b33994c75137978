// Opening the options dialog, as a user meets it: each run is a fresh
// process that starts the main window on a fresh data folder and then opens
// the dialog from the Options command until it is shown and painted.
//
//   OpenOptions        time of the first opening in the process (fonts
//                      and the page widgets made cold); counters:
//                      second_ms = a second opening in the same process,
//                      peak_MB = the process's peak memory
//
// With "--pictures DIR" it writes a picture of every page to DIR instead.

#include "app/shell/Main.h"
#include "app/options/Options.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "BenchChild.h"
#include "BenchFiles.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace qx;
using bench::PeakMegabytes;

namespace {

// A main window on a fresh data folder whose options dialog `show` answers.
struct TOptionsWindow
{
    QTemporaryDir Root;
    std::unique_ptr<TMainForm> Form;

    explicit TOptionsWindow(std::function<int(TOptionDialog &)> show)
    {
        const QString data = Root.filePath(QStringLiteral("Qx Scrivo"));
        platform::SeedUserDataFolder(platform::ShippedDataFolder(), data);
        qputenv("XDG_CONFIG_HOME", Root.filePath(QStringLiteral("config")).toLocal8Bit());
        TMainFormOptions options;
        options.DataFolder = data;
        options.ListenForInstances = false;
        options.ShowOptions = std::move(show);
        Form = std::make_unique<TMainForm>(std::move(options));
        Form->show();
        QApplication::processEvents();
    }
};

int RunChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QElapsedTimer timer;
    double shownAt = 0;
    TOptionsWindow window([&](TOptionDialog &dialog) {
        dialog.show();
        dialog.grab(); // laid out and painted once
        shownAt = double(timer.nsecsElapsed()) / 1e6;
        return int(QDialog::Rejected);
    });
    timer.start();
    window.Form->OptionsCommands().OpenOptions(false);
    const double first = shownAt;
    timer.restart();
    window.Form->OptionsCommands().OpenOptions(false);
    const double second = shownAt;
    std::printf("%.2f %.2f %.1f\n", first, second, PeakMegabytes());
    return 0;
}

int RunPictures(int argc, char **argv, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(folder);
    TOptionsWindow window([&](TOptionDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        for (int image : {2, 3, 21, 4, 5, 6, 7, 8, 12, 15, 22, 16, 17, 18, 19, 20}) {
            dialog.SelectEntry(image);
            QApplication::processEvents();
            dialog.grab().save(QStringLiteral("%1/options-page%2.png")
                                   .arg(folder)
                                   .arg(dialog.CurrentPage(), 2, 10, QLatin1Char('0')));
        }
        // The ASCII highlighter's preview and the tool form.
        dialog.SelectEntry(4);
        auto *highlighter = dialog.Control<QComboBox>("cboHighlighter");
        highlighter->setCurrentIndex(1);
        emit highlighter->activated(1);
        QApplication::processEvents();
        dialog.grab().save(folder + QStringLiteral("/options-ascii.png"));
        TToolItemForm form(&dialog);
        form.ApplyLanguage();
        form.SetItem({QStringLiteral("Build"), QStringLiteral("/usr/bin/make"), QStringLiteral("/home/me/src"),
                      QStringLiteral("-f [CurrentDocument]"), true, true});
        form.show();
        QApplication::processEvents();
        form.grab().save(folder + QStringLiteral("/options-toolform.png"));
        return int(QDialog::Rejected);
    });
    window.Form->OptionsCommands().OpenOptions(false);
    return 0;
}

void BM_OpenOptions(benchmark::State &state)
{
    double second = 0, peak = 0;
    for (auto _ : state) {
        const QList<double> parts = bench::ChildFigures(state, {QStringLiteral("--child")}, 3);
        if (parts.isEmpty())
            return;
        state.SetIterationTime(parts[0] / 1000.0);
        second = parts[1];
        peak = parts[2];
    }
    state.counters["second_ms"] = second;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_OpenOptions)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--pictures") == 0)
        return RunPictures(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

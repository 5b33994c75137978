// A local pane of the file manager listing a folder, in a fresh process
// (offscreen): from pointing the pane at the folder until every row is in,
// sorted and painted, and the longest the event loop stood still meanwhile
// (a 5 ms timer watches it). Peak memory is measured around the process by
// run_filemanager.sh, which runs it beside `ls -l` on the same folders.
//
//   bench_FileManagerListing FOLDER
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using namespace qx;

namespace {

struct TFigures
{
    double Ms = 0;
    qint64 StallMs = 0;
    int Rows = 0;
};

TFigures ListOnce(TFMForm &form, const QString &folder, int expected)
{
    TShellListView *pane = form.ShellListLeft;
    TFigures f;
    QElapsedTimer last;
    last.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        f.StallMs = std::max(f.StallMs, last.elapsed());
        last.restart();
    });
    watch.start(5);
    QElapsedTimer clock;
    clock.start();
    pane->SetFolder(folder);
    while (clock.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (pane->Loaded() && pane->model()->rowCount() >= expected)
            break;
    }
    // The delayed sort and one paint of the rows.
    QApplication::processEvents();
    pane->viewport()->repaint();
    f.Ms = double(clock.nsecsElapsed()) / 1e6;
    f.StallMs = std::max(f.StallMs, last.elapsed());
    f.Rows = pane->model()->rowCount();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int expected = int(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size());
    TFMForm form{TRemoteContext()};
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    // One listing per process: the model keeps what it has read.
    const TFigures best = ListOnce(form, folder, expected);
    std::printf("listed %d of %d entries in %.1f ms, longest stall %lld ms\n", best.Rows, expected, best.Ms,
                static_cast<long long>(best.StallMs));
    return best.Rows == expected ? 0 : 1;
}

// Printing and encrypted saving of a soft-wrapped big document in the main
// window, each run a fresh process: the document is opened and wrapped to
// the end, untimed; then 20 lines from its middle are printed as a
// selection with syntax colours to the PDF printer, and the whole document
// is saved encrypted. Counters: print_extra_MB and save_extra_MB = the peak
// resident memory each operation added to what the wrapped document held,
// save_ms = the encrypted save, rows of the wrapped document.
//
// Inputs come from bench/whole/gen.py: $QX_WHOLE_DIR (default /tmp/qx-whole).

#include "bench/common/BenchMemory.h"
#include "app/shell/Main.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/QxPrinter.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include "BenchChild.h"
#include "BenchWindow.h"


#include <cstdio>

using namespace qx;

namespace {

using qxbench::DataFile;
using qxbench::ResetPeak;
using qxbench::StatusKb;

int RunChild(int argc, char **argv, const QString &file)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TBenchWindow window;
    TMainForm &form = *window.Form;
    if (!form.OpenFile(file))
        return 2;
    TQxMemo *memo = form.ActiveMemo();
    memo->Core().EditView().WrapRows().SetWordWrap(true);
    memo->Core().EditView().WrapRows().FinishWrap();
    const int rows = memo->Core().Lines()->Count();
    TQxPrinter &printer = form.Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = window.Root.filePath(QStringLiteral("out.pdf"));
    TPrintChoices choices;
    choices.Syntax = true;

    const int middle = rows / 2;
    TQxSelection &selState = memo->Core().EditView().Selection();
    selState.SelStartCol = 0;
    selState.SelStartLine = middle;
    selState.SelEndCol = 1;
    selState.SelEndLine = std::min(rows - 1, middle + 20);
    qint64 before = ResetPeak();
    QElapsedTimer timer;
    timer.start();
    if (!form.Printing().PrintSelection(false, choices))
        return 3;
    const double printMs = double(timer.nsecsElapsed()) / 1e6;
    const double printExtra = double(StatusKb("VmHWM") - before) / 1024.0;

    memo->Core().Document().File().Password = QStringLiteral("secret");
    before = ResetPeak();
    timer.restart();
    if (!form.DocumentController().SaveEncryptedDocument(*memo, window.Root.filePath(QStringLiteral("saved.enc"))).isEmpty())
        return 4;
    const double saveMs = double(timer.nsecsElapsed()) / 1e6;
    const double saveExtra = double(StatusKb("VmHWM") - before) / 1024.0;

    std::printf("%.1f %.1f %.1f %.1f %d\n", printMs, printExtra, saveMs, saveExtra, rows);
    return 0;
}

void BM_WrappedPrintAndSave(benchmark::State &state, const char *name)
{
    const QString file = DataFile(name);
    if (!QFile::exists(file)) {
        state.SkipWithError("generate the inputs with bench/whole/gen.py");
        return;
    }
    QList<double> parts;
    for (auto _ : state) {
        parts = bench::ChildFigures(state, {QStringLiteral("--child"), file}, 5);
        if (parts.isEmpty())
            return;
        state.SetIterationTime(parts[0] / 1000.0);
    }
    state.counters["print_extra_MB"] = parts[1];
    state.counters["save_ms"] = parts[2];
    state.counters["save_extra_MB"] = parts[3];
    state.counters["rows"] = parts[4];
}
BENCHMARK_CAPTURE(BM_WrappedPrintAndSave, c_quarter, "c1mq.c")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WrappedPrintAndSave, c_full, "c1m.c")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WrappedPrintAndSave, prose_quarter, "prose1mq.txt")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WrappedPrintAndSave, prose_full, "prose1m.txt")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::BenchOrChildMain(argc, argv, RunChild);
}

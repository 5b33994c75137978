// Printing a coloured C document to the PDF printer, as a user meets it:
// each run is a fresh process that starts the window, opens the file and
// prints it through the main window's job (syntax colours, line numbers,
// header and footer), then renders preview pages.
//
//   PrintToPdf/<lines>   10,000 lines (about 170 pages) and a quarter of it;
//                        time of the job to the written PDF; counters:
//                        preview_ms = one preview page drawn at page width
//                        (page 100, or the middle page), anchor_ms = the
//                        same text printed by QTextDocument::print to PDF
//                        (same face, size and paper; black, without line
//                        numbers or header: less to draw than the job),
//                        pages, peak_MB = the process's peak memory,
//                        cpu_ms and anchor_cpu_ms = the thread's CPU time
//                        of the job and of the anchor
//
// Files go to $QX_BENCH_DIR (default /tmp/qx-bench). A child run by hand
// ("--child FILE") prints FILE; $QX_BENCH_PRINT_WRAP set wraps long lines,
// $QX_BENCH_KEEP_PDF keeps the PDFs (see KeepPdf).

#include "app/shell/Main.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/PrintPreview.h"
#include "app/printing/QxPrinter.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "BenchChild.h"
#include "BenchFiles.h"
#include "BenchWindow.h"

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

using namespace qx;
using bench::BenchFolder;
using bench::PeakMegabytes;

namespace {

// CPU time of this thread in milliseconds: on a loaded machine it moves far
// less than the wall clock, so the ratio to the anchor stays readable.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A C file of `lines` lines of 36 bytes.
QString CFile(int lines)
{
    return bench::CFileOfSize(QStringLiteral("print%1.c").arg(lines), qint64(lines) * 36);
}

// With $QX_BENCH_KEEP_PDF set, the PDFs are copied into that folder, to
// compare a change's pages with those before it.
void KeepPdf(const QString &pdf, const QString &name)
{
    const QString folder = qEnvironmentVariable("QX_BENCH_KEEP_PDF");
    if (folder.isEmpty())
        return;
    const QString copy = QDir(folder).filePath(name);
    QFile::remove(copy);
    QFile::copy(pdf, copy);
}

int RunChild(int argc, char **argv, const QString &file)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::TBenchWindow window;
    TMainForm &form = *window.Form;
    if (!form.OpenFile(file))
        return 2;
    TQxPrinter &printer = form.Printing().Printer();
    printer.SetPrinterIndex(int(TQxPrinter::Printers().indexOf(PdfPrinterName())));
    printer.PdfFileName = window.Root.filePath(QStringLiteral("out.pdf"));
    TPrintChoices choices;
    choices.Syntax = true;
    choices.WordWrap = !qEnvironmentVariableIsEmpty("QX_BENCH_PRINT_WRAP");

    QElapsedTimer timer;
    timer.start();
    double cpu = ThreadCpuMs();
    if (!form.Printing().PrintDocument(false, choices))
        return 3;
    const double print = double(timer.nsecsElapsed()) / 1e6;
    const double printCpu = ThreadCpuMs() - cpu;
    const int printedPages = printer.PageCount();
    KeepPdf(printer.PdfFileName, QStringLiteral("out.pdf"));

    // The preview records the pages; lay the document out for it as the
    // preview command does.
    TQxMemo *memo = form.ActiveMemo();
    printer.BeginDoc();
    TDocumentPrintJob job(printer, TPrintSettings::Read(form.Settings()), choices, memo, nullptr);
    job.Record(0, memo->Core().CurrentLines()->Count() - 1);
    printer.EndDoc();

    TQxPrinterPreviewDlg preview(printer);
    preview.resize(1000, 800);
    preview.show();
    QApplication::processEvents();
    preview.ScaleCombo->setEditText(QStringLiteral("Page width"));
    preview.ApplyScaleText();
    const int page = std::min(100, std::max(1, printer.PageCount() / 2));
    preview.ShowPage(page);
    QImage image(preview.MainPagePanel->size(), QImage::Format_RGB32);
    timer.restart();
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i)
        preview.MainPagePanel->render(&image);
    const double previewMs = double(timer.nsecsElapsed()) / 1e6 / rounds;

    // The anchor: the same text through Qt's own document printing.
    QFile source(file);
    source.open(QIODevice::ReadOnly);
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(source.readAll()));
    QFont font(QStringLiteral("Monospace"));
    font.setPointSize(10);
    document.setDefaultFont(font);
    QPrinter anchor(QPrinter::HighResolution);
    anchor.setOutputFormat(QPrinter::PdfFormat);
    // A4 as the job's PDF printer, whatever the locale's default paper.
    anchor.setPageSize(QPageSize(QPageSize::A4));
    anchor.setOutputFileName(window.Root.filePath(QStringLiteral("anchor.pdf")));
    timer.restart();
    cpu = ThreadCpuMs();
    document.print(&anchor);
    const double anchorMs = double(timer.nsecsElapsed()) / 1e6;
    const double anchorCpu = ThreadCpuMs() - cpu;

    KeepPdf(window.Root.filePath(QStringLiteral("anchor.pdf")), QStringLiteral("anchor.pdf"));
    std::printf("%.1f %.2f %.1f %d %.1f %.1f %.1f\n", print, previewMs, anchorMs, printedPages, PeakMegabytes(),
                printCpu, anchorCpu);
    return 0;
}

void BM_PrintToPdf(benchmark::State &state)
{
    const QString file = CFile(int(state.range(0)));
    double preview = 0, anchor = 0, pages = 0, peak = 0, printCpu = 0, anchorCpu = 0;
    for (auto _ : state) {
        const QList<double> parts = bench::ChildFigures(state, {QStringLiteral("--child"), file}, 7);
        if (parts.isEmpty())
            return;
        state.SetIterationTime(parts[0] / 1000.0);
        preview = parts[1];
        anchor = parts[2];
        pages = parts[3];
        peak = parts[4];
        printCpu = parts[5];
        anchorCpu = parts[6];
    }
    state.counters["cpu_ms"] = printCpu;
    state.counters["anchor_cpu_ms"] = anchorCpu;
    state.counters["preview_ms"] = preview;
    state.counters["anchor_ms"] = anchor;
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PrintToPdf)->Arg(2500)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qx::bench::BenchOrChildMain(argc, argv, RunChild);
}

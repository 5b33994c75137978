// The main window's print and print-preview commands.

#include "app/printing/PrintController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/api/Prompts.h"

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/printing/PrintDialog.h"
#include "app/printing/PrintDocument.h"
#include "app/printing/QxPrinter.h"
#include "editor/core/QxLogicalLines.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace qx {

namespace {

// The PDF a document prints to unless the user picks another: its name with
// ".pdf", beside it (in the home folder for a document without a file).
QString DefaultPdfName(const QString &documentName)
{
    const bool untitled = documentName.startsWith(QLatin1Char('*'));
    const QFileInfo document(untitled ? documentName.mid(1) : documentName);
    const QString folder = untitled || !document.isAbsolute() ? QDir::homePath() : document.absolutePath();
    return folder + QLatin1Char('/') + document.completeBaseName() + QStringLiteral(".pdf");
}

} // namespace

TPrintController::TPrintController(TPrintHost host)
    : FHost(std::move(host))
{
}

TPrintController::~TPrintController() = default;

TQxPrinter &TPrintController::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<TQxPrinter>();
    return *FPrinter;
}

QString TPrintController::Text(const char *section, const char *key, const char *def) const
{
    return FHost.Services->Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def));
}

bool TPrintController::CanPrint() const
{
    // Document tabs print here; the start page and the preview print the
    // page their browser shows.
    switch (FHost.Source()) {
    case TPrintSource::Documents: return FHost.DocumentCount() > 0;
    case TPrintSource::StartPage: return FHost.Browser && FHost.Browser->CanPrintPage(panels::WebForm);
    case TPrintSource::Preview: return FHost.Browser && FHost.Browser->CanPrintPage(panels::PreviewForm);
    case TPrintSource::None: break;
    }
    return false;
}

void TPrintController::RunPrintCommand(bool preview)
{
    const TPrintSource source = FHost.Source();
    if (source == TPrintSource::StartPage || source == TPrintSource::Preview) {
        if (FHost.Browser)
            FHost.Browser->PrintPage(source == TPrintSource::StartPage ? panels::WebForm
                                                                       : panels::PreviewForm,
                                     preview);
        return;
    }
    TDocumentTab *document = FHost.ActiveDocument();
    if (!document || source != TPrintSource::Documents)
        return;
    TQxPrintDialog dialog(Printer(), FHost.Window);
    dialog.setWindowTitle(preview ? Text("Buttons", "103", "Preview") : Text("Print", "000", "Print"));
    dialog.btnOk->setVisible(!preview);
    dialog.btnPreview->setVisible(preview);
    QString name;
    bool hasSelection = false;
    if (TQxMemo *memo = document->Memo()) {
        name = memo->Core().FileState().FileName;
        hasSelection = memo->Core().EditView().HasSelection();
        dialog.WordWrap->setEnabled(true);
    } else if (TQxHexView *hex = document->Hex()) {
        name = hex->FileName;
        hasSelection = hex->HasSelection();
        dialog.WordWrap->setEnabled(false);
    }
    dialog.FileLabel->setText(QFileInfo(name).fileName());
    dialog.SetHasSelection(hasSelection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TPrintChoices choices;
    choices.Syntax = dialog.Syntax->isChecked();
    choices.WordWrap = dialog.WordWrap->isEnabled() && dialog.WordWrap->isChecked();
    if (Printer().PrinterName() == PdfPrinterName()) {
        // Printed at once, the file is asked for now; from the preview, its
        // print dialog proposes it.
        const QString suggested = DefaultPdfName(name);
        const QString file = preview ? suggested
                                     : QFileDialog::getSaveFileName(FHost.Window, dialog.windowTitle(), suggested,
                                                                    QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        Printer().PdfFileName = file;
    }
    if (dialog.PrintSelection->isChecked()) {
        PrintSelection(preview, choices);
    } else if (dialog.PrintPages->isChecked()) {
        int from = 0, to = 0;
        if (ReadPageRange(dialog.EditFrom->text(), dialog.EditTo->text(), from, to).isEmpty())
            PrintPageRange(from, to, preview, choices);
    } else {
        PrintDocument(preview, choices);
    }
}

bool TPrintController::PrintDocument(bool preview, const TPrintChoices &choices)
{
    return RunPrintJob(0, 0, false, preview, choices);
}

bool TPrintController::PrintPageRange(int from, int to, bool preview, const TPrintChoices &choices)
{
    if (to < from || to < 1)
        return false;
    return RunPrintJob(std::max(1, from), to, false, preview, choices);
}

bool TPrintController::PrintSelection(bool preview, const TPrintChoices &choices)
{
    return RunPrintJob(0, 0, true, preview, choices);
}

bool TPrintController::RunPrintJob(int fromPage, int toPage, bool selection, bool preview, const TPrintChoices &choices)
{
    TDocumentTab *document = FHost.ActiveDocument();
    if (!document)
        return false;
    TQxMemo *memo = document->Memo();
    TQxHexView *hex = memo ? nullptr : document->Hex();
    if (!memo && !hex)
        return false;
    TQxPrinter &printer = Printer();
    const TPrintSettings settings = TPrintSettings::Read(FHost.Services->Settings());
    for (;;) {
        printer.SetLeftMargin(settings.Margins[0]);
        printer.SetRightMargin(settings.Margins[2]);
        printer.SetTopMargin(settings.Margins[1]);
        printer.SetBottomMargin(settings.Margins[3]);
        TPrintAbort abort(FAborted, FHost.Window);
        printer.Title = QStringLiteral("Qx Scrivo - ") +
                        (memo ? memo->Core().FileState().FileName : hex->FileName);
        try {
            // Without a preview the pages go straight to the printer.
            printer.BeginDoc(preview);
        } catch (const EPrinterError &e) {
            FHost.Services->Prompts().ErrorBox(QString(), QString::fromUtf8(e.what()));
            return false;
        }
        // The document must stay as it is while the job reads it between
        // events: the window takes no input meanwhile.
        abort.setWindowModality(Qt::ApplicationModal);
        abort.show();
        QApplication::processEvents();

        // Document lines are printed, not the rows of a soft wrap: they are
        // read from the rows, which no wrap slice changes meanwhile.
        // The hold as it was, put back when printing ends.
        std::optional<bool> heldBefore;
        auto releaseHold = [&] {
            if (heldBefore)
                memo->Core().EditView().WrapRows().SetWrapHeld(
                    *std::exchange(heldBefore, std::nullopt));
        };
        const auto held = qScopeGuard(releaseHold);
        std::optional<TQxLogicalLines> lines;
        if (memo) {
            heldBefore = memo->Core().EditView().WrapState().WrapHeld;
            memo->Core().EditView().WrapRows().SetWrapHeld(true);
            lines.emplace(memo->Core());
        }
        int first = 0, last = 0;
        int selStartCol = 0, selStartLine = 0, selEndCol = 0, selEndLine = 0;
        const bool hadSelection = selection && memo && memo->Core().EditView().HasSelection();
        if (memo) {
            last = lines->Count() - 1;
            if (hadSelection) {
                selStartCol = memo->Core().EditView().Selection().SelStartCol;
                selStartLine = memo->Core().EditView().Selection().SelStartLine;
                selEndCol = memo->Core().EditView().Selection().SelEndCol;
                selEndLine = memo->Core().EditView().Selection().SelEndLine;
                // The selection's ends are rows: the lines they fall in.
                first = lines->LineOfRow(std::min(selStartLine, selEndLine));
                last = lines->LineOfRow(std::max(selStartLine, selEndLine));
                memo->Core().EditView().ClearSelection(false); // not drawn on the page
            }
        } else if (selection && hex->HasSelection()) {
            first = int(hex->SelStart() / 16);
            last = int((hex->SelEnd() - 1) / 16);
        } else {
            last = int(HexRowCount(hex->Size())) - 1;
        }
        TDocumentPrintJob job(printer, settings, choices, memo, hex);
        job.Lines = lines ? &*lines : nullptr;
        abort.ProgressBar->setRange(first, std::max(first, last));
        job.Aborted = [this] { return FAborted; };
        // The abort window answers a few times a second; handling events
        // for every tenth line would cost more than the printing.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        job.Progress = [&abort, &sinceEvents](int line) {
            if (sinceEvents.elapsed() < 40)
                return;
            abort.ProgressBar->setValue(line);
            QApplication::processEvents();
            sinceEvents.restart();
        };
        const bool done = job.Record(first, last, fromPage, toPage);
        FAborted = false; // an Abort clicked after the last line must not stop the next print
        QApplication::processEvents();
        if (hadSelection) {
            TQxSelection &kept = memo->Core().EditView().Selection();
            kept.SelStartCol = selStartCol;
            kept.SelStartLine = selStartLine;
            kept.SelEndCol = selEndCol;
            kept.SelEndLine = selEndLine;
            memo->viewport()->update();
        }
        auto finish = [&] {
            abort.close();
            lines.reset();
            releaseHold();
        };
        if (!done) {
            printer.AbortDoc();
            finish();
            return false;
        }
        abort.Label1->setText(Text("Messages", "009", "Finnishing..."));
        QApplication::processEvents();
        try {
            printer.EndDoc();
        } catch (const EPrinterError &e) {
            finish();
            FHost.Services->Prompts().ErrorBox(QString(), QString::fromUtf8(e.what()));
            return false;
        }
        finish();
        if (!preview)
            return true;
        // Setup in the preview: lay the document out again for the new printer.
        if (printer.Preview(FHost.Window) != TQxPrinter::PreviewAbort)
            return true;
    }
}

} // namespace qx

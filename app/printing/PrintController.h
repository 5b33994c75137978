#pragma once

#include "app/api/Panels.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qx {

class IQxBrowserFeature;
class IQxMainFormServices;
class TDocumentTab;
class TQxPrinter;
struct TPrintChoices;

// What the main window shows where the print commands look.
enum class TPrintSource : unsigned char {
    None,      // a page that prints nothing
    Documents, // the document tabs: the active document prints
    StartPage, // the start page's browser prints its page
    Preview,   // the preview's browser prints its page
};

// What the print commands need of the window, handed in when it makes them.
struct TPrintHost
{
    IQxMainFormServices *Services = nullptr; // texts, message boxes, settings
    QWidget *Window = nullptr;               // parent of the dialogs
    std::function<TPrintSource()> Source;
    std::function<TDocumentTab *()> ActiveDocument; // null: none
    std::function<int()> DocumentCount;
    IQxBrowserFeature *Browser = nullptr; // null: no browser feature
};

// The print and print-preview commands: owns the printer and the abort
// request of the job under way.
class TPrintController
{
public:
    explicit TPrintController(TPrintHost host);
    ~TPrintController();

    // The printer, made on first use.
    TQxPrinter &Printer();
    // Whether the page shown can print (the commands' enabled state).
    bool CanPrint() const;
    // The Print and Print Preview commands: the print dialog, then the job.
    void PrintClick() { RunPrintCommand(false); }
    void PrintPreviewClick() { RunPrintCommand(true); }
    // The active document laid out and previewed or printed; false when
    // nothing was printed (no document or printer, aborted, empty range).
    bool PrintDocument(bool preview, const TPrintChoices &choices);
    bool PrintPageRange(int from, int to, bool preview, const TPrintChoices &choices);
    bool PrintSelection(bool preview, const TPrintChoices &choices);
    // What the abort window's button does: the layout stops before its next line.
    void Abort() { FAborted = true; }
    bool AbortPending() const { return FAborted; }

private:
    void RunPrintCommand(bool preview);
    bool RunPrintJob(int fromPage, int toPage, bool selection, bool preview, const TPrintChoices &choices);
    QString Text(const char *section, const char *key, const char *def) const;

    TPrintHost FHost;
    std::unique_ptr<TQxPrinter> FPrinter;
    bool FAborted = false;
};

} // namespace qx

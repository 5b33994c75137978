#pragma once

#include <QPicture>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;

namespace qx {

class EPrinterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The name of the built-in printer that writes a PDF file; it is always in
// the printer list, also where no print system is installed.
QString PdfPrinterName();

// Millimetres to device pixels of a page `pixels` wide over `sizeMM100`
// hundredths of a millimetre, rounded to the nearest pixel.
int MarginToPixels(int millimetres, int pixels, int sizeMM100);

// The program's page recorder: a job is drawn page by page onto pictures
// (in the printer's device pixels, origin at the paper's corner), which are
// then previewed or played back onto the printer. A job that no preview
// follows can go straight to the printer instead (BeginDoc(false)): the
// same drawing, without recording and playing every page back.
class TQxPrinter
{
public:
    using TPageEvent = std::function<void(TQxPrinter &sender, int pageNumber)>;

    TQxPrinter();
    ~TQxPrinter();

    // Margins: millimetres when set; device pixels of the job's printer from
    // BeginDoc on, until they are set again.
    int BottomMargin() const { return FMargins[3]; }
    int LeftMargin() const { return FMargins[0]; }
    int RightMargin() const { return FMargins[2]; }
    int TopMargin() const { return FMargins[1]; }
    void SetBottomMargin(int value) { SetMargin(3, value); }
    void SetLeftMargin(int value) { SetMargin(0, value); }
    void SetRightMargin(int value) { SetMargin(2, value); }
    void SetTopMargin(int value) { SetMargin(1, value); }
    QString Title;
    TPageEvent OnAfterPage;
    TPageEvent OnBeforePage;

    // The printer list: the system's printers, then the PDF printer.
    static QStringList Printers();
    int PrinterIndex() const { return FPrinterIndex; }
    void SetPrinterIndex(int index);
    QString PrinterName() const;
    // Where the PDF printer writes.
    QString PdfFileName;
    // The system printer of the current entry (created on demand).
    QPrinter &Printer();

    // Starts a job. recordPages: pages are recorded for the preview and
    // PrintPages; false: they are printed as they are drawn.
    void BeginDoc(bool recordPages = true);
    // Ends the job; a direct job's output is complete when it returns
    // (throws EPrinterError when it could not be written).
    void EndDoc();
    // Ends a job without output: a direct job's pages are dropped and a PDF
    // file it would have replaced is left as it was.
    void AbortDoc();
    void NewPage();
    bool Printing() const { return FPrinting; }
    // The painter of a page; it stays open until another page is asked for
    // or the job ends.
    QPainter &PageCanvas(int page);
    QPainter &Canvas() { return PageCanvas(FCurrentPage); }
    int CurrentPage() const { return FCurrentPage; }
    QPicture &Pages(int index) const { return *FPages.at(size_t(index)); }
    int PageCount() const { return FDirect ? FDirectPages : int(FPages.size()); }
    void ClearPages();

    QRect PrintRect() const;
    int PrintableWidth() const;
    int PrintableHeight() const;
    // Printable area in hundredths of a millimetre (0 when not printing).
    int PageWidthMM() const { return FPrinting ? FPageWidthMM : 0; }
    int PageHeightMM() const { return FPrinting ? FPageHeightMM : 0; }
    int OffsetX() const { return FPrinting ? FOffsetX : 0; }
    int OffsetY() const { return FPrinting ? FOffsetY : 0; }
    // Geometry of the last job, kept for the preview: paper size in device
    // pixels and the device resolution.
    QSize PaperPixels() const { return FPaperPixels; }
    int Resolution() const { return FResolution; }

    // Plays a recorded page onto a painter in the page's device pixels
    // (QPicture::play on its own scales by the target's resolution).
    void PlayPage(int index, QPainter &painter) const;
    // Prints the recorded pages first..last (1-based, clamped).
    void PrintPages(int first, int last);
    // Shows the recorded pages in the preview dialog; its result,
    // PreviewAbort when the printer set-up closed it (lay the pages out again).
    int Preview(QWidget *parent = nullptr);
    static constexpr int PreviewAbort = 3;

    // Captions of the preview (empty: its own).
    QString PrintCaption, SetupCaption, CloseCaption, PreviewTitle;

private:
    void SetMargin(int which, int value);
    void BeginOutput(QPainter &painter);
    void FinishOutput(QPainter &painter);
    void DropOutput(QPainter &painter);
    int NewPageIndex();
    void ClosePageCanvas();
    void Fire(const TPageEvent &event, int number);

    int FMargins[4] = {10, 10, 10, 10}; // left, top, right, bottom
    int FPrinterIndex = -1;
    std::unique_ptr<QPrinter> FPrinter;
    std::vector<std::unique_ptr<QPicture>> FPages;
    std::unique_ptr<QPainter> FCanvas;
    int FCanvasIndex = -1;
    bool FPrinting = false;
    // The job prints as it draws; FCanvas is then the printer's painter.
    bool FDirect = false;
    int FDirectPages = 0;
    // The PDF printer writes here and the file is renamed over PdfFileName
    // once complete, so a failed or aborted job never leaves half a file.
    QString FPartialPdf;
    int FCurrentPage = -1;
    int FPageWidthMM = 0, FPageHeightMM = 0, FOffsetX = 0, FOffsetY = 0;
    QSize FPaperPixels;
    int FResolution = 0;
};

} // namespace qx

// The page recorder: pages drawn onto pictures, previewed or printed.

#include "app/printing/QxPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

// Runs print jobs in one of two ways. A recorded job draws each page onto a QPicture, which the
// preview or PrintPages plays back later; a direct job paints on the QPrinter at once. Both reach
// the device through BeginOutput, then FinishOutput or DropOutput, which let a PDF grow in a
// partial file and rename it when complete. FCanvas serves both: a picture's painter when
// recording, the printer's painter in a direct job. BeginDoc comes first, since it fixes the page
// geometry and turns the margins into pixels; EndDoc or AbortDoc closes the job.
QString PdfPrinterName()
{
    return QStringLiteral("PDF file");
}

namespace {

// A new empty file beside `target` for a job to write into. It has the mode a
// new file gets under the umask, or the target's when that exists, so that
// the finished file renamed over the target has the usual mode. Empty when
// no file could be made.
QString CreatePartialFile(const QString &target)
{
    const QFileInfo info(target);
    // For "/home/a/out.pdf" the stem is "/home/a/.out.pdf", and each attempt adds a dot and a
    // random number in base 36.
    const QByteArray stem = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = stem + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // O_EXCL makes the call fail when the name is taken, so an existing file is never opened
        // or cut. A taken name leads to another try; other errors, such as a missing directory,
        // end the search at once.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        struct stat old {};
        // The umask trims the mode given to open but not the one given to fchmod, so an existing
        // target's bits carry over exactly. If fchmod fails, the file keeps its umask mode.
        if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
            (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return QFile::decodeName(name);
    }
    return {};
}

} // namespace

int MarginToPixels(int millimetres, int pixels, int sizeMM100)
{
    if (sizeMM100 <= 0)
        return 0;
    // Formed in 64 bits so that the product can't overflow an int. 10 mm on 4960 pixels over 21000
    // gives 4960000; adding half, 10500, and dividing gives 236.
    const qint64 numerator = qint64(millimetres) * 100 * pixels;
    // Multiply first, then divide rounding half away from zero.
    const qint64 half = sizeMM100 / 2;
    return int(numerator >= 0 ? (numerator + half) / sizeMM100 : (numerator - half) / sizeMM100);
}

TQxPrinter::TQxPrinter()
{
    // The system's default printer when there is one, else the PDF printer.
    const QStringList names = Printers();
    const int system = int(names.indexOf(QPrinterInfo::defaultPrinterName()));
    // Printers() appends the PDF entry last, so size() - 1 selects it.
    FPrinterIndex = system >= 0 && !QPrinterInfo::defaultPrinterName().isEmpty() ? system
                                                                                 : int(names.size()) - 1;
}

TQxPrinter::~TQxPrinter()
{
    // A job still open is dropped, not finished, so a half-drawn PDF doesn't replace its target.
    if (FPrinting)
        AbortDoc();
}

QStringList TQxPrinter::Printers()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(PdfPrinterName());
    return names;
}

void TQxPrinter::SetPrinterIndex(int index)
{
    if (index == FPrinterIndex)
        return;
    FPrinterIndex = index;
    // The QPrinter belongs to the old entry; the next Printer() call creates one for the new
    // index.
    FPrinter.reset();
}

QString TQxPrinter::PrinterName() const
{
    const QStringList names = Printers();
    return FPrinterIndex >= 0 && FPrinterIndex < names.size() ? names.at(FPrinterIndex) : QString();
}

QPrinter &TQxPrinter::Printer()
{
    if (!FPrinter) {
        const QString name = PrinterName();
        // An index outside the list gives an empty name and also lands on a PDF QPrinter, so the
        // returned reference is valid. BeginDoc rejects such an index before it gets here.
        if (name == PdfPrinterName() || name.isEmpty()) {
            FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
            FPrinter->setPageSize(QPageSize(QPageSize::A4));
        } else {
            FPrinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        }
        // Pages are recorded from the paper's corner; the physical offsets
        // keep the drawing inside what the device can print.
        FPrinter->setFullPage(true);
    }
    // While FPartialPdf is set a job is writing to it, so the output name must stay. Otherwise
    // each call picks up the current PdfFileName.
    if (PrinterName() == PdfPrinterName() && FPartialPdf.isEmpty() && !PdfFileName.isEmpty())
        FPrinter->setOutputFileName(PdfFileName);
    return *FPrinter;
}

void TQxPrinter::SetMargin(int which, int value)
{
    // During a job FMargins holds pixels, and a millimetre value among them would distort the
    // layout.
    if (FPrinting)
        throw EPrinterError("Can't change margins while printing");
    FMargins[which] = value;
}

void TQxPrinter::Fire(const TPageEvent &event, int number)
{
    if (event)
        event(*this, number);
}

void TQxPrinter::BeginDoc(bool recordPages)
{
    ClearPages();
    if (FPrinterIndex < 0 || PrinterName().isEmpty())
        throw EPrinterError("Could not find a printer!");
    QPrinter &printer = Printer();
    if (!printer.isValid())
        throw EPrinterError("Could not find a printer!");
    FPrinting = true;

    const QPageLayout layout = printer.pageLayout();
    FResolution = printer.resolution();
    const QRect paper = layout.fullRectPixels(FResolution);
    FPaperPixels = paper.size();
    // A copy of the layout takes the device's minimum margins, which yields the unprintable border
    // in pixels without changing the printer's own full-page layout.
    QPageLayout minimum = layout;
    minimum.setMode(QPageLayout::FullPageMode);
    minimum.setMargins(layout.minimumMargins());
    const QMargins offsets = minimum.marginsPixels(FResolution);
    FOffsetX = offsets.left();
    FOffsetY = offsets.top();
    const QRectF paperMM = layout.fullRect(QPageLayout::Millimeter);
    const int paperWidthMM100 = int(std::lround(paperMM.width() * 100));
    const int paperHeightMM100 = int(std::lround(paperMM.height() * 100));
    // Takes the left offset off both sides. With 21000 over 4960 pixels and an offset of 100, 2 *
    // 100 * 21000 / 4960 is 846, leaving 20154. The max guards against division by zero.
    FPageWidthMM = paperWidthMM100 - int(qint64(2) * FOffsetX * paperWidthMM100 / std::max(1, paper.width()));
    FPageHeightMM = paperHeightMM100 - int(qint64(2) * FOffsetY * paperHeightMM100 / std::max(1, paper.height()));

    FDirect = !recordPages;
    if (FDirect) {
        FCanvas = std::make_unique<QPainter>();
        try {
            BeginOutput(*FCanvas);
        } catch (...) {
            // The job never started, so its flags are undone; otherwise the destructor would try
            // to abort it.
            FCanvas.reset();
            FPrinting = FDirect = false;
            throw;
        }
        FDirectPages = 1;
        FCurrentPage = 0;
    } else {
        FCurrentPage = NewPageIndex();
        ClosePageCanvas();
    }
    // Left and right scale by the paper's width, top and bottom by its height. This precedes
    // OnBeforePage so that its handler already sees pixels.
    FMargins[0] = MarginToPixels(FMargins[0], paper.width(), paperWidthMM100);
    FMargins[2] = MarginToPixels(FMargins[2], paper.width(), paperWidthMM100);
    FMargins[1] = MarginToPixels(FMargins[1], paper.height(), paperHeightMM100);
    FMargins[3] = MarginToPixels(FMargins[3], paper.height(), paperHeightMM100);
    Fire(OnBeforePage, FCurrentPage);
}

void TQxPrinter::EndDoc()
{
    // Fired while FPrinting is still true, so the handler can draw on the page and read the real
    // offsets.
    Fire(OnAfterPage, FCurrentPage);
    FPrinting = false;
    if (!FDirect) {
        ClosePageCanvas();
        return;
    }
    // Moving the painter out leaves FCanvas empty even if FinishOutput throws. FDirect stays set,
    // so PageCount still reports the printed pages and PrintPages doesn't print them again.
    const std::unique_ptr<QPainter> painter = std::move(FCanvas);
    FinishOutput(*painter);
}

void TQxPrinter::AbortDoc()
{
    FPrinting = false;
    if (!FDirect) {
        ClosePageCanvas();
        ClearPages();
        return;
    }
    const std::unique_ptr<QPainter> painter = std::move(FCanvas);
    DropOutput(*painter);
    ClearPages(); // nothing was printed
}

void TQxPrinter::NewPage()
{
    Fire(OnAfterPage, FCurrentPage);
    if (FDirect) {
        Printer().newPage();
        ++FDirectPages;
    } else if (FCurrentPage == PageCount() - 1) {
        NewPageIndex();
    }
    ++FCurrentPage;
    Fire(OnBeforePage, FCurrentPage);
}

void TQxPrinter::BeginOutput(QPainter &painter)
{
    QPrinter &printer = Printer();
    printer.setDocName(Title);
    if (PrinterName() == PdfPrinterName()) {
        // A unique name beside the target, on the same file system, so the
        // finished file can be renamed over it.
        const QString partial = PdfFileName.isEmpty() ? QString() : CreatePartialFile(PdfFileName);
        // An empty PdfFileName ends here too, before the printer has been given a file to write.
        if (partial.isEmpty())
            throw EPrinterError("Could not write " + PdfFileName.toStdString());
        FPartialPdf = partial;
        printer.setOutputFileName(FPartialPdf);
    }
    if (!painter.begin(&printer)) {
        if (!FPartialPdf.isEmpty())
            QFile::remove(std::exchange(FPartialPdf, QString()));
        throw EPrinterError("Could not start printing on " + PrinterName().toStdString());
    }
}

void TQxPrinter::FinishOutput(QPainter &painter)
{
    // Ending the painter completes the PDF, so it has to happen before the rename.
    const bool ended = painter.end();
    if (FPartialPdf.isEmpty()) {
        if (!ended)
            throw EPrinterError("Could not print on " + PrinterName().toStdString());
        return;
    }
    // Cleared before anything below can throw, so that a later job or Printer() call starts
    // without a stale partial name.
    const QString partial = std::exchange(FPartialPdf, QString());
    FPrinter->setOutputFileName(PdfFileName);
    // rename replaces an existing target in one step, which QFile::rename would refuse to do. On
    // failure the partial file goes and the old target remains.
    if (!ended || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(PdfFileName).constData()) != 0) {
        QFile::remove(partial);
        throw EPrinterError("Could not write " + PdfFileName.toStdString());
    }
}

void TQxPrinter::DropOutput(QPainter &painter)
{
    if (painter.isActive()) {
        // abort has to come while the painter is still active, since end would complete the job.
        FPrinter->abort();
        painter.end();
    }
    if (!FPartialPdf.isEmpty()) {
        QFile::remove(std::exchange(FPartialPdf, QString()));
        FPrinter->setOutputFileName(PdfFileName);
    }
}

int TQxPrinter::NewPageIndex()
{
    auto page = std::make_unique<QPicture>();
    page->setBoundingRect(QRect(QPoint(0, 0), FPaperPixels));
    FPages.push_back(std::move(page));
    return PageCount() - 1;
}

QPainter &TQxPrinter::PageCanvas(int page)
{
    if (FDirect) {
        // Only the page being printed can be drawn on.
        if (page != FCurrentPage || !FCanvas)
            throw EPrinterError("Page " + std::to_string(page + 1) + " has already been printed");
        return *FCanvas;
    }
    if (FCanvas && FCanvasIndex == page)
        return *FCanvas;
    // Ending the painter finishes the previous page's picture before recording moves to another
    // one.
    ClosePageCanvas();
    FCanvas = std::make_unique<QPainter>(FPages.at(size_t(page)).get());
    FCanvasIndex = page;
    return *FCanvas;
}

void TQxPrinter::ClosePageCanvas()
{
    if (FDirect)
        return; // the printer's painter ends with the job
    if (FCanvas)
        FCanvas->end();
    FCanvas.reset();
    FCanvasIndex = -1;
}

void TQxPrinter::ClearPages()
{
    // When recording, the painter draws on a picture held in FPages, so it must end before the
    // pictures are freed.
    ClosePageCanvas();
    FPages.clear();
    FCurrentPage = -1;
    FDirect = false;
    FDirectPages = 0;
}

QRect TQxPrinter::PrintRect() const
{
    const int left = OffsetX() + FMargins[0];
    const int top = OffsetY() + FMargins[1];
    return QRect(QPoint(left, top), QPoint(left + PrintableWidth(), top + PrintableHeight()));
}

int TQxPrinter::PrintableWidth() const
{
    // Margins count from the printable edge, not the paper's: 4960 pixels with offsets of 100 and
    // margins of 236 leave 4960 - 200 - 472 = 4288. The offsets read as 0 once the job ends.
    return FPaperPixels.width() - 2 * OffsetX() - FMargins[0] - FMargins[2];
}

int TQxPrinter::PrintableHeight() const
{
    return FPaperPixels.height() - 2 * OffsetY() - FMargins[1] - FMargins[3];
}

void TQxPrinter::PlayPage(int index, QPainter &painter) const
{
    QPicture &page = *FPages.at(size_t(index));
    const QPaintDevice *device = painter.device();
    painter.save();
    // Cancels the scaling that play applies: a 96 dpi picture on a 1200 dpi device is enlarged
    // 12.5 times by play and reduced to 0.08 here.
    painter.scale(qreal(page.logicalDpiX()) / device->logicalDpiX(), qreal(page.logicalDpiY()) / device->logicalDpiY());
    page.play(&painter);
    painter.restore();
}

void TQxPrinter::PrintPages(int first, int last)
{
    // A direct job has printed its pages already.
    if (FDirect || FPages.empty())
        return;
    QPrinter &printer = Printer();
    const int from = std::max(1, first);
    const int to = std::min(PageCount(), last);
    // With three pages, 0..99 becomes 1..3 while 5..9 becomes empty. Leaving before BeginOutput
    // avoids starting a job without pages.
    if (from > to)
        return;
    QPainter painter;
    BeginOutput(painter);
    // Recorded at the printer's resolution: a page plays back 1:1, scaled
    // only when the printer's resolution changed since.
    const qreal scale = FResolution > 0 ? qreal(printer.resolution()) / FResolution : 1.0;
    // Pages recorded at 600 dpi and printed at 1200 are doubled. The painter must already be
    // active to take the scale.
    painter.scale(scale, scale);
    for (int number = from; number <= to; ++number) {
        Fire(OnBeforePage, number);
        PlayPage(number - 1, painter);
        Fire(OnAfterPage, number);
        // Pages are separated rather than terminated, so no blank sheet follows the last one.
        if (number < to)
            printer.newPage();
    }
    FinishOutput(painter);
}

} // namespace qx

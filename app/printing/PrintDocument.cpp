// Page layout of a printed text or hex document.

#include "app/printing/PrintDocument.h"

#include "hexedit/HexView.h"
#include "app/printing/QxPrinter.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qx {

namespace {

// Lays a text or hex document out row by row and paints it on the printer's canvas. Record drives
// the job: it measures the font, works out the rows of a page, then moves FTextRect down one row
// height for each row and paints there. StartPage and FinishPage bracket a page. Pages before the
// wanted range take the same steps on a scratch picture, so numbers and page breaks stay those of
// the whole document. The drawing methods share FTextRect, FFont and FMetrics, which are valid
// after Record's set-up.
const QColor NumberColour(0x80, 0x80, 0x80);
const QColor HexColour(0, 0, 0xFF);      // $FF0000 as the settings store it
const QColor HexCharColour(0x80, 0, 0x80);

// The header and footer rules: about 0.2 mm, visible on paper at any
// resolution (a hairline vanishes at 1200 dpi).
QPen RulePen(int resolution)
{
    // 0.2 mm is 1/127 inch, so 600 dpi gives 4 pixels. Below 127 dpi the division gives 0, a
    // hairline in Qt, hence the minimum of 1.
    return QPen(Qt::black, std::max(1, resolution / 127));
}

int Digits(qint64 value)
{
    return int(QString::number(std::max<qint64>(value, 0)).size());
}

} // namespace

TPrintSettings TPrintSettings::Read(const TSettingsIni *ini)
{
    TPrintSettings s;
    if (!ini)
        return s;
    namespace p = keys::printing;
    const TSettingReader r(*ini);
    s.EnableHeader = r.Bool(p::EnableHeader);
    s.EnableFooter = r.Bool(p::EnableFooter);
    s.HeaderLine = r.Bool(p::HeaderLine);
    s.FooterLine = r.Bool(p::FooterLine);
    s.LineNumbers = r.Bool(p::LineNumbers);
    // This order is the index order of Parts: DrawParts takes the header from 0 to 2 and the
    // footer from 3 to 5.
    static constexpr TSettingKey parts[6] = {p::HeaderLeft, p::HeaderCenter, p::HeaderRight,
                                             p::FooterLeft, p::FooterCenter, p::FooterRight};
    for (int i = 0; i < 6; ++i)
        s.Parts[i] = r.String(parts[i]);
    static constexpr TSettingKey margins[4] = {p::MarginLeft, p::MarginTop, p::MarginRight, p::MarginBottom};
    for (int i = 0; i < 4; ++i)
        s.Margins[i] = r.Integer(margins[i]);
    return s;
}

QString ExpandPrintMacros(const QString &text, const QString &filePath, int pageNumber, int totalPages,
                          const QDateTime &now)
{
    QString result = text;
    // Each value is made only when its macro is there: the header and
    // footer are expanded on every page, and most parts hold no macro.
    auto expand = [&result](const QString &macro, auto value) {
        if (result.contains(macro))
            result.replace(macro, value());
    };
    expand(QStringLiteral("$(FilePath)"), [&] { return filePath; });
    expand(QStringLiteral("$(FileName)"),
           [&] { return filePath.isEmpty() ? QString() : QFileInfo(filePath).fileName(); });
    expand(QStringLiteral("$(PageNumber)"), [&] { return QString::number(pageNumber); });
    expand(QStringLiteral("$(TotalPage)"), [&] { return QString::number(totalPages); });
    expand(QStringLiteral("$(CurrDate)"), [&] { return QLocale::system().toString(now.date(), QLocale::ShortFormat); });
    expand(QStringLiteral("$(CurrTime)"), [&] { return QLocale::system().toString(now.time(), QLocale::ShortFormat); });
    return result;
}

qint64 HexRowCount(qint64 size)
{
    // Rounds up: 16 bytes give 31 / 16 = 1 row, 17 bytes give 2.
    return size <= 0 ? 0 : (size + 15) / 16;
}

// A row the document ends in is padded to keep the columns aligned. With 20 bytes, row 1 has
// offset 16 and count 4, so Hex gets 12 * 3 = 36 spaces and Chars 12. A row past the end has count
// 0 and reads no byte.
THexRowParts HexPrintRowParts(const TQxHexView &hex, qint64 row)
{
    THexRowParts parts;
    const qint64 offset = row * 16;
    const int count = int(std::clamp<qint64>(hex.Size() - offset, 0, 16));
    parts.Offset = QStringLiteral("%1 | ").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
    for (int i = 0; i < count; ++i) {
        const quint8 b = hex.ByteAt(offset + i);
        parts.Hex += QLatin1String(hex.HexDigits(b)) + QLatin1Char(' ');
        parts.Chars += b < 32 ? QLatin1Char('.') : QChar(QLatin1Char(char(b)));
    }
    parts.Hex += QString((16 - count) * 3, QLatin1Char(' ')) + QStringLiteral("| ");
    parts.Chars += QString(16 - count, QLatin1Char(' '));
    return parts;
}

QString HexPrintRow(const TQxHexView &hex, qint64 row)
{
    const THexRowParts p = HexPrintRowParts(hex, row);
    return p.Offset + p.Hex + p.Chars;
}

TDocumentPrintJob::TDocumentPrintJob(TQxPrinter &printer, const TPrintSettings &settings,
                                     const TPrintChoices &choices, TQxMemo *memo, TQxHexView *hex)
    : FPrinter(printer), FSettings(settings), FChoices(choices), FMemo(memo), FHex(hex),
      FNow(QDateTime::currentDateTime())
{
    // A hex document's path stays out of the header and footer.
    if (FMemo)
        FFilePath = FMemo->Core().FileState().FileName;
}

// A job stopped on a page outside the range leaves the scratch painter active; it is ended while
// its picture still exists.
TDocumentPrintJob::~TDocumentPrintJob()
{
    if (FScratchCanvas)
        FScratchCanvas->end();
}

QPainter &TDocumentPrintJob::Canvas()
{
    return FScratchCanvas ? *FScratchCanvas : FPrinter.Canvas();
}

// The size is set in pixels, not points, because pages are also painted on a QPicture, whose
// resolution can differ from the printer's. At 600 dpi, 10 * 600 / 72 rounds to 83 pixels.
void TDocumentPrintJob::SetUpFont(QPainter &canvas)
{
    const QString family =
        FMemo ? FMemo->Core().EditView().Metrics().Font.family() : QStringLiteral("Monospace");
    FFont = QFont(family);
    FFont.setStyleHint(QFont::TypeWriter);
    // 10 points at the printer's resolution.
    FFont.setPixelSize(std::max(1, int(std::lround(10.0 * FPrinter.Resolution() / 72.0))));
    canvas.setFont(FFont);
    canvas.setPen(Qt::black);
}

QString TDocumentPrintJob::Macro(int part, int number) const
{
    return ExpandPrintMacros(FSettings.Parts[part], FFilePath, number, FShownTotal, FNow);
}

// `first` is the index of the left part, 0 or 3. With left 100, right 1100 and a centre text 200
// wide, that text starts at 100 + 500 - 100 = 500.
void TDocumentPrintJob::DrawParts(QPainter &canvas, int left, int right, int baseline, int first, int number)
{
    // Left-aligned, centred and right-aligned; empty parts draw nothing.
    const QString l = Macro(first, number), c = Macro(first + 1, number), r = Macro(first + 2, number);
    if (!l.isEmpty())
        canvas.drawText(QPoint(left, baseline), l);
    if (!c.isEmpty())
        canvas.drawText(QPoint(left + (right - left) / 2 - FMetrics->horizontalAdvance(c) / 2, baseline), c);
    if (!r.isEmpty())
        canvas.drawText(QPoint(right - FMetrics->horizontalAdvance(r), baseline), r);
}

// restore() brings back the painter's pen and font but not FTextRect: its move below the rule
// stays and shifts the rows of the page down.
void TDocumentPrintJob::PageHeader(QPainter &canvas, int number)
{
    if (!FSettings.EnableHeader)
        return;
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.setFont(FFont);
    const QRect &r = FTextRect;
    DrawParts(canvas, r.left(), r.right(), r.top() + FAscent, 0, number);
    if (FSettings.HeaderLine) {
        canvas.setPen(RulePen(FPrinter.Resolution()));
        canvas.drawLine(r.left(), r.top() + FRowHeight, r.right(), r.top() + FRowHeight);
        FTextRect.translate(0, 2 * FRowHeight);
    }
    canvas.restore();
}

// Placed from the bottom of the print rectangle, so a half-filled page has its footer at the usual
// height. Without the rule, the text starts right of the number column, where FTextRect begins.
void TDocumentPrintJob::PageFooter(QPainter &canvas, int number)
{
    if (!FSettings.EnableFooter)
        return;
    canvas.save();
    canvas.setPen(Qt::black);
    canvas.setFont(FFont);
    const QRect print = FPrinter.PrintRect();
    int left = print.left(), right = print.right(), top;
    if (FSettings.FooterLine) {
        const int y = print.bottom() - FRowHeight - 8;
        canvas.setPen(RulePen(FPrinter.Resolution()));
        canvas.drawLine(print.left(), y, print.right(), y);
        canvas.setPen(Qt::black);
        top = print.bottom() - FRowHeight;
    } else {
        // The last row of the print rectangle, across the text's width.
        top = print.bottom() - FRowHeight;
        left = FTextRect.left();
        right = FTextRect.right();
    }
    DrawParts(canvas, left, right, top + FAscent, 3, number);
    canvas.restore();
}

// Picks the canvas first, then sets font, header and text rectangle on it. For a range of 3 to 4,
// pages 1 and 2 go to the scratch picture, page 3 uses the page the running job already has, and
// page 4 calls NewPage.
void TDocumentPrintJob::StartPage(int number)
{
    if (FScratchCanvas) {
        FScratchCanvas->end();
        FScratchCanvas.reset();
    }
    if (Recorded(number)) {
        // The first recorded page is the job's first page.
        if (FRecorded++ > 0)
            FPrinter.NewPage();
    } else {
        FScratch = QPicture();
        FScratchCanvas = std::make_unique<QPainter>(&FScratch);
    }
    QPainter &canvas = Canvas();
    SetUpFont(canvas);
    const QRect print = FPrinter.PrintRect();
    FTextRect = QRect(print.left(), print.top(), print.width(), FRowHeight);
    PageHeader(canvas, number);
    // Taken before the left edge moves past the number column, which is FDigits + 2 letters W
    // wide, the 2 being for the colon and space. The header is already drawn and has the full
    // width.
    FNumberLeft = FTextRect.left();
    if (FSettings.LineNumbers && FMemo)
        FTextRect.setLeft(FTextRect.left() + (FDigits + 2) * FMetrics->horizontalAdvance(QLatin1Char('W')));
}

void TDocumentPrintJob::DrawLineNumber(QPainter &canvas, int line)
{
    const QString number =
        QString(FDigits - Digits(line + 1), QLatin1Char(' ')) + QString::number(line + 1) + QStringLiteral(": ");
    const QPoint origin(FNumberLeft, FTextRect.top() + FAscent);
    // On a PDF page the number's glyphs join the page's grey run, where the
    // font keeps every glyph on its own advance.
    if (canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Pdf) {
        // Filled even for a font of varying pitch, then with an empty QRawFont, so the pitch is
        // looked up once. If AddText returns false, the number is drawn as plain text below.
        if (!FNumberFont) {
            FNumberFont.emplace();
            if (QFontInfo(FFont).fixedPitch())
                *FNumberFont = QRawFont::fromFont(FFont);
        }
        if (FPageGlyphs.AddText(*FNumberFont, NumberColour, number, origin))
            return;
    }
    canvas.save();
    canvas.setPen(NumberColour);
    canvas.setFont(FFont);
    canvas.drawText(origin, number);
    canvas.restore();
}

// Must run before StartPage switches the painter, while Canvas() still gives this page's.
void TDocumentPrintJob::FinishPage(int number)
{
    QPainter &canvas = Canvas();
    FPageGlyphs.Draw(canvas);
    PageFooter(canvas, number);
}

// One pass of the loop prints one row, not one line. Pages before fromPage are laid out in full,
// because with wrapping their rows decide where the wanted page starts. An empty range still makes
// page 1, with header and footer but no rows.
bool TDocumentPrintJob::Record(int first, int last, int fromPage, int toPage)
{
    const int lines = std::max(0, last - first + 1);
    SetUpFont(FPrinter.Canvas());
    // The font is the same on every page: measure it once for the job.
    FMetrics.emplace(FFont, FPrinter.Canvas().device());
    FRowHeight = FMetrics->height() + 4;
    FAscent = FMetrics->ascent();
    // Rows kept free for the header and footer and their rules. With all four on, a print
    // rectangle 6000 pixels high and rows of 100 give 60 - 6 = 54 lines a page.
    const int reserved = (FSettings.EnableHeader ? 2 : 0) + (FSettings.EnableFooter ? 2 : 0)
                         + (FSettings.HeaderLine ? 1 : 0) + (FSettings.FooterLine ? 1 : 0);
    const QRect print = FPrinter.PrintRect();
    FLinesPerPage = std::max(1, (print.bottom() - print.top() + 1) / FRowHeight - reserved);
    FTotalPages = (lines + FLinesPerPage - 1) / FLinesPerPage;
    if (fromPage > 0 || toPage > 0) {
        FFromPage = std::max(1, fromPage);
        FToPage = toPage;
        FShownTotal = toPage - fromPage + 1;
    } else {
        FFromPage = 1;
        // An open end, since wrapped lines can fill more pages than FTotalPages, which counts one
        // row for a line.
        FToPage = INT_MAX;
        FShownTotal = FTotalPages;
    }
    // The number column fits the largest number printed.
    FDigits = Digits(std::max(last + 1, 1));

    // The memo's document lines, read from its rows without a copy; the
    // start states of the lines as the unwrapped text has them.
    std::unique_ptr<TQxLogicalLines> ownLines;
    const TQxLogicalLines *memoLines = Lines;
    if (FMemo && !memoLines) {
        ownLines = std::make_unique<TQxLogicalLines>(FMemo->Core());
        memoLines = ownLines.get();
    }
    std::optional<TQxLogicalStates> states;
    if (FMemo && FChoices.Syntax)
        states.emplace(FMemo->Core());
    // The line that `text` and `length` belong to, so a wrapped line is read once and not for each
    // of its rows.
    int textLine = -1;
    QString text;
    int length = 0;

    int page = 1;
    StartPage(page);
    int rows = 0;
    TStyle state;
    if (states)
        state = states->StartOf(first);
    int printed = 0;
    for (int j = first; j <= last;) {
        if (Aborted && Aborted())
            return false;
        // Rows that changed under the job (events run between lines) are
        // not read: the job stops as if aborted.
        if (FMemo && (memoLines->RowCount() != FMemo->Core().EditView().Rows().Count() ||
                      j >= memoLines->Count()))
            return false;
        // The page turns when another row needs room, not when the page is full: 54 lines at 54 a
        // page leave no empty second page. After FToPage the rest is not laid out.
        if (++rows > FLinesPerPage) {
            FinishPage(page);
            if (++page > FToPage)
                return true;
            StartPage(page);
            rows = 1;
        }
        QPainter &canvas = Canvas();
        FTextRect.translate(0, FRowHeight);
        if (FMemo) {
            // Tested before PrintText moves `printed` on, so the number stands beside the first
            // row of a wrapped line.
            if (FSettings.LineNumbers && printed == 0)
                DrawLineNumber(canvas, j);
            if (textLine != j) {
                text = memoLines->Text(j);
                text.detach();  // its own copy: events run while it is printed
                length = int(ExpandTabs(text, FMemo->Core().EditOptions().TabSize).size());
                textLine = j;
            }
            FMemo->PrintText(canvas, text, FChoices.Syntax, FChoices.WordWrap, state, printed, FTextRect,
                             FPageGlyphs);
            // With length 200 and rows of 90, `printed` goes 90, 180, 200 and the third row ends
            // the line. An empty line leaves it at 0 and moves on to the next one.
            if (FChoices.WordWrap && printed > 0 && printed < length)
                continue; // the same line goes on in the next row
            printed = 0;
            // The next line starts from the state the document gives it, not from the one the last
            // row left.
            if (states && j + 1 <= last)
                state = states->StartOf(j + 1);
        } else if (FHex) {
            const int baseline = FTextRect.top() + FAscent;
            canvas.save();
            if (FChoices.Syntax) {
                const THexRowParts parts = HexPrintRowParts(*FHex, j);
                int x = FTextRect.left();
                const std::pair<const QString *, QColor> pieces[] = {
                    {&parts.Offset, Qt::black}, {&parts.Hex, HexColour}, {&parts.Chars, HexCharColour}};
                for (const auto &[text, colour] : pieces) {
                    canvas.setPen(colour);
                    canvas.drawText(QPoint(x, baseline), *text);
                    x += FMetrics->horizontalAdvance(*text);
                }
            } else {
                canvas.drawText(QPoint(FTextRect.left(), baseline), HexPrintRow(*FHex, j));
            }
            canvas.restore();
        }
        if ((j - first) % 10 == 0 && Progress)
            Progress(j);
        ++j;
    }
    FinishPage(page);
    if (FScratchCanvas) {
        FScratchCanvas->end();
        FScratchCanvas.reset();
    }
    return true;
}

} // namespace qx

// Rendering of document lines onto a page canvas for printing.

#include "editor/QxUniUtils.h"
#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"

#include "editor/QxHtmlExport.h"
#include "editor/QxMemoStrings.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace qx {

namespace {

bool IsPrintBreak(QChar c)
{
    switch (c.unicode()) {
    case ' ': case ',': case '.': case ':': case ';': case '=': case ')': case '}': case '>':
        return true;
    default:
        return false;
    }
}

} // namespace

bool TQxCustomMemo::PrintLine(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                              const QRect &rect)
{
    DrawPrintRow(canvas, line, true, wordWrap, state, printed, rect);
    return true;
}

bool TQxCustomMemo::PrintLineMono(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                                  const QRect &rect)
{
    DrawPrintRow(canvas, line, false, wordWrap, state, printed, rect);
    return true;
}

void TQxCustomMemo::DrawPrintRow(QPainter &canvas, int line, bool colours, bool wordWrap, TStyle &state,
                                 int &printed, const QRect &rect)
{
    const int savedWidth = CharWidth;
    const int savedHeight = LineHeight;
    const TColor savedBk = BkColor;
    PrintInColor = colours;
    PrintWordWrap = wordWrap;
    PrintRowCount = printed;
    BkColor = clWhite;
    const QFont font = canvas.font();
    widget_p::MeasureOn(font, canvas.device(), CharWidth, LineHeight);
    FShaper.SetPrintFont(font, canvas.device());

    canvas.save();
    canvas.setClipRect(rect);
    canvas.fillRect(rect, Qt::white);
    const int count = CurrentLines()->Count();
    if (line >= 0 && line < count && CharWidth > 0) {
        const QString display = ExpandTabs(CurrentLines()->At(line), TabSize);
        const int length = int(display.size());
        int from = std::clamp(PrintRowCount, 0, length);
        // Fit the row into the rectangle.
        int to;
        const QString rest = display.mid(from);
        if (FShaper.IsComplex(rest))
            to = from + FShaper.XToChar(rest, rect.width(), true);
        else {
            // A wide character takes two cells; one that would stand half
            // outside goes to the next row.
            const int cells = rect.width() / CharWidth;
            int fit = IndexAtCell(rest, cells);
            if (fit > 0 && CellsBefore(rest, fit) > cells)
                --fit;
            to = from + fit;
        }
        to = std::min(to, length);
        if (wordWrap && to < length) {
            int cut = -1;
            for (int j = to - 1; j >= std::max(from, to - 20); --j) {
                if (IsPrintBreak(display.at(j))) {
                    cut = j + 1;
                    break;
                }
            }
            to = cut > from ? cut : to - 1;
        }
        // Every row prints at least one character, so the caller's loop ends.
        to = std::max(to, std::min(from + 1, length));
        const QString rowText = display.mid(from, to - from);

        std::vector<TQxToken> tokens;
        TQxColourSettings cs;
        cs.FontColor = clBlack;
        cs.BkColor = clWhite;
        cs.UrlStyle = UrlStyle;
        const TQxSyntaxIndex &index = LineScanner().Index();
        if (colours && index.Active()) {
            TQxLineTokenizer tokenizer(index, cs);
            tokenizer.TokeniseLine(rowText, state, TQxTokenOptions(), tokens);
        } else {
            // No syntax colours: the row is one black token, the state reset.
            ResetStyle(state);
            state.GroupIndex = 0;
            state.CommentPair = -1;
            TQxToken t;
            t.Start = 0;
            t.Length = int(rowText.size());
            t.Color = clBlack;
            tokens.push_back(t);
        }
        const QFontMetrics fm(font, canvas.device());
        const int baseline = rect.top() + fm.ascent();
        auto tokenColour = [](const TQxToken &t) {
            const TColor c = ResolveSystemColor(t.Color);
            return c == clWhite ? ToQColor(clBlack) : ToQColor(c);
        };
        if (FShaper.IsComplex(rowText)) {
            QList<QTextLayout::FormatRange> ranges;
            for (const TQxToken &t : tokens) {
                QTextLayout::FormatRange r;
                r.start = t.Start;
                r.length = t.Length;
                r.format.setForeground(tokenColour(t));
                if (t.Style & fsBold)
                    r.format.setFontWeight(QFont::Bold);
                r.format.setFontItalic(t.Style & fsItalic);
                r.format.setFontUnderline(t.Style & fsUnderline);
                ranges.append(r);
            }
            QTextLayout layout(rowText, font, canvas.device());
            layout.setFormats(ranges);
            layout.beginLayout();
            QTextLine tl = layout.createLine();
            if (tl.isValid())
                tl.setLineWidth(1e6);
            layout.endLayout();
            layout.draw(&canvas, QPointF(rect.left(), rect.top()));
        } else {
            for (const TQxToken &t : tokens) {
                QFont f = font;
                f.setBold(t.Style & fsBold);
                f.setItalic(t.Style & fsItalic);
                f.setUnderline(t.Style & fsUnderline);
                f.setStrikeOut(t.Style & fsStrikeOut);
                canvas.setFont(f);
                canvas.setPen(tokenColour(t));
                const QString piece = rowText.mid(t.Start, t.Length);
                // One cell per character (two for a wide one) keeps columns
                // aligned on the page.
                int cell = CellsBefore(rowText, t.Start);
                for (int i = 0; i < piece.size(); ++i) {
                    if (piece.at(i) != QLatin1Char(' '))
                        canvas.drawText(QPointF(rect.left() + cell * CharWidth, baseline), QString(piece.at(i)));
                    cell += CellsOf(piece.at(i));
                }
            }
            canvas.setFont(font);
        }
        // A line comment, on-line block or literal ends with its line.
        if (to >= length)
            TQxLineTokenizer::CloseOnLineConstructs(state, Styles.get());
        PrintRowCount = to;
    } else {
        PrintRowCount = 0;
    }
    canvas.restore();

    printed = PrintRowCount;
    FShaper.SetPrintFont(font, nullptr);
    TQxTextShaper::DropCache();
    CharWidth = savedWidth;
    LineHeight = savedHeight;
    BkColor = savedBk;
}

} // namespace qx

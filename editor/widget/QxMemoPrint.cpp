// Rendering of document lines onto a page canvas for printing.

#include "text/QxUniUtils.h"
#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxPrintGlyphs.h"

#include "editor/export/QxHtmlExport.h"
#include "text/QxMemoStrings.h"

#include <QPainter>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextLayout>

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

// Font measures of the page font on the page device, taken once per job
// (the font and device resolution key them) rather than for every row.
struct TPrintMetrics
{
    QFont Font;
    int DpiX = 0;
    int DpiY = 0;
    int CharWidth = 0;
    int LineHeight = 0;
    int Ascent = 0;

    // One font per style: Plain draws a lone character, Run a run of
    // characters whose advances, widened by the letter spacing, fall on
    // the cell grid.
    struct TStyled
    {
        bool Ready = false;
        QFont Plain;
        QFont Run;
        qreal Spacing = 0;
        bool Decorated = false;
        // Advances of the ASCII characters, measured when first asked for
        // (a page of code uses few of them in most styles); -1: not yet.
        std::array<qreal, 128> Ascii{};
        std::optional<QFontMetricsF> Metrics;
        // The face itself, for runs placed glyph by glyph without shaping.
        QRawFont Raw;
        // Per ASCII character: its glyph in Raw (0: none) and the glyph's
        // bounds about its baseline point, looked up when first printed.
        std::array<bool, 128> Looked{};
        std::array<quint32, 128> Glyph{};
        std::array<QRectF, 128> Bounds{};
    };
    std::array<TStyled, 16> Styled;

    void Measure(const QFont &font, QPaintDevice *device)
    {
        if (DpiX == device->logicalDpiX() && DpiY == device->logicalDpiY() && CharWidth > 0 && Font == font)
            return;
        Font = font;
        DpiX = device->logicalDpiX();
        DpiY = device->logicalDpiY();
        widget_p::MeasureOn(font, device, CharWidth, LineHeight);
        Ascent = QFontMetrics(font, device).ascent();
        for (TStyled &s : Styled)
            s = TStyled();
    }

    TStyled &For(TFontStyles style, QPaintDevice *device)
    {
        const int i = int(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)) & 15;
        TStyled &s = Styled[size_t(i)];
        if (!s.Ready) {
            s.Plain = Font;
            s.Plain.setBold(style & fsBold);
            s.Plain.setItalic(style & fsItalic);
            s.Plain.setUnderline(style & fsUnderline);
            s.Plain.setStrikeOut(style & fsStrikeOut);
            s.Metrics.emplace(s.Plain, device);
            s.Ascii.fill(-1);
            s.Spacing = CharWidth - AsciiAdvance(s, u'W');
            s.Decorated = style & (fsUnderline | fsStrikeOut);
            s.Run = s.Plain;
            s.Run.setKerning(false);
            s.Run.setLetterSpacing(QFont::AbsoluteSpacing, s.Spacing);
            s.Raw = QRawFont::fromFont(s.Plain);
            // A face that is only slanted or emboldened when drawn has no
            // raw form of its own; such runs are shaped as text.
            if (s.Raw.isValid() && ((style & fsBold) ? s.Raw.weight() < QFont::DemiBold : false))
                s.Raw = QRawFont();
            if (s.Raw.isValid() && (style & fsItalic) && s.Raw.style() == QFont::StyleNormal)
                s.Raw = QRawFont();
            s.Ready = true;
        }
        return s;
    }

    // The glyph of an ASCII character in a style's face, with its bounds.
    static quint32 GlyphOf(TStyled &s, char16_t c, QRectF &bounds)
    {
        const size_t i = c;
        if (!s.Looked[i]) {
            const QChar ch(c);
            quint32 glyph = 0;
            int count = 1;
            if (s.Raw.glyphIndexesForChars(&ch, 1, &glyph, &count) && count == 1 && glyph != 0) {
                s.Glyph[i] = glyph;
                s.Bounds[i] = s.Raw.boundingRect(glyph);
            }
            s.Looked[i] = true;
        }
        bounds = s.Bounds[i];
        return s.Glyph[i];
    }

    static qreal AsciiAdvance(TStyled &s, char16_t c)
    {
        qreal &advance = s.Ascii[size_t(c)];
        if (advance < 0)
            advance = s.Metrics->horizontalAdvance(QChar(c));
        return advance;
    }

    // Whether a character drawn in a run advances by exactly its cells.
    bool OnGrid(TStyled &s, QChar c) const
    {
        const qreal advance = c.unicode() < 128 ? AsciiAdvance(s, c.unicode()) : s.Metrics->horizontalAdvance(c);
        return std::abs(advance + s.Spacing - CellsOf(c) * CharWidth) < 1.0 / 256;
    }
};

TPrintMetrics &PrintMetrics()
{
    static TPrintMetrics metrics;
    return metrics;
}

QColor TokenColour(const TQxToken &t)
{
    const TColor c = ResolveSystemColor(t.Color);
    return c == clWhite ? ToQColor(clBlack) : ToQColor(c);
}

// Glyphs this close to the row's edges keep the row's clip: the outline on
// the page may differ a little from the hinted bounds measured here.
constexpr qreal ClipMargin = 2;

// Whether every character of a row is a space or an undecorated ASCII glyph
// of its face that advances by its cell and stays inside the row: such a
// row's clip and white fill change nothing on a white page.
bool GlyphsStayInside(TPrintMetrics &metrics, QPaintDevice *device, const QString &rowText,
                      const std::vector<TQxToken> &tokens, const QRect &rect, int baseline)
{
    for (const QChar c : rowText)
        if (c.unicode() >= 128)
            return false; // one cell per character from here on
    const qreal top = rect.top() - baseline + ClipMargin;
    const qreal bottom = rect.top() + rect.height() - baseline - ClipMargin;
    const qreal right = rect.width() - ClipMargin;
    for (const TQxToken &t : tokens) {
        TPrintMetrics::TStyled &styled = metrics.For(t.Style, device);
        for (int i = t.Start; i < t.Start + t.Length; ++i) {
            const QChar c = rowText.at(i);
            if (c == QLatin1Char(' '))
                continue;
            if (!styled.Raw.isValid() || styled.Decorated || !metrics.OnGrid(styled, c))
                return false;
            QRectF b;
            if (TPrintMetrics::GlyphOf(styled, c.unicode(), b) == 0)
                return false;
            const qreal x = qreal(i) * metrics.CharWidth;
            if (x + b.left() < ClipMargin || x + b.right() > right || b.top() < top || b.bottom() > bottom)
                return false;
        }
    }
    return true;
}

// Adds a row that GlyphsStayInside to the page's glyphs, each on its cell;
// a space adds nothing, as it draws nothing.
void GatherRow(TQxPrintGlyphs &page, TPrintMetrics &metrics, QPaintDevice *device, const QString &rowText,
               const std::vector<TQxToken> &tokens, const QRect &rect, int baseline)
{
    for (const TQxToken &t : tokens) {
        TPrintMetrics::TStyled &styled = metrics.For(t.Style, device);
        bool begun = false;
        for (int i = t.Start; i < t.Start + t.Length; ++i) {
            const QChar c = rowText.at(i);
            if (c == QLatin1Char(' '))
                continue;
            if (!begun) {
                page.Use(styled.Raw, TokenColour(t));
                begun = true;
            }
            QRectF bounds;
            page.Add(TPrintMetrics::GlyphOf(styled, c.unicode(), bounds),
                     QPointF(rect.left() + i * metrics.CharWidth, baseline));
        }
    }
}

} // namespace

bool TQxCustomMemo::PrintLine(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                              const QRect &rect)
{
    const bool inside = line >= 0 && line < Core().EditView().Rows().Count();
    const QString text = Core().EditView().Rows().Text(line);
    DrawPrintRow(canvas, inside ? &text : nullptr, true, wordWrap, state, printed, rect, nullptr);
    return true;
}

bool TQxCustomMemo::PrintLineMono(QPainter &canvas, int line, bool wordWrap, TStyle &state, int &printed,
                                  const QRect &rect)
{
    const bool inside = line >= 0 && line < Core().EditView().Rows().Count();
    const QString text = Core().EditView().Rows().Text(line);
    DrawPrintRow(canvas, inside ? &text : nullptr, false, wordWrap, state, printed, rect, nullptr);
    return true;
}

void TQxCustomMemo::PrintText(QPainter &canvas, const QString &text, bool colours, bool wordWrap, TStyle &state,
                              int &printed, const QRect &rect)
{
    DrawPrintRow(canvas, &text, colours, wordWrap, state, printed, rect, nullptr);
}

void TQxCustomMemo::PrintText(QPainter &canvas, const QString &text, bool colours, bool wordWrap, TStyle &state,
                              int &printed, const QRect &rect, TQxPrintGlyphs &page)
{
    DrawPrintRow(canvas, &text, colours, wordWrap, state, printed, rect, &page);
}

void TQxCustomMemo::DrawPrintRow(QPainter &canvas, const QString *text, bool colours, bool wordWrap,
                                 TStyle &state, int &printed, const QRect &rect, TQxPrintGlyphs *page)
{
    auto &style = Core().Look().Style();
    auto &printState = Core().EditView().PrintState();
    const int savedWidth = Core().EditView().Metrics().CharWidth;
    const int savedHeight = Core().EditView().Metrics().LineHeight;
    const TColor savedBk = style.BkColor;
    printState.PrintRowCount = printed;
    style.BkColor = clWhite;
    const QFont font = canvas.font();
    TPrintMetrics &metrics = PrintMetrics();
    metrics.Measure(font, canvas.device());
    Core().EditView().Metrics().CharWidth = metrics.CharWidth;
    Core().EditView().Metrics().LineHeight = metrics.LineHeight;
    FShaper.SetPrintFont(font, canvas.device());

    // The row's own clip on a white ground, unless its glyphs wait for the
    // page's runs.
    auto beginRow = [&] {
        canvas.save();
        canvas.setClipRect(rect);
        canvas.fillRect(rect, Qt::white);
    };
    if (text && Core().EditView().Metrics().CharWidth > 0) {
        const QString display = ExpandTabs(*text, Core().EditOptions().TabSize);
        const int length = int(display.size());
        int from = std::clamp(printState.PrintRowCount, 0, length);
        // Fit the row into the rectangle.
        int to;
        const QString rest = display.mid(from);
        if (FShaper.IsComplex(rest))
            to = from + FShaper.XToChar(rest, rect.width(), true);
        else {
            // A wide character takes two cells; one that would stand half
            // outside goes to the next row.
            const int cells = rect.width() / Core().EditView().Metrics().CharWidth;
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
        cs.UrlStyle = style.UrlStyle;
        const TQxSyntaxIndex &index = Core().States().LineScanner().Index();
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
        const int baseline = rect.top() + metrics.Ascent;
        // On a PDF page (printers and PDF files alike) a run's glyphs
        // are placed on their cells directly: shaping every run costs
        // more than the rest of the page. Recorded pages keep the text.
        const bool placeGlyphs = canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Pdf;
        const bool complex = FShaper.IsComplex(rowText);
        if (page && placeGlyphs && !complex
            && GlyphsStayInside(metrics, canvas.device(), rowText, tokens, rect, baseline)) {
            GatherRow(*page, metrics, canvas.device(), rowText, tokens, rect, baseline);
        } else if (complex) {
            beginRow();
            QList<QTextLayout::FormatRange> ranges;
            for (const TQxToken &t : tokens) {
                QTextLayout::FormatRange r;
                r.start = t.Start;
                r.length = t.Length;
                r.format.setForeground(TokenColour(t));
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
            canvas.restore();
        } else {
            beginRow();
            // One cell per character (two for a wide one) keeps columns
            // aligned on the page. Characters of one colour and style whose
            // advances match their cells go out as one text run; the others
            // one by one at their cells.
            TPrintMetrics::TStyled *runStyle = nullptr;
            QColor runColour;
            int runFrom = -1;
            int runTo = -1;
            int runCell = 0;
            QList<QPointF> positions;
            auto drawGlyphs = [&]() -> bool {
                const QString text = rowText.mid(runFrom, runTo - runFrom);
                QList<quint32> glyphs = runStyle->Raw.glyphIndexesForString(text);
                if (glyphs.size() != text.size() || glyphs.contains(0u))
                    return false; // a character from another face, or a pair
                positions.clear();
                int cell = 0;
                for (const QChar c : text) {
                    positions.append(QPointF(cell * Core().EditView().Metrics().CharWidth, 0));
                    cell += CellsOf(c);
                }
                QGlyphRun run;
                run.setRawFont(runStyle->Raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                run.setUnderline(runStyle->Plain.underline());
                run.setStrikeOut(runStyle->Plain.strikeOut());
                canvas.setPen(runColour);
                canvas.drawGlyphRun(
                    QPointF(rect.left() + runCell * Core().EditView().Metrics().CharWidth,
                            baseline),
                    run);
                return true;
            };
            auto drawRun = [&] {
                if (runFrom < 0)
                    return;
                if (!placeGlyphs || !runStyle->Raw.isValid() || !drawGlyphs()) {
                    canvas.setPen(runColour);
                    canvas.setFont(runTo - runFrom > 1 ? runStyle->Run : runStyle->Plain);
                    canvas.drawText(
                        QPointF(rect.left() + runCell * Core().EditView().Metrics().CharWidth,
                                baseline),
                        rowText.mid(runFrom, runTo - runFrom));
                }
                runFrom = -1;
            };
            for (const TQxToken &t : tokens) {
                TPrintMetrics::TStyled &styled = metrics.For(t.Style, canvas.device());
                const QColor colour = TokenColour(t);
                int cell = CellsBefore(rowText, t.Start);
                for (int i = t.Start; i < t.Start + t.Length; ++i) {
                    const QChar c = rowText.at(i);
                    if (c == QLatin1Char(' ')) {
                        // A space draws nothing, so a run goes on over it,
                        // unless its underline or strike-out would then
                        // cross the gap.
                        if (runFrom >= 0 && (runStyle->Decorated || !metrics.OnGrid(*runStyle, c)))
                            drawRun();
                        ++cell;
                        continue;
                    }
                    if (!metrics.OnGrid(styled, c)) {
                        drawRun();
                        canvas.setPen(colour);
                        canvas.setFont(styled.Plain);
                        canvas.drawText(
                            QPointF(rect.left() + cell * Core().EditView().Metrics().CharWidth,
                                    baseline),
                            QString(c));
                        cell += CellsOf(c);
                        continue;
                    }
                    if (runFrom >= 0 && (runStyle != &styled || runColour != colour))
                        drawRun();
                    if (runFrom < 0) {
                        runFrom = i;
                        runCell = cell;
                        runStyle = &styled;
                        runColour = colour;
                    }
                    runTo = i + 1;
                    cell += CellsOf(c);
                }
            }
            drawRun();
            canvas.setFont(font);
            canvas.restore();
        }
        // A line comment, on-line block or literal ends with its line.
        if (to >= length)
            TQxLineTokenizer::CloseOnLineConstructs(state, Core().Document().Syntax().Styles.get());
        printState.PrintRowCount = to;
    } else {
        beginRow();
        canvas.restore();
        printState.PrintRowCount = 0;
    }

    printed = printState.PrintRowCount;
    FShaper.SetPrintFont(font, nullptr);
    TQxTextShaper::DropCache();
    Core().EditView().Metrics().CharWidth = savedWidth;
    Core().EditView().Metrics().LineHeight = savedHeight;
    style.BkColor = savedBk;
}

} // namespace qx

// Drawing of the text area: coloured tokens, selection, current line, marks,
// right margin, frame and caret.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"
#include "editor/core/QxRowMap.h"

#include "text/QxMemoStrings.h"
#include "text/QxUniUtils.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace qx {

namespace {

// Keeps just the bold and italic bits, because only these choose another glyph font; underline and
// strike-out are stroked as lines in PaintLine. The result is used directly as an index into
// FRawFonts and FRawFontReady, so both need a slot for fsBold | fsItalic.
int FontIndexOf(TFontStyles style)
{
    return style & (fsBold | fsItalic);
}

// Line states a paint could not reach are computed in slices on the event
// loop, so the window stays responsive; the view is painted again once they
// reach the painted lines.
void QueueStateCatchUp(TQxCustomMemo &memo)
{
    auto &core = memo.Core();
    constexpr int kSliceMs = 25;
    // At most one slice waits on the event loop. Without this flag each paint made while states
    // are pending would start a further chain of timers.
    if (core.EditView().PaintState().CatchUpQueued)
        return;
    core.EditView().PaintState().CatchUpQueued = true;
    // Passing memo as the context object makes Qt drop the call if the widget is destroyed first,
    // so the captured reference is not used after its end.
    QTimer::singleShot(0, &memo, [&memo, &core] {
        // Cleared before the work, since the nested QueueStateCatchUp calls below would otherwise
        // return at the guard and the chain would stop.
        core.EditView().PaintState().CatchUpQueued = false;
        if (core.States().StatesPending()) {
            // Both outcomes keep the chain going: false queues the next slice here, true asks for
            // a repaint, and Paint queues again at its end if states or fold data are still
            // pending.
            if (core.States().CatchUpStates(kSliceMs))
                memo.viewport()->update();
            else
                QueueStateCatchUp(memo);
            return;
        }
        // The colours are there; the fold data comes after them.
        if (core.States().CatchUpFullStates(kSliceMs))
            memo.viewport()->update();
        else
            QueueStateCatchUp(memo);
    });
}

} // namespace

// The drawing half of the screen lines; lives for one paint, so what does
// not change from row to row (selection columns, the tokeniser, buffers) is
// worked out once.
struct TQxLinePainter
{
    // Glyphs of one colour and font, drawn in one go at the end of a line.
    struct TGlyphBatch
    {
        QRgb Color = 0;
        int FontIndex = 0;
        // Parallel to Positions: entry i there is the baseline origin of glyph i, so both lists
        // must grow and shrink together.
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };

    TQxCustomMemo &M;
    QPainter &P;
    QRect Text;
    TQxLineTokenizer Tokenizer;
    std::vector<TQxToken> Tokens;
    std::vector<TGlyphBatch> Batches;
    // Number of leading entries in Batches that belong to the current row. The entries behind it
    // are left from earlier rows and wait for reuse.
    size_t BatchesUsed = 0;
    QString Display;
    // Cell of each unit of Display (one more entry for its end); empty when
    // every unit takes one cell.
    std::vector<int> Cells;
    std::vector<quint32> GlyphBuf;
    int Ascent = 0;
    // Selection in display columns, document order.
    int SelC1 = 0, SelL1 = 0, SelC2 = 0, SelL2 = 0;
    bool HasSel = false;

    static TQxColourSettings Colours(const TQxCustomMemo &m)
    {
        auto &style = m.Core().Look().Style();
        TQxColourSettings colours;
        colours.FontColor = style.FontColor;
        colours.FontStyle = style.FontStyle;
        colours.BkColor = style.BkColor;
        colours.UrlStyle = style.UrlStyle;
        return colours;
    }

    // Turns the selection into display columns once for the whole paint. An active sync edit takes
    // precedence over the real selection, and its range is then treated as the selection
    // everywhere in PaintLine.
    TQxLinePainter(TQxCustomMemo &m, QPainter &p, const QRect &text)
        : M(m), P(p), Text(text), Tokenizer(m.Core().States().LineScanner().Index(), Colours(m))
    {
        auto &selection = M.Core().EditView().Selection();
        Ascent = QFontMetrics(M.Core().EditView().Metrics().Font).ascent();
        HasSel = M.Core().EditView().HasSelection();
        if (M.Core().SyncState().SyncEditActive) {
            // The edited range shows as the selection.
            const TQxSyncEdit &sync = M.Core().SyncState();
            TQxPos first{sync.SyncStartLine, sync.SyncStartCol}, last{sync.SyncEndLine, sync.SyncEndCol};
            OrderPositions(first, last);
            SelC1 = M.Core().CharsToColumn(first);
            SelC2 = M.Core().CharsToColumn(last);
            SelL1 = first.Line;
            SelL2 = last.Line;
            // An empty sync range counts as no selection, so the current line keeps its highlight.
            HasSel = SelC1 != SelC2 || SelL1 != SelL2;
        } else if (HasSel) {
            const TQxSelRange sel = M.Core().EditView().Selection().SelRange();
            TQxPos first = sel.Anchor, last = sel.Caret;
            if (selection.ColumnMode) {
                if (first.Line > last.Line)
                    std::swap(first.Line, last.Line);
            } else {
                OrderPositions(first, last);
            }
            SelC1 = M.Core().CharsToColumn(selection.ColumnMode ? sel.Anchor : first);
            SelC2 = M.Core().CharsToColumn(selection.ColumnMode ? sel.Caret : last);
            SelL1 = first.Line;
            SelL2 = last.Line;
        }
    }

    // Has to run after Display is refilled and before Cell is asked, or positions come from the
    // previous row. For a narrow, a wide and a narrow character Cells becomes 0, 1, 3, 4, the last
    // entry being the end of the text.
    void MapCells()
    {
        Cells.clear();
        if (WideCharCount(Display) == 0)
            return;
        Cells.reserve(size_t(Display.size()) + 1);
        int cell = 0;
        for (QChar c : Display) {
            Cells.push_back(cell);
            cell += CellsOf(c);
        }
        Cells.push_back(cell);
    }

    // The cell where display unit i begins (past the end, one per unit).
    int Cell(int i) const
    {
        // With Cells of 0, 1, 3, 4, n is 3: Cell(2) gives 3, and Cell(5) gives 4 + 2 = 6. A
        // negative index comes back unchanged, so -1 survives as a "none" value.
        if (Cells.empty() || i < 0)
            return i;
        const int n = int(Cells.size()) - 1;
        return i <= n ? Cells[size_t(i)] : Cells.back() + (i - n);
    }

    // The batches of the row in the order of their first glyph (overlapping
    // glyphs of neighbouring cells blend in that order); those of earlier
    // rows are reused with their room.
    TGlyphBatch &Batch(QRgb color, int font)
    {
        for (size_t i = 0; i < BatchesUsed; ++i)
            if (Batches[i].Color == color && Batches[i].FontIndex == font)
                return Batches[i];
        // Growing the vector can move its elements, so a reference returned by an earlier call
        // must not be held across another call to Batch.
        if (BatchesUsed == Batches.size())
            Batches.emplace_back();
        TGlyphBatch &b = Batches[BatchesUsed++];
        b.Color = color;
        b.FontIndex = font;
        return b;
    }

    // Draws the batches of the finished row and sets the count back to zero, so that the next row
    // starts with the first batch again. It has to run once per row, or glyphs would be carried
    // over into the next one.
    void Flush()
    {
        const size_t used = std::exchange(BatchesUsed, 0);
        for (size_t i = 0; i < used; ++i) {
            TGlyphBatch &b = Batches[i];
            if (b.Glyphs.isEmpty())
                continue;
            {
                QGlyphRun run;
                run.setRawFont(M.RawFont(TFontStyles(b.FontIndex)));
                run.setGlyphIndexes(b.Glyphs);
                run.setPositions(b.Positions);
                P.setPen(QColor::fromRgb(b.Color));
                // The positions already hold painter coordinates including the baseline, hence the
                // zero origin.
                P.drawGlyphRun(QPointF(0, 0), run);
            }
            // The run shared the lists and is gone: they keep their room
            // for the next row.
            b.Glyphs.resize(0);
            b.Positions.resize(0);
        }
    }
};

// Builds the raw font for each bold and italic combination on first use and keeps it. The cache is
// not keyed on the font itself, so a change of Metrics().Font has to reset FRawFontReady, or the
// old glyphs stay in use.
const QRawFont &TQxCustomMemo::RawFont(TFontStyles style)
{
    const int i = FontIndexOf(style);
    if (!FRawFontReady[size_t(i)]) {
        QFont f = Core().EditView().Metrics().Font;
        f.setBold(style & fsBold);
        f.setItalic(style & fsItalic);
        f.setUnderline(false);
        f.setStrikeOut(false);
        FRawFonts[size_t(i)] = QRawFont::fromFont(f);
        FRawFontReady[size_t(i)] = true;
    }
    return FRawFonts[size_t(i)];
}

// FPaintRegion holds the exact update region just for the duration of Paint, which uses it to
// track where the caret stands on screen. The clip handed over is merely the bounding rectangle of
// that region.
void TQxCustomMemo::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    FPaintRegion = event->region();
    Paint(p, event->rect());
    FPaintRegion = QRegion();
}

QImage TQxCustomMemo::RenderToImage()
{
    return grab().toImage();
}

// Paints from back to front: frame, rows, right margin, gutter, ruler, composed text and finally
// the caret. The caret must stay last because it inverts whatever is already there.
void TQxCustomMemo::Paint(QPainter &p, const QRect &clip)
{
    auto &core = Core();
    auto &metrics = core.EditView().Metrics();
    auto &style = core.Look().Style();
    auto &paint = core.EditView().PaintState();
    // Nothing is drawn while UpdateCount is raised, so another paint is needed once it has dropped
    // to zero.
    if (core.CurrentLines()->UpdateCount > 0)
        return;
    if (metrics.LineHeight == 0)
        core.SetFont(metrics.Font);
    // Done before ComputeTextRect below, so that the text rectangle is taken after any change of
    // the gutter width.
    UpdateGutterWidth();
    const QWidget *vp = viewport();
    // Everything inside the update region is about to be drawn afresh, so a caret recorded there
    // no longer counts as shown. The caret block at the end adds back what it draws. Painting on
    // another device leaves this record alone.
    if (p.device() == vp)
        FPaintedCaret -= FPaintRegion;
    const int w = vp->width();
    const int h = vp->height();

    // Frame and background.
    if (metrics.BorderStyle == bsSingle) {
        if (metrics.Ctl3D) {
            p.setPen(QColor(0xD0, 0xD0, 0xD0));
            p.drawLine(1, h - 2, w - 2, h - 2);
            p.drawLine(w - 2, 1, w - 2, h - 2);
            p.setPen(Qt::white);
            p.drawLine(0, h - 1, w - 1, h - 1);
            p.drawLine(w - 1, 0, w - 1, h - 1);
        } else {
            // What a two-pixel pen around the view leaves inside it: one
            // pixel on each edge, filled rather than stroked.
            const QColor frame = ToQColor(0xFF000010);
            p.fillRect(QRect(0, 0, w, 1), frame);
            p.fillRect(QRect(0, h - 1, w, 1), frame);
            p.fillRect(QRect(0, 1, 1, h - 2), frame);
            p.fillRect(QRect(w - 1, 1, 1, h - 2), frame);
        }
    }
    const QRect text = ComputeTextRect();
    const QColor bk = ToQColor(style.BkColor);
    // Guards the divisions by LineHeight and CharWidth further on. With either at zero no rows are
    // drawn and the whole text area is filled with the background instead.
    const bool rowsPainted = metrics.LineHeight > 0 && metrics.CharWidth > 0;
    // The rows fill their own background down to the bottom; above them
    // one pixel row is left.
    p.fillRect((rowsPainted ? QRect(text.left(), text.top(), text.width(), 1) : text).intersected(clip), bk);

    TQxLineScanner &scanner = core.States().LineScanner();
    if (rowsPainted) {
        p.save();
        // Keeps a partly visible last row and glyphs of horizontally scrolled lines from spilling
        // over the gutter and the frame.
        p.setClipRect(text.intersected(clip));
        TQxLinePainter lp(*this, p, text);
        // Rounded up generously, as the loop includes the last index. A height of 100 with lines
        // of 16 gives 6 + 1 = 7: row 6 starts 97 pixels down and is cut off by the clip, row 7
        // would start at 113 and is skipped by the bottom test.
        const int rows = text.height() / metrics.LineHeight + 1;
        const int count = core.EditView().Rows().Count();
        TStyle state;
        int prev = -2;
        for (int row = 0; row <= rows; ++row) {
            // Later rows go through the hidden-row mapping, so neighbouring rows may show lines
            // that are not neighbours in the text.
            const int line =
                row == 0 ? metrics.TopLine : core.EditView().HiddenRows().RowToLine(row);
            const QRect rowRect(text.left(), text.top() + row * metrics.LineHeight + 1,
                                text.width(), metrics.LineHeight);
            // A skipped row leaves prev as it was, so the next painted row finds a gap and fetches
            // its own start state instead of using a stale one.
            if (!rowRect.intersects(clip) || rowRect.top() > text.bottom())
                continue;
            if (line >= count) {
                p.fillRect(rowRect, bk);
                continue;
            }
            // A line that directly follows the previous one takes over the state PaintLine left
            // behind; after a gap it is looked up. If the lookup fails, PaintGuessing stays set
            // for the remaining rows, and PaintLine reports their end states as uncertain.
            if (line != prev + 1 && !core.States().PaintStartState(line, state))
                paint.PaintGuessing = true;
            PaintLine(lp, line, rowRect, state);
            prev = line;
        }
        p.restore();
        paint.PaintGuessing = false;
        if (core.States().StatesPending() || core.States().FullStatesPending())
            QueueStateCatchUp(*this);
    }
    // Reached only by a paint that got past the UpdateCount test; one that returned early leaves
    // both flags standing for the next paint.
    core.Document().Syntax().StatesDirty = false;
    scanner.StatesDirty = false;

    // Right margin.
    if (style.RightMargin > 0) {
        const int x =
            text.left() + (style.RightMargin - metrics.LeftCol) *
                              QFontMetrics(metrics.Font).horizontalAdvance(QLatin1Char('w'));
        if (x >= text.left() && x <= text.right()) {
            p.setPen(ToQColor(style.RightMarginColor));
            p.drawLine(x, text.top(), x, text.bottom());
        }
    }

    if (style.GutterWidth >= 2)
        PaintGutter(p, clip);
    if (style.ShowRuler)
        PaintRuler(p);
    // The margin between gutter and text.
    const int gutterRight = style.Gutter.Left + style.Gutter.Width;
    if (text.left() > gutterRight)
        p.fillRect(QRect(gutterRight, text.top(), text.left() - gutterRight, text.height()), bk);

    // Text the input method is still composing, at the caret.
    if (!FPreedit.isEmpty() && paint.CaretCreated) {
        // The composed text is not part of the line's own text, so it is laid over the row on an
        // opaque box and covers what follows the caret rather than pushing it aside.
        const QRect at = core.EditView().PosToRect(
            {core.EditView().Selection().CaretLine, core.EditView().Selection().CaretCol});
        QFont f = metrics.Font;
        f.setUnderline(true);
        const QFontMetrics fm(f);
        const QRect box(at.left(), at.top(), fm.horizontalAdvance(FPreedit), metrics.LineHeight);
        p.fillRect(box, bk);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(box.left(), box.top() + style.ExtraLineSpacing / 2 + fm.ascent()),
                   FPreedit);
    }

    // The caret.
    if (FCaretOn && FCaretPhase && (hasFocus() || core.EditView().PopupState().CompletionOpen)) {
        // Widened by one pixel left and right, so that a caret standing just outside the text edge
        // still shows, while top and bottom remain limited to the text area.
        const QRect c = CaretRect().intersected(text.adjusted(-1, 0, 1, 0));
        if (!c.isEmpty()) {
            // XOR with white inverts the pixels, so black turns white and white turns black.
            // Drawing the same area a second time would erase the caret, which is why
            // FPaintedCaret records exactly the part that was drawn.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(c, Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (p.device() == viewport())
                FPaintedCaret += FPaintRegion.intersected(c);
        }
    }
}

// Paints a single row with a line painter of its own. This repeats the selection and font setup on
// each call, so a loop over rows should share one TQxLinePainter through the other overload, as
// Paint does.
bool TQxCustomMemo::PaintLine(QPainter &p, int line, const QRect &row, TStyle &state)
{
    TQxLinePainter lp(*this, p, ComputeTextRect());
    return PaintLine(lp, line, row, state);
}

// Draws one row in layers: line background, selection, text, then frames and borders. On entry
// state is the tokeniser state at the start of the line; on return it is what the following row
// starts from. Text that needs shaping goes through QTextLayout, all other text is placed glyph by
// glyph on the cell grid.
bool TQxCustomMemo::PaintLine(TQxLinePainter &lp, int line, const QRect &row, TStyle &state)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    auto &metrics = core.EditView().Metrics();
    auto &paint = core.EditView().PaintState();
    QPainter &p = lp.P;
    const QRect &text = lp.Text;
    TQxLineScanner &scanner = core.States().LineScanner();
    const TStyle start = state;
    const bool caretLine = line == selection.CaretLine;
    // The current line is highlighted only while nothing is selected.
    const TColor lineBk = (core.Look().Style().HighlightLine && caretLine && !lp.HasSel)
                              ? core.Look().Style().LineHighlightColor
                              : core.Look().Style().BkColor;
    const QColor lineBkQ = ToQColor(lineBk);
    p.fillRect(row, lineBkQ);
    const TQxRowMap &rows = core.EditView().Rows();
    // A line outside the document gets its background and leaves state untouched.
    if (line < 0 || line >= rows.Count())
        return true;

    rows.DisplayText(line, core.Look().Style().ShowTabs, lp.Display,
                     core.Look().Style().ShowLineBreak);
    const QString &display = lp.Display;
    // The line-break sign at the end of the display text is not counted: with it shown, "abc" has
    // a display size of 4 and a textLength of 3. Selection and frames therefore end at the real
    // text.
    const int textLength =
        int(display.size()) -
        (core.Look().Style().ShowLineBreak && display.endsWith(QChar(0x00B6)) ? 1 : 0);
    lp.MapCells();
    // Selection, frames and x positions count cells: a wide character takes
    // two, as the caret's column arithmetic does.
    const int textCells = lp.Cell(textLength);

    TQxSelectionSpan span;
    if (lp.HasSel)
        span = SelectionOnLine(line, lp.SelC1, lp.SelL1, lp.SelC2, lp.SelL2, selection.ColumnMode,
                               textCells);

    TQxTokenOptions options;
    options.ShowTabs = core.Look().Style().ShowTabs;
    options.ShowLineBreak = core.Look().Style().ShowLineBreak;
    options.WholeLineSelected = span.WholeLine;
    // The two extra columns cover partly visible cells at the edges. A width of 405 with cells of
    // 8 gives 50 + 2 = 52, and with LeftCol 10 the StopColumn is 62.
    const int visibleCols = text.width() / metrics.CharWidth + 2;
    options.StopColumn = metrics.LeftCol + visibleCols;
    // The tokeniser advances a copy, so state still holds the start of the line when the end state
    // is settled after the text.
    TStyle work = state;
    lp.Tokens.clear();
    lp.Tokenizer.TokeniseLine(display, work, options, lp.Tokens);
    // The first line of a collapsed region.
    const bool collapsed1 = core.EditView().HiddenRows().IsCollapsedRegionStart(line);
    // Both kinds of collapsed start get the frame and the lighter selection, but this one also
    // gives up its syntax colours: all tokens except marks are recoloured below.
    const bool collapsed2 = core.EditView().HiddenRows().IsCollapsedRegion2Start(line);
    if (collapsed2)
        for (TQxToken &t : lp.Tokens)
            if (t.Role != TQxTokenRole::Mark)
                t.Color = core.Look().Style().CollapsedTextColor;

    QColor selFg = ToQColor(core.Look().Style().SelColor);
    QColor selBg =
        ToQColor((collapsed1 || collapsed2) ? LightenColor(core.Look().Style().SelBkColor)
                                            : core.Look().Style().SelBkColor);
    // Sync editing overrides the system colours, and these override the style's colours. Both
    // replace selBg outright, so the lightening for collapsed lines is effective only with the
    // style's own colours.
    if (core.SyncState().SyncEditActive) {
        selFg = Qt::black;
        selBg = ToQColor(0xFFFCE0);
    } else if (core.EditOptions().SysColors) {
        selFg = palette().color(QPalette::HighlightedText);
        selBg = palette().color(QPalette::Highlight);
    }
    // The x of display column 0, which lies left of the text area once scrolled. With text.left()
    // 40, LeftCol 10 and cells of 8 it is -40, so column 10 lands at 40 again.
    const int x0 = text.left() - metrics.LeftCol * metrics.CharWidth;
    // Half of the extra line spacing goes above the text; PaintLine and the composed text in Paint
    // must split it alike, or the two would sit at different heights.
    const int baseline = row.top() + core.Look().Style().ExtraLineSpacing / 2 + lp.Ascent;

    // Selected columns of this line, clipped to what is drawn.
    int selFirst = -1, selLast = -1;
    if (span.First >= 0) {
        selFirst = span.First;
        // Columns beyond the text (the caret may stand there) show no
        // selection; the line break of an inner line does.
        selLast =
            (selection.ColumnMode || line == lp.SelL2) ? std::min(span.Last, textCells) : span.Last;
        // With textCells 5, a span.Last of 8 is cut to 5 on the last selected line but stays 8 on
        // an inner one. A span starting behind the text ends up with selLast below selFirst and
        // fills nothing.
        if (selLast > selFirst)
            p.fillRect(QRect(x0 + selFirst * metrics.CharWidth, row.top(),
                             (selLast - selFirst) * metrics.CharWidth, row.height()),
                       selBg);
    }

    if (IsComplexText(display)) {
        // Shaped as a whole, from the same text the caret and the mouse are
        // measured on (tabs as blanks, the same font: no bold or italic
        // widths), colours and the selection as format ranges.
        p.fillRect(row, lineBkQ);
        // The row has just been refilled because the selection rectangle above follows the cell
        // grid, which shaped text does not. Tabs are replaced one for one, so token offsets still
        // fit the shaped string.
        QString shown = display;
        for (QChar &c : shown)
            if (c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        QList<QTextLayout::FormatRange> ranges;
        for (const TQxToken &t : lp.Tokens) {
            QTextLayout::FormatRange r;
            r.start = t.Start;
            r.length = t.Length;
            r.format.setForeground(ToQColor(t.Color));
            r.format.setFontUnderline(t.Style & fsUnderline);
            r.format.setFontStrikeOut(t.Style & fsStrikeOut);
            // The background is set only where it differs from the normal one; otherwise every
            // token would cover the current line's highlight.
            if (t.Background != core.Look().Style().BkColor && t.Role != TQxTokenRole::Mark)
                r.format.setBackground(ToQColor(t.Background));
            ranges.append(r);
        }
        const int shapedLength = textLength;
        // The layout counts units of the display line.
        const int unitFirst = selFirst < 0 ? -1 : IndexAtCell(display, selFirst);
        const int unitLast = selLast < 0 ? -1 : IndexAtCell(display, selLast);
        if (unitFirst >= 0 && unitLast > unitFirst && unitFirst < shapedLength) {
            QTextLayout::FormatRange r;
            r.start = unitFirst;
            // Cut off at the text's end, because a selected line break is filled separately behind
            // the shaped text.
            r.length = std::min(unitLast, shapedLength) - unitFirst;
            r.format.setForeground(selFg);
            r.format.setBackground(selBg);
            ranges.append(r);
        }
        QTextLayout layout(shown, metrics.Font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        // A fixed base direction keeps the line starting at x0 even if its first strong character
        // is right-to-left.
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.setFormats(ranges);
        layout.beginLayout();
        QTextLine tl = layout.createLine();
        if (tl.isValid())
            tl.setLineWidth(1e6);
        layout.endLayout();
        if (layout.lineCount() > 0) {
            const QTextLine l0 = layout.lineAt(0);
            // The selected line break: one cell behind the text.
            if (unitLast > shapedLength && unitFirst <= shapedLength)
                p.fillRect(QRectF(x0 + l0.cursorToX(shapedLength), row.top(), metrics.CharWidth,
                                  row.height()),
                           selBg);
            layout.draw(&p, QPointF(x0, row.top() + core.Look().Style().ExtraLineSpacing / 2));
            // Tab marks over their blanks.
            p.setFont(metrics.Font);
            // The x comes from the layout and not from the cell column, as shaped widths need not
            // be multiples of CharWidth.
            for (const TQxToken &t : lp.Tokens) {
                if (t.Role != TQxTokenRole::Mark || display.at(t.Start) != QLatin1Char('\t'))
                    continue;
                const bool selected = t.Start >= unitFirst && t.Start < unitLast;
                p.setPen(selected ? selFg : ToQColor(t.Color));
                p.drawText(QPointF(x0 + l0.cursorToX(t.Start), baseline), QString(QChar(0x00BB)));
            }
        }
    } else {
        // Highlighted brackets: silver for a matched pair, a warm tint alone.
        if (core.Look().Style().HighlightBraces) {
            TQxPaintColours pc;
            pc.BraceHighlightColor = core.Look().Style().BraceHighlightColor;
            // The x of a bracket position is a column counted from 1 and its y is the line, so an
            // x of 0 or less means that there is none. The pair colour needs both to be set.
            const bool pair = paint.BracePos1.x() > 0 && paint.BracePos2.x() > 0;
            for (const QPoint &b : {paint.BracePos1, paint.BracePos2}) {
                if (b.x() <= 0 || b.y() != line)
                    continue;
                const int dc = core.CharsToColumn({line, b.x() - 1});
                // A bracket inside the selection keeps the selection background.
                if (dc >= selFirst && dc < selLast)
                    continue;
                const int cells =
                    core.CharsToColumn({line, b.x()}) - dc; // 2 for a fullwidth bracket
                p.fillRect(QRect(x0 + dc * metrics.CharWidth, row.top(), cells * metrics.CharWidth,
                                 row.height()),
                           ToQColor(BracketBackground(pc, pair)));
            }
        }
        const QRgb selRgb = selFg.rgb();
        for (const TQxToken &t : lp.Tokens) {
            const int end = t.Start + t.Length;
            // Tokens entirely left of the view are passed over. One that straddles the edge is
            // processed in full and cut by the clip.
            if (lp.Cell(end) <= metrics.LeftCol)
                continue;
            // Leaving the loop here relies on the tokens being in ascending order of Start.
            if (lp.Cell(t.Start) > metrics.LeftCol + visibleCols)
                break;
            const bool mark = t.Role == TQxTokenRole::Mark;
            if (!mark && t.Background != core.Look().Style().BkColor) {
                // A token background of its own (bracket highlight, links).
                int a = lp.Cell(t.Start), b = lp.Cell(end);
                // A token lying wholly within the selection must not paint over it. For a token on
                // cells 4 to 8 and a selection from 2 to 10, a is set to b and the fill below is
                // skipped.
                if (selFirst < selLast) {
                    if (a >= selFirst && b <= selLast)
                        a = b;
                }
                if (b > a)
                    p.fillRect(QRect(x0 + a * metrics.CharWidth, row.top(),
                                     (b - a) * metrics.CharWidth, row.height()),
                               ToQColor(t.Background));
            }
            const TFontStyles style = mark ? TFontStyles(0) : t.Style;
            const int fi = FontIndexOf(style);
            const QRawFont &raw = RawFont(style);
            const QRgb color = ToQColor(t.Color).rgb();
            // Glyphs of the token, looked up in one call.
            QString shown;
            const QChar *chars = display.constData() + t.Start;
            if (mark) {
                shown = display.mid(t.Start, t.Length);
                for (QChar &c : shown)
                    if (c == QLatin1Char('\t'))
                        c = QChar(0x00BB);
                chars = shown.constData();
            }
            lp.GlyphBuf.resize(size_t(t.Length) + 1);
            int n = t.Length;
            // n goes in as the room available and comes back as the number of glyphs. Unless it
            // equals the token's length, glyph i no longer belongs to character i, so n becomes 0
            // and each character is drawn through the fallback below.
            if (!raw.glyphIndexesForChars(chars, t.Length, lp.GlyphBuf.data(), &n) || n != t.Length) {
                n = 0;
            }
            for (int i = 0; i < t.Length; ++i) {
                const QChar c = chars[i];
                // Blanks need no glyph, as the backgrounds are already filled, and their width is
                // still counted through Cell.
                if (c == QLatin1Char(' '))
                    continue;
                // Each character is placed by its cell and not by the font's advance, so bold,
                // italic and fallback glyphs stay in their columns.
                const int col = lp.Cell(t.Start + i);
                // Without a selection both bounds are -1, so this is false for every cell.
                const bool selected = col >= selFirst && col < selLast;
                const QRgb rgb = selected ? selRgb : color;
                // Glyph index 0 stands for a character missing from the font, so failed lookups
                // and missing characters share one path.
                const quint32 g = i < n ? lp.GlyphBuf[size_t(i)] : 0;
                const qreal x = x0 + col * metrics.CharWidth;
                if (g == 0) {
                    // A character the font lacks: Qt's fallback draws it.
                    QFont f = metrics.Font;
                    f.setBold(style & fsBold);
                    f.setItalic(style & fsItalic);
                    p.setFont(f);
                    p.setPen(QColor::fromRgb(rgb));
                    p.drawText(QPointF(x, baseline), QString(c));
                    continue;
                }
                TQxLinePainter::TGlyphBatch &b = lp.Batch(rgb, fi);
                b.Glyphs.append(g);
                b.Positions.append(QPointF(x, baseline));
            }
            // Stroked cell by cell so that each piece can take the selection or the token colour.
            // Blanks are included, and a wide character gets both its cells: at a CharWidth of 8
            // the stroke runs from x to x + 15.
            if (style & (fsUnderline | fsStrikeOut)) {
                const QFontMetrics fm(metrics.Font);
                for (int i = 0; i < t.Length; ++i) {
                    const int col = lp.Cell(t.Start + i);
                    const bool selected = col >= selFirst && col < selLast;
                    p.setPen(selected ? selFg : ToQColor(t.Color));
                    const int x = x0 + col * metrics.CharWidth;
                    const int w = (lp.Cell(t.Start + i + 1) - col) * metrics.CharWidth;
                    if (style & fsUnderline)
                        p.drawLine(x, baseline + fm.underlinePos(), x + w - 1, baseline + fm.underlinePos());
                    if (style & fsStrikeOut)
                        p.drawLine(x, baseline - fm.strikeOutPos(), x + w - 1, baseline - fm.strikeOutPos());
                }
            }
        }
        // Batched glyphs are drawn after all token backgrounds of the row, so the background of
        // one token cannot cut off an overhanging glyph of the token before it.
        lp.Flush();
    }

    // The state after the row: the next row's start when it goes on with
    // the line, else the line's end state.
    if (scanner.Index().Active())
        core.States().PaintedRowEnd(line, start, state, !paint.PaintGuessing);
    else
        state = work;

    // Decorations.
    const TQxSyncEdit &sync = core.SyncState();
    if (sync.SyncEditActive && !sync.SyncWord.isEmpty()) {
        p.setPen(ToQColor(clNavy));
        p.setBrush(Qt::NoBrush);
        for (const TSyncRow &r : sync.SyncRows) {
            if (r.Line != line)
                continue;
            for (int c : r.Columns) {
                const int dc = core.CharsToColumn({line, c - 1});
                // One cell per unit plus one more for each wide character: a word of three
                // characters, one of them wide, takes 4 cells.
                const int cells = int(sync.SyncWord.size()) + WideCharCount(sync.SyncWord);
                // Width and height are one less because a one-pixel outline covers one pixel more
                // than the rectangle's size; otherwise the frame would reach into the next cell
                // and row.
                p.drawRect(QRect(x0 + dc * metrics.CharWidth, row.top(),
                                 cells * metrics.CharWidth - 1, row.height() - 1));
            }
        }
    }
    // The frame is left out on the caret's line and on selected lines. An empty line still gets a
    // frame of width 1.
    if ((collapsed1 || collapsed2) && !caretLine && !(lp.HasSel && line >= lp.SelL1 && line <= lp.SelL2)) {
        p.setPen(ToQColor(core.Look().Style().CollapsedFrameColor));
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRect(x0, row.top(), std::max(1, textCells * metrics.CharWidth), row.height() - 1));
    }
    // A column selection without width fills nothing, so a thin line shows it on each of its rows.
    // The x is always taken from the caret's position, which keeps the line straight whatever the
    // rows contain.
    if (selection.ColumnMode && lp.HasSel && lp.SelC1 == lp.SelC2 && lp.SelL1 != lp.SelL2 &&
        line >= lp.SelL1 && line <= lp.SelL2) {
        const int x =
            x0 + core.CharsToColumn({selection.CaretLine, selection.CaretCol}) * metrics.CharWidth;
        p.setPen(ToQColor(core.Look().Style().SelBkColor));
        p.drawLine(x, row.top(), x, row.bottom());
    }
    if (core.Look().Style().HighlightLine && core.Look().Style().HighlightLineBorder && caretLine &&
        !lp.HasSel && !sync.SyncEditActive) {
        // Dotted edges, stroked once per width (a dashed stroke is slow)
        // and blitted.
        if (FLineBorder.width() != row.width()) {
            // A width of at least 1 avoids a null image, on which QPainter cannot paint. The
            // cached strip is rebuilt only when the row width changes.
            QImage edge(std::max(1, row.width()), 1, QImage::Format_ARGB32_Premultiplied);
            edge.fill(Qt::transparent);
            QPainter ep(&edge);
            ep.setPen(QPen(ToQColor(clGray), 1, Qt::DotLine));
            ep.drawLine(0, 0, row.width() - 1, 0);
            ep.end();
            FLineBorder = QPixmap::fromImage(edge);
        }
        p.drawPixmap(row.left(), row.top(), FLineBorder);
        p.drawPixmap(row.left(), row.bottom(), FLineBorder);
    }
    return true;
}

} // namespace qx

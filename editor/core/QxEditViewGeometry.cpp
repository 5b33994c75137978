// Columns, pixels, rows and the scroll values of the control's view.

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "text/QxUniUtils.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace qx {

using namespace memo_p;

namespace {

int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool HorizontalBarInUse(TScrollStyle s)
{
    return s == ssHorizontal || s == ssBoth;
}

bool VerticalBarInUse(TScrollStyle s)
{
    return s == ssVertical || s == ssBoth;
}

// The cell boundary nearest to `x` pixels from the start of a display line
// set in cells; beyond the text every character width is one more column.
int NearestCellBoundary(QStringView display, int x, int charWidth)
{
    if (x <= 0)
        return 0;
    if (WideCharCount(display) == 0)
        return x / charWidth + (x % charWidth > charWidth / 2 ? 1 : 0);
    int cell = 0;
    for (QChar ch : display) {
        const int w = CellsOf(ch);
        if (2 * x <= (2 * cell + w) * charWidth)
            return cell;
        cell += w;
    }
    const int beyond = x - cell * charWidth;
    return cell + beyond / charWidth + (beyond % charWidth > charWidth / 2 ? 1 : 0);
}

} // namespace

int TQxEditView::TextWidth()
{
    return FWindow->TextRect().width();
}

int TQxEditView::TextHeight()
{
    return FWindow->TextRect().height();
}

int TQxEditView::VisibleMetric(int kind)
{
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);
    if (FMetrics.CharWidth <= 0 || FMetrics.LineHeight <= 0)
        return 0;
    switch (kind) {
    case 0:
        return (TextWidth() - 1) / FMetrics.CharWidth - 1;
    case 1:
        return TextHeight() / FMetrics.LineHeight;
    case 2:
        return (TextWidth() - 1) / FMetrics.CharWidth + FMetrics.LeftCol - 1;
    case 3:
        return FHiddenRows.RowToLine(TextHeight() / FMetrics.LineHeight - 1);
    default:
        return 0;
    }
}

int TQxEditView::ColumnToCharIndex(int line, int visualColumn) const
{
    if (visualColumn < 1 || line < 0 || line >= FRows.Count())
        return visualColumn;
    // Read in place: a long line is not copied to find a column near its start.
    const TQxLineChars text = FRows.Chars(line);
    const int tab = FMemo.EditOptions().TabSize > 0 ? FMemo.EditOptions().TabSize : 1;
    int i = 0;
    qint64 c = 0;
    while (c < visualColumn) {
        // Beyond the text every column is one character.
        if (i >= text.Size)
            return int(i + (visualColumn - c));
        const QChar ch(text.At(i));
        const qint64 next = ch == QLatin1Char('\t') ? (c / tab + 1) * tab : c + CellsOf(ch);
        const qint64 span = next - c;
        ++i;
        // The left half of a tab's span (or of a wide character) maps to
        // the character itself.
        if (next > visualColumn && next - span / 2 > visualColumn)
            --i;
        c = next;
    }
    return i;
}

static int SaturatedPixels(qint64 x)
{
    return int(
        std::clamp<qint64>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TQxEditView::ColumnToX(TQxPos pos, bool printing) const
{
    const auto [line, col] = pos;
    if (col <= 0)
        return 0;
    const QString text = FRows.Text(line);
    const IQxShaper &shaper = FWindow->Shaper();
    const int visual = printing ? col : FMemo.CharsToColumn(pos);
    if (!text.isEmpty() && shaper.IsComplex(text)) {
        // The shaper counts units of the display line, not cells.
        const QString display = ExpandTabs(text, FMemo.EditOptions().TabSize);
        const int cells = CellsBefore(display, int(display.size()));
        if (visual <= cells)
            return shaper.CharToX(display, IndexAtCell(display, visual), printing);
        return SaturatedPixels(shaper.LineWidth(display, printing) +
                               qint64(visual - cells) * FMetrics.CharWidth);
    }
    return SaturatedPixels(qint64(visual) * FMetrics.CharWidth);
}

TQxPos TQxEditView::PointToPos(int x, int y, bool printing)
{
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);
    if (FMetrics.LineHeight <= 0 || FMetrics.CharWidth <= 0)
        return {};
    const QRect text = FWindow->TextRect();
    const int row = FloorDiv(y - text.top(), FMetrics.LineHeight);
    const int line = std::max(0, FHiddenRows.RowToLine(row));
    const QString display = ExpandTabs(FRows.Text(line), FMemo.EditOptions().TabSize);
    const int d = x + FMetrics.LeftCol * FMetrics.CharWidth - text.left();
    const IQxShaper &shaper = FWindow->Shaper();
    int visual = 0;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const int width = shaper.LineWidth(display, printing);
        const int cells = CellsBefore(display, int(display.size()));
        if (d <= 0)
            visual = 0;
        else if (d > width)
            visual = cells + (d - width) / FMetrics.CharWidth;
        else
            visual = CellsBefore(display, shaper.XToChar(display, d, printing));
    } else {
        visual = NearestCellBoundary(display, d, FMetrics.CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

TQxPos TQxEditView::XToPos(int x, int y, bool printing)
{
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);
    if (FMetrics.LineHeight <= 0 || FMetrics.CharWidth <= 0)
        return {};
    int line = FloorDiv(y, FMetrics.LineHeight);
    if (!printing)
        line = FHiddenRows.RowToLine(line);
    const QString display = ExpandTabs(FRows.Text(line), FMemo.EditOptions().TabSize);
    const IQxShaper &shaper = FWindow->Shaper();
    int visual;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const QString padded =
            display + QString(std::max(0, x / FMetrics.CharWidth), QLatin1Char(' '));
        visual = CellsBefore(padded, shaper.XToChar(padded, std::max(0, x), printing));
    } else {
        visual = NearestCellBoundary(display, x, FMetrics.CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

QRect TQxEditView::PosToRect(TQxPos pos)
{
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);
    const int col = std::max(pos.Col, 0);
    int line = std::max(pos.Line, 0);
    const int count = FRows.Count();
    int x;
    if (line >= count) {
        line = std::max(0, count - 1);
        x = col * FMetrics.CharWidth;
    } else {
        x = ColumnToX({line, col}, false);
    }
    const QRect text = FWindow->TextRect();
    const int left = x + text.left() - FMetrics.LeftCol * FMetrics.CharWidth;
    const int top = FHiddenRows.LineToRow(line) * FMetrics.LineHeight + text.top() + 1;
    return QRect(left, top, FMetrics.CharWidth, FMetrics.LineHeight);
}

QRect TQxEditView::LineRect(int line)
{
    const QRect text = FWindow->TextRect();
    return QRect(text.left(), FHiddenRows.LineToRow(line) * FMetrics.LineHeight + text.top(),
                 text.width(), FMetrics.LineHeight);
}

QRect TQxEditView::LinesRect(int line1, int line2)
{
    return UnionRect(LineRect(line1), LineRect(line2));
}

void TQxEditView::EnsureCaretVisible(bool horizontal, bool vertical)
{
    // While an edit runs the caret is a place in the lines: the edit's end
    // brings it into view in the rows.
    if (FWrapRows.InLineEdit())
        return;
    auto &options = FMemo.EditOptions();
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);
    if (FMetrics.CharWidth <= 0 || FMetrics.LineHeight <= 0)
        return;
    if (horizontal) {
        const int x = ColumnToX({FSelection.CaretLine, FSelection.CaretCol}, false);
        const int cols = VisibleMetric(0);
        const int l = FMetrics.LeftCol * FMetrics.CharWidth;
        const int r = (cols + FMetrics.LeftCol) * FMetrics.CharWidth;
        const int old = FMetrics.LeftCol;
        if (x < l) {
            if (FMouse.MouseSelecting)
                FMetrics.LeftCol -= (l - x + FMetrics.CharWidth - 1) / FMetrics.CharWidth;
            else if (options.CenterOnScroll)
                FMetrics.LeftCol = x / FMetrics.CharWidth - cols / 2;
            else
                FMetrics.LeftCol = x / FMetrics.CharWidth - FMemo.Look().Style().HScrollMargin;
            FMetrics.LeftCol = std::max(0, FMetrics.LeftCol);
        } else if (x > r) {
            if (!HorizontalBarInUse(FMetrics.ScrollBars) && FMetrics.ScrollMode == smStrict) {
                FSelection.CaretCol =
                    ColumnToCharIndex(FSelection.CaretLine, r / FMetrics.CharWidth);
            } else if (FMouse.MouseSelecting) {
                FMetrics.LeftCol += (x - r + FMetrics.CharWidth - 1) / FMetrics.CharWidth;
            } else if (options.CenterOnScroll) {
                FMetrics.LeftCol = std::max(0, x / FMetrics.CharWidth - cols / 2);
            } else {
                FMetrics.LeftCol +=
                    (x - r) / FMetrics.CharWidth + FMemo.Look().Style().HScrollMargin;
            }
        }
        if (FMetrics.LeftCol != old)
            FMemo.RepaintAll();
    }
    if (vertical) {
        const int rows = VisibleMetric(1);
        if (rows <= 1) {
            // A view not laid out yet shows no row or one, where the rule
            // below (the caret above the last row) leaves no room: the
            // caret's line becomes the top one, line 0 stays where it is.
            if (FSelection.CaretLine != FMetrics.TopLine)
                SetTopLine(FSelection.CaretLine);
            return;
        }
        const int y = FSelection.CaretLine * FMetrics.LineHeight;
        const int lastVisible = VisibleMetric(3);
        const int b = lastVisible * FMetrics.LineHeight;
        if (y < FMetrics.TopLine * FMetrics.LineHeight) {
            SetTopLine(options.CenterOnScroll ? FSelection.CaretLine - rows / 2
                                              : FSelection.CaretLine);
        } else if (y >= b) {
            if (!VerticalBarInUse(FMetrics.ScrollBars) && FMetrics.ScrollMode == smStrict)
                FSelection.CaretLine = b / FMetrics.LineHeight;
            else if (options.CenterOnScroll)
                SetTopLine(
                    FHiddenRows.LineBelow(FMetrics.TopLine, FSelection.CaretLine - rows / 2));
            else
                SetTopLine(FHiddenRows.LineBelow(
                    FMetrics.TopLine,
                    FMetrics.TopLine +
                        FHiddenRows.VisibleLinesBetween(lastVisible - 1, FSelection.CaretLine)));
        }
    }
}

void TQxEditView::SetTopLine(int line)
{
    line = std::max(0, std::min(line, FHiddenRows.MaxTopLine()));
    const int rows = FHiddenRows.RowDistance(FMetrics.TopLine, line);
    FMetrics.VertScrollBar.Position += rows;
    FMetrics.TopLine = line;
    PushScrollBars();
    // By less than a screen: what stays in view moves, and only the rows it
    // uncovers are drawn.
    if (rows != 0 && std::abs(rows) < VisibleMetric(1))
        FWindow->ScrollRows(rows);
    else
        FMemo.RepaintAll();
}

void TQxEditView::SetLeftCol(int col)
{
    if (col < 0)
        return;
    FMetrics.LeftCol = col;
    FMetrics.HorzScrollBar.Position = col;
    PushScrollBars();
    FMemo.RepaintAll();
}

void TQxEditView::ScrollBy(TScrollBarKind bar, int delta)
{
    if (delta == 0)
        return;
    if (bar == sbVertical) {
        if (delta > 0)
            SetTopLine(FHiddenRows.LineBelow(FMetrics.TopLine, FMetrics.TopLine + delta));
        else if (FMetrics.TopLine > 1)
            SetTopLine(FHiddenRows.LineAbove(FMetrics.TopLine, FMetrics.TopLine + delta));
        else
            SetTopLine(0);
        if (FSelection.CaretLine >= FMetrics.TopLine)
            ShowCaret(true);
        else
            ShowCaret(false);
    } else {
        const int old = FMetrics.LeftCol;
        FMetrics.LeftCol = std::clamp(FMetrics.LeftCol + delta, 0,
                                      std::max(0, FMetrics.HorzScrollBar.Max - VisibleMetric(0)));
        if (FMetrics.LeftCol == old)
            return;
        FMetrics.HorzScrollBar.Position = FMetrics.LeftCol;
        PushScrollBars();
        FMemo.RepaintAll();
        if (FMemo.CharsToColumn({FSelection.CaretLine, FSelection.CaretCol}) >= FMetrics.LeftCol)
            ShowCaret(true);
        else
            ShowCaret(false);
    }
}

void TQxEditView::ScrollPages(TScrollBarKind bar, int count)
{
    if (bar == sbVertical)
        ScrollBy(bar, count * VisibleMetric(1));
    else
        ScrollBy(bar, count * VisibleMetric(0));
}

void TQxEditView::ScrollBarScrolled(TScrollBarKind bar, int requested)
{
    const TScrollBarState &state =
        bar == sbVertical ? FMetrics.VertScrollBar : FMetrics.HorzScrollBar;
    ScrollBy(bar, requested - state.Position);
}

void TQxEditView::PushScrollBars()
{
    FWindow->SetVScroll(FMetrics.VertScrollBar.Max, FMetrics.VertScrollBar.PageSize,
                        FMetrics.VertScrollBar.Position, FMetrics.VertScrollBar.Visible);
    FWindow->SetHScroll(FMetrics.HorzScrollBar.Max, FMetrics.HorzScrollBar.PageSize,
                        FMetrics.HorzScrollBar.Position, FMetrics.HorzScrollBar.Visible);
}

int TQxEditView::HorizontalRange()
{
    // The columns the horizontal bar spans: the longest display line, one
    // more for the caret behind it, and the caret where it stands beyond.
    // Every line is measured while that stays well under a millisecond (a
    // few thousand lines; layouts follow every change of the line count); a
    // larger text uses the extent, which exceeds its longest line by at most
    // 100 columns, or is 400 for short lines; soft-wrapped rows, the wrap
    // width.
    const TQxMemoStrings *store = FMemo.CurrentLines();
    const int count = FRows.Count();
    int longest = FMetrics.MaxLineWidth;
    if (count <= TQxMemoCore::MeasuredLinesLimit) {
        if (FCaches.LongestRevision != FCaches.Revision || FCaches.LongestStore != store) {
            FCaches.LongestLine = 0;
            for (int i = 0; i < count; ++i)
                FCaches.LongestLine = std::max(FCaches.LongestLine, FMemo.DisplayLength(i));
            FCaches.LongestRevision = FCaches.Revision;
            FCaches.LongestStore = store;
        }
        longest = FCaches.LongestLine;
    } else if (FWrapRows.WordWrap) {
        // Soft-wrapped rows are split within the wrap width: the extent of
        // the unwrapped text says nothing of them.
        longest = std::min(longest, FWrapRows.WrapWidth(0));
    }
    return std::max(longest, FMemo.CharsToColumn({FSelection.CaretLine, FSelection.CaretCol})) + 1;
}

void TQxEditView::LayoutScrollBars(bool repaintGutter)
{
    if (!VerticalBarInUse(FMetrics.ScrollBars))
        FMetrics.VertScrollBar.Visible = false;
    if (!HorizontalBarInUse(FMetrics.ScrollBars))
        FMetrics.HorzScrollBar.Visible = false;
    if (!FSelection.CaretTracking || FWrapRows.InRewrap) {
        PushScrollBars();
        return;
    }
    const int range = HorizontalRange();
    const int columnsBefore = VisibleMetric(0);
    // A bar that appears or disappears changes the text area: lay out once
    // more then.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vWas = FMetrics.VertScrollBar.Visible;
        const bool hWas = FMetrics.HorzScrollBar.Visible;
        if (VerticalBarInUse(FMetrics.ScrollBars)) {
            const int rows = VisibleMetric(1);
            const int total = FHiddenRows.VisibleLineCount();
            // Soft-wrapped text that fills the window beside the bar may fit
            // without it, as it does when loaded: no bar then.
            if (rows <= 0 || total < rows || FWrapRows.FitsWithoutVerticalBar(rows)) {
                FMetrics.VertScrollBar.PageSize = -1;
                FMetrics.VertScrollBar.Visible = false;
                FMetrics.TopLine = 0;
            } else {
                FMetrics.VertScrollBar.Max = total;
                FMetrics.VertScrollBar.PageSize = rows;
                FMetrics.TopLine =
                    std::max(0, std::min(FMetrics.TopLine, FHiddenRows.MaxTopLine()));
                FMetrics.VertScrollBar.Position = FHiddenRows.RowDistance(0, FMetrics.TopLine);
                FMetrics.VertScrollBar.Visible = true;
            }
            // The horizontal bar is weighed against the columns this leaves.
            if (vWas != FMetrics.VertScrollBar.Visible)
                PushScrollBars();
        }
        if (HorizontalBarInUse(FMetrics.ScrollBars)) {
            const int cols = VisibleMetric(0);
            FMetrics.HorzScrollBar.Max = range;
            if (cols > 0 && cols < range) {
                FMetrics.HorzScrollBar.PageSize = cols + 1;
                FMetrics.HorzScrollBar.Position = FMetrics.LeftCol;
                FMetrics.HorzScrollBar.Visible = true;
            } else if (FMemo.CharsToColumn({FSelection.CaretLine, FSelection.CaretCol}) < cols) {
                FMetrics.HorzScrollBar.PageSize = -1;
                FMetrics.HorzScrollBar.Visible = false;
                FMetrics.LeftCol = 0;
            }
        }
        PushScrollBars();
        if (vWas == FMetrics.VertScrollBar.Visible && hWas == FMetrics.HorzScrollBar.Visible)
            break;
    }
    // A bar that came or went changed the columns soft wrap fills: the rows
    // follow them, once (the reflow lays the bars out again for its rows).
    // A bar that came or went in that reflow changed the columns again (an
    // edit that took rows away before rewrapping its line lets the bar go,
    // and the wider rows bring it back): the rows follow once more. Either
    // way the bar stays then: narrower rows only add rows, and wider ones
    // are those the window fits without it.
    const bool again = FBarsReflow == 1;
    if (FWrapRows.WordWrap && VisibleMetric(0) != columnsBefore && (FBarsReflow == 0 || again)) {
        QScopedValueRollback<int> once(FBarsReflow, FBarsReflow + 1);
        FWrapRows.ReflowAfterResize();
        return;
    }
    if (repaintGutter) {
        FWindow->InvalidateGutter();
        FMemo.RepaintAll();
    }
    // What the bars' change events do with their positions.
    if (FMetrics.VertScrollBar.Visible)
        ScrollBarChanged(sbVertical, FMetrics.VertScrollBar.Position);
    if (FMetrics.HorzScrollBar.Visible)
        ScrollBarChanged(sbHorizontal, FMetrics.HorzScrollBar.Position);
    PushScrollBars();
}

void TQxEditView::ScrollBarChanged(TScrollBarKind bar, int position)
{
    if (bar == sbVertical) {
        FMetrics.VertScrollBar.Position =
            std::min(position, FMetrics.VertScrollBar.Max - FMetrics.VertScrollBar.PageSize + 1);
    } else {
        if (position > FMetrics.HorzScrollBar.Max - FMetrics.HorzScrollBar.PageSize + 1)
            position = FMetrics.HorzScrollBar.Max - FMetrics.HorzScrollBar.PageSize + 2;
        FMetrics.HorzScrollBar.Position = position;
        FMetrics.LeftCol = position;
    }
    PushScrollBars();
}

int TQxEditView::VisibleRows() const
{
    if (FMetrics.LineHeight <= 0)
        return 0;
    return FWindow->TextRect().height() / FMetrics.LineHeight;
}

// ---- the widest row ----------------------------------------------------------------

int TQxEditView::ExtentUnjoined() const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    const int count = StoreCount(s);
    if (FCaches.ExtentStore != s || FCaches.ExtentBefore.size() != size_t(count) + 1) {
        FCaches.ExtentStore = s;
        FCaches.ExtentBefore.assign(size_t(count) + 1, 400);
        FCaches.ExtentValid = 1;
        FCaches.ExtentTailValid = false;
    }
    if (FCaches.ExtentValid < count + 1) {
        int extent = FCaches.ExtentBefore[size_t(FCaches.ExtentValid - 1)];
        // A character takes at most two cells, a tab at most a tab stop: a
        // line that short cannot widen the extent whatever it holds, and is
        // neither searched for tabs nor measured.
        const qsizetype widest = std::max(2, FMemo.EditOptions().TabSize);
        for (int i = FCaches.ExtentValid - 1; i < count; ++i) {
            const qsizetype size = s->Length(i);
            const int len = (size * widest <= extent ||
                             (size * 2 <= extent && !StoreChars(s, i).Contains(u'\t')))
                                ? 0
                                : FMemo.DocumentLineColumns(i);
            if (len > extent)
                extent = len + 100;
            if (FCaches.ExtentTailValid && FCaches.ExtentBefore[size_t(i) + 1] == extent)
                break;
            FCaches.ExtentBefore[size_t(i) + 1] = extent;
        }
        FCaches.ExtentValid = count + 1;
        FCaches.ExtentTailValid = false;
    }
    return FCaches.ExtentBefore.back();
}

int TQxEditView::ComputeMaxLineWidth(bool joined) const
{
    if (!joined)
        return ExtentUnjoined();
    if (FCaches.WidthRevision == FCaches.Revision && FCaches.WidthJoined == joined &&
        FCaches.WidthStore == FMemo.CurrentLines())
        return FCaches.Width;
    const TQxMemoStrings *s = FMemo.CurrentLines();
    const int count = FRows.Count();
    int extent = 400;
    int run = 0;
    for (int i = 0; i < count; ++i) {
        const int len = FMemo.DisplayLength(i);
        run = (joined && FRows.Continues(i)) ? run + len : len;
        if (run > extent)
            extent = run + 100;
    }
    FCaches.Width = extent;
    FCaches.WidthJoined = joined;
    FCaches.WidthRevision = FCaches.Revision;
    FCaches.WidthStore = s;
    return extent;
}

void TQxEditView::UpdateMaxLineWidth(bool joined)
{
    FMetrics.MaxLineWidth = ComputeMaxLineWidth(joined);
}

// ---- the window -----------------------------------------------------------------

void TQxEditView::SetWindow(IQxMemoView *window)
{
    if (!window) {
        if (!FOwnWindow)
            FOwnWindow = std::make_unique<TQxHeadlessView>();
        window = FOwnWindow.get();
    }
    FWindow = window;
}

void TQxEditView::MeasureMetrics()
{
    int w = 0, h = 0;
    FWindow->MeasureFont(FMetrics.Font, w, h);
    FMetrics.CharWidth = w;
    FMetrics.LineHeight = h > 0 ? h + FMemo.Look().Style().ExtraLineSpacing : 0;
}

} // namespace qx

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
    return FMemo.FView->TextRect().width();
}

int TQxEditView::TextHeight()
{
    return FMemo.FView->TextRect().height();
}

int TQxEditView::VisibleMetric(int kind)
{
    if (FMemo.LineHeight == 0)
        FMemo.SetFont(FMemo.Font);
    if (FMemo.CharWidth <= 0 || FMemo.LineHeight <= 0)
        return 0;
    switch (kind) {
    case 0:
        return (TextWidth() - 1) / FMemo.CharWidth - 1;
    case 1:
        return TextHeight() / FMemo.LineHeight;
    case 2:
        return (TextWidth() - 1) / FMemo.CharWidth + FMemo.LeftCol - 1;
    case 3:
        return FMemo.HiddenRows().RowToLine(TextHeight() / FMemo.LineHeight - 1);
    default:
        return 0;
    }
}

int TQxEditView::ColumnToCharIndex(int line, int visualColumn) const
{
    if (visualColumn < 1 || line < 0 || line >= StoreCount(FMemo.CurrentLines()))
        return visualColumn;
    const QString &text = StoreLine(FMemo.CurrentLines(), line);
    const int tab = FMemo.TabSize > 0 ? FMemo.TabSize : 1;
    int i = 0;
    qint64 c = 0;
    while (c < visualColumn) {
        // Beyond the text every column is one character.
        if (i >= text.size())
            return int(i + (visualColumn - c));
        const qint64 next =
            text.at(i) == QLatin1Char('\t') ? (c / tab + 1) * tab : c + CellsOf(text.at(i));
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
    const QString text = FMemo.LineText(line);
    const IQxShaper &shaper = FMemo.FView->Shaper();
    const int visual = printing ? col : FMemo.CharsToColumn(pos);
    if (!text.isEmpty() && shaper.IsComplex(text)) {
        // The shaper counts units of the display line, not cells.
        const QString display = ExpandTabs(text, FMemo.TabSize);
        const int cells = CellsBefore(display, int(display.size()));
        if (visual <= cells)
            return shaper.CharToX(display, IndexAtCell(display, visual), printing);
        return SaturatedPixels(shaper.LineWidth(display, printing) +
                               qint64(visual - cells) * FMemo.CharWidth);
    }
    return SaturatedPixels(qint64(visual) * FMemo.CharWidth);
}

TQxPos TQxEditView::PointToPos(int x, int y, bool printing)
{
    if (FMemo.LineHeight == 0)
        FMemo.SetFont(FMemo.Font);
    if (FMemo.LineHeight <= 0 || FMemo.CharWidth <= 0)
        return {};
    const QRect text = FMemo.FView->TextRect();
    const int row = FloorDiv(y - text.top(), FMemo.LineHeight);
    const int line = std::max(0, FMemo.HiddenRows().RowToLine(row));
    const QString display = ExpandTabs(FMemo.LineText(line), FMemo.TabSize);
    const int d = x + FMemo.LeftCol * FMemo.CharWidth - text.left();
    const IQxShaper &shaper = FMemo.FView->Shaper();
    int visual = 0;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const int width = shaper.LineWidth(display, printing);
        const int cells = CellsBefore(display, int(display.size()));
        if (d <= 0)
            visual = 0;
        else if (d > width)
            visual = cells + (d - width) / FMemo.CharWidth;
        else
            visual = CellsBefore(display, shaper.XToChar(display, d, printing));
    } else {
        visual = NearestCellBoundary(display, d, FMemo.CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

TQxPos TQxEditView::XToPos(int x, int y, bool printing)
{
    if (FMemo.LineHeight == 0)
        FMemo.SetFont(FMemo.Font);
    if (FMemo.LineHeight <= 0 || FMemo.CharWidth <= 0)
        return {};
    int line = FloorDiv(y, FMemo.LineHeight);
    if (!printing)
        line = FMemo.HiddenRows().RowToLine(line);
    const QString display = ExpandTabs(FMemo.LineText(line), FMemo.TabSize);
    const IQxShaper &shaper = FMemo.FView->Shaper();
    int visual;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const QString padded =
            display + QString(std::max(0, x / FMemo.CharWidth), QLatin1Char(' '));
        visual = CellsBefore(padded, shaper.XToChar(padded, std::max(0, x), printing));
    } else {
        visual = NearestCellBoundary(display, x, FMemo.CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

QRect TQxEditView::PosToRect(TQxPos pos)
{
    if (FMemo.LineHeight == 0)
        FMemo.SetFont(FMemo.Font);
    const int col = std::max(pos.Col, 0);
    int line = std::max(pos.Line, 0);
    const int count = StoreCount(FMemo.CurrentLines());
    int x;
    if (line >= count) {
        line = std::max(0, count - 1);
        x = col * FMemo.CharWidth;
    } else {
        x = ColumnToX({line, col}, false);
    }
    const QRect text = FMemo.FView->TextRect();
    const int left = x + text.left() - FMemo.LeftCol * FMemo.CharWidth;
    const int top = FMemo.HiddenRows().LineToRow(line) * FMemo.LineHeight + text.top() + 1;
    return QRect(left, top, FMemo.CharWidth, FMemo.LineHeight);
}

QRect TQxEditView::LineRect(int line)
{
    const QRect text = FMemo.FView->TextRect();
    return QRect(text.left(), FMemo.HiddenRows().LineToRow(line) * FMemo.LineHeight + text.top(), text.width(),
                 FMemo.LineHeight);
}

QRect TQxEditView::LinesRect(int line1, int line2)
{
    return UnionRect(LineRect(line1), LineRect(line2));
}

void TQxEditView::EnsureCaretVisible(bool horizontal, bool vertical)
{
    if (FMemo.LineHeight == 0)
        FMemo.SetFont(FMemo.Font);
    if (FMemo.CharWidth <= 0 || FMemo.LineHeight <= 0)
        return;
    if (horizontal) {
        const int x = ColumnToX({FMemo.CaretLine, FMemo.CaretCol}, false);
        const int cols = VisibleMetric(0);
        const int l = FMemo.LeftCol * FMemo.CharWidth;
        const int r = (cols + FMemo.LeftCol) * FMemo.CharWidth;
        const int old = FMemo.LeftCol;
        if (x < l) {
            if (FMemo.MouseSelecting)
                FMemo.LeftCol -= (l - x + FMemo.CharWidth - 1) / FMemo.CharWidth;
            else if (FMemo.CenterOnScroll)
                FMemo.LeftCol = x / FMemo.CharWidth - cols / 2;
            else
                FMemo.LeftCol = x / FMemo.CharWidth - FMemo.HScrollMargin;
            FMemo.LeftCol = std::max(0, FMemo.LeftCol);
        } else if (x > r) {
            if (!HorizontalBarInUse(FMemo.ScrollBars) && FMemo.ScrollMode == smStrict) {
                FMemo.CaretCol = ColumnToCharIndex(FMemo.CaretLine, r / FMemo.CharWidth);
            } else if (FMemo.MouseSelecting) {
                FMemo.LeftCol += (x - r + FMemo.CharWidth - 1) / FMemo.CharWidth;
            } else if (FMemo.CenterOnScroll) {
                FMemo.LeftCol = std::max(0, x / FMemo.CharWidth - cols / 2);
            } else {
                FMemo.LeftCol += (x - r) / FMemo.CharWidth + FMemo.HScrollMargin;
            }
        }
        if (FMemo.LeftCol != old)
            FMemo.RepaintAll();
    }
    if (vertical) {
        const int rows = VisibleMetric(1);
        if (rows <= 1) {
            // A view not laid out yet shows no row or one, where the rule
            // below (the caret above the last row) leaves no room: the
            // caret's line becomes the top one, line 0 stays where it is.
            if (FMemo.CaretLine != FMemo.TopLine)
                SetTopLine(FMemo.CaretLine);
            return;
        }
        const int y = FMemo.CaretLine * FMemo.LineHeight;
        const int lastVisible = VisibleMetric(3);
        const int b = lastVisible * FMemo.LineHeight;
        if (y < FMemo.TopLine * FMemo.LineHeight) {
            SetTopLine(FMemo.CenterOnScroll ? FMemo.CaretLine - rows / 2 : FMemo.CaretLine);
        } else if (y >= b) {
            if (!VerticalBarInUse(FMemo.ScrollBars) && FMemo.ScrollMode == smStrict)
                FMemo.CaretLine = b / FMemo.LineHeight;
            else if (FMemo.CenterOnScroll)
                SetTopLine(FMemo.HiddenRows().LineBelow(FMemo.TopLine, FMemo.CaretLine - rows / 2));
            else
                SetTopLine(FMemo.HiddenRows().LineBelow(
                    FMemo.TopLine,
                    FMemo.TopLine + FMemo.HiddenRows().VisibleLinesBetween(lastVisible - 1, FMemo.CaretLine)));
        }
    }
}

void TQxEditView::SetTopLine(int line)
{
    line = std::max(0, std::min(line, FMemo.HiddenRows().MaxTopLine()));
    const int rows = FMemo.HiddenRows().RowDistance(FMemo.TopLine, line);
    FMemo.VertScrollBar.Position += rows;
    FMemo.TopLine = line;
    PushScrollBars();
    // By less than a screen: what stays in view moves, and only the rows it
    // uncovers are drawn.
    if (rows != 0 && std::abs(rows) < VisibleMetric(1))
        FMemo.FView->ScrollRows(rows);
    else
        FMemo.RepaintAll();
}

void TQxEditView::SetLeftCol(int col)
{
    if (col < 0)
        return;
    FMemo.LeftCol = col;
    FMemo.HorzScrollBar.Position = col;
    PushScrollBars();
    FMemo.RepaintAll();
}

void TQxEditView::ScrollBy(TScrollBarKind bar, int delta)
{
    if (delta == 0)
        return;
    if (bar == sbVertical) {
        if (delta > 0)
            SetTopLine(FMemo.HiddenRows().LineBelow(FMemo.TopLine, FMemo.TopLine + delta));
        else if (FMemo.TopLine > 1)
            SetTopLine(FMemo.HiddenRows().LineAbove(FMemo.TopLine, FMemo.TopLine + delta));
        else
            SetTopLine(0);
        if (FMemo.CaretLine >= FMemo.TopLine)
            ShowCaret(true);
        else
            ShowCaret(false);
    } else {
        const int old = FMemo.LeftCol;
        FMemo.LeftCol = std::clamp(FMemo.LeftCol + delta, 0,
                                   std::max(0, FMemo.HorzScrollBar.Max - VisibleMetric(0)));
        if (FMemo.LeftCol == old)
            return;
        FMemo.HorzScrollBar.Position = FMemo.LeftCol;
        PushScrollBars();
        FMemo.RepaintAll();
        if (FMemo.CharsToColumn({FMemo.CaretLine, FMemo.CaretCol}) >= FMemo.LeftCol)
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
    const TScrollBarState &state = bar == sbVertical ? FMemo.VertScrollBar : FMemo.HorzScrollBar;
    ScrollBy(bar, requested - state.Position);
}

void TQxEditView::PushScrollBars()
{
    FMemo.FView->SetVScroll(FMemo.VertScrollBar.Max, FMemo.VertScrollBar.PageSize,
                            FMemo.VertScrollBar.Position, FMemo.VertScrollBar.Visible);
    FMemo.FView->SetHScroll(FMemo.HorzScrollBar.Max, FMemo.HorzScrollBar.PageSize,
                            FMemo.HorzScrollBar.Position, FMemo.HorzScrollBar.Visible);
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
    const int count = StoreCount(store);
    int longest = FMemo.MaxLineWidth;
    if (count <= TQxMemoCore::MeasuredLinesLimit) {
        if (FMemo.FLongestRevision != FMemo.FTextRevision || FMemo.FLongestStore != store) {
            FMemo.FLongestLine = 0;
            for (int i = 0; i < count; ++i)
                FMemo.FLongestLine = std::max(FMemo.FLongestLine, FMemo.DisplayLength(i));
            FMemo.FLongestRevision = FMemo.FTextRevision;
            FMemo.FLongestStore = store;
        }
        longest = FMemo.FLongestLine;
    } else if (FMemo.FWrapRows.WordWrap) {
        // Soft-wrapped rows are split within the wrap width: the extent of
        // the unwrapped text says nothing of them.
        longest = std::min(longest, FMemo.WrapRows().WrapWidth(0));
    }
    return std::max(longest, FMemo.CharsToColumn({FMemo.CaretLine, FMemo.CaretCol})) + 1;
}

void TQxEditView::LayoutScrollBars(bool repaintGutter)
{
    if (!VerticalBarInUse(FMemo.ScrollBars))
        FMemo.VertScrollBar.Visible = false;
    if (!HorizontalBarInUse(FMemo.ScrollBars))
        FMemo.HorzScrollBar.Visible = false;
    if (!FMemo.CaretTracking || FMemo.FWrapRows.InRewrap) {
        PushScrollBars();
        return;
    }
    const int range = HorizontalRange();
    const int columnsBefore = VisibleMetric(0);
    // A bar that appears or disappears changes the text area: lay out once
    // more then.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vWas = FMemo.VertScrollBar.Visible;
        const bool hWas = FMemo.HorzScrollBar.Visible;
        if (VerticalBarInUse(FMemo.ScrollBars)) {
            const int rows = VisibleMetric(1);
            const int total = FMemo.HiddenRows().VisibleLineCount();
            // Soft-wrapped text that fills the window beside the bar may fit
            // without it, as it does when loaded: no bar then.
            if (rows <= 0 || total < rows || FMemo.WrapRows().FitsWithoutVerticalBar(rows)) {
                FMemo.VertScrollBar.PageSize = -1;
                FMemo.VertScrollBar.Visible = false;
                FMemo.TopLine = 0;
            } else {
                FMemo.VertScrollBar.Max = total;
                FMemo.VertScrollBar.PageSize = rows;
                FMemo.TopLine = std::max(0, std::min(FMemo.TopLine, FMemo.HiddenRows().MaxTopLine()));
                FMemo.VertScrollBar.Position = FMemo.HiddenRows().RowDistance(0, FMemo.TopLine);
                FMemo.VertScrollBar.Visible = true;
            }
            // The horizontal bar is weighed against the columns this leaves.
            if (vWas != FMemo.VertScrollBar.Visible)
                PushScrollBars();
        }
        if (HorizontalBarInUse(FMemo.ScrollBars)) {
            const int cols = VisibleMetric(0);
            FMemo.HorzScrollBar.Max = range;
            if (cols > 0 && cols < range) {
                FMemo.HorzScrollBar.PageSize = cols + 1;
                FMemo.HorzScrollBar.Position = FMemo.LeftCol;
                FMemo.HorzScrollBar.Visible = true;
            } else if (FMemo.CharsToColumn({FMemo.CaretLine, FMemo.CaretCol}) < cols) {
                FMemo.HorzScrollBar.PageSize = -1;
                FMemo.HorzScrollBar.Visible = false;
                FMemo.LeftCol = 0;
            }
        }
        PushScrollBars();
        if (vWas == FMemo.VertScrollBar.Visible && hWas == FMemo.HorzScrollBar.Visible)
            break;
    }
    // A bar that came or went changed the columns soft wrap fills: the rows
    // follow them, once (the reflow lays the bars out again for its rows).
    // A bar that came or went in that reflow changed the columns again (an
    // edit that took rows away before rewrapping its line lets the bar go,
    // and the wider rows bring it back): the rows follow once more. Either
    // way the bar stays then: narrower rows only add rows, and wider ones
    // are those the window fits without it.
    const bool again = FMemo.FBarsReflow == 1;
    if (FMemo.FWrapRows.WordWrap && VisibleMetric(0) != columnsBefore &&
        (FMemo.FBarsReflow == 0 || again)) {
        QScopedValueRollback<int> once(FMemo.FBarsReflow, FMemo.FBarsReflow + 1);
        FMemo.WrapRows().ReflowAfterResize();
        return;
    }
    if (repaintGutter) {
        FMemo.FView->InvalidateGutter();
        FMemo.RepaintAll();
    }
    // What the bars' change events do with their positions.
    if (FMemo.VertScrollBar.Visible)
        ScrollBarChanged(sbVertical, FMemo.VertScrollBar.Position);
    if (FMemo.HorzScrollBar.Visible)
        ScrollBarChanged(sbHorizontal, FMemo.HorzScrollBar.Position);
    PushScrollBars();
}

void TQxEditView::ScrollBarChanged(TScrollBarKind bar, int position)
{
    if (bar == sbVertical) {
        FMemo.VertScrollBar.Position =
            std::min(position, FMemo.VertScrollBar.Max - FMemo.VertScrollBar.PageSize + 1);
    } else {
        if (position > FMemo.HorzScrollBar.Max - FMemo.HorzScrollBar.PageSize + 1)
            position = FMemo.HorzScrollBar.Max - FMemo.HorzScrollBar.PageSize + 2;
        FMemo.HorzScrollBar.Position = position;
        FMemo.LeftCol = position;
    }
    PushScrollBars();
}

int TQxEditView::VisibleRows() const
{
    if (FMemo.LineHeight <= 0)
        return 0;
    return FMemo.FView->TextRect().height() / FMemo.LineHeight;
}

} // namespace qx

// Columns, pixels, rows and the scroll values of the control core.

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

int TQxMemoCore::TextWidth()
{
    return FView->TextRect().width();
}

int TQxMemoCore::TextHeight()
{
    return FView->TextRect().height();
}

int TQxMemoCore::VisibleMetric(int kind)
{
    if (LineHeight == 0)
        SetFont(Font);
    if (CharWidth <= 0 || LineHeight <= 0)
        return 0;
    switch (kind) {
    case 0:
        return (TextWidth() - 1) / CharWidth - 1;
    case 1:
        return TextHeight() / LineHeight;
    case 2:
        return (TextWidth() - 1) / CharWidth + LeftCol - 1;
    case 3:
        return FHiddenRows.RowToLine(TextHeight() / LineHeight - 1);
    default:
        return 0;
    }
}

int TQxMemoCore::ColumnToCharIndex(int line, int visualColumn) const
{
    if (visualColumn < 1 || line < 0 || line >= StoreCount(CurrentLines()))
        return visualColumn;
    const QString &text = StoreLine(CurrentLines(), line);
    const int tab = TabSize > 0 ? TabSize : 1;
    int i = 0;
    qint64 c = 0;
    while (c < visualColumn) {
        // Beyond the text every column is one character.
        if (i >= text.size())
            return int(i + (visualColumn - c));
        const qint64 next = text.at(i) == QLatin1Char('\t') ? (c / tab + 1) * tab
                                                            : c + CellsOf(text.at(i));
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
    return int(std::clamp<qint64>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TQxMemoCore::ColumnToX(TQxPos pos, bool printing) const
{
    const auto [line, col] = pos;
    if (col <= 0)
        return 0;
    const QString text = LineText(line);
    const IQxShaper &shaper = FView->Shaper();
    const int visual = printing ? col : CharsToColumn(pos);
    if (!text.isEmpty() && shaper.IsComplex(text)) {
        // The shaper counts units of the display line, not cells.
        const QString display = ExpandTabs(text, TabSize);
        const int cells = CellsBefore(display, int(display.size()));
        if (visual <= cells)
            return shaper.CharToX(display, IndexAtCell(display, visual), printing);
        return SaturatedPixels(shaper.LineWidth(display, printing) + qint64(visual - cells) * CharWidth);
    }
    return SaturatedPixels(qint64(visual) * CharWidth);
}

TQxPos TQxMemoCore::PointToPos(int x, int y, bool printing)
{
    if (LineHeight == 0)
        SetFont(Font);
    if (LineHeight <= 0 || CharWidth <= 0)
        return {};
    const QRect text = FView->TextRect();
    const int row = FloorDiv(y - text.top(), LineHeight);
    const int line = std::max(0, FHiddenRows.RowToLine(row));
    const QString display = ExpandTabs(LineText(line), TabSize);
    const int d = x + LeftCol * CharWidth - text.left();
    const IQxShaper &shaper = FView->Shaper();
    int visual = 0;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const int width = shaper.LineWidth(display, printing);
        const int cells = CellsBefore(display, int(display.size()));
        if (d <= 0)
            visual = 0;
        else if (d > width)
            visual = cells + (d - width) / CharWidth;
        else
            visual = CellsBefore(display, shaper.XToChar(display, d, printing));
    } else {
        visual = NearestCellBoundary(display, d, CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

TQxPos TQxMemoCore::XToPos(int x, int y, bool printing)
{
    if (LineHeight == 0)
        SetFont(Font);
    if (LineHeight <= 0 || CharWidth <= 0)
        return {};
    int line = FloorDiv(y, LineHeight);
    if (!printing)
        line = FHiddenRows.RowToLine(line);
    const QString display = ExpandTabs(LineText(line), TabSize);
    const IQxShaper &shaper = FView->Shaper();
    int visual;
    if (!display.isEmpty() && shaper.IsComplex(display)) {
        const QString padded = display + QString(std::max(0, x / CharWidth), QLatin1Char(' '));
        visual = CellsBefore(padded, shaper.XToChar(padded, std::max(0, x), printing));
    } else {
        visual = NearestCellBoundary(display, x, CharWidth);
    }
    return {line, ColumnToCharIndex(line, visual)};
}

QRect TQxMemoCore::PosToRect(TQxPos pos)
{
    if (LineHeight == 0)
        SetFont(Font);
    const int col = std::max(pos.Col, 0);
    int line = std::max(pos.Line, 0);
    const int count = StoreCount(CurrentLines());
    int x;
    if (line >= count) {
        line = std::max(0, count - 1);
        x = col * CharWidth;
    } else {
        x = ColumnToX({line, col}, false);
    }
    const QRect text = FView->TextRect();
    const int left = x + text.left() - LeftCol * CharWidth;
    const int top = FHiddenRows.LineToRow(line) * LineHeight + text.top() + 1;
    return QRect(left, top, CharWidth, LineHeight);
}

QRect TQxMemoCore::LineRect(int line)
{
    const QRect text = FView->TextRect();
    return QRect(text.left(), FHiddenRows.LineToRow(line) * LineHeight + text.top(), text.width(), LineHeight);
}

QRect TQxMemoCore::LinesRect(int line1, int line2)
{
    return UnionRect(LineRect(line1), LineRect(line2));
}

void TQxMemoCore::EnsureCaretVisible(bool horizontal, bool vertical)
{
    if (LineHeight == 0)
        SetFont(Font);
    if (CharWidth <= 0 || LineHeight <= 0)
        return;
    if (horizontal) {
        const int x = ColumnToX({CaretLine, CaretCol}, false);
        const int cols = VisibleMetric(0);
        const int l = LeftCol * CharWidth;
        const int r = (cols + LeftCol) * CharWidth;
        const int old = LeftCol;
        if (x < l) {
            if (MouseSelecting)
                LeftCol -= (l - x + CharWidth - 1) / CharWidth;
            else if (CenterOnScroll)
                LeftCol = x / CharWidth - cols / 2;
            else
                LeftCol = x / CharWidth - HScrollMargin;
            LeftCol = std::max(0, LeftCol);
        } else if (x > r) {
            if (!HorizontalBarInUse(ScrollBars) && ScrollMode == smStrict) {
                CaretCol = ColumnToCharIndex(CaretLine, r / CharWidth);
            } else if (MouseSelecting) {
                LeftCol += (x - r + CharWidth - 1) / CharWidth;
            } else if (CenterOnScroll) {
                LeftCol = std::max(0, x / CharWidth - cols / 2);
            } else {
                LeftCol += (x - r) / CharWidth + HScrollMargin;
            }
        }
        if (LeftCol != old)
            RepaintAll();
    }
    if (vertical) {
        const int rows = VisibleMetric(1);
        if (rows <= 1) {
            // A view not laid out yet shows no row or one, where the rule
            // below (the caret above the last row) leaves no room: the
            // caret's line becomes the top one, line 0 stays where it is.
            if (CaretLine != TopLine)
                SetTopLine(CaretLine);
            return;
        }
        const int y = CaretLine * LineHeight;
        const int lastVisible = VisibleMetric(3);
        const int b = lastVisible * LineHeight;
        if (y < TopLine * LineHeight) {
            SetTopLine(CenterOnScroll ? CaretLine - rows / 2 : CaretLine);
        } else if (y >= b) {
            if (!VerticalBarInUse(ScrollBars) && ScrollMode == smStrict)
                CaretLine = b / LineHeight;
            else if (CenterOnScroll)
                SetTopLine(FHiddenRows.LineBelow(TopLine, CaretLine - rows / 2));
            else
                SetTopLine(FHiddenRows.LineBelow(TopLine,
                                     TopLine + FHiddenRows.VisibleLinesBetween(lastVisible - 1, CaretLine)));
        }
    }
}

void TQxMemoCore::SetTopLine(int line)
{
    line = std::max(0, std::min(line, FHiddenRows.MaxTopLine()));
    const int rows = FHiddenRows.RowDistance(TopLine, line);
    VertScrollBar.Position += rows;
    TopLine = line;
    PushScrollBars();
    // By less than a screen: what stays in view moves, and only the rows it
    // uncovers are drawn.
    if (rows != 0 && std::abs(rows) < VisibleMetric(1))
        FView->ScrollRows(rows);
    else
        RepaintAll();
}

void TQxMemoCore::SetLeftCol(int col)
{
    if (col < 0)
        return;
    LeftCol = col;
    HorzScrollBar.Position = col;
    PushScrollBars();
    RepaintAll();
}

void TQxMemoCore::ScrollBy(TScrollBarKind bar, int delta)
{
    if (delta == 0)
        return;
    if (bar == sbVertical) {
        if (delta > 0)
            SetTopLine(FHiddenRows.LineBelow(TopLine, TopLine + delta));
        else if (TopLine > 1)
            SetTopLine(FHiddenRows.LineAbove(TopLine, TopLine + delta));
        else
            SetTopLine(0);
        if (CaretLine >= TopLine)
            ShowCaret(true);
        else
            ShowCaret(false);
    } else {
        const int old = LeftCol;
        LeftCol = std::clamp(LeftCol + delta, 0, std::max(0, HorzScrollBar.Max - VisibleMetric(0)));
        if (LeftCol == old)
            return;
        HorzScrollBar.Position = LeftCol;
        PushScrollBars();
        RepaintAll();
        if (CharsToColumn({CaretLine, CaretCol}) >= LeftCol)
            ShowCaret(true);
        else
            ShowCaret(false);
    }
}

void TQxMemoCore::ScrollPages(TScrollBarKind bar, int count)
{
    if (bar == sbVertical)
        ScrollBy(bar, count * VisibleMetric(1));
    else
        ScrollBy(bar, count * VisibleMetric(0));
}

void TQxMemoCore::ScrollBarScrolled(TScrollBarKind bar, int requested)
{
    const TScrollBarState &state = bar == sbVertical ? VertScrollBar : HorzScrollBar;
    ScrollBy(bar, requested - state.Position);
}

void TQxMemoCore::PushScrollBars()
{
    FView->SetVScroll(VertScrollBar.Max, VertScrollBar.PageSize, VertScrollBar.Position,
                      VertScrollBar.Visible);
    FView->SetHScroll(HorzScrollBar.Max, HorzScrollBar.PageSize, HorzScrollBar.Position,
                      HorzScrollBar.Visible);
}

int TQxMemoCore::HorizontalRange()
{
    // The columns the horizontal bar spans: the longest display line, one
    // more for the caret behind it, and the caret where it stands beyond.
    // Every line is measured while that stays well under a millisecond (a
    // few thousand lines; layouts follow every change of the line count); a
    // larger text uses the extent, which exceeds its longest line by at most
    // 100 columns, or is 400 for short lines; soft-wrapped rows, the wrap
    // width.
    const TQxMemoStrings *store = CurrentLines();
    const int count = StoreCount(store);
    int longest = MaxLineWidth;
    if (count <= MeasuredLinesLimit) {
        if (FLongestRevision != FTextRevision || FLongestStore != store) {
            FLongestLine = 0;
            for (int i = 0; i < count; ++i)
                FLongestLine = std::max(FLongestLine, DisplayLength(i));
            FLongestRevision = FTextRevision;
            FLongestStore = store;
        }
        longest = FLongestLine;
    } else if (FWrapRows.WordWrap) {
        // Soft-wrapped rows are split within the wrap width: the extent of
        // the unwrapped text says nothing of them.
        longest = std::min(longest, FWrapRows.WrapWidth(0));
    }
    return std::max(longest, CharsToColumn({CaretLine, CaretCol})) + 1;
}

void TQxMemoCore::LayoutScrollBars(bool repaintGutter)
{
    if (!VerticalBarInUse(ScrollBars))
        VertScrollBar.Visible = false;
    if (!HorizontalBarInUse(ScrollBars))
        HorzScrollBar.Visible = false;
    if (!CaretTracking || FWrapRows.InRewrap) {
        PushScrollBars();
        return;
    }
    const int range = HorizontalRange();
    const int columnsBefore = VisibleMetric(0);
    // A bar that appears or disappears changes the text area: lay out once
    // more then.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vWas = VertScrollBar.Visible;
        const bool hWas = HorzScrollBar.Visible;
        if (VerticalBarInUse(ScrollBars)) {
            const int rows = VisibleMetric(1);
            const int total = FHiddenRows.VisibleLineCount();
            // Soft-wrapped text that fills the window beside the bar may fit
            // without it, as it does when loaded: no bar then.
            if (rows <= 0 || total < rows || FWrapRows.FitsWithoutVerticalBar(rows)) {
                VertScrollBar.PageSize = -1;
                VertScrollBar.Visible = false;
                TopLine = 0;
            } else {
                VertScrollBar.Max = total;
                VertScrollBar.PageSize = rows;
                TopLine = std::max(0, std::min(TopLine, FHiddenRows.MaxTopLine()));
                VertScrollBar.Position = FHiddenRows.RowDistance(0, TopLine);
                VertScrollBar.Visible = true;
            }
            // The horizontal bar is weighed against the columns this leaves.
            if (vWas != VertScrollBar.Visible)
                PushScrollBars();
        }
        if (HorizontalBarInUse(ScrollBars)) {
            const int cols = VisibleMetric(0);
            HorzScrollBar.Max = range;
            if (cols > 0 && cols < range) {
                HorzScrollBar.PageSize = cols + 1;
                HorzScrollBar.Position = LeftCol;
                HorzScrollBar.Visible = true;
            } else if (CharsToColumn({CaretLine, CaretCol}) < cols) {
                HorzScrollBar.PageSize = -1;
                HorzScrollBar.Visible = false;
                LeftCol = 0;
            }
        }
        PushScrollBars();
        if (vWas == VertScrollBar.Visible && hWas == HorzScrollBar.Visible)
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
        FView->InvalidateGutter();
        RepaintAll();
    }
    // What the bars' change events do with their positions.
    if (VertScrollBar.Visible)
        ScrollBarChanged(sbVertical, VertScrollBar.Position);
    if (HorzScrollBar.Visible)
        ScrollBarChanged(sbHorizontal, HorzScrollBar.Position);
    PushScrollBars();
}

void TQxMemoCore::ScrollBarChanged(TScrollBarKind bar, int position)
{
    if (bar == sbVertical) {
        VertScrollBar.Position =
            std::min(position, VertScrollBar.Max - VertScrollBar.PageSize + 1);
    } else {
        if (position > HorzScrollBar.Max - HorzScrollBar.PageSize + 1)
            position = HorzScrollBar.Max - HorzScrollBar.PageSize + 2;
        HorzScrollBar.Position = position;
        LeftCol = position;
    }
    PushScrollBars();
}

} // namespace qx

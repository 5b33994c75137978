/*
 * Keeps numbered marks in two places: a slot per bookmark holding a document line, and a flag on
 * that line's record. Set and Clear update both, while LinesInserted and LinesRemoved shift only
 * the slots, since the flags travel with their records. Callers speak in rows, so Get and Set
 * convert through the row map.
 */
#include "editor/core/QxBookmarks.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"

#include <algorithm>

namespace qx {

namespace {
void CheckIndex(int index)
{
    if (index < 0 || index >= TQxBookmarks::kCount)
        throw EQxMemoError("Invalid bookmark index");
}
} // namespace

TQxBookmarks::TQxBookmarks(TQxMemoCore &memo) : FMemo(memo), FSlots(kCount, -1)
{
}

int TQxBookmarks::Get(int index) const
{
    CheckIndex(index);
    const int line = FSlots[index];
    return line < 0 ? line : FMemo.EditView().Rows().FirstRowOf(line);
}

void TQxBookmarks::Set(int index, int row)
{
    CheckIndex(index);
    // A mark stands on a line: on the first row of a wrapped one.
    const int line = row < 0 ? row : FMemo.EditView().Rows().LineOf(row);
    if (line >= 0) {
        for (int i = 0; i < kCount; ++i) {
            if (i != index && FSlots[i] == line) {
                SetFlag(line, false);
                FSlots[i] = -1;
            }
        }
    }
    // The old flag goes before the new one is set, so naming the same line again ends with both
    // slot and flag off.
    const int current = FSlots[index];
    if (current >= 0)
        SetFlag(current, false);
    if (current == line || line < 0) {
        FSlots[index] = -1;
    } else {
        FSlots[index] = line;
        SetFlag(line, true);
    }
}

void TQxBookmarks::Goto(int index)
{
    CheckIndex(index);
    // Get has already converted the mark, so this is a row, ready to compare with the top row of
    // the view.
    const int line = Get(index);
    if (line < 0)
        return;
    const int rows = FMemo.EditView().VisibleMetric(1);
    TQxMetrics &metrics = FMemo.EditView().Metrics();
    // A mark out of view is brought to about mid-window: row 100 with 30 visible rows makes row 85
    // the top, and near the start the top is held at 0.
    if (line < metrics.TopLine || line > metrics.TopLine + rows)
        FMemo.EditView().SetTopLine(std::max(0, line - rows / 2));
    metrics.LeftCol = 0;
    FMemo.EditView().SetCaretLine(line);
    FMemo.EditView().SetCaretCol(0);
}

void TQxBookmarks::Clear()
{
    for (int &b : FSlots)
        b = -1;
    // Walks the records rather than the slots, so a flag that no slot points to is cleared as
    // well.
    for (TAttribute &a : FMemo.Document().Records().Attributes)
        a.Bookmarked = false;
}

bool TQxBookmarks::Any() const
{
    for (int b : FSlots)
        if (b >= 0)
            return HasFlag(b);
    return false;
}

void TQxBookmarks::LinesInserted(int line, int count)
{
    for (int &b : FSlots)
        if (b >= line)
            b += count;
}

void TQxBookmarks::LinesRemoved(int line, int count)
{
    for (int &b : FSlots) {
        if (b >= line + count)
            b -= count;
        else if (b >= line)
            b = -1; // its line is gone
    }
}

bool TQxBookmarks::HasFlag(int line) const
{
    const TAttribute *a = std::as_const(FMemo).Document().Records().Attribute(line);
    return a && a->Bookmarked;
}

void TQxBookmarks::SetFlag(int line, bool on)
{
    auto &lineRecords = FMemo.Document().Records();
    // Records are requested up to the current line count before the lookup; a line that still has
    // none is skipped without a repaint.
    lineRecords.Ensure(FMemo.EditView().Rows().LineCount());
    if (TAttribute *a = lineRecords.Attribute(line)) {
        a->Bookmarked = on;
        FMemo.EditView().Window()->InvalidateGutter();
    }
}

} // namespace qx

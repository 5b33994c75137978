// Offsets, positions and the selection of the control's view.

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

// Turns row and column positions into character offsets and back, and reads and moves the
// selection through them. The conversions rest on a cached table of line starts that is brought up
// to date when asked for, with a line break counted as two characters. Positions and selection
// ends are in rows, which FRows maps to lines before the table is used. The selection lives in
// FSelection, where its start and end may stand in either order, so readers sort them first.
const TQxOffsetGapVector &TQxEditView::LineStarts() const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    const int count = StoreCount(s);
    if (FCaches.StartsStore != s || FCaches.LineStarts.size() != size_t(count) + 1) {
        FCaches.StartsStore = s;
        // One entry more than there are lines: the last is the end of the text, with a break
        // counted behind the last line too. Lines "ab" and "c" give 0, 4, 7.
        FCaches.LineStarts.Assign(size_t(count) + 1, 0);
        FCaches.StartsValid = 0;
        FCaches.StartsAnchor = -1;
    }
    if (FCaches.StartsValid < count + 1) {
        // Entry 0 is 0 whatever the text, so the sums begin at 1 at the earliest; StartsValid
        // counts the entries that still hold.
        int i = std::max(FCaches.StartsValid, 1);
        FCaches.LineStarts.Set(0, 0);
        // An anchor in front of the first entry to rebuild has no use as a stopping place, so the
        // loop then runs to the end.
        if (FCaches.StartsAnchor < i)
            FCaches.StartsAnchor = -1;
        for (; i <= count; ++i) {
            const int prev = i - 1;
            const qint64 len = s->Length(prev); // without widening a byte line
            const qint64 start = FCaches.LineStarts[size_t(prev)] + len + 2;
            if (i == FCaches.StartsAnchor) {
                // The rest moved together: one shift brings it up to date.
                FCaches.LineStarts.AddFrom(size_t(i), start - FCaches.LineStarts[size_t(i)]);
                break;
            }
            FCaches.LineStarts.Set(size_t(i), start);
        }
        FCaches.StartsValid = count + 1;
        FCaches.StartsAnchor = -1;
    }
    return FCaches.LineStarts;
}

qint64 TQxEditView::PosToOffset(TQxPos pos) const
{
    const TQxOffsetGapVector &starts = LineStarts();
    const int count = int(starts.size()) - 1;
    if (pos.Line < 0)
        return 0;
    if (pos.Line >= FRows.Count())
        return starts[size_t(count)];
    // The row's column clamped to the row, counted in its line.
    const int col = std::clamp(pos.Col, 0, FRows.Length(pos.Line));
    // Clamped before the mapping, so free space behind a row adds nothing: with unwrapped lines
    // "ab" and "c", {1, 5} becomes {1, 1} and gives 4 + 1 = 5.
    const TQxPos at = FRows.FilePos({pos.Line, col});
    return starts[size_t(std::clamp(at.Line, 0, count))] + at.Col;
}

TQxPos TQxEditView::OffsetToPos(qint64 offset) const
{
    const TQxOffsetGapVector &starts = LineStarts();
    if (offset < 0 || offset >= starts.back())
        return {};
    const int line = int(starts.UpperBound(offset)) - 1;
    return FRows.RowPos({line, int(offset - starts[size_t(line)])});
}

qint64 TQxEditView::GetSelStart() const
{
    const TQxPos first = FRows.FilePos(FSelection.SelRange().First());
    const TQxOffsetGapVector &starts = LineStarts();
    const int count = int(starts.size()) - 1;
    return starts[size_t(std::clamp(first.Line, 0, count))] + first.Col;
}

// Collapses the selection onto the offset and leaves the caret alone. SetSelLength measures from
// GetSelStart, so the start has to be set before the length.
void TQxEditView::SetSelStart(qint64 offset)
{
    const TQxPos start = OffsetToPos(offset);
    FSelection.SelStartCol = start.Col;
    FSelection.SelStartLine = start.Line;
    FSelection.SelEndCol = FSelection.SelStartCol;
    FSelection.SelEndLine = FSelection.SelStartLine;
    FMemo.RepaintAll();
}

void TQxEditView::SetSelLength(qint64 length)
{
    const TQxPos end = OffsetToPos(GetSelStart() + length);
    FSelection.SelEndCol = end.Col;
    FSelection.SelEndLine = end.Line;
    FMemo.RepaintAll();
}

// Not const: it also stores the two ends back in sorted order, so a selection made backwards is
// turned round by asking for its length. Breaks count two, as in the offsets.
qint64 TQxEditView::GetSelLength()
{
    const TQxPos first = FSelection.SelRange().First(), last = FSelection.SelRange().Last();
    FSelection.SelStartCol = first.Col;
    FSelection.SelStartLine = first.Line;
    FSelection.SelEndCol = last.Col;
    FSelection.SelEndLine = last.Line;
    const qint64 a = PosToOffset(first);
    const qint64 b = PosToOffset(last);
    return a > b ? a - b : b - a;
}

bool TQxEditView::HasSelection() const
{
    // A block of no width holds no text, however many lines it spans.
    if (FSelection.ColumnMode)
        return FSelection.SelStartCol != FSelection.SelEndCol;
    return FSelection.SelStartCol != FSelection.SelEndCol ||
           FSelection.SelStartLine != FSelection.SelEndLine;
}

QString TQxEditView::GetSelText() const
{
    const int count = FRows.Count();
    if (count == 0 || (count == 1 && FRows.Length(0) == 0) || !HasSelection())
        return QString();
    FWindow->SetBusy(true);
    QString result = FSelection.ColumnMode ? ColumnSelText() : StreamSelText();
    FWindow->SetBusy(false);
    return result;
}

QString TQxEditView::ColumnSelText() const
{
    const int c1 = std::min(FSelection.SelStartCol, FSelection.SelEndCol);
    const int c2 = std::max(FSelection.SelStartCol, FSelection.SelEndCol);
    const int l1 = std::min(FSelection.SelStartLine, FSelection.SelEndLine);
    const int l2 = std::max(FSelection.SelStartLine, FSelection.SelEndLine);
    QString result;
    for (int line = l1; line <= l2; ++line) {
        if (line > l1)
            result += QLatin1String("\r\n");
        // A row shorter than the block gives what it has, perhaps nothing, and is not padded; its
        // break is still added.
        result += QStringView(FRows.Text(line)).mid(c1, c2 - c1);
    }
    return result;
}

QString TQxEditView::StreamSelText() const
{
    auto [l1, c1] = FSelection.SelRange().First();
    auto [l2, c2] = FSelection.SelRange().Last();
    c1 = std::max(c1, 0);
    c2 = std::max(c2, 0);
    auto breakAfter = [this](int row) {
        // Breaks as the offsets count them (GetSelLength): a row that goes
        // on with the line adds none.
        return FRows.Continues(row + 1) ? QLatin1String("") : QLatin1String("\r\n");
    };
    auto tail = [](const QString &text, int from, int to) {
        // Characters from..to-1, the missing ones beyond the end as spaces.
        QString piece = QStringView(text).mid(from, std::max(0, to - from)).toString();
        // For "ab" from 1 to 5 the piece is "b" and 5 - max(1, 2) = 3 spaces follow, so the result
        // is to - from long.
        const int missing = to - std::max<int>(from, int(text.size()));
        if (missing > 0)
            piece += QString(missing, QLatin1Char(' '));
        return piece;
    };
    if (l1 == l2)
        return tail(FRows.Text(l1), c1, c2);

    QString result;
    const QString first = FRows.Text(l1);
    // A start beyond the end of the first row adds no spaces when the selection goes on to further
    // rows; only the last row is filled up to its column.
    result += QStringView(first).mid(std::min<qsizetype>(c1, first.size()));
    result += breakAfter(l1);
    for (int line = l1 + 1; line < l2; ++line) {
        result += FRows.Text(line);
        result += breakAfter(line);
    }
    result += tail(FRows.Text(l2), 0, c2);
    return result;
}

void TQxEditView::SelectAll()
{
    if (FMemo.FSyncEdit.SyncEditActive)
        return;
    const int last = std::max(0, FRows.Count() - 1);
    FSelection.SelStartCol = 0;
    FSelection.SelStartLine = 0;
    FSelection.SelEndCol = FRows.Length(last);
    FSelection.SelEndLine = last;
    FMemo.RepaintAll();
    FMemo.DoSelectionChange();
}

void TQxEditView::ClearSelection(bool notify)
{
    // Asked before the ends are overwritten: afterwards they are equal and the change would go
    // unnoticed.
    const bool had = HasSelection();
    FSelection.SelStartCol = FSelection.SelEndCol = FSelection.TrackCol = FSelection.CaretCol;
    FSelection.SelStartLine = FSelection.SelEndLine = FSelection.TrackLine = FSelection.CaretLine;
    if (notify && had) {
        FMemo.DoSelectionChange();
        FMemo.RepaintAll();
    }
}

void TQxEditView::ExtendSelectionToCaret()
{
    // A block delete leaves a column caret over several lines whose column
    // may fall inside a surrogate pair on its first line; a selection grown
    // from it starts before the pair, never between its halves.
    FSelection.SelStartCol = PairBoundary({FSelection.SelStartLine, FSelection.SelStartCol}, false);
    // Kept because the next lines move the track. The rows between the old and the new end are
    // what changed, whether the selection grew or shrank: from 10 back to 7, rows 7 to 10 are
    // drawn again.
    const int oldTrack = FSelection.TrackLine;
    FSelection.SelEndCol = FSelection.TrackCol = FSelection.CaretCol;
    FSelection.SelEndLine = FSelection.TrackLine = FSelection.CaretLine;
    // Moving the end column alters the block on rows away from the caret as well, so a span of
    // rows around it is not enough.
    if (FSelection.ColumnMode)
        FMemo.RepaintAll();
    else
        FWindow->InvalidateLines(std::min(oldTrack, FSelection.CaretLine),
                                 std::max(oldTrack, FSelection.CaretLine));
}

// Both ends get the same column, so in column mode this is a block of no width, which HasSelection
// does not count. The track goes to the caret, ready for ExtendSelectionToCaret; repainting and
// notifying are left to the caller.
void TQxEditView::SetSelectionRange(TQxPos start, int endLine)
{
    FSelection.SelStartCol = FSelection.SelEndCol = start.Col;
    FSelection.SelStartLine = start.Line;
    FSelection.SelEndLine = endLine;
    FSelection.TrackCol = FSelection.CaretCol;
    FSelection.TrackLine = FSelection.CaretLine;
}

void TQxEditView::ClampSelectionToRows()
{
    // Wrapped rows, and lines under the notepad caret, have no free space
    // beyond their ends: a selection column there would read (and later
    // restore) blanks that are not in the text.
    if (!FWrapRows.IsWrapped() && !FMemo.EditOptions().NotepadCursor)
        return;
    // Only columns past the end move: 9 on a row of length 4 becomes 4, and 2 stays.
    FSelection.SelStartCol =
        std::min(FSelection.SelStartCol, FRows.Length(FSelection.SelStartLine));
    FSelection.SelEndCol = std::min(FSelection.SelEndCol, FRows.Length(FSelection.SelEndLine));
}

} // namespace qx

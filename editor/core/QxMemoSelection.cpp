// Offsets, positions and the selection of the control core.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

// Offsets of the line starts. Entry i is the offset of line i; entry Count
// is the offset just past the last line break.
const TQxOffsetGapVector &TQxMemoCore::LineStarts() const
{
    const TQxMemoStrings *s = CurrentLines();
    const int count = StoreCount(s);
    // A different store or line count makes the whole table stale, so it is sized anew with count
    // + 1 entries. FStartsValid counts the leading entries that still hold; 0 means none.
    if (FStartsStore != s || FLineStarts.size() != size_t(count) + 1) {
        FStartsStore = s;
        FLineStarts.Assign(size_t(count) + 1, 0);
        FStartsValid = 0;
        FStartsAnchor = -1;
    }
    if (FStartsValid < count + 1) {
        int i = std::max(FStartsValid, 1);
        FLineStarts.Set(0, 0);
        // From the anchor on, the old entries are all off by one common amount, so the loop can
        // stop there and shift them together. An anchor in front of the first stale entry would
        // never be met and is dropped.
        if (FStartsAnchor < i)
            FStartsAnchor = -1;
        for (; i <= count; ++i) {
            const int prev = i - 1;
            const qint64 len = s->Length(prev); // without widening a byte line
            const bool joined = i < count && IsWrapJoin(i);
            // A row that goes on in the next one has no break behind it; otherwise the break
            // counts two units. Lines "abc" and "de" give 0, 5, 9, or 0, 3, 7 when the second is
            // joined to the first.
            const qint64 start = FLineStarts[size_t(prev)] + len + (joined ? 0 : 2);
            if (i == FStartsAnchor) {
                // The rest moved together: one shift brings it up to date.
                FLineStarts.AddFrom(size_t(i), start - FLineStarts[size_t(i)]);
                break;
            }
            FLineStarts.Set(size_t(i), start);
        }
        FStartsValid = count + 1;
        FStartsAnchor = -1;
    }
    return FLineStarts;
}

qint64 TQxMemoCore::PosToOffset(TQxPos pos) const
{
    const TQxOffsetGapVector &starts = LineStarts();
    const int count = int(starts.size()) - 1;
    if (pos.Line < 0)
        return 0;
    if (pos.Line >= count)
        return starts[size_t(count)];
    return starts[size_t(pos.Line)] + std::clamp(pos.Col, 0, LineLength(pos.Line));
}

TQxPos TQxMemoCore::OffsetToPos(qint64 offset) const
{
    const TQxOffsetGapVector &starts = LineStarts();
    // The offset just past the last break belongs to no line, so it gives a default position like
    // a negative one does.
    if (offset < 0 || offset >= starts.back())
        return {};
    const int line = int(starts.UpperBound(offset)) - 1;
    return {line, int(offset - starts[size_t(line)])};
}

qint64 TQxMemoCore::GetSelStart() const
{
    const TQxPos first = SelRange().First();
    const TQxOffsetGapVector &starts = LineStarts();
    const int count = int(starts.size()) - 1;
    return starts[size_t(std::clamp(first.Line, 0, count))] + first.Col;
}

void TQxMemoCore::SetSelStart(qint64 offset)
{
    const TQxPos start = OffsetToPos(offset);
    SelStartCol = start.Col;
    SelStartLine = start.Line;
    SelEndCol = SelStartCol;
    SelEndLine = SelStartLine;
    RepaintAll();
}

// Counts from the current start, so SetSelStart comes first. On "abc" and "de", start 1 and length
// 5 reach offset 6: two letters, the break's two units and one letter.
void TQxMemoCore::SetSelLength(qint64 length)
{
    const TQxPos end = OffsetToPos(GetSelStart() + length);
    SelEndCol = end.Col;
    SelEndLine = end.Line;
    RepaintAll();
}

// Not const: it also stores the two ends back in document order. The length is the distance along
// the text, in column mode too.
qint64 TQxMemoCore::GetSelLength()
{
    const TQxPos first = SelRange().First(), last = SelRange().Last();
    SelStartCol = first.Col;
    SelStartLine = first.Line;
    SelEndCol = last.Col;
    SelEndLine = last.Line;
    const qint64 a = PosToOffset(first);
    const qint64 b = PosToOffset(last);
    return a > b ? a - b : b - a;
}

bool TQxMemoCore::HasSelection() const
{
    // A block of no width is only a caret over several lines, so the lines do not count here.
    if (ColumnMode)
        return SelStartCol != SelEndCol;
    return SelStartCol != SelEndCol || SelStartLine != SelEndLine;
}

QString TQxMemoCore::GetSelText() const
{
    const TQxMemoStrings *s = CurrentLines();
    const int count = StoreCount(s);
    if (count == 0 || (count == 1 && StoreLine(s, 0).isEmpty()) || !HasSelection())
        return QString();
    FView->SetBusy(true);
    QString result = ColumnMode ? ColumnSelText() : StreamSelText();
    FView->SetBusy(false);
    return result;
}

QString TQxMemoCore::ColumnSelText() const
{
    // The block may have been drawn towards any corner, so columns and lines are ordered
    // separately.
    const int c1 = std::min(SelStartCol, SelEndCol);
    const int c2 = std::max(SelStartCol, SelEndCol);
    const int l1 = std::min(SelStartLine, SelEndLine);
    const int l2 = std::max(SelStartLine, SelEndLine);
    QString result;
    for (int line = l1; line <= l2; ++line) {
        if (line > l1)
            result += QLatin1String("\r\n");
        // Short lines are not padded: columns 2 to 5 of "abcdef", "abc" and "a" give "cde", "c"
        // and an empty piece, each still on its own line.
        result += QStringView(LineText(line)).mid(c1, c2 - c1);
    }
    return result;
}

QString TQxMemoCore::StreamSelText() const
{
    auto [l1, c1] = SelRange().First();
    auto [l2, c2] = SelRange().Last();
    c1 = std::max(c1, 0);
    c2 = std::max(c2, 0);
    // Rows of one wrapped line are put together again without a break, so the text does not depend
    // on the wrapping.
    auto breakAfter = [this](int line) {
        return IsWrapJoin(line + 1) && line + 1 < StoreCount(CurrentLines())
                   ? QLatin1String("")
                   : QLatin1String("\r\n");
    };
    auto tail = [](const QString &text, int from, int to) {
        // Characters from..to-1, the missing ones beyond the end as spaces.
        QString piece = QStringView(text).mid(from, std::max(0, to - from)).toString();
        // The piece comes out to - from characters long: "abc" from 1 to 6 gives "bc" and 6 - 3 =
        // 3 spaces; from 5 to 8 it gives three spaces.
        const int missing = to - std::max<int>(from, int(text.size()));
        if (missing > 0)
            piece += QString(missing, QLatin1Char(' '));
        return piece;
    };
    // The code below takes the first line through to its end, so a selection within one line is
    // cut here.
    if (l1 == l2)
        return tail(LineText(l1), c1, c2);

    QString result;
    const QString first = LineText(l1);
    result += QStringView(first).mid(std::min<qsizetype>(c1, first.size()));
    result += breakAfter(l1);
    for (int line = l1 + 1; line < l2; ++line) {
        result += LineText(line);
        result += breakAfter(line);
    }
    result += tail(LineText(l2), 0, c2);
    return result;
}

void TQxMemoCore::SelectAll()
{
    if (FSyncEdit.SyncEditActive)
        return;
    const int last = std::max(0, StoreCount(CurrentLines()) - 1);
    SelStartCol = 0;
    SelStartLine = 0;
    SelEndCol = LineLength(last);
    SelEndLine = last;
    RepaintAll();
    DoSelectionChange();
}

// The selection collapses onto the caret, wherever that is, so a caller that wants it elsewhere
// moves the caret first. Listeners hear of it only when something was selected before.
void TQxMemoCore::ClearSelection(bool notify)
{
    const bool had = HasSelection();
    SelStartCol = SelEndCol = TrackCol = CaretCol;
    SelStartLine = SelEndLine = TrackLine = CaretLine;
    if (notify && had) {
        DoSelectionChange();
        RepaintAll();
    }
}

void TQxMemoCore::ExtendSelectionToCaret()
{
    // A block delete leaves a column caret over several lines whose column
    // may fall inside a surrogate pair on its first line; a selection grown
    // from it starts before the pair, never between its halves.
    SelStartCol = EditView().PairBoundary({SelStartLine, SelStartCol}, false);
    // Only the lines between the old and the new moving end change their look, so the old one is
    // kept before it is overwritten. A column block may change its width on every line and is
    // repainted whole.
    const int oldTrack = TrackLine;
    SelEndCol = TrackCol = CaretCol;
    SelEndLine = TrackLine = CaretLine;
    if (ColumnMode)
        RepaintAll();
    else
        FView->InvalidateLines(std::min(oldTrack, CaretLine), std::max(oldTrack, CaretLine));
}

// Both ends share one column, so in column mode this is a caret over the lines start.Line to
// endLine and HasSelection says no.
void TQxMemoCore::SetSelectionRange(TQxPos start, int endLine)
{
    SelStartCol = SelEndCol = start.Col;
    SelStartLine = start.Line;
    SelEndLine = endLine;
    TrackCol = CaretCol;
    TrackLine = CaretLine;
}

} // namespace qx

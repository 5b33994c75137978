// The document's lines read from the rows of a soft-wrapped control, for
// export, printing and encoding without an unwrapped copy of the text.

#include "editor/core/QxLogicalLines.h"

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowMap.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

TQxLogicalLines::TQxLogicalLines(const TQxMemoCore &memo) : FStore(memo.CurrentLines())
{
    const TQxRowMap &rows = memo.EditView().Rows();
    FRows = StoreCount(FStore);
    int joins = 0;
    if (!rows.RowsAreLines())
        for (int row = 1; row < FRows; ++row)
            joins += rows.Continues(row) ? 1 : 0;
    FCount = FRows - joins;
    if (joins == 0)
        return;
    if (joins <= FCount) {
        FJoins.reserve(size_t(joins));
        for (int row = 1; row < FRows; ++row)
            if (rows.Continues(row))
                FJoins.push_back(row);
    } else {
        FHeads.reserve(size_t(FCount));
        for (int row = 0; row < FRows; ++row)
            if (!rows.Continues(row))
                FHeads.push_back(row);
    }
}

int TQxLogicalLines::FirstRow(int line) const
{
    if (!FHeads.empty())
        return FHeads[size_t(line)];
    // The continuation FJoins[k] belongs to line FJoins[k] - k - 1, which
    // never falls as k grows: the first row of line is the line plus the
    // continuations of the lines above it.
    size_t lo = 0;
    size_t hi = FJoins.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (FJoins[mid] - int(mid) <= line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return line + int(lo);
}

int TQxLogicalLines::LineOfRow(int row) const
{
    if (FRows == 0)
        return 0;
    row = std::clamp(row, 0, FRows - 1);
    if (!FHeads.empty())
        return int(std::upper_bound(FHeads.begin(), FHeads.end(), row) - FHeads.begin()) - 1;
    return row - int(std::upper_bound(FJoins.begin(), FJoins.end(), row) - FJoins.begin());
}

QString TQxLogicalLines::Text(int line) const
{
    const int first = FirstRow(line);
    const int end = EndRow(line);
    if (end - first == 1)
        return StoreLine(FStore, first);
    qsizetype size = 0;
    for (int row = first; row < end; ++row)
        size += FStore->Length(row);
    QString text;
    text.reserve(size);
    for (int row = first; row < end; ++row)
        AppendTo(text, FStore->Chars(row));
    return text;
}

TQxPos TQxLogicalLines::LinePos(TQxPos rowPos) const
{
    TQxPos pos{LineOfRow(rowPos.Line), rowPos.Col};
    if (FRows == 0)
        return pos;
    const int row = std::clamp(rowPos.Line, 0, FRows - 1);
    for (int r = FirstRow(pos.Line); r < row; ++r)
        pos.Col += int(FStore->Length(r));
    return pos;
}

TQxPos TQxLogicalLines::RowPos(TQxPos linePos) const
{
    const int line = linePos.Line;
    TQxPos pos{0, linePos.Col};
    if (line < 0 || line >= FCount) {
        pos.Line = line < 0 ? line : FRows + (line - FCount);
        return pos;
    }
    pos.Line = FirstRow(line);
    for (const int end = EndRow(line); pos.Line + 1 < end; ++pos.Line) {
        const int length = int(FStore->Length(pos.Line));
        if (pos.Col < length)
            break;
        pos.Col -= length;
    }
    return pos;
}

// ---- start states ------------------------------------------------------------------------

TQxLogicalStates::TQxLogicalStates(TQxMemoCore &memo, const TQxLogicalLines &lines)
    : FMemo(memo), FLines(lines), FSource(lines)
{
    if (!lines.Joined())
        return;
    // A scanner of its own over the joined lines, with the control's syntax
    // and switches; without the control's hooks (they belong to its rows).
    FScanner = std::make_unique<TQxLineScanner>();
    FScanner->SetSyntax(memo.Document().Syntax().Styles,
                        memo.States().LineScanner().Index().Settings());
    FScanner->SetSource(&FSource);
}

TQxLogicalStates::~TQxLogicalStates() = default;

TStyle TQxLogicalStates::StartOf(int line)
{
    if (!FScanner)
        return FMemo.States().LineStartState(line);
    if (line < FNext) {
        FNext = 0;
        FState = TStyle();
    }
    line = std::min(line, FLines.Count());
    while (FNext < line) {
        FScanner->ScanLineState(FNext, 0, FState, -1);
        ++FNext;
    }
    return FState;
}

} // namespace qx

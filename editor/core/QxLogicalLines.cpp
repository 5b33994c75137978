// The document's lines and the rows that show them, for export and printing.

#include "editor/core/QxLogicalLines.h"

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowMap.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

TQxLogicalLines::TQxLogicalLines(const TQxMemoCore &memo)
    : FStore(memo.CurrentLines()), FRowMap(memo.EditView().Rows()), FRows(FRowMap.Count()),
      FCount(StoreCount(FStore))
{
}

int TQxLogicalLines::FirstRow(int line) const
{
    return FRowMap.FirstRowOf(line);
}

int TQxLogicalLines::LineOfRow(int row) const
{
    if (FRows == 0)
        return 0;
    return FRowMap.LineOf(std::clamp(row, 0, FRows - 1));
}

QString TQxLogicalLines::Text(int line) const
{
    return StoreLine(FStore, line);
}

TQxPos TQxLogicalLines::LinePos(TQxPos rowPos) const
{
    if (FRows == 0)
        return rowPos;
    const int row = std::clamp(rowPos.Line, 0, FRows - 1);
    // A row past the last is read on the last row, beyond its end.
    const int col = rowPos.Col + (rowPos.Line > row ? FRowMap.Length(row) : 0);
    return FRowMap.FilePos({row, col});
}

TQxPos TQxLogicalLines::RowPos(TQxPos linePos) const
{
    return FRowMap.RowPos(linePos);
}

// ---- start states ------------------------------------------------------------------------

TQxLogicalStates::TQxLogicalStates(TQxMemoCore &memo) : FMemo(memo) {}

TStyle TQxLogicalStates::StartOf(int line)
{
    // The document scans whole lines: its states are the lines' own.
    return FMemo.States().LineStartState(line);
}

} // namespace qx

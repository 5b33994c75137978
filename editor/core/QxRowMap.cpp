// The view's rows of the document's lines.

#include "editor/core/QxRowMap.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/document/QxDocument.h"
#include "text/QxMemoStrings.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

int TQxRowMap::Count() const
{
    return StoreCount(FMemo.CurrentLines());
}

QString TQxRowMap::Text(int row) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    return row >= 0 && row < StoreCount(s) ? StoreLine(s, row) : QString();
}

QStringView TQxRowMap::Read(int row, QString &buffer) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    return row >= 0 && row < StoreCount(s) ? StoreRead(s, row, buffer) : QStringView();
}

int TQxRowMap::Length(int row) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    return row >= 0 && row < StoreCount(s) ? int(s->Length(row)) : 0;
}

void TQxRowMap::DisplayText(int row, bool tabMark, QString &dest, bool lineBreakMark) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    if (row >= 0 && row < StoreCount(s))
        s->GetDisplayLine(row, tabMark, dest, lineBreakMark);
    else
        dest.clear();
}

bool TQxRowMap::Continues(int row) const
{
    return row > 0 && !RowsAreLines() && row < Count() && FMemo.Document().Records().IsWrapJoin(row);
}

bool TQxRowMap::RowsAreLines() const
{
    // A switch of the long-line wrap waiting for its edit to end leaves the
    // rows as they were: the joins in the records tell.
    return !FView.WrapRows().RowsWrapped() || FMemo.Document().Records().JoinCount() == 0;
}

int TQxRowMap::LineCount() const
{
    const int rows = Count();
    return rows == 0 ? 0 : LineOf(rows - 1) + 1;
}

int TQxRowMap::LineOf(int row) const
{
    const int rows = Count();
    if (RowsAreLines() || row < 0 || rows == 0)
        return row;
    if (row >= rows)
        return LineOf(rows - 1) + 1 + (row - rows);
    // A row's start offset counts the units of the rows before it and 2
    // for every line break among them (a soft break counts nothing).
    const qint64 starts = FView.LineStarts()[size_t(row)];
    return int((starts - FMemo.CurrentLines()->UnitsBefore(row)) / 2);
}

int TQxRowMap::FirstRowOf(int line) const
{
    if (RowsAreLines())
        return line;
    // Rows never outnumber the lines before them: line k starts at row k
    // or later.
    int lo = line;
    int hi = Count() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (LineOf(mid) < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int TQxRowMap::RowsOf(int line) const
{
    if (RowsAreLines())
        return 1;
    const int first = FirstRowOf(line);
    int end = first + 1;
    while (end < Count() && Continues(end))
        ++end;
    return end - first;
}

QString TQxRowMap::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return QString();
    int row = FirstRowOf(line);
    QString text = Text(row);
    while (++row < Count() && Continues(row))
        text += Text(row);
    return text;
}

TQxPos TQxRowMap::FilePos(TQxPos rowPos) const
{
    const int rows = Count();
    if (RowsAreLines() || rowPos.Line < 0 || rows == 0)
        return rowPos;
    if (rowPos.Line >= rows)
        return {LineOf(rowPos.Line), rowPos.Col};
    // The line's first row: a short walk up its joins, else a search (a
    // long line has thousands of rows).
    const auto &records = FMemo.Document().Records();
    const int line = LineOf(rowPos.Line);
    int first = rowPos.Line;
    for (int steps = 0; first > 0 && records.IsWrapJoin(first); --first) {
        if (++steps == 64) {
            first = FirstRowOf(line);
            break;
        }
    }
    const TQxOffsetGapVector &starts = FView.LineStarts();
    return {line, int(starts[size_t(rowPos.Line)] - starts[size_t(first)]) + rowPos.Col};
}

TQxPos TQxRowMap::RowPos(TQxPos filePos) const
{
    const int rows = Count();
    if (RowsAreLines() || filePos.Line < 0 || rows == 0)
        return filePos;
    const int lines = LineCount();
    if (filePos.Line >= lines)
        return {rows + (filePos.Line - lines), filePos.Col};
    const int first = FirstRowOf(filePos.Line);
    const TQxOffsetGapVector &starts = FView.LineStarts();
    const qint64 lineStart = starts[size_t(first)];
    // The last row that starts at or before the column, kept on the line: a
    // column past the line's end stays on its last row.
    int row = std::max(first, int(starts.UpperBound(lineStart + std::max(0, filePos.Col))) - 1);
    if (row > first && LineOf(row) != filePos.Line)
        row = filePos.Line + 1 < lines ? FirstRowOf(filePos.Line + 1) - 1 : rows - 1;
    return {row, filePos.Col - int(starts[size_t(row)] - lineStart)};
}

} // namespace qx

// The rows soft wrap lays whole lines out in.

#include "editor/core/QxRowLayout.h"
#include "editor/core/QxRowBreaks.h"
#include "text/QxLineStore.h"

#include <algorithm>
#include <utility>

namespace qx {

TQxRowLayout::TQxRowLayout()
{
    Reset(0);
}

void TQxRowLayout::Reset(int lineCount)
{
    FOneRowEach = true;
    FLines = lineCount;
    FExtra.Assign(0, 0);
    FRowStart.clear();
}

void TQxRowLayout::MakeTables()
{
    if (!FOneRowEach)
        return;
    // Zeroed memory, both: a big text pays for the pages of the lines it
    // lays out, not for all of them at once.
    FExtra.AssignZeros(std::size_t(FLines) + 1);
    FRowStart.clear();
    FRowStart.AssignDefault(std::size_t(FLines));
    FOneRowEach = false;
}

std::vector<int> TQxRowLayout::StartsOf(int line) const
{
    const int first = FirstRowOf(line);
    const int rows = RowsOf(line);
    std::vector<int> starts(std::size_t(rows), 0);
    for (int k = 1; k < rows; ++k)
        starts[std::size_t(k)] = int(FRowStart[std::size_t(first + k)]);
    return starts;
}

int TQxRowLayout::LineOf(int row) const
{
    if (FOneRowEach)
        return row;
    // The last line whose first row is at or before the row.
    std::size_t lo = 0, hi = FExtra.size() - 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (qint64(mid) + FExtra[mid] <= row)
            lo = mid;
        else
            hi = mid - 1;
    }
    return int(lo);
}

TQxPos TQxRowLayout::FilePos(TQxPos rowPos) const
{
    if (rowPos.Line < 0)
        return rowPos;
    if (rowPos.Line >= RowCount())
        return {LineCount() + (rowPos.Line - RowCount()), rowPos.Col};
    return {LineOf(rowPos.Line), RowStart(rowPos.Line) + rowPos.Col};
}

TQxPos TQxRowLayout::RowPos(TQxPos filePos) const
{
    if (filePos.Line < 0)
        return filePos;
    if (filePos.Line >= LineCount())
        return {RowCount() + (filePos.Line - LineCount()), filePos.Col};
    // The last row of the line that starts at or before the column.
    const int first = FirstRowOf(filePos.Line);
    int lo = first, hi = first + RowsOf(filePos.Line) - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (RowStart(mid) <= filePos.Col)
            lo = mid;
        else
            hi = mid - 1;
    }
    return {lo, filePos.Col - RowStart(lo)};
}

int TQxRowLayout::SetStarts(int line, const std::vector<int> &starts)
{
    if (FOneRowEach && starts.size() == 1)
        return 0;
    MakeTables();
    const std::size_t first = std::size_t(FirstRowOf(line));
    const int old = RowsOf(line);
    const int rows = int(starts.size());
    // Only the rows past the first change hands: every line's first row
    // starts at 0.
    if (rows > old)
        FRowStart.insert(first + std::size_t(old), std::size_t(rows - old), 0);
    else if (rows < old)
        FRowStart.erase(first + std::size_t(rows), first + std::size_t(old));
    for (int k = 1; k < rows; ++k)
        FRowStart[first + std::size_t(k)] = std::uint32_t(starts[std::size_t(k)]);
    if (rows != old)
        FExtra.AddFrom(std::size_t(line) + 1, rows - old);
    return rows - old;
}

int TQxRowLayout::LayOut(int line, QStringView text, int width, int tab)
{
    return SetStarts(line, RowStarts(text, width, tab));
}

int TQxRowLayout::LayOutRange(int first, int end, const std::function<QStringView(int, QString &)> &read,
                              int width, int tab, const std::function<bool(int)> &fits)
{
    if (first >= end)
        return 0;
    auto oneRow = [&](int line) { return fits && fits(line); };
    if (FOneRowEach) {
        // Lines that stay one row each leave the tables unmade.
        QString buffer;
        int line = first;
        while (line < end && (oneRow(line) || RowStarts(read(line, buffer), width, tab).size() == 1))
            ++line;
        if (line == end)
            return 0;
        MakeTables();
    }
    const qint64 firstRow = FirstRowOf(first);
    const qint64 oldEnd = FirstRowOf(end);
    // The starts of every row of the lines, each line's first row at 0.
    std::vector<int> starts;
    std::vector<int> counts(std::size_t(end - first));
    starts.reserve(std::size_t(oldEnd - firstRow) + std::size_t(end - first));
    QString buffer;
    for (int line = first; line < end; ++line) {
        if (oneRow(line)) {
            counts[std::size_t(line - first)] = 1;
            starts.push_back(0);
            continue;
        }
        const std::vector<int> rows = RowStarts(read(line, buffer), width, tab);
        counts[std::size_t(line - first)] = int(rows.size());
        starts.insert(starts.end(), rows.begin(), rows.end());
    }
    // The rows of the lines go out and in at once; the first rows of the
    // lines behind move by the difference.
    // Only the difference goes in or out (at the range's end), in one move
    // of the table behind it; the rest is written over.
    const qint64 delta = qint64(starts.size()) - (oldEnd - firstRow);
    if (delta > 0)
        FRowStart.insert(std::size_t(oldEnd), std::size_t(delta), 0);
    else if (delta < 0)
        FRowStart.erase(std::size_t(oldEnd + delta), std::size_t(oldEnd));
    for (std::size_t k = 0; k < starts.size(); ++k)
        FRowStart[std::size_t(firstRow) + k] = std::uint32_t(starts[k]);
    FExtra.AddFrom(std::size_t(end), delta);
    qint64 row = firstRow;
    for (int line = first; line < end; ++line) {
        FExtra.Set(std::size_t(line), row - line);
        row += counts[std::size_t(line - first)];
    }
    return int(delta);
}

int TQxRowLayout::Flatten(int line)
{
    return SetStarts(line, {0});
}

int TQxRowLayout::Edited(int line, QStringView text, int col, int removed, int inserted, int width,
                         int tab)
{
    return Edited(line, qsizetype(text.size()), [text](qsizetype start, qsizetype) { return text.mid(start); },
                  col, removed, inserted, width, tab);
}

int TQxRowLayout::Edited(int line, const TQxLineChars &chars, int col, int removed, int inserted, int width,
                         int tab)
{
    // A row's split reads no more than `width` units of it: only windows of
    // a line of bytes are widened, never the whole line.
    QString buffer;
    auto window = [&chars, &buffer](qsizetype start, qsizetype count) -> QStringView {
        count = std::min(count, chars.Size - start);
        if (chars.Units)
            return QStringView(chars.Units + start, count);
        buffer.resize(count);
        WidenBytes(reinterpret_cast<char16_t *>(buffer.data()), chars.Bytes + start, count);
        return buffer;
    };
    return Edited(line, chars.Size, window, col, removed, inserted, width, tab);
}

template <typename F>
int TQxRowLayout::Edited(int line, qsizetype size, F &&window, int col, int removed, int inserted,
                         int width, int tab)
{
    const int rows = RowsOf(line);
    if (rows == 1)
        return SetStarts(line, RowStartsIn(size, window, width, tab));
    const int first = FirstRowOf(line);
    auto oldStart = [&](int k) { return int(FRowStart[std::size_t(first + k)]); };
    const int delta = inserted - removed;
    // A row's split reads at most `width` units from its start and the one
    // before: rows that start more than that before the edit stay.
    int from = 0;
    for (int lo = 1, hi = rows - 1; lo <= hi;) {
        const int mid = lo + (hi - lo) / 2;
        if (qint64(oldStart(mid)) + width + 2 <= col) {
            from = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    FLastEdit = TEdit();
    std::vector<int> starts;
    starts.reserve(std::size_t(rows) + 1);
    for (int k = 0; k <= from; ++k)
        starts.push_back(oldStart(k));
    const int breakWindow = RowBreakWindow(width);
    const qint64 editEnd = qint64(col) + inserted;
    int next = from + 1; // the old row to meet again
    for (;;) {
        const int start = starts.back();
        const int index = RowBreakIndex(window(start, 2 * qsizetype(width) + 2), width, breakWindow, tab);
        if (index < 0)
            break;
        const int row = start + index;
        // Behind the edit, a row that starts where an old one did (moved by
        // the edit) meets the old layout again: the rest moves along.
        if (row > editEnd) {
            while (next < rows && qint64(oldStart(next)) + delta < row)
                ++next;
            if (next < rows && oldStart(next) + delta == row && oldStart(next) >= col + removed) {
                FLastEdit = {line, first + from + 1, first + int(starts.size()), int(starts.size()) - next};
                for (; next < rows; ++next)
                    starts.push_back(oldStart(next) + delta);
                break;
            }
        }
        starts.push_back(row);
    }
    return SetStarts(line, starts);
}

template <typename F>
std::vector<int> TQxRowLayout::RowStartsIn(qsizetype size, F &&window, int width, int tab)
{
    const int breakWindow = RowBreakWindow(width);
    std::vector<int> starts{0};
    for (int index; starts.back() < size &&
                    (index = RowBreakIndex(window(starts.back(), 2 * qsizetype(width) + 2), width,
                                           breakWindow, tab)) >= 0;)
        starts.push_back(starts.back() + index);
    return starts;
}

void TQxRowLayout::Insert(int line, int count)
{
    if (count <= 0)
        return;
    if (FOneRowEach) {
        FLines += count;
        return;
    }
    // The new lines take one row each: the lines behind move by as many
    // rows as lines, and keep their extra rows.
    const qint64 row = FirstRowOf(line);
    const qint64 extra = FExtra[std::size_t(line)];
    FExtra.Insert(std::size_t(line), std::size_t(count));
    for (int i = 0; i < count; ++i)
        FExtra.Set(std::size_t(line + i), extra);
    FRowStart.insert(std::size_t(row), std::size_t(count), 0);
}

void TQxRowLayout::Remove(int line, int count)
{
    if (count <= 0)
        return;
    if (FOneRowEach) {
        FLines -= count;
        return;
    }
    const qint64 row = FirstRowOf(line);
    const qint64 rows = FirstRowOf(line + count) - row;
    FExtra.Erase(std::size_t(line), std::size_t(line + count));
    FExtra.AddFrom(std::size_t(line), -(rows - count));
    FRowStart.erase(std::size_t(row), std::size_t(row + rows));
}

} // namespace qx

#pragma once

#include "editor/core/QxPosition.h"
#include "text/QxGapVector.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <utility>

#include <vector>

namespace qx {

struct TQxLineChars;

// The rows soft wrap lays whole lines out in: how many rows each line takes
// and where each of its rows starts. The first row of every line is kept as
// the rows above it past one a line (the entries behind a change shift
// together; a text of single rows is all zeros), so the line of a row is
// found by a search, and every row keeps where it starts in
// its line (four bytes a row). A line not laid out takes one row. The layout
// holds no text: the caller hands each line's text to the calls that lay it
// out.
class TQxRowLayout
{
public:
    TQxRowLayout();

    // `lineCount` lines of one row each: none laid out.
    void Reset(int lineCount);
    int LineCount() const { return FOneRowEach ? FLines : int(FExtra.size()) - 1; }
    int RowCount() const { return FOneRowEach ? FLines : FirstRowOf(LineCount()); }
    // Every line takes one row.
    bool AllSingle() const { return RowCount() == LineCount(); }

    // 0 <= line <= LineCount() (the last: the row count).
    int FirstRowOf(int line) const { return FOneRowEach ? line : line + int(FExtra[std::size_t(line)]); }
    int RowsOf(int line) const
    {
        return FOneRowEach ? 1 : 1 + int(FExtra[std::size_t(line) + 1] - FExtra[std::size_t(line)]);
    }
    // 0 <= row < RowCount().
    int LineOf(int row) const;

    // Where a row starts in its line (0 <= row < RowCount()).
    int RowStart(int row) const { return FOneRowEach ? 0 : int(FRowStart[std::size_t(row)]); }
    // Where the rows of `line` start in it, 0 first.
    std::vector<int> StartsOf(int line) const;

    // A place in the rows as the same place in the lines (a row's column
    // counts from where the row starts), and back: a column at the start of
    // a row that continues a line opens that row, a column past a line's
    // end stays on its last row. Rows and lines past the last stand for as
    // many past it. No text is read.
    TQxPos FilePos(TQxPos rowPos) const;
    TQxPos RowPos(TQxPos filePos) const;

    // Lays `line` out at `width` columns with tab stops every `tab`: the
    // rows it gains (negative: loses).
    int LayOut(int line, QStringView text, int width, int tab);
    // Lays out lines first..end - 1 at once, `read(line, buffer)` giving each
    // line's text: the rows they gain. Linear in the lines and their rows,
    // whatever lies behind them. `fits(line)`, when given, tells cheaply of
    // a line that it takes one row (its text is not read then).
    int LayOutRange(int first, int end, const std::function<QStringView(int, QString &)> &read, int width,
                    int tab, const std::function<bool(int)> &fits = {});
    // The line takes one row again, as one not laid out.
    int Flatten(int line);
    // The line was edited inside: `removed` units at `col` became `inserted`
    // ones, and `text` is its text now. Lays it out again from the first row
    // the edit can change to the first row that starts where an old one did
    // behind the edit; the rows after that move along. The rows it gains.
    int Edited(int line, QStringView text, int col, int removed, int inserted, int width, int tab);
    // The same over the line's characters as the store holds them.
    int Edited(int line, const TQxLineChars &chars, int col, int removed, int inserted, int width,
               int tab);

    // `count` lines of one row each at `line`; `count` lines at `line` gone.
    void Insert(int line, int count);
    void Remove(int line, int count);

    // What the last Edited did to a line of several rows: the rows from
    // FirstChanged up to Resync (row numbers after it) were laid out anew,
    // the rows from Resync on are the old ones moved by Delta rows. Taken
    // once; Line is -1 when nothing was recorded since.
    struct TEdit
    {
        int Line = -1;
        int FirstChanged = 0;
        int Resync = -1;
        int Delta = 0;
    };
    TEdit TakeLastEdit() { return std::exchange(FLastEdit, TEdit()); }

private:
    // Entry i: the rows before line i past one a line (its first row less
    // i), one entry past the last line; never falling, zero for a text of
    // single rows.
    TQxOffsetGapVector FExtra;
    // Until a line takes more than one row the tables are not made: a big
    // text switched to wrap costs nothing before its lines are laid out.
    bool FOneRowEach = true;
    int FLines = 0;
    // Where each row starts in its line.
    TQxGapVector<std::uint32_t> FRowStart;
    TEdit FLastEdit;

    // The tables for the lines as they are (one row each).
    void MakeTables();
    // The rows of `line` start at `starts` now: the rows it gains.
    int SetStarts(int line, const std::vector<int> &starts);
    // `window(start, count)`: up to `count` units of the line from `start`.
    template <typename F>
    int Edited(int line, qsizetype size, F &&window, int col, int removed, int inserted, int width,
               int tab);
    template <typename F>
    static std::vector<int> RowStartsIn(qsizetype size, F &&window, int width, int tab);
};

} // namespace qx

#pragma once

#include "editor/core/QxPosition.h"
#include "syntax/QxScanner.h"

#include <QString>

#include <memory>
#include <vector>

namespace qx {

class TQxMemoCore;
class TQxMemoStrings;
class TQxRowMap;

// The document's lines as they are saved, and the rows that show them, for a
// reader that goes through all of them (export, printing). Valid until the
// document or its wrap changes.
class TQxLogicalLines
{
public:
    explicit TQxLogicalLines(const TQxMemoCore &memo);

    int Count() const { return FCount; }
    int RowCount() const { return FRows; }
    // Some line spans more than one row.
    bool Joined() const { return FCount != FRows; }
    // The text of line (0 <= line < Count()). A line of one row is handed
    // out without a copy, valid only until the store next changes (see
    // TWideStrings::At): use it at once.
    QString Text(int line) const;
    // The rows of line: FirstRow(line) up to, not including, EndRow(line).
    int FirstRow(int line) const;
    int EndRow(int line) const { return line + 1 < FCount ? FirstRow(line + 1) : FRows; }
    // The line a row belongs to (rows outside the document are clamped).
    int LineOfRow(int row) const;
    // A position in rows (a caret or selection end; its Line is the row)
    // as the same place in lines: the column counts the units of the
    // line's rows before it.
    TQxPos LinePos(TQxPos rowPos) const;
    // The other way: a position in lines (a search hit, a line of the file)
    // as the same place in rows; a column at a soft break opens the next
    // row. Lines past the end stay as many rows past the last row.
    TQxPos RowPos(TQxPos linePos) const;

private:
    const TQxMemoStrings *FStore;
    const TQxRowMap &FRowMap;
    int FRows = 0;
    int FCount = 0;
};

// The lines of a TQxLogicalLines for the HTML exporter and the scanner.
// LineText goes through the store's last-block cache: one reader thread.
class TQxLogicalSource final : public IQxLineSource
{
public:
    explicit TQxLogicalSource(const TQxLogicalLines &lines) : FLines(lines) {}
    int LineCount() const override { return FLines.Count(); }
    QString LineText(int line) const override { return FLines.Text(line); }

private:
    const TQxLogicalLines &FLines;
};

// The lexer state at the start of each line of a TQxLogicalLines, for a
// reader that goes down the lines (printing): the document's own, since it
// scans whole lines.
class TQxLogicalStates
{
public:
    explicit TQxLogicalStates(TQxMemoCore &memo);
    TStyle StartOf(int line);

private:
    TQxMemoCore &FMemo;
};

} // namespace qx

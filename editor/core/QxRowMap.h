#pragma once

#include "editor/core/QxPosition.h"
#include "text/QxLineStore.h"

#include <QString>
#include <QStringView>

namespace qx {

class TQxMemoCore;
class TQxEditView;

// The rows the view shows the document's lines in, and the way between a
// place in rows and a place in lines. While soft wrap is on a line takes
// one row or more; otherwise a row is a line. Every question about which
// row shows what, outside the wrap itself, is asked here: a caller that
// reads rows never reads how the rows are made.
//
// Rows are counted before folding hides any (TQxHiddenRows maps rows on
// screen to these). The view holds one (TQxEditView::Rows()).
class TQxRowMap
{
public:
    TQxRowMap(const TQxMemoCore &memo, const TQxEditView &view) : FMemo(memo), FView(view) {}
    TQxRowMap(const TQxRowMap &) = delete;
    TQxRowMap &operator=(const TQxRowMap &) = delete;

    // ---- rows ----------------------------------------------------------------
    int Count() const;
    // The text a row shows (empty outside the rows), handed out without a
    // copy: valid only until the document next changes, so a caller that
    // keeps it across an edit takes its own copy.
    QString Text(int row) const;
    // The same as a view for loops over rows: a byte row is widened into
    // `buffer`, reused from row to row (empty outside the rows); valid until
    // the text changes or buffer is used again.
    QStringView Read(int row, QString &buffer) const;
    int Length(int row) const;
    // The row's characters read in place (bytes or UTF-16 units, none
    // outside the rows): a piece of its line, valid until the text changes.
    TQxLineChars Chars(int row) const;
    // The row as painted into `dest`: tabs expanded (`tabMark`: each tab's
    // first cell keeps the tab), and with `lineBreakMark` a mark where a
    // line break ends it (empty outside the rows).
    void DisplayText(int row, bool tabMark, QString &dest, bool lineBreakMark) const;
    // The row goes on with the line of the row above: no line break between
    // them, no line number and no line-end mark before it.
    bool Continues(int row) const;
    // No row continues another: every row is a whole line.
    bool RowsAreLines() const;

    // ---- lines ---------------------------------------------------------------
    int LineCount() const;
    // The document line a row shows part of (rows past the last stand for
    // as many lines past the last line).
    int LineOf(int row) const;
    // The first row of a line, and how many rows it takes (0 <= line <
    // LineCount()).
    int FirstRowOf(int line) const;
    int RowsOf(int line) const;
    // The whole text of a line, its rows joined (empty outside the lines);
    // a line of one row is handed out as Text hands out a row.
    QString LineText(int line) const;

    // ---- places --------------------------------------------------------------
    // A place in the rows (a caret, a selection end, where an edit starts)
    // as the same place in the document's lines, the line's column counting
    // the units of its rows before it; and back, a column at a soft break
    // opening the next row. Rows past the last stand for as many lines past
    // the last line.
    TQxPos FilePos(TQxPos rowPos) const;
    TQxPos RowPos(TQxPos filePos) const;

private:
    const TQxMemoCore &FMemo;
    const TQxEditView &FView;
};

} // namespace qx

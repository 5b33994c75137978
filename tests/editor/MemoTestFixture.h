#pragma once

// A headless control core for the editor tests: a view of 80 x 25 cells of
// 8 x 16 pixels, the given lines, the caret placed and no undo records.

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"

#include <QStringList>

#include <algorithm>

namespace qx::test {

struct TMemoFixture
{
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};

    explicit TMemoFixture(const QStringList &lines, int col = 0, int line = 0)
    {
        memo.SetLines(lines);
        memo.EditView().SetCaretPos({line, col});
        memo.UndoList().Clear();
    }

    QStringList Lines() const { return memo.Lines()->ToStringList(); }
    // The rows the view shows (a line takes several while wrapped).
    QStringList Rows() const;

    void Type(const QString &text)
    {
        for (QChar c : text)
            TQxEditOps::InsertChar(memo, c);
    }

    // Caret at the selection end, as a drag or Shift move leaves it.
    void Select(int c1, int l1, int c2, int l2, bool column = false)
    {
        memo.EditView().Selection().ColumnMode = column;
        memo.EditView().SetCaretPos({l2, c2});
        TQxSelection &selState = memo.EditView().Selection();
        selState.SelStartCol = c1;
        selState.SelStartLine = l1;
        selState.SelEndCol = c2;
        selState.SelEndLine = l2;
        selState.TrackCol = c2;
        selState.TrackLine = l2;
    }
};

// A string of its own: the row map may hand out a row in place, valid only
// until the store next changes, and a list kept for later must not be.
inline QString OwnCopy(const QString &text) { return QString(text.constData(), text.size()); }

// The rows the view shows, as their text.
inline QStringList ViewRows(const TQxMemoCore &memo)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    QStringList out;
    out.reserve(rows.Count());
    for (int i = 0; i < rows.Count(); ++i)
        out << OwnCopy(rows.Text(i));
    return out;
}

inline QStringList TMemoFixture::Rows() const { return ViewRows(memo); }

// The document as its lines, however many rows the view shows each in. With
// `trimBlanks` the blanks at line ends are dropped: with a free caret they
// are the free space beyond the end, which goes without a record when the
// caret leaves the line.
inline QStringList LogicalLines(const TQxMemoCore &memo, bool trimBlanks = false)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    QStringList out;
    const int count = rows.LineCount();
    out.reserve(count);
    for (int line = 0; line < count; ++line)
        out << OwnCopy(rows.LineText(line));
    if (trimBlanks)
        for (QString &line : out)
            line = TrimTrailingSpaces(line);
    return out;
}

// Empty when no half of a surrogate pair stands alone in any row the view
// shows (so in no line, and no row splits a pair), else where one does.
inline QString LoneSurrogate(const TQxMemoCore &memo)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    for (int l = 0; l < rows.Count(); ++l) {
        const QString line = rows.Text(l);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            const bool lone =
                (c.isHighSurrogate() && (i + 1 >= line.size() || !line.at(i + 1).isLowSurrogate())) ||
                (c.isLowSurrogate() && (i == 0 || !line.at(i - 1).isHighSurrogate()));
            if (lone)
                return QStringLiteral("lone surrogate at %1 of row %2").arg(i).arg(l);
        }
    }
    return QString();
}

// Empty when the hidden flags are what the collapsed region starts give
// afresh and the visible count and the row mapping agree with them; else
// what differs. Only a shown start hides lines: a collapsed region whose
// first line another one hides hides nothing of its own (the row mapping
// jumps from a shown start to its region's end and goes on from there).
inline QString HiddenLinesDisagree(const TQxMemoCore &memo)
{
    const int count = memo.Lines()->Count();
    int hideTo = -1;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        const TAttribute *a = memo.Document().Records().Attribute(i);
        if (!a)
            return QStringLiteral("no record for line %1").arg(i);
        if (memo.EditView().HiddenRows().IsLineHidden(i) != (i <= hideTo))
            return QStringLiteral("line %1 hidden %2, its collapsed region shown %3")
                .arg(i)
                .arg(memo.EditView().HiddenRows().IsLineHidden(i))
                .arg(i <= hideTo);
        // A line shown takes its rows (more than one where wrapped).
        shown += i <= hideTo ? 0 : memo.EditView().Rows().RowsOf(i);
        if (i <= hideTo)
            continue;
        if (a->FoldCollapsed && a->FoldStart() == i && a->FoldEnd() > i)
            hideTo = std::max(hideTo, a->FoldEnd());
        if (a->RegionCollapsed && a->RegionStart() == i && a->RegionEnd() > i)
            hideTo = std::max(hideTo, a->RegionEnd());
    }
    if (memo.EditView().HiddenRows().VisibleLineCount() != shown)
        return QStringLiteral("visible count %1, shown %2")
            .arg(memo.EditView().HiddenRows().VisibleLineCount())
            .arg(shown);
    int rows = 0;
    for (int line = 0; line < memo.EditView().Rows().Count();
         line = memo.EditView().HiddenRows().NextVisibleLine(line), ++rows)
        if (memo.EditView().HiddenRows().IsLineHidden(line))
            return QStringLiteral("row mapping reaches hidden line %1").arg(line);
    if (rows != shown)
        return QStringLiteral("row mapping has %1 rows, shown %2").arg(rows).arg(shown);
    return QString();
}

} // namespace qx::test

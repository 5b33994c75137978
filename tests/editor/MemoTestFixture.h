#pragma once

// A headless control core for the editor tests: a view of 80 x 25 cells of
// 8 x 16 pixels, the given lines, the caret placed and no undo records.

#include "editor/core/QxMemoCore.h"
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

// The document as its logical lines: continuation rows joined. With
// `trimBlanks` the blanks at line ends are dropped: with a free caret they
// are the free space beyond the end, which goes without a record when the
// caret leaves the line.
inline QStringList LogicalLines(const TQxMemoCore &memo, bool trimBlanks = false)
{
    QStringList out;
    const TQxMemoStrings *s = memo.Lines();
    for (int i = 0; i < s->Count(); ++i) {
        if (i > 0 && memo.Document().Records().IsWrapJoin(i))
            out.last() += s->Get(i);
        else
            out << s->Get(i);
    }
    if (trimBlanks)
        for (QString &line : out)
            line = TrimTrailingSpaces(line);
    return out;
}

// Empty when no half of a surrogate pair stands alone in any line, else
// where one does.
inline QString LoneSurrogate(const TQxMemoCore &memo)
{
    const TQxMemoStrings *s = memo.Lines();
    for (int l = 0; l < s->Count(); ++l) {
        const QString &line = s->At(l);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            const bool lone =
                (c.isHighSurrogate() && (i + 1 >= line.size() || !line.at(i + 1).isLowSurrogate())) ||
                (c.isLowSurrogate() && (i == 0 || !line.at(i - 1).isHighSurrogate()));
            if (lone)
                return QStringLiteral("lone surrogate at %1 of line %2").arg(i).arg(l);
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
        shown += i <= hideTo ? 0 : 1;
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
    for (int line = 0; line < count;
         line = memo.EditView().HiddenRows().NextVisibleLine(line), ++rows)
        if (memo.EditView().HiddenRows().IsLineHidden(line))
            return QStringLiteral("row mapping reaches hidden line %1").arg(line);
    if (rows != shown)
        return QStringLiteral("row mapping has %1 rows, shown %2").arg(rows).arg(shown);
    return QString();
}

} // namespace qx::test

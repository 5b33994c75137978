#pragma once

// A headless control core for the editor tests: a view of 80 x 25 cells of
// 8 x 16 pixels, the given lines, the caret placed and no undo records.

#include "editor/QxMemoCore.h"
#include "editor/QxMemoStrings.h"

#include <QStringList>

namespace qx::test {

struct TMemoFixture
{
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};

    explicit TMemoFixture(const QStringList &lines, int col = 0, int line = 0)
    {
        memo.SetLines(lines);
        memo.SetCaretPos(col, line);
        memo.ClearUndo();
    }

    QStringList Lines() const { return memo.Lines->ToStringList(); }

    void Type(const QString &text)
    {
        for (QChar c : text)
            memo.InsertChar(c);
    }

    // Caret at the selection end, as a drag or Shift move leaves it.
    void Select(int c1, int l1, int c2, int l2, bool column = false)
    {
        memo.ColumnMode = column;
        memo.SetCaretPos(c2, l2);
        memo.SelStartCol = c1;
        memo.SelStartLine = l1;
        memo.SelEndCol = c2;
        memo.SelEndLine = l2;
        memo.TrackCol = c2;
        memo.TrackLine = l2;
    }
};

// The document as its logical lines: continuation rows joined. With
// `trimBlanks` the blanks at line ends are dropped: with a free caret they
// are the free space beyond the end, which goes without a record when the
// caret leaves the line.
inline QStringList LogicalLines(const TQxMemoCore &memo, bool trimBlanks = false)
{
    QStringList out;
    const TQxMemoStrings *s = memo.Lines;
    for (int i = 0; i < s->Count(); ++i) {
        if (i > 0 && memo.IsWrapJoin(i))
            out.last() += s->At(i);
        else
            out << s->At(i);
    }
    if (trimBlanks)
        for (QString &line : out)
            line = TrimTrailingSpaces(line);
    return out;
}

} // namespace qx::test

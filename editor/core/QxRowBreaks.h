#pragma once

#include <QStringView>

#include <vector>

namespace qx {

// Where soft wrap breaks a line into rows: the one layout of a line at a
// width, whoever lays it out (the reflow that cuts the rows, a check of the
// rows against their lines). Columns are cells: a tab reaches the next tab
// stop, a wide character takes two.

// How many columns before the width a break is looked for.
inline int RowBreakWindow(int width)
{
    return width < 21 ? width - 1 : 20;
}

// Where a row that reaches `width` visual columns is split: after the last
// break character among the `window` columns before the width, else at
// column width - 1; never between the halves of a surrogate pair. -1 when
// the row fits. Looks at no more than the first `width` units, so a huge
// line splits in linear time.
int RowBreakIndex(QStringView row, int width, int window, int tab);

// The start of every row of `line` at `width` columns: 0 first, one entry
// for each row.
std::vector<int> RowStarts(QStringView line, int width, int tab);

} // namespace qx

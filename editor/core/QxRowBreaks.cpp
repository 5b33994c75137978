// Where soft wrap breaks a line into rows.

#include "editor/core/QxRowBreaks.h"

#include "text/QxUniUtils.h"

#include <algorithm>

namespace qx {

namespace {

// A row may end after one of these when it is split.
bool IsRowBreakAfter(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'=':
    case u')':
    case u'}':
    case u'>':
        return true;
    default:
        return false;
    }
}

} // namespace

int RowBreakIndex(QStringView row, int width, int window, int tab)
{
    // Without tabs or wide characters in reach every unit is one column: the
    // split is found from the width back, without walking the row.
    const QStringView head = row.first(std::min<qsizetype>(width, row.size()));
    if (width >= 2 && !head.contains(QLatin1Char('\t')) && WideCharCount(head) == 0) {
        if (row.size() < width)
            return -1;
        int index = width - 1;
        for (int i = width - 1; i > 0 && i > width - window; --i) {
            if (IsRowBreakAfter(row.at(i - 1))) {
                index = i;
                break;
            }
        }
        if (index < row.size() && row.at(index).isLowSurrogate() && row.at(index - 1).isHighSurrogate())
            index = index > 1 ? index - 1 : index + 1;
        return index >= row.size() ? -1 : index;
    }
    int col = 0;
    int best = -1;
    int hard = -1;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0 && col < width && col > width - window && IsRowBreakAfter(row.at(i - 1)))
            best = int(i);
        if (hard < 0 && col >= width - 1)
            hard = int(i);
        const QChar c = row.at(i);
        col = c == QLatin1Char('\t') ? (col / tab + 1) * tab : col + CellsOf(c);
        if (col < width)
            continue;
        int index = best > 0 ? best : (hard > 0 ? hard : std::max(1, int(i)));
        // Never between the halves of a surrogate pair.
        if (index < row.size() && row.at(index).isLowSurrogate() &&
            row.at(index - 1).isHighSurrogate())
            index = index > 1 ? index - 1 : index + 1;
        if (index >= row.size())
            return -1;
        return index;
    }
    return -1;
}

std::vector<int> RowStarts(QStringView line, int width, int tab)
{
    const int window = RowBreakWindow(width);
    std::vector<int> starts{0};
    QStringView rest = line;
    for (int index; (index = RowBreakIndex(rest, width, window, tab)) >= 0;) {
        starts.push_back(starts.back() + index);
        rest = rest.mid(index);
    }
    return starts;
}

} // namespace qx

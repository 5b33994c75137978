// Find in the document.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qx {

using namespace memo_p;

namespace {

// Lower-case of every UTF-16 unit, built once.
const std::array<char16_t, 0x10000> &LowerTable()
{
    static const auto table = [] {
        std::array<char16_t, 0x10000> t{};
        for (int c = 0; c < 0x10000; ++c)
            t[size_t(c)] = LowerUnit(char16_t(c));
        return t;
    }();
    return table;
}

// Index of the first occurrence of `needle` in `hay` at or after `from`;
// `needle` is already lower-cased when `matchCase` is off.
qsizetype IndexOf(QStringView hay, QStringView needle, qsizetype from, bool matchCase)
{
    if (matchCase)
        return hay.indexOf(needle, from, Qt::CaseSensitive);
    const auto &lower = LowerTable();
    const qsizetype m = needle.size();
    const qsizetype last = hay.size() - m;
    const char16_t first = needle[0].unicode();
    const char16_t *h = hay.utf16();
    const char16_t *n = needle.utf16();
    for (qsizetype i = from; i <= last; ++i) {
        if (lower[h[i]] != first)
            continue;
        qsizetype k = 1;
        while (k < m && lower[h[i + k]] == n[k])
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

// A hit on a line hidden in collapsed regions: the outermost one around it
// (its start is shown) opens, again until the line shows.
void ExpandToShow(TQxMemoCore &memo, int line)
{
    while (memo.IsLineHidden(line)) {
        int start = -1;
        for (int l = line - 1; l >= 0 && start < 0; --l) {
            const TAttribute *a = memo.Attribute(l);
            if (!a)
                break;
            const bool covers = (memo.IsCollapsedRegionStart(l) && a->FoldEnd() >= line)
                || (memo.IsCollapsedRegion2Start(l) && a->RegionEnd() >= line);
            if (covers && !memo.IsLineHidden(l))
                start = l;
        }
        if (start < 0 || !memo.ExpandCollapsedAt(start))
            return;
    }
}

} // namespace

// The first acceptable hit in `line` at or after `from`, or -1.
int TQxMemoCore::FindInLine(QStringView line, const QString &needle, int options, int from) const
{
    const bool matchCase = options & foMatchCase;
    const qsizetype m = needle.size();
    qsizetype pos = from;
    while (true) {
        const qsizetype hit = IndexOf(line, needle, pos, matchCase);
        if (hit < 0)
            return -1;
        bool accept = true;
        if (options & foNotInTag) {
            // Inside a tag when the nearest separator to the left, the hit's
            // own first character included, is "<".
            for (qsizetype i = hit; i >= 0; --i) {
                const QChar c = line[i];
                if (IsFindSeparator(c)) {
                    accept = c != QLatin1Char('<');
                    break;
                }
            }
        }
        if (accept && (options & foWholeWord)) {
            if (hit > 0 && !IsFindSeparator(line[hit - 1]))
                accept = false;
            if (hit + m < line.size() && !IsFindSeparator(line[hit + m]))
                accept = false;
        }
        if (accept)
            return int(hit);
        pos = hit + 1;
    }
}

int TQxMemoCore::FindText(const QString &text, int options)
{
    if (text.isEmpty())
        return -1;
    QScopedValueRollback<bool> paging(PageMoving, true);
    const bool backward = options & foBackward;
    const QString needle = (options & foMatchCase) ? text : [&] {
        QString lowered = text;
        const auto &lower = LowerTable();
        for (QChar &c : lowered)
            c = QChar(lower[c.unicode()]);
        return lowered;
    }();

    int line = CaretLine;
    const int c = SelEndCol;
    while (true) {
        const TQxMemoStrings *lines = CurrentLines();
        if (line < 0 || line >= StoreCount(lines)) {
            ClearSelection(true);
            return -1;
        }
        QStringView t(StoreLine(lines, line));
        while (!t.isEmpty() && IsBlank(t.back()))
            t.chop(1);
        bool skip = false;
        int from = 0;
        if (SelStartLine == line && SelEndLine == line) {
            if (c >= t.size())
                skip = true;
            else
                from = std::max(c, 0);
        }
        ClearSelection(true);
        const int hit = skip ? -1 : FindInLine(t, needle, options, from);
        if (hit >= 0) {
            ExpandToShow(*this, line);
            const int end = hit + int(text.size());
            SelStartLine = SelEndLine = line;
            SelStartCol = hit;
            SelEndCol = end;
            if (CaretTracking) {
                SetCaretLine(line);
                SetCaretCol(end);
            } else {
                CaretLine = line;
                CaretCol = end;
            }
            const qint64 result = GetSelStart() + 1;
            ExtendSelectionToCaret();
            return int(std::min<qint64>(result, std::numeric_limits<int>::max()));
        }
        line += backward ? -1 : 1;
    }
}

void TQxMemoCore::FindSelectionNext()
{
    const QString text = HasSelection() ? GetSelText() : TokenAt(CaretCol, CaretLine);
    if (!text.isEmpty())
        FindText(text, foForward);
}

void TQxMemoCore::FindSelectionPrev()
{
    const QString text = HasSelection() ? GetSelText() : TokenAt(CaretCol, CaretLine);
    if (!text.isEmpty())
        FindText(text, foBackward);
}

} // namespace qx

// Find in the document.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemoFind.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowMap.h"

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

// The first acceptable hit in `line` at or after `from`, or -1.
int FindInLine(QStringView line, const QString &needle, int options, int from)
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

} // namespace

int TQxMemoFind::FindText(TQxEditView &view, const QString &text, int options)
{
    const TQxRowMap &rows = view.Rows();
    auto &selection = view.Selection();
    if (text.isEmpty())
        return -1;
    QScopedValueRollback<bool> paging(view.Metrics().PageMoving, true);
    const bool backward = options & foBackward;
    const QString needle = (options & foMatchCase) ? text : [&] {
        QString lowered = text;
        const auto &lower = LowerTable();
        for (QChar &c : lowered)
            c = QChar(lower[c.unicode()]);
        return lowered;
    }();

    // Soft-wrapped rows are searched as the lines they make: a hit may run
    // over a soft break. `line` is the first row of a line, `last` its last.
    // Unwrapped rows are lines: no row is asked whether it continues one.
    const bool wrapped = view.WrapRows().RowsWrapped();
    auto headOf = [&rows, wrapped](int row) {
        while (wrapped && row > 0 && rows.Continues(row))
            --row;
        return row;
    };
    int line = headOf(selection.CaretLine);
    const int c = selection.SelEndCol;
    QString buffer; // a byte line widened, reused from line to line
    // Nothing below changes the text before the hit is selected.
    const int count = rows.Count();
    while (true) {
        if (line < 0 || line >= count) {
            view.ClearSelection(true);
            return -1;
        }
        int last = line;
        while (wrapped && last + 1 < count && rows.Continues(last + 1))
            ++last;
        QString joined;
        if (last > line)
            for (int row = line; row <= last; ++row)
                joined += rows.Text(row);
        QStringView t = last > line ? QStringView(joined) : rows.Read(line, buffer);
        // Units of the rows of this line before `row`.
        auto before = [&](int row) {
            qsizetype n = 0;
            for (int r = line; r < row; ++r)
                n += rows.Length(r);
            return n;
        };
        while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
            t.chop(1);
        bool skip = false;
        int from = 0;
        if (selection.SelStartLine >= line && selection.SelStartLine <= last &&
            selection.SelEndLine >= line && selection.SelEndLine <= last) {
            const qsizetype at = before(selection.SelEndLine) + c;
            if (at >= t.size())
                skip = true;
            else
                from = int(std::max<qsizetype>(at, 0));
        }
        view.ClearSelection(true);
        const int hit = skip ? -1 : FindInLine(t, needle, options, from);
        if (hit >= 0) {
            view.HiddenRows().RevealLines(line, last);
            // The hit's ends as rows: its start opens the next row at a
            // soft break, its end closes the row before it.
            auto toRow = [&](qsizetype at, bool end, int &col, int &row) {
                row = line;
                for (; row < last; ++row) {
                    const qsizetype len = rows.Length(row);
                    if (at < len || (end && at == len))
                        break;
                    at -= len;
                }
                col = int(at);
            };
            int startCol = 0, startRow = line, endCol = 0, endRow = line;
            toRow(hit, false, startCol, startRow);
            toRow(hit + text.size(), true, endCol, endRow);
            selection.SelStartLine = startRow;
            selection.SelStartCol = startCol;
            selection.SelEndLine = endRow;
            selection.SelEndCol = endCol;
            if (selection.CaretTracking) {
                view.SetCaretLine(endRow);
                view.SetCaretCol(endCol);
            } else {
                selection.CaretLine = endRow;
                selection.CaretCol = endCol;
            }
            const qint64 result = view.GetSelStart() + 1;
            view.ExtendSelectionToCaret();
            return int(std::min<qint64>(result, std::numeric_limits<int>::max()));
        }
        line = backward ? headOf(line - 1) : last + 1;
    }
}

void TQxMemoFind::FindSelectionNext(TQxMemoCore &memo)
{
    const QString text = memo.EditView().HasSelection()
                             ? memo.EditView().GetSelText()
                             : TQxMemoWords::TokenAt(memo, {memo.EditView().Selection().CaretLine,
                                                            memo.EditView().Selection().CaretCol});
    if (!text.isEmpty())
        FindText(memo.EditView(), text, foForward);
}

void TQxMemoFind::FindSelectionPrev(TQxMemoCore &memo)
{
    const QString text = memo.EditView().HasSelection()
                             ? memo.EditView().GetSelText()
                             : TQxMemoWords::TokenAt(memo, {memo.EditView().Selection().CaretLine,
                                                            memo.EditView().Selection().CaretCol});
    if (!text.isEmpty())
        FindText(memo.EditView(), text, foBackward);
}

} // namespace qx

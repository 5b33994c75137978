// Soft word wrap of the control core: rows are really split inside Lines,
// and every row that continues the one above carries WrapJoin.
//
// Rows are the plain wrap of their logical line: an edit rewraps the logical
// lines it touched, a resize or a mode switch rewraps all of them. A big
// document gets the rows on screen (and the caret's) at once and the rest in
// idle slices; meanwhile a row without a join is still a whole line, so the
// text, offsets, undo and saving never depend on how far the slices got.
// Saving, export and printing read the rows with their soft breaks left
// out (TQxLogicalLines); no unwrapped copy of the text is made for them.

#include "editor/core/QxWrapRows.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowBreaks.h"
#include "text/QxUniUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace qx {

using namespace memo_p;

namespace {

// Bookmarks survive a rewrap as offsets into the text, which rows do not change.
TIntList BookmarkOffsets(const TQxMemoCore &memo)
{
    TIntList offsets = memo.BookmarkList().Slots();
    for (int &b : offsets)
        if (b >= 0)
            b = int(std::min<qint64>(memo.EditView().PosToOffset({b, 0}), INT_MAX));
    return offsets;
}

void RestoreBookmarks(TQxMemoCore &memo, const TIntList &offsets)
{
    memo.BookmarkList().Clear();
    for (int i = 0; i < offsets.size(); ++i) {
        if (offsets[i] < 0)
            continue;
        const int line = memo.EditView().OffsetToPos(offsets[i]).Line;
        memo.BookmarkList().Slots()[i] = line;
        memo.BookmarkList().SetFlag(line, true);
    }
}

// The selection's anchor, end and track point on the places of their
// offsets in the rows as they are now.
void PlaceSelection(TQxMemoCore &m, qint64 start, qint64 end, qint64 track)
{
    TQxSelection &sel = m.EditView().Selection();
    const TQxPos anchor = m.EditView().OffsetToPos(start), last = m.EditView().OffsetToPos(end);
    const TQxPos from = m.EditView().OffsetToPos(track);
    sel.SelStartCol = anchor.Col;
    sel.SelStartLine = anchor.Line;
    sel.SelEndCol = last.Col;
    sel.SelEndLine = last.Line;
    sel.TrackCol = from.Col;
    sel.TrackLine = from.Line;
}

// The selection as offsets, which rows do not change: its start, its end
// and the end a Shift move extends (the selection's direction stays).
struct TSelectionOffsets
{
    bool Had = false;
    qint64 Start = 0, End = 0, Track = 0;
    explicit TSelectionOffsets(const TQxMemoCore &m)
        : Had(m.EditView().HasSelection()),
          Start(m.EditView().PosToOffset(
              {m.EditView().Selection().SelStartLine, m.EditView().Selection().SelStartCol})),
          End(m.EditView().PosToOffset(
              {m.EditView().Selection().SelEndLine, m.EditView().Selection().SelEndCol})),
          Track(m.EditView().PosToOffset(
              {m.EditView().Selection().TrackLine, m.EditView().Selection().TrackCol}))
    {
    }
    // The selection on the new rows, the caret placed already (a tracking
    // end at the caret stays with it); false when there was none.
    bool Restore(TQxMemoCore &m, qint64 caretOffset) const
    {
        if (!Had)
            return false;
        PlaceSelection(m, Start, End, Track);
        TQxSelection &sel = m.EditView().Selection();
        if (Track == caretOffset) {
            sel.TrackCol = sel.CaretCol;
            sel.TrackLine = sel.CaretLine;
        }
        return true;
    }
};

// The rows of one logical line. A line that fits is shared, not copied.
template <typename TList>
void SplitLogical(const QString &logical, int width, int tab, TList &rows)
{
    const int window = RowBreakWindow(width);
    QStringView rest = logical;
    for (;;) {
        const int index = RowBreakIndex(rest, width, window, tab);
        if (index < 0) {
            if (rest.size() == logical.size())
                rows.push_back(logical);
            else
                rows.push_back(rest.toString());
            return;
        }
        rows.push_back(rest.left(index).toString());
        rest = rest.mid(index);
    }
}

// The rows of one logical line handed to addRow as views into it.
template <typename F>
void SplitLogicalViews(QStringView logical, int width, int tab, F &&addRow)
{
    const int window = RowBreakWindow(width);
    QStringView rest = logical;
    for (;;) {
        const int index = RowBreakIndex(rest, width, window, tab);
        if (index < 0) {
            addRow(rest);
            return;
        }
        addRow(rest.left(index));
        rest = rest.mid(index);
    }
}

// The rows of one long logical line (rows head..tail) that an edit of rows
// e1..e2 may split otherwise, as first..last: from the first row whose split
// looks into the edit (a split looks `width` units ahead) down to the first
// old row end behind the edit where the new splits meet the old ones again
// (the rows from there start where they did on the same text, and split as
// they did). False when no such end lies close behind the edit: the whole
// line is split then.
bool RowsAnEditSplits(const TQxMemoStrings *s, int head, int tail, int e1, int e2, int width,
                      int tab, int &first, int &last)
{
    e1 = std::clamp(e1, head, tail);
    e2 = std::clamp(e2, e1, tail);
    first = e1;
    qsizetype reach = 0; // units from the start of row `first` to the edit's row
    while (first > head && s->Length(first - 1) + reach < width) {
        --first;
        reach += s->Length(first);
    }
    constexpr int kRowsBehind = 16;
    const int window = RowBreakWindow(width);
    QString text;
    std::vector<qsizetype> ends; // where each row ends in text
    for (int k = first; k <= tail && k <= e2 + kRowsBehind; ++k) {
        text += StoreLine(s, k);
        ends.push_back(text.size());
        if (k < e2)
            continue;
        if (k == tail) {
            last = tail;
            return true;
        }
        // Splits found here saw `width` units of this text: the same as the
        // whole line's. One at an old row end behind the edit (with rows
        // after it) is where the rows meet.
        qsizetype at = 0;
        QStringView rest = text;
        for (int index; (index = RowBreakIndex(rest, width, window, tab)) >= 0;) {
            at += index;
            rest = rest.mid(index);
            for (int j = e2; j < k; ++j)
                if (ends[size_t(j - first)] == at) {
                    last = j;
                    return true;
                }
        }
    }
    return false;
}

// A position inside a run of whole logical lines, as the count of
// characters before it with a hard break counting two (as offsets do).
struct TRangePos
{
    bool Inside = false;
    qint64 Rel = 0;
};

// col, line as a position inside the whole logical lines of rows
// first..last (not inside when the row is outside them).
TRangePos RangePos(const TQxMemoCore &memo, int first, int last, int col, int line)
{
    TRangePos p;
    if (line < first || line > last)
        return p;
    const TQxMemoStrings *s = memo.Lines();
    p.Inside = true;
    for (int row = first; row < line; ++row)
        p.Rel += s->Length(row) + (memo.Document().Records().IsWrapJoin(row + 1) ? 0 : 2);
    p.Rel += std::clamp(col, 0, int(s->Length(line)));
    return p;
}

// The rows first..last of one logical line as they stand, less the empty
// ones (one row stays when all are).
void KeepFilledRows(const TQxMemoStrings *s, int first, int last, QList<QString> &rows)
{
    const qsizetype before = rows.size();
    for (int row = first; row <= last; ++row)
        if (s->Length(row) != 0)
            rows << StoreCopy(s, row);
    if (rows.size() == before)
        rows << QString();
}

} // namespace

// When most lines change, the slices build the new rows aside and put them in
// at once (the tables take rows in the middle slowly).
struct TQxWrapRows::TBuild
{
    int Next = 0; // the row reading goes on from
    // The length of each row built so far: the rows are the store's text cut
    // anew, so no text is copied while they are built.
    std::vector<std::uint32_t> Lengths;
    int RowCount = 0;
    TQxRowRecords Records;
    // What the offset and extent caches will hold for the rows: the offset
    // of each row start, the widest-row extent before each row.
    std::vector<qint64> Starts{0};
    std::vector<int> Extent{400};
    // (row read from, rows built before it) at each step's start.
    std::vector<std::pair<int, int>> Steps;
};

TQxWrapRows::TQxWrapRows(TQxMemoCore &memo, TQxEditView &view) : FMemo(memo), FView(view) {}

TQxWrapRows::~TQxWrapRows() = default;

// ---- width and split point ------------------------------------------------------------

int TQxWrapRows::WrapWidth(int row)
{
    // One width for every row: the rows are the plain wrap of their logical
    // line, whichever rows an edit or a resize reflows (RowBreakIndex counts
    // wide characters as the two cells they take).
    (void)row;
    const int columns = FView.VisibleMetric(0);
    const int cw = std::max(1, FView.Metrics().CharWidth);
    const int pixel = (WordWrap || !LongLineWrap) ? (columns - 1) * cw : 512 * cw;
    return std::max(16, pixel / cw);
}

QList<QString> TQxWrapRows::WrapLogical(const QString &logical, int width)
{
    QList<QString> rows;
    SplitLogical(logical, std::max(16, width), std::max(1, FMemo.EditOptions().TabSize), rows);
    return rows;
}

int TQxWrapRows::WrapPosition(int line, int width, int window) const
{
    const TQxMemoStrings *s = FMemo.CurrentLines();
    if (line < 0 || line >= StoreCount(s))
        return width - 1;
    const int index =
        RowBreakIndex(StoreLine(s, line), width, window, std::max(1, FMemo.EditOptions().TabSize));
    return index >= 0 ? index : FView.ColumnToCharIndex(line, width - 1);
}

bool TQxWrapRows::FitsWithoutVerticalBar(int rows)
{
    auto &metrics = FView.Metrics();
    if (!WordWrap || metrics.CharWidth <= 0)
        return false;
    // As VisibleMetric(0) and WrapWidth count them.
    const int extent = metrics.VertScrollBar.Visible ? FView.Window()->VScrollExtent() : 0;
    const int columns = (FView.TextWidth() + extent - 1) / metrics.CharWidth - 1;
    if (columns <= 15)
        return false;
    const int width = std::max(16, columns - 1);
    const int window = RowBreakWindow(width);
    const int tab = std::max(1, FMemo.EditOptions().TabSize);
    // Lines as they come (the rows of each joined), until there are enough;
    // a line longer than the rows still wanted can hold is not read further.
    const TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    int made = 0;
    for (int row = 0; row < count && made < rows;) {
        QString line = StoreLine(s, row);
        const qint64 enough = qint64(rows - made) * width;
        for (++row;
             row < count && FMemo.Document().Records().IsWrapJoin(row) && line.size() <= enough;
             ++row)
            line += StoreLine(s, row);
        QStringView rest = line;
        for (int index = 0; made < rows; rest = rest.mid(index)) {
            ++made;
            index = RowBreakIndex(rest, width, window, tab);
            if (index < 0)
                break;
        }
    }
    return made < rows;
}

// ---- reflowing -----------------------------------------------------------------------------

void TQxWrapRows::RewrapRows(int first, int last, bool restoreCaret)
{
    auto &lineRecords = FMemo.Document().Records();
    auto &caches = FView.Caches();
    auto &selection = FView.Selection();
    auto &metrics = FView.Metrics();
    TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    if (count == 0 || !IsWrapped())
        return;
    // A window too narrow to wrap in keeps the rows as they are, less the
    // rows an edit emptied. (The long-line wrap has a width of its own,
    // whatever the window's.)
    const bool narrow = WordWrap && FView.VisibleMetric(0) <= 15;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(std::max(first, last), 0, count - 1);
    const int editFirst = first, editLast = last;
    while (first > 0 && lineRecords.IsWrapJoin(first))
        --first;
    while (last + 1 < count && lineRecords.IsWrapJoin(last + 1))
        ++last;
    const int width = std::max(16, WrapWidth(first));
    const int tab = std::max(1, FMemo.EditOptions().TabSize);
    // A long line is split again only where the edit can change its rows
    // (its rows stay whole otherwise: a key in a line of some megabytes
    // costs what its few rows cost, not what the line does).
    constexpr int kLongLineRows = 64;
    bool partial = false;
    // (Rows of one logical line only: the edited rows joined to each other.)
    bool oneLine = editLast - editFirst < 8;
    for (int row = editFirst + 1; oneLine && row <= editLast; ++row)
        oneLine = lineRecords.IsWrapJoin(row);
    if (!narrow && oneLine && last - first > kLongLineRows && width >= 64 &&
        lineRecords.JoinCount() > 0) {
        int subFirst = first, subLast = last;
        if (RowsAnEditSplits(s, first, last, editFirst, editLast, width, tab, subFirst, subLast) &&
            (subFirst > first || subLast < last)) {
            first = subFirst;
            last = subLast;
            partial = true;
        }
    }

    auto toRange = [&](int col, int line) { return RangePos(FMemo, first, last, col, line); };
    const bool atEnd = selection.CaretCol >= FMemo.LineLength(selection.CaretLine);
    const TRangePos caret = toRange(selection.CaretCol, selection.CaretLine);
    const bool hadSel = FView.HasSelection();
    const TRangePos selStart = toRange(selection.SelStartCol, selection.SelStartLine);
    const TRangePos selEnd = toRange(selection.SelEndCol, selection.SelEndLine);
    const TRangePos track = toRange(selection.TrackCol, selection.TrackLine);
    const bool trackAtCaret =
        selection.TrackCol == selection.CaretCol && selection.TrackLine == selection.CaretLine;

    // The new rows of every logical line in the range (of part of one).
    QList<QString> rows;
    TQxRowRecords built;
    TQxGapStorage<TAttribute> &records = built.Records;
    std::vector<std::pair<int, int>> bookmarkMoves; // old head row -> new head row
    bool longLineShrunk = false;
    for (int row = first; row <= last;) {
        int end = row;
        // A copy: the rows go back into the store after its old rows went.
        QString logical = StoreCopy(s, row);
        while (end + 1 <= last && lineRecords.IsWrapJoin(end + 1))
            logical += StoreLine(s, ++end);
        const int newHead = first + int(rows.size());
        // A line the long-line wrap split that an edit brought under its
        // limit (2048 columns, and never fewer characters) may end it.
        if (end > row && !WordWrap && logical.size() < 2048 && !partial)
            longLineShrunk = true;
        if (narrow)
            KeepFilledRows(s, row, end, rows);
        else
            SplitLogical(logical, width, tab, rows);
        TAttribute head = lineRecords.Attributes[size_t(row)];
        // (Part of a line goes on joined to the rows above it.)
        head.WrapJoin = partial && lineRecords.IsWrapJoin(row);
        if (head.Bookmarked)
            bookmarkMoves.emplace_back(row, newHead);
        built.Push(std::move(head), lineRecords.LineBrackets(row));
        while (records.size() < size_t(rows.size())) {
            TAttribute join;
            join.WrapJoin = true;
            built.Push(std::move(join));
        }
        row = end + 1;
    }

    const int oldRows = last - first + 1;
    const int newRows = int(rows.size());
    bool changed = newRows != oldRows;
    TIntList bookmarks = FMemo.BookmarkList().Slots();
    for (int &b : bookmarks) {
        if (b > last)
            b += newRows - oldRows;
        for (const auto &[from, to] : bookmarkMoves)
            if (b == from)
                b = to;
    }
    {
        TTrackingOff off(&FMemo);
        // Row inserts here are not caret inserts: no record follows the caret.
        QScopedValueRollback<int> caretCol(selection.CaretCol, 1);
        bool bulk = false;
        if (std::min(oldRows, newRows) > 8) {
            // Many rows: one removal and one insertion instead of a
            // replacement per row (each moves the offsets of all later rows).
            s->DeleteRawLines(first, oldRows);
            FView.UpdateMaxLineWidth(false);
            s->InsertRawLines(first, rows);
            FView.UpdateMaxLineWidth(false);
            changed = bulk = true;
        } else {
            for (int i = 0; i < std::min(oldRows, newRows); ++i) {
                if (StoreLine(s, first + i) != rows.at(i)) {
                    FMemo.PutLine(s, first + i, rows.at(i));
                    changed = true;
                }
            }
            if (newRows > oldRows)
                s->InsertRawLines(first + oldRows, rows.mid(oldRows));
            else if (newRows < oldRows)
                s->DeleteRawLines(first + newRows, oldRows - newRows);
            FView.UpdateMaxLineWidth(false);
        }
        lineRecords.Ensure(StoreCount(s));
        int firstJoinMoved = -1;
        for (int i = 0; i < newRows; ++i) {
            TAttribute &a = lineRecords.Attributes[size_t(first + i)];
            if (a.WrapJoin != records[size_t(i)].WrapJoin && firstJoinMoved < 0)
                firstJoinMoved = first + i;
            lineRecords.ReplaceRecord(a, TAttribute(records[size_t(i)]));
            lineRecords.Brackets[size_t(first + i)] = built.Brackets[size_t(i)];
        }
        const bool joinsMoved = firstJoinMoved >= 0;
        // A row whose next row stopped (or started) joining it ends its
        // logical line there (or no more): a string or comment running to the
        // line end closes at a different place, even where its text stayed.
        if (joinsMoved)
            FMemo.Document().Scan().InvalidateFrom(std::max(first, firstJoinMoved - 1));
        // Offsets follow the joins; plain row replacements kept them up to
        // date already.
        if (joinsMoved || bulk) {
            changed = true;
            // The widest-row extent was brought up to date once the rows were
            // in (UpdateMaxLineWidth above): it stays, so that rewrapping a
            // few rows never measures all the rows behind them again.
            const int extentValid = caches.ExtentValid;
            const bool extentTail = caches.ExtentTailValid;
            FMemo.TextChangedFrom(first);
            caches.ExtentValid = extentValid;
            caches.ExtentTailValid = extentTail;
        }
    }
    FMemo.BookmarkList().Slots() = bookmarks;
    for (int i = 0; i < newRows; ++i)
        lineRecords.Attributes[size_t(first + i)].Bookmarked = false;
    for (int b : FMemo.BookmarkList().Slots())
        if (b >= 0)
            if (TAttribute *a = lineRecords.Attribute(b))
                a->Bookmarked = true;

    auto fromRange = [&](const TRangePos &p, int &col, int &line, bool end) {
        qint64 rel = p.Rel;
        int row = first;
        for (; row < first + newRows - 1; ++row) {
            const qint64 len = rows.at(row - first).size();
            const bool joinNext = records[size_t(row - first + 1)].WrapJoin;
            if (rel < len || (rel == len && (!joinNext || end)))
                break;
            rel -= len + (joinNext ? 0 : 2);
        }
        line = row;
        col = int(std::max<qint64>(0, rel));
    };
    const int delta = newRows - oldRows;
    int col = selection.CaretCol, line = selection.CaretLine;
    if (caret.Inside)
        fromRange(caret, col, line, atEnd);
    else if (selection.CaretLine > last)
        line += delta;
    if (hadSel) {
        if (selStart.Inside)
            fromRange(selStart, selection.SelStartCol, selection.SelStartLine, false);
        else if (selection.SelStartLine > last)
            selection.SelStartLine += delta;
        if (selEnd.Inside)
            fromRange(selEnd, selection.SelEndCol, selection.SelEndLine, false);
        else if (selection.SelEndLine > last)
            selection.SelEndLine += delta;
    }
    if (track.Inside)
        fromRange(track, selection.TrackCol, selection.TrackLine, false);
    else if (selection.TrackLine > last)
        selection.TrackLine += delta;
    if (restoreCaret && selection.CaretTracking) {
        FView.SetCaretLine(line);
        FView.SetCaretCol(col);
        if (metrics.LeftCol == 1 && selection.CaretCol == 1)
            metrics.LeftCol = 0;
    } else {
        selection.CaretLine = line;
        selection.CaretCol = col;
    }
    if (trackAtCaret) {
        selection.TrackCol = selection.CaretCol;
        selection.TrackLine = selection.CaretLine;
    }
    if (!hadSel) {
        selection.SelStartCol = selection.SelEndCol = selection.TrackCol = selection.CaretCol;
        selection.SelStartLine = selection.SelEndLine = selection.TrackLine = selection.CaretLine;
    }
    if (newRows != oldRows || longLineShrunk) {
        FMemo.LinesChanged(false);
    } else {
        // A bar laid out for a row that was still too long goes, and so
        // does a vertical bar the text, shorter now in the same rows, fits
        // without.
        if ((changed && metrics.HorzScrollBar.Visible) ||
            (WordWrap && metrics.VertScrollBar.Visible))
            FView.LayoutScrollBars(false);
        if (changed || narrow) {
            FMemo.RepaintAll();
        } else {
            // The rows kept their breaks, but the caller changed their text
            // before it asked (a key typed into a row): those in view are
            // painted again.
            const int top = std::max(first, metrics.TopLine);
            const int bottom = std::min(last, metrics.TopLine + FView.VisibleRows() + 1);
            for (int row = top; row <= bottom; ++row)
                FMemo.RepaintLine(row);
        }
    }
}

void TQxWrapRows::Rewrap(int start, bool restoreCaret, bool all)
{
    if (StoreCount(FMemo.Lines()) == 0 || !IsWrapped())
        return;
    if (all) {
        WrapAllLines(restoreCaret);
        return;
    }
    RewrapRows(start, start, restoreCaret);
}

void TQxWrapRows::ReplaceAllRows(QList<QString> &&rows, TQxRowRecords &&attributes)
{
    // Copied into blocks before the store changes: rows may be views into it.
    TQxLineStore::TBuilder builder;
    for (const QString &row : rows)
        builder.AddLine(reinterpret_cast<const char16_t *>(row.constData()), row.size());
    QList<QString>().swap(rows);
    ReplaceAllRows(builder.Finish(), std::move(attributes));
}

void TQxWrapRows::ReplaceAllRows(TQxLineStore &&rows, TQxRowRecords &&attributes)
{
    const int count = rows.Count();
    ReplaceAllRowsBy(count, std::move(attributes), [&] { FMemo.Lines()->ReplaceLines(std::move(rows)); });
}

void TQxWrapRows::ReplaceAllRows(const std::vector<std::uint32_t> &lengths, TQxRowRecords &&attributes)
{
    ReplaceAllRowsBy(int(lengths.size()), std::move(attributes), [&] { FMemo.Lines()->RebreakLines(lengths); });
}

void TQxWrapRows::ReplaceAllRowsBy(int count, TQxRowRecords &&attributes,
                                   const std::function<void()> &replace)
{
    auto &lineRecords = FMemo.Document().Records();
    const TIntList bookmarks = FMemo.BookmarkList().Slots();
    {
        TTrackingOff off(&FMemo);
        // The records of the rows take the place of the fresh ones the
        // replacement would make.
        attributes.Resize(size_t(count) + 100);
        PendingRecords = &attributes;
        replace();
        FMemo.States().RowsLaidOut();
        if (PendingRecords) {
            // The replacement did not reach the records (not current).
            lineRecords.Attributes = std::move(attributes.Records);
            lineRecords.Brackets = std::move(attributes.Brackets);
            PendingRecords = nullptr;
            lineRecords.RecountJoins();
        }
        // The records carry fold data up to the last that holds some: a fold
        // refresh without trusted states scans that far again.
        FMemo.Folding().FoldDataEnd = int(lineRecords.Attributes.size());
        while (FMemo.Folding().FoldDataEnd > 0) {
            const TAttribute &a = lineRecords.Attributes[size_t(FMemo.Folding().FoldDataEnd - 1)];
            if (!a.Folds.isEmpty() || a.FoldOpenMark || a.FoldEndMark || a.FoldCollapsed || a.RegionCollapsed
                || a.RegionStartMark || a.RegionEndMark)
                break;
            --FMemo.Folding().FoldDataEnd;
        }
        if (StoreCount(FMemo.Lines()) == 0)
            StoreAddRaw(FMemo.Lines(), QString());
        FMemo.BookmarkList().Slots() = bookmarks;
        FMemo.TextChangedFrom(0);
    }
}

bool TQxWrapRows::RowsToReflow(int first, int end, int width, int tab, TRowRuns &runs, int maxRuns,
                               qint64 maxRows) const
{
    const TQxMemoStrings *s = FMemo.Lines();
    const int window = RowBreakWindow(width);
    qint64 rowsInRuns = 0;
    QString buffer; // a byte row widened, reused from row to row
    for (int row = first; row < end;) {
        int last = row;
        while (last + 1 < end && FMemo.Document().Records().IsWrapJoin(last + 1))
            ++last;
        bool fits = last == row;
        if (fits && s->Length(row) * std::max(2, tab) >= width)
            fits = RowBreakIndex(StoreRead(s, row, buffer), width, window, tab) < 0;
        if (!fits) {
            if (!runs.empty() && runs.back().second == row - 1)
                runs.back().second = last;
            else if (int(runs.size()) == maxRuns)
                return false;
            else
                runs.emplace_back(row, last);
            rowsInRuns += last - row + 1;
            if (rowsInRuns > maxRows)
                return false;
        }
        row = last + 1;
    }
    return true;
}

bool TQxWrapRows::RewrapChangedOnly(int width, int tab)
{
    // Most documents have few lines as long as the window is wide, and a
    // resize changes the rows of few of them: those are found in one quick
    // pass (a row without tabs fits when it is shorter than the width), and
    // when they are few only their rows are rebuilt, from the last to the
    // first so that the rows in front keep their numbers.
    constexpr int kMaxRuns = 256;
    const TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    FMemo.Document().Records().Ensure(count);
    TRowRuns runs;
    if (!RowsToReflow(0, count, width, tab, runs, kMaxRuns, std::max<qint64>(4096, count / 8)))
        return false;
    // A switch or a reflow of the user's wrap starts the change marks afresh.
    if (WordWrap)
        ClearChangeMarks();
    {
        TTrackingOff off(&FMemo);
        for (auto it = runs.rbegin(); it != runs.rend(); ++it)
            RewrapRows(it->first, it->second, false);
    }
    return true;
}

void TQxWrapRows::WrapAllLines(bool restoreCaret)
{
    auto &lineRecords = FMemo.Document().Records();
    TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    if (count == 0 || !IsWrapped())
        return;
    if (WordWrap && FView.VisibleMetric(0) <= 15) {
        // Too narrow to wrap in, the rows stay whole; still no free space
        // past a line end, as on wrapped rows: the caret and selection go
        // back inside their lines (offsets clamp to them).
        const qint64 caretOffset =
            FView.PosToOffset({FView.Selection().CaretLine, FView.Selection().CaretCol});
        const TSelectionOffsets selection(FMemo);
        const TQxPos caret = FView.OffsetToPos(caretOffset);
        FView.Selection().CaretCol = caret.Col;
        FView.Selection().CaretLine = caret.Line;
        if (!selection.Restore(FMemo, caretOffset))
            FView.ClearSelection(false);
        FMemo.RepaintAll();
        return;
    }
    FMemo.Folding().FoldingAvailable = false;
    FMemo.Folding().SwitchesChanged();
    if (WrapInSlices(restoreCaret))
        return;
    StopWrap();
    const qint64 caretOffset =
        FView.PosToOffset({FView.Selection().CaretLine, FView.Selection().CaretCol});
    const TSelectionOffsets selection(FMemo);
    const TIntList bookmarkOffsets = BookmarkOffsets(FMemo);

    // Caret and selection go back to their text by offsets, which rows do
    // not change.
    auto restorePositions = [&] {
        const TQxPos caret = FView.OffsetToPos(caretOffset);
        if (restoreCaret && LongLineWrap) {
            FView.SetCaretLine(caret.Line);
            FView.SetCaretCol(caret.Col);
        } else {
            FView.Selection().CaretLine = caret.Line;
            FView.Selection().CaretCol = caret.Col;
        }
        if (selection.Restore(FMemo, caretOffset))
            FMemo.RepaintAll();
        else
            FView.ClearSelection(false);
        FMemo.LinesChanged(false);
    };
    const int width = std::max(16, WrapWidth(0));
    const int tab = std::max(1, FMemo.EditOptions().TabSize);
    if (RewrapChangedOnly(width, tab)) {
        restorePositions();
        FMemo.RepaintAll();
        return;
    }
    QList<QString> rows;
    rows.reserve(count + count / 4);
    TQxRowRecords records;
    records.Reserve(size_t(count + count / 4) + 100);
    lineRecords.Ensure(count);
    for (int row = 0; row < count;) {
        int end = row;
        QString logical = StoreLine(s, row);
        while (end + 1 < count && lineRecords.IsWrapJoin(end + 1))
            logical += StoreLine(s, ++end);
        const size_t before = size_t(rows.size());
        SplitLogical(logical, width, tab, rows);
        TAttribute head = lineRecords.Attributes[size_t(row)];
        head.WrapJoin = false;
        head.Bookmarked = false;
        if (WordWrap) {
            head.Modified = false;
            head.ChangeCount = 0;
        }
        records.Push(std::move(head), lineRecords.LineBrackets(row));
        for (size_t i = before + 1; i < size_t(rows.size()); ++i) {
            TAttribute join;
            join.WrapJoin = true;
            records.Push(std::move(join));
        }
        row = end + 1;
    }
    ReplaceAllRows(std::move(rows), std::move(records));

    RestoreBookmarks(FMemo, bookmarkOffsets);
    restorePositions();
}

void TQxWrapRows::WrapAll()
{
    if (StoreCount(FMemo.Lines()) == 0 || !IsWrapped() || FMemo.FSyncEdit.SyncEditActive)
        return;
    // No folding while the rows are wrapped: collapsed regions open and the
    // fold data goes, as when folding is switched off (it comes back with
    // the scan once the wrap ends).
    if (FMemo.Folding().FoldingInForce()) {
        const bool allow = FMemo.Folding().AllowFolding;
        FMemo.Folding().SetAllowFolding(false);
        FMemo.Folding().AllowFolding = allow;
    }
    FMemo.Folding().FoldingAvailable = false;
    FMemo.Folding().SwitchesChanged();
    WrapAllLines(true);
}

void TQxWrapRows::Unwrap(bool refresh)
{
    auto &lineRecords = FMemo.Document().Records();
    TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    if (count == 0)
        return;

    // Rows still waiting are whole lines already.
    StopWrap();
    TTrackingOff off(&FMemo);
    const qint64 caretOffset =
        FView.PosToOffset({FView.Selection().CaretLine, FView.Selection().CaretCol});
    const TSelectionOffsets selection(FMemo);
    const TIntList bookmarkOffsets = BookmarkOffsets(FMemo);

    JoinedLines.clear();
    lineRecords.Ensure(count);
    // The lines go straight into blocks: no string per line.
    TQxLineStore::TBuilder joined;
    QString buffer;
    TQxRowRecords records;
    records.Reserve(size_t(count) + 100);
    for (int row = 0; row < count; ++row) {
        if (row > 0 && lineRecords.Attributes[size_t(row)].WrapJoin) {
            JoinedLines << row;
        } else {
            if (row > 0)
                joined.EndLine();
            TAttribute head = lineRecords.Attributes[size_t(row)];
            head.Bookmarked = false;
            records.Push(std::move(head), lineRecords.LineBrackets(row));
        }
        joined.Append(StoreRead(s, row, buffer));
    }
    joined.EndLine();
    LongLineWrap = false;
    ReplaceAllRows(joined.Finish(), std::move(records));

    RestoreBookmarks(FMemo, bookmarkOffsets);
    const TQxPos caret = FView.OffsetToPos(caretOffset);
    FView.Selection().CaretLine = caret.Line;
    FView.Selection().CaretCol = caret.Col;
    if (selection.Restore(FMemo, caretOffset))
        FMemo.RepaintAll();
    else
        FView.ClearSelection(false);
    if (!refresh)
        return;
    FMemo.Folding().UpdateFoldingAvailable();
    FView.Selection().CaretTracking = true;
    FMemo.RepaintAll();
    FMemo.LinesChanged(false);
    // A line past the long-line limit has just been wrapped again: the
    // caret's place comes from its offset in those rows.
    const TQxPos rewrapped = FView.OffsetToPos(caretOffset);
    FView.SetCaretLine(rewrapped.Line);
    FView.SetCaretCol(rewrapped.Col);
}

void TQxWrapRows::ReflowAfterResize()
{
    auto &selection = FView.Selection();
    if (!IsWrapped() || !selection.CaretTracking)
        return;
    {
        QScopedValueRollback<bool> rewrap(InRewrap, true);
        const qint64 caretOffset = FView.PosToOffset({selection.CaretLine, selection.CaretCol});
        const bool tracking =
            selection.TrackCol == selection.CaretCol && selection.TrackLine == selection.CaretLine;
        Rewrap(0, false, true);
        const TQxPos caret = FView.OffsetToPos(caretOffset);
        FView.SetCaretLine(caret.Line);
        FView.SetCaretCol(caret.Col);
        // A tracking end at the caret stays with it (at a soft break the
        // end of one row and the start of the next are one offset).
        if (tracking) {
            selection.TrackCol = selection.CaretCol;
            selection.TrackLine = selection.CaretLine;
        }
    }
    // The bars follow the new rows (a layout while InRewrap keeps the old).
    FView.LayoutScrollBars(true);
    // Following the caret may have scrolled onto rows still waiting.
    ReflowPendingIn(0, 0, true);
    FMemo.RepaintAll();
}

// ---- reflow in idle slices -------------------------------------------------------------

namespace {

// Rows [first, end) are no longer waiting.
void RemoveRange(std::vector<std::pair<int, int>> &ranges, int first, int end)
{
    std::vector<std::pair<int, int>> out;
    out.reserve(ranges.size() + 1);
    for (const auto &[a, b] : ranges) {
        if (b <= first || a >= end) {
            out.emplace_back(a, b);
            continue;
        }
        // The part behind goes first: the slices go on downwards from here.
        if (end < b)
            out.emplace_back(end, b);
        if (a < first)
            out.emplace_back(a, first);
    }
    ranges.swap(out);
}

// Rows inserted (count > 0) or removed at `line`: the waiting rows move with
// their text; rows inserted inside a waiting range wait as well.
void ShiftRanges(std::vector<std::pair<int, int>> &ranges, int line, int count)
{
    if (count == 0 || ranges.empty())
        return;
    auto map = [&](int x, bool end) {
        if (count > 0)
            return (x > line || (x == line && !end)) ? x + count : x;
        if (x <= line)
            return x;
        return x >= line - count ? x + count : line;
    };
    std::vector<std::pair<int, int>> out;
    out.reserve(ranges.size());
    for (const auto &[a, b] : ranges) {
        const int na = map(a, false), nb = map(b, true);
        if (na < nb)
            out.emplace_back(na, nb);
    }
    ranges.swap(out);
}

} // namespace

void TQxWrapRows::WrapRowsShifted(int line, int count)
{
    if (FShiftMuted > 0)
        return;
    ShiftRanges(FPending, line, count);
    if (!FBuild || line >= FBuild->Next)
        return;
    // Rows already read changed: the rebuild goes back to the last step
    // that began before them (a change may reach back into the line above).
    TBuild &b = *FBuild;
    while (!b.Steps.empty() && b.Steps.back().first >= line)
        b.Steps.pop_back();
    if (b.Steps.empty()) {
        b = TBuild();
        return;
    }
    const auto [row, built] = b.Steps.back();
    b.Steps.pop_back();
    b.Next = row;
    b.Lengths.resize(size_t(built));
    b.RowCount = built;
    b.Records.Resize(size_t(built));
    b.Starts.resize(size_t(built) + 1);
    b.Extent.resize(size_t(built) + 1);
}

void TQxWrapRows::StopWrap()
{
    FPending.clear();
    FBuild.reset();
}

void TQxWrapRows::BuildWrapStep(int end)
{
    auto &lineRecords = FMemo.Document().Records();
    TBuild &b = *FBuild;
    const TQxMemoStrings *s = FMemo.Lines();
    const int width = std::max(16, FSliceWidth);
    const int tab = std::max(1, FMemo.EditOptions().TabSize);
    b.Steps.emplace_back(b.Next, b.RowCount);
    if (b.Next > 0) {
        // Room for the rows the whole text gives, judged from the part read,
        // so that the tables are not copied again and again as they grow.
        const double perRow = double(b.RowCount) / b.Next;
        const size_t want = size_t(perRow * 1.05 * StoreCount(s)) + 4096;
        if (b.Records.Capacity() < want && size_t(b.RowCount) * 4 < want) {
            // With room for what the tables round up to when they take them.
            b.Records.Reserve(want + 8192);
            b.Lengths.reserve(want);
            b.Starts.reserve(want + 1);
            b.Extent.reserve(want + 1);
        }
    }
    // Only the rows' lengths are kept: the store's text is cut anew at the
    // end. The rows are views into the walk over the store, which does not
    // change here.
    QString joined;
    auto addRow = [&](QStringView text, bool lastRow) {
        b.Lengths.push_back(std::uint32_t(text.size()));
        ++b.RowCount;
        // The caches' entries, as their own walks over the rows find them.
        b.Starts.push_back(b.Starts.back() + text.size() + (lastRow ? 2 : 0));
        int extent = b.Extent.back();
        const bool tabs = text.contains(QLatin1Char('\t'));
        if (text.size() * 2 > extent || tabs) {
            int len = 0;
            if (!tabs) {
                len = int(text.size()) + WideCharCount(text);
            } else {
                for (QChar c : text)
                    len = c == QLatin1Char('\t') ? (len / tab + 1) * tab : len + CellsOf(c);
            }
            if (len > extent)
                extent = len + 100;
        }
        b.Extent.push_back(extent);
    };
    // Byte lines are widened for the walk only: reading them one by one
    // would leave a UTF-16 copy of the whole text behind until the next edit.
    int row = b.Next;
    int headRow = row;
    s->ForEachLine(b.Next, end, [&](QStringView text) {
        const int current = row++;
        const bool more = row < end && lineRecords.IsWrapJoin(row);
        QStringView logical = text;
        if (current > headRow || more) {
            if (current == headRow)
                joined = text.toString();
            else
                joined += text;
            if (more)
                return;
            logical = joined;
        }
        TAttribute head = lineRecords.Attributes[size_t(headRow)];
        head.WrapJoin = false;
        head.Bookmarked = false;
        b.Records.Push(std::move(head), lineRecords.LineBrackets(headRow));
        bool first = true;
        QStringView pending;
        SplitLogicalViews(logical, width, tab, [&](QStringView piece) {
            if (!first) {
                addRow(pending, false);
                TAttribute join;
                join.WrapJoin = true;
                b.Records.Push(std::move(join));
            }
            first = false;
            pending = piece;
        });
        addRow(pending, true);
        headRow = row;
    });
    b.Next = end;
}

void TQxWrapRows::FinishWrapBuild()
{
    auto &lineRecords = FMemo.Document().Records();
    auto &caches = FView.Caches();
    auto &selection = FView.Selection();
    // The rows built aside take the place of all rows at once; positions go
    // by offsets, which rows do not change.
    // The rows cut the text as it stands (an edit meanwhile took the build
    // back to before it); should they not, the rows stay as they are.
    qint64 units = 0;
    for (const std::uint32_t n : FBuild->Lengths)
        units += n;
    if (units != FMemo.Lines()->TotalUnits() || FBuild->Lengths.size() != size_t(FBuild->RowCount)) {
        StopWrap();
        return;
    }
    std::unique_ptr<TBuild> build = std::move(FBuild);
    FPending.clear();
    const qint64 caretOffset = FView.PosToOffset({selection.CaretLine, selection.CaretCol});
    const qint64 topOffset = FView.PosToOffset({FView.Metrics().TopLine, 0});
    const bool hadSel = FView.HasSelection();
    const qint64 selStart = FView.PosToOffset({selection.SelStartLine, selection.SelStartCol});
    const qint64 selEnd = FView.PosToOffset({selection.SelEndLine, selection.SelEndCol});
    const qint64 track = FView.PosToOffset({selection.TrackLine, selection.TrackCol});
    const TIntList bookmarkOffsets = BookmarkOffsets(FMemo);
    {
        QScopedValueRollback<bool> known(FExtentsKnown, true);
        ReplaceAllRows(build->Lengths, std::move(build->Records));
    }
    lineRecords.JoinsMaybe = true;
    // The offsets and extents of the new rows were found as they were built.
    const int count = StoreCount(FMemo.Lines());
    if (build->Starts.size() == size_t(count) + 1 && build->Extent.size() == size_t(count) + 1) {
        caches.LineStarts.Assign(std::move(build->Starts));
        caches.StartsStore = FMemo.Lines();
        caches.StartsValid = count + 1;
        caches.StartsAnchor = -1;
        caches.ExtentBefore.assign(build->Extent);
        caches.ExtentStore = FMemo.Lines();
        caches.ExtentValid = count + 1;
        caches.ExtentTailValid = false;
    }
    build.reset();
    // The built records carry no bookmark flags.
    FMemo.BookmarkList().Slots() = bookmarkOffsets;
    for (int &b : FMemo.BookmarkList().Slots()) {
        if (b < 0)
            continue;
        b = FView.OffsetToPos(b).Line;
        if (TAttribute *a = lineRecords.Attribute(b))
            a->Bookmarked = true;
    }
    FView.Metrics().TopLine = FView.OffsetToPos(topOffset).Line;
    const TQxPos caret = FView.OffsetToPos(caretOffset);
    selection.CaretLine = caret.Line;
    selection.CaretCol = caret.Col;
    if (hadSel) {
        // Each end where it was, so that the anchor stays the anchor.
        PlaceSelection(FMemo, selStart, selEnd, track);
    } else {
        FView.ClearSelection(false);
    }
    FView.UpdateMaxLineWidth(false);
}

int TQxWrapRows::ReflowSpan(int first, int last, int width)
{
    auto &lineRecords = FMemo.Document().Records();
    auto &caches = FView.Caches();
    auto &selection = FView.Selection();
    TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    lineRecords.Ensure(count);

    auto toRange = [&](int col, int line) { return RangePos(FMemo, first, last, col, line); };
    const bool atEnd = selection.CaretCol >= FMemo.LineLength(selection.CaretLine);
    const bool hadSel = FView.HasSelection();
    const TRangePos caret = toRange(selection.CaretCol, selection.CaretLine);
    const TRangePos selStart = toRange(selection.SelStartCol, selection.SelStartLine);
    const TRangePos selEnd = toRange(selection.SelEndCol, selection.SelEndLine);
    const TRangePos track = toRange(selection.TrackCol, selection.TrackLine);
    const TRangePos top = toRange(0, FView.Metrics().TopLine);
    TIntList bookmarks = FMemo.BookmarkList().Slots();
    std::vector<TRangePos> marks(size_t(bookmarks.size()));
    for (int i = 0; i < bookmarks.size(); ++i)
        if (bookmarks[i] >= 0)
            marks[size_t(i)] = toRange(0, bookmarks[i]);

    // The new rows of every logical line in the span.
    const int tab = std::max(1, FMemo.EditOptions().TabSize);
    QList<QString> rows;
    TQxRowRecords built;
    TQxGapStorage<TAttribute> &records = built.Records;
    bool joins = false;
    for (int row = first; row <= last;) {
        int end = row;
        QString logical = StoreCopy(s, row); // the rows go back after the old ones went
        while (end + 1 <= last && lineRecords.IsWrapJoin(end + 1))
            logical += StoreLine(s, ++end);
        SplitLogical(logical, width, tab, rows);
        TAttribute head = lineRecords.Attributes[size_t(row)];
        head.WrapJoin = false;
        head.Bookmarked = false;
        built.Push(std::move(head), lineRecords.LineBrackets(row));
        while (records.size() < size_t(rows.size())) {
            TAttribute join;
            join.WrapJoin = true;
            built.Push(std::move(join));
            joins = true;
        }
        row = end + 1;
    }
    const int oldRows = last - first + 1;
    const int newRows = int(rows.size());
    const int delta = newRows - oldRows;

    // The starts of the rows behind the span keep their offsets: the rows
    // in front stay valid and the rest come back with one shift.
    const bool startsWhole = caches.StartsStore == s && caches.StartsValid == count + 1 &&
                             caches.LineStarts.size() == size_t(count) + 1;
    {
        TTrackingOff off(&FMemo);
        // Row inserts here are not caret inserts: no record follows the caret.
        QScopedValueRollback<int> caretCol(selection.CaretCol, 1);
        QScopedValueRollback<int> muted(FShiftMuted, FShiftMuted + 1);
        // The widest-row extent is brought up to date after each step, so
        // that its walk stops where the extent meets its old value.
        s->DeleteRawLines(first, oldRows);
        FView.UpdateMaxLineWidth(false);
        s->InsertRawLines(first, rows);
        FView.UpdateMaxLineWidth(false);
    }
    const int newCount = StoreCount(s);
    lineRecords.Ensure(newCount);
    for (int i = 0; i < newRows; ++i) {
        lineRecords.ReplaceRecord(lineRecords.Attributes[size_t(first + i)],
                                  std::move(records[size_t(i)]));
        lineRecords.Brackets[size_t(first + i)] = std::move(built.Brackets[size_t(i)]);
    }
    if (newRows > 0)
        FMemo.Folding().FoldDataEnd = std::max(FMemo.Folding().FoldDataEnd, first + newRows);
    ++FView.Caches().Revision;
    if (joins)
        lineRecords.JoinsMaybe = true;
    if (startsWhole && caches.StartsStore == s &&
        caches.LineStarts.size() == size_t(newCount) + 1) {
        caches.StartsValid = first + 1;
        caches.StartsAnchor = first + newRows + 1 <= newCount ? first + newRows + 1 : -1;
    } else {
        caches.StartsValid = std::min(caches.StartsValid, first);
        caches.StartsAnchor = -1;
    }
    // Waiting rows behind the span move along.
    for (auto &[a, b] : FPending) {
        if (a > last)
            a += delta;
        if (b > last)
            b += delta;
    }

    auto fromRange = [&](const TRangePos &p, int &col, int &line, bool end) {
        qint64 rel = p.Rel;
        int row = first;
        for (; row < first + newRows - 1; ++row) {
            const qint64 len = rows.at(row - first).size();
            const bool joinNext = lineRecords.Attributes[size_t(row + 1)].WrapJoin;
            if (rel < len || (rel == len && (!joinNext || end)))
                break;
            rel -= len + (joinNext ? 0 : 2);
        }
        line = row;
        col = int(std::max<qint64>(0, rel));
    };
    auto move = [&](const TRangePos &p, int &col, int &line, bool end) {
        if (p.Inside)
            fromRange(p, col, line, end);
        else if (line > last)
            line += delta;
    };
    move(caret, selection.CaretCol, selection.CaretLine, atEnd);
    move(selStart, selection.SelStartCol, selection.SelStartLine, false);
    move(selEnd, selection.SelEndCol, selection.SelEndLine, false);
    move(track, selection.TrackCol, selection.TrackLine, false);
    int topCol = 0;
    move(top, topCol, FView.Metrics().TopLine, false);
    for (int i = 0; i < bookmarks.size(); ++i) {
        if (bookmarks[i] < 0)
            continue;
        int col = 0;
        move(marks[size_t(i)], col, bookmarks[i], false);
    }
    FMemo.BookmarkList().Slots() = bookmarks;
    for (int b : FMemo.BookmarkList().Slots())
        if (b >= 0)
            if (TAttribute *a = lineRecords.Attribute(b))
                a->Bookmarked = true;
    if (!hadSel) {
        selection.SelStartCol = selection.SelEndCol = selection.CaretCol;
        selection.SelStartLine = selection.SelEndLine = selection.CaretLine;
    }
    return delta;
}

int TQxWrapRows::ReflowChunk(int first, int end, int *changedRows)
{
    // Lines that fit stay as they are (one quick test a row); only the runs
    // of rows that change are rebuilt, from the last so that the rows in
    // front keep their numbers.
    const TQxMemoStrings *s = FMemo.Lines();
    const int width = std::max(16, FSliceWidth);
    TRowRuns runs;
    RowsToReflow(first, end, width, std::max(1, FMemo.EditOptions().TabSize), runs);
    if (changedRows) {
        // Many lines change: each step would move the per-row tables behind
        // it, so the caller builds the rest aside (nothing is done here).
        int changed = 0;
        for (const auto &[a, b] : runs)
            changed += b - a + 1;
        *changedRows = changed;
        if (changed * 8 > end - first && StoreCount(s) > 4 * WrapStepRows)
            return -1;
    }
    RemoveRange(FPending, first, end);
    if (runs.empty())
        return end;
    if (runs.size() > 32)
        return end + ReflowSpan(runs.front().first, runs.back().second, width);
    int delta = 0;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        delta += ReflowSpan(it->first, it->second, width);
    return end + delta;
}

void TQxWrapRows::ReflowPendingIn(int from, int to, bool followTop)
{
    auto &lineRecords = FMemo.Document().Records();
    // Every pass takes rows off the waiting ranges, so this ends.
    for (;;) {
        const int count = StoreCount(FMemo.Lines());
        if (followTop) {
            from = FView.Metrics().TopLine;
            to = FView.Metrics().TopLine + std::max(1, FView.VisibleRows()) + 2;
        }
        from = std::clamp(from, 0, count);
        to = std::clamp(to, from, count);
        int first = -1, end = -1;
        for (const auto &[a, b] : FPending) {
            if (b > from && a < to) {
                first = std::max(a, from);
                end = std::min(b, to);
                break;
            }
        }
        if (first < 0)
            return;
        while (first > 0 && lineRecords.IsWrapJoin(first))
            --first;
        while (end < count && lineRecords.IsWrapJoin(end))
            ++end;
        ReflowChunk(first, end);
    }
}

void TQxWrapRows::QueueWrapSlice(int delayMs)
{
    if (FQueued || !WrapPending() || !QCoreApplication::instance())
        return;
    if (!FIdle)
        FIdle = std::make_unique<QObject>();
    FQueued = true;
    QTimer::singleShot(delayMs, FIdle.get(), [this] {
        FQueued = false;
        RunWrapSlice(8);
    });
}

bool TQxWrapRows::RunWrapSlice(int budgetMs)
{
    auto &lineRecords = FMemo.Document().Records();
    if (!WrapPending())
        return true;
    if (!IsWrapped() || StoreCount(FMemo.Lines()) == 0) {
        StopWrap();
        return true;
    }
    // Not while an edit is half done; an idle slice also waits for a
    // synchronised edit (it keeps row numbers) and for a reader holding the
    // rows.
    if (FMemo.FEditDepth > 0 || InRewrap || (budgetMs > 0 && (FMemo.FSyncEdit.SyncEditActive || WrapHeld))) {
        if (budgetMs > 0)
            QueueWrapSlice(50);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    int steps = 0;
    // A scroll meanwhile may have brought waiting rows on screen: those first.
    ReflowPendingIn(0, 0, true);
    while (!FBuild && !FPending.empty()) {
        const int count = StoreCount(FMemo.Lines());
        auto [a, b] = FPending.front();
        a = std::clamp(a, 0, count);
        b = std::clamp(b, a, count);
        if (a == b) {
            FPending.erase(FPending.begin());
            continue;
        }
        int first = a;
        while (first > 0 && lineRecords.IsWrapJoin(first))
            --first;
        int end = std::min(b, a + WrapStepRows);
        while (end < count && lineRecords.IsWrapJoin(end))
            ++end;
        int changed = 0;
        ++steps;
        if (ReflowChunk(first, end, &changed) < 0) {
            // The rows are built aside from the top and put in at once.
            FBuild = std::make_unique<TBuild>();
            break;
        }
        if (budgetMs < 0 || (budgetMs > 0 && timer.elapsed() >= budgetMs))
            break;
    }
    while (FBuild && (budgetMs == 0 || (budgetMs > 0 && timer.elapsed() < budgetMs) ||
                          (budgetMs < 0 && steps == 0))) {
        ++steps;
        const int count = StoreCount(FMemo.Lines());
        if (FBuild->Next >= count) {
            FinishWrapBuild();
            break;
        }
        int end = std::min(count, FBuild->Next + WrapStepRows);
        while (end < count && lineRecords.IsWrapJoin(end))
            ++end;
        BuildWrapStep(end);
    }
    FView.UpdateMaxLineWidth(false);
    if (!WrapPending()) {
        FMemo.LinesChanged(false);
    } else {
        FView.LayoutScrollBars(false);
        QueueWrapSlice(0);
    }
    FMemo.RepaintAll();
    return !WrapPending();
}

void TQxWrapRows::ClearChangeMarks()
{
    auto &lineRecords = FMemo.Document().Records();
    // Without an edit there are none, and the records (whose pages the first
    // touch would fault in one by one) are not read.
    if (!lineRecords.ChangeMarksMaybe)
        return;
    for (size_t row = 0; row < lineRecords.Attributes.size(); ++row) {
        TAttribute &a = lineRecords.Attributes[row];
        a.Modified = false;
        a.ChangeCount = 0;
    }
    lineRecords.ChangeMarksMaybe = false;
}

bool TQxWrapRows::WrapInSlices(bool restoreCaret)
{
    auto &selection = FView.Selection();
    const int count = StoreCount(FMemo.Lines());
    if (count <= WrapAtOnceRows || !QCoreApplication::instance())
        return false;
    FSliceWidth = std::max(16, WrapWidth(0));
    FMemo.Document().Records().Ensure(count);
    // A switch or a reflow of the user's wrap starts the change marks afresh.
    if (WordWrap)
        ClearChangeMarks();
    // Below the screen first, then above it.
    const int top = std::clamp(FView.Metrics().TopLine, 0, count);
    StopWrap();
    if (top < count)
        FPending.emplace_back(top, count);
    if (top > 0)
        FPending.emplace_back(0, top);
    const bool hadSel = FView.HasSelection();
    ReflowPendingIn(selection.CaretLine, selection.CaretLine + 1, false);
    if (restoreCaret && LongLineWrap) {
        FView.SetCaretLine(selection.CaretLine);
        FView.SetCaretCol(selection.CaretCol);
    }
    ReflowPendingIn(0, 0, true);
    if (!hadSel)
        FView.ClearSelection(false);
    FView.UpdateMaxLineWidth(false);
    FMemo.LinesChanged(false);
    // LinesChanged may have moved the top row onto waiting rows.
    ReflowPendingIn(0, 0, true);
    FMemo.RepaintAll();
    QueueWrapSlice(0);
    return true;
}

// ---- switching ------------------------------------------------------------------------------

void TQxWrapRows::SetWordWrap(bool value)
{
    const bool was = WordWrap;
    WordWrap = value;
    const bool modified = FMemo.FileState().Modified;
    // No folding while wrapped: collapsed regions open and the fold data
    // goes; it comes back when the wrap ends. Only a real switch touches it,
    // so that setting the same value (as after opening) keeps folding.
    if (value && !was) {
        FMemo.Folding().SavedAllowFolding = FMemo.Folding().AllowFolding;
        FMemo.Folding().SetAllowFolding(false);
    }
    if (value && !LongLineWrap) {
        WrapAll();
    } else if (value) {
        Unwrap(false);
        WrapAll();
        LongLineWrap = true;
        // A window too narrow to wrap in leaves the rows unwrapped, and
        // fewer: the bars follow them.
        FMemo.LinesChanged(false);
    } else {
        Unwrap(true);
    }
    if (!value && was) {
        // A line past the long-line limit wraps the rows again at once:
        // folding then comes back when that wrap ends.
        if (LongLineWrap) {
            FMemo.Folding().AllowFolding = FMemo.Folding().SavedAllowFolding;
            FMemo.Folding().SwitchesChanged();
        } else {
            FMemo.Folding().SetAllowFolding(FMemo.Folding().SavedAllowFolding);
        }
    }
    // Switching the wrap starts the undo history afresh (the records would
    // replay on either layout: their places are the document's lines).
    FMemo.UndoList().Clear();
    FMemo.Document().File().Modified = modified;
}

void TQxWrapRows::LongLineWrapChanged()
{
    LongWrapPending = true;
    if (FMemo.FEditDepth == 0)
        ApplyLongLineWrap();
}

void TQxWrapRows::ApplyLongLineWrap()
{
    LongWrapPending = false;
    // Under the user's wrap the rows stay as they are.
    if (WordWrap)
        return;
    // One switch per change, whatever the rows measure once reflowed.
    QScopedValueRollback<bool> applying(LongWrapApplying, true);
    if (LongLineWrap)
        WrapAll();
    else
        Unwrap(true);
    // The undo records stay: each knows the layout it was made in, and the
    // list replays it on that layout (offsets, or the unwrapped lines).
}

} // namespace qx

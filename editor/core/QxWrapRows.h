#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace qx {

class TQxMemoCore;
class TQxEditView;
class TQxLineStore;
struct TQxRowRecords;

// Soft wrap and long-line wrap, and the slices that reflow the rows.
struct TQxWrapState
{
    bool WordWrap = false;
    bool LongLineWrap = false;
    bool InRewrap = false;
    QVector<int> JoinedLines;
    // Documents of more rows than this wrap the rows on screen at once and
    // the rest in idle slices; until then a row without a join is still a
    // whole line, so every operation sees a consistent text.
    int WrapAtOnceRows = 20000;
    // Rows a slice takes in one step (one change of the per-row tables).
    int WrapStepRows = 4096;
    // While set, idle slices leave the rows as they are: a reader walks
    // them across an event loop (printing).
    bool WrapHeld = false;
};

// The rows soft wrap makes of the control's lines: rows are really split
// inside the store, and every row that continues the one above carries a
// join in its record. Reflows keep the caret, selection, bookmarks and top
// row on their text. The view holds one (TQxEditView::WrapRows()) and
// keeps its caret, selection and top row there; the rows, records and
// caches it changes are the control's.
class TQxWrapRows : public TQxWrapState
{
public:
    TQxWrapRows(TQxMemoCore &memo, TQxEditView &view);
    ~TQxWrapRows();
    TQxWrapRows(const TQxWrapRows &) = delete;
    TQxWrapRows &operator=(const TQxWrapRows &) = delete;

    bool IsWrapped() const { return WordWrap || LongLineWrap; }
    void SetWordWrap(bool value);
    // Reflows the logical lines from row `start` (all: every line).
    void Rewrap(int start, bool restoreCaret, bool all);
    // Reflows the logical lines that touch rows first..last.
    void RewrapRows(int first, int last, bool restoreCaret);
    void WrapAllLines(bool restoreCaret);
    void WrapAll();
    void Unwrap(bool refresh);
    void ReflowAfterResize();
    // Wrap width of a row in visual columns.
    int WrapWidth(int row);
    // The rows of one logical line at `width` columns.
    QList<QString> WrapLogical(const QString &logical, int width);
    // Where a too long row is split (a character index).
    int WrapPosition(int line, int width, int window) const;
    // Whether the text wrapped at the width the text area has without the
    // vertical bar makes fewer than `rows` rows.
    bool FitsWithoutVerticalBar(int rows);

    // Long lines force soft wrap on or off: at once, or when the edit that
    // asked for it is complete.
    void LongLineWrapChanged();
    void ApplyLongLineWrap();
    // The rows are soft wrapped now: a long-line switch asked for during an
    // edit changes the flag at once and the rows when the edit ends.
    bool RowsWrapped() const { return WordWrap || LongLineWrap != LongWrapPending; }
    // A long-line switch waits for the edit that asked for it to end.
    bool LongWrapPending = false;
    // On while the switch reflows the rows: the text stays as it is, so the
    // line-change rebuild the reflow calls never switches back.
    bool LongWrapApplying = false;
    // The row count the line-change rebuild last laid out (-1: none).
    int ReportedRows = -1;
    // Records a whole-row replacement brings along (ReplaceAllRows), taken by
    // the control when the store reports the new text.
    TQxRowRecords *PendingRecords = nullptr;

    // Store only: tuning of the idle slices and holding them (see
    // TQxWrapState).
    void SetWrapAtOnceRows(int rows) { WrapAtOnceRows = rows; }
    void SetWrapStepRows(int rows) { WrapStepRows = rows; }
    void SetWrapHeld(bool held) { WrapHeld = held; }
    // Rows wait for their reflow in idle slices.
    bool WrapPending() const { return !FPending.empty() || FBuild; }
    // Reflows waiting rows for about budgetMs (0: all of them, negative: one
    // step); true when none are left.
    bool RunWrapSlice(int budgetMs);
    void FinishWrap() { RunWrapSlice(0); }
    // Rows inserted (count > 0) or removed at line, or row line replaced
    // (count 0): the waiting rows move, a rebuild drops what it read there.
    void WrapRowsShifted(int line, int count);
    void StopWrap();
    // The rows just put in at once came with their extents measured.
    bool ExtentsKnown() const { return FExtentsKnown; }

private:
    TQxMemoCore &FMemo;
    TQxEditView &FView;
    // Rows still to reflow at FSliceWidth, as row ranges [first, end) in
    // the order the slices take them.
    std::vector<std::pair<int, int>> FPending;
    int FSliceWidth = 0;
    int FShiftMuted = 0;
    bool FQueued = false;
    // Context of the queued slice (drops it with the control).
    std::unique_ptr<QObject> FIdle;
    // When most lines change, the slices build the new rows aside and put
    // them in at once (the tables take rows in the middle slowly).
    struct TBuild;
    std::unique_ptr<TBuild> FBuild;
    bool FExtentsKnown = false;

    void BuildWrapStep(int end);
    void FinishWrapBuild();
    void QueueWrapSlice(int delayMs);
    // Reflows whole logical lines of rows first..last at width keeping the
    // caret, selection, bookmarks and top row on their text; the change in
    // the number of rows.
    int ReflowSpan(int first, int last, int width);
    // Reflows the waiting rows of [first, end) that need it; the new end.
    int ReflowChunk(int first, int end, int *changedRows = nullptr);
    // Reflows the waiting rows in rows from..to while any remain there.
    void ReflowPendingIn(int from, int to, bool followTop);
    bool WrapInSlices(bool restoreCaret);
    // Rewraps only the logical lines whose rows change at width, when they
    // are few; false (nothing done) when a whole rebuild is cheaper.
    bool RewrapChangedOnly(int width, int tab);
    // The runs of rows among [first, end) whose logical lines change at
    // width (a lone row without tabs that is shorter fits as it is); false
    // as soon as more than maxRuns runs or maxRows rows are found.
    using TRowRuns = std::vector<std::pair<int, int>>;
    bool RowsToReflow(int first, int end, int width, int tab, TRowRuns &runs, int maxRuns = INT_MAX,
                      qint64 maxRows = std::numeric_limits<qint64>::max()) const;
    // A switch or a reflow of the user's wrap starts the change marks afresh.
    void ClearChangeMarks();
    void ReplaceAllRows(QList<QString> &&rows, TQxRowRecords &&attributes);
    void ReplaceAllRows(TQxLineStore &&rows, TQxRowRecords &&attributes);
    // The store's text cut into rows of the given lengths, which add up to
    // it.
    void ReplaceAllRows(const std::vector<std::uint32_t> &lengths, TQxRowRecords &&attributes);
    void ReplaceAllRowsBy(int count, TQxRowRecords &&attributes, const std::function<void()> &replace);
};

} // namespace qx

// Soft word wrap of the control: the document keeps its whole lines, and
// the view lays them out in rows (TQxRowLayout).
//
// Rows are the plain layout of their line at the wrap width: a change of the
// document lays out the lines it brought (an edit inside a long line only
// the rows around it), a resize or a mode switch lays out all of them. A big
// document gets the rows on screen (and the caret's) at once and the rest in
// idle slices; meanwhile a line not laid out takes one row, so the text,
// offsets, undo and saving never depend on how far the slices got.

#include "editor/core/QxWrapRows.h"
#include "editor/core/QxLineStates.h"
#include "editor/core/QxMemoBrackets.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "editor/core/QxRowBreaks.h"
#include "text/QxStoreChange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace qx {

using namespace memo_p;

namespace {

// Lines [first, end) are no longer waiting.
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

// Lines inserted (count > 0) or removed at `line`: the waiting lines move
// with their text; lines inserted inside a waiting range wait as well.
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

// A place in lines after `removed` lines at `first` were replaced by
// `inserted` ones: behind them it moves along, inside them it goes to the
// start of the first line the change left.
void ShiftPlace(TQxPos &pos, int first, int removed, int inserted)
{
    if (pos.Line >= first + removed)
        pos.Line += inserted - removed;
    else if (pos.Line >= first && removed > 0)
        pos = {first, 0};
}

} // namespace

// The caret, the selection's ends, the track point and the top row as places
// in the document's lines, which a new layout of the rows does not change.
struct TQxWrapRows::TKept
{
    TQxPos Caret, SelStart, SelEnd, Track, Top;
    bool HadSelection = false;
    bool TrackAtCaret = false;

    // `textChanged`: the text changed under the rows (the layout follows
    // it): no row is read.
    explicit TKept(const TQxEditView &view, bool textChanged = false)
    {
        const TQxRowMap &rows = view.Rows();
        const TQxSelection &sel = view.Selection();
        // A column in the free space past a row's end is kept at the end:
        // the rows laid out anew may have no free space there.
        auto place = [&rows, textChanged](int line, int col) {
            if (!textChanged && line >= 0 && line < rows.Count())
                col = std::clamp(col, 0, rows.Length(line));
            return rows.FilePos({line, col});
        };
        HadSelection = view.HasSelection();
        Caret = place(sel.CaretLine, sel.CaretCol);
        SelStart = place(sel.SelStartLine, sel.SelStartCol);
        SelEnd = place(sel.SelEndLine, sel.SelEndCol);
        Track = place(sel.TrackLine, sel.TrackCol);
        TrackAtCaret = sel.TrackLine == sel.CaretLine && sel.TrackCol == sel.CaretCol;
        Top = rows.FilePos({view.Metrics().TopLine, 0});
    }
    void Shift(int first, int removed, int inserted)
    {
        for (TQxPos *p : {&Caret, &SelStart, &SelEnd, &Track, &Top})
            ShiftPlace(*p, first, removed, inserted);
    }
    // Back on the rows as they are now; through the caret's setters (which
    // clamp it and scroll to it) when `setters`.
    void Restore(TQxEditView &view, bool setters) const
    {
        const TQxRowMap &rows = view.Rows();
        TQxSelection &sel = view.Selection();
        const TQxPos top = rows.RowPos(Top);
        view.Metrics().TopLine = std::max(0, top.Line);
        const TQxPos caret = rows.RowPos(Caret);
        if (setters) {
            view.SetCaretLine(caret.Line);
            view.SetCaretCol(caret.Col);
        } else {
            sel.CaretLine = caret.Line;
            sel.CaretCol = caret.Col;
        }
        const TQxPos track = TrackAtCaret ? TQxPos{sel.CaretLine, sel.CaretCol} : rows.RowPos(Track);
        sel.TrackLine = track.Line;
        sel.TrackCol = track.Col;
        if (!HadSelection) {
            sel.SelStartLine = sel.SelEndLine = sel.CaretLine;
            sel.SelStartCol = sel.SelEndCol = sel.CaretCol;
            return;
        }
        const TQxPos start = rows.RowPos(SelStart), end = rows.RowPos(SelEnd);
        sel.SelStartLine = start.Line;
        sel.SelStartCol = start.Col;
        sel.SelEndLine = end.Line;
        sel.SelEndCol = end.Col;
    }
};

TQxWrapRows::TQxWrapRows(TQxMemoCore &memo, TQxEditView &view) : FMemo(memo), FView(view) {}

TQxWrapRows::~TQxWrapRows() = default;

// ---- width ----------------------------------------------------------------------------------

int TQxWrapRows::WrapWidth(int row)
{
    // One width for every row: the rows are the plain layout of their line,
    // whichever lines an edit or a resize lays out (RowBreakIndex counts
    // wide characters as the two cells they take).
    (void)row;
    const int columns = FView.VisibleMetric(0);
    const int cw = std::max(1, FView.Metrics().CharWidth);
    const int pixel = (WordWrap || !LongLineWrap) ? (columns - 1) * cw : 512 * cw;
    return std::max(16, pixel / cw);
}

int TQxWrapRows::Tab() const
{
    return std::max(1, FMemo.EditOptions().TabSize);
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
    const int tab = Tab();
    // Lines as they come, until there are enough rows; a line longer than
    // the rows still wanted can hold is not read further.
    const TQxMemoStrings *s = FMemo.Lines();
    const int count = StoreCount(s);
    int made = 0;
    QString buffer;
    for (int line = 0; line < count && made < rows; ++line) {
        QStringView rest = StoreRead(s, line, buffer);
        for (int index = 0; made < rows; rest = rest.mid(index)) {
            ++made;
            index = RowBreakIndex(rest, width, window, tab);
            if (index < 0)
                break;
        }
    }
    return made < rows;
}

// ---- laying out -----------------------------------------------------------------------------

int TQxWrapRows::LayOutLines(int first, int end)
{
    const TQxMemoStrings *s = FMemo.Lines();
    end = std::min(end, std::min(StoreCount(s), FLayout.LineCount()));
    first = std::max(0, first);
    // A line of bytes without a tab, shorter than the width, takes one
    // column a character: one row, told without widening it.
    const int width = FWidth;
    const auto fits = [s, width](int line) {
        const TQxLineChars chars = StoreChars(s, line);
        return !chars.IsWide() && chars.Size < width && !chars.Contains(u'\t');
    };
    const int gained = FLayout.LayOutRange(
        first, end, [s](int line, QString &buffer) { return StoreRead(s, line, buffer); }, FWidth, FTab, fits);
    // The painter's row start states from there on were of other rows.
    if (first < end)
        FMemo.States().RowsChangedFrom(FLayout.FirstRowOf(first));
    CountShown();
    return gained;
}

void TQxWrapRows::CountShown()
{
    // Wrapped rows have no fold: every row is shown. What was measured of
    // the rows before is of other rows.
    FView.HiddenRows().VisibleCount = FView.Rows().Count();
    ++FView.Caches().Revision;
}

void TQxWrapRows::LayOutPending(int first, int end)
{
    for (bool found = true; found;) {
        found = false;
        for (const auto &[a, b] : FPending) {
            if (b > first && a < end) {
                const int from = std::max(a, first), to = std::min(b, end);
                LayOutLines(from, to);
                RemoveRange(FPending, from, to);
                found = true;
                break;
            }
        }
    }
}

void TQxWrapRows::ReflowPendingIn(int from, int to, bool followTop)
{
    if (FPending.empty() || !FActive)
        return;
    const TKept kept(FView);
    // Every pass lays out waiting lines, so this ends: the lines shown may
    // take more rows once laid out, and bring more lines off the screen.
    for (int pass = 0; pass < 64; ++pass) {
        if (followTop) {
            from = FView.Metrics().TopLine;
            to = from + std::max(1, FView.VisibleRows()) + 2;
        }
        const int rows = FLayout.RowCount();
        if (rows == 0)
            break;
        from = std::clamp(from, 0, rows - 1);
        to = std::clamp(to, from + 1, rows);
        const int first = FLayout.LineOf(from), end = FLayout.LineOf(to - 1) + 1;
        bool waiting = false;
        for (const auto &[a, b] : FPending)
            waiting = waiting || (b > first && a < end);
        if (!waiting)
            break;
        LayOutPending(first, end);
        kept.Restore(FView, false);
    }
}

void TQxWrapRows::RewrapRows(int first, int last, bool restoreCaret)
{
    // An edit's rows follow the document as it changes (FollowChange).
    if (!FActive || FLineEdit > 0 || FLayout.RowCount() == 0)
        return;
    if (WordWrap && FView.VisibleMetric(0) <= 15)
        return;
    if (std::max(16, WrapWidth(0)) != FWidth || Tab() != FTab) {
        WrapAllLines(restoreCaret);
        return;
    }
    const int rows = FLayout.RowCount();
    first = std::clamp(first, 0, rows - 1);
    last = std::clamp(std::max(first, last), 0, rows - 1);
    const TKept kept(FView);
    const int l1 = FLayout.LineOf(first), l2 = FLayout.LineOf(last);
    RemoveRange(FPending, l1, l2 + 1);
    const int gained = LayOutLines(l1, l2 + 1);
    kept.Restore(FView, restoreCaret && FView.Selection().CaretTracking);
    if (gained != 0)
        FMemo.LinesChanged(false);
    else
        FMemo.RepaintAll();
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

void TQxWrapRows::Deactivate()
{
    if (!FActive)
        return;
    FActive = false;
    FPending.clear();
    FLayout.Reset(0);
    FMemo.States().RowsLaidOut();
    CountShown();
}

void TQxWrapRows::WrapAllLines(bool restoreCaret)
{
    const int count = StoreCount(FMemo.Lines());
    if (count == 0 || !IsWrapped())
        return;
    const TKept kept(FView);
    if (WordWrap && FView.VisibleMetric(0) <= 15) {
        // Too narrow to wrap in, the rows are whole lines; still no free
        // space past a line end, as on wrapped rows: the caret and selection
        // go back inside their lines.
        Deactivate();
        kept.Restore(FView, false);
        FView.ClampSelectionToRows();
        FMemo.RepaintAll();
        return;
    }
    FMemo.Folding().FoldingAvailable = false;
    FMemo.Folding().SwitchesChanged();
    FWidth = std::max(16, WrapWidth(0));
    FTab = Tab();
    FLayout.Reset(count);
    FPending.clear();
    FActive = true;
    FMemo.States().RowsLaidOut();
    CountShown();
    // A switch or a reflow of the user's wrap starts the change marks afresh.
    if (WordWrap)
        ClearChangeMarks();
    if (WrapInSlices(kept, restoreCaret))
        return;
    LayOutLines(0, count);
    kept.Restore(FView, restoreCaret && LongLineWrap);
    if (kept.HadSelection)
        FMemo.RepaintAll();
    FMemo.LinesChanged(false);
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
    const TKept kept(FView);
    Deactivate();
    LongLineWrap = false;
    if (StoreCount(FMemo.Lines()) == 0)
        return;
    {
        TTrackingOff off(&FMemo);
        kept.Restore(FView, false);
    }
    if (kept.HadSelection)
        FMemo.RepaintAll();
    if (!refresh)
        return;
    FMemo.Folding().UpdateFoldingAvailable();
    // Folding is back: the fold data the wrap dropped is made again.
    if (FMemo.Folding().FoldingInForce())
        FMemo.Folding().ResetFolding(0, StoreCount(FMemo.Lines()) - 1);
    FView.Selection().CaretTracking = true;
    FMemo.RepaintAll();
    FMemo.LinesChanged(false);
    // A line past the long-line limit has just been wrapped again: the
    // caret's place comes from its place in the lines.
    const TQxPos caret = FView.Rows().RowPos(kept.Caret);
    FView.SetCaretLine(caret.Line);
    FView.SetCaretCol(caret.Col);
}

void TQxWrapRows::ReflowAfterResize()
{
    auto &selection = FView.Selection();
    if (!IsWrapped() || !selection.CaretTracking)
        return;
    // The rows are laid out at the width already: nothing moves.
    const bool same = FActive && std::max(16, WrapWidth(0)) == FWidth && Tab() == FTab &&
                      FLayout.LineCount() == StoreCount(FMemo.Lines());
    if (!same) {
        QScopedValueRollback<bool> rewrap(InRewrap, true);
        const TKept kept(FView);
        Rewrap(0, false, true);
        kept.Restore(FView, true);
    }
    // The bars follow the new rows (a layout while InRewrap keeps the old).
    FView.LayoutScrollBars(true);
    // Following the caret may have scrolled onto lines still waiting.
    ReflowPendingIn(0, 0, true);
    FMemo.RepaintAll();
}

// ---- following the document ------------------------------------------------------------------

void TQxWrapRows::FollowChange(const TQxStoreChange &change)
{
    if (!FActive)
        return;
    using TKind = TQxStoreChange::TKind;
    const int count = StoreCount(FMemo.Lines());
    switch (change.Kind) {
    case TKind::Format:
        return;
    case TKind::Reload: {
        // A new text: laid out afresh, its screen at once when big.
        std::optional<TKept> kept;
        if (FLineEdit == 0)
            kept.emplace(FView, true);
        if (kept)
            kept->Shift(0, FLayout.LineCount(), count);
        FLayout.Reset(count);
        FPending.clear();
        if (count > WrapAtOnceRows && QCoreApplication::instance()) {
            FPending.emplace_back(0, count);
            QueueWrapSlice(0);
        } else {
            LayOutLines(0, count);
        }
        if (kept)
            kept->Restore(FView, false);
        return;
    }
    case TKind::Line: {
        const int line = change.First;
        if (line < 0 || line >= FLayout.LineCount())
            return;
        for (const auto &[a, b] : FPending)
            if (line >= a && line < b)
                return;
        std::optional<TKept> kept;
        if (FLineEdit == 0)
            kept.emplace(FView, true);
        // An edit inside the line lays out only the rows around it.
        if (change.Column >= 0) {
            FLayout.Edited(line, StoreChars(FMemo.Lines(), line), change.Column, change.ColumnRemoved,
                           change.ColumnInserted, FWidth, FTab);
        } else {
            QString buffer;
            FLayout.LayOut(line, StoreRead(FMemo.Lines(), line, buffer), FWidth, FTab);
        }
        if (kept)
            kept->Restore(FView, false);
        return;
    }
    case TKind::Text:
        break;
    }
    const int first = std::clamp(change.First, 0, FLayout.LineCount());
    const int removed = std::min(change.Removed, FLayout.LineCount() - first);
    std::optional<TKept> kept;
    if (FLineEdit == 0)
        kept.emplace(FView, true);
    if (kept)
        kept->Shift(first, removed, change.Inserted);
    FLayout.Remove(first, removed);
    ShiftRanges(FPending, first, -removed);
    FLayout.Insert(first, change.Inserted);
    ShiftRanges(FPending, first, change.Inserted);
    if (change.Inserted > WrapAtOnceRows && QCoreApplication::instance()) {
        FPending.emplace_back(first, first + change.Inserted);
        QueueWrapSlice(0);
    } else {
        LayOutLines(first, first + change.Inserted);
    }
    if (kept)
        kept->Restore(FView, false);
}

void TQxWrapRows::BeginLineEdit()
{
    if (FLineEdit > 0 || !FActive) {
        ++FLineEdit;
        return;
    }
    // Read in rows, before the view shows lines.
    const TKept kept(FView);
    ++FLineEdit;
    TQxSelection &sel = FView.Selection();
    FEditCaret = {sel.CaretLine, sel.CaretCol};
    sel.CaretLine = kept.Caret.Line;
    sel.CaretCol = kept.Caret.Col;
    sel.SelStartLine = kept.SelStart.Line;
    sel.SelStartCol = kept.SelStart.Col;
    sel.SelEndLine = kept.SelEnd.Line;
    sel.SelEndCol = kept.SelEnd.Col;
    sel.TrackLine = kept.Track.Line;
    sel.TrackCol = kept.Track.Col;
    FEditTop = kept.Top;
    FView.Metrics().TopLine = kept.Top.Line;
    CountShown();
}

void TQxWrapRows::EndLineEdit()
{
    if (FLineEdit == 0 || --FLineEdit > 0 || !FActive)
        return;
    const TQxRowMap &rows = FView.Rows();
    TQxSelection &sel = FView.Selection();
    const TQxPos caretBefore = FEditCaret;
    auto back = [&](int &line, int &col) {
        const TQxPos p = rows.RowPos({line, col});
        line = p.Line;
        col = p.Col;
    };
    back(sel.CaretLine, sel.CaretCol);
    back(sel.SelStartLine, sel.SelStartCol);
    back(sel.SelEndLine, sel.SelEndCol);
    back(sel.TrackLine, sel.TrackCol);
    // The top row stays on its text unless the edit scrolled.
    const int topLine = FView.Metrics().TopLine;
    const TQxPos top = rows.RowPos(topLine == FEditTop.Line ? FEditTop : TQxPos{topLine, 0});
    FView.Metrics().TopLine = std::max(0, top.Line);
    CountShown();
    // What the edit laid out meanwhile was measured in lines; the caret is
    // brought into view in the rows.
    if (sel.CaretTracking) {
        FView.LayoutScrollBars(false);
        if (sel.CaretLine != caretBefore.Line || sel.CaretCol != caretBefore.Col)
            FView.EnsureCaretVisible(true, true);
    }
    // The bracket pair at the caret waited for the rows.
    TQxMemoBrackets::MatchBracketPair(FMemo);
    FMemo.RepaintAll();
}

// ---- idle slices ------------------------------------------------------------------------------

void TQxWrapRows::StopWrap()
{
    // Lines still waiting take one row: the layout stays consistent.
    FPending.clear();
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
    if (!WrapPending())
        return true;
    if (!FActive || !IsWrapped() || StoreCount(FMemo.Lines()) == 0) {
        FPending.clear();
        return true;
    }
    // Not while an edit is half done; an idle slice also waits for a
    // synchronised edit (it keeps row numbers) and for a reader holding the
    // rows.
    if (FMemo.FEditDepth > 0 || InRewrap ||
        (budgetMs > 0 && (FMemo.FSyncEdit.SyncEditActive || WrapHeld))) {
        if (budgetMs > 0)
            QueueWrapSlice(50);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // A scroll meanwhile may have brought waiting lines on screen: those first.
    ReflowPendingIn(0, 0, true);
    const TKept kept(FView);
    while (!FPending.empty()) {
        const auto [a, b] = FPending.front();
        const int end = std::min(b, a + std::max(1, WrapStepRows));
        LayOutLines(a, end);
        RemoveRange(FPending, a, end);
        if (budgetMs < 0 || (budgetMs > 0 && timer.elapsed() >= budgetMs))
            break;
    }
    kept.Restore(FView, false);
    CountShown();
    FView.UpdateMaxLineWidth(false);
    if (!WrapPending()) {
        FMemo.LinesChanged(false);
        // A slice never scrolls: the top row stays on its text.
        kept.Restore(FView, false);
        FView.LayoutScrollBars(false);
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
    for (size_t line = 0; line < lineRecords.Attributes.size(); ++line) {
        TAttribute &a = lineRecords.Attributes[line];
        a.Modified = false;
        a.ChangeCount = 0;
    }
    lineRecords.ChangeMarksMaybe = false;
}

bool TQxWrapRows::WrapInSlices(const TKept &kept, bool restoreCaret)
{
    const int count = StoreCount(FMemo.Lines());
    if (count <= WrapAtOnceRows || !QCoreApplication::instance())
        return false;
    // Every line takes one row until laid out. Below the screen first, then
    // above.
    const int top = std::clamp(kept.Top.Line, 0, count);
    if (top < count)
        FPending.emplace_back(top, count);
    if (top > 0)
        FPending.emplace_back(0, top);
    LayOutPending(kept.Caret.Line, kept.Caret.Line + 1);
    kept.Restore(FView, restoreCaret && LongLineWrap);
    ReflowPendingIn(0, 0, true);
    CountShown();
    FView.UpdateMaxLineWidth(false);
    FMemo.LinesChanged(false);
    // LinesChanged may have moved the top row onto waiting lines.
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
    // Switching the wrap starts the undo history afresh.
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
    // One switch per change, whatever the rows measure once laid out.
    QScopedValueRollback<bool> applying(LongWrapApplying, true);
    if (LongLineWrap)
        WrapAll();
    else
        Unwrap(true);
}

} // namespace qx

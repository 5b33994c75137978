#pragma once

#include "editor/core/QxPosition.h"
#include "editor/core/QxRowLayout.h"

#include <QObject>

#include <memory>
#include <utility>
#include <vector>

namespace qx {

class TQxMemoCore;
class TQxEditView;
struct TQxStoreChange;

// Soft wrap and long-line wrap, and the slices that lay the rows out.
struct TQxWrapState
{
    bool WordWrap = false;
    bool LongLineWrap = false;
    bool InRewrap = false;
    // Documents of more lines than this lay out the rows on screen at once
    // and the rest in idle slices; until then a line not laid out takes one
    // row, so every operation sees a consistent text.
    int WrapAtOnceRows = 20000;
    // Lines a slice lays out in one step.
    int WrapStepRows = 4096;
    // While set, idle slices leave the rows as they are: a reader walks
    // them across an event loop (printing).
    bool WrapHeld = false;
};

// The rows soft wrap lays the document's whole lines out in (TQxRowLayout):
// the document keeps its lines, the rows are the view's alone. A relayout
// (a switch, a width change, the idle slices) keeps the caret, selection and
// top row on their text. While an edit runs the view shows lines: the edit
// works on the document's lines, and the caret and selection are places in
// them until it ends (BeginLineEdit, EndLineEdit). The view holds one
// (TQxEditView::WrapRows()).
class TQxWrapRows : public TQxWrapState
{
public:
    TQxWrapRows(TQxMemoCore &memo, TQxEditView &view);
    ~TQxWrapRows();
    TQxWrapRows(const TQxWrapRows &) = delete;
    TQxWrapRows &operator=(const TQxWrapRows &) = delete;

    bool IsWrapped() const { return WordWrap || LongLineWrap; }
    void SetWordWrap(bool value);
    // Lays out the lines again from row `start` (all: every line).
    void Rewrap(int start, bool restoreCaret, bool all);
    // Lays out the lines that touch rows first..last.
    void RewrapRows(int first, int last, bool restoreCaret);
    void WrapAllLines(bool restoreCaret);
    void WrapAll();
    void Unwrap(bool refresh);
    void ReflowAfterResize();
    // Wrap width of a row in visual columns.
    int WrapWidth(int row);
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
    // On while the switch lays out the rows: the text stays as it is, so the
    // line-change rebuild the relayout calls never switches back.
    bool LongWrapApplying = false;
    // The row count the line-change rebuild last laid out (-1: none).
    int ReportedRows = -1;

    // ---- the layout ----------------------------------------------------------
    // The rows are laid out lines now (not while an edit runs).
    bool RowsLaidOut() const { return FActive && FLineEdit == 0; }
    // The rows are laid out, or would be but for an edit under way.
    bool LayoutActive() const { return FActive; }
    const TQxRowLayout &Layout() const { return FLayout; }
    TQxRowLayout &Layout() { return FLayout; }
    // The document changed: the layout follows its lines (the lines a
    // change brings in are laid out, or wait for the slices), and outside
    // an edit the caret, selection and top row stay on their text. Called
    // before anyone reads rows of the changed text.
    void FollowChange(const TQxStoreChange &change);
    // An edit begins and ends (they nest): meanwhile rows are lines, and
    // the caret, selection and top row are places in the lines.
    void BeginLineEdit();
    void EndLineEdit();
    bool InLineEdit() const { return FLineEdit > 0; }

    // Store only: tuning of the idle slices and holding them (see
    // TQxWrapState).
    void SetWrapAtOnceRows(int rows) { WrapAtOnceRows = rows; }
    void SetWrapStepRows(int rows) { WrapStepRows = rows; }
    void SetWrapHeld(bool held) { WrapHeld = held; }
    // Lines wait for their layout in idle slices.
    bool WrapPending() const { return !FPending.empty(); }
    // Lays out waiting lines for about budgetMs (0: all of them, negative:
    // one step); true when none are left.
    bool RunWrapSlice(int budgetMs);
    void FinishWrap() { RunWrapSlice(0); }
    void StopWrap();

private:
    TQxMemoCore &FMemo;
    TQxEditView &FView;
    TQxRowLayout FLayout;
    // The layout mirrors the lines (wrapped); off, rows are lines.
    bool FActive = false;
    int FWidth = 16;
    int FTab = 4;
    int FLineEdit = 0;
    // The top row's place while an edit runs, and the caret's row place
    // when it began.
    TQxPos FEditTop;
    TQxPos FEditCaret;
    // Lines still to lay out, as ranges [first, end) in the order the
    // slices take them.
    std::vector<std::pair<int, int>> FPending;
    bool FQueued = false;
    // Context of the queued slice (drops it with the control).
    std::unique_ptr<QObject> FIdle;

    struct TKept;
    int Tab() const;
    // Lays out lines first..end - 1 at the layout's width: the rows gained.
    int LayOutLines(int first, int end);
    // Lays out the waiting lines among first..end - 1.
    void LayOutPending(int first, int end);
    // Lays out the waiting lines shown in rows from..to (the screen's rows
    // when followTop).
    void ReflowPendingIn(int from, int to, bool followTop);
    bool WrapInSlices(const TKept &kept, bool restoreCaret);
    void QueueWrapSlice(int delayMs);
    // A switch or a reflow of the user's wrap starts the change marks afresh.
    void ClearChangeMarks();
    void Deactivate();
    // The count of rows shown follows the layout.
    void CountShown();
};

} // namespace qx

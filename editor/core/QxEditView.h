#pragma once

#include <cstdint>

#include "editor/core/QxHiddenRows.h"
#include "editor/core/QxMemoView.h"
#include "editor/core/QxPosition.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxViewState.h"
#include "editor/core/QxWrapRows.h"
#include "text/QxGapVector.h"
#include "text/QxStoreChange.h"

#include <QRect>
#include <QString>

namespace qx {

class TQxDocument;
class TQxMemoCore;

enum TScrollBarKind
{
    sbHorizontal,
    sbVertical
};

// The control's view of its text: the caret and its moves, the selection,
// offsets, the rows soft wrap and folding make of the lines, and the
// geometry and scrolling of the text area. The control holds one
// (TQxMemoCore::EditView()); the view holds the caret, selection, metrics,
// scroll values and the rest of its state (QxViewState.h), and the row map
// (WrapRows(), HiddenRows()). It watches the control's document: its rows
// follow the lines each change inserts or removes.
class TQxEditView final : private IQxStoreWatcher
{
public:
    explicit TQxEditView(TQxMemoCore &memo);
    ~TQxEditView() override;
    TQxEditView(const TQxEditView &) = delete;
    TQxEditView &operator=(const TQxEditView &) = delete;

    // ---- the view's state, to read or to write in place ---------------------
    // Written here, a value is stored only, without scrolling, notifying or
    // repainting: a caller puts back a state it saved, or sets a value and
    // repaints itself.
    TQxSelection &Selection() { return FSelection; }
    const TQxSelection &Selection() const { return FSelection; }
    TQxMetrics &Metrics() { return FMetrics; }
    const TQxMetrics &Metrics() const { return FMetrics; }
    TQxPaintState &PaintState() { return FPaint; }
    const TQxPaintState &PaintState() const { return FPaint; }
    // Counts the changes of the text the view has followed.
    std::uint64_t TextRevision() const { return FTextRevision; }
    TQxMouseState &MouseState() { return FMouse; }
    const TQxMouseState &MouseState() const { return FMouse; }
    TQxPopupState &PopupState() { return FPopup; }
    const TQxPopupState &PopupState() const { return FPopup; }
    TQxPrintState &PrintState() { return FPrint; }
    const TQxPrintState &PrintState() const { return FPrint; }
    // What it measured of the rows: caches, written also where the view is
    // only read.
    TQxRowCaches &Caches() const { return FCaches; }

    // ---- the window that shows it -------------------------------------------
    // What the view measures with and asks to repaint: the widget's adapter,
    // or a headless one of its own while there is none.
    IQxMemoView *Window() const { return FWindow; }
    // Stores it (none: the view's own headless one); the metrics are not
    // measured again.
    void SetWindow(IQxMemoView *window);
    // The character width and line height of the font, measured in the window.
    void MeasureMetrics();

    // ---- the row map -------------------------------------------------------
    // Which rows show which lines, and places in rows as places in lines.
    const TQxRowMap &Rows() const { return FRows; }
    // The rows soft wrap splits the lines into, and the rows folding hides.
    TQxWrapRows &WrapRows() { return FWrapRows; }
    const TQxWrapRows &WrapRows() const { return FWrapRows; }
    const TQxWrapState &WrapState() const { return FWrapRows; }
    TQxHiddenRows &HiddenRows() { return FHiddenRows; }
    const TQxHiddenRows &HiddenRows() const { return FHiddenRows; }

    // ---- the document it shows (QxEditViewWatch.cpp) ------------------------
    // Hears of `document`'s changes from now on (none: of no document's).
    // The control watches it first: when the view hears of a change, the
    // per-line records have already followed it.
    void Watch(TQxDocument *document);

    // ---- caret (QxEditViewCaret.cpp) ---------------------------------------
    void SetCaretPos(TQxPos pos);
    void SetCaretCol(int value);
    void SetCaretLine(int value);
    // The column of `pos` moved off the second half of a surrogate pair:
    // past the pair when `forward`, else to its start.
    int PairBoundary(TQxPos pos, bool forward) const;
    void MoveCaret(int deltaCol, int deltaLine, int flags);
    void MoveWordLeft();
    void MoveWordRight();
    void MovePage(int direction, int flags);
    void MoveHome(int flags);
    void MoveEnd(int flags);
    void GotoLineCol(TQxPos pos);
    void MoveCaretTo(TQxPos pos);
    void MoveCaretToPoint(int x, int y);
    void ShowCaret(bool show);
    void MoveLeftPastStart();
    void ShowCaretIfAllowed();
    // Caret notifications off (true) during a load, on again (false) after;
    // calls nest.
    void SuspendCaretTracking(bool suspend);
    // The furthest the caret may stand on `line`: kMaxFreeColumns beyond its end.
    int MaxCaretCol(int line) const;

    // ---- offsets and selection (QxEditViewSelection.cpp) -------------------
    qint64 PosToOffset(TQxPos pos) const;
    // Offsets outside the text give the start.
    TQxPos OffsetToPos(qint64 offset) const;
    // Offsets of the row starts: entry i is the offset of row i, entry
    // Count that just past the last line break (a soft break counts none).
    const TQxOffsetGapVector &LineStarts() const;
    qint64 GetSelStart() const;
    void SetSelStart(qint64 offset);
    void SetSelLength(qint64 length);
    qint64 GetSelLength();
    QString GetSelText() const;
    bool HasSelection() const;
    void SelectAll();
    void ClearSelection(bool notify);
    void ExtendSelectionToCaret();
    // Anchor at start, end on endLine in start's column; caret and track
    // point stay.
    void SetSelectionRange(TQxPos start, int endLine);
    // The selection as text, line breaks as CR LF (soft wraps none).
    QString StreamSelText() const;
    // Wrapped rows and the notepad caret leave no selection column past a
    // line end.
    void ClampSelectionToRows();

    // ---- geometry and scrolling (QxEditViewGeometry.cpp) --------------------
    int VisibleMetric(int kind);
    void EnsureCaretVisible(bool horizontal, bool vertical);
    void SetTopLine(int line);
    void SetLeftCol(int col);
    void ScrollBy(TScrollBarKind bar, int delta);
    void ScrollPages(TScrollBarKind bar, int count);
    // The scroll bars' events: `requested` is the position the user asked
    // for (page codes already applied by the caller).
    void ScrollBarScrolled(TScrollBarKind bar, int requested);
    // A bar's position changed: clamped as the bars do it, the horizontal
    // one then sets LeftCol.
    void ScrollBarChanged(TScrollBarKind bar, int position);
    void LayoutScrollBars(bool repaintGutter);
    int ColumnToCharIndex(int line, int visualColumn) const;
    int ColumnToX(TQxPos pos, bool printing) const;
    // The place under a point, in pixels.
    TQxPos PointToPos(int x, int y, bool printing);
    TQxPos XToPos(int x, int y, bool printing);
    QRect PosToRect(TQxPos pos);
    QRect LineRect(int line);
    QRect LinesRect(int line1, int line2);
    // The text area's size in pixels.
    int TextWidth();
    int TextHeight();
    // Columns the horizontal scroll bar spans.
    int HorizontalRange();
    // Hands the scroll bar values to the view.
    void PushScrollBars();
    // Whole rows the text area shows.
    int VisibleRows() const;
    // Measures the longest line again for the horizontal scroll bar.
    void UpdateMaxLineWidth(bool joined);
    // The extent of the widest row (joined: of the widest run of rows a
    // soft wrap made of one line), 100 columns past it and at least 400.
    int ComputeMaxLineWidth(bool joined) const;

private:
    TQxMemoCore &FMemo;
    TQxDocument *FWatched = nullptr;
    // Lines about to go that a collapsed fold hides (StoreChanging).
    int FHiddenRemoved = 0;
    // Loads under way, and the caret tracking to put back after them.
    int FTrackingSuspended = 0;
    bool FSavedTracking = true;
    // The bars' layout is reflowing soft-wrapped rows to the columns a bar
    // that came or went left.
    int FBarsReflow = 0;
    TQxSelection FSelection;
    TQxMetrics FMetrics;
    TQxPaintState FPaint;
    std::uint64_t FTextRevision = 0;
    TQxMouseState FMouse;
    TQxPopupState FPopup;
    TQxPrintState FPrint;
    mutable TQxRowCaches FCaches;
    std::unique_ptr<TQxHeadlessView> FOwnWindow;
    IQxMemoView *FWindow = nullptr;
    TQxWrapRows FWrapRows{FMemo, *this};
    TQxHiddenRows FHiddenRows{FMemo, *this};
    TQxRowMap FRows{FMemo, *this};

    void StoreChanging(const TQxStoreChange &change) override;
    void StoreChanged(const TQxStoreChange &change) override;
    void DropRowStates(const TQxStoreChange &change);
    QString ColumnSelText() const;
    int ExtentUnjoined() const;
};

} // namespace qx

#pragma once

// The state a view of the text keeps: the caret and selection, the font
// metrics and scrolling, what the caret and the painter tell each other,
// a mouse gesture, the typing aids' pop-ups and a print run. The control's
// view (TQxEditView) holds one of each.

#include "editor/core/QxPosition.h"
#include "text/QxGapVector.h"
#include "text/QxStepVector.h"

#include <QFont>
#include <QPoint>
#include <QStringList>

#include <cstdint>

namespace qx {

enum TScrollMode
{
    smAuto,
    smStrict
};
enum TScrollStyle
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};
enum TBorderStyle
{
    bsNone,
    bsSingle
};
enum TAutoHintParameters
{
    hpAuto,
    hpManual,
    hpNone
};
enum TAutoHintParameterPosition
{
    hpBelowCode,
    hpAboveCode
};

// Scroll bar values the core computes; the widget shows them.
struct TScrollBarState
{
    int Max = 0;
    int PageSize = -1;
    int Position = 0;
    bool Visible = false;
};

// The caret and the selection. The anchor (SelStart*) is where the
// selection began and the end (SelEnd*) follows the caret; Track* is the
// point a shift-move or a drag extends from. Anchor equal to end is no
// selection. In column mode the two corners span a block of columns, else
// the text between them. With CaretTracking off the line store leaves the
// caret where it is while it changes lines.
struct TQxSelection
{
    int CaretCol = 0;
    int CaretLine = 0;
    int SelStartCol = 0;
    int SelStartLine = 0;
    int SelEndCol = 0;
    int SelEndLine = 0;
    int TrackCol = 0;
    int TrackLine = 0;
    bool ColumnMode = false;
    bool CaretTracking = true;

    bool IsEmpty() const { return SelStartCol == SelEndCol && SelStartLine == SelEndLine; }
    // The anchor and the end as a value.
    TQxSelRange SelRange() const
    {
        return {{SelStartLine, SelStartCol}, {SelEndLine, SelEndCol}, ColumnMode};
    }
    // Anchor, end and track point all on pos: no selection.
    void CollapseTo(TQxPos pos)
    {
        SelStartCol = SelEndCol = TrackCol = pos.Col;
        SelStartLine = SelEndLine = TrackLine = pos.Line;
    }
};

// The typing aids' pop-ups: the completion list and the parameter hint,
// each open at the position it was asked for.
struct TQxPopupState
{
    TAutoHintParameters AutoHintParameters = hpAuto;
    bool ShowingParamHint = false;
    TAutoHintParameterPosition AutoHintParameterPosition = hpBelowCode;
    int HintCol = -1;
    int HintLine = -1;
    bool CompletionOpen = false;
    QStringList CompletionItems;
    bool CompletionShowImages = false;
    int CompletionCol = 0;
    int CompletionLine = 0;
    bool ParamHintOpen = false;
};

// A mouse gesture in progress: selecting, dragging a selection, and the
// double-click timing.
struct TQxMouseState
{
    bool MouseSelecting = false;
    int AutoScrollInterval = 0;
    int DoubleClickTime = 500;
    int LastDoubleClickTick = 0;
    bool DragDropEnabled = true;
    int MouseY = 0;
    int MouseX = 0;
    bool ClickInSelection = false;
    bool Dragging = false;
};

// What a print run leaves for the print preview.
struct TQxPrintState
{
    int PrintRowCount = 0;
};

// The font, its metrics, scrolling and the scroll bars.
struct TQxMetrics
{
    QFont Font;
    int CharWidth = 0;
    int LineHeight = 0;
    int LeftCol = 0;
    int TopLine = 0;
    int MaxLineWidth = 400;
    TBorderStyle BorderStyle = bsSingle;
    bool Ctl3D = false;
    TScrollStyle ScrollBars = ssBoth;
    TScrollBarState VertScrollBar;
    TScrollBarState HorzScrollBar;
    TScrollMode ScrollMode = smAuto;
    int LastCaretX = 0;
    int LastCaretY = 0;
    // On while FindText searches.
    bool PageMoving = false;
};

// What the caret, the painter and the typing aids tell each other.
struct TQxPaintState
{
    bool CaretShown = false;
    bool CaretCreated = false;
    bool KeyDownSeen = false;
    bool InTextUpdate = false;
    QPoint BracePos1{-1, -1}; // column + 1, line
    QPoint BracePos2{-1, -1};
    // The pair last matched in the document's lines, and what it was matched
    // on: the caret coming back to the same place of the same text (as the
    // steps of a load do) is not matched again, which in a long line means
    // a scan of the whole line.
    struct TBraceMatch
    {
        bool Valid = false;
        std::uint64_t Text = 0;
        std::uint64_t States = 0;
        const void *Styles = nullptr;
        TQxPos At;
        QPoint First{-1, -1}, Second{-1, -1};
        int Match = 0;
    } LastBraceMatch;
    bool PaintGuessing = false;
    // A catch-up is queued on the event loop (set by the widget).
    bool CatchUpQueued = false;
};

class TQxMemoStrings;

// What the view measured of the rows of one store and keeps across edits:
// each entry valid up to a point and measured again from there when asked.
// The control's edits move them along (line puts, inserted and removed
// lines, soft-wrap joins) instead of dropping them.
struct TQxRowCaches
{
    // Cumulative offsets of row starts (TQxEditView::PosToOffset), valid for
    // the first StartsValid entries; rebuilt lazily from there.
    TQxOffsetGapVector LineStarts;
    int StartsValid = 0;
    // Entries from StartsAnchor on are right but for one common shift,
    // which the rebuild finds when it reaches the anchor (-1: none).
    int StartsAnchor = -1;
    const TQxMemoStrings *StartsStore = nullptr;
    // The valid entries before a line put began (compared when it ends).
    int PutSavedValid = 0;
    // The widest joined line, kept for one text revision of one store.
    const TQxMemoStrings *WidthStore = nullptr;
    int WidthRevision = -1;
    bool WidthJoined = false;
    int Width = 400;
    // Extent of the lines before each line (unjoined), valid for the first
    // ExtentValid entries. After a single-line replacement the entries
    // behind it are still right as long as the extent reaching them is the
    // same, so the walk stops where it meets the old value again. A running
    // maximum: kept as its steps, a few words whatever the number of lines.
    TQxStepVector ExtentBefore;
    int ExtentValid = 0;
    bool ExtentTailValid = false;
    const TQxMemoStrings *ExtentStore = nullptr;
    // The longest display line of a short text, kept for one text revision
    // of one store.
    int LongestLine = 0;
    int LongestRevision = -1;
    const TQxMemoStrings *LongestStore = nullptr;
    // Moves on with every change of the text or its rows (the entries kept
    // for one revision key on it).
    int Revision = 0;
    // Lines went in or out, or the last change of the document replaced a
    // line in place: the caches moved along, so the change event that
    // follows measures nothing again.
    bool RowsShifted = false;
    bool LinePutDone = false;
    // The length of the line being replaced in place, before.
    int PutOldLength = 0;
};

} // namespace qx

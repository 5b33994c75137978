#pragma once

#include "editor/core/QxPosition.h"
#include "text/QxGapVector.h"

#include <QRect>
#include <QString>

namespace qx {

class TQxMemoCore;

// The control's view of its text: the caret and its moves, the selection,
// offsets, and the geometry and scrolling of the text area. The control
// holds one (TQxMemoCore::EditView()); the caret, selection, metrics and
// scroll values it changes are the control's state groups.
class TQxEditView
{
public:
    explicit TQxEditView(TQxMemoCore &memo);
    TQxEditView(const TQxEditView &) = delete;
    TQxEditView &operator=(const TQxEditView &) = delete;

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
    // The furthest the caret may stand on `line`: kMaxFreeColumns beyond its end.
    int MaxCaretCol(int line) const;

    // ---- offsets and selection (QxEditViewSelection.cpp) -------------------
    qint64 PosToOffset(TQxPos pos) const;
    // Offsets outside the text give the start.
    TQxPos OffsetToPos(qint64 offset) const;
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

private:
    TQxMemoCore &FMemo;

    const TQxOffsetGapVector &LineStarts() const;
    QString ColumnSelText() const;
};

} // namespace qx

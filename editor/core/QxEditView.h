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

private:
    TQxMemoCore &FMemo;
};

} // namespace qx

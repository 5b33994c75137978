// Caret placement and the caret moves of the control core.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

void TQxMemoCore::SetCaretCol(int value)
{
    const bool clampToLine = FWrapRows.IsWrapped() || NotepadCursor;
    if (!clampToLine && value == CaretCol)
        return;
    value = std::clamp(value, 0, MaxCaretCol(CaretLine));
    // Never between the halves of a surrogate pair: a move to the right
    // steps over the pair, anything else lands at its start.
    value = PairBoundary({CaretLine, value}, value > CaretCol);
    const int visual = CharsToColumn({CaretLine, value});
    CaretCol = value;
    const int oldLeft = LeftCol;
    if (CaretLine >= 0 && CaretLine < StoreCount(CurrentLines())) {
        TTrackingOff off(this);
        if (MaxLineWidth < visual) {
            LeftCol = std::max(0, visual - VisibleMetric(0));
            if (!MouseSelecting) {
                MaxLineWidth = visual + 100;
                HorzScrollBar.Max = MaxLineWidth;
                PushScrollBars();
            }
        } else {
            UpdateMaxLineWidth(false);
        }
        if (clampToLine)
            CaretCol = std::min(CaretCol, LineLength(CaretLine));
    }
    EnsureCaretVisible(true, false);
    HorzScrollBar.Position = LeftCol;
    PushScrollBars();
    DoStatusChange();
    if (HighlightBraces && !HasSelection() && LeftCol == oldLeft)
        UpdateBracketHighlight(CaretLine, CaretLine, false);
    else
        ShowCaretIfAllowed();
    if (AutoHintParameters == hpAuto && ParamHintOpen)
        RefreshParamHint();
}

void TQxMemoCore::SetCaretLine(int value)
{
    TQxMemoStrings *lines = CurrentLines();
    if (StoreCount(lines) == 0) {
        TTrackingOff off(this);
        StoreAddRaw(lines, QString());
        TextChangedFrom(0);
    }
    if (LineHeight == 0)
        SetFont(Font);

    const int visual = CharsToColumn({CaretLine, CaretCol});
    const int oldLine = CaretLine;
    value = std::clamp(value, 0, StoreCount(lines) - 1);
    CaretLine = value;
    {
        TTrackingOff off(this);
        if (value != oldLine && oldLine >= 0 && oldLine < StoreCount(lines)) {
            // A line left behind never keeps trailing blanks (except while
            // undo replays: it must give back exactly what it took; nor
            // while a redo waits that finds its place by text offsets: the
            // cut would shift that place).
            if (!FWrapRows.IsWrapped() && !NotepadCursor && !UndoList().Replaying() &&
                !UndoneReplayByOffset(UndoList())) {
                const QString text = StoreCopy(lines, oldLine);
                if (text.endsWith(QLatin1Char(' '))) {
                    const QString trimmed = TrimTrailingSpaces(text);
                    // The newest undo record keeps it, so that replay sees
                    // the text as it was.
                    NoteTrim({oldLine, int(trimmed.size())}, text.mid(trimmed.size()));
                    StorePut(lines, oldLine, trimmed);
                    RedrawLine(oldLine);
                }
            }
            if (ShowingParamHint)
                HideParamHint();
        }
    }
    // The notepad caret stands inside its line, and so does any caret on
    // wrapped rows (they have no free space past their end): a move by line
    // alone must not leave one there that SetCaretCol would not.
    const bool inside = NotepadCursor || FWrapRows.IsWrapped();
    const int most = inside ? std::min(LineLength(value), MaxCaretCol(value)) : MaxCaretCol(value);
    CaretCol = PairBoundary({value, std::min(ColumnToCharIndex(value, visual), most)}, false);
    EnsureCaretVisible(false, true);
    DoStatusChange();
    if ((HighlightLine || HighlightBraces) && !HasSelection())
        UpdateBracketHighlight(oldLine, value, false);
    ShowCaretIfAllowed();
}

int TQxMemoCore::PairBoundary(TQxPos pos, bool forward) const
{
    const auto [line, col] = pos;
    const TQxMemoStrings *s = CurrentLines();
    if (line < 0 || line >= StoreCount(s))
        return col;
    const QString &text = StoreLine(s, line);
    if (col > 0 && col < text.size() && text.at(col).isLowSurrogate() &&
        text.at(col - 1).isHighSurrogate())
        return forward ? col + 1 : col - 1;
    return col;
}

void TQxMemoCore::SetCaretPos(TQxPos pos)
{
    ClearSelection(true);
    SetCaretLine(pos.Line);
    SetCaretCol(pos.Col);
}

void TQxMemoCore::MoveLeftPastStart()
{
    bool stay;
    if (!FWrapRows.IsWrapped())
        stay = !BackspaceMove && !NotepadCursor;
    else
        stay = !BackspaceMove && !IsWrapJoin(CaretLine);
    if (stay || CaretLine == 0) {
        SetCaretCol(0);
    } else {
        SetCaretLine(FHiddenRows.LineAbove(CaretLine, CaretLine - 1));
        SetCaretCol(LineLength(CaretLine));
    }
}

void TQxMemoCore::MoveCaret(int deltaCol, int deltaLine, int flags)
{
    const bool extend = (flags & mfExtend) && CaretCol == TrackCol && CaretLine == TrackLine;
    if (flags & mfWord) {
        if (deltaCol > 0)
            MoveWordRight();
        else if (deltaCol < 0)
            MoveWordLeft();
    } else {
        const bool clamped = FWrapRows.IsWrapped() || NotepadCursor;
        // Distances come from macro files too: any int must do.
        const int col = SaturatedSum(CaretCol, deltaCol);
        const int line = std::clamp(SaturatedSum(CaretLine, deltaLine), 0,
                                    std::max(0, StoreCount(CurrentLines()) - 1));
        if (deltaCol < 0 && col < 0) {
            MoveLeftPastStart();
        } else if (clamped && deltaLine == 0 && deltaCol > 0 && col > LineLength(CaretLine)) {
            // The next line shown: a collapsed region's lines are stepped over.
            const int next = FHiddenRows.LineBelow(CaretLine, CaretLine + 1);
            if (next > CaretLine && (IsWrapJoin(next) || NotepadCursor)) {
                SetCaretLine(next);
                SetCaretCol(0);
                SetLeftCol(0);
            } else {
                SetCaretCol(col);
            }
        } else {
            if (deltaLine > 0)
                SetCaretLine(FHiddenRows.LineBelow(CaretLine, line));
            else if (deltaLine < 0)
                SetCaretLine(FHiddenRows.LineAbove(CaretLine, line));
            else if (!clamped)
                SetCaretLine(CaretLine);
            SetCaretCol(SaturatedSum(CaretCol, deltaCol));
        }
        // Only the move that Backspace makes may wrap to the line above.
        BackspaceMove = false;
    }
    if (FSyncEdit.SyncEditActive) {
        SyncEditRefresh();
        RepaintAll();
    }
    if (extend)
        ExtendSelectionToCaret();
    else
        ClearSelection(true);
}

// A word starts at index a of `t` when its character is not blank and
// either follows a blank without being a separator, or is a separator after
// something that is not one.
static bool IsWordStop(const TQxMemoCore &memo, QStringView t, int a)
{
    if (a <= 0 || a >= t.size())
        return false;
    const QChar c = t[a];
    const QChar before = t[a - 1];
    if (memo.IsBlank(c))
        return false;
    const bool sep = memo.IsSeparator(c);
    return (memo.IsBlank(before) && !sep) || (!memo.IsSeparator(before) && sep);
}

void TQxMemoCore::MoveWordLeft()
{
    if (ColumnMode && CaretCol == 0)
        return;
    const QString t = TrimTrailingSpaces(LineText(CaretLine));
    int start = CaretCol - 1;
    if (start > t.size())
        start = int(t.size()) - 1;
    if (start < 0) {
        if (CaretLine > 0) {
            SetCaretLine(FHiddenRows.LineAbove(CaretLine, CaretLine - 1));
            SetCaretCol(LineLength(CaretLine));
        } else {
            SetCaretCol(0);
        }
        return;
    }
    int a = start;
    while (a > 0 && !IsWordStop(*this, t, a))
        --a;
    SetCaretCol(std::max(a, 0));
}

void TQxMemoCore::MoveWordRight()
{
    const QString t = TrimTrailingSpaces(LineText(CaretLine));
    const int start = CaretCol + 1;
    if (start > t.size()) {
        if (ColumnMode)
            return;
        const int next = FHiddenRows.LineBelow(CaretLine, CaretLine + 1);
        if (next > CaretLine) {
            SetCaretLine(next);
            SetCaretCol(0);
        } else {
            SetCaretCol(start);
        }
        return;
    }
    int a = start;
    while (a < t.size() && !IsWordStop(*this, t, a))
        ++a;
    SetCaretCol(a);
}

void TQxMemoCore::MovePage(int direction, int flags)
{
    if (LineHeight == 0)
        return;
    const bool extend = (flags & mfExtend) && CaretCol == TrackCol && CaretLine == TrackLine;
    // The moves below collapse the selection; an extending page move keeps
    // its anchor.
    const int anchorCol = SelStartCol, anchorLine = SelStartLine;
    const int r = TextHeight() / LineHeight - 1;
    if (flags & mfWord) {
        const int target = direction <= 0 ? TopLine : TopLine + r;
        MoveCaret(0, target - CaretLine, 0);
    } else {
        ScrollPages(sbVertical, direction > 0 ? 1 : -1);
        MoveCaret(0, direction > 0 ? r + 1 : -(r + 1), 0);
        VertScrollBar.Position = FHiddenRows.RowDistance(0, TopLine);
        PushScrollBars();
    }
    if (extend) {
        SelStartCol = anchorCol;
        SelStartLine = anchorLine;
        ExtendSelectionToCaret();
        DoSelectionChange();
    } else {
        ClearSelection(true);
    }
}

void TQxMemoCore::MoveHome(int flags)
{
    const bool extend = (flags & mfExtend) && CaretCol == TrackCol && CaretLine == TrackLine;
    const int anchorCol = SelStartCol, anchorLine = SelStartLine;
    if (flags & mfWord) {
        SetCaretLine(0);
        SetCaretCol(0);
    }
    if (CaretCol != 0) {
        SetCaretCol(0);
        SetLeftCol(0);
    } else {
        const QString text = LineText(CaretLine);
        int i = 0;
        while (i < text.size() && IsBlank(text.at(i)))
            ++i;
        if (i < text.size())
            SetCaretCol(i);
    }
    if (extend) {
        SelStartCol = anchorCol;
        SelStartLine = anchorLine;
        ExtendSelectionToCaret();
    } else {
        ClearSelection(true);
    }
}

void TQxMemoCore::MoveEnd(int flags)
{
    const bool extend = (flags & mfExtend) && CaretCol == TrackCol && CaretLine == TrackLine;
    const int anchorCol = SelStartCol, anchorLine = SelStartLine;
    if (flags & mfWord) {
        // A collapsed region that reaches the last line ends the document
        // at its start line.
        int last = StoreCount(CurrentLines()) - 1;
        if (FHiddenRows.IsLineHidden(last))
            last = std::max(0, FHiddenRows.PrevVisibleLine(last));
        SetCaretLine(last);
        SetCaretCol(LineLength(last));
    }
    if (FWrapRows.IsWrapped() || NotepadCursor)
        SetCaretCol(LineLength(CaretLine));
    else
        SetCaretCol(int(TrimTrailingSpaces(LineText(CaretLine)).size()));
    if (extend) {
        SelStartCol = anchorCol;
        SelStartLine = anchorLine;
        ExtendSelectionToCaret();
    } else {
        ClearSelection(true);
    }
}

void TQxMemoCore::GotoLineCol(TQxPos pos)
{
    SelStartCol = SelEndCol = TrackCol = pos.Col;
    SelStartLine = SelEndLine = TrackLine = pos.Line;
    QScopedValueRollback<bool> center(CenterOnScroll, true);
    SetCaretLine(pos.Line);
    SetCaretCol(pos.Col);
}

void TQxMemoCore::MoveCaretTo(TQxPos pos)
{
    {
        QScopedValueRollback<bool> center(CenterOnScroll, true);
        SetCaretLine(pos.Line);
        SetCaretCol(pos.Col);
    }
    RepaintAll();
}

void TQxMemoCore::MoveCaretToPoint(int x, int y)
{
    if (HasSelection())
        return;
    MouseX = x;
    MouseY = y;
    const QRect text = FView->TextRect();
    if (x < text.left() - 1 || x > text.left() + text.width() || y < text.top() ||
        y > text.top() + text.height())
        return;
    const auto [line, col] = PointToPos(x, y, false);
    SetCaretCol(std::max(0, col));
    SetCaretLine(std::clamp(line, 0, std::max(0, StoreCount(CurrentLines()) - 1)));
}

void TQxMemoCore::Clear()
{
    CaretCol = CaretLine = 0;
    LeftCol = TopLine = 0;
    {
        TTrackingOff off(this);
        CurrentLines()->Clear();
        RepaintAll();
        CaretCol = CaretLine = 0;
        SelStartCol = SelStartLine = SelEndCol = SelEndLine = 0;
        TrackCol = TrackLine = 0;
    }
    CaretTracking = true;
    // A new text starts with fresh records: stale soft-wrap joins would
    // otherwise shift the offsets of lines added later.
    Attributes.AssignDefault(Attributes.size());
    FJoinCount = 0;
    ClearBookmarks();
    TextChangedFrom(0);
    LinesChanged(false);
}

void TQxMemoCore::ShowCaretIfAllowed()
{
    if (!InTextUpdate)
        ShowCaret(true);
}

void TQxMemoCore::ShowCaret(bool show)
{
    if (!CaretCreated)
        return;
    if (!show) {
        CaretShown = !FView->HideCaret();
        return;
    }
    if (!FView->HasFocus() && !CompletionOpen)
        return;
    const QRect r = PosToRect({CaretLine, CaretCol});
    const int x = r.left();
    const int y = r.top() + 1;
    if (x != LastCaretX || y != LastCaretY) {
        LastCaretX = x;
        LastCaretY = y;
    }
    CaretShown = FView->ShowCaretAt(x, y);
}

} // namespace qx

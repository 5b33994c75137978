// Caret placement and the caret moves of the control's view.

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

// Turns caret requests (relative steps, word, page, home and end moves, jumps, mouse points) into
// a valid row and column, and shows the caret there. The moves funnel into SetCaretLine and
// SetCaretCol, which clamp the target, scroll it into view and raise the status change. The line
// is normally set first, because the column's limit depends on the current line and changing the
// line recomputes the column. Extending moves compare the caret with the selection's track
// position before moving, and afterwards stretch or clear the selection. Free caret mode lets the
// caret stand past the text; wrapped rows and the notepad cursor keep it inside.
int TQxEditView::MaxCaretCol(int line) const
{
    return SaturatedSum(FRows.Length(line), TQxMemoCore::kMaxFreeColumns);
}

void TQxEditView::SetCaretCol(int value)
{
    // In these modes an unchanged value still runs through the whole method, so a caret already
    // standing past the row's end is pulled back.
    const bool clampToLine = FWrapRows.IsWrapped() || FMemo.EditOptions().NotepadCursor;
    if (!clampToLine && value == FSelection.CaretCol)
        return;
    value = std::clamp(value, 0, MaxCaretCol(FSelection.CaretLine));
    // Never between the halves of a surrogate pair: a move to the right
    // steps over the pair, anything else lands at its start.
    value = PairBoundary({FSelection.CaretLine, value}, value > FSelection.CaretCol);
    const int visual = FMemo.CharsToColumn({FSelection.CaretLine, value});
    FSelection.CaretCol = value;
    const int oldLeft = FMetrics.LeftCol;
    if (FSelection.CaretLine >= 0 && FSelection.CaretLine < FRows.Count()) {
        TTrackingOff off(&FMemo);
        // The caret went past the known extent, so the extent grows with 100 columns to spare:
        // with an extent of 400 and a caret at 450 it becomes 550. A mouse selection scrolls but
        // leaves the extent alone.
        if (FMetrics.MaxLineWidth < visual) {
            FMetrics.LeftCol = std::max(0, visual - VisibleMetric(0));
            if (!FMouse.MouseSelecting) {
                FMetrics.MaxLineWidth = visual + 100;
                FMetrics.HorzScrollBar.Max = FMetrics.MaxLineWidth;
                PushScrollBars();
            }
        } else {
            UpdateMaxLineWidth(false);
        }
        if (clampToLine)
            FSelection.CaretCol =
                std::min(FSelection.CaretCol, FRows.Length(FSelection.CaretLine));
    }
    EnsureCaretVisible(true, false);
    // Read only now, because EnsureCaretVisible may have changed LeftCol.
    FMetrics.HorzScrollBar.Position = FMetrics.LeftCol;
    PushScrollBars();
    FMemo.DoStatusChange();
    if (FMemo.Look().Style().HighlightBraces && !HasSelection() && FMetrics.LeftCol == oldLeft)
        FMemo.UpdateBracketHighlight(FSelection.CaretLine, FSelection.CaretLine, false);
    else
        ShowCaretIfAllowed();
    if (FPopup.AutoHintParameters == hpAuto && FPopup.ParamHintOpen)
        FMemo.RefreshParamHint();
}

void TQxEditView::SetCaretLine(int value)
{
    TQxMemoStrings *lines = FMemo.CurrentLines();
    // An empty text gets one empty line for the caret to stand on. Without it the clamp below
    // would have an upper bound of -1, under its lower bound.
    if (FRows.Count() == 0) {
        TTrackingOff off(&FMemo);
        StoreAddRaw(lines, QString());
        FMemo.TextChangedFrom(0);
    }
    if (FMetrics.LineHeight == 0)
        FMemo.SetFont(FMetrics.Font);

    // The display column is taken before the line changes and mapped back onto the new line, so
    // the caret keeps its place on screen across tabs and wide characters. With tabs of 8, display
    // column 5 maps to index 1 on a line that starts with a tab, and display column 3 maps to
    // index 0.
    const int visual = FMemo.CharsToColumn({FSelection.CaretLine, FSelection.CaretCol});
    const int oldLine = FSelection.CaretLine;
    value = std::clamp(value, 0, FRows.Count() - 1);
    FSelection.CaretLine = value;
    {
        TTrackingOff off(&FMemo);
        if (value != oldLine && oldLine >= 0 && oldLine < FRows.Count()) {
            // A line left behind never keeps trailing blanks (except while
            // undo replays: it must give back exactly what it took; nor
            // while undone records wait: they replay on the text they were
            // undone from, blanks and all, and the cut would shift or
            // change what they find).
            if (!FWrapRows.IsWrapped() && !FMemo.EditOptions().NotepadCursor &&
                !FMemo.UndoList().Replaying() && FMemo.UndoList().UndoneCount() == 0) {
                const QString text = StoreCopy(lines, oldLine);
                if (text.endsWith(QLatin1Char(' '))) {
                    const QString trimmed = TrimTrailingSpaces(text);
                    // The newest undo record keeps it, so that replay sees
                    // the text as it was.
                    FMemo.NoteTrim({oldLine, int(trimmed.size())}, text.mid(trimmed.size()));
                    // Stored only after NoteTrim has the cut blanks: for "ab" with three blanks
                    // behind it, the record holds those three at column 2.
                    StorePut(lines, oldLine, trimmed);
                    FMemo.RedrawLine(oldLine);
                }
            }
            if (FPopup.ShowingParamHint)
                FMemo.HideParamHint();
        }
    }
    // The notepad caret stands inside its line, and so does any caret on
    // wrapped rows (they have no free space past their end): a move by line
    // alone must not leave one there that SetCaretCol would not.
    const bool inside = FMemo.EditOptions().NotepadCursor || FWrapRows.IsWrapped();
    const int most =
        inside ? std::min(FRows.Length(value), MaxCaretCol(value)) : MaxCaretCol(value);
    FSelection.CaretCol =
        PairBoundary({value, std::min(ColumnToCharIndex(value, visual), most)}, false);
    // Only the vertical direction is handled here; SetCaretCol does the horizontal one.
    EnsureCaretVisible(false, true);
    FMemo.DoStatusChange();
    if ((FMemo.Look().Style().HighlightLine || FMemo.Look().Style().HighlightBraces) &&
        !HasSelection())
        FMemo.UpdateBracketHighlight(oldLine, value, false);
    ShowCaretIfAllowed();
}

// Moves a column off the middle of a surrogate pair, to the far side or back to its start. Other
// columns come back unchanged, including those at or past the text's end and those on lines that
// do not exist.
int TQxEditView::PairBoundary(TQxPos pos, bool forward) const
{
    const auto [line, col] = pos;
    if (line < 0 || line >= FRows.Count())
        return col;
    const TQxLineChars text = FRows.Chars(line);
    if (col > 0 && col < text.Size && QChar::isLowSurrogate(text.At(col)) &&
        QChar::isHighSurrogate(text.At(col - 1)))
        return forward ? col + 1 : col - 1;
    return col;
}

// The line goes before the column: SetCaretCol clamps against the current line, and SetCaretLine
// would replace a column set earlier.
void TQxEditView::SetCaretPos(TQxPos pos)
{
    ClearSelection(true);
    SetCaretLine(pos.Line);
    SetCaretCol(pos.Col);
}

void TQxEditView::MoveLeftPastStart()
{
    auto &options = FMemo.EditOptions();
    bool stay;
    // Unwrapped, only Backspace or the notepad cursor may leave the line's start. On wrapped rows,
    // Backspace may, and so may any move from a row that continues the one above.
    if (!FWrapRows.IsWrapped())
        stay = !options.BackspaceMove && !options.NotepadCursor;
    else
        stay = !options.BackspaceMove && !FRows.Continues(FSelection.CaretLine);
    if (stay || FSelection.CaretLine == 0) {
        SetCaretCol(0);
    } else {
        SetCaretLine(FHiddenRows.LineAbove(FSelection.CaretLine, FSelection.CaretLine - 1));
        // CaretLine is already the line above here, so this is the end of that line.
        SetCaretCol(FRows.Length(FSelection.CaretLine));
    }
}

void TQxEditView::MoveCaret(int deltaCol, int deltaLine, int flags)
{
    auto &options = FMemo.EditOptions();
    // Decided before the move, while the caret can still be compared with the track position. If
    // the two differ, the move clears the selection even with mfExtend set.
    const bool extend = (flags & mfExtend) && FSelection.CaretCol == FSelection.TrackCol &&
                        FSelection.CaretLine == FSelection.TrackLine;
    // A word move uses only the sign of deltaCol and ignores deltaLine.
    if (flags & mfWord) {
        if (deltaCol > 0)
            MoveWordRight();
        else if (deltaCol < 0)
            MoveWordLeft();
    } else {
        const bool clamped = FWrapRows.IsWrapped() || options.NotepadCursor;
        // Distances come from macro files too: any int must do.
        const int col = SaturatedSum(FSelection.CaretCol, deltaCol);
        // The inner max keeps the clamp's bounds in order when there are no rows.
        const int line = std::clamp(SaturatedSum(FSelection.CaretLine, deltaLine), 0,
                                    std::max(0, FRows.Count() - 1));
        if (deltaCol < 0 && col < 0) {
            MoveLeftPastStart();
        } else if (clamped && deltaLine == 0 && deltaCol > 0 &&
                   col > FRows.Length(FSelection.CaretLine)) {
            // The next line shown: a collapsed region's lines are stepped over.
            const int next = FHiddenRows.LineBelow(FSelection.CaretLine, FSelection.CaretLine + 1);
            if (next > FSelection.CaretLine && (FRows.Continues(next) || options.NotepadCursor)) {
                SetCaretLine(next);
                SetCaretCol(0);
                SetLeftCol(0);
            } else {
                SetCaretCol(col);
            }
        } else {
            if (deltaLine > 0)
                SetCaretLine(FHiddenRows.LineBelow(FSelection.CaretLine, line));
            else if (deltaLine < 0)
                SetCaretLine(FHiddenRows.LineAbove(FSelection.CaretLine, line));
            else if (!clamped)
                SetCaretLine(FSelection.CaretLine);
            // Starts from the column SetCaretLine has just chosen, not from the one before the
            // move. A sum below zero ends at column 0.
            SetCaretCol(SaturatedSum(FSelection.CaretCol, deltaCol));
        }
        // Only the move that Backspace makes may wrap to the line above.
        options.BackspaceMove = false;
    }
    if (FMemo.FSyncEdit.SyncEditActive) {
        FMemo.SyncEditRefresh();
        FMemo.RepaintAll();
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
    // The end of the text is no stop here, so both callers bound their own loops.
    if (a <= 0 || a >= t.size())
        return false;
    const QChar c = t[a];
    const QChar before = t[a - 1];
    if (memo.IsBlank(c))
        return false;
    const bool sep = memo.IsSeparator(c);
    // If '+' is a separator, "a+b c" has stops at 1 and 4. The 'b' at 2 is none, since it follows
    // a separator and not a blank.
    return (memo.IsBlank(before) && !sep) || (!memo.IsSeparator(before) && sep);
}

void TQxEditView::MoveWordLeft()
{
    if (FSelection.ColumnMode && FSelection.CaretCol == 0)
        return;
    const QString t = TrimTrailingSpaces(FRows.Text(FSelection.CaretLine));
    int start = FSelection.CaretCol - 1;
    // A caret in the free space past the text starts from the last character: in "foo bar", column
    // 20 searches from 6 and stops at 4. On a blank line this gives -1, so the caret goes to the
    // end of the line above.
    if (start > t.size())
        start = int(t.size()) - 1;
    if (start < 0) {
        if (FSelection.CaretLine > 0) {
            SetCaretLine(FHiddenRows.LineAbove(FSelection.CaretLine, FSelection.CaretLine - 1));
            SetCaretCol(FRows.Length(FSelection.CaretLine));
        } else {
            SetCaretCol(0);
        }
        return;
    }
    int a = start;
    while (a > 0 && !IsWordStop(FMemo, t, a))
        --a;
    SetCaretCol(std::max(a, 0));
}

void TQxEditView::MoveWordRight()
{
    const QString t = TrimTrailingSpaces(FRows.Text(FSelection.CaretLine));
    // Searching one past the caret keeps a caret already on a word start from staying there. From
    // 4 in "foo bar" the loop runs to the text's end at 7; the next call starts at 8 and goes on
    // to the next line.
    const int start = FSelection.CaretCol + 1;
    if (start > t.size()) {
        if (FSelection.ColumnMode)
            return;
        const int next = FHiddenRows.LineBelow(FSelection.CaretLine, FSelection.CaretLine + 1);
        // With no line further down, the caret moves a single column instead, within SetCaretCol's
        // limits.
        if (next > FSelection.CaretLine) {
            SetCaretLine(next);
            SetCaretCol(0);
        } else {
            SetCaretCol(start);
        }
        return;
    }
    int a = start;
    while (a < t.size() && !IsWordStop(FMemo, t, a))
        ++a;
    SetCaretCol(a);
}

void TQxEditView::MovePage(int direction, int flags)
{
    if (FMetrics.LineHeight == 0)
        return;
    const bool extend = (flags & mfExtend) && FSelection.CaretCol == FSelection.TrackCol &&
                        FSelection.CaretLine == FSelection.TrackLine;
    // The moves below collapse the selection; an extending page move keeps
    // its anchor.
    const int anchorCol = FSelection.SelStartCol, anchorLine = FSelection.SelStartLine;
    // One less than the full rows that fit: a height of 200 with rows of 20 gives 9. The word
    // variant goes to the top line or 9 lines below it without scrolling a page; the plain one
    // scrolls a page and moves the caret 10 lines.
    const int r = TextHeight() / FMetrics.LineHeight - 1;
    if (flags & mfWord) {
        const int target = direction <= 0 ? FMetrics.TopLine : FMetrics.TopLine + r;
        MoveCaret(0, target - FSelection.CaretLine, 0);
    } else {
        ScrollPages(sbVertical, direction > 0 ? 1 : -1);
        MoveCaret(0, direction > 0 ? r + 1 : -(r + 1), 0);
        FMetrics.VertScrollBar.Position = FHiddenRows.RowDistance(0, FMetrics.TopLine);
        PushScrollBars();
    }
    if (extend) {
        FSelection.SelStartCol = anchorCol;
        FSelection.SelStartLine = anchorLine;
        ExtendSelectionToCaret();
        FMemo.DoSelectionChange();
    } else {
        ClearSelection(true);
    }
}

void TQxEditView::MoveHome(int flags)
{
    const bool extend = (flags & mfExtend) && FSelection.CaretCol == FSelection.TrackCol &&
                        FSelection.CaretLine == FSelection.TrackLine;
    const int anchorCol = FSelection.SelStartCol, anchorLine = FSelection.SelStartLine;
    if (flags & mfWord) {
        SetCaretLine(0);
        SetCaretCol(0);
    }
    // Home alternates: from column 5 of a line indented by 3 it goes to 0, and from 0 to 3. On a
    // line of blanks only, it stays at 0.
    if (FSelection.CaretCol != 0) {
        SetCaretCol(0);
        SetLeftCol(0);
    } else {
        const QString text = FRows.Text(FSelection.CaretLine);
        int i = 0;
        while (i < text.size() && FMemo.IsBlank(text.at(i)))
            ++i;
        if (i < text.size())
            SetCaretCol(i);
    }
    if (extend) {
        FSelection.SelStartCol = anchorCol;
        FSelection.SelStartLine = anchorLine;
        ExtendSelectionToCaret();
    } else {
        ClearSelection(true);
    }
}

void TQxEditView::MoveEnd(int flags)
{
    const bool extend = (flags & mfExtend) && FSelection.CaretCol == FSelection.TrackCol &&
                        FSelection.CaretLine == FSelection.TrackLine;
    const int anchorCol = FSelection.SelStartCol, anchorLine = FSelection.SelStartLine;
    if (flags & mfWord) {
        // A collapsed region that reaches the last line ends the document
        // at its start line.
        int last = FRows.Count() - 1;
        if (FHiddenRows.IsLineHidden(last))
            last = std::max(0, FHiddenRows.PrevVisibleLine(last));
        SetCaretLine(last);
        SetCaretCol(FRows.Length(last));
    }
    // For "ab" followed by three blanks, End goes to 5 in these modes and to 2 with a free caret,
    // where leaving the line can trim those blanks.
    if (FWrapRows.IsWrapped() || FMemo.EditOptions().NotepadCursor)
        SetCaretCol(FRows.Length(FSelection.CaretLine));
    else
        SetCaretCol(int(TrimTrailingSpaces(FRows.Text(FSelection.CaretLine)).size()));
    if (extend) {
        FSelection.SelStartCol = anchorCol;
        FSelection.SelStartLine = anchorLine;
        ExtendSelectionToCaret();
    } else {
        ClearSelection(true);
    }
}

void TQxEditView::GotoLineCol(TQxPos pos)
{
    // Start, end and track all take the target before the caret moves, so the old selection is
    // gone when SetCaretLine and SetCaretCol test for one.
    FSelection.SelStartCol = FSelection.SelEndCol = FSelection.TrackCol = pos.Col;
    FSelection.SelStartLine = FSelection.SelEndLine = FSelection.TrackLine = pos.Line;
    // Makes EnsureCaretVisible centre the target if it has to scroll; the user's setting returns
    // when the method ends.
    QScopedValueRollback<bool> center(FMemo.EditOptions().CenterOnScroll, true);
    SetCaretLine(pos.Line);
    SetCaretCol(pos.Col);
}

void TQxEditView::MoveCaretTo(TQxPos pos)
{
    {
        // The selection is left as it is, unlike in GotoLineCol, and the scope restores the option
        // before the repaint.
        QScopedValueRollback<bool> center(FMemo.EditOptions().CenterOnScroll, true);
        SetCaretLine(pos.Line);
        SetCaretCol(pos.Col);
    }
    FMemo.RepaintAll();
}

void TQxEditView::MoveCaretToPoint(int x, int y)
{
    if (HasSelection())
        return;
    FMouse.MouseX = x;
    FMouse.MouseY = y;
    const QRect text = FWindow->TextRect();
    // One pixel left of the text still counts as inside. The mouse position above is kept even
    // when the point is rejected.
    if (x < text.left() - 1 || x > text.left() + text.width() || y < text.top() ||
        y > text.top() + text.height())
        return;
    const auto [line, col] = PointToPos(x, y, false);
    SetCaretCol(std::max(0, col));
    SetCaretLine(std::clamp(line, 0, std::max(0, FRows.Count() - 1)));
}

void TQxEditView::ShowCaretIfAllowed()
{
    if (!FPaint.InTextUpdate)
        ShowCaret(true);
}

void TQxEditView::ShowCaret(bool show)
{
    if (!FPaint.CaretCreated)
        return;
    if (!show) {
        // CaretShown stays true if the window reports that hiding failed.
        FPaint.CaretShown = !FWindow->HideCaret();
        return;
    }
    // An open completion list keeps the caret visible although the window has no focus.
    if (!FWindow->HasFocus() && !FPopup.CompletionOpen)
        return;
    const QRect r = PosToRect({FSelection.CaretLine, FSelection.CaretCol});
    const int x = r.left();
    const int y = r.top() + 1;
    if (x != FMetrics.LastCaretX || y != FMetrics.LastCaretY) {
        FMetrics.LastCaretX = x;
        FMetrics.LastCaretY = y;
    }
    FPaint.CaretShown = FWindow->ShowCaretAt(x, y);
}

// Calls nest: the first suspend saves the flag and the matching last resume restores it, so after
// two suspends one resume leaves tracking off. A resume with nothing suspended is ignored. While
// the flag is off, LayoutScrollBars only pushes the current values and works out no new layout.
void TQxEditView::SuspendCaretTracking(bool suspend)
{
    if (suspend) {
        if (FTrackingSuspended++ == 0) {
            FSavedTracking = FSelection.CaretTracking;
            FSelection.CaretTracking = false;
        }
    } else if (FTrackingSuspended > 0 && --FTrackingSuspended == 0) {
        FSelection.CaretTracking = FSavedTracking;
    }
}

} // namespace qx

// Mouse selection, auto-scroll, double and triple click, the wheel, links and
// dragging text inside the control.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxRowMap.h"

#include "text/QxLinks.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace qx {

namespace {

// Milliseconds since start, never 0 (0 means "no double click seen").
int TickCount()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // The mask keeps 30 bits, so the largest result is 1073741824: adding 1 cannot overflow an
    // int, nor can subtracting two ticks.
    return int(timer.elapsed() & 0x3FFFFFFF) + 1;
}

// Rounds down where C++ division rounds toward zero. With b = 16, a = -1 gives -1 and not 0, so a
// point just above the text falls in row -1 instead of the first row. b must be positive.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// ---- Qt events -------------------------------------------------------------------

void TQxCustomMemo::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

void TQxCustomMemo::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(event->modifiers(), p.x(), p.y());
}

void TQxCustomMemo::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

// Qt sends this event in place of the second press, so MouseDown does not run for it. A third
// click arrives as a normal press again, which is where MouseDown looks for the triple click.
void TQxCustomMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    DoubleClick(event->modifiers(), p.x(), p.y());
}

void TQxCustomMemo::wheelEvent(QWheelEvent *event)
{
    // Fine-grained wheels send parts of a notch: they add up.
    FWheelRest += event->angleDelta().y();
    // 120 is one notch. Three events of 50 add up to 150: one step is made and 30 stays for the
    // next event. Turning back first uses up that rest.
    while (FWheelRest >= 120) {
        DoMouseWheelUp();
        FWheelRest -= 120;
    }
    while (FWheelRest <= -120) {
        DoMouseWheelDown();
        FWheelRest += 120;
    }
    event->accept();
}

// ---- handlers ------------------------------------------------------------------------

void TQxCustomMemo::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Pop-ups close and the focus moves for any button; the rest is for the left one. That press
    // selects a line as a triple click, waits as a possible drag, or places the caret through
    // ClickAt.
    auto &core = Core();
    auto &mouse = core.EditView().MouseState();
    auto &popup = core.EditView().PopupState();
    mouse.ClickInSelection = false;
    mouse.MouseX = x;
    mouse.MouseY = y;
    if (popup.ParamHintOpen) {
        popup.ParamHintOpen = false;
        core.HideParamHint();
    }
    popup.CompletionOpen = false;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A plain press soon enough after a double click is the third click. The tick is reset either
    // way, so a fourth click counts as an ordinary one.
    if (keys == Qt::NoModifier && mouse.LastDoubleClickTick != 0) {
        if (TickCount() - mouse.LastDoubleClickTick <= mouse.DoubleClickTime) {
            SelectLine();
            mouse.LastDoubleClickTick = 0;
            return;
        }
        mouse.LastDoubleClickTick = 0;
    }
    ClickAt(Qt::LeftButton, shift, x, y, true);
    if (mouse.ClickInSelection && mouse.DragDropEnabled) {
        // Whether this becomes a drag is known once the mouse moves far enough.
        FDragPending = true;
        // Selection and caret stay as they are for now. MouseMove starts the drag once the
        // distance is reached; if the button comes up earlier, MouseUp makes the ordinary click
        // that was held back.
        FPressPos = QPoint(x, y);
    } else if (mouse.ClickInSelection) {
        // With dragging off, a press inside the selection is a plain click: drop the selection and
        // click again, this time without the test for the inside.
        mouse.ClickInSelection = false;
        core.EditView().ClearSelection(true);
        mouse.Dragging = false;
        ClickAt(Qt::LeftButton, shift, x, y, false);
    }
}

// Places the caret for a click, or serves the fold button and the gutter when the point is outside
// the text. With allowDrag it also checks for a press inside the selection and starts selecting by
// mouse; the repeated clicks from MouseDown, MouseUp and DropText pass false.
void TQxCustomMemo::ClickAt(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool allowDrag)
{
    auto &core = Core();
    auto &mouse = core.EditView().MouseState();
    auto &selection = core.EditView().Selection();
    auto &metrics = core.EditView().Metrics();
    auto &paint = core.EditView().PaintState();
    if (!InTextRect(x, y)) {
        // The row is found by dividing by the line height, which must not be zero.
        if (metrics.LineHeight <= 0)
            return;
        const QRect text = ComputeTextRect();
        // The row counts from the top of the view; RowToLine turns it into a line, allowing for
        // folded ones.
        const int row = FloorDiv(y - text.top(), metrics.LineHeight);
        const int line = core.EditView().HiddenRows().RowToLine(row);
        if (y < text.top() || line < 0 || line >= core.EditView().Rows().Count())
            return;
        // The fold button of the row under the mouse.
        if (core.Folding().FoldingInForce()) {
            // The button's area hangs from the middle of the row. With text.top() 0, a line height
            // of 16 and row 2, middle is 41, so y from 38 to 49 hits, and x from x0 - 10 to x0 +
            // 1.
            const int x0 = text.left() - core.Look().Style().TextMargin;
            const int middle = text.top() + row * metrics.LineHeight + 1 + metrics.LineHeight / 2;
            if (x >= x0 - 10 && x <= x0 + 1 && y >= middle - 3 && y <= middle + 8) {
                core.EditView().HiddenRows().ToggleRegionAtLine(line);
                return;
            }
        }
        // Elsewhere on the gutter: its click event, with the row's line.
        if (x < core.Look().Style().GutterWidth && core.Events().OnGutterClick)
            core.Events().OnGutterClick(&Core(), line);
        return;
    }
    auto [line, col] = core.EditView().PointToPos(x, y, false);
    if (allowDrag && core.EditView().HasSelection()) {
        bool inside;
        // A column block is compared in columns, not character indexes, because its edges are the
        // same columns on every line while the indexes there may differ.
        if (selection.ColumnMode) {
            const int l1 = std::min(selection.SelStartLine, selection.SelEndLine),
                      l2 = std::max(selection.SelStartLine, selection.SelEndLine);
            const int d1 = core.CharsToColumn(core.EditView().Selection().SelRange().Anchor),
                      d2 = core.CharsToColumn(core.EditView().Selection().SelRange().Caret);
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int c = core.CharsToColumn({line, col});
            inside = line >= l1 && line <= l2 && c > c1 && c < c2;
        } else {
            // Both ends count as outside. For a selection from offset 10 to 15, a press at 11 to
            // 14 is inside; at 10 or 15 it moves the caret.
            const qint64 a = core.EditView().PosToOffset(
                             core.EditView().Selection().SelRange().First()),
                         b = core.EditView().PosToOffset(
                             core.EditView().Selection().SelRange().Last());
            const qint64 o = core.EditView().PosToOffset({line, col});
            inside = o > a && o < b;
        }
        if (inside) {
            // Leaves before the caret moves, so the selection survives until the caller knows
            // whether this is a drag.
            mouse.ClickInSelection = true;
            return;
        }
    }
    const int count = core.EditView().Rows().Count();
    // An empty text gives the range 0 to 0; without the max the upper bound would be -1, which
    // std::clamp does not allow.
    line = std::clamp(line, 0, std::max(0, count - 1));
    col = std::max(0, col);
    const int fromLine = selection.CaretLine;
    // The earlier value is put back afterwards, so a click made within a running update does not
    // end it.
    const bool wasUpdate = paint.InTextUpdate;
    core.EditView().ShowCaret(false);
    paint.InTextUpdate = true;
    core.EditView().SetCaretLine(line);
    // A replay moves to the line first and then along it from where that
    // move leaves the caret (a shorter line, a tab or a surrogate pair
    // shifts the column): the distance along is taken from there, to where
    // the caret lands (a move past a clamped line end would go on to the
    // next line).
    core.EditView().SetCaretCol(selection.CaretCol);
    const int alongFrom = selection.CaretCol;
    core.EditView().SetCaretCol(col);
    core.RecordMacroStep(msMoveRows, line - fromLine);
    core.RecordMacroStep(msMoveColumns, selection.CaretCol - alongFrom);
    paint.InTextUpdate = wasUpdate;
    core.EditView().ShowCaret(true);
    // While a synchronized edit is active the caret moves but the selection is left alone.
    if (button != Qt::LeftButton || core.SyncState().SyncEditActive)
        return;
    if (shift & Qt::ShiftModifier) {
        core.EditView().ExtendSelectionToCaret();
    } else {
        core.EditView().ClearSelection(true);
    }
    // Ctrl is for links, so such a click does not begin a mouse selection.
    if (shift & Qt::ControlModifier) {
        OpenUrlAtCaret(core.EditView().Rows().Text(selection.CaretLine));
    } else if (allowDrag) {
        mouse.MouseSelecting = true;
        // Sets the pace without starting the timer; MouseMove starts it when the pointer leaves
        // the visible text.
        mouse.AutoScrollInterval = 50;
        AutoScrollTimer->setInterval(50);
    }
}

// Turns a waiting press into a drag, then moves the caret with the pointer, for a selection or for
// the drop position. Outside the visible text it leaves the caret to the timer.
void TQxCustomMemo::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    auto &core = Core();
    auto &metrics = core.EditView().Metrics();
    auto &mouse = core.EditView().MouseState();
    auto &selection = core.EditView().Selection();
    auto &popup = core.EditView().PopupState();
    mouse.MouseX = x;
    mouse.MouseY = y;
    // The distance is the sum of both directions: with a limit of 10, moving 6 right and 4 down
    // starts the drag. A slight shake of the hand stays a click.
    if (FDragPending && !mouse.Dragging &&
        (QPoint(x, y) - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FDragPending = false;
        mouse.Dragging = true;
        // Also set for a drag, so that the block below follows the pointer and lets the timer
        // scroll.
        mouse.MouseSelecting = true;
        mouse.ClickInSelection = false;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (mouse.MouseSelecting && metrics.LineHeight > 0 && metrics.CharWidth > 0) {
        const int count = core.EditView().Rows().Count();
        selection.CaretLine = std::clamp(selection.CaretLine, 0, std::max(0, count - 1));
        if (!mouse.Dragging)
            core.EditView().ShowCaret(false);
        const QRect text = ComputeTextRect();
        // Measured from the start of the line, not from the view. With LeftCol 5, CharWidth 8, x
        // 30 and text.left() 10 it is 40 + 20 = 60.
        int px = metrics.LeftCol * metrics.CharWidth + x - text.left();
        const int row = FloorDiv(y - text.top(), metrics.LineHeight);
        const int target =
            std::clamp(core.EditView().HiddenRows().RowToLine(row), 0, std::max(0, count - 1));
        // Uses the line before clamping, unlike target, so a pointer beyond the last line can
        // still be seen to leave the view.
        const int py = core.EditView().HiddenRows().RowToLine(row) * metrics.LineHeight;
        const int L = metrics.LeftCol * metrics.CharWidth;
        const int T = metrics.TopLine * metrics.LineHeight;
        const int R = (core.EditView().VisibleMetric(0) + metrics.LeftCol) * metrics.CharWidth;
        const int B = (core.EditView().VisibleMetric(3) + 1) * metrics.LineHeight;
        if (L < px && px < R && T <= py && py < B) {
            AutoScrollTimer->stop();
            // A normal selection ends at the line's last character however far right the pointer
            // is. Column blocks and drags keep the pointer's own column.
            if (!selection.ColumnMode && !mouse.Dragging) {
                const int e = core.EditView().ColumnToX(
                    {target, core.EditView().Rows().Length(target)}, false);
                if (px > e) {
                    px = e;
                    if (px < L)
                        px = L - metrics.CharWidth;
                }
            }
            if (px < 0) {
                selection.CaretCol = 0;
                if (metrics.LeftCol != 0)
                    core.EditView().SetLeftCol(0);
            } else {
                const int col = core.EditView().XToPos(px, row * metrics.LineHeight, false).Col;
                // A drag moves the caret through its setters and leaves the selection as it is,
                // since that is the text to be dropped. Selecting writes the caret fields and
                // extends the selection to them.
                if (mouse.Dragging) {
                    core.EditView().SetCaretLine(target);
                    core.EditView().SetCaretCol(col);
                } else {
                    selection.CaretCol = col;
                    selection.CaretLine = target;
                }
            }
            if (!mouse.Dragging)
                core.EditView().ExtendSelectionToCaret();
        } else if (!AutoScrollTimer->isActive()) {
            // Started only when idle: a restart on each mouse move would keep putting off the
            // tick. The stored interval carries on the last scrolling speed.
            AutoScrollTimer->start(mouse.AutoScrollInterval > 0 ? mouse.AutoScrollInterval : 50);
        }
    }
    // Forgets the hint's place once the pointer is over another character.
    if (ShowHint && popup.HintCol >= 0 && popup.HintLine >= 0) {
        const auto [line, col] = core.EditView().PointToPos(x, y, false);
        if (col != popup.HintCol || line != popup.HintLine)
            popup.HintCol = popup.HintLine = -1;
    }
    UpdateCursorShape(shift, x, y);
}

// Picks the pointer shape: move or copy during a drag, a hand over a link with Ctrl held, an arrow
// outside the text, else the text beam. The shape is set only when it differs from the present
// one.
void TQxCustomMemo::UpdateCursorShape(Qt::KeyboardModifiers shift, int x, int y)
{
    auto &core = Core();
    if (core.EditView().MouseState().Dragging) {
        // Ctrl at the drop copies.
        const Qt::CursorShape drag = (shift & Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor;
        if (viewport()->cursor().shape() != drag)
            viewport()->setCursor(drag);
        return;
    }
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (!InTextRect(x, y)) {
        shape = Qt::ArrowCursor;
    } else if ((shift & Qt::ControlModifier) && core.Document().Syntax().UrlAware) {
        const auto [line, col] = core.EditView().PointToPos(x, y, false);
        const TQxRowMap &rows = core.EditView().Rows();
        // The point may lie below the last line, so the line is checked before its text is read.
        if (line < rows.Count() && IsUrlAt(rows.Text(line), col))
            shape = Qt::PointingHandCursor;
    }
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

// Ends what MouseDown began: settles the caret after a selection, drops dragged text, or makes up
// for the click that waited inside the selection.
void TQxCustomMemo::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    auto &mouse = core.EditView().MouseState();
    mouse.MouseSelecting = false;
    AutoScrollTimer->stop();
    // A hidden caret shows that MouseMove was selecting. FDragPending is tested here and so must
    // not be cleared until after this block.
    if (!mouse.Dragging && !FDragPending && !core.EditView().PaintState().CaretShown &&
        core.EditView().PaintState().CaretCreated) {
        if (core.EditView().HasSelection()) {
            core.RecordMacroStep(msMoveRows, selection.SelEndLine - selection.SelStartLine);
            core.RecordMacroStep(msMoveColumns, selection.SelEndCol - selection.SelStartCol);
            core.EditView().SetCaretLine(selection.SelEndLine);
            core.EditView().SetCaretCol(selection.SelEndCol);
            selection.TrackCol = selection.CaretCol;
            selection.TrackLine = selection.CaretLine;
        }
        core.EditView().ShowCaret(true);
    }
    FDragPending = false;
    if (mouse.Dragging) {
        mouse.ClickInSelection = false;
        mouse.Dragging = false;
        // Ctrl held at the release copies, otherwise the text moves. The drag flags are already
        // off, so the ClickAt inside DropText works on a normal state.
        DropText(x, y, !(shift & Qt::ControlModifier));
        viewport()->setCursor(Qt::IBeamCursor);
    } else if (mouse.ClickInSelection) {
        // The press never became a drag, so it now clears the selection and sets the caret as a
        // click elsewhere would.
        mouse.ClickInSelection = false;
        core.EditView().ClearSelection(true);
        ClickAt(button, shift, x, y, false);
    }
}

// Runs while the button is held outside the view. The pointer's distance from the edge sets the
// speed; each tick moves the caret a little that way, and bringing the caret into view is what
// scrolls.
void TQxCustomMemo::AutoScrollTimerTick()
{
    auto &metrics = Core().EditView().Metrics();
    auto &selection = Core().EditView().Selection();
    auto &mouse = Core().EditView().MouseState();
    if (!mouse.MouseSelecting || metrics.LineHeight <= 0 || metrics.CharWidth <= 0) {
        AutoScrollTimer->stop();
        return;
    }
    const QRect text = ComputeTextRect();
    const int count = Core().EditView().Rows().Count();
    // Without rows the clamp below would have an upper bound of -1.
    if (count == 0)
        return;
    const int row = FloorDiv(mouse.MouseY - text.top(), metrics.LineHeight);
    const int caretLine = std::clamp(selection.CaretLine, 0, count - 1);
    const int e = Core().EditView().ColumnToX(
        {caretLine, Core().EditView().Rows().Length(caretLine)}, false);
    int px = metrics.LeftCol * metrics.CharWidth + mouse.MouseX - text.left();
    int py = row < 1 ? (metrics.TopLine + row) * metrics.LineHeight
                     : Core().EditView().HiddenRows().RowToLine(row) * metrics.LineHeight;
    const int L = metrics.LeftCol * metrics.CharWidth;
    const int T = metrics.TopLine * metrics.LineHeight;
    const int R = (Core().EditView().VisibleMetric(0) + metrics.LeftCol) * metrics.CharWidth;
    const int B = (Core().EditView().VisibleMetric(3) + 1) * metrics.LineHeight;
    bool clipped = false;
    // Noted before px is cut back to the line end, after which the pointer's side can no longer be
    // told.
    const bool mouseRight = px > R;
    if (!selection.ColumnMode && !mouse.Dragging && px > e) {
        px = e;
        clipped = true;
    }
    int step = 1;
    int interval = AutoScrollTimer->interval();
    // Turns a distance beyond the edge into a speed from 1 to 3, or 0 when not beyond it. On the
    // left 25 pixels give 2; on the right, with its narrower limits of 15 and 25, they give 3.
    auto band = [&](int d, int b1, int b2) {
        if (d <= 0)
            return 0;
        return d < b1 ? 1 : (d < b2 ? 2 : 3);
    };
    // The side passed by the greatest band sets one speed for both directions.
    int b = 0;
    if (px < L)
        b = std::max(b, band(L - px, 20, 40));
    if (px > R)
        b = std::max(b, band(px - R, 15, 25));
    if (py <= T)
        b = std::max(b, T - py < 20 ? 1 : (T - py < 40 ? 2 : 3));
    if (py >= B)
        b = std::max(b, py - B < 20 ? 1 : (py - B < 40 ? 2 : 3));
    // Line speeds are 1 per 100 ms, 2 per 80 ms and 4 per 40 ms, that is about 10, 25 and 100
    // lines a second. With b at 0 the step is 1 and the interval stays.
    if (b == 1) {
        step = 1;
        interval = 100;
    } else if (b == 2) {
        step = 2;
        interval = 80;
    } else if (b == 3) {
        step = 4;
        interval = 40;
    }
    // The true distance has done its work by choosing the speed. From here the position is set to
    // step characters or lines past the edge, so a far pointer does not make the text jump.
    if (px < L)
        px = L - metrics.CharWidth * step;
    else if (px > R)
        px = R + metrics.CharWidth * step;
    // B is already the top of the first line past the bottom limit, hence step - 1 there: a step
    // of 1 stays at B.
    if (py < T)
        py = T - metrics.LineHeight * step;
    else if (py > B)
        py = B + metrics.LineHeight * (step - 1);
    int target = caretLine;
    // Gives just the direction. The caret moves on by step lines from where it is, and not at once
    // to the pointer's line.
    const int pyLine = FloorDiv(py, metrics.LineHeight);
    if (pyLine > caretLine)
        target = Core().EditView().HiddenRows().LineBelow(caretLine, caretLine + step);
    else if (pyLine < caretLine)
        target = Core().EditView().HiddenRows().LineAbove(caretLine, caretLine - step);
    target = std::clamp(target, 0, count - 1);
    if (px < 0) {
        selection.CaretCol = 0;
        if (metrics.LeftCol != 0)
            Core().EditView().SetLeftCol(0);
    } else {
        // Once px was cut to the line end it may no longer lie past R, so the view is moved here
        // directly, as long as the line end is more than 20 pixels right of the view's left edge.
        if (clipped && e > L + 20 && mouseRight && target == caretLine)
            Core().EditView().SetLeftCol(metrics.LeftCol + step);
        int col = Core()
                      .EditView()
                      .XToPos(px, (target - metrics.TopLine) * metrics.LineHeight, false)
                      .Col;
        // If the position maps to the column the caret already has, scrolling would stall; two
        // columns more, or fewer on the left, keep it going.
        if (col == selection.CaretCol && px > R)
            col = selection.CaretCol + 2;
        else if (col == selection.CaretCol && px < L)
            col = std::max(0, selection.CaretCol - 2);
        selection.CaretCol = col;
    }
    // Kept so that MouseMove can restart the timer at this speed after the pointer has been back
    // inside.
    mouse.AutoScrollInterval = interval;
    AutoScrollTimer->setInterval(interval);
    selection.CaretLine = target;
    // The caret fields must be set before this, since the view scrolls to reach them.
    Core().EditView().EnsureCaretVisible(true, true);
    if (!mouse.Dragging)
        Core().EditView().ExtendSelectionToCaret();
    viewport()->update();
}

// Moves the view and not the caret, so the selection stays as it is. The step comes from the
// system's wheel setting; -1 scrolls by a page.
bool TQxCustomMemo::DoMouseWheelDown()
{
    auto &core = Core();
    auto &hiddenRows = core.EditView().HiddenRows();
    auto &metrics = core.EditView().Metrics();
    const int n = QApplication::wheelScrollLines();
    if (n > 0 && metrics.TopLine < hiddenRows.MaxTopLine())
        core.EditView().SetTopLine(hiddenRows.LineBelow(metrics.TopLine, metrics.TopLine + n));
    else if (n == -1)
        core.EditView().ScrollPages(sbVertical, 1);
    // The caret is shown only while its line has a row between the top of the view and
    // VisibleMetric(1); scrolled away or without a row it is hidden.
    core.EditView().ShowCaret(hiddenRows.LineToRow(core.EditView().Selection().CaretLine) >= 0 &&
                              hiddenRows.LineToRow(core.EditView().Selection().CaretLine) <=
                                  core.EditView().VisibleMetric(1));
    return true;
}

bool TQxCustomMemo::DoMouseWheelUp()
{
    auto &core = Core();
    auto &hiddenRows = core.EditView().HiddenRows();
    auto &metrics = core.EditView().Metrics();
    const int n = QApplication::wheelScrollLines();
    if (n > 0)
        core.EditView().SetTopLine(
            metrics.TopLine < 2 ? 0 : hiddenRows.LineAbove(metrics.TopLine, metrics.TopLine - n));
    else if (n == -1)
        core.EditView().ScrollPages(sbVertical, -1);
    core.EditView().ShowCaret(hiddenRows.LineToRow(core.EditView().Selection().CaretLine) >= 0 &&
                              hiddenRows.LineToRow(core.EditView().Selection().CaretLine) <=
                                  core.EditView().VisibleMetric(1));
    return true;
}

// Selects around the caret that the first click has placed; x and y merely rule out points outside
// the text. Plain, it takes a word or a single delimiter; with Ctrl, the text between a marked
// pair of braces, braces included.
void TQxCustomMemo::DoubleClick(Qt::KeyboardModifiers shift, int x, int y)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    auto &paint = core.EditView().PaintState();
    if (core.SyncState().SyncEditActive || x < core.Look().Style().GutterWidth ||
        !InTextRect(x, y) || x >= viewport()->width())
        return;
    // Starts the period in which MouseDown takes the next plain press as a triple click.
    core.EditView().MouseState().LastDoubleClickTick = TickCount();
    const int count = core.EditView().Rows().Count();
    if (selection.CaretLine < 0 || selection.CaretLine >= count)
        return;
    const QString text = core.EditView().Rows().Text(selection.CaretLine);
    const int c = selection.CaretCol;
    int a = -1, b = -1;
    if (c >= 0 && c < text.size()) {
        if (shift & Qt::ControlModifier) {
            // Brace positions count columns from 1 and lines from 0, so the caret column needs 1
            // added. An x of 0 or less means there is no pair.
            const QPoint here(c + 1, selection.CaretLine);
            if (paint.BracePos1.x() > 0 && paint.BracePos2.x() > 0 &&
                (paint.BracePos1 == here || paint.BracePos2 == here) &&
                paint.BracePos1.y() == paint.BracePos2.y()) {
                // Braces at x 5 and 12 give a = 4 and b = 12: b is one past the closing brace, so
                // both are selected.
                a = std::min(paint.BracePos1.x(), paint.BracePos2.x()) - 1;
                b = std::max(paint.BracePos1.x(), paint.BracePos2.x());
            } else if (paint.BracePos1.x() > 0 && paint.BracePos2.x() > 0 &&
                       (paint.BracePos1 == here || paint.BracePos2 == here)) {
                // A pair over several lines.
                QPoint p1 = paint.BracePos1, p2 = paint.BracePos2;
                // The marked pair may be stored in either order; the selection has to start at the
                // upper one.
                if (p2.y() < p1.y())
                    std::swap(p1, p2);
                core.EditView().ClearSelection(true);
                selection.SelStartCol = p1.x() - 1;
                selection.SelStartLine = p1.y();
                core.EditView().SetCaretLine(p2.y());
                core.EditView().SetCaretCol(p2.x());
                selection.SelEndCol = selection.TrackCol = p2.x();
                selection.SelEndLine = selection.TrackLine = p2.y();
                core.DoSelectionChange();
                viewport()->update();
                return;
            }
        } else if (core.IsDelimiter(text.at(c))) {
            a = c;
            b = c + 1;
        } else {
            // Spreads both ways to the nearest delimiters: in "foo bar" with the caret at 5, a
            // becomes 4 and b 7.
            a = c;
            while (a > 0 && !core.IsDelimiter(text.at(a - 1)))
                --a;
            b = c;
            while (b < text.size() && !core.IsDelimiter(text.at(b)))
                ++b;
        }
    }
    // If a is still -1, as with the caret behind the line's last character or Ctrl away from a
    // brace, the old selection is cleared and none takes its place.
    core.EditView().ClearSelection(true);
    if (a >= 0 && b > a) {
        const int line = selection.CaretLine;
        core.EditView().SetCaretCol(b);
        selection.SelStartCol = a;
        selection.SelStartLine = line;
        selection.SelEndCol = selection.TrackCol = b;
        selection.SelEndLine = selection.TrackLine = line;
    }
    core.DoSelectionChange();
    viewport()->update();
}

// Selects the caret's line from column 0 to its last character, without the line break, and leaves
// the caret at the end.
void TQxCustomMemo::SelectLine()
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    const int count = core.EditView().Rows().Count();
    if (selection.CaretLine < 0 || selection.CaretLine >= count)
        return;
    const int line = selection.CaretLine;
    const int end = core.EditView().Rows().Length(line);
    core.EditView().SetCaretCol(end);
    selection.SelStartCol = 0;
    selection.SelStartLine = line;
    selection.SelEndCol = selection.TrackCol = end;
    selection.SelEndLine = selection.TrackLine = line;
    core.DoSelectionChange();
    viewport()->update();
}

// A link covers Start up to but not including End: with 4 and 10, columns 4 to 9 count. The answer
// is false for text whose syntax is not aware of links.
bool TQxCustomMemo::IsUrlAt(const QString &lineText, int col) const
{
    if (!Core().Document().Syntax().UrlAware)
        return false;
    for (const TQxLink &u : FindLinks(lineText))
        if (col >= u.Start && col < u.End)
            return true;
    return false;
}

// Relies on ClickAt having moved the caret to the clicked place. It opens nothing itself: the
// link's target goes to the OnURLClick handler, if there is one.
void TQxCustomMemo::OpenUrlAtCaret(const QString &lineText)
{
    auto &core = Core();
    if (!core.Document().Syntax().UrlAware)
        return;
    for (const TQxLink &u : FindLinks(lineText)) {
        if (core.EditView().Selection().CaretCol >= u.Start &&
            core.EditView().Selection().CaretCol < u.End) {
            if (core.Events().OnURLClick)
                core.Events().OnURLClick(
                    &Core(), LinkTarget(QStringView(lineText).mid(u.Start, u.End - u.Start)));
            return;
        }
    }
}

// Ends a drag: notes the selected text, sets the caret at the drop point, deletes the original
// when moving, and pastes at the caret. Because the deletion can shift the drop point, the caret
// is worked out again before pasting.
void TQxCustomMemo::DropText(int x, int y, bool move)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    const int sc1 = selection.SelStartCol, sl1 = selection.SelStartLine, sc2 = selection.SelEndCol,
              sl2 = selection.SelEndLine;
    // Text and bounds are taken before ClickAt, which may clear the selection.
    const QString text = core.EditView().GetSelText();
    ClickAt(Qt::LeftButton, Qt::NoModifier, x, y, false);
    selection.CaretCol = std::max(0, selection.CaretCol);
    selection.CaretLine = std::max(0, selection.CaretLine);
    if (move) {
        // The deleting calls work on the current selection, so the old bounds are put back first.
        selection.SelStartCol = sc1;
        selection.SelStartLine = sl1;
        selection.SelEndCol = sc2;
        selection.SelEndLine = sl2;
        if (selection.ColumnMode) {
            // A column block moves as a block: only its columns leave.
            const int l1 = std::min(sl1, sl2), l2 = std::max(sl1, sl2);
            const int d1 = core.CharsToColumn({sl1, sc1}), d2 = core.CharsToColumn({sl2, sc2});
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int dropLine = selection.CaretLine;
            const int dropCol = core.CharsToColumn({selection.CaretLine, selection.CaretCol});
            // Dropping a block into itself changes nothing; its selection has just been restored
            // and remains.
            if (dropLine >= l1 && dropLine <= l2 && dropCol > c1 && dropCol < c2)
                return;
            TQxEditOps::DeleteColumnBlock(Core(), true, true, false, false);
            int col = dropCol;
            // On the block's own lines, text to its right moves left by the block's width: with
            // columns 4 to 10 removed, a drop at 15 becomes 9.
            if (dropLine >= l1 && dropLine <= l2 && dropCol >= c2)
                col -= c2 - c1;
            core.EditView().SetCaretLine(dropLine);
            // The character index is looked up after the deletion, because the line's characters
            // have changed by then.
            core.EditView().SetCaretCol(
                core.EditView().ColumnToCharIndex(dropLine, std::max(0, col)));
        } else {
            TQxPos first{sl1, sc1}, last{sl2, sc2};
            OrderPositions(first, last);
            const qint64 s = core.EditView().PosToOffset(first);
            const qint64 len = core.EditView().PosToOffset(last) - s;
            qint64 d = core.EditView().PosToOffset({selection.CaretLine, selection.CaretCol});
            // A drop within the selected text is ignored, but one exactly at either end goes
            // through.
            if (s < d && d < s + len)
                return;
            const int dropCol = selection.CaretCol, dropLine = selection.CaretLine;
            TQxEditOps::DeleteSelection(Core(), true, true, true);
            core.EditView().SetCaretLine(dropLine);
            core.EditView().SetCaretCol(dropCol);
            // A drop point behind the removed text moves forward by its length: with s = 10, len =
            // 5 and d = 20 the new offset is 15.
            if (d > s) {
                d -= len;
                const auto [line, col] = core.EditView().OffsetToPos(d);
                core.EditView().SetCaretLine(line);
                // Only a drop on the line where the removed text began has lost characters before
                // it. On later lines the line number changes and the column stays.
                if (line == first.Line)
                    core.EditView().SetCaretCol(col);
            }
        }
    }
    // An empty selection at the caret makes the paste an insertion; for a copy, it also keeps the
    // original text from being replaced.
    selection.SelStartCol = selection.SelEndCol = selection.TrackCol = selection.CaretCol;
    selection.SelStartLine = selection.SelEndLine = selection.TrackLine = selection.CaretLine;
    TQxEditOps::PasteText(Core(), text);
    core.SetModified(true);
    viewport()->update();
}

} // namespace qx

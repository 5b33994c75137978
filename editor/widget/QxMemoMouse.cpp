// Mouse selection, auto-scroll, double and triple click, the wheel, links and
// dragging text inside the control.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"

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
    return int(timer.elapsed() & 0x3FFFFFFF) + 1;
}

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
    EditView().MouseState().ClickInSelection = false;
    EditView().MouseState().MouseX = x;
    EditView().MouseState().MouseY = y;
    if (EditView().PopupState().ParamHintOpen) {
        EditView().PopupState().ParamHintOpen = false;
        HideParamHint();
    }
    EditView().PopupState().CompletionOpen = false;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keys == Qt::NoModifier && EditView().MouseState().LastDoubleClickTick != 0) {
        if (TickCount() - EditView().MouseState().LastDoubleClickTick <=
            EditView().MouseState().DoubleClickTime) {
            SelectLine();
            EditView().MouseState().LastDoubleClickTick = 0;
            return;
        }
        EditView().MouseState().LastDoubleClickTick = 0;
    }
    ClickAt(Qt::LeftButton, shift, x, y, true);
    if (EditView().MouseState().ClickInSelection && EditView().MouseState().DragDropEnabled) {
        // Whether this becomes a drag is known once the mouse moves far enough.
        FDragPending = true;
        FPressPos = QPoint(x, y);
    } else if (EditView().MouseState().ClickInSelection) {
        EditView().MouseState().ClickInSelection = false;
        EditView().ClearSelection(true);
        EditView().MouseState().Dragging = false;
        ClickAt(Qt::LeftButton, shift, x, y, false);
    }
}

void TQxCustomMemo::ClickAt(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool allowDrag)
{
    if (!InTextRect(x, y)) {
        if (EditView().Metrics().LineHeight <= 0)
            return;
        const QRect text = ComputeTextRect();
        const int row = FloorDiv(y - text.top(), EditView().Metrics().LineHeight);
        const int line = HiddenRows().RowToLine(row);
        if (y < text.top() || line < 0 || line >= CurrentLines()->Count())
            return;
        // The fold button of the row under the mouse.
        if (Folding().FoldingInForce()) {
            const int x0 = text.left() - Look().Style().TextMargin;
            const int middle = text.top() + row * EditView().Metrics().LineHeight + 1 +
                               EditView().Metrics().LineHeight / 2;
            if (x >= x0 - 10 && x <= x0 + 1 && y >= middle - 3 && y <= middle + 8) {
                HiddenRows().ToggleRegionAtLine(line);
                return;
            }
        }
        // Elsewhere on the gutter: its click event, with the row's line.
        if (x < Look().Style().GutterWidth && Events().OnGutterClick)
            Events().OnGutterClick(this, line);
        return;
    }
    auto [line, col] = EditView().PointToPos(x, y, false);
    if (allowDrag && EditView().HasSelection()) {
        bool inside;
        if (EditView().Selection().ColumnMode) {
            const int l1 = std::min(EditView().Selection().SelStartLine,
                                    EditView().Selection().SelEndLine),
                      l2 = std::max(EditView().Selection().SelStartLine,
                                    EditView().Selection().SelEndLine);
            const int d1 = CharsToColumn(Selection().SelRange().Anchor),
                      d2 = CharsToColumn(Selection().SelRange().Caret);
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int c = CharsToColumn({line, col});
            inside = line >= l1 && line <= l2 && c > c1 && c < c2;
        } else {
            const qint64 a = EditView().PosToOffset(Selection().SelRange().First()),
                         b = EditView().PosToOffset(Selection().SelRange().Last());
            const qint64 o = EditView().PosToOffset({line, col});
            inside = o > a && o < b;
        }
        if (inside) {
            EditView().MouseState().ClickInSelection = true;
            return;
        }
    }
    const int count = CurrentLines()->Count();
    line = std::clamp(line, 0, std::max(0, count - 1));
    col = std::max(0, col);
    const int fromLine = EditView().Selection().CaretLine;
    const bool wasUpdate = EditView().PaintState().InTextUpdate;
    EditView().ShowCaret(false);
    EditView().PaintState().InTextUpdate = true;
    EditView().SetCaretLine(line);
    // A replay moves to the line first and then along it from where that
    // move leaves the caret (a shorter line, a tab or a surrogate pair
    // shifts the column): the distance along is taken from there, to where
    // the caret lands (a move past a clamped line end would go on to the
    // next line).
    EditView().SetCaretCol(EditView().Selection().CaretCol);
    const int alongFrom = EditView().Selection().CaretCol;
    EditView().SetCaretCol(col);
    RecordMacroStep(6, line - fromLine);
    RecordMacroStep(5, EditView().Selection().CaretCol - alongFrom);
    EditView().PaintState().InTextUpdate = wasUpdate;
    EditView().ShowCaret(true);
    if (button != Qt::LeftButton || SyncState().SyncEditActive)
        return;
    if (shift & Qt::ShiftModifier) {
        EditView().ExtendSelectionToCaret();
    } else {
        EditView().ClearSelection(true);
    }
    if (shift & Qt::ControlModifier) {
        OpenUrlAtCaret(CurrentLines()->Get(EditView().Selection().CaretLine));
    } else if (allowDrag) {
        EditView().MouseState().MouseSelecting = true;
        EditView().MouseState().AutoScrollInterval = 50;
        AutoScrollTimer->setInterval(50);
    }
}

void TQxCustomMemo::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    EditView().MouseState().MouseX = x;
    EditView().MouseState().MouseY = y;
    if (FDragPending && !EditView().MouseState().Dragging &&
        (QPoint(x, y) - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FDragPending = false;
        EditView().MouseState().Dragging = true;
        EditView().MouseState().MouseSelecting = true;
        EditView().MouseState().ClickInSelection = false;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (EditView().MouseState().MouseSelecting && EditView().Metrics().LineHeight > 0 &&
        EditView().Metrics().CharWidth > 0) {
        const int count = CurrentLines()->Count();
        EditView().Selection().CaretLine =
            std::clamp(EditView().Selection().CaretLine, 0, std::max(0, count - 1));
        if (!EditView().MouseState().Dragging)
            EditView().ShowCaret(false);
        const QRect text = ComputeTextRect();
        int px = EditView().Metrics().LeftCol * EditView().Metrics().CharWidth + x - text.left();
        const int row = FloorDiv(y - text.top(), EditView().Metrics().LineHeight);
        const int target = std::clamp(HiddenRows().RowToLine(row), 0, std::max(0, count - 1));
        const int py = HiddenRows().RowToLine(row) * EditView().Metrics().LineHeight;
        const int L = EditView().Metrics().LeftCol * EditView().Metrics().CharWidth;
        const int T = EditView().Metrics().TopLine * EditView().Metrics().LineHeight;
        const int R = (EditView().VisibleMetric(0) + EditView().Metrics().LeftCol) *
                      EditView().Metrics().CharWidth;
        const int B = (EditView().VisibleMetric(3) + 1) * EditView().Metrics().LineHeight;
        if (L < px && px < R && T <= py && py < B) {
            AutoScrollTimer->stop();
            if (!EditView().Selection().ColumnMode && !EditView().MouseState().Dragging) {
                const int e = EditView().ColumnToX({target, int(CurrentLines()->Get(target).size())}, false);
                if (px > e) {
                    px = e;
                    if (px < L)
                        px = L - EditView().Metrics().CharWidth;
                }
            }
            if (px < 0) {
                EditView().Selection().CaretCol = 0;
                if (EditView().Metrics().LeftCol != 0)
                    EditView().SetLeftCol(0);
            } else {
                const int col =
                    EditView().XToPos(px, row * EditView().Metrics().LineHeight, false).Col;
                if (EditView().MouseState().Dragging) {
                    EditView().SetCaretLine(target);
                    EditView().SetCaretCol(col);
                } else {
                    EditView().Selection().CaretCol = col;
                    EditView().Selection().CaretLine = target;
                }
            }
            if (!EditView().MouseState().Dragging)
                EditView().ExtendSelectionToCaret();
        } else if (!AutoScrollTimer->isActive()) {
            AutoScrollTimer->start(EditView().MouseState().AutoScrollInterval > 0
                                       ? EditView().MouseState().AutoScrollInterval
                                       : 50);
        }
    }
    if (ShowHint && EditView().PopupState().HintCol >= 0 && EditView().PopupState().HintLine >= 0) {
        const auto [line, col] = EditView().PointToPos(x, y, false);
        if (col != EditView().PopupState().HintCol || line != EditView().PopupState().HintLine)
            EditView().PopupState().HintCol = EditView().PopupState().HintLine = -1;
    }
    UpdateCursorShape(shift, x, y);
}

void TQxCustomMemo::UpdateCursorShape(Qt::KeyboardModifiers shift, int x, int y)
{
    if (EditView().MouseState().Dragging) {
        // Ctrl at the drop copies.
        const Qt::CursorShape drag = (shift & Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor;
        if (viewport()->cursor().shape() != drag)
            viewport()->setCursor(drag);
        return;
    }
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (!InTextRect(x, y)) {
        shape = Qt::ArrowCursor;
    } else if ((shift & Qt::ControlModifier) && Syntax().UrlAware) {
        const auto [line, col] = EditView().PointToPos(x, y, false);
        if (line < CurrentLines()->Count() && IsUrlAt(CurrentLines()->Get(line), col))
            shape = Qt::PointingHandCursor;
    }
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

void TQxCustomMemo::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    EditView().MouseState().MouseSelecting = false;
    AutoScrollTimer->stop();
    if (!EditView().MouseState().Dragging && !FDragPending && !EditView().PaintState().CaretShown &&
        EditView().PaintState().CaretCreated) {
        if (EditView().HasSelection()) {
            RecordMacroStep(6, EditView().Selection().SelEndLine -
                                   EditView().Selection().SelStartLine);
            RecordMacroStep(5,
                            EditView().Selection().SelEndCol - EditView().Selection().SelStartCol);
            EditView().SetCaretLine(EditView().Selection().SelEndLine);
            EditView().SetCaretCol(EditView().Selection().SelEndCol);
            EditView().Selection().TrackCol = EditView().Selection().CaretCol;
            EditView().Selection().TrackLine = EditView().Selection().CaretLine;
        }
        EditView().ShowCaret(true);
    }
    FDragPending = false;
    if (EditView().MouseState().Dragging) {
        EditView().MouseState().ClickInSelection = false;
        EditView().MouseState().Dragging = false;
        DropText(x, y, !(shift & Qt::ControlModifier));
        viewport()->setCursor(Qt::IBeamCursor);
    } else if (EditView().MouseState().ClickInSelection) {
        EditView().MouseState().ClickInSelection = false;
        EditView().ClearSelection(true);
        ClickAt(button, shift, x, y, false);
    }
}

void TQxCustomMemo::AutoScrollTimerTick()
{
    if (!EditView().MouseState().MouseSelecting || EditView().Metrics().LineHeight <= 0 ||
        EditView().Metrics().CharWidth <= 0) {
        AutoScrollTimer->stop();
        return;
    }
    const QRect text = ComputeTextRect();
    const int count = CurrentLines()->Count();
    if (count == 0)
        return;
    const int row =
        FloorDiv(EditView().MouseState().MouseY - text.top(), EditView().Metrics().LineHeight);
    const int caretLine = std::clamp(EditView().Selection().CaretLine, 0, count - 1);
    const int e = EditView().ColumnToX({caretLine, int(CurrentLines()->Get(caretLine).size())}, false);
    int px = EditView().Metrics().LeftCol * EditView().Metrics().CharWidth +
             EditView().MouseState().MouseX - text.left();
    int py = row < 1 ? (EditView().Metrics().TopLine + row) * EditView().Metrics().LineHeight
                     : HiddenRows().RowToLine(row) * EditView().Metrics().LineHeight;
    const int L = EditView().Metrics().LeftCol * EditView().Metrics().CharWidth;
    const int T = EditView().Metrics().TopLine * EditView().Metrics().LineHeight;
    const int R = (EditView().VisibleMetric(0) + EditView().Metrics().LeftCol) *
                  EditView().Metrics().CharWidth;
    const int B = (EditView().VisibleMetric(3) + 1) * EditView().Metrics().LineHeight;
    bool clipped = false;
    const bool mouseRight = px > R;
    if (!EditView().Selection().ColumnMode && !EditView().MouseState().Dragging && px > e) {
        px = e;
        clipped = true;
    }
    int step = 1;
    int interval = AutoScrollTimer->interval();
    auto band = [&](int d, int b1, int b2) {
        if (d <= 0)
            return 0;
        return d < b1 ? 1 : (d < b2 ? 2 : 3);
    };
    int b = 0;
    if (px < L)
        b = std::max(b, band(L - px, 20, 40));
    if (px > R)
        b = std::max(b, band(px - R, 15, 25));
    if (py <= T)
        b = std::max(b, T - py < 20 ? 1 : (T - py < 40 ? 2 : 3));
    if (py >= B)
        b = std::max(b, py - B < 20 ? 1 : (py - B < 40 ? 2 : 3));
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
    if (px < L)
        px = L - EditView().Metrics().CharWidth * step;
    else if (px > R)
        px = R + EditView().Metrics().CharWidth * step;
    if (py < T)
        py = T - EditView().Metrics().LineHeight * step;
    else if (py > B)
        py = B + EditView().Metrics().LineHeight * (step - 1);
    int target = caretLine;
    const int pyLine = FloorDiv(py, EditView().Metrics().LineHeight);
    if (pyLine > caretLine)
        target = HiddenRows().LineBelow(caretLine, caretLine + step);
    else if (pyLine < caretLine)
        target = HiddenRows().LineAbove(caretLine, caretLine - step);
    target = std::clamp(target, 0, count - 1);
    if (px < 0) {
        EditView().Selection().CaretCol = 0;
        if (EditView().Metrics().LeftCol != 0)
            EditView().SetLeftCol(0);
    } else {
        if (clipped && e > L + 20 && mouseRight && target == caretLine)
            EditView().SetLeftCol(EditView().Metrics().LeftCol + step);
        int col =
            EditView()
                .XToPos(px,
                        (target - EditView().Metrics().TopLine) * EditView().Metrics().LineHeight,
                        false)
                .Col;
        if (col == EditView().Selection().CaretCol && px > R)
            col = EditView().Selection().CaretCol + 2;
        else if (col == EditView().Selection().CaretCol && px < L)
            col = std::max(0, EditView().Selection().CaretCol - 2);
        EditView().Selection().CaretCol = col;
    }
    EditView().MouseState().AutoScrollInterval = interval;
    AutoScrollTimer->setInterval(interval);
    EditView().Selection().CaretLine = target;
    EditView().EnsureCaretVisible(true, true);
    if (!EditView().MouseState().Dragging)
        EditView().ExtendSelectionToCaret();
    viewport()->update();
}

bool TQxCustomMemo::DoMouseWheelDown()
{
    const int n = QApplication::wheelScrollLines();
    if (n > 0 && EditView().Metrics().TopLine < HiddenRows().MaxTopLine())
        EditView().SetTopLine(
            HiddenRows().LineBelow(EditView().Metrics().TopLine, EditView().Metrics().TopLine + n));
    else if (n == -1)
        EditView().ScrollPages(sbVertical, 1);
    EditView().ShowCaret(HiddenRows().LineToRow(EditView().Selection().CaretLine) >= 0 &&
                         HiddenRows().LineToRow(EditView().Selection().CaretLine) <=
                             EditView().VisibleMetric(1));
    return true;
}

bool TQxCustomMemo::DoMouseWheelUp()
{
    const int n = QApplication::wheelScrollLines();
    if (n > 0)
        EditView().SetTopLine(EditView().Metrics().TopLine < 2
                                  ? 0
                                  : HiddenRows().LineAbove(EditView().Metrics().TopLine,
                                                           EditView().Metrics().TopLine - n));
    else if (n == -1)
        EditView().ScrollPages(sbVertical, -1);
    EditView().ShowCaret(HiddenRows().LineToRow(EditView().Selection().CaretLine) >= 0 &&
                         HiddenRows().LineToRow(EditView().Selection().CaretLine) <=
                             EditView().VisibleMetric(1));
    return true;
}

void TQxCustomMemo::DoubleClick(Qt::KeyboardModifiers shift, int x, int y)
{
    if (SyncState().SyncEditActive || x < Look().Style().GutterWidth || !InTextRect(x, y) ||
        x >= viewport()->width())
        return;
    EditView().MouseState().LastDoubleClickTick = TickCount();
    const int count = CurrentLines()->Count();
    if (EditView().Selection().CaretLine < 0 || EditView().Selection().CaretLine >= count)
        return;
    const QString text = CurrentLines()->Get(EditView().Selection().CaretLine);
    const int c = EditView().Selection().CaretCol;
    int a = -1, b = -1;
    if (c >= 0 && c < text.size()) {
        if (shift & Qt::ControlModifier) {
            const QPoint here(c + 1, EditView().Selection().CaretLine);
            if (EditView().PaintState().BracePos1.x() > 0 &&
                EditView().PaintState().BracePos2.x() > 0 &&
                (EditView().PaintState().BracePos1 == here ||
                 EditView().PaintState().BracePos2 == here) &&
                EditView().PaintState().BracePos1.y() == EditView().PaintState().BracePos2.y()) {
                a = std::min(EditView().PaintState().BracePos1.x(),
                             EditView().PaintState().BracePos2.x()) -
                    1;
                b = std::max(EditView().PaintState().BracePos1.x(),
                             EditView().PaintState().BracePos2.x());
            } else if (EditView().PaintState().BracePos1.x() > 0 &&
                       EditView().PaintState().BracePos2.x() > 0 &&
                       (EditView().PaintState().BracePos1 == here ||
                        EditView().PaintState().BracePos2 == here)) {
                // A pair over several lines.
                QPoint p1 = EditView().PaintState().BracePos1,
                       p2 = EditView().PaintState().BracePos2;
                if (p2.y() < p1.y())
                    std::swap(p1, p2);
                EditView().ClearSelection(true);
                EditView().Selection().SelStartCol = p1.x() - 1;
                EditView().Selection().SelStartLine = p1.y();
                EditView().SetCaretLine(p2.y());
                EditView().SetCaretCol(p2.x());
                EditView().Selection().SelEndCol = EditView().Selection().TrackCol = p2.x();
                EditView().Selection().SelEndLine = EditView().Selection().TrackLine = p2.y();
                DoSelectionChange();
                viewport()->update();
                return;
            }
        } else if (IsDelimiter(text.at(c))) {
            a = c;
            b = c + 1;
        } else {
            a = c;
            while (a > 0 && !IsDelimiter(text.at(a - 1)))
                --a;
            b = c;
            while (b < text.size() && !IsDelimiter(text.at(b)))
                ++b;
        }
    }
    EditView().ClearSelection(true);
    if (a >= 0 && b > a) {
        const int line = EditView().Selection().CaretLine;
        EditView().SetCaretCol(b);
        EditView().Selection().SelStartCol = a;
        EditView().Selection().SelStartLine = line;
        EditView().Selection().SelEndCol = EditView().Selection().TrackCol = b;
        EditView().Selection().SelEndLine = EditView().Selection().TrackLine = line;
    }
    DoSelectionChange();
    viewport()->update();
}

void TQxCustomMemo::SelectLine()
{
    const int count = CurrentLines()->Count();
    if (EditView().Selection().CaretLine < 0 || EditView().Selection().CaretLine >= count)
        return;
    const int line = EditView().Selection().CaretLine;
    const int end = int(CurrentLines()->Get(line).size());
    EditView().SetCaretCol(end);
    EditView().Selection().SelStartCol = 0;
    EditView().Selection().SelStartLine = line;
    EditView().Selection().SelEndCol = EditView().Selection().TrackCol = end;
    EditView().Selection().SelEndLine = EditView().Selection().TrackLine = line;
    DoSelectionChange();
    viewport()->update();
}

bool TQxCustomMemo::IsUrlAt(const QString &lineText, int col) const
{
    if (!Syntax().UrlAware)
        return false;
    for (const TQxLink &u : FindLinks(lineText))
        if (col >= u.Start && col < u.End)
            return true;
    return false;
}

void TQxCustomMemo::OpenUrlAtCaret(const QString &lineText)
{
    if (!Syntax().UrlAware)
        return;
    for (const TQxLink &u : FindLinks(lineText)) {
        if (EditView().Selection().CaretCol >= u.Start && EditView().Selection().CaretCol < u.End) {
            if (Events().OnURLClick)
                Events().OnURLClick(
                    this, LinkTarget(QStringView(lineText).mid(u.Start, u.End - u.Start)));
            return;
        }
    }
}

void TQxCustomMemo::DropText(int x, int y, bool move)
{
    const int sc1 = EditView().Selection().SelStartCol, sl1 = EditView().Selection().SelStartLine,
              sc2 = EditView().Selection().SelEndCol, sl2 = EditView().Selection().SelEndLine;
    const QString text = EditView().GetSelText();
    ClickAt(Qt::LeftButton, Qt::NoModifier, x, y, false);
    EditView().Selection().CaretCol = std::max(0, EditView().Selection().CaretCol);
    EditView().Selection().CaretLine = std::max(0, EditView().Selection().CaretLine);
    if (move) {
        EditView().Selection().SelStartCol = sc1;
        EditView().Selection().SelStartLine = sl1;
        EditView().Selection().SelEndCol = sc2;
        EditView().Selection().SelEndLine = sl2;
        if (EditView().Selection().ColumnMode) {
            // A column block moves as a block: only its columns leave.
            const int l1 = std::min(sl1, sl2), l2 = std::max(sl1, sl2);
            const int d1 = CharsToColumn({sl1, sc1}), d2 = CharsToColumn({sl2, sc2});
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int dropLine = EditView().Selection().CaretLine;
            const int dropCol =
                CharsToColumn({EditView().Selection().CaretLine, EditView().Selection().CaretCol});
            if (dropLine >= l1 && dropLine <= l2 && dropCol > c1 && dropCol < c2)
                return;
            TQxEditOps::DeleteColumnBlock(*this, true, true, false, false);
            int col = dropCol;
            if (dropLine >= l1 && dropLine <= l2 && dropCol >= c2)
                col -= c2 - c1;
            EditView().SetCaretLine(dropLine);
            EditView().SetCaretCol(EditView().ColumnToCharIndex(dropLine, std::max(0, col)));
        } else {
            TQxPos first{sl1, sc1}, last{sl2, sc2};
            OrderPositions(first, last);
            const qint64 s = EditView().PosToOffset(first);
            const qint64 len = EditView().PosToOffset(last) - s;
            qint64 d = EditView().PosToOffset(
                {EditView().Selection().CaretLine, EditView().Selection().CaretCol});
            if (s < d && d < s + len)
                return;
            const int dropCol = EditView().Selection().CaretCol,
                      dropLine = EditView().Selection().CaretLine;
            TQxEditOps::DeleteSelection(*this, true, true, true);
            EditView().SetCaretLine(dropLine);
            EditView().SetCaretCol(dropCol);
            if (d > s) {
                d -= len;
                const auto [line, col] = EditView().OffsetToPos(d);
                EditView().SetCaretLine(line);
                if (line == first.Line)
                    EditView().SetCaretCol(col);
            }
        }
    }
    EditView().Selection().SelStartCol = EditView().Selection().SelEndCol =
        EditView().Selection().TrackCol = EditView().Selection().CaretCol;
    EditView().Selection().SelStartLine = EditView().Selection().SelEndLine =
        EditView().Selection().TrackLine = EditView().Selection().CaretLine;
    TQxEditOps::PasteText(*this, text);
    SetModified(true);
    viewport()->update();
}

} // namespace qx

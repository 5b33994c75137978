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
    ClickInSelection = false;
    MouseX = x;
    MouseY = y;
    if (ParamHintOpen) {
        ParamHintOpen = false;
        HideParamHint();
    }
    CompletionOpen = false;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keys == Qt::NoModifier && LastDoubleClickTick != 0) {
        if (TickCount() - LastDoubleClickTick <= DoubleClickTime) {
            SelectLine();
            LastDoubleClickTick = 0;
            return;
        }
        LastDoubleClickTick = 0;
    }
    ClickAt(Qt::LeftButton, shift, x, y, true);
    if (ClickInSelection && DragDropEnabled) {
        // Whether this becomes a drag is known once the mouse moves far enough.
        FDragPending = true;
        FPressPos = QPoint(x, y);
    } else if (ClickInSelection) {
        ClickInSelection = false;
        EditView().ClearSelection(true);
        Dragging = false;
        ClickAt(Qt::LeftButton, shift, x, y, false);
    }
}

void TQxCustomMemo::ClickAt(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool allowDrag)
{
    if (!InTextRect(x, y)) {
        if (LineHeight <= 0)
            return;
        const QRect text = ComputeTextRect();
        const int row = FloorDiv(y - text.top(), LineHeight);
        const int line = HiddenRows().RowToLine(row);
        if (y < text.top() || line < 0 || line >= CurrentLines()->Count())
            return;
        // The fold button of the row under the mouse.
        if (Folding().FoldingInForce()) {
            const int x0 = text.left() - TextMargin;
            const int middle = text.top() + row * LineHeight + 1 + LineHeight / 2;
            if (x >= x0 - 10 && x <= x0 + 1 && y >= middle - 3 && y <= middle + 8) {
                HiddenRows().ToggleRegionAtLine(line);
                return;
            }
        }
        // Elsewhere on the gutter: its click event, with the row's line.
        if (x < GutterWidth && OnGutterClick)
            OnGutterClick(this, line);
        return;
    }
    auto [line, col] = EditView().PointToPos(x, y, false);
    if (allowDrag && EditView().HasSelection()) {
        bool inside;
        if (ColumnMode) {
            const int l1 = std::min(SelStartLine, SelEndLine), l2 = std::max(SelStartLine, SelEndLine);
            const int d1 = CharsToColumn(SelRange().Anchor), d2 = CharsToColumn(SelRange().Caret);
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int c = CharsToColumn({line, col});
            inside = line >= l1 && line <= l2 && c > c1 && c < c2;
        } else {
            const qint64 a = EditView().PosToOffset(SelRange().First()), b = EditView().PosToOffset(SelRange().Last());
            const qint64 o = EditView().PosToOffset({line, col});
            inside = o > a && o < b;
        }
        if (inside) {
            ClickInSelection = true;
            return;
        }
    }
    const int count = CurrentLines()->Count();
    line = std::clamp(line, 0, std::max(0, count - 1));
    col = std::max(0, col);
    const int fromLine = CaretLine;
    const bool wasUpdate = InTextUpdate;
    EditView().ShowCaret(false);
    InTextUpdate = true;
    EditView().SetCaretLine(line);
    // A replay moves to the line first and then along it from where that
    // move leaves the caret (a shorter line, a tab or a surrogate pair
    // shifts the column): the distance along is taken from there, to where
    // the caret lands (a move past a clamped line end would go on to the
    // next line).
    EditView().SetCaretCol(CaretCol);
    const int alongFrom = CaretCol;
    EditView().SetCaretCol(col);
    RecordMacroStep(6, line - fromLine);
    RecordMacroStep(5, CaretCol - alongFrom);
    InTextUpdate = wasUpdate;
    EditView().ShowCaret(true);
    if (button != Qt::LeftButton || SyncState().SyncEditActive)
        return;
    if (shift & Qt::ShiftModifier) {
        EditView().ExtendSelectionToCaret();
    } else {
        EditView().ClearSelection(true);
    }
    if (shift & Qt::ControlModifier) {
        OpenUrlAtCaret(CurrentLines()->Get(CaretLine));
    } else if (allowDrag) {
        MouseSelecting = true;
        AutoScrollInterval = 50;
        AutoScrollTimer->setInterval(50);
    }
}

void TQxCustomMemo::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    MouseX = x;
    MouseY = y;
    if (FDragPending && !Dragging
        && (QPoint(x, y) - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FDragPending = false;
        Dragging = true;
        MouseSelecting = true;
        ClickInSelection = false;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
    if (MouseSelecting && LineHeight > 0 && CharWidth > 0) {
        const int count = CurrentLines()->Count();
        CaretLine = std::clamp(CaretLine, 0, std::max(0, count - 1));
        if (!Dragging)
            EditView().ShowCaret(false);
        const QRect text = ComputeTextRect();
        int px = LeftCol * CharWidth + x - text.left();
        const int row = FloorDiv(y - text.top(), LineHeight);
        const int target = std::clamp(HiddenRows().RowToLine(row), 0, std::max(0, count - 1));
        const int py = HiddenRows().RowToLine(row) * LineHeight;
        const int L = LeftCol * CharWidth;
        const int T = TopLine * LineHeight;
        const int R = (EditView().VisibleMetric(0) + LeftCol) * CharWidth;
        const int B = (EditView().VisibleMetric(3) + 1) * LineHeight;
        if (L < px && px < R && T <= py && py < B) {
            AutoScrollTimer->stop();
            if (!ColumnMode && !Dragging) {
                const int e = EditView().ColumnToX({target, int(CurrentLines()->Get(target).size())}, false);
                if (px > e) {
                    px = e;
                    if (px < L)
                        px = L - CharWidth;
                }
            }
            if (px < 0) {
                CaretCol = 0;
                if (LeftCol != 0)
                    EditView().SetLeftCol(0);
            } else {
                const int col = EditView().XToPos(px, row * LineHeight, false).Col;
                if (Dragging) {
                    EditView().SetCaretLine(target);
                    EditView().SetCaretCol(col);
                } else {
                    CaretCol = col;
                    CaretLine = target;
                }
            }
            if (!Dragging)
                EditView().ExtendSelectionToCaret();
        } else if (!AutoScrollTimer->isActive()) {
            AutoScrollTimer->start(AutoScrollInterval > 0 ? AutoScrollInterval : 50);
        }
    }
    if (ShowHint && HintCol >= 0 && HintLine >= 0) {
        const auto [line, col] = EditView().PointToPos(x, y, false);
        if (col != HintCol || line != HintLine)
            HintCol = HintLine = -1;
    }
    UpdateCursorShape(shift, x, y);
}

void TQxCustomMemo::UpdateCursorShape(Qt::KeyboardModifiers shift, int x, int y)
{
    if (Dragging) {
        // Ctrl at the drop copies.
        const Qt::CursorShape drag = (shift & Qt::ControlModifier) ? Qt::DragCopyCursor : Qt::DragMoveCursor;
        if (viewport()->cursor().shape() != drag)
            viewport()->setCursor(drag);
        return;
    }
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (!InTextRect(x, y)) {
        shape = Qt::ArrowCursor;
    } else if ((shift & Qt::ControlModifier) && UrlAware) {
        const auto [line, col] = EditView().PointToPos(x, y, false);
        if (line < CurrentLines()->Count() && IsUrlAt(CurrentLines()->Get(line), col))
            shape = Qt::PointingHandCursor;
    }
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

void TQxCustomMemo::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    MouseSelecting = false;
    AutoScrollTimer->stop();
    if (!Dragging && !FDragPending && !CaretShown && CaretCreated) {
        if (EditView().HasSelection()) {
            RecordMacroStep(6, SelEndLine - SelStartLine);
            RecordMacroStep(5, SelEndCol - SelStartCol);
            EditView().SetCaretLine(SelEndLine);
            EditView().SetCaretCol(SelEndCol);
            TrackCol = CaretCol;
            TrackLine = CaretLine;
        }
        EditView().ShowCaret(true);
    }
    FDragPending = false;
    if (Dragging) {
        ClickInSelection = false;
        Dragging = false;
        DropText(x, y, !(shift & Qt::ControlModifier));
        viewport()->setCursor(Qt::IBeamCursor);
    } else if (ClickInSelection) {
        ClickInSelection = false;
        EditView().ClearSelection(true);
        ClickAt(button, shift, x, y, false);
    }
}

void TQxCustomMemo::AutoScrollTimerTick()
{
    if (!MouseSelecting || LineHeight <= 0 || CharWidth <= 0) {
        AutoScrollTimer->stop();
        return;
    }
    const QRect text = ComputeTextRect();
    const int count = CurrentLines()->Count();
    if (count == 0)
        return;
    const int row = FloorDiv(MouseY - text.top(), LineHeight);
    const int caretLine = std::clamp(CaretLine, 0, count - 1);
    const int e = EditView().ColumnToX({caretLine, int(CurrentLines()->Get(caretLine).size())}, false);
    int px = LeftCol * CharWidth + MouseX - text.left();
    int py = row < 1 ? (TopLine + row) * LineHeight : HiddenRows().RowToLine(row) * LineHeight;
    const int L = LeftCol * CharWidth;
    const int T = TopLine * LineHeight;
    const int R = (EditView().VisibleMetric(0) + LeftCol) * CharWidth;
    const int B = (EditView().VisibleMetric(3) + 1) * LineHeight;
    bool clipped = false;
    const bool mouseRight = px > R;
    if (!ColumnMode && !Dragging && px > e) {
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
        px = L - CharWidth * step;
    else if (px > R)
        px = R + CharWidth * step;
    if (py < T)
        py = T - LineHeight * step;
    else if (py > B)
        py = B + LineHeight * (step - 1);
    int target = caretLine;
    const int pyLine = FloorDiv(py, LineHeight);
    if (pyLine > caretLine)
        target = HiddenRows().LineBelow(caretLine, caretLine + step);
    else if (pyLine < caretLine)
        target = HiddenRows().LineAbove(caretLine, caretLine - step);
    target = std::clamp(target, 0, count - 1);
    if (px < 0) {
        CaretCol = 0;
        if (LeftCol != 0)
            EditView().SetLeftCol(0);
    } else {
        if (clipped && e > L + 20 && mouseRight && target == caretLine)
            EditView().SetLeftCol(LeftCol + step);
        int col = EditView().XToPos(px, (target - TopLine) * LineHeight, false).Col;
        if (col == CaretCol && px > R)
            col = CaretCol + 2;
        else if (col == CaretCol && px < L)
            col = std::max(0, CaretCol - 2);
        CaretCol = col;
    }
    AutoScrollInterval = interval;
    AutoScrollTimer->setInterval(interval);
    CaretLine = target;
    EditView().EnsureCaretVisible(true, true);
    if (!Dragging)
        EditView().ExtendSelectionToCaret();
    viewport()->update();
}

bool TQxCustomMemo::DoMouseWheelDown()
{
    const int n = QApplication::wheelScrollLines();
    if (n > 0 && TopLine < HiddenRows().MaxTopLine())
        EditView().SetTopLine(HiddenRows().LineBelow(TopLine, TopLine + n));
    else if (n == -1)
        EditView().ScrollPages(sbVertical, 1);
    EditView().ShowCaret(HiddenRows().LineToRow(CaretLine) >= 0 && HiddenRows().LineToRow(CaretLine) <= EditView().VisibleMetric(1));
    return true;
}

bool TQxCustomMemo::DoMouseWheelUp()
{
    const int n = QApplication::wheelScrollLines();
    if (n > 0)
        EditView().SetTopLine(TopLine < 2 ? 0 : HiddenRows().LineAbove(TopLine, TopLine - n));
    else if (n == -1)
        EditView().ScrollPages(sbVertical, -1);
    EditView().ShowCaret(HiddenRows().LineToRow(CaretLine) >= 0 && HiddenRows().LineToRow(CaretLine) <= EditView().VisibleMetric(1));
    return true;
}

void TQxCustomMemo::DoubleClick(Qt::KeyboardModifiers shift, int x, int y)
{
    if (SyncState().SyncEditActive || x < GutterWidth || !InTextRect(x, y) || x >= viewport()->width())
        return;
    LastDoubleClickTick = TickCount();
    const int count = CurrentLines()->Count();
    if (CaretLine < 0 || CaretLine >= count)
        return;
    const QString text = CurrentLines()->Get(CaretLine);
    const int c = CaretCol;
    int a = -1, b = -1;
    if (c >= 0 && c < text.size()) {
        if (shift & Qt::ControlModifier) {
            const QPoint here(c + 1, CaretLine);
            if (BracePos1.x() > 0 && BracePos2.x() > 0 && (BracePos1 == here || BracePos2 == here)
                && BracePos1.y() == BracePos2.y()) {
                a = std::min(BracePos1.x(), BracePos2.x()) - 1;
                b = std::max(BracePos1.x(), BracePos2.x());
            } else if (BracePos1.x() > 0 && BracePos2.x() > 0 && (BracePos1 == here || BracePos2 == here)) {
                // A pair over several lines.
                QPoint p1 = BracePos1, p2 = BracePos2;
                if (p2.y() < p1.y())
                    std::swap(p1, p2);
                EditView().ClearSelection(true);
                SelStartCol = p1.x() - 1;
                SelStartLine = p1.y();
                EditView().SetCaretLine(p2.y());
                EditView().SetCaretCol(p2.x());
                SelEndCol = TrackCol = p2.x();
                SelEndLine = TrackLine = p2.y();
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
        const int line = CaretLine;
        EditView().SetCaretCol(b);
        SelStartCol = a;
        SelStartLine = line;
        SelEndCol = TrackCol = b;
        SelEndLine = TrackLine = line;
    }
    DoSelectionChange();
    viewport()->update();
}

void TQxCustomMemo::SelectLine()
{
    const int count = CurrentLines()->Count();
    if (CaretLine < 0 || CaretLine >= count)
        return;
    const int line = CaretLine;
    const int end = int(CurrentLines()->Get(line).size());
    EditView().SetCaretCol(end);
    SelStartCol = 0;
    SelStartLine = line;
    SelEndCol = TrackCol = end;
    SelEndLine = TrackLine = line;
    DoSelectionChange();
    viewport()->update();
}

bool TQxCustomMemo::IsUrlAt(const QString &lineText, int col) const
{
    if (!UrlAware)
        return false;
    for (const TQxLink &u : FindLinks(lineText))
        if (col >= u.Start && col < u.End)
            return true;
    return false;
}

void TQxCustomMemo::OpenUrlAtCaret(const QString &lineText)
{
    if (!UrlAware)
        return;
    for (const TQxLink &u : FindLinks(lineText)) {
        if (CaretCol >= u.Start && CaretCol < u.End) {
            if (OnURLClick)
                OnURLClick(this, LinkTarget(QStringView(lineText).mid(u.Start, u.End - u.Start)));
            return;
        }
    }
}

void TQxCustomMemo::DropText(int x, int y, bool move)
{
    const int sc1 = SelStartCol, sl1 = SelStartLine, sc2 = SelEndCol, sl2 = SelEndLine;
    const QString text = EditView().GetSelText();
    ClickAt(Qt::LeftButton, Qt::NoModifier, x, y, false);
    CaretCol = std::max(0, CaretCol);
    CaretLine = std::max(0, CaretLine);
    if (move) {
        SelStartCol = sc1;
        SelStartLine = sl1;
        SelEndCol = sc2;
        SelEndLine = sl2;
        if (ColumnMode) {
            // A column block moves as a block: only its columns leave.
            const int l1 = std::min(sl1, sl2), l2 = std::max(sl1, sl2);
            const int d1 = CharsToColumn({sl1, sc1}), d2 = CharsToColumn({sl2, sc2});
            const int c1 = std::min(d1, d2), c2 = std::max(d1, d2);
            const int dropLine = CaretLine;
            const int dropCol = CharsToColumn({CaretLine, CaretCol});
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
            qint64 d = EditView().PosToOffset({CaretLine, CaretCol});
            if (s < d && d < s + len)
                return;
            const int dropCol = CaretCol, dropLine = CaretLine;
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
    SelStartCol = SelEndCol = TrackCol = CaretCol;
    SelStartLine = SelEndLine = TrackLine = CaretLine;
    TQxEditOps::PasteText(*this, text);
    SetModified(true);
    viewport()->update();
}

} // namespace qx

// The hex view's editing: caret and selection, typing, undo, bookmarks,
// keys and mouse, and the clipboard.

#include "hexedit/HexView.h"

#include "platform/CodePages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace qx {

namespace {

// Larger selections go to the clipboard only in the view's own format:
// their digits as text would take four times their size again.
constexpr qint64 MaxClipboardText = 16 * 1024 * 1024;

// Takes only ASCII digits and letters, in either case: 'b' and 'B' both give 11. The result is 0
// to 15, or -1 for a character that is no hex digit, which TypeCharacter then refuses.
int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// 8-bit text as the ANSI code page reads it.
QString AnsiText(const QByteArray &bytes)
{
    // If the code page cannot decode the bytes, Latin-1 takes over. It has a character for every
    // byte value, so the text comes out with one character per byte.
    QString text;
    if (!platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, text))
        text = QString::fromLatin1(bytes);
    return text;
}

} // namespace

// ---------------------------------------------------------------- caret and selection

void TQxHexView::MoveCaret(qint64 offset, bool extend)
{
    // The caret may stand at the size itself, one past the last byte, where typed bytes are
    // appended. The clamping lets callers pass offsets outside the data, such as -1 for Left at
    // the start.
    FCaret = qBound<qint64>(0, offset, FBuffer.Size());
    // When extending, the anchor stays put and the selection runs between it and the caret;
    // otherwise the two meet and nothing is selected.
    if (!extend)
        FAnchor = FCaret;
    // Moving ends a half-typed byte, so the next hex digit counts as a first one again.
    FNibble = 0;
    EnsureCaretVisible();
    viewport()->update();
    emit StateChanged();
}

void TQxHexView::SetCaretOffset(qint64 offset, bool extendSelection)
{
    MoveCaret(offset, extendSelection);
}

// Does not emit StateChanged itself; the Tab key's branch in HandleEditKey does so after calling
// this.
void TQxHexView::SetCaretInCharField(bool inChars)
{
    FInCharField = inChars;
    FNibble = 0;
    viewport()->update();
}

void TQxHexView::SetSelection(qint64 anchor, qint64 caret)
{
    // The anchor may lie after the caret, for a selection made backwards. It is set here because
    // MoveCaret, told to extend, leaves the anchor alone.
    FAnchor = qBound<qint64>(0, anchor, FBuffer.Size());
    MoveCaret(caret, true);
}

void TQxHexView::SelectAll()
{
    SetSelection(0, FBuffer.Size());
}

QByteArray TQxHexView::SelectedHexDigits() const
{
    const QByteArray bytes = SelectedBytes();
    QByteArray digits;
    digits.reserve(bytes.size() * 2);
    for (char b : bytes)
        digits += HexDigits(quint8(b));
    return digits;
}

THexSelection TQxHexView::Selection() const
{
    return THexSelection{SelectedBytes(), SelStart(), FInCharField, FSwapNibbles};
}

void TQxHexView::SetInsertMode(bool insert)
{
    FInsertMode = insert;
    viewport()->update();
    emit StateChanged();
}

// ---------------------------------------------------------------- edits

void TQxHexView::Edited(qint64 offset, qint64 removed, qint64 inserted)
{
    // Bookmarks after the edit move with their bytes; those in removed
    // bytes move to where the bytes were.
    for (qint64 &mark : FBookmarks) {
        // The buffer must already hold the change, as its size is read below. With offset 10, 4
        // bytes removed and 1 inserted, a bookmark at 20 goes to 17, one at 12 goes to 10 and one
        // at 9 stays. A negative value is an unset bookmark.
        if (mark < 0 || mark < offset)
            continue;
        if (mark >= offset + removed)
            mark += inserted - removed;
        else
            mark = offset;
        mark = qMin(mark, FBuffer.Size());
    }
    UpdateScrollBars();
    EnsureCaretVisible();
    viewport()->update();
    emit StateChanged();
}

void TQxHexView::ReplaceSelection(const QByteArray &bytes)
{
    if (FReadOnly)
        return;
    qint64 offset = SelStart(), count = SelCount();
    // In overwrite mode without a selection, the new bytes cover as many old ones as there are.
    // With 100 bytes, the caret at 98 and 5 bytes to write, 2 are replaced and the size grows to
    // 103. A selection is replaced whole in either mode, so the size may change.
    if (!HasSelection() && !FInsertMode)
        count = qMin<qint64>(bytes.size(), FBuffer.Size() - offset);
    // Empty input over a selection still goes on, as a plain removal.
    if (count == 0 && bytes.isEmpty())
        return;
    FBuffer.Replace(offset, count, bytes);
    FCaret = FAnchor = offset + bytes.size();
    FNibble = 0;
    Edited(offset, count, bytes.size());
}

void TQxHexView::DeleteSelection()
{
    if (FReadOnly || !HasSelection())
        return;
    const qint64 offset = SelStart(), count = SelCount();
    FBuffer.Remove(offset, count);
    FCaret = FAnchor = offset;
    FNibble = 0;
    Edited(offset, count, 0);
}

// Returns false for a character it does not use, so that keyPressEvent can pass the key on. A hex
// byte takes two calls, joined by FNibble: 0 waits for the first digit, 1 for the second.
// Overwriting 3C, the keys A and 5 give AC and then A5; with FSwapNibbles they give 3A and then
// 5A.
bool TQxHexView::TypeCharacter(QChar c)
{
    if (FReadOnly)
        return false;
    if (FInCharField) {
        // Codes below 32, code 127 and codes above 255 are refused; the rest are stored as the
        // byte of the same value.
        if (c.unicode() < 32 || c.unicode() > 255 || c.unicode() == 127)
            return false;
        ReplaceSelection(QByteArray(1, char(c.unicode())));
        return true;
    }
    const int digit = HexValue(c);
    if (digit < 0)
        return false;
    // The first digit typed goes into the nibble shown first.
    const int firstShift = FSwapNibbles ? 0 : 4;
    const int secondShift = 4 - firstShift;
    // The second digit changes the byte that the first one left under the caret, in insert mode
    // too, and only then does the caret step on.
    if (FNibble == 1 && !HasSelection() && FCaret < FBuffer.Size()) {
        const quint8 old = FBuffer.ByteAt(FCaret);
        const quint8 b = quint8((old & ~(15 << secondShift)) | (digit << secondShift));
        const qint64 offset = FCaret;
        FBuffer.Replace(offset, 1, QByteArray(1, char(b)), true);
        FCaret = FAnchor = offset + 1;
        FNibble = 0;
        Edited(offset, 1, 1);
        return true;
    }
    const qint64 offset = SelStart();
    // A new byte starts from 0, so a first digit A gives A0, or 0A with FSwapNibbles. The count is
    // then the selection's length, or 0 for a plain insertion. When overwriting, one byte is
    // replaced and its other nibble is kept.
    const bool newByte = HasSelection() || FInsertMode || offset >= FBuffer.Size();
    const quint8 old = newByte ? 0 : FBuffer.ByteAt(offset);
    const quint8 b = quint8((old & ~(15 << firstShift)) | (digit << firstShift));
    const qint64 count = newByte ? SelCount() : 1;
    FBuffer.Replace(offset, count, QByteArray(1, char(b)));
    // The caret stays on the byte just written, because the second digit looks for it there.
    FCaret = FAnchor = offset;
    FNibble = 1;
    Edited(offset, count, 1);
    return true;
}

void TQxHexView::Undo()
{
    if (!CanUndo())
        return;
    if (const auto change = FBuffer.Undo()) {
        // The range the buffer reports becomes the selection, cut to the size the buffer has after
        // the undo.
        FAnchor = qMin(change->Offset, FBuffer.Size());
        FCaret = qMin(change->Offset + change->Length, FBuffer.Size());
        FNibble = 0;
        // An edit at the very end that removes and inserts nothing shifts no bookmark. The call is
        // still needed to pull back bookmarks beyond the new end and to refresh the scroll bars
        // and the view.
        Edited(FBuffer.Size(), 0, 0);
    }
}

void TQxHexView::Redo()
{
    if (!CanRedo())
        return;
    if (const auto change = FBuffer.Redo()) {
        FAnchor = qMin(change->Offset, FBuffer.Size());
        FCaret = qMin(change->Offset + change->Length, FBuffer.Size());
        FNibble = 0;
        Edited(FBuffer.Size(), 0, 0);
    }
}

// ---------------------------------------------------------------- bookmarks

void TQxHexView::SetBookmark(int n)
{
    if (n < 0 || n > 9)
        return;
    // Setting a bookmark where it already is takes it away.
    FBookmarks[n] = FBookmarks[n] == FCaret ? -1 : FCaret;
    viewport()->update();
}

void TQxHexView::GotoBookmark(int n)
{
    if (n >= 0 && n <= 9 && FBookmarks[n] >= 0)
        MoveCaret(FBookmarks[n], false);
}

qint64 TQxHexView::Bookmark(int n) const
{
    // The result -1 stands both for an unset bookmark and for a number outside 0 to 9.
    return n >= 0 && n <= 9 ? FBookmarks[n] : -1;
}

// ---------------------------------------------------------------- clipboard

QMimeData *TQxHexView::SelectionMimeData() const
{
    auto *data = new QMimeData;
    const QByteArray bytes = SelectedBytes();
    // The view's own format carries the raw bytes at any size, while the text follows the column
    // the caret is in. The bytes 44 55 become "DU" from the character column and "4455" from the
    // hex column.
    data->setData(ClipboardFormat, bytes);
    if (bytes.size() <= MaxClipboardText)
        data->setText(FInCharField ? AnsiText(bytes) : QString::fromLatin1(SelectedHexDigits()));
    return data;
}

void TQxHexView::CopyToClipboard()
{
    if (!HasSelection())
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(SelectionMimeData());
}

void TQxHexView::CutToClipboard()
{
    if (FReadOnly || !HasSelection())
        return;
    // Copying has to come first, as DeleteSelection leaves no selection to copy.
    CopyToClipboard();
    DeleteSelection();
}

bool TQxHexView::CanPaste()
{
    // Asked on every update of the commands: the answer is kept and renewed
    // when the clipboard changes, not fetched from its owner each time.
    static bool hasBytes = false;
    static QMetaObject::Connection watch;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // Both statics are shared by all views. The first call that finds a clipboard connects the
    // handler and runs it once; later calls return what the handler last stored.
    if (!watch) {
        auto update = [clipboard] {
            const QMimeData *data = clipboard->mimeData();
            hasBytes = data && data->hasFormat(ClipboardFormat);
        };
        watch = QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, update);
        update();
    }
    return hasBytes;
}

void TQxHexView::PasteFromClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Plain text is not pasted, only bytes in the view's own format.
    if (FReadOnly || !data || !data->hasFormat(ClipboardFormat))
        return;
    ReplaceSelection(data->data(ClipboardFormat));
}

void TQxHexView::CopyFormat(QByteArray (*format)(const THexSelection &))
{
    if (!HasSelection())
        return;
    // The formatter returns 8-bit text, so it is decoded through the ANSI code page before it goes
    // to the clipboard.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(AnsiText(format(Selection())));
}

void TQxHexView::CopyHexAsText()
{
    // The qx:: is needed: inside the class, the bare name would find this member instead of the
    // free function. The same goes for the four methods below.
    CopyFormat(&qx::CopyHexAsText);
}

void TQxHexView::CopyHexAsBasic()
{
    CopyFormat(&qx::CopyHexAsBasic);
}

void TQxHexView::CopyHexAsC()
{
    CopyFormat(&qx::CopyHexAsC);
}

void TQxHexView::CopyHexAsHtml()
{
    CopyFormat(&qx::CopyHexAsHtml);
}

void TQxHexView::CopyHexAsPascal()
{
    CopyFormat(&qx::CopyHexAsPascal);
}

// ---------------------------------------------------------------- keys

bool TQxHexView::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab switches between the columns instead of moving the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Plain typing and moving belong to the view, not to the window's
        // single-key shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift and the keypad flag are masked out, so that Shift+Left, capital letters and keypad
        // digits count as plain keys too.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const bool typing =
            mods == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint();
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Insert:
            if (mods == Qt::NoModifier ||
                ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
                 mods == Qt::ControlModifier)) {
                // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
                // instead of firing the shortcut.
                event->accept();
                return true;
            }
            break;
        default:
            if (typing) {
                event->accept();
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TQxHexView::HandleNavigationKey(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const qint64 rowStart = FCaret - FCaret % BytesPerRow;
    const qint64 page = qint64(VisibleRows()) * BytesPerRow;
    qint64 to = FCaret;
    switch (event->key()) {
    case Qt::Key_Left:
        to = FCaret - 1;
        break;
    case Qt::Key_Right:
        to = FCaret + 1;
        break;
    case Qt::Key_Up:
        to = FCaret - BytesPerRow;
        // Up and Down do not clamp as Left and Right do: a step off the data leaves the caret in
        // place, so it keeps its column. With rows of 16 and a size of 40, Down from 20 goes to
        // 36, but from 30 it stays, as 46 is past the end.
        if (to < 0)
            return true;
        break;
    case Qt::Key_Down:
        to = FCaret + BytesPerRow;
        if (to > FBuffer.Size())
            return true;
        break;
    case Qt::Key_PageUp:
        // With less than a page above it, the caret goes to the first row in its own column. The
        // view is scrolled by a page before MoveCaret runs, which then only has to see that the
        // caret is visible.
        to = FCaret >= page ? FCaret - page : FCaret % BytesPerRow;
        SetTopRow(TopRow() - VisibleRows());
        break;
    case Qt::Key_PageDown:
        to = FCaret + page <= FBuffer.Size() ? FCaret + page : FBuffer.Size();
        SetTopRow(TopRow() + VisibleRows());
        break;
    case Qt::Key_Home:
        to = control ? 0 : rowStart;
        break;
    case Qt::Key_End:
        // End goes to the last byte of the row, or to the end of the data if the row is short:
        // with rows of 16, a size of 40 and the caret at 35, the smaller of 47 and 40 is taken.
        to = control ? FBuffer.Size() : qMin(rowStart + BytesPerRow - 1, FBuffer.Size());
        break;
    default:
        return false;
    }
    MoveCaret(to, extend);
    return true;
}

bool TQxHexView::HandleEditKey(QKeyEvent *event)
{
    // The standard shortcuts are tested first because some platforms tie them to editing keys,
    // such as Shift+Delete for cut, which the Delete branch below would otherwise take.
    if (event == QKeySequence::SelectAll) {
        SelectAll();
    } else if (event == QKeySequence::Copy) {
        CopyToClipboard();
    } else if (event == QKeySequence::Cut) {
        CutToClipboard();
    } else if (event == QKeySequence::Paste) {
        PasteFromClipboard();
    } else if (event == QKeySequence::Undo) {
        Undo();
    } else if (event == QKeySequence::Redo ||
               event->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
        Redo();
    } else if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        SetInsertMode(!FInsertMode);
    } else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        SetCaretInCharField(!FInCharField);
        emit StateChanged();
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // A selection goes in either mode; without one, only insert mode
        // takes bytes out, overwrite mode keeps the size and just moves.
        if (HasSelection()) {
            DeleteSelection();
        } else if (!FInsertMode || FReadOnly) {
            if (event->key() == Qt::Key_Backspace)
                MoveCaret(FCaret - 1, false);
        } else if (event->key() == Qt::Key_Delete && FCaret < FBuffer.Size()) {
            // Selecting the one byte first lets DeleteSelection do the removal, with its caret and
            // bookmark handling.
            SetSelection(FCaret, FCaret + 1);
            DeleteSelection();
        } else if (event->key() == Qt::Key_Backspace && FCaret > 0) {
            SetSelection(FCaret - 1, FCaret);
            DeleteSelection();
        }
    } else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
               !event->text().isEmpty()) {
        return TypeCharacter(event->text().at(0));
    } else {
        return false;
    }
    return true;
}

void TQxHexView::keyPressEvent(QKeyEvent *event)
{
    if (HandleNavigationKey(event) || HandleEditKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------- mouse

void TQxHexView::mousePressEvent(QMouseEvent *event)
{
    const THit hit = HitTest(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A right click inside the selection keeps it for the pop-up.
        if (hit.Offset < SelStart() || hit.Offset >= SelEnd()) {
            FInCharField = hit.InChars;
            MoveCaret(hit.Offset, false);
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    FInCharField = hit.InChars;
    if (event->modifiers() & Qt::ShiftModifier) {
        MoveCaret(hit.Offset, true);
        return;
    }
    FDragging = true;
    // The pressed byte is kept apart from the anchor, since a backward drag puts the anchor one
    // past it.
    FDragOrigin = hit.Offset;
    MoveCaret(hit.Offset, false);
}

void TQxHexView::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging)
        return;
    // After a press on 5, dragging to 8 sets anchor 5 and caret 9, which covers bytes 5 to 8.
    // Dragging back to 3 sets anchor 6 and caret 3, which covers 3 to 5, so the pressed byte stays
    // selected both ways.
    const THit hit = HitTest(event->position().toPoint());
    // Dragging covers the byte under the press and the byte under the mouse.
    if (hit.Offset >= FDragOrigin)
        SetSelection(FDragOrigin, hit.Offset + 1);
    else
        SetSelection(FDragOrigin + 1, hit.Offset);
}

void TQxHexView::mouseReleaseEvent(QMouseEvent *event)
{
    FDragging = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

} // namespace qx

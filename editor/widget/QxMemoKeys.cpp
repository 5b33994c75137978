// Keys, typed characters and input-method text.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxRowMap.h"

#include "editor/core/QxMemoCompletion.h"
#include "text/QxMemoStrings.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace qx {

namespace {

// The key codes the control's handlers speak.
enum : int {
    // Backspace, Tab, Return and Space have the same numbers as their character codes, so KeyPress
    // can hand a control character straight to EditKey.
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkSpace = 32,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
};

// Return and Enter are left unmapped because keyPressEvent delivers them as character 13. Backtab
// shares vkTab; the Shift that tells them apart travels in the modifiers. A result of 0 falls into
// KeyDown's default case.
int VirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Delete: return vkDelete;
    default: return 0;
    }
}

// Drops the other modifiers, such as the keypad one, which would make exact tests like shift ==
// Qt::NoModifier fail for keypad arrows.
constexpr Qt::KeyboardModifiers kShiftMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

// Splits one Qt key event into the two calls the handlers expect: KeyDown with a key code, then
// KeyPress for each character typed. KeyDown must come first, as it sets the KeyDownSeen flag that
// KeyPress checks.
void TQxCustomMemo::keyPressEvent(QKeyEvent *event)
{
    // An open pop-up sees every key first; the focus stays here.
    if (FPopup && FPopup->PopupOpen() && FPopup->PopupKeyPress(event)) {
        event->accept();
        return;
    }
    Qt::KeyboardModifiers shift = event->modifiers() & kShiftMask;
    const int key = event->key();
    // Shift+Tab arrives as a key of its own; setting Shift here lets KeyDown tell it from a plain
    // Tab.
    if (key == Qt::Key_Backtab)
        shift |= Qt::ShiftModifier;
    // Every key goes down first (it stops the completion delay and lets the
    // character through); unmapped keys do nothing more there.
    KeyDown(VirtualKey(key), shift);

    // Characters, as the system would deliver them after the key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Both Enter keys give 13 whatever text the event carries, so the text never holds a
        // second line break.
        KeyPress(QChar(vkReturn));
    } else if (key != Qt::Key_Backspace && key != Qt::Key_Delete && key != Qt::Key_Backtab) {
        // Alt alone types nothing. Ctrl and Alt together keep the event's text, since Windows
        // reports AltGr that way and it types real characters.
        const bool altOnly = (shift & Qt::AltModifier) && !(shift & Qt::ControlModifier);
        if (!altOnly) {
            QString text = event->text();
            if ((shift & Qt::ControlModifier) && !(shift & Qt::AltModifier)) {
                // Ctrl with a letter types its control character (Ctrl+A is 1),
                // Ctrl+Space a blank; other Ctrl keys type nothing.
                if (key >= Qt::Key_A && key <= Qt::Key_Z)
                    text = QString(QChar(key - Qt::Key_A + 1));
                else if (key == Qt::Key_Space)
                    text = QStringLiteral(" ");
                else
                    text.removeIf([](QChar c) { return c.unicode() >= 32; });
            }
            // Tab gets here too, although KeyDown has already indented: KeyPress(9) gives the word
            // to WordComplete, and EditKey has no case for 9. A character beyond 16 bits comes as
            // two halves, one KeyPress each.
            for (QChar c : text)
                KeyPress(c);
        }
    }
    event->accept();
}

// Handles keys that act by code: deleting, tabs, arrows and the completion shortcuts. Line breaks
// and typed text wait for KeyPress.
void TQxCustomMemo::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    auto &core = Core();
    if (CompletionTimer)
        CompletionTimer->stop();
    // While AutoCompletion is on, KeyPress drops characters unless this is set.
    core.EditView().PaintState().KeyDownSeen = true;
    shift &= kShiftMask;
    switch (key) {
    case vkBack:
        // EditKey narrows this further and accepts Backspace with no modifier at all.
        if (!(shift & Qt::AltModifier))
            EditKey(vkBack, shift);
        break;
    case vkTab:
        if (shift & Qt::ControlModifier)
            break;
        if (core.EditOptions().ReadOnly || !core.CanEdit()) {
            // When editing is barred, Shift+Tab without a selection still passes, because it
            // merely moves the caret.
            if (!(shift & Qt::ShiftModifier) || core.EditView().HasSelection())
                break;
        }
        if (core.EditView().HasSelection()) {
            if (shift & Qt::ShiftModifier) {
                TQxEditCommands::BlockUnindent(Core());
            } else {
                core.RecordMacroStep(msTab, 0);
                TQxEditCommands::BlockIndent(Core());
            }
        } else if (!(shift & Qt::ShiftModifier)) {
            core.RecordMacroStep(msTab, 0);
            TQxEditOps::TabKey(Core());
        } else if (core.EditView().Selection().CaretCol > 0) {
            // With nothing selected, Shift+Tab goes back by a word and stops at column 0 instead
            // of running into the line above.
            core.EditView().MoveCaret(-1, 0, mfWord);
        }
        break;
    case vkSpace:
        // keyPressEvent still sends the blank of Ctrl+Space after this returns. With KeyDownSeen
        // cleared, KeyPress discards it, so opening the menu leaves the text alone.
        if (shift == Qt::ControlModifier && AutoCompletion) {
            // Ctrl+Space opens the user menu of completions.
            core.EditView().PaintState().KeyDownSeen = false;
            core.EditView().PopupState().CompletionOpen = false;
            core.Completion().ShowUserMenu();
        } else if (shift == (Qt::ControlModifier | Qt::ShiftModifier)) {
            core.Completion().ManualParameterHint();
        }
        break;
    case vkLeft:
    case vkUp:
    case vkRight:
    case vkDown:
        if (shift == Qt::NoModifier || shift == Qt::ShiftModifier) {
            const int flags = shift == Qt::ShiftModifier ? mfExtend : 0;
            // Exactly one of dx and dy is nonzero, so one macro step describes the move: Up gives
            // dx 0 and dy -1 and is recorded as msMoveRows with -1.
            const int dx = key == vkLeft ? -1 : (key == vkRight ? 1 : 0);
            const int dy = key == vkUp ? -1 : (key == vkDown ? 1 : 0);
            core.RecordMacroStep(dx != 0 ? msMoveColumns : msMoveRows, dx != 0 ? dx : dy);
            core.EditView().MoveCaret(dx, dy, flags);
        }
        break;
    case vkDelete:
        if (shift == Qt::NoModifier)
            EditKey(vkDelete, shift);
        break;
    default:
        break;
    }
}

// Carries out Backspace and Delete for KeyDown, and line breaks and control characters for
// KeyPress. Refused keys return rather than break, which skips marking the syntax states dirty at
// the end.
void TQxCustomMemo::EditKey(int key, Qt::KeyboardModifiers shift)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    auto &options = core.EditOptions();
    if (options.ReadOnly)
        return;
    switch (key) {
    // Ctrl+A: keyPressEvent turns it into character 1, and KeyPress passes that on as a key code.
    case 1:
        core.EditView().SelectAll();
        break;
    case vkBack:
        if (shift != Qt::NoModifier || !core.CanEdit())
            return;
        // Without DelErase a selection does not count and one character goes. The recorded amount
        // gives the direction: -1 for Backspace, 1 for Delete.
        if (!options.DelErase || !core.EditView().HasSelection()) {
            core.RecordMacroStep(msDelete, -1);
            TQxEditOps::Backspace(Core());
        } else if (selection.ColumnMode) {
            core.RecordMacroStep(msDelete, -1);
            TQxEditOps::DeleteColumnBlock(Core(), true, true, true,
                                          selection.SelStartCol == selection.SelEndCol);
        } else {
            TQxEditOps::DeleteSelection(Core(), true, true, false);
        }
        break;
    case vkReturn:
        if (!core.CanEdit())
            return;
        core.RecordMacroStep(msLineBreak, 0);
        TQxEditOps::InsertLineBreak(Core());
        break;
    case vkDelete:
        if (shift != Qt::NoModifier || !core.CanEdit())
            return;
        if (!options.DelErase || !core.EditView().HasSelection()) {
            core.RecordMacroStep(msDelete, 1);
            TQxEditOps::DeleteChar(Core(), {-1, -1});
        } else if (selection.ColumnMode) {
            core.RecordMacroStep(msDelete, 1);
            TQxEditOps::DeleteColumnBlock(Core(), true, true, false, true);
        } else {
            TQxEditOps::DeleteSelection(Core(), true, true, false);
        }
        break;
    default:
        break;
    }
    // The core's state cache follows each edit line by line (an unchanged
    // end state keeps the lines below valid), so nothing is dropped here.
    core.Document().Syntax().StatesDirty = true;
}

// Puts one character into the text, then decides whether it starts the completion delay or
// refreshes the parameter hint. The word is completed before the insertion, while the caret still
// stands right behind it.
void TQxCustomMemo::KeyPress(QChar key)
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    auto &syntax = core.Document().Syntax();
    if (core.EditOptions().ReadOnly || !core.CanEdit() ||
        (AutoCompletion && !core.EditView().PaintState().KeyDownSeen))
        return;
    const ushort code = key.unicode();
    // Auto-correct of the word that Tab, Enter or Space finishes.
    if (code == vkTab || code == vkReturn || code == vkSpace)
        core.Completion().WordComplete();
    // Code 127 and everything below 32 are not text and go to EditKey. Backspace is left out there
    // because KeyDown has already deleted; a second call would delete twice.
    if ((code >= 32 && code <= 126) || code >= 128) {
        core.RecordMacroStep(msTyped, 0, QString(key));
        if (core.EditOptions().Overwrite)
            TQxEditOps::OverwriteChar(Core(), key);
        else
            TQxEditOps::InsertChar(Core(), key);
    } else if (code != vkBack) {
        EditKey(code, Qt::NoModifier);
    }
    if (key == QLatin1Char('>') && syntax.Styles && syntax.Styles->AutoCompleteTags)
        TQxMemoBrackets::AutoCloseTag(Core());

    // Completion triggers and the parameter hint.
    bool started = false;
    if (AutoCompletion && CompletionTimer) {
        const QString line = core.EditView().Rows().Text(selection.CaretLine);
        // The caret has already passed the typed character, so that one is at c - 1 and its
        // predecessor at c - 2. For "</" at the line start c is 2 and at(0) is the "<". The min
        // keeps the index inside the line.
        const int c = std::min<int>(selection.CaretCol, int(line.size()));
        if (key == QLatin1Char('.')) {
            started = true;
        } else if (syntax.TagMode &&
                   (key == QLatin1Char('<') || key == QLatin1Char(' ') ||
                    (key == QLatin1Char('/') && c >= 2 && line.at(c - 2) == QLatin1Char('<')))) {
            started = true;
        }
        // KeyDown stops this timer, so a further key before it fires cancels the request.
        if (started)
            CompletionTimer->start();
    }
    if (!started) {
        if (key == QLatin1Char('(') || key == QLatin1Char(')')) {
            core.RefreshParamHint();
        } else if (key == QLatin1Char('>') && CompletionTimer) {
            const QString line = core.EditView().Rows().Text(selection.CaretLine);
            const int c = std::min<int>(selection.CaretCol, int(line.size()));
            // The ">" is in the line by now, so the two characters before the caret are compared
            // with the whole arrow.
            if (c >= 2 && line.mid(c - 2, 2) == QLatin1String("->"))
                CompletionTimer->start();
        }
    }
}

void TQxCustomMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        // Committed text comes without a key press, so the flag KeyPress waits for is set here.
        Core().EditView().PaintState().KeyDownSeen = true;
        for (QChar c : commit)
            KeyPress(c);
    }
    // Text still being composed is kept outside the document and merely repainted; it enters the
    // document once committed.
    if (FPreedit != event->preeditString()) {
        FPreedit = event->preeditString();
        viewport()->update();
    }
    event->accept();
}

QVariant TQxCustomMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto &core = Core();
    auto &selection = core.EditView().Selection();
    switch (query) {
    case Qt::ImEnabled:
        return !core.EditOptions().ReadOnly;
    case Qt::ImCursorRectangle:
        return CaretRect();
    case Qt::ImFont:
        return core.EditView().Metrics().Font;
    // Cursor and anchor are the same, so the input method sees no selection. The column counts
    // within the caret line, matching ImSurroundingText, which returns that one line.
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return selection.CaretCol;
    case Qt::ImSurroundingText: {
        // The input method keeps the text: a string of its own, not the
        // store's.
        QString text = core.EditView().Rows().Text(selection.CaretLine);
        text.detach();
        return text;
    }
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace qx

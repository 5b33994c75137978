// Keyboard macros: recording steps and replaying the control's own codes.

#include "editor/core/QxMacroRecorder.h"

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include "platform/AppPaths.h"

namespace qx {

// Keeps the control's macro holder, adds steps to it while recording is on, and plays a holder's
// steps back as calls into the edit operations, commands and view. A step travels as code, value
// and text: RecordMacroStep hands the three to the holder, Replay reads them back in order, and
// ReplayStep turns them into an edit or a caret move. The MacroRecording option ties the two sides
// together, since Replay turns it off while the replayed calls run. Codes the control does not
// handle itself go to the caller's handler.
TMacroHolder &TQxMemoCore::Macros()
{
    // Built on first use, so a folder set before then is the one the holder starts with.
    if (!FMacros) {
        const QString folder = FMacroFolder.isEmpty()
            ? platform::UserDataFolder() + QStringLiteral("/Data/Macros/")
            : FMacroFolder;
        FMacros = std::make_shared<TMacroHolder>(folder);
    }
    return *FMacros;
}

void TQxMemoCore::SetMacroFolder(const QString &folder)
{
    FMacroFolder = folder;
    // Drops this control's share of the holder; the next Macros() call builds one on the new
    // folder. A reference taken from Macros() earlier stays valid only while another owner keeps
    // that holder alive.
    FMacros.reset();
}

void TQxMemoCore::RecordMacroStep(int code, int value, const QString &text)
{
    if (!EditOptions().MacroRecording)
        return;
    // The code is narrowed to one byte, which holds the present codes (the last is 43); a step
    // numbered above 255 would be stored as a different one.
    Macros().AddStep(std::uint8_t(code), value, text);
}

// ---- replay ------------------------------------------------------------------------

bool TQxMacroPlayer::IsControlStep(int code)
{
    // Three ranges pass: 0 to 11, 24, and 27 to 43. The dialog steps 12 to 23, and 25 and 26, fail
    // all of them: msTimeDate (25) is neither 24 nor at least 27.
    return (code >= msTyped && code <= msSnippet) || code == msIndentedText
           || (code >= msSelectLineUp && code <= msLastStep);
}

bool TQxMacroPlayer::ReplayStep(TQxMemoCore &memo, int code, int value, const QString &text)
{
    auto &options = memo.EditOptions();
    if (!IsControlStep(code))
        return false;
    switch (code) {
    case msTyped:
        // The size counts UTF-16 units, so one character outside the basic plane has size 2 and
        // takes the branch for longer text.
        if (text.size() == 1) {
            // Typed in insert mode whatever the control's mode is now.
            const bool overwrite = options.Overwrite;
            memo.EditOptions().Overwrite = false;
            TQxEditOps::InsertChar(memo, text.at(0));
            memo.EditOptions().Overwrite = overwrite;
        } else if (!text.isEmpty()) {
            memo.EditView().ClearSelection(false);
            TQxEditOps::SetSelText(memo, text);
        }
        break;
    // A paste (value 1) replays as a paste: over a column block, or with
    // smart paste on, it does not simply replace the selection.
    case msInsertText:
        if (value == 1)
            TQxEditOps::PasteText(memo, text);
        else
            TQxEditOps::SetSelText(memo, text);
        break;
    // The column path needs a selection, column mode and DelErase together; otherwise the step
    // acts as a plain Delete or Backspace. A value other than 1 or -1 edits nothing, yet the step
    // still counts as replayed.
    case msDelete:
        // Over a column block the keys delete columns of the block, as they
        // did when recorded.
        if (value == 1 && memo.EditView().Selection().ColumnMode && options.DelErase &&
            memo.EditView().HasSelection())
            TQxEditOps::DeleteColumnBlock(memo, true, true, false, true);
        else if (value == -1 && memo.EditView().Selection().ColumnMode && options.DelErase &&
                 memo.EditView().HasSelection())
            TQxEditOps::DeleteColumnBlock(memo, true, true, true,
                                          memo.EditView().Selection().SelStartCol ==
                                              memo.EditView().Selection().SelEndCol);
        else if (value == 1)
            TQxEditOps::DeleteChar(memo, {-1, -1});
        else if (value == -1)
            TQxEditOps::Backspace(memo);
        break;
    // The Tab key as it was pressed: a tab, or spaces when tabs are typed as
    // spaces, so that the replayed text is the recorded one; over a
    // selection it indents the lines.
    case msTab:
        if (memo.EditView().HasSelection())
            TQxEditCommands::BlockIndent(memo);
        else
            TQxEditOps::TabKey(memo);
        break;
    case msLineBreak: TQxEditOps::InsertLineBreak(memo); break;
    case msMoveColumns: memo.EditView().MoveCaret(value, 0, 0); break;
    case msMoveRows: memo.EditView().MoveCaret(0, value, 0); break;
    case msLineHome: TQxEditCommands::GotoLineHome(memo); break;
    case msLineEnd: TQxEditCommands::GotoLineEnd(memo); break;
    case msDuplicateLine: TQxEditCommands::DuplicateLine(memo); break;
    case msDeleteLine: TQxEditCommands::DeleteLine(memo); break;
    case msSnippet: TQxEditOps::InsertSnippet(memo, text, value, msSnippet); break;
    case msIndentedText: TQxEditOps::InsertIndentedText(memo, text); break;
    case msSelectLineUp: TQxEditCommands::SelectLineUp(memo); break;
    case msSelectLineDown: TQxEditCommands::SelectLineDown(memo); break;
    case msSelectCharLeft: TQxEditCommands::SelectCharLeft(memo); break;
    case msSelectCharRight: TQxEditCommands::SelectCharRight(memo); break;
    case msSelectWordLeft: TQxEditCommands::SelectWordLeft(memo); break;
    case msSelectWordRight: TQxEditCommands::SelectWordRight(memo); break;
    case msSelectPageUp: TQxEditCommands::SelectPageUp(memo); break;
    case msSelectPageDown: TQxEditCommands::SelectPageDown(memo); break;
    case msSelectToDocumentStart: TQxEditCommands::SelectToDocumentStart(memo); break;
    case msSelectToDocumentEnd: TQxEditCommands::SelectToDocumentEnd(memo); break;
    case msSelectToLineHome: TQxEditCommands::SelectToLineHome(memo); break;
    case msSelectToLineEnd: TQxEditCommands::SelectToLineEnd(memo); break;
    case msDeleteSelection:
        // With nothing selected the step does nothing but still returns true, so Replay does not
        // pass it to the other handler.
        if (memo.EditView().HasSelection())
            TQxEditOps::DeleteSelection(memo, true, true, false);
        break;
    case msDocumentStart: TQxEditCommands::GotoDocumentStart(memo); break;
    case msDocumentEnd: TQxEditCommands::GotoDocumentEnd(memo); break;
    case msWordRight: TQxEditCommands::WordRight(memo); break;
    case msWordLeft: TQxEditCommands::WordLeft(memo); break;
    // Each code IsControlStep admits has a case above. One admitted later without a case would end
    // here and be offered to the other handler.
    default: return false;
    }
    return true;
}

// Steps played before a bad one stay applied: a failure stops the loop and undoes nothing.
bool TQxMacroPlayer::Replay(TQxMemoCore &memo, const TMacroHolder &holder, QString *error,
                            const TMacroStepHandler &other)
{
    // Playing must not append to the steps it plays.
    const bool recording = memo.EditOptions().MacroRecording;
    memo.EditOptions().MacroRecording = false;
    bool ok = true;
    for (int i = 0; i < holder.GetCount(); ++i) {
        int code = 0;
        std::int32_t value = 0;
        QString text;
        try {
            holder.GetStep(i, code, value, text);
        } catch (const EQxMacroError &e) {
            if (error)
                *error = e.Message();
            ok = false;
            break;
        }
        // Filtered before ReplayStep, whose false would otherwise send an unknown code such as 44
        // to the handler.
        if (code < 0 || code > msLastStep)
            continue;
        // Without a handler a foreign step is dropped silently and the result stays true.
        if (!ReplayStep(memo, code, value, text) && other)
            other(code, value, text);
    }
    // The break on an unreadable step also passes here, so recording returns to its earlier
    // setting.
    memo.EditOptions().MacroRecording = recording;
    return ok;
}

} // namespace qx

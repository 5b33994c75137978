// Keyboard macros: recording steps and replaying the control's own codes.

#include "editor/core/QxMacroRecorder.h"

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include "platform/AppPaths.h"

namespace qx {

TMacroHolder &TQxMemoCore::Macros()
{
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
    FMacros.reset();
}

void TQxMemoCore::RecordMacroStep(int code, int value, const QString &text)
{
    if (!EditOptions().MacroRecording)
        return;
    Macros().AddStep(std::uint8_t(code), value, text);
}

// ---- replay ------------------------------------------------------------------------

bool TQxMacroPlayer::IsControlStep(int code)
{
    return (code >= 0 && code <= 11) || code == 24 || (code >= 27 && code <= 43);
}

bool TQxMacroPlayer::ReplayStep(TQxMemoCore &memo, int code, int value, const QString &text)
{
    auto &options = memo.EditOptions();
    if (!IsControlStep(code))
        return false;
    switch (code) {
    case 0:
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
    case 1:
        if (value == 1)
            TQxEditOps::PasteText(memo, text);
        else
            TQxEditOps::SetSelText(memo, text);
        break;
    case 2:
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
    case 3:
        if (memo.EditView().HasSelection())
            TQxEditCommands::BlockIndent(memo);
        else
            TQxEditOps::TabKey(memo);
        break;
    case 4: TQxEditOps::InsertLineBreak(memo); break;
    case 5: memo.EditView().MoveCaret(value, 0, 0); break;
    case 6: memo.EditView().MoveCaret(0, value, 0); break;
    case 7: TQxEditCommands::GotoLineHome(memo); break;
    case 8: TQxEditCommands::GotoLineEnd(memo); break;
    case 9: TQxEditCommands::DuplicateLine(memo); break;
    case 10: TQxEditCommands::DeleteLine(memo); break;
    case 11: TQxEditOps::InsertSnippet(memo, text, value, 11); break;
    case 24: TQxEditOps::InsertIndentedText(memo, text); break;
    case 27: TQxEditCommands::SelectLineUp(memo); break;
    case 28: TQxEditCommands::SelectLineDown(memo); break;
    case 29: TQxEditCommands::SelectCharLeft(memo); break;
    case 30: TQxEditCommands::SelectCharRight(memo); break;
    case 31: TQxEditCommands::SelectWordLeft(memo); break;
    case 32: TQxEditCommands::SelectWordRight(memo); break;
    case 33: TQxEditCommands::SelectPageUp(memo); break;
    case 34: TQxEditCommands::SelectPageDown(memo); break;
    case 35: TQxEditCommands::SelectToDocumentStart(memo); break;
    case 36: TQxEditCommands::SelectToDocumentEnd(memo); break;
    case 37: TQxEditCommands::SelectToLineHome(memo); break;
    case 38: TQxEditCommands::SelectToLineEnd(memo); break;
    case 39:
        if (memo.EditView().HasSelection())
            TQxEditOps::DeleteSelection(memo, true, true, false);
        break;
    case 40: TQxEditCommands::GotoDocumentStart(memo); break;
    case 41: TQxEditCommands::GotoDocumentEnd(memo); break;
    case 42: TQxEditCommands::WordRight(memo); break;
    case 43: TQxEditCommands::WordLeft(memo); break;
    default: return false;
    }
    return true;
}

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
        if (code < 0 || code > 43)
            continue;
        if (!ReplayStep(memo, code, value, text) && other)
            other(code, value, text);
    }
    memo.EditOptions().MacroRecording = recording;
    return ok;
}

} // namespace qx

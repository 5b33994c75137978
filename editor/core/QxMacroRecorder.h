#pragma once

// Replaying a recorded keyboard macro on an editor control. Recording is the
// control's own (TQxMemoCore::RecordMacroStep, called by its key, mouse and
// command paths while MacroRecording is on); the holder keeps the steps and
// their file form (editor/MacroHolder.h).

#include <QString>

#include <functional>

namespace qx {

class TQxMemoCore;
class TMacroHolder;

// A step the control does not replay itself (the main window's dialogs and
// commands: msButtonDialog to msTextareaDialog, msTimeDate, msColorDialog):
// code, value, text.
using TMacroStepHandler = std::function<void(int code, int value, const QString &text)>;

class TQxMacroPlayer
{
public:
    // The codes the control replays: msTyped to msSnippet, msIndentedText and
    // msSelectLineUp to msLastStep (QxMacroSteps.h).
    static bool IsControlStep(int code);
    // Replays one step; false for a code the control does not replay.
    static bool ReplayStep(TQxMemoCore &memo, int code, int value, const QString &text);
    // Replays every step of holder in order; other steps go to `other` when
    // it is given, codes outside msTyped to msLastStep are skipped. A step
    // line that does not parse stops the replay: false, with the reason in
    // *error. Nothing is recorded while the macro plays.
    static bool Replay(TQxMemoCore &memo, const TMacroHolder &holder, QString *error = nullptr,
                       const TMacroStepHandler &other = {});
};

} // namespace qx

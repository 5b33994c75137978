#pragma once

#include "app/api/CommandRegistry.h"
#include "app/api/WindowCommands.h"
#include "app/settings/Language.h"

#include <span>
#include <string_view>
#include <vector>

namespace qx {

class TMainForm;
class TQxHexView;
class TQxMemo;

// One of the window's own commands: its row and what runs it. Handler runs
// on the window; without one, OnText runs on the active text editor or else
// OnHex on the active hex view. A command with none of them is bound
// elsewhere in the window, or stays unbound.
struct TCommand
{
    TQxCommandSpec Spec;
    void (*Handler)(TMainForm &) = nullptr;
    void (*OnText)(TQxMemo &) = nullptr;
    void (*OnHex)(TQxHexView &) = nullptr;
};

// The window's own commands, by id.
std::span<const TCommand> CommandTable();
// The window's command `id`; null when the window has none of that name.
const TCommand *FindCommand(std::string_view id);

// The main window's caption pass, in the order it is applied: the texts of
// the controls (menus, tabs, buttons) and then those of the commands.
std::vector<TCaptionEntry> MainFormCaptionTable(const TQxCommandRegistry &commands);

} // namespace qx

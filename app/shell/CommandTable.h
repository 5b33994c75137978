#pragma once

#include "app/api/CommandRegistry.h"
#include "app/api/WindowCommands.h"
#include "app/settings/Language.h"

#include <span>
#include <string_view>
#include <vector>

namespace qx {

class TMainForm;

// One of the window's own commands: its row, and Handler, when set, what
// the window runs on it (without one the window binds it with its editor
// commands, or it stays unbound).
struct TCommand
{
    TQxCommandSpec Spec;
    void (*Handler)(TMainForm &);
};

// The window's own commands, by id.
std::span<const TCommand> CommandTable();
// The window's command `id`; null when the window has none of that name.
const TCommand *FindCommand(std::string_view id);

// The main window's caption pass, in the order it is applied: the texts of
// the controls (menus, tabs, buttons) and then those of the commands.
std::vector<TCaptionEntry> MainFormCaptionTable(const TQxCommandRegistry &commands);

} // namespace qx

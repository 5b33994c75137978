#pragma once

// The remote-sites feature's commands: their ids, and what it
// registers with the main window.

#include "app/api/CommandSpec.h"

namespace qx {

namespace cmd::remote {

inline constexpr const char *SBUpload = "SBUploadAction";

} // namespace cmd::remote

class TQxCommandRegistry;

// The feature's commands and its button on the window's side tool bar.
void RegisterRemoteCommands(TQxCommandRegistry &commands);

} // namespace qx

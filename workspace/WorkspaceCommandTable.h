#pragma once

// The workspace features' commands: their ids, and what each feature
// registers with the main window (search, the clip library, the tools).

#include "app/api/CommandSpec.h"

namespace qx {

namespace cmd::workspace {

inline constexpr const char *ExtendedSearch = "ExtendedSearchAction";
inline constexpr const char *Find = "FindAction";
inline constexpr const char *FindNext = "FindNextAction";
inline constexpr const char *FindPrevious = "FindPreviousAction";
inline constexpr const char *Insert = "InsertAction";
inline constexpr const char *NextOccurrence = "NextOccurrenceAction";
inline constexpr const char *OpenCmd = "OpenCmdAction";
inline constexpr const char *OpenGlyphscope = "OpenGlyphscopeAction";
inline constexpr const char *OpenInBrowser = "OpenInBrowserAction";
inline constexpr const char *OpenRuleforge = "OpenRuleforgeAction";
inline constexpr const char *OpenTransmuter = "OpenTransmuterAction";
inline constexpr const char *OpenWinCharmap = "OpenWinCharmapAction";
inline constexpr const char *PreviousOccurrence = "PreviousOccurrenceAction";
inline constexpr const char *Replace = "ReplaceAction";

} // namespace cmd::workspace

class TQxCommandRegistry;

// Each feature's commands and its items in the window's menus and bars.
void RegisterSearchCommands(TQxCommandRegistry &commands);
void RegisterClipCommands(TQxCommandRegistry &commands);
void RegisterToolCommands(TQxCommandRegistry &commands);

} // namespace qx

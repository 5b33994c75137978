#include "workspace/WorkspaceCommandTable.h"

#include "app/api/CommandRegistry.h"

namespace qx {

void RegisterSearchCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    constexpr int Item = TQxItemEntry::Item;
    // Id, caption, caption text, hint text, key, second key, keyboard category,
    // picture, enabled when, checkable, listed.
    static const TQxCommandSpec searchCommands[] = {
        {cmd::workspace::ExtendedSearch, "Extended Search", {}, {"Actions", "202"}, "", "", "Search", kNoIcon, ByOwner, false, true},
        {cmd::workspace::Find, "Find", {}, {"Actions", "201"}, "Ctrl+F", "", "Search", IconOf(QStyle::SP_FileDialogContentsView), ByOwner, false, true},
        {cmd::workspace::FindNext, "Find Next", {"Menu", "2009"}, {"Actions", "205"}, "F3", "", "Search", kNoIcon, ByOwner, false, true},
        {cmd::workspace::FindPrevious, "Find Previous", {"Menu", "2010"}, {"Actions", "206"}, "Shift+F3", "", "Search", kNoIcon, ByOwner, false, true},
        {cmd::workspace::NextOccurrence, "Next Occurence", {"Menu", "2003"}, {"Actions", "203"}, "Ctrl+Shift+Down", "", "Search", kNoIcon, ByOwner, false, true},
        {cmd::workspace::PreviousOccurrence, "Previous Occurence", {"Menu", "2004"}, {"Actions", "204"}, "Ctrl+Shift+Up", "", "Search", kNoIcon, ByOwner, false, true},
        {cmd::workspace::Replace, "Replace...", {}, {}, "Ctrl+H", "", "Search", kNoIcon, ByOwner, false, true},
    };
    static const TQxItemEntry searchMenuItems[] = {
        {"SearchMenu", "SearchFind", "Find...", cmd::workspace::Find, Item},
        {"SearchMenu", "SearchReplace", "&Replace...", cmd::workspace::Replace, Item},
        {"SearchMenu", "SearchAdvanced", "Find in files...", cmd::workspace::ExtendedSearch, Item},
        {"SearchMenu", cmd::workspace::FindNext, "", cmd::workspace::FindNext, Item},
        {"SearchMenu", cmd::workspace::FindPrevious, "", cmd::workspace::FindPrevious, Item},
        {"SearchMenu", cmd::workspace::NextOccurrence, "", cmd::workspace::NextOccurrence, Item},
        {"SearchMenu", cmd::workspace::PreviousOccurrence, "", cmd::workspace::PreviousOccurrence, Item},
    };
    static const TQxItemEntry searchButtons[] = {
        {"ToolBar", "TBFind", "Find", cmd::workspace::Find, Item},
    };
    commands.Add(searchCommands);
    commands.AddItems("SearchMenu", searchMenuItems);
    commands.AddItems("TBEditEnd", searchButtons);
}

void RegisterClipCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    constexpr int Item = TQxItemEntry::Item;
    // Id, caption, caption text, hint text, key, second key, keyboard category,
    // picture, enabled when, checkable, listed.
    static const TQxCommandSpec clipCommands[] = {
        {cmd::workspace::Insert, "Insert", {}, {"Actions", "702"}, "", "", "Html", kNoIcon, ByOwner, false, true},
    };
    static const TQxItemEntry clipButtons[] = {
        {"ElToolBar1", "LTBInsert", "Ins", cmd::workspace::Insert, Item},
    };
    commands.Add(clipCommands);
    commands.AddItems("LTBOpen", clipButtons);
}

void RegisterToolCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    constexpr int Item = TQxItemEntry::Item;
    // Id, caption, caption text, hint text, key, second key, keyboard category,
    // picture, enabled when, checkable, listed.
    static const TQxCommandSpec toolCommands[] = {
        {cmd::workspace::OpenCmd, "Open Cmd", {}, {"Actions", "506"}, "", "", "Tools", kNoIcon, ByOwner, false, true},
        {cmd::workspace::OpenGlyphscope, "Open Glyphscope", {}, {"Actions", "502"}, "", "", "Tools", kNoIcon, ByOwner, false, true},
        {cmd::workspace::OpenInBrowser, "Open In Browser", {}, {"Actions", "505"}, "", "", "File", IconOf(QStyle::SP_DesktopIcon), ByOwner, false, true},
        {cmd::workspace::OpenRuleforge, "Open Ruleforge", {}, {"Actions", "500"}, "", "", "Tools", kNoIcon, ByOwner, false, true},
        {cmd::workspace::OpenTransmuter, "Open Transmuter", {}, {"Actions", "501"}, "", "", "Tools", kNoIcon, ByOwner, false, true},
        {cmd::workspace::OpenWinCharmap, "Open Win Charmap", {}, {"Actions", "504"}, "", "", "Tools", IconOf(QStyle::SP_FileDialogDetailedView), ByOwner, false, true},
    };
    static const TQxItemEntry toolMenuItems[] = {
        {"ToolsMenu", "ToolsSyntax", "Ruleforge", cmd::workspace::OpenRuleforge, Item},
        {"ToolsMenu", "ToolsConvert", "Transmuter", cmd::workspace::OpenTransmuter, Item},
        {"ToolsMenu", "ToolsAscii", "Glyphscope", cmd::workspace::OpenGlyphscope, Item},
    };
    static const TQxItemEntry promptMenuItems[] = {
        {"ToolsMenu", "ToolsCmd", "Command prompt", cmd::workspace::OpenCmd, Item},
    };
    static const TQxItemEntry charmapButtons[] = {
        {"ToolBar", "TBCharmap", "\u03A9", cmd::workspace::OpenWinCharmap, Item},
    };
    static const TQxItemEntry browserButtons[] = {
        {"ToolBar", "tbBrowsers", "W", cmd::workspace::OpenInBrowser, Item},
    };
    commands.Add(toolCommands);
    commands.AddItems("ToolsMenu", toolMenuItems);
    commands.AddItems("ToolsColor", promptMenuItems);
    commands.AddItems("TBFind", charmapButtons);
    commands.AddItems("tbChars", browserButtons);
}

} // namespace qx

/*
 * Describes the search, clip and tool commands in constant tables and hands them to the command
 * registry. Each function adds its command specs first and then the menu and toolbar items, which
 * refer to those commands by id. The specs hold no behaviour: every command here is enabled by its
 * owner, and the code that carries it out is tied to the same id elsewhere, as the workspace
 * feature does for the tools.
 */
#include "workspace/WorkspaceCommandTable.h"

#include "app/api/CommandRegistry.h"

namespace qx {

void RegisterSearchCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    // A short local name for the item kind, to keep the rows below readable.
    constexpr int Item = TQxItemEntry::Item;
    // Designated initializers must follow the order in which the spec declares its fields; a field
    // left out, such as the shortcut of Extended Search, takes its default. The table is static,
    // so its address stays valid after the function returns.
    static const TQxCommandSpec searchCommands[] = {
        {.Id = cmd::workspace::ExtendedSearch, .Caption = "Extended Search", .Hint = {"Actions", "202"}, .Category = "Search", .Enabled = ByOwner},
        {.Id = cmd::workspace::Find, .Caption = "Find", .Hint = {"Actions", "201"}, .Shortcut = "Ctrl+F", .Category = "Search", .Icon = IconOf(QStyle::SP_FileDialogContentsView), .Enabled = ByOwner},
        {.Id = cmd::workspace::FindNext, .Caption = "Find Next", .Text = {"Menu", "2009"}, .Hint = {"Actions", "205"}, .Shortcut = "F3", .Category = "Search", .Enabled = ByOwner},
        {.Id = cmd::workspace::FindPrevious, .Caption = "Find Previous", .Text = {"Menu", "2010"}, .Hint = {"Actions", "206"}, .Shortcut = "Shift+F3", .Category = "Search", .Enabled = ByOwner},
        {.Id = cmd::workspace::NextOccurrence, .Caption = "Next Occurence", .Text = {"Menu", "2003"}, .Hint = {"Actions", "203"}, .Shortcut = "Ctrl+Shift+Down", .Category = "Search", .Enabled = ByOwner},
        {.Id = cmd::workspace::PreviousOccurrence, .Caption = "Previous Occurence", .Text = {"Menu", "2004"}, .Hint = {"Actions", "204"}, .Shortcut = "Ctrl+Shift+Up", .Category = "Search", .Enabled = ByOwner},
        {.Id = cmd::workspace::Replace, .Caption = "Replace...", .Shortcut = "Ctrl+H", .Category = "Search", .Enabled = ByOwner},
    };
    // The last four rows use the command id as the item's name too and give an empty caption,
    // whereas the first three bring a name and caption of their own. "Find..." in the menu and
    // "Find" on the toolbar are thus two items of one command.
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
    // AddItems takes one name for a whole table, which is why menu items and toolbar buttons are
    // kept in separate tables.
    commands.AddItems("SearchMenu", searchMenuItems);
    commands.AddItems("TBEditEnd", searchButtons);
}

void RegisterClipCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    constexpr int Item = TQxItemEntry::Item;
    // One command with a single toolbar button; it has no menu item and no shortcut.
    static const TQxCommandSpec clipCommands[] = {
        {.Id = cmd::workspace::Insert, .Caption = "Insert", .Hint = {"Actions", "702"}, .Category = "Html", .Enabled = ByOwner},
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
    // These six ids are the ones the workspace feature connects to the tool runner at install
    // time. A command added here needs a row there as well, or triggering it reaches no runner
    // method.
    static const TQxCommandSpec toolCommands[] = {
        {.Id = cmd::workspace::OpenCmd, .Caption = "Open Cmd", .Hint = {"Actions", "506"}, .Category = "Tools", .Enabled = ByOwner},
        {.Id = cmd::workspace::OpenGlyphscope, .Caption = "Open Glyphscope", .Hint = {"Actions", "502"}, .Category = "Tools", .Enabled = ByOwner},
        {.Id = cmd::workspace::OpenInBrowser, .Caption = "Open In Browser", .Hint = {"Actions", "505"}, .Category = "File", .Icon = IconOf(QStyle::SP_DesktopIcon), .Enabled = ByOwner},
        {.Id = cmd::workspace::OpenRuleforge, .Caption = "Open Ruleforge", .Hint = {"Actions", "500"}, .Category = "Tools", .Enabled = ByOwner},
        {.Id = cmd::workspace::OpenTransmuter, .Caption = "Open Transmuter", .Hint = {"Actions", "501"}, .Category = "Tools", .Enabled = ByOwner},
        {.Id = cmd::workspace::OpenWinCharmap, .Caption = "Open Win Charmap", .Hint = {"Actions", "504"}, .Category = "Tools", .Icon = IconOf(QStyle::SP_FileDialogDetailedView), .Enabled = ByOwner},
    };
    static const TQxItemEntry toolMenuItems[] = {
        {"ToolsMenu", "ToolsSyntax", "Ruleforge", cmd::workspace::OpenRuleforge, Item},
        {"ToolsMenu", "ToolsConvert", "Transmuter", cmd::workspace::OpenTransmuter, Item},
        {"ToolsMenu", "ToolsAscii", "Glyphscope", cmd::workspace::OpenGlyphscope, Item},
    };
    // Apart from the other Tools menu items because it is registered under another name below.
    static const TQxItemEntry promptMenuItems[] = {
        {"ToolsMenu", "ToolsCmd", "Command prompt", cmd::workspace::OpenCmd, Item},
    };
    // The caption is the Greek capital omega, written as an escape so that the source stays plain
    // ASCII.
    static const TQxItemEntry charmapButtons[] = {
        {"ToolBar", "TBCharmap", "\u03A9", cmd::workspace::OpenWinCharmap, Item},
    };
    static const TQxItemEntry browserButtons[] = {
        {"ToolBar", "tbBrowsers", "W", cmd::workspace::OpenInBrowser, Item},
    };
    commands.Add(toolCommands);
    commands.AddItems("ToolsMenu", toolMenuItems);
    commands.AddItems("ToolsColor", promptMenuItems);
    // "TBFind" is also the name of the Find button in RegisterSearchCommands, so a rename there
    // has to be carried over to this call.
    commands.AddItems("TBFind", charmapButtons);
    commands.AddItems("tbChars", browserButtons);
}

} // namespace qx

#pragma once

#include <span>

namespace qx {

// One entry of the main menu or a pop-up menu. Parent "" is the menu bar
// (a Popup entry with parent "" is a stand-alone pop-up menu). An item whose
// Action names an action triggers it and follows its enabled state; an item
// whose Name is that action's name is the action itself.
struct TMenuEntry
{
    enum : int { Item = 0, SubMenu = 1, Separator = 2, Checkable = 4, Radio = 8, Popup = 16 };
    const char *Parent;
    const char *Name;
    const char *Caption;
    const char *Action;
    int Flags;
};

std::span<const TMenuEntry> MainMenuTable();

} // namespace qx

#pragma once

#include "app/api/CommandSpec.h"

#include <span>

namespace qx {

// The window's own items of its menus, pop-up menus and tool bars, in
// display order (a parent before its items); the features' items are placed
// among them (TQxCommandRegistry::PlaceItems).
std::span<const TQxItemEntry> MainMenuTable();

} // namespace qx

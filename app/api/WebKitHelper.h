#pragma once

// Whether the second browser control can be offered: its engine (WebKitGTK)
// runs in the helper program scrivo-webkit, whose windows the main window
// embeds. Asked before the first paint, so nothing here starts or loads the
// engine: it looks for the files and the window system.

#include <QString>

namespace qx {

inline constexpr char kWebKitHelperName[] = "scrivo-webkit";

// The helper beside the running program; SCRIVO_WEBKIT_HELPER names another.
QString WebKitHelperPath();

// True when the helper and its library are there and the window system can
// take in the helper's windows (X11; not a screen without windows).
bool WebKitControlInstalled();

} // namespace qx

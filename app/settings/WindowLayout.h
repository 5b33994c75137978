#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// [Window]: where the main window was and how its parts were divided, read at
// start and written back at close (or by Save Layout).
struct TWindowLayout
{
    int Left = 0; // of the frame
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int LeftWidth = 0;     // the side bar
    int MessageHeight = 0; // the message pages
    bool Maximized = false;
    bool Minimized = false;
    bool Sidebar = false;  // shown
    QString ClipShare;     // CodeMenuHeight: the clip library's upper share of the side bar

    void Load(const TSettingsIni &ini);
    // Writes what the window keeps of its layout: the place and size only
    // while it is neither maximized nor minimized, the height only when
    // `withHeight` (a window the user did not resize keeps the stored one).
    void Save(TSettingsIni &ini, bool withHeight) const;
};

} // namespace qx

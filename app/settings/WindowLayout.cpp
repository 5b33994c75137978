/*
 * Carries the main window's geometry and pane sizes between the INI and a plain struct. Load fills
 * every field, while Save writes a subset that depends on the window's state.
 */
#include "app/settings/WindowLayout.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

namespace w = keys::window;

void TWindowLayout::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    Left = r.Integer(w::Left);
    Top = r.Integer(w::Top);
    Width = r.Integer(w::Width);
    Height = r.Integer(w::Height);
    LeftWidth = r.Integer(w::LeftWidth);
    MessageHeight = r.Integer(w::MessageHeight);
    Maximized = r.Bool(w::Maximized);
    Minimized = r.Bool(w::Minimized);
    Sidebar = r.Bool(w::Sidebar);
    // Kept as text; Save does not write this key.
    ClipShare = r.String(w::CodeMenuHeight);
}

void TWindowLayout::Save(TSettingsIni &ini, bool withHeight) const
{
    TSettingWriter out(ini);
    // A maximized or minimized window's rectangle is not its normal one. Skipping these keys
    // leaves the last normal place and size in the INI.
    if (!Maximized && !Minimized) {
        out.Integer(w::Left, Left);
        out.Integer(w::Top, Top);
        if (withHeight)
            out.Integer(w::Height, Height);
        out.Integer(w::Width, Width);
    }
    out.Bool(w::Sidebar, Sidebar);
    out.Integer(w::LeftWidth, LeftWidth);
    out.Integer(w::MessageHeight, MessageHeight);
    out.Bool(w::Maximized, Maximized);
    out.Bool(w::Minimized, Minimized);
}

} // namespace qx

#pragma once

#include "app/api/Panels.h"
#include "app/configure/SettingsWindow.h"
#include "app/settings/Skin.h"
#include "app/settings/WindowLookSettings.h"

#include <QColor>
#include <QString>

namespace qx {

class TQxMemo;
class TSettingsIni;

// The six colours the window's parts take, from the skin or, without one,
// from the system colours.
struct TColorRoles
{
    QColor FormColor, MenuBarColor, TabColor, LightColor, MidColor, BorderColor;
};
// The roles for `skin` (null or inactive: the system colours).
TColorRoles DeriveColorRoles(const TQxSkin *skin);
// The editor's theme colours from the roles: ThemeLight white when the mid
// and light colours are equal, else the light colour; ThemeDark the inactive
// caption gradient when the mid colour is the button face, else the mid colour.
QColor ThemeLightFor(const TColorRoles &roles);
QColor ThemeDarkFor(const TColorRoles &roles, bool midIsButtonFace);
// Height of the clip library's upper part in a side bar `height` pixels high:
// the stored ratio ([Window] CodeMenuHeight, either decimal separator) times
// the height, or 0.3 of it when the ratio is missing, no number, or gives
// less than 20 or more than height - 50 pixels.
int ClipUpperHeight(const QString &storedRatio, int height);

// Applying the settings to the window, and what that leaves for the
// window's parts to follow: the skin, the colours derived from it, the menu
// style and the local server. Panels and editors made later take them from
// here.
class TSettingsController
{
public:
    // The window's parts Apply works on; the window hands them over once
    // its widgets exist, before the first Apply.
    void SetWindow(TSettingsWindow window) { FWindow = std::move(window); }
    // The settings pushed into the window: flags, tabs, the auto-save
    // timer, the skin, menu fonts and styles, the language and the colours
    // of bars, tabs, panels and open documents.
    void Apply(TSettingsIni &ini, const QString &dataFolder);
    // The local server: LocalhostPath while Localhost is on.
    void ReadServer(const TWindowLookSettings &look);
    // The skin `look` names, from the data folder's skins; off when switched
    // off, missing or unreadable. A skin found is written back as the setting.
    void LoadSkin(TSettingsIni &ini, const TWindowLookSettings &look, const QString &dataFolder);
    void ReadMenuStyle(const TWindowLookSettings &look);
    // The colour roles of the skin as it stands.
    void DeriveColors() { FColorRoles = DeriveColorRoles(&FSkin); }

    const TQxSkin &Skin() const { return FSkin; }
    const TColorRoles &ColorRoles() const { return FColorRoles; }
    // True once the colours have been derived.
    bool ColorsDerived() const { return FColorRoles.FormColor.isValid(); }
    int MenuStyleSetting() const { return FMenuStyleSetting; }
    QString LocalServerPath() const { return FLocalServerPath; }
    // The frame of a selected top-level menu caption under the skin.
    QColor DarkMenuHighlight() const;
    // The colours a side panel's hook gets.
    TQxPanelColors PanelColors(const QString &id) const;
    // The theme colours on one editor; nothing before the colours are derived.
    void ApplyMemoTheme(TQxMemo &memo) const;

private:
    void ApplyTabs(const TSettingsIni &ini, const TWindowLookSettings &look);
    void ApplyMenuFonts(const QString &font, int size, bool systemFont);
    void ApplyColors(TSettingsIni &ini);
    void ApplyMenuColors();
    void ApplyTabColors();
    QList<QMenu *> AllMenus() const;

    TSettingsWindow FWindow;
    TQxSkin FSkin;
    TColorRoles FColorRoles;
    int FMenuStyleSetting = 2;
    QString FLocalServerPath;
};

} // namespace qx

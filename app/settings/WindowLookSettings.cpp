/*
 * Copies the window's appearance options from the INI into a plain struct; it only reads, and each
 * Load overwrites every field.
 */
#include "app/settings/WindowLookSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TWindowLookSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    MenuFont = r.String(keys::customize::Font);
    MenuFontSize = r.NumberText(keys::customize::FontSize);
    SystemFont = r.Bool(keys::customize::SystemFont);
    MenuStyle = r.Integer(keys::customize::MenuStyle);
    SkinEnabled = r.Bool(keys::customize::SkinEnabled);
    Skin = r.String(keys::customize::Skin);
    // The INI stores these four as flags to hide something, so they are negated to make true mean
    // shown: DoNotShowStart true gives ShowStart false. ShowMessageTabs is already stored as a
    // positive flag.
    ShowStart = !r.Bool(keys::customize::DoNotShowStart);
    ShowPreview = !r.Bool(keys::customize::DoNotShowPreview);
    ShowFirefoxPreview = !r.Bool(keys::customize::DoNotShowFirefoxPreview);
    ShowPublish = !r.Bool(keys::customize::DoNotShowPublish);
    ShowMessageTabs = r.Bool(keys::customize::ShowMessageTabs);
    Localhost = r.Bool(keys::customize::Localhost);
    LocalhostPath = r.String(keys::customize::LocalhostPath);
    Language = r.String(keys::customize::Language);
}

} // namespace qx

#include "app/settings/WindowLookSettings.h"

#include "app/settings/SettingReader.h"

namespace qx {

void TWindowLookSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini, "Customize");
    MenuFont = r.String("Font");
    MenuFontSize = r.NumberText("FontSize");
    SystemFont = r.Bool("SystemFont");
    MenuStyle = r.Integer("MenuStyle");
    SkinEnabled = r.Bool("SkinEnabled");
    Skin = r.String("Skin");
    ShowStart = !r.Bool("DoNotShowStart");
    ShowPreview = !r.Bool("DoNotShowPreview");
    ShowPublish = !r.Bool("DoNotShowPublish");
    ShowMessageTabs = r.Bool("ShowMessageTabs");
    Localhost = r.Bool("Localhost");
    LocalhostPath = r.String("LocalhostPath");
}

} // namespace qx

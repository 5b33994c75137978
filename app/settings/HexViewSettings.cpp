#include "app/settings/HexViewSettings.h"

#include "app/settings/SettingReader.h"

namespace qx {

void THexViewSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader general(ini, "Hex General");
    Font = general.String("Font");
    FontSize = general.NumberText("FontSize");
    BkColor = general.Colour("BkColor");
    OddColumnColor = general.Colour("Color1");
    EvenColumnColor = general.Colour("Color2");
    const TSettingReader gutter(ini, "Hex Gutter");
    OffsetColor = gutter.Colour("Color");
    OffsetBkColor = gutter.Colour("BkColor");
    CurrentOffsetColor = gutter.Colour("SelColor");
    CurrentOffsetBkColor = gutter.Colour("SelBkColor");
}

} // namespace qx

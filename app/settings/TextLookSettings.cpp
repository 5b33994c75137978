#include "app/settings/TextLookSettings.h"

#include "app/settings/SettingReader.h"

namespace qx {

void TTextLookSettings::Load(const TSettingsIni &ini, bool oem)
{
    const char *section = oem ? "Terminal" : "Text";
    Font.Load(ini, section);
    const TSettingReader r(ini, section);
    Color = r.Colour("Color");
    BkColor = r.Colour("BkColor");
    SelColor = r.Colour("SelColor");
    SelBkColor = r.Colour("SelBkColor");
    HypColor = r.Colour("HypColor");
    HypBkColor = r.Colour("HypBkColor");
    LineHighlightColor = r.Colour("LineHighlightColor");
}

} // namespace qx

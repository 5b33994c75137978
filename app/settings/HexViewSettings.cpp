/*
 * Fills the hex view's font and colours from two sections; the colours stay plain numbers here.
 */
#include "app/settings/HexViewSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void THexViewSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    Font = r.String(keys::hexGeneral::Font);
    FontSize = r.NumberText(keys::hexGeneral::FontSize);
    BkColor = r.Colour(keys::hexGeneral::BkColor);
    OddColumnColor = r.Colour(keys::hexGeneral::Color1);
    EvenColumnColor = r.Colour(keys::hexGeneral::Color2);
    // Both sections have a BkColor key, so the namespace decides whether the columns or the
    // offsets get it.
    OffsetColor = r.Colour(keys::hexGutter::Color);
    OffsetBkColor = r.Colour(keys::hexGutter::BkColor);
    CurrentOffsetColor = r.Colour(keys::hexGutter::SelColor);
    CurrentOffsetBkColor = r.Colour(keys::hexGutter::SelBkColor);
}

} // namespace qx

#include "app/settings/GutterSettings.h"

#include "app/settings/SettingReader.h"

namespace qx {

void TGutterSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini, "Text Gutter");
    Preset = r.Integer("Preset");
    BkColor = r.Colour("GutterBkColor");
    TextColor = r.Colour("GutterColor");
    Gradient = r.Bool("Gradient");
    LineColor = r.Colour("LineColor");
    LineType = r.Integer("LineType");
    LineTypeStored = r.Stored("LineType");
    TextLines = r.Bool("TextLines");
    TerminalLines = r.Bool("TerminalLines");
    SyntaxLines = r.Bool("SyntaxLines");
}

} // namespace qx

/*
 * Loads the gutter's look and line number switches; the custom colours are read whichever preset
 * is chosen.
 */
#include "app/settings/GutterSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TGutterSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    Preset = r.Integer(keys::textGutter::Preset);
    BkColor = r.Colour(keys::textGutter::GutterBkColor);
    TextColor = r.Colour(keys::textGutter::GutterColor);
    Gradient = r.Bool(keys::textGutter::Gradient);
    LineColor = r.Colour(keys::textGutter::LineColor);
    LineType = r.Integer(keys::textGutter::LineType);
    // LineType alone cannot show whether its number came from the file, so that fact is recorded
    // beside it.
    LineTypeStored = r.Stored(keys::textGutter::LineType);
    TextLines = r.Bool(keys::textGutter::TextLines);
    TerminalLines = r.Bool(keys::textGutter::TerminalLines);
    SyntaxLines = r.Bool(keys::textGutter::SyntaxLines);
}

} // namespace qx

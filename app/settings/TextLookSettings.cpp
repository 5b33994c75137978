/*
 * Loads the font and colours of a syntax-free document through one routine for two INI sections.
 * Each section has a constant table of keys, and Load picks a table and reads the same fields
 * through it, so a new field needs a key in both tables.
 */
#include "app/settings/TextLookSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

namespace {

// The keys of [Text] or [Terminal], which hold the same fields.
struct TTextLookKeys
{
    const TEditorFontKeys &Font;
    TSettingKey Color, BkColor, SelColor, SelBkColor, HypColor, HypBkColor, LineHighlightColor;
};

namespace t = keys::text;
namespace a = keys::terminal;
// The initializers are matched by position, so their order must follow the struct's: two swapped
// colour keys would still compile.
const TTextLookKeys kText{TEditorFontSettings::TextKeys, t::Color, t::BkColor, t::SelColor, t::SelBkColor,
                          t::HypColor, t::HypBkColor, t::LineHighlightColor};
const TTextLookKeys kTerminal{TEditorFontSettings::TerminalKeys, a::Color, a::BkColor, a::SelColor, a::SelBkColor,
                              a::HypColor, a::HypBkColor, a::LineHighlightColor};

} // namespace

void TTextLookSettings::Load(const TSettingsIni &ini, bool oem)
{
    const TTextLookKeys &k = oem ? kTerminal : kText;
    Font.Load(ini, k.Font);
    const TSettingReader r(ini);
    Color = r.Colour(k.Color);
    BkColor = r.Colour(k.BkColor);
    SelColor = r.Colour(k.SelColor);
    SelBkColor = r.Colour(k.SelBkColor);
    HypColor = r.Colour(k.HypColor);
    HypBkColor = r.Colour(k.HypBkColor);
    LineHighlightColor = r.Colour(k.LineHighlightColor);
}

} // namespace qx

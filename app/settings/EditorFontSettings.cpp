/*
 * Loads the font settings of one kind of document. The caller picks the kind by passing one of
 * three key sets, so a single Load serves them all.
 */
#include "app/settings/EditorFontSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

// Filled by position in the order Font, FontSize, FontEx, TabSize. All four have the same type, so
// a swapped pair would still compile.
const TEditorFontKeys TEditorFontSettings::TextKeys{keys::text::Font, keys::text::FontSize, keys::text::FontEx,
                                                    keys::text::TabSize};
const TEditorFontKeys TEditorFontSettings::TerminalKeys{keys::terminal::Font, keys::terminal::FontSize,
                                                        keys::terminal::FontEx, keys::terminal::TabSize};
const TEditorFontKeys TEditorFontSettings::SyntaxKeys{keys::syntaxGeneral::Font, keys::syntaxGeneral::FontSize,
                                                      keys::syntaxGeneral::FontEx, keys::syntaxGeneral::TabSize};

void TEditorFontSettings::Load(const TSettingsIni &ini, const TEditorFontKeys &keys)
{
    const TSettingReader r(ini);
    Font = r.String(keys.Font);
    FontSize = r.NumberText(keys.FontSize);
    FontEx = r.NumberText(keys.FontEx);
    TabSize = r.NumberText(keys.TabSize);
}

} // namespace qx

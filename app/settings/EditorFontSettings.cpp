#include "app/settings/EditorFontSettings.h"

#include "app/settings/SettingReader.h"

namespace qx {

void TEditorFontSettings::Load(const TSettingsIni &ini, const char *section)
{
    const TSettingReader r(ini, section);
    Font = r.String("Font");
    FontSize = r.NumberText("FontSize");
    FontEx = r.NumberText("FontEx");
    TabSize = r.NumberText("TabSize");
}

} // namespace qx

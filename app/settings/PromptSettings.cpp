/*
 * Reads and writes one flag through the same key constant, so Load looks up exactly what Save
 * stored.
 */
#include "app/settings/PromptSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TPromptSettings::Load(const TSettingsIni &ini)
{
    NoTabsWarning = TSettingReader(ini).Bool(keys::editorMisc::NoTabsWarning);
}

void TPromptSettings::Save(TSettingsIni &ini) const
{
    TSettingWriter(ini).Bool(keys::editorMisc::NoTabsWarning, NoTabsWarning);
}

} // namespace qx

/*
 * Fills both members from the ini through their key constants, replacing whatever an earlier load
 * left in them.
 */
#include "app/settings/NewFileSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TNewFileSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    DefaultExt = r.String(keys::editorMisc::DefaultExt);
    DefaultEncoding = r.Integer(keys::editorMisc::DefaultEncoding);
}

} // namespace qx

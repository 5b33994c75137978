/*
 * Fills the session options from three ini sections in one pass, and writes back the list of open
 * files alone, so a close does not overwrite the options the user chose elsewhere.
 */
#include "app/settings/SessionSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TSessionSettings::Load(const TSettingsIni &ini)
{
    namespace c = keys::customize;
    const TSettingReader r(ini);
    LoadInTab = r.Bool(c::LoadInTab);
    BlankAtStartup = r.Bool(c::BlankAtStartup);
    ReopenLastDoc = r.Bool(keys::editorMisc::ReopenLastDoc);
    SaveLayout = r.Bool(c::SaveMain);
    RecentCount = r.Integer(c::RecentNr);
    OpenFiles = r.List(keys::window::OpenFiles);
}

void TSessionSettings::SaveOpenFiles(TSettingsIni &ini) const
{
    TSettingWriter(ini).List(keys::window::OpenFiles, OpenFiles);
}

} // namespace qx

/*
 * Gathers the change warning and the automatic saving options, which live in two different
 * sections.
 */
#include "app/settings/FileWatchSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TFileWatchSettings::Load(const TSettingsIni &ini)
{
    namespace a = keys::autoSave;
    const TSettingReader r(ini);
    WarnChange = r.Bool(keys::editorMisc::WarnChange);
    AutoSave = r.Bool(a::Enable);
    // Copied unadjusted; the rule for 0 or less is left to the user of the field.
    AutoSaveMinutes = r.NumberText(a::Interval);
    AutoSaveOnlyActive = r.Bool(a::OnlyActive);
    AutoSavePromptNew = r.Bool(a::PromptNew);
    AutoSaveResetUndo = r.Bool(a::Reset);
}

} // namespace qx

/*
 * Fills the browser slots in key order, so slot i always belongs to Browsers[i], then reads the
 * fourth caption.
 */
#include "app/settings/BrowserSettings.h"

#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"

namespace qx {

void TBrowserSettings::Load(const TSettingsIni &ini)
{
    const TSettingReader r(ini);
    for (int i = 0; i < Count; ++i)
        Programs[i] = r.String(keys::customize::Browsers[i]);
    FourthName = r.String(keys::customize::Browser4Name);
}

} // namespace qx

#pragma once

namespace qx {

class TQxHexView;
class TSettingsIni;
struct THexViewSettings;

// The hex views' font and colours applied to a hex view; with the settings
// file, as they stand in it.
void ApplyHexSettings(TQxHexView &view, const THexViewSettings &settings);
void ApplyHexSettings(TQxHexView &view, const TSettingsIni &ini);

} // namespace qx

#pragma once

namespace qx {

class TQxHexView;
class TSettingsIni;

// [Hex General] font and colours, [Hex Gutter] offset colours, applied to a hex view.
void ApplyHexSettings(TQxHexView &view, const TSettingsIni &ini);

} // namespace qx

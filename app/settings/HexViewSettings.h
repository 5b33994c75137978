#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// [Hex General] font and column colours, [Hex Gutter] offset colours.
// Colours are $00BBGGRR values.
struct THexViewSettings
{
    QString Font;
    int FontSize = 0;
    quint32 BkColor = 0;
    quint32 OddColumnColor = 0;  // Color1
    quint32 EvenColumnColor = 0; // Color2
    quint32 OffsetColor = 0;
    quint32 OffsetBkColor = 0;
    quint32 CurrentOffsetColor = 0;
    quint32 CurrentOffsetBkColor = 0;

    void Load(const TSettingsIni &ini);
};

} // namespace qx

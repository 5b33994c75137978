#pragma once

#include "app/settings/EditorFontSettings.h"

#include <QtGlobal>

namespace qx {

class TSettingsIni;

// How a document without a syntax looks: [Text] for plain text, [Terminal]
// for OEM text. Colours are $00BBGGRR values.
struct TTextLookSettings
{
    TEditorFontSettings Font;
    quint32 Color = 0;
    quint32 BkColor = 0;
    quint32 SelColor = 0;
    quint32 SelBkColor = 0;
    quint32 HypColor = 0;   // links
    quint32 HypBkColor = 0;
    quint32 LineHighlightColor = 0;

    void Load(const TSettingsIni &ini, bool oem);
};

} // namespace qx

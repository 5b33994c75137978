#pragma once

#include <QtGlobal>

namespace qx {

class TSettingsIni;

// [Text Gutter]: the preset (0 custom, 1..4), the custom preset's colours and
// where line numbers show.
struct TGutterSettings
{
    int Preset = 0;
    quint32 BkColor = 0;   // GutterBkColor
    quint32 TextColor = 0; // GutterColor
    bool Gradient = false;
    quint32 LineColor = 0;
    int LineType = 0;
    // The custom preset's line style is 2 where the file holds no LineType.
    bool LineTypeStored = false;
    bool TextLines = false;
    bool TerminalLines = false;
    bool SyntaxLines = false;

    void Load(const TSettingsIni &ini);
};

} // namespace qx

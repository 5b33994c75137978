#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// Font, line spacing and tab size of one kind of document: [Text], [Terminal]
// or [Syntax General] (the defaults differ by section).
struct TEditorFontSettings
{
    QString Font;
    int FontSize = 0;
    int FontEx = 0; // extra spacing between lines
    int TabSize = 0;

    void Load(const TSettingsIni &ini, const char *section);
};

} // namespace qx

#pragma once

#include "app/settings/SettingKey.h"

#include <QString>

namespace qx {

class TSettingsIni;

// The keys of one kind of document's font: [Text], [Terminal] or
// [Syntax General] (the defaults differ by section).
struct TEditorFontKeys
{
    TSettingKey Font;
    TSettingKey FontSize;
    TSettingKey FontEx;
    TSettingKey TabSize;
};

// Font, line spacing and tab size of one kind of document.
struct TEditorFontSettings
{
    QString Font;
    int FontSize = 0;
    int FontEx = 0; // extra spacing between lines
    int TabSize = 0;

    void Load(const TSettingsIni &ini, const TEditorFontKeys &keys);

    static const TEditorFontKeys TextKeys;
    static const TEditorFontKeys TerminalKeys;
    static const TEditorFontKeys SyntaxKeys;
};

} // namespace qx

#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// [Customize]: how the window looks: the menu font, the menu style, the skin,
// which main tabs show, the local server previews go through, the language.
struct TWindowLookSettings
{
    QString MenuFont;      // Font
    int MenuFontSize = 0;  // FontSize
    bool SystemFont = false;
    int MenuStyle = 0;
    bool SkinEnabled = false;
    QString Skin;          // the skin's file name, in older files with its folder
    bool ShowStart = false;    // !DoNotShowStart
    bool ShowPreview = false;  // !DoNotShowPreview
    bool ShowFirefoxPreview = false; // !DoNotShowFirefoxPreview
    bool ShowPublish = false;  // !DoNotShowPublish
    bool ShowMessageTabs = false;
    bool Localhost = false;
    QString LocalhostPath;
    QString Language;      // the language file's name

    void Load(const TSettingsIni &ini);
};

} // namespace qx

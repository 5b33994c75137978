#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>

namespace qx {

// The skin settings Ruleforge takes from Scrivo's settings file, which it
// reads and never writes, and the colours of the skin file they name (the
// INI text Scrivo reads: [Colours], [Customcolors] and an optional
// [Picture] MenuBar beside the file).
struct TRuleforgeSkin
{
    bool SkinEnabled = false;
    bool DontSkinCaption = false;
    QString Skin;        // file name in the data folder's "skins" folder
    QString SkinFile;    // its full path, when the file exists
    bool Active = false; // skinning on and the skin file there

    // Read from the skin file when it is active; a colour the file lacks
    // or spells wrongly stays invalid (a custom colour is white then).
    QColor ButtonFace, Menubar, MenuBarText, Hilight, HilightText;
    std::array<QColor, 10> Custom;
    QString MenuBarPicture; // full path, when the picture is there
};

// Reads [Customize] SkinEnabled, DontSkinCaption and Skin from
// userDataFolder/Scrivo.ini, then the skin file's colours. A missing
// settings file gives no skin.
TRuleforgeSkin ReadRuleforgeSkin(const QString &userDataFolder);

// The colours the window paints itself with. From an active skin: the form
// colour is its button face, the light face, shadow and dark border its
// custom colours 0, 1 and 2, the menu-button colour its menu bar colour.
// Without a skin the system's button face stands for the form, light face
// and menu-button colours, its button shadow for the shadow and dark border
// colours, and the menu takes the system's text and highlight colours.
struct TRuleforgeColors
{
    QColor Form;
    QColor LightFace;
    QColor Shadow;
    QColor MenuButton;
    QColor DarkBorder;
    QColor MenuText;
    QColor Highlight;
    QColor HighlightText;
    QString MenuBarPicture; // the upper half fills the menu bar
};
TRuleforgeColors RuleforgeColors(const TRuleforgeSkin &skin, const QPalette &palette);

// Parses "#RRGGBB" or "R,G,B"; an invalid colour for anything else.
QColor ParseSkinColor(const QString &text);

} // namespace qx

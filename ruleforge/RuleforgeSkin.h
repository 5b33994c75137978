#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace qx {

// The skin settings Ruleforge takes from Scrivo's settings file, which it
// reads and never writes.
struct TRuleforgeSkin
{
    bool SkinEnabled = false;
    bool DontSkinCaption = false;
    QString Skin;        // file name in the data folder's "skins" folder
    QString SkinFile;    // its full path, when the file exists
    bool Active = false; // skinning on and the skin file there
};

// Reads [Customize] SkinEnabled, DontSkinCaption and Skin from
// userDataFolder/Scrivo.ini. A missing settings file gives no skin.
TRuleforgeSkin ReadRuleforgeSkin(const QString &userDataFolder);

// The five colours the window paints its bars with. Without a skin the
// system's button face stands for the form, light face and menu-button
// colours, its button shadow for the shadow and dark border colours.
struct TRuleforgeColors
{
    QColor Form;
    QColor LightFace;
    QColor Shadow;
    QColor MenuButton;
    QColor DarkBorder;
};
TRuleforgeColors RuleforgeColors(const TRuleforgeSkin &skin, const QPalette &palette);

} // namespace qx

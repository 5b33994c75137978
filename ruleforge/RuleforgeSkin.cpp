#include "ruleforge/RuleforgeSkin.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QFileInfo>

namespace qx {

TRuleforgeSkin ReadRuleforgeSkin(const QString &userDataFolder)
{
    TRuleforgeSkin skin;
    const QString settings = platform::DataPath(userDataFolder, QStringLiteral("Scrivo.ini"));
    if (!QFileInfo(settings).isFile())
        return skin;
    const platform::TMemIniFile ini(settings);
    const QString section = QStringLiteral("Customize");
    skin.SkinEnabled = ini.ReadBool(section, QStringLiteral("SkinEnabled"), false);
    skin.DontSkinCaption = ini.ReadBool(section, QStringLiteral("DontSkinCaption"), false);
    skin.Skin = ini.ReadString(section, QStringLiteral("Skin"), QString());
    if (!skin.Skin.isEmpty()) {
        const QString file =
            platform::DataPath(userDataFolder, QStringLiteral("skins/") + skin.Skin);
        if (QFileInfo(file).isFile())
            skin.SkinFile = file;
    }
    skin.Active = skin.SkinEnabled && !skin.SkinFile.isEmpty();
    return skin;
}

TRuleforgeColors RuleforgeColors(const TRuleforgeSkin &, const QPalette &palette)
{
    // Skin files carry no colours we can read yet; an active skin paints
    // with the system colours too.
    TRuleforgeColors colors;
    colors.Form = palette.color(QPalette::Button);
    colors.LightFace = colors.Form;
    colors.MenuButton = colors.Form;
    colors.Shadow = palette.color(QPalette::Mid);
    colors.DarkBorder = colors.Shadow;
    return colors;
}

} // namespace qx

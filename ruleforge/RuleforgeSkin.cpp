/*
 * Reads the skin settings and turns them into the colours the window paints with.
 * ReadRuleforgeSkin takes the settings from the INI file and, when skinning is on and the skin
 * file exists, lets ReadSkinFile fill in the colours and the picture, with colour texts going
 * through ParseSkinColor. RuleforgeColors then merges the result with a system palette. Bad or
 * missing colours travel as invalid QColor values until that last step replaces them, so nothing
 * here reports an error.
 */
#include "ruleforge/RuleforgeSkin.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qx {

namespace {

void ReadSkinFile(TRuleforgeSkin &skin)
{
    platform::TMemIniFile ini;
    // Load answers with an error text, empty on success. After a failure the skin stays active but
    // its colours stay invalid, so RuleforgeColors falls back to the palette for them.
    if (!ini.Load(skin.SkinFile).isEmpty())
        return;
    const QString colours = QStringLiteral("Colours");
    auto read = [&](const char *key) {
        return ParseSkinColor(ini.ReadString(colours, QString::fromLatin1(key), QString()));
    };
    skin.ButtonFace = read("ButtonFace");
    skin.Menubar = read("Menubar");
    skin.MenuBarText = read("MenuBarText");
    skin.Hilight = read("Hilight");
    skin.HilightText = read("HilightText");
    for (int i = 0; i < int(skin.Custom.size()); ++i) {
        const QColor colour = ParseSkinColor(
            ini.ReadString(QStringLiteral("Customcolors"), QStringLiteral("Color%1").arg(i), QString()));
        // White stands in for a bad custom colour, while the named colours above stay invalid. So
        // after a successful load RuleforgeColors does not need its fallbacks for Custom[0] to
        // Custom[2].
        skin.Custom[size_t(i)] = colour.isValid() ? colour : QColor(Qt::white);
    }
    // A name with a folder in it fails the comparison below: for "art/bar.png" fileName() is
    // "bar.png".
    const QString picture = ini.ReadString(QStringLiteral("Picture"), QStringLiteral("MenuBar"), QString());
    // Only a picture beside the skin: a skin file names no other paths.
    if (!picture.isEmpty() && QFileInfo(picture).fileName() == picture) {
        const QFileInfo info(QFileInfo(skin.SkinFile).dir(), picture);
        if (info.isFile())
            skin.MenuBarPicture = info.filePath();
    }
}

} // namespace

QColor ParseSkinColor(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint value = t.mid(1).toUInt(&ok, 16);
        // The length test turns away short forms: "#FFF" parses as a number but has 4 characters,
        // not 7, while "#FF8000" gives 255, 128, 0.
        return ok && t.size() == 7 ? QColor::fromRgb(QRgb(value)) : QColor();
    }
    const QStringList parts = t.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Parts are trimmed one by one, so "255, 128, 0" is accepted; a single part outside 0 to
        // 255 makes the whole colour invalid.
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return {};
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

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
    if (skin.Active)
        ReadSkinFile(skin);
    return skin;
}

TRuleforgeColors RuleforgeColors(const TRuleforgeSkin &skin, const QPalette &palette)
{
    TRuleforgeColors colors;
    const QColor face = palette.color(QPalette::Button);
    const QColor shadow = palette.color(QPalette::Mid);
    auto either = [](const QColor &colour, const QColor &fallback) { return colour.isValid() ? colour : fallback; };
    if (!skin.Active) {
        colors.Form = colors.LightFace = colors.MenuButton = face;
        colors.Shadow = colors.DarkBorder = shadow;
        colors.MenuText = palette.color(QPalette::WindowText);
        colors.Highlight = palette.color(QPalette::Highlight);
        colors.HighlightText = palette.color(QPalette::HighlightedText);
        return colors;
    }
    colors.Form = either(skin.ButtonFace, face);
    colors.LightFace = either(skin.Custom[0], face);
    colors.Shadow = either(skin.Custom[1], shadow);
    colors.DarkBorder = either(skin.Custom[2], shadow);
    colors.MenuButton = either(skin.Menubar, face);
    colors.MenuText = either(skin.MenuBarText, palette.color(QPalette::WindowText));
    colors.Highlight = either(skin.Hilight, palette.color(QPalette::Highlight));
    colors.HighlightText = either(skin.HilightText, palette.color(QPalette::HighlightedText));
    colors.MenuBarPicture = skin.MenuBarPicture;
    return colors;
}

} // namespace qx

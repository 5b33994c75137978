// What applying the settings leaves for the window's parts: skin, colours,
// menu style and the local server.

#include "app/configure/SettingsController.h"

#include "app/settings/SettingsSections.h"
#include "app/settings/SystemColors.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "app/settings/Settings.h"

#include <QFileInfo>

namespace qx {

// With no active skin, five of the roles share the button face and the border alone differs.
// LightColor and MidColor are then equal, which is what makes ThemeLightFor answer white.
TColorRoles DeriveColorRoles(const TQxSkin *skin)
{
    TColorRoles roles;
    if (skin && skin->Active()) {
        roles.FormColor = skin->ButtonFace();
        roles.MenuBarColor = skin->Menubar();
        roles.TabColor = skin->ButtonFace();
        roles.LightColor = skin->CustomColor(0);
        roles.MidColor = skin->CustomColor(1);
        roles.BorderColor = skin->CustomColor(2);
        return roles;
    }
    const QColor face = SystemColor(sys::clBtnFace);
    roles.FormColor = roles.MenuBarColor = roles.TabColor = roles.LightColor = roles.MidColor =
        face;
    roles.BorderColor = SystemColor(sys::clBtnShadow);
    return roles;
}

QColor ThemeLightFor(const TColorRoles &roles)
{
    return roles.MidColor == roles.LightColor ? QColor(Qt::white) : roles.LightColor;
}

QColor ThemeDarkFor(const TColorRoles &roles, bool midIsButtonFace)
{
    // Gives the caption gradient as a concrete colour, whereas ApplyMemoTheme stores the system
    // colour's value for the same case.
    return midIsButtonFace ? SystemColor(sys::clGradientInactiveCaption) : roles.MidColor;
}

// At height 400 a ratio of 0.5 gives 200, while 0.9 gives 360, which is over the limit of 350, and
// falls back to 120. Below a height of 70 no ratio can meet both limits, so the result is 0.3 of
// the height.
int ClipUpperHeight(const QString &storedRatio, int height)
{
    const auto ratio = StrToFloatAnySeparator(storedRatio);
    // A missing or unreadable ratio becomes -1, which the lower limit below turns into the
    // default.
    const double upper = ratio ? *ratio * height : -1.0;
    if (upper < 20 || upper > height - 50)
        return int(0.3 * height);
    return int(upper);
}

void TSettingsController::ReadServer(const TWindowLookSettings &look)
{
    FLocalServerPath = look.Localhost ? look.LocalhostPath : QString();
}

void TSettingsController::LoadSkin(TSettingsIni &ini, const TWindowLookSettings &look,
                                   const QString &dataFolder)
{
    const bool enabled = look.SkinEnabled;
    const QString &name = look.Skin;
    // Older settings name the skin with its folder (".\Skins\x.skn").
    QString fileName = name;
    // QFileInfo does not split at a backslash on every platform, so the separators are made
    // slashes first; ".\Skins\x.skn" then comes down to "x.skn".
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = QFileInfo(fileName).fileName();
    const QString path = fileName.isEmpty()
                             ? QString()
                             : platform::DataPath(dataFolder + QStringLiteral("/skins"), fileName);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QString error = FSkin.Load(path);
        if (!error.isEmpty())
            qWarning("Scrivo: skin %s: %s", qPrintable(path), qPrintable(error));
        // The file is loaded even when skins are switched off; the switch and the load result
        // together decide whether the skin becomes active.
        FSkin.SetActive(enabled && error.isEmpty());
        // Writes the name as it was configured, not the shortened file name, and does so even if
        // loading reported an error.
        ini.WriteString(sCustomize, QStringLiteral("Skin"), name);
        const QString flushError = ini.UpdateFile();
        if (!flushError.isEmpty())
            qWarning("Scrivo.ini: %s", qPrintable(flushError));
    } else {
        FSkin.SetActive(false);
    }
}

void TSettingsController::ReadMenuStyle(const TWindowLookSettings &look)
{
    FMenuStyleSetting = look.MenuStyle;
}

QColor TSettingsController::DarkMenuHighlight() const
{
    // The qx:: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return qx::DarkMenuHighlight(FSkin.Hilight());
}

TQxPanelColors TSettingsController::PanelColors(const QString &id) const
{
    // The colours below go into TQxPanelColors by position, so their order matters. Empty braces
    // leave a slot default-constructed, for panels that get no colour there.
    const TColorRoles &c = FColorRoles;
    if (id == panels::FileCommanderBarForm)
        return {c.LightColor, c.MidColor, {}, c.BorderColor};
    if (id == panels::FileCommanderForm)
        return {{}, {}, c.FormColor, {}};
    if (id == panels::PreviewForm || id == panels::MozillaPreviewForm)
        return {c.LightColor, c.MidColor, c.FormColor, {}};
    if (id == panels::ExplorerForm1 || id == panels::ExplorerForm2)
        return {c.LightColor, {}, c.FormColor, {}};
    if (id == panels::WebForm || id == panels::FtpPanelForm)
        return {c.LightColor, c.MidColor, c.FormColor, c.BorderColor};
    if (id == panels::ProjectForm || id == panels::FavoritesForm || id == panels::ClipForm
        || id == panels::HtmlCharsForm)
        return {c.LightColor, c.MidColor, {}, {}};
    // The search pages, and panels the window has no page of its own for.
    return {};
}

void TSettingsController::ApplyMemoTheme(TQxMemo &memo) const
{
    // A default QColor is invalid, so the roles stay invalid until DeriveColors has run.
    if (!FColorRoles.MidColor.isValid())
        return; // before the first ApplySettings
    memo.Core().Look().Style().ThemeLight = QColorToColour(ThemeLightFor(FColorRoles));
    // Without a skin the mid colour is the button face: the editor keeps the
    // system colour value, so it follows the desktop's palette.
    memo.Core().Look().Style().ThemeDark = FSkin.Active() ? QColorToColour(FColorRoles.MidColor)
                                                          : TColor(sys::clGradientInactiveCaption);
}

} // namespace qx

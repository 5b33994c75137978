/*
 * Turns stored hex view settings into a font and a colour set and hands both to the view. The
 * overload taking the settings file loads a fresh settings struct from it and passes that to the
 * other one.
 */
#include "app/configure/HexSettings.h"

#include "app/settings/HexViewSettings.h"
#include "app/settings/Settings.h"
#include "hexedit/HexView.h"

#include <QFont>

namespace qx {

void ApplyHexSettings(TQxHexView &view, const THexViewSettings &settings)
{
    QFont font(settings.Font);
    // QFont needs a point size above zero, so a stored 0 or negative size becomes 1.
    font.setPointSize(qMax(1, settings.FontSize));
    view.SetTextFont(font);
    THexColors colors;
    colors.Background = ColourToQColor(settings.BkColor);
    colors.OddColumn = ColourToQColor(settings.OddColumnColor);
    colors.EvenColumn = ColourToQColor(settings.EvenColumnColor);
    colors.Offset = ColourToQColor(settings.OffsetColor);
    colors.OffsetBackground = ColourToQColor(settings.OffsetBkColor);
    colors.CurrentOffset = ColourToQColor(settings.CurrentOffsetColor);
    colors.CurrentOffsetBackground = ColourToQColor(settings.CurrentOffsetBkColor);
    view.SetColors(colors);
}

void ApplyHexSettings(TQxHexView &view, const TSettingsIni &ini)
{
    THexViewSettings settings;
    settings.Load(ini);
    ApplyHexSettings(view, settings);
}

} // namespace qx

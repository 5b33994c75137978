#include "app/configure/HexSettings.h"

#include "app/settings/Settings.h"
#include "hexedit/HexView.h"

#include <QFont>

namespace qx {

void ApplyHexSettings(TQxHexView &view, const TSettingsIni &ini)
{
    const QString general = QStringLiteral("Hex General");
    const QString gutter = QStringLiteral("Hex Gutter");
    QFont font(ini.ReadString(general, QStringLiteral("Font"), QStringLiteral("Courier New")));
    font.setPointSize(
        qMax(1, ini.ReadNumberText(general, QStringLiteral("FontSize"), QStringLiteral("10"))));
    view.SetTextFont(font);
    THexColors colors;
    colors.Background =
        ColourToQColor(ini.ReadColour(general, QStringLiteral("BkColor"), 0xFFFFFF));
    colors.OddColumn = ColourToQColor(ini.ReadColour(general, QStringLiteral("Color1"), 0x000080));
    colors.EvenColumn = ColourToQColor(ini.ReadColour(general, QStringLiteral("Color2"), 0x800000));
    colors.Offset = ColourToQColor(ini.ReadColour(gutter, QStringLiteral("Color"), 0x000000));
    colors.OffsetBackground =
        ColourToQColor(ini.ReadColour(gutter, QStringLiteral("BkColor"), 0xC0DCC0));
    colors.CurrentOffset =
        ColourToQColor(ini.ReadColour(gutter, QStringLiteral("SelColor"), 0xC0C0C0));
    colors.CurrentOffsetBackground =
        ColourToQColor(ini.ReadColour(gutter, QStringLiteral("SelBkColor"), 0x808080));
    view.SetColors(colors);
}

} // namespace qx

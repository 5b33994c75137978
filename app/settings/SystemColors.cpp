/*
 * Decodes stored colour values and formats colours as hex without a "#". Each component is padded
 * to two digits, so 5 gives "05".
 */
#include "app/settings/SystemColors.h"

#include "app/settings/Settings.h"

namespace qx {

QColor SystemColor(quint32 colour)
{
    return ColourToQColor(colour);
}

QString ColorToRRGGBB(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return QStringLiteral("%1%2%3")
        .arg(rgb.red(), 2, 16, QLatin1Char('0'))
        .arg(rgb.green(), 2, 16, QLatin1Char('0'))
        .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace qx

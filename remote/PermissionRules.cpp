/*
 * Converts nine permission bits from listing text, and to and from octal digits, using the bit
 * order of PermissionBit.
 */
#include "remote/PermissionRules.h"

namespace qx {

unsigned PermissionModeOfText(const QString &listed)
{
    if (listed.size() <= 9)
        return 0;
    static constexpr char letters[] = "rwxrwxrwx";
    unsigned mode = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = listed.at(i + 1);
        // Indexes 2, 5 and 8 are the execute places; in "-rwsr-xr-x" the "s" at index 2 sets 0100,
        // giving 0755.
        const bool execute = i % 3 == 2;
        if (c == QLatin1Char(letters[i]) || (execute && (c == u's' || c == u't')))
            mode |= PermissionBit(i);
    }
    return mode;
}

QString PermissionNumberText(unsigned mode)
{
    return QString::number(mode & 0777u, 8);
}

std::optional<unsigned> PermissionModeOfNumber(const QString &number)
{
    if (number.size() > 3)
        return std::nullopt;
    unsigned mode = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'7')
            return std::nullopt;
        // "750" runs 7, 61, 488, which is 0750; an empty text gives 0.
        mode = mode * 8 + unsigned(c.unicode() - u'0');
    }
    return mode;
}

} // namespace qx

/*
 * Cuts a link apart from the outside in (scheme, folder, user part, host and port) and returns an
 * empty string on success, else an error text with the result partly filled.
 */
#include "remote/FtpLink.h"

#include <QUrl>

namespace qx {

QString ParseFtpLink(const QString &link, TFtpLink &result)
{
    result = {};
    QString rest = link.trimmed();
    const qsizetype slashes = rest.indexOf(QLatin1String("//"));
    if (slashes >= 0)
        rest = rest.mid(slashes + 2);
    const qsizetype pathStart = rest.indexOf(u'/');
    QString authority = pathStart >= 0 ? rest.left(pathStart) : rest;
    if (pathStart >= 0)
        result.Folder = rest.mid(pathStart);
    // The last @ ends the user part: "me:p@ss@host:2121" gives password "p@ss" and host "host".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userPart = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userPart.indexOf(u':');
        // Decoded only after the split, so "%3A" can stand for a colon in the name; without a
        // colon, left(-1) yields the whole user part.
        result.User = QUrl::fromPercentEncoding(userPart.left(colon).toUtf8());
        if (colon >= 0) {
            result.HasPassword = true;
            result.Password = QUrl::fromPercentEncoding(userPart.mid(colon + 1).toUtf8());
        }
    }
    const qsizetype colon = authority.indexOf(u':');
    result.Host = colon >= 0 ? authority.left(colon) : authority;
    if (result.Host.isEmpty())
        return QStringLiteral("The link names no host: %1").arg(link);
    if (colon >= 0) {
        bool ok = false;
        const QString port = authority.mid(colon + 1);
        const int number = port.toInt(&ok);
        // An empty port, as in "host:", is refused here too.
        if (!ok || number < 1 || number > 65535)
            return QStringLiteral("\"%1\" is not a port number.").arg(port);
        result.Port = number;
    }
    return {};
}

} // namespace qx

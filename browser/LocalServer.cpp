#include "browser/LocalServer.h"

#include <QStringDecoder>

#include <QUrl>

namespace qx {

QString UrlDecode(const QString &address)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(address.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

QString LocalServerAddress(const QString &address, const QString &folder, const QString &host)
{
    QString root = folder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root.isEmpty() || root == QLatin1String("/"))
        return {};
    if (!address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return {};
    const QString decoded = UrlDecode(address);
    const int at = decoded.indexOf(root);
    if (at < 0)
        return {};
    const QString rest = decoded.mid(at + root.size());
    // The folder must be a whole path: "/srv/www" is not in "/srv/www2".
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')) && !rest.startsWith(QLatin1Char('?'))
        && !rest.startsWith(QLatin1Char('#')))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setAuthority(host);
    const int query = rest.indexOf(QLatin1Char('?'));
    const int fragment = rest.indexOf(QLatin1Char('#'));
    int end = rest.size();
    if (query >= 0)
        end = query;
    if (fragment >= 0 && fragment < end)
        end = fragment;
    const QString path = rest.left(end);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path, QUrl::DecodedMode);
    if (fragment >= 0 && (query < 0 || fragment > query))
        url.setFragment(rest.mid(fragment + 1), QUrl::DecodedMode);
    if (query >= 0)
        url.setQuery(rest.mid(query + 1, (fragment > query ? fragment : rest.size()) - query - 1),
                     QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace qx

/*
 * Turns a "file:" address into the matching web address when its path starts with the served
 * folder. The address is decoded first, then compared with the folder as plain text, and what
 * follows the folder is split into path, query and fragment and encoded again. An empty result
 * tells the caller that there is no mapping.
 */
#include "browser/LocalServer.h"

#include <QStringDecoder>

#include <QUrl>

#include <optional>

namespace qx {

namespace {

// The path of a decoded "file:" address: what follows "file:" and, for
// "file://host/...", the host part (the local machine's only).
std::optional<QStringView> FileAddressPath(QStringView decoded)
{
    // Skips the five characters of "file:", which the caller has checked. The result is a view
    // into `decoded`, so that text must outlive it.
    QStringView path = decoded.mid(5);
    if (!path.startsWith(u"//"))
        return path;
    const qsizetype slash = path.indexOf(u'/', 2);
    if (slash < 0)
        return std::nullopt;
    const QStringView host = path.mid(2, slash - 2);
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return path.mid(slash);
}

} // namespace

QString UrlDecode(const QString &address)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(address.toUtf8());
    // Stateless makes a sequence cut off at the end count as an error instead of being held for
    // more input, so "%E4" alone falls back to Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

QString LocalServerAddress(const QString &address, const QString &folder, const QString &host)
{
    QString root = folder;
    // "/srv/www/" and "/srv/www" must compare alike. The root folder itself is refused below, as
    // it would match each absolute path.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root.isEmpty() || root == QLatin1String("/"))
        return {};
    if (!address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return {};
    const QString decoded = UrlDecode(address);
    // Only a file whose path begins with the folder is served.
    const std::optional<QStringView> path = FileAddressPath(decoded);
    if (!path || !path->startsWith(root))
        return {};
    const QString rest = path->mid(root.size()).toString();
    // The folder must be a whole path: "/srv/www" is not in "/srv/www2".
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')) && !rest.startsWith(QLatin1Char('?'))
        && !rest.startsWith(QLatin1Char('#')))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setAuthority(host);
    // For "/a.htm?x=1#t" the query mark is at 6 and the fragment mark at 10: the path is the first
    // 6 characters, the query the 3 between the marks, the fragment "t".
    const int query = rest.indexOf(QLatin1Char('?'));
    const int fragment = rest.indexOf(QLatin1Char('#'));
    int end = rest.size();
    if (query >= 0)
        end = query;
    if (fragment >= 0 && fragment < end)
        end = fragment;
    const QString served = rest.left(end);
    // The text is already decoded, so DecodedMode keeps a "%" in a name literal instead of
    // decoding it twice.
    url.setPath(served.isEmpty() ? QStringLiteral("/") : served, QUrl::DecodedMode);
    if (fragment >= 0 && (query < 0 || fragment > query))
        url.setFragment(rest.mid(fragment + 1), QUrl::DecodedMode);
    if (query >= 0)
        url.setQuery(rest.mid(query + 1, (fragment > query ? fragment : rest.size()) - query - 1),
                     QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace qx

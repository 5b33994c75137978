#pragma once

// Addresses of the preview panels: percent decoding, and the mapping of
// files inside the local web-server folder onto the loopback web server.

#include <QString>

namespace qx {

// The loopback host that serves the local web-server folder.
inline constexpr char kLocalServerHost[] = "127.0.0.1";

// Percent-decodes an address; the bytes are read as UTF-8, or as Latin-1
// text when they are no valid UTF-8.
QString UrlDecode(const QString &address);

// The loopback address of `address` when it names a file inside `folder`
// ("file:///srv/www/site/a.htm" with folder "/srv/www" gives
// "http://127.0.0.1/site/a.htm"); empty when it does not: another scheme,
// an empty folder, or a path that only begins with the folder's text
// ("/srv/www2/a.htm") or holds it further in ("/home/srv/www/a.htm").
// `host` may carry a port.
QString LocalServerAddress(const QString &address, const QString &folder,
                           const QString &host = QString::fromLatin1(kLocalServerHost));

} // namespace qx

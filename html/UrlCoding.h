#pragma once

// Percent form of addresses. The routines work on 8-bit text, one byte per
// character; callers convert wide strings before and after.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qx {

// Letters and digits stay; a blank becomes "+" (spaceAsPlus) or "%20"; every
// other byte, "." "/" "\" included, becomes "%" and two upper-case hex digits.
QByteArray UrlEncode(const QByteArray &s, bool spaceAsPlus);
// "%XX" becomes the byte XX ("%zz": byte 0), "+" a blank; a "%" with fewer
// than two characters after it is dropped.
QByteArray UrlDecode(const QByteArray &s);
// Hex digits with an optional trailing "H", any case; 0 for an empty text or
// one holding any other character. Wraps on overflow.
std::int64_t HexToInt64(const QByteArray &s);

// A relative file path for a src attribute: every segment between "/"
// separators encoded by UrlEncode (blanks as "%20"), the separators kept.
QString UrlEncodePath(const QString &path);

} // namespace qx

/*
 * Converts 8-bit text to and from percent form. UrlEncodePath passes each path segment through
 * UrlEncode, and UrlDecode leaves the two digits of an escape to HexToInt64, whose zero for bad
 * digits becomes a zero byte.
 */
#include "html/UrlCoding.h"

#include <QStringList>

namespace qx {

namespace {

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QByteArray UrlEncode(const QByteArray &s, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    result.reserve(s.size() * 3);
    for (char c : s) {
        if (IsAlnum(c)) {
            result += c;
        } else if (c == ' ' && spaceAsPlus) {
            result += '+';
        } else {
            // Without the cast a byte such as 0xE9 could be negative and index outside hex; with
            // it the indexes are 14 and 9, giving %E9.
            const auto b = static_cast<unsigned char>(c);
            result += '%';
            result += hex[b >> 4];
            result += hex[b & 15];
        }
    }
    return result;
}

QByteArray UrlDecode(const QByteArray &s)
{
    QByteArray result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            if (s.size() - i < 3)
                break; // a cut escape at the end adds nothing
            result += static_cast<char>(HexToInt64(s.mid(i + 1, 2)) & 0xFF);
            i += 2;
        } else if (c == '+') {
            result += ' ';
        } else {
            result += c;
        }
    }
    return result;
}

std::int64_t HexToInt64(const QByteArray &s)
{
    QByteArray text = s.toUpper();
    if (text.endsWith('H'))
        text.chop(1);
    // Unsigned arithmetic makes overflow wrap, where signed overflow would be undefined.
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::int64_t>(value);
}

QString UrlEncodePath(const QString &path)
{
    // Splitting first keeps the separators out of UrlEncode: "a b/c" becomes "a%20b/c". Empty
    // segments survive, so a leading slash stays.
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString &part : parts)
        part = QString::fromLocal8Bit(UrlEncode(part.toLocal8Bit(), false));
    return parts.join(QLatin1Char('/'));
}

} // namespace qx

/*
 * String helpers that fix the edge cases of deleting, copying and comparing, and a guess whether
 * bytes are UTF-8. Both IsLikelyUtf8 overloads feed blocks of 128 bytes to CountBlock and compare
 * its two totals.
 */
#include "editor/QxUniUtils.h"

#include <QIODevice>

#include <cstdint>
#include <cstring>

namespace qx {

// index counts from 1: deleting 3 at 2 from "abcdef" gives "aef". Outside the text dest is left
// unchanged. The work is done on a copy, so dest may be source itself.
void WideDelete(const QString &source, int index, int count, QString &dest)
{
    const qsizetype len = source.size();
    if (count <= 0 || index <= 0 || index > len)
        return;
    const qsizetype n = qMin<qsizetype>(count, len - index + 1);
    QString result = source;
    result.remove(index - 1, n);
    dest = std::move(result);
}

QString WideCopyFrom(const QString &s, int n)
{
    if (n >= s.size())
        return QString();
    if (n <= 0)
        return s;
    return s.mid(n);
}

QString WideCopyLeft(const QString &s, int n)
{
    if (n <= 0)
        return QString();
    return s.left(n);
}

bool WideEquals(const QString &a, const QString &b)
{
    // Two empty strings do not count as equal.
    return !a.isEmpty() && a.size() == b.size() && a == b;
}

bool WideStartsWith(const QString &prefix, const QString &s)
{
    return !prefix.isEmpty() && s.size() >= prefix.size() &&
           QStringView(s).left(prefix.size()) == prefix;
}

bool WideCompareChars(const QChar *p1, const QChar *p2, int n)
{
    if (!p1 && !p2)
        return true;
    if (!p1 || !p2)
        return false;
    if (n < 0)
        return false;
    return std::memcmp(p1, p2, size_t(n) * sizeof(QChar)) == 0;
}

namespace {

struct TPairCount
{
    qint64 LeadPairs = 0;
    qint64 AsciiPairs = 0;
};

void CountBlock(const unsigned char *b, qsizetype n, TPairCount &count)
{
    if (n < 2)
        return;
    // A block without a byte >= 80h has no continuation byte: no pairs.
    bool high = false;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, b + i, 8);
        if (w & 0x8080808080808080ULL) {
            high = true;
            break;
        }
    }
    if (!high) {
        for (; i < n; ++i) {
            if (b[i] & 0x80) {
                high = true;
                break;
            }
        }
    }
    if (!high)
        return;
    // A continuation byte after a lead byte, as in C3 A9, speaks for UTF-8; one after an ASCII
    // byte, as in 41 96, speaks against it. Pairs split between two blocks are not counted.
    for (qsizetype k = 0; k + 1 < n; ++k) {
        if ((b[k + 1] & 0xC0) != 0x80)
            continue;
        if ((b[k] & 0xC0) == 0xC0)
            ++count.LeadPairs;
        else if (b[k] < 0x80)
            ++count.AsciiPairs;
    }
}

} // namespace

bool IsLikelyUtf8(const char *data, qsizetype size)
{
    TPairCount count;
    const auto *b = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype pos = 0; pos < size; pos += 128)
        CountBlock(b + pos, qMin<qsizetype>(128, size - pos), count);
    // A tie gives false, so plain ASCII is not reported as UTF-8.
    return count.LeadPairs > count.AsciiPairs;
}

// Reads from the current position and does not move back; a short block ends the loop.
bool IsLikelyUtf8(QIODevice &stream)
{
    TPairCount count;
    char block[128];
    for (;;) {
        const qint64 got = stream.read(block, sizeof block);
        if (got <= 0)
            break;
        CountBlock(reinterpret_cast<const unsigned char *>(block), got, count);
        if (got < qint64(sizeof block))
            break;
    }
    return count.LeadPairs > count.AsciiPairs;
}

} // namespace qx

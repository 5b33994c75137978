/*
 * Helps with UTF-16 strings in 1-based positions, guesses whether bytes are UTF-8, and places text
 * on a fixed-pitch grid. Both forms of the UTF-8 guess cut their input into blocks of 128 bytes,
 * let CountBlock add to one shared pair count, and compare the totals at the end. The grid
 * functions take their widths from CellsOf, which asks IsWideChar to search a sorted table of
 * ranges. No state is kept between calls.
 */
#include "text/QxUniUtils.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qx {

// The work is done on a copy, which lets dest be the source itself. The count is cut to what is
// left: "abcde" with index 4 and count 10 removes min(10, 2) = 2 units and leaves "abc".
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
    // The 1-based position n is also the 0-based offset of the unit after it, so mid(n) needs no
    // correction: "abcd" with n = 2 gives "cd".
    if (n >= s.size())
        return QString();
    if (n <= 0)
        return s;
    return s.mid(n);
}

QString WideCopyLeft(const QString &s, int n)
{
    // QString::left takes a negative length as the whole string, so it must be caught here.
    if (n <= 0)
        return QString();
    return s.left(n);
}

bool WideEquals(const QString &a, const QString &b)
{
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
    // Must come before memcmp: a negative n cast to size_t would become a huge length.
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
    // Eight bytes are tested at once through memcpy, which works at unaligned addresses; the loop
    // after it takes up the last bytes from the same i.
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
    for (qsizetype k = 0; k + 1 < n; ++k) {
        // Continuation bytes are 80h to BFh. One that follows another continuation byte counts on
        // neither side, so the three bytes E4 B8 AD give a single lead pair.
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
    // A tie is a no, so pure ASCII (0 against 0) is not reported as UTF-8.
    return count.LeadPairs > count.AsciiPairs;
}

bool IsLikelyUtf8(QIODevice &stream)
{
    TPairCount count;
    char block[128];
    for (;;) {
        const qint64 got = stream.read(block, sizeof block);
        if (got <= 0)
            break;
        CountBlock(reinterpret_cast<const unsigned char *>(block), got, count);
        // A short read is taken as the end of the data. A read error also ends the loop, and the
        // pairs counted so far decide.
        if (got < qint64(sizeof block))
            break;
    }
    return count.LeadPairs > count.AsciiPairs;
}

// ---------------------------------------------------------------- cell widths

namespace {

struct TRange
{
    char32_t First;
    char32_t Last;
};

// Code points whose East Asian Width is W or F (Unicode 15).
constexpr TRange WideRanges[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC},
    {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
    {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE},
    {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B},
    {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755},
    {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x2E80, 0x2E99},
    {0x2E9B, 0x2EF3}, {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB}, {0x3000, 0x303E},
    {0x3041, 0x3096}, {0x3099, 0x30FF}, {0x3105, 0x312F}, {0x3131, 0x318E},
    {0x3190, 0x31E3}, {0x31F0, 0x321E}, {0x3220, 0x3247}, {0x3250, 0x4DBF},
    {0x4E00, 0xA48C}, {0xA490, 0xA4C6}, {0xA960, 0xA97C}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE52}, {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x16FE4},
    {0x16FF0, 0x16FF1}, {0x17000, 0x187F7}, {0x18800, 0x18CD5}, {0x18D00, 0x18D08},
    {0x1AFF0, 0x1AFF3}, {0x1AFF5, 0x1AFFB}, {0x1AFFD, 0x1AFFE}, {0x1B000, 0x1B122},
    {0x1B132, 0x1B132}, {0x1B150, 0x1B152}, {0x1B155, 0x1B155}, {0x1B164, 0x1B167},
    {0x1B170, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248},
    {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5},
    {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8}, {0x1FAF0, 0x1FAF8}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

} // namespace

// Finds the first range that starts above c; just the range before it can hold c. This needs
// WideRanges ascending and without overlaps. For 2330h the range before is 2329h to 232Ah, which
// ends too early: not wide. For 4E2Dh it is 4E00h to A48Ch: wide.
bool IsWideChar(char32_t c)
{
    if (c < 0x1100)
        return false;
    const auto *end = std::end(WideRanges);
    const auto *it = std::upper_bound(std::begin(WideRanges), end, c,
                                      [](char32_t v, const TRange &r) { return v < r.First; });
    return it != std::begin(WideRanges) && c <= (it - 1)->Last;
}

int WideCharCount(QStringView text)
{
    int n = 0;
    for (QChar ch : text)
        if (ch.unicode() >= 0x1100 && CellsOf(ch) == 2)
            ++n;
    return n;
}

int CellsBefore(QStringView display, int index)
{
    index = std::clamp(index, 0, int(display.size()));
    // One cell for each unit, plus one more for each wide unit among them: one narrow and one wide
    // unit before the index give 2 + 1 = 3.
    return index + WideCharCount(display.first(index));
}

// Adds up widths until the sum reaches the cell. With a narrow, a wide and a narrow unit, the
// units begin at cells 0, 1 and 3: cell 2 gives index 2, and cell 6 gives 3 + (6 - 4) = 5. A
// negative cell gives 0.
int IndexAtCell(QStringView display, int cell)
{
    int c = 0;
    for (int i = 0; i < display.size(); ++i) {
        if (c >= cell)
            return i;
        c += CellsOf(display[i]);
    }
    return int(display.size()) + std::max(0, cell - c);
}

} // namespace qx

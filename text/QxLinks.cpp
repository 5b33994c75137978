/*
 * Finds web and mail links in a line of text and turns a link into the address to open. FindLinks
 * alternates FindLinkStart and LinkEnd from left to right, and a search starts where the last link
 * ended, so links come out in order and do not overlap. LinkStartsHere is the one test of what
 * begins a link: StartsWithLink asks it about position 0, FindLinkStart about the places its fast
 * scan lets through. Nothing is kept between calls.
 */
#include "text/QxLinks.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx {

namespace {

// text[i...] starts with the lower-case ASCII word, in any case.
bool StartsAtLower(QStringView text, qsizetype i, qsizetype end, QLatin1StringView word)
{
    if (end - i < word.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        const char16_t c = text[i + k].unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        if (lower != char16_t(word[k].unicode()))
            return false;
    }
    return true;
}

bool IsLinkEnd(QChar c)
{
    switch (c.unicode()) {
    case '\'': case '"': case ',': case '<': case '>':
    case '(': case ')': case '{': case '}': case '[': case ']':
        return true;
    default:
        return c.isSpace() || c.unicode() < 32;
    }
}

// "www." counts where it does not continue a word or a host name.
bool WwwStartsHere(QStringView text, qsizetype i, qsizetype end)
{
    if (!StartsAtLower(text, i, end, QLatin1StringView("www.")))
        return false;
    if (i + 4 >= end || IsLinkEnd(text[i + 4]))
        return false;
    if (i == 0)
        return true;
    // Reads the unit before i even when the search began at i, so a search resumed at the first
    // "w" of "awww.x" still sees the "a" and refuses.
    const QChar before = text[i - 1];
    return !(before.isLetterOrNumber() || before == QLatin1Char('.') || before == QLatin1Char('-')
             || before == QLatin1Char('_') || before == QLatin1Char('/') || before == QLatin1Char('@'));
}

bool LinkStartsHere(QStringView text, qsizetype i, qsizetype end)
{
    // Setting bit 0x20 turns 'H' (0x48) into 'h' (0x68). This just picks the candidate;
    // StartsAtLower compares the word itself.
    switch (text[i].unicode() | 0x20) {
    case 'h':
        return StartsAtLower(text, i, end, QLatin1StringView("http://"))
            || StartsAtLower(text, i, end, QLatin1StringView("https://"));
    case 'm':
        return StartsAtLower(text, i, end, QLatin1StringView("mailto:"));
    case 'w':
        return WwwStartsHere(text, i, end);
    default:
        return false;
    }
}

} // namespace

qsizetype FindLinkStart(QStringView text, qsizetype from, qsizetype end)
{
    end = std::min(end, text.size());
    const char16_t *p = text.utf16();
    qsizetype i = std::max<qsizetype>(from, 0);
    while (i + 4 <= end) {
#ifdef __SSE2__
        // Eight units at a time while none could start a link: a link starts
        // with "ht", "ma" or "ww" in either case.
        const __m128i lowerBit = _mm_set1_epi16(0x20);
        auto is = [](__m128i v, char c) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(c)); };
        // The second load reads up to unit i + 8, so nine units must remain before end.
        while (i + 9 <= end) {
            const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), lowerBit);
            const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1)), lowerBit);
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_and_si128(is(a, 'h'), is(b, 't')),
                                                          _mm_and_si128(is(a, 'm'), is(b, 'a'))),
                                             _mm_and_si128(is(a, 'w'), is(b, 'w')));
            // A hit is a two-letter match somewhere in the eight units. The loop below tries them
            // one by one, and the outer loop resumes the fast scan behind them when none is a
            // link.
            if (_mm_movemask_epi8(hit))
                break;
            i += 8;
        }
#endif
        // The shortest prefix takes four units, so the last start tried is end - 4: with end 20,
        // stop is at most 17 and i at most 16.
        const qsizetype stop = std::min(i + 8, end - 3);
        for (; i < stop; ++i) {
            const char16_t c = p[i] | 0x20;
            if ((c == 'h' || c == 'm' || c == 'w') && LinkStartsHere(text, i, end))
                return i;
        }
    }
    return -1;
}

qsizetype LinkEnd(QStringView text, qsizetype start, qsizetype end)
{
    end = std::min(end, text.size());
    qsizetype e = start;
    while (e < end && !IsLinkEnd(text[e]))
        ++e;
    return e;
}

QList<TQxLink> FindLinks(QStringView text)
{
    QList<TQxLink> out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = FindLinkStart(text, from, text.size());
        if (start < 0)
            break;
        const qsizetype end = LinkEnd(text, start, text.size());
        out.append({start, end});
        // The start + 1 makes the loop advance whatever LinkEnd returns.
        from = std::max(end, start + 1);
    }
    return out;
}

bool StartsWithLink(QStringView text)
{
    return !text.isEmpty() && LinkStartsHere(text, 0, text.size());
}

QString LinkTarget(QStringView link)
{
    if (StartsAtLower(link, 0, link.size(), QLatin1StringView("www.")))
        return QStringLiteral("http://") + link.toString();
    return link.toString();
}

} // namespace qx

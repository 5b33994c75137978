/*
 * Converts between UTF-8 and UTF-16, with fast paths for ASCII runs and a careful step for each
 * other character. The decoder checks sequences before it builds a character and reports how far
 * it got, which lets a caller resume after a cut. The writer checks no bounds, so its callers size
 * the buffer first, either exactly by measuring or by the worst case and trimming afterwards.
 */
#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx::platform {

namespace {

// Bytes of a sequence by its lead byte; 0 for bytes that never lead.
inline int SequenceLength(unsigned char b)
{
    if (b < 0x80)
        return 1;
    // 80h-BFh only continue a sequence, and C0h and C1h could only encode values below 80h, which
    // one byte already covers.
    if (b < 0xC2)
        return 0;
    if (b < 0xE0)
        return 2;
    if (b < 0xF0)
        return 3;
    // F5h and above would lead past U+10FFFF.
    if (b < 0xF5)
        return 4;
    return 0;
}

inline bool IsCont(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Checks the second byte against the lead's narrowed range; `have` bytes are
// present (fewer than the sequence needs when it is cut off). Returns true
// when the present bytes can start a legal sequence.
inline bool PrefixLegal(const unsigned char *s, int have)
{
    if (have < 2)
        return true;
    unsigned char a = s[1];
    // Four leads narrow the second byte: E0 and F0 to refuse overlong forms, ED to refuse
    // surrogates (ED A0 would be U+D800), F4 to stay within U+10FFFF.
    switch (s[0]) {
    case 0xE0:
        if (a < 0xA0 || a > 0xBF)
            return false;
        break;
    case 0xED:
        if (a < 0x80 || a > 0x9F)
            return false;
        break;
    case 0xF0:
        if (a < 0x90 || a > 0xBF)
            return false;
        break;
    case 0xF4:
        if (a < 0x80 || a > 0x8F)
            return false;
        break;
    default:
        if (!IsCont(a))
            return false;
    }
    for (int i = 2; i < have; ++i) {
        if (!IsCont(s[i]))
            return false;
    }
    return true;
}

} // namespace

// `out` needs room for `size` units: no sequence yields more units than it has bytes, four bytes
// giving two and a replaced byte one. Consumed is the offset of the first byte not dealt with.
TUtf8DecodeResult Utf8Decode(const char *src, qsizetype size, char16_t *out, TUtf8Mode mode,
                             bool last)
{
    const auto *s = reinterpret_cast<const unsigned char *>(src);
    qsizetype i = 0;
    char16_t *o = out;
    while (i < size) {
#ifdef __SSE2__
        // ASCII runs sixteen bytes at a time.
        while (i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            if (_mm_movemask_epi8(v))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                             _mm_unpacklo_epi8(v, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8),
                             _mm_unpackhi_epi8(v, _mm_setzero_si128()));
            o += 16;
            i += 16;
        }
#endif
        // ASCII runs eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            // The test covers all eight bytes at once; on a hit the bytes are taken singly below
            // until the next character boundary, where the fast paths are tried again.
            if (w & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = s[i + k];
            o += 8;
            i += 8;
        }
        if (i >= size)
            break;
        unsigned char b = s[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        int len = SequenceLength(b);
        qsizetype have = size - i < len ? size - i : len;
        // Only the bytes present are checked, which tells a cut from an error: E2 82 at the end
        // may still be completed, while E2 41 is illegal at once.
        bool legal = len != 0 && PrefixLegal(s + i, int(have));
        if (legal && have < len) {
            // Cut off by the end of this buffer.
            if (!last)
                return {o - out, i, true};
            // At the end of the text the cut sequence is dropped in both modes, with no
            // replacement unit and Ok still true.
            i = size;
            break;
        }
        if (!legal) {
            // Reporting stops with Consumed at the offending byte. Otherwise just one byte is
            // replaced and decoding resumes at the next, so E2 82 41 gives FFFD FFFD 0041.
            if (mode == TUtf8Mode::Reporting)
                return {o - out, i, false};
            *o++ = 0xFFFD;
            ++i;
            continue;
        }
        char32_t c;
        if (len == 2) {
            c = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F);
        } else if (len == 3) {
            // E2 82 AC: 2000h, 80h and 2Ch combine to U+20AC.
            c = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        } else {
            c = ((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                (s[i + 3] & 0x3F);
        }
        i += len;
        // U+1F600 less 10000h is F600h; its upper ten bits give D83D, its lower ten DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = char16_t(c);
        }
    }
    return {o - out, i, true};
}

QString Utf8ToUtf16(QByteArrayView bytes, TUtf8Mode mode, bool *ok)
{
    // One unit per byte is the upper limit; the string is cut to the units written, so no
    // uninitialized part remains.
    QString result(bytes.size(), Qt::Uninitialized);
    auto r = Utf8Decode(bytes.data(), bytes.size(), reinterpret_cast<char16_t *>(result.data()),
                        mode, true);
    result.truncate(r.Written);
    if (ok)
        *ok = r.Ok;
    return result;
}

// Must size each unit just as WriteUtf8 writes it, since AppendEncoded allocates exactly this many
// bytes.
qsizetype Utf8Length(QStringView text)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype size = 0;
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            // Masking with FF80h leaves zero only for units below 80h, so FFFFh means that all
            // eight are ASCII.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) !=
                0xFFFF)
                break;
            size += 8;
            i += 8;
        }
#endif
        while (i + 4 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0xFF80FF80FF80FF80ULL)
                break;
            size += 4;
            i += 4;
        }
        if (i >= n)
            break;
        const char16_t c = p[i++];
        if (c < 0x80) {
            size += 1;
        } else if (c < 0x800) {
            // `i` is already past the high surrogate, so p[i] is its partner; the extra step keeps
            // it from being counted again.
            size += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF) {
            size += 4;
            ++i;
        } else {
            size += 3; // lone surrogates become U+FFFD
        }
    }
    return size;
}

// Returns the end of the written bytes and adds no terminator.
char *WriteUtf8(QStringView text, char *out)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    auto *o = reinterpret_cast<unsigned char *>(out);
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) !=
                0xFFFF)
                break;
            // All units are below 80h, so packing changes no value, and only the low eight bytes
            // are stored, which keeps the write inside a buffer of exact size.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(v, v));
            o += 8;
            i += 8;
        }
#endif
        while (i + 4 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0xFF80FF80FF80FF80ULL)
                break;
            o[0] = static_cast<unsigned char>(p[i]);
            o[1] = static_cast<unsigned char>(p[i + 1]);
            o[2] = static_cast<unsigned char>(p[i + 2]);
            o[3] = static_cast<unsigned char>(p[i + 3]);
            o += 4;
            i += 4;
        }
        if (i >= n)
            break;
        char32_t c = p[i++];
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF) {
                // D83D DE00: 10000h + F400h + 200h = 1F600h. The low surrogate is consumed here.
                c = 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00);
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                continue;
            }
            // A lone surrogate goes on to the three-byte form below, matching the three bytes
            // Utf8Length counts.
            c = 0xFFFD;
        }
        *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    return reinterpret_cast<char *>(o);
}

void AppendUtf16AsUtf8(QStringView text, QByteArray &out)
{
    const qsizetype base = out.size();
    // Three bytes per unit is the worst case, as a surrogate pair takes four for two units. Five
    // units reserve fifteen bytes, and the final resize gives back the unused ones.
    out.resize(base + text.size() * 3);
    char *end = WriteUtf8(text, out.data() + base);
    out.resize(end - out.constData());
}

QByteArray Utf16ToUtf8(QStringView text)
{
    QByteArray out;
    AppendUtf16AsUtf8(text, out);
    return out;
}

} // namespace qx::platform

/*
 * Converts text between stored bytes and UTF-16, and works out which encoding unmarked bytes are
 * in. Detection tries the byte-order mark, then a count of byte pairs backed by a strict UTF-8
 * decode, and last the ANSI code page. The streaming decoder keeps unfinished bytes in one carry
 * buffer and stages its output in another, so it is fed piece by piece and then finished once. The
 * whole-text functions need no such state and work straight on their output.
 */
#include "platform/TextCodec.h"

#include "platform/CodePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx::platform {

namespace {

// Decoded units go to the sink in pieces this big, so that the staging
// buffer stays in the cache between its write and its read.
constexpr qsizetype kPiece = 16 << 10;

// Widens bytes through a single-byte code page's table; runs of ASCII go
// through unchanged where the page keeps ASCII as it is.
void MapBytes(const unsigned char *b, qsizetype n, const char16_t *table, bool asciiSame, char16_t *out)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // The fast path bypasses the table, so it may run only where the page maps 00h-7Fh to
    // themselves.
    if (asciiSame) {
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            // One byte with its top bit set sends all sixteen through the table; the next group
            // tries the fast path again.
            if (_mm_movemask_epi8(v)) {
                for (const qsizetype end = i + 16; i < end; ++i)
                    out[i] = table[b[i]];
                continue;
            }
            // Interleaving with zero makes each byte the low half of a unit: 41h becomes 0041h.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
            i += 16;
        }
    }
#else
    (void)asciiSame;
#endif
    // Takes the last bytes, fewer than sixteen, or the whole input when the fast path did not run.
    for (; i < n; ++i)
        out[i] = table[b[i]];
}

} // namespace

// ---------------------------------------------------------------- stored codes

int EncodingCode(TTextEncoding encoding)
{
    // These numbers are stored, so they must stay fixed and agree with EncodingOfCode. They are
    // not the enum's own values: Utf8 is 1 there and 2 here.
    switch (encoding) {
    case TTextEncoding::Utf8: return 2;
    case TTextEncoding::Utf16LE: return 3;
    case TTextEncoding::Utf16BE: return 4;
    case TTextEncoding::Ansi: break;
    }
    return 1;
}

std::optional<TTextEncoding> EncodingOfCode(int code)
{
    // An unknown code stays distinguishable here, while LineBreakOfCode folds it into a default.
    switch (code) {
    case 1: return TTextEncoding::Ansi;
    case 2: return TTextEncoding::Utf8;
    case 3: return TTextEncoding::Utf16LE;
    case 4: return TTextEncoding::Utf16BE;
    default: return std::nullopt;
    }
}

int LineBreakCode(TLineBreak lineBreak)
{
    switch (lineBreak) {
    case TLineBreak::Lf: return 1;
    case TLineBreak::Cr: return 2;
    case TLineBreak::CrLf: break;
    }
    return 0;
}

TLineBreak LineBreakOfCode(int code)
{
    switch (code) {
    case 1: return TLineBreak::Lf;
    case 2: return TLineBreak::Cr;
    default: return TLineBreak::CrLf;
    }
}

QLatin1StringView LineBreakText(TLineBreak lineBreak)
{
    switch (lineBreak) {
    case TLineBreak::Lf: return QLatin1StringView("\n");
    case TLineBreak::Cr: return QLatin1StringView("\r");
    case TLineBreak::CrLf: break;
    }
    return QLatin1StringView("\r\n");
}

TLineBreak MajorityLineBreak(qint64 cr, qint64 lf, qint64 crLf)
{
    // Both comparisons are strict, so 5 CR, 5 LF and 0 CR LF give CR LF.
    if (cr > lf && cr > crLf)
        return TLineBreak::Cr;
    if (lf > cr && lf > crLf)
        return TLineBreak::Lf;
    return TLineBreak::CrLf;
}

// ---------------------------------------------------------------- detection

std::optional<TTextEncoding> EncodingOfMark(QByteArrayView bytes, qsizetype *markLength)
{
    std::optional<TTextEncoding> found;
    qsizetype length = 0;
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3))) {
        found = TTextEncoding::Utf8;
        length = 3;
    } else if (bytes.startsWith(QByteArrayView("\xFF\xFE", 2))) {
        found = TTextEncoding::Utf16LE;
        length = 2;
    } else if (bytes.startsWith(QByteArrayView("\xFE\xFF", 2))) {
        found = TTextEncoding::Utf16BE;
        length = 2;
    }
    // Written even when no mark was found, so the caller can slice by it without a test.
    if (markLength)
        *markLength = length;
    return found;
}

QByteArrayView MarkOf(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8: return QByteArrayView("\xEF\xBB\xBF", 3);
    case TTextEncoding::Utf16LE: return QByteArrayView("\xFF\xFE", 2);
    case TTextEncoding::Utf16BE: return QByteArrayView("\xFE\xFF", 2);
    case TTextEncoding::Ansi: break;
    }
    return {};
}

// Adds to the two counters for each continuation byte, judged by the byte before it. E2 82 AC
// scores one lead pair (E2 82), while 82 AC scores nothing; 61 A9 scores one ASCII pair.
void TUtf8Guess::Block(const unsigned char *p, qsizetype n, qint64 &lead, qint64 &ascii) const
{
    // Blocks without a byte >= 80h hold no pairs.
    std::uint64_t high = 0;
    // A full block is tested as sixteen 8-byte words ORed together; memcpy avoids an unaligned
    // read.
    if (n == 128) {
        for (int w = 0; w < 16; ++w) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * w, 8);
            high |= word;
        }
        high &= 0x8080808080808080ULL;
    } else {
        for (qsizetype k = 0; k < n; ++k)
            high |= p[k] & 0x80;
    }
    if (!high)
        return;
    // Stops one short of the end because it looks at k + 1; a block of no bytes or one byte counts
    // nothing.
    for (qsizetype k = 0; k + 1 < n; ++k) {
        if ((p[k + 1] & 0xC0) != 0x80)
            continue;
        if ((p[k] & 0xC0) == 0xC0)
            ++lead;
        else if (p[k] < 0x80)
            ++ascii;
    }
}

// FOpen collects bytes until a block is full, so block borders fall at the same offsets however
// the input is cut. After 100 bytes, a piece of 60 gives 28 to complete the block and leaves 32
// open.
void TUtf8Guess::Feed(QByteArrayView bytes)
{
    // An empty view may hold no pointer at all, which memcpy must not see.
    if (bytes.isEmpty())
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype n = bytes.size();
    if (FOpenSize > 0) {
        const qsizetype take = std::min<qsizetype>(n, 128 - FOpenSize);
        std::memcpy(FOpen + FOpenSize, p, size_t(take));
        FOpenSize += take;
        p += take;
        n -= take;
        // The piece is used up but the block is still open. Going on would reset FOpenSize to the
        // zero bytes left and lose what was collected.
        if (FOpenSize < 128)
            return;
        Block(FOpen, 128, FLeadPairs, FAsciiPairs);
        FOpenSize = 0;
    }
    for (; n >= 128; p += 128, n -= 128)
        Block(p, 128, FLeadPairs, FAsciiPairs);
    // Fewer than 128 bytes are left and FOpen is vacant, so they fit from its start.
    std::memcpy(FOpen, p, size_t(n));
    FOpenSize = n;
}

bool TUtf8Guess::LooksLikeUtf8() const
{
    // Counts the open block into copies, so judging changes nothing and feeding may go on
    // afterwards.
    qint64 lead = FLeadPairs;
    qint64 ascii = FAsciiPairs;
    Block(FOpen, FOpenSize, lead, ascii);
    // A tie is no, so pure ASCII and empty input, both 0 to 0, do not count as UTF-8.
    return lead > ascii;
}

// ---------------------------------------------------------------- decoding

TTextDecoder::TTextDecoder(TTextEncoding encoding, std::shared_ptr<const TCodePage> page, bool glyphs,
                           TUtf8Mode mode)
    : FEncoding(encoding), FPage(std::move(page)), FGlyphs(glyphs), FMode(mode),
      FUnits(new char16_t[kPiece + 8])
{
    // A single entry below 80h that differs, as glyphs in place of control codes would, turns off
    // the ASCII fast path of MapBytes.
    if (FEncoding == TTextEncoding::Ansi && FPage && FPage->IsSingleByte()) {
        const char16_t *table = FPage->Table(FGlyphs);
        FAsciiSame = true;
        for (unsigned c = 0; c < 128; ++c)
            FAsciiSame = FAsciiSame && table[c] == c;
    }
}

TTextDecoder::~TTextDecoder() = default;

// The sink is not called for empty runs, and the count is raised first, so Produced() read inside
// the sink includes the run being given.
void TTextDecoder::Emit(const char16_t *units, qsizetype count, const TSink &sink)
{
    if (count <= 0)
        return;
    FProduced += count;
    sink(units, count);
}

// Works in two steps: carried bytes are joined with the start of the new piece in a small window,
// then the rest is decoded in place. Returns false only for an illegal sequence.
bool TTextDecoder::FeedUtf8(const char *p, qsizetype n, bool last, const TSink &sink)
{
    char16_t *units = FUnits.get();
    // A sequence cut by the last piece's end is completed first.
    while (!FCarry.isEmpty()) {
        // The carry holds at most three bytes and four new ones are added, so the window of eight
        // cannot overflow.
        const qsizetype carry = FCarry.size();
        const qsizetype take = std::min<qsizetype>(n, 4);
        char window[8];
        std::memcpy(window, FCarry.constData(), size_t(carry));
        if (take > 0) // the last call has no bytes, nor a pointer to them
            std::memcpy(window + carry, p, size_t(take));
        // The window may end the text only if it holds all the remaining input; otherwise a
        // sequence cut by the window's own end would be dropped.
        const auto r = Utf8Decode(window, carry + take, units, FMode, last && take == n);
        Emit(units, r.Written, sink);
        if (!r.Ok)
            return false;
        // Whatever was consumed beyond the carry came from the new piece. With E2 82 carried and
        // AC 41 42 43 fed, six bytes are consumed and p moves on by four.
        if (r.Consumed >= carry) {
            p += r.Consumed - carry;
            n -= r.Consumed - carry;
            FCarry.clear();
            break;
        }
        if (r.Consumed == 0) {
            // Still cut: every byte of this piece belongs to it.
            FCarry.append(p, take);
            return true;
        }
        // The carry can start with complete characters. With 61 62 E2 carried and 82 fed, the
        // first pass emits two units and leaves E2; the next pass finds it still cut and stores E2
        // 82.
        FCarry.remove(0, r.Consumed);
    }
    if (n == 0 && !last)
        return true;
    qsizetype off = 0;
    for (;;) {
        // A sequence has at most four bytes, so a piece of four or more always consumes something
        // and the loop advances. One cut by the piece's end is read again at the start of the
        // next.
        const qsizetype piece = std::min(kPiece, n - off);
        const bool lastPiece = last && off + piece == n;
        if (!lastPiece && piece < 4)
            break; // perhaps a sequence the next piece completes
        const auto r = Utf8Decode(p + off, piece, units, FMode, lastPiece);
        Emit(units, r.Written, sink);
        if (!r.Ok)
            return false;
        off += r.Consumed;
        if (lastPiece)
            return true;
    }
    // At most three bytes, possibly plain ASCII, so output may lag behind the input until the next
    // Feed or Finish.
    FCarry = QByteArray(p + off, n - off);
    return true;
}

bool TTextDecoder::Feed(QByteArrayView bytes, const TSink &sink)
{
    // A failure is final: later calls neither decode nor reach the sink.
    if (FFailed)
        return false;
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    char16_t *units = FUnits.get();
    switch (FEncoding) {
    case TTextEncoding::Utf8:
        FFailed = !FeedUtf8(p, n, false, sink);
        return !FFailed;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool swap = FEncoding == TTextEncoding::Utf16BE;
        // Joins the odd byte left by the last piece with the first of this one. An empty piece
        // skips this and keeps the carry.
        if (!FCarry.isEmpty() && n > 0) {
            char pair[2] = {FCarry[0], p[0]};
            std::memcpy(units, pair, 2);
            if (swap)
                SwapUtf16Bytes(units, 1);
            Emit(units, 1, sink);
            FCarry.clear();
            ++p;
            --n;
        }
        while (n >= 2) {
            // The limit counts units, so one step takes up to 32768 bytes.
            const qsizetype count = std::min(kPiece, n / 2);
            std::memcpy(units, p, size_t(count) * 2);
            if (swap)
                SwapUtf16Bytes(units, count);
            Emit(units, count, sink);
            p += count * 2;
            n -= count * 2;
        }
        if (n == 1)
            FCarry = QByteArray(p, 1);
        return true;
    }
    case TTextEncoding::Ansi:
        // A missing page fails the call without setting FFailed.
        if (!FPage)
            return false;
        // Nothing reaches the sink before Finish, so memory grows with the length of the text.
        if (!FPage->IsSingleByte()) {
            FCarry.append(p, n);
            return true;
        }
        // A single-byte page gives one unit per byte, so a piece fits the staging buffer.
        for (qsizetype off = 0; off < n; off += kPiece) {
            const qsizetype count = std::min(kPiece, n - off);
            MapBytes(reinterpret_cast<const unsigned char *>(p + off), count, FPage->Table(FGlyphs),
                     FAsciiSame, units);
            Emit(units, count, sink);
        }
        return true;
    }
    return true;
}

bool TTextDecoder::Finish(const TSink &sink)
{
    if (FFailed)
        return false;
    switch (FEncoding) {
    case TTextEncoding::Utf8:
        // Feeding no bytes as the last piece flushes the carry.
        FFailed = !FeedUtf8(nullptr, 0, true, sink);
        return !FFailed;
    case TTextEncoding::Ansi:
        if (!FPage)
            return false;
        // Only multi-byte pages fill the carry here. Their text goes out as one run, which may be
        // far longer than kPiece.
        if (!FCarry.isEmpty()) {
            const QString text = FPage->Decode(FCarry, FGlyphs);
            FCarry.clear();
            Emit(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), sink);
        }
        return true;
    default:
        return true; // an odd UTF-16 byte stays in the tail
    }
}

bool DecodeText(QByteArrayView bytes, TTextEncoding encoding, std::shared_ptr<const TCodePage> page,
                QString &out, TUtf8Mode mode, QByteArray *tail)
{
    out.clear();
    if (tail)
        tail->clear();
    if (encoding == TTextEncoding::Ansi) {
        if (!page)
            return false;
        out = page->Decode(bytes);
        return true;
    }
    if (encoding == TTextEncoding::Utf8) {
        bool ok = true;
        out = Utf8ToUtf16(bytes, mode, &ok);
        return ok;
    }
    // The division leaves out an odd byte: five bytes give two units, and the fifth goes to
    // `tail`.
    const qsizetype units = bytes.size() / 2;
    out.resize(units);
    if (units > 0)  // no bytes may mean no storage, which memcpy must not see
        std::memcpy(out.data(), bytes.data(), size_t(units) * 2);
    if (encoding == TTextEncoding::Utf16BE)
        SwapUtf16Bytes(reinterpret_cast<char16_t *>(out.data()), units);
    if (tail)
        *tail = bytes.sliced(units * 2).toByteArray();
    return true;
}

TDecodeFault DecodeDetected(QByteArrayView bytes, const std::shared_ptr<const TCodePage> &ansiPage,
                            TDecodedText &out)
{
    out = TDecodedText();
    qsizetype mark = 0;
    if (const auto marked = EncodingOfMark(bytes, &mark)) {
        out.Format = {*marked, true};
        // A mark never yields ANSI and the UTF-16 branches cannot fail, so false here can only
        // mean illegal UTF-8.
        return DecodeText(bytes.sliced(mark), *marked, ansiPage, out.Text, TUtf8Mode::Reporting, &out.Tail)
            ? TDecodeFault::None
            : TDecodeFault::IllegalUtf8;
    }
    TUtf8Guess guess;
    guess.Feed(bytes);
    // The guess is only statistical, so the strict decode must confirm it. A failed decode may
    // leave partial text in out.Text, which both ways on from here clear.
    if (guess.LooksLikeUtf8() && DecodeText(bytes, TTextEncoding::Utf8, ansiPage, out.Text)) {
        out.Format = {TTextEncoding::Utf8, false};
        return TDecodeFault::None;
    }
    out.Format = {TTextEncoding::Ansi, false};
    if (!ansiPage) {
        out.Text.clear();
        return TDecodeFault::NoCodePage;
    }
    DecodeText(bytes, TTextEncoding::Ansi, ansiPage, out.Text);
    return TDecodeFault::None;
}

// ---------------------------------------------------------------- encoding

void SwapUtf16Bytes(char16_t *units, qsizetype count)
{
    // 1234h becomes 3412h; the cast drops the bits that the left shift pushed above sixteen.
    for (qsizetype i = 0; i < count; ++i)
        units[i] = char16_t((units[i] << 8) | (units[i] >> 8));
}

void AppendEncoded(QStringView text, TTextEncoding encoding, const TCodePage *page, QByteArray &out,
                   bool *lossy)
{
    // Text is added from here on; bytes already in `out` stay as they are.
    const qsizetype base = out.size();
    switch (encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        // An empty view may have no storage at all: memcpy takes no null.
        if (text.isEmpty())
            return;
        out.resize(base + text.size() * 2);
        std::memcpy(out.data() + base, text.utf16(), size_t(text.size()) * 2);
        if (encoding == TTextEncoding::Utf16BE)
            SwapUtf16Bytes(reinterpret_cast<char16_t *>(out.data() + base), text.size());
        return;
    case TTextEncoding::Utf8:
        // Measured first, so that room the caller reserved is used as it is.
        out.resize(base + Utf8Length(text));
        WriteUtf8(text, out.data() + base);
        return;
    case TTextEncoding::Ansi:
        // Without a page nothing is appended and `lossy` is not touched.
        if (page)
            page->Encode(text, out, lossy);
        return;
    }
}

QByteArray EncodeText(QStringView text, TTextFormat format, const TCodePage *page, bool *lossy)
{
    QByteArray out;
    // ANSI has an empty mark, so Bom has no effect there. The format's LineBreak and CodePage are
    // not consulted: breaks are written as they stand in `text`, and `page` decides the bytes.
    if (format.Bom)
        out = MarkOf(format.Encoding).toByteArray();
    AppendEncoded(text, format.Encoding, page, out, lossy);
    return out;
}

} // namespace qx::platform

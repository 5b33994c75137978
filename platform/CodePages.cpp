/*
 * Converts between UTF-16 and numbered Windows, OEM, Macintosh and ISO code pages. A number is
 * looked up in kPages for its ICU converter name; TCodePage::Get builds the page once and shares
 * it from a cache. Single-byte pages are turned into lookup tables by Init and need no ICU
 * afterwards, multi-byte pages open a converter for each conversion, and UTF-8 goes through the
 * Utf8 helpers. The free functions at the end wrap Get with Decode or Encode, and the Ansi pair
 * uses the process-wide page number held in gSystemAnsi.
 */
#include "platform/CodePages.h"

#include "platform/Utf8.h"

#include <QHash>
#include <QMutex>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <atomic>
#include <cstring>

namespace qx::platform {

namespace {

std::atomic<unsigned> gSystemAnsi{1252};

// Oem marks the pages whose control bytes also have display glyphs; Init builds a separate glyph
// table for them.
struct TPageName
{
    unsigned Number;
    const char *Icu;
    bool Oem;
};

// Windows code-page numbers and the ICU converters that serve them. Numbers
// missing here, or whose converter ICU lacks, are unavailable.
const TPageName kPages[] = {
    {874, "windows-874", false},
    {1250, "windows-1250", false},
    {1251, "windows-1251", false},
    {1252, "windows-1252", false},
    {1253, "windows-1253", false},
    {1254, "windows-1254", false},
    {1255, "windows-1255", false},
    {1256, "windows-1256", false},
    {1257, "windows-1257", false},
    {1258, "windows-1258", false},
    {437, "ibm-437", true},
    {737, "ibm-737", true},
    {775, "ibm-775", true},
    {850, "ibm-850", true},
    {852, "ibm-852", true},
    {855, "ibm-855", true},
    {857, "ibm-857", true},
    {858, "ibm-858", true},
    {860, "ibm-860", true},
    {861, "ibm-861", true},
    {862, "ibm-862", true},
    {863, "ibm-863", true},
    {864, "ibm-864", true},
    {865, "ibm-865", true},
    {866, "ibm-866", true},
    {869, "ibm-869", true},
    {932, "windows-932", false},
    {936, "windows-936", false},
    {949, "windows-949", false},
    {950, "windows-950", false},
    {10000, "macintosh", false},
    {10001, "x-mac-japanese", false},
    {10002, "x-mac-chinesetrad", false},
    {10003, "x-mac-korean", false},
    {10004, "x-mac-arabic", false},
    {10005, "x-mac-hebrew", false},
    {10006, "x-mac-greek", false},
    {10007, "x-mac-cyrillic", false},
    {10008, "x-mac-chinesesimp", false},
    {10010, "x-mac-romanian", false},
    {10017, "x-mac-ukrainian", false},
    {10021, "x-mac-thai", false},
    {10029, "x-mac-centraleurope", false},
    {10079, "x-mac-icelandic", false},
    {10081, "x-mac-turkish", false},
    {10082, "x-mac-croatian", false},
    {20866, "KOI8-R", false},
    {20936, "GB2312", false},
    {21866, "KOI8-U", false},
    {28591, "ISO-8859-1", false},
    {28592, "ISO-8859-2", false},
    {28593, "ISO-8859-3", false},
    {28594, "ISO-8859-4", false},
    {28595, "ISO-8859-5", false},
    {28596, "ISO-8859-6", false},
    {28597, "ISO-8859-7", false},
    {28598, "ISO-8859-8", false},
    {28599, "ISO-8859-9", false},
    {28603, "ISO-8859-13", false},
    {28605, "ISO-8859-15", false},
    {51932, "EUC-JP", false},
    {51949, "EUC-KR", false},
    {52936, "HZ", false},
    {54936, "GB18030", false},
};

// UTF-8 has no entry in the table, so IsAvailable and Init test for CP_UTF8 before they call this.
const TPageName *FindPage(unsigned number)
{
    for (const auto &p : kPages) {
        if (p.Number == number)
            return &p;
    }
    return nullptr;
}

// The OEM display glyphs for the control bytes 00-1F and 7F.
const char16_t kGlyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kGlyph7F = 0x2302;

// Owns one ICU converter for the length of a scope. A failed open leaves Cnv null, which callers
// must test before use. Copying is disabled because two owners would close the same converter
// twice.
struct TConverter
{
    UConverter *Cnv = nullptr;
    explicit TConverter(const char *name)
    {
        UErrorCode err = U_ZERO_ERROR;
        Cnv = ucnv_open(name, &err);
        if (U_FAILURE(err)) {
            if (Cnv)
                ucnv_close(Cnv);
            Cnv = nullptr;
        }
    }
    ~TConverter()
    {
        if (Cnv)
            ucnv_close(Cnv);
    }
    TConverter(const TConverter &) = delete;
    TConverter &operator=(const TConverter &) = delete;
};

// Lives on the stack of one Encode call and is reached by the callback through ICU's context
// pointer.
struct TLossContext
{
    bool Lossy = false;
};

// Substitutes "?" like ICU's own callback and remembers that it had to.
void SubstituteAndNote(const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits,
                       int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                       UErrorCode *err)
{
    // Reasons up to UCNV_IRREGULAR report a character that could not be converted; the later ones
    // announce a reset, close or clone and lose nothing. The cast may write because the context
    // object in Encode is not const.
    if (reason <= UCNV_IRREGULAR)
        const_cast<TLossContext *>(static_cast<const TLossContext *>(context))->Lossy = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

// Guards both hashes below. Pages are handed out as pointers to const, so conversions run without
// this lock.
QMutex gCacheLock;
QHash<unsigned, std::shared_ptr<const TCodePage>> gCache;
// Used as a set: the presence of a key means the page failed, and the stored value is not read.
QHash<unsigned, bool> gUnavailable;

} // namespace

unsigned SystemAnsiCodePage()
{
    return gSystemAnsi.load();
}

// The number is not checked against the table. With one that has no page, WideToAnsi and
// AnsiToWide fall back to Latin-1.
void SetSystemAnsiCodePage(unsigned codePage)
{
    gSystemAnsi.store(codePage);
}

TCodePage::~TCodePage() = default;

QString TCodePage::IcuName(unsigned codePage)
{
    const TPageName *p = FindPage(codePage);
    return p ? QString::fromLatin1(p->Icu) : QString();
}

bool TCodePage::IsAvailable(unsigned codePage)
{
    // Asked for every code-page menu item at start: opening the converter
    // answers it, without the tables a page builds for its first use.
    QMutexLocker lock(&gCacheLock);
    if (gCache.contains(codePage))
        return true;
    if (gUnavailable.contains(codePage))
        return false;
    if (codePage == CP_UTF8)
        return true;
    // A positive answer is not remembered here, so the converter is opened again on the next
    // question until Get has cached the page; a negative one is kept.
    const TPageName *name = FindPage(codePage);
    const bool available = name && TConverter(name->Icu).Cnv;
    if (!available)
        gUnavailable.insert(codePage, true);
    return available;
}

// The lock is held while the page is built, so two threads asking at once do not build it twice.
// The mutex is not recursive: Init must not call Get or IsAvailable. A failed number is remembered
// and gives null from then on.
std::shared_ptr<const TCodePage> TCodePage::Get(unsigned codePage)
{
    QMutexLocker lock(&gCacheLock);
    auto it = gCache.constFind(codePage);
    if (it != gCache.constEnd())
        return *it;
    if (gUnavailable.contains(codePage))
        return nullptr;
    std::shared_ptr<TCodePage> page(new TCodePage);
    if (!page->Init(codePage)) {
        gUnavailable.insert(codePage, true);
        return nullptr;
    }
    gCache.insert(codePage, page);
    return page;
}

bool TCodePage::Init(unsigned number)
{
    FNumber = number;
    if (number == CP_UTF8) {
        FIcuName = "UTF-8";
        return true;
    }
    const TPageName *name = FindPage(number);
    if (!name)
        return false;
    TConverter conv(name->Icu);
    if (!conv.Cnv)
        return false;
    FIcuName = name->Icu;
    FOemGlyphs = name->Oem;
    // A page whose characters take at most one byte fits into tables. The others keep just their
    // name and leave the work to ICU at each call.
    FSingleByte = ucnv_getMaxCharSize(conv.Cnv) == 1;
    if (!FSingleByte)
        return true;

    UErrorCode err = U_ZERO_ERROR;
    // ICU would otherwise replace an undefined byte with U+FFFD and report success. Stopping makes
    // the call below fail, so the byte keeps its own value.
    ucnv_setToUCallBack(conv.Cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        char16_t unit = char16_t(b); // undefined bytes pass through unchanged
        // Control bytes stay themselves, as on Windows (IBM's tables rotate
        // 1A, 1C and 7F).
        if (b >= 0x20 && b != 0x7F) {
            char in = char(b);
            UChar dest[4];
            err = U_ZERO_ERROR;
            int32_t n = ucnv_toUChars(conv.Cnv, dest, 4, &in, 1, &err);
            // A table entry holds one UTF-16 unit, so any other length also leaves the byte as it
            // is. In windows-1252 byte 80 gives U+20AC.
            if (U_SUCCESS(err) && n == 1)
                unit = dest[0];
        }
        FTable[b] = unit;
    }
    std::memcpy(FGlyphTable, FTable, sizeof FTable);
    if (FOemGlyphs) {
        // Zero, tab, line feed and carriage return keep their control meaning in the glyph table
        // as well.
        for (int b = 1; b < 32; ++b) {
            if (b != '\t' && b != '\n' && b != '\r')
                FGlyphTable[b] = kGlyphs[b];
        }
        FGlyphTable[0x7F] = kGlyph7F;
    }

    // Indexed by UTF-16 unit, with 0 for "no byte", so the zero fill matters. Byte 0 is left out
    // of the loops, and Encode tells U+0000 apart by looking at the character itself.
    FReverse.reset(new unsigned char[65536]());
    for (int b = 1; b < 256; ++b) {
        // The first byte wins where two decode to the same character, so the lower one is written
        // back.
        if (!FReverse[FTable[b]])
            FReverse[FTable[b]] = static_cast<unsigned char>(b);
    }
    // Glyphs read back as their control bytes, unless the page has the
    // character in its own right.
    for (int b = 1; b < 256; ++b) {
        // U+263A becomes byte 01 on an OEM page. On page 850 U+00A7 stays F5, its own character
        // there, instead of becoming control byte 15.
        if (!FReverse[FGlyphTable[b]])
            FReverse[FGlyphTable[b]] = static_cast<unsigned char>(b);
    }
    return true;
}

QString TCodePage::Decode(QByteArrayView bytes, bool glyphs) const
{
    if (FNumber == CP_UTF8)
        return Utf8ToUtf16(bytes, TUtf8Mode::Lenient);
    // One byte gives exactly one unit, so positions in the text equal positions in the bytes. The
    // glyphs choice has an effect in this branch alone.
    if (FSingleByte) {
        const char16_t *table = Table(glyphs);
        QString out(bytes.size(), Qt::Uninitialized);
        auto *o = reinterpret_cast<char16_t *>(out.data());
        const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
        for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
            o[i] = table[s[i]];
        return out;
    }
    TConverter conv(FIcuName.constData());
    if (!conv.Cnv || bytes.isEmpty())
        return QString();
    QString out(bytes.size() + 1, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(conv.Cnv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                              bytes.data(), int32_t(bytes.size()), &err);
    // On overflow n is the full length needed. ucnv_toUChars resets the converter first, so the
    // second pass starts again from the first byte.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(n);
        err = U_ZERO_ERROR;
        n = ucnv_toUChars(conv.Cnv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                          bytes.data(), int32_t(bytes.size()), &err);
    }
    // An exact fit leaves no room for the terminator and yields just a warning; a real error gives
    // an empty string.
    out.truncate(U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? n : 0);
    return out;
}

// Appends to out and keeps what it already holds. lossy is set to true on a loss but not cleared
// otherwise, so the caller initialises it and can gather the result of several calls.
void TCodePage::Encode(QStringView text, QByteArray &out, bool *lossy) const
{
    if (FNumber == CP_UTF8) {
        AppendUtf16AsUtf8(text, out);
        return;
    }
    if (FSingleByte) {
        const qsizetype base = out.size();
        out.resize(base + text.size());
        char *o = out.data() + base;
        const char16_t *p = text.utf16();
        qsizetype w = 0;
        bool lost = false;
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            char16_t c = p[i];
            unsigned char b = FReverse[c];
            // A zero entry means a missing character unless the character is U+0000 itself.
            if (!b && c) {
                lost = true;
                b = '?';
                // A surrogate pair is one character and one "?".
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 &&
                    p[i + 1] <= 0xDFFF)
                    ++i;
            }
            o[w++] = char(b);
        }
        // The buffer was sized for one byte per unit, but a replaced surrogate pair writes one
        // byte for two. "A" followed by U+1F600 is three units and ends with w at 2.
        out.resize(base + w);
        if (lossy && lost)
            *lossy = true;
        return;
    }
    TConverter conv(FIcuName.constData());
    if (!conv.Cnv || text.isEmpty())
        return;
    UErrorCode err = U_ZERO_ERROR;
    TLossContext context;
    // Sets the replacement that the callback writes, in place of the converter's own substitution
    // character.
    ucnv_setSubstChars(conv.Cnv, "?", 1, &err);
    ucnv_setFromUCallBack(conv.Cnv, SubstituteAndNote, &context, nullptr, nullptr, &err);
    const qsizetype base = out.size();
    // Room for the longest form of every unit plus 16 spare bytes: ten units at two bytes each
    // reserve 36.
    int32_t cap = int32_t(text.size()) * ucnv_getMaxCharSize(conv.Cnv) + 16;
    out.resize(base + cap);
    err = U_ZERO_ERROR;
    int32_t n =
        ucnv_fromUChars(conv.Cnv, out.data() + base, cap,
                        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &err);
    // Cuts the buffer to the bytes written; on an error it shrinks to base, leaving the caller's
    // earlier content.
    out.resize(base + (U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING ? n : 0));
    if (lossy && context.Lossy)
        *lossy = true;
}

QByteArray TCodePage::Encode(QStringView text, bool *lossy) const
{
    QByteArray out;
    Encode(text, out, lossy);
    return out;
}

// When the page is unavailable, out keeps its old value and the result is false.
bool DecodeCodePage(unsigned codePage, QByteArrayView bytes, QString &out, bool glyphs)
{
    auto page = TCodePage::Get(codePage);
    if (!page)
        return false;
    out = page->Decode(bytes, glyphs);
    return true;
}

bool EncodeCodePage(unsigned codePage, QStringView text, QByteArray &out, bool *lossy)
{
    auto page = TCodePage::Get(codePage);
    if (!page)
        return false;
    // The member appends, so clearing first makes out hold this text alone. It happens after the
    // page is found, which leaves out untouched on failure.
    out.clear();
    page->Encode(text, out, lossy);
    return true;
}

// Losses are not reported to the caller: a character the page lacks simply arrives as "?".
QByteArray WideToAnsi(const QString &text)
{
    QByteArray out;
    if (!EncodeCodePage(SystemAnsiCodePage(), text, out))
        out = text.toLatin1(); // the page is always there; a plain fallback all the same
    return out;
}

QString AnsiToWide(const QByteArray &text)
{
    QString out;
    if (!DecodeCodePage(SystemAnsiCodePage(), text, out))
        out = QString::fromLatin1(text);
    return out;
}

} // namespace qx::platform

#include "editor/export/QxHtmlExport.h"

#include "text/QxLinks.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <thread>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qx {

TColor ResolveSystemColor(TColor color)
{
    if ((color & 0xFF000000u) != 0xFF000000u)
        return color & 0x00FFFFFFu;
    // The classic system colour table, as RGB, by system index.
    static const std::uint32_t rgb[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    const std::uint32_t index = color & 0xFFu;
    const std::uint32_t v = index < sizeof(rgb) / sizeof(rgb[0]) ? rgb[index] : 0x000000;
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

QString HtmlColor(TColor color)
{
    const TColor c = ResolveSystemColor(color);
    static const char hex[] = "0123456789ABCDEF";
    QString s(7, QLatin1Char('#'));
    const unsigned bytes[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
    for (int i = 0; i < 3; ++i) {
        s[1 + 2 * i] = QLatin1Char(hex[bytes[i] >> 4]);
        s[2 + 2 * i] = QLatin1Char(hex[bytes[i] & 15]);
    }
    return s;
}

QString HtmlCharsetOfCodePage(unsigned codePage)
{
    if (codePage >= 1250 && codePage <= 1258 && codePage != 1252)
        return QStringLiteral("windows-%1").arg(codePage);
    if (codePage >= 28592 && codePage <= 28605 && codePage != 28600 && codePage != 28601
        && codePage != 28602 && codePage != 28604)
        return QStringLiteral("ISO-8859-%1").arg(codePage - 28590);
    switch (codePage) {
    case 874: return QStringLiteral("windows-874");
    case 932: return QStringLiteral("Shift_JIS");
    case 936: return QStringLiteral("GBK");
    case 949: return QStringLiteral("EUC-KR");
    case 950: return QStringLiteral("Big5");
    case 866: return QStringLiteral("IBM866");
    case 437: return QStringLiteral("IBM437");
    case 20866: return QStringLiteral("KOI8-R");
    case 21866: return QStringLiteral("KOI8-U");
    default: return QStringLiteral("ISO-8859-1");
    }
}

TQxHtmlExporter::TQxHtmlExporter(const TQxSyntaxIndex &index, const TQxHtmlExportOptions &options)
    : FIx(index), FOptions(options), FTokenizer(index, options.Colours)
{
}

TQxHtmlExporter::~TQxHtmlExporter() = default;

void TQxHtmlExporter::AppendEscaped(QString &out, QStringView text)
{
    static const QString amp = QStringLiteral("&amp;");
    static const QString lt = QStringLiteral("<samp>&lt;</samp>");
    // "&" first, so the "<" replacement stays intact; the "<" goes into a samp
    // element as an entity, which keeps the page well-formed.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            out.append(text.mid(from, i - from));
            out.append(amp);
            from = i + 1;
        } else if (c == QLatin1Char('<')) {
            out.append(text.mid(from, i - from));
            out.append(lt);
            from = i + 1;
        }
    }
    out.append(text.mid(from));
}

static const char *const ClassLines[] = {
    "  .bold {font-weight: bold}",
    "  .italic {font-style: italic}",
    "  .underline {text-decoration: underline}",
};

void TQxHtmlExporter::Header(QStringList &out) const
{
    if (FOptions.Fragment) {
        if (FOptions.Coloured) {
            out << QStringLiteral("<!-- You may want to put these lines in your style sheet section")
                << QStringLiteral("<style type=\"text/css\">");
            for (const char *l : ClassLines)
                out << QString::fromLatin1(l);
            out << QStringLiteral("</style>") << QStringLiteral("-->");
        }
        return;
    }
    const QString charset = FOptions.Encoding == platform::TTextEncoding::Utf8 ? QStringLiteral("UTF-8")
        : platform::IsUtf16(FOptions.Encoding)                  ? QStringLiteral("UTF-16")
                                                                : HtmlCharsetOfCodePage(FOptions.CodePage);
    QString title;
    AppendEscaped(title, QFileInfo(FOptions.FileName).fileName());
    out << QStringLiteral("<!DOCTYPE html")
        << QStringLiteral("PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"")
        << QStringLiteral("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">")
        << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />")
               .arg(charset)
        << QStringLiteral("<title>") + title + QStringLiteral("</title>")
        << QStringLiteral("<style type=\"text/css\">");
    if (!FOptions.Coloured) {
        out << QStringLiteral("  BODY {background: white}");
    } else {
        const QString url = HtmlColor(FOptions.Colours.UrlStyle.TextColor);
        out << QStringLiteral("  BODY {background: ") + HtmlColor(FOptions.Colours.BkColor) + QLatin1Char('}')
            << QStringLiteral("  A:link { color: ") + url + QLatin1Char('}')
            << QStringLiteral("  A:visited { color: ") + url + QLatin1Char('}')
            << QStringLiteral("  A:active { color: ") + url + QLatin1Char('}');
        for (const char *l : ClassLines)
            out << QString::fromLatin1(l);
    }
    out << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
}

QString TQxHtmlExporter::SpanTag(const TQxToken &token)
{
    QString words;
    auto word = [&](const char *w) {
        if (!words.isEmpty())
            words.append(QLatin1Char(' '));
        words.append(QLatin1StringView(w));
    };
    if (token.Style & fsBold)
        word("bold");
    if (token.Style & fsItalic)
        word("italic");
    if (token.Style & fsUnderline)
        word("underline");
    QString tag = QStringLiteral("<span ");
    if (!words.isEmpty())
        tag += QStringLiteral("class=\"") + words + QStringLiteral("\" ");
    const TColor bk = ResolveSystemColor(token.ExportBackground);
    if (bk == 0xFFFFFF)
        tag += QStringLiteral("style=\"color: ") + HtmlColor(token.Color) + QStringLiteral(";\">");
    else
        tag += QStringLiteral("style=\"background-color: ") + HtmlColor(bk) + QStringLiteral(";color: ")
            + HtmlColor(token.Color) + QStringLiteral(";\">");
    return tag;
}

// A colour key (ColourKey) with its system colours resolved: equal keys
// give equal span tags, and every white background counts as the same (no
// background written).
static inline std::uint64_t SpanKey(std::uint64_t key)
{
    constexpr std::uint64_t kSystem = 0x2000000u;
    if (!(key & ((kSystem << 36) | (kSystem << 8))))
        return key;
    const std::uint64_t color = key >> 36;
    const std::uint64_t bk = (key >> 8) & 0xFFFFFFFu;
    auto resolve = [](std::uint64_t field) -> std::uint64_t {
        return (field & kSystem) ? ResolveSystemColor(TColor(0xFF000000u | (field & 0xFFu))) : field;
    };
    std::uint64_t b = resolve(bk);
    if (b == 0xFFFFFF)
        b = 0x1000000;
    return (resolve(color) << 36) | (b << 8) | (key & 0xFF);
}

std::uint64_t TQxHtmlExporter::UnspannedKey() const
{
    // A page's text is black unless told otherwise; a fragment's colour is
    // that of the page it goes into.
    if (FOptions.Fragment || !FOptions.Coloured || FOptions.Colours.FontStyle != 0
        || (ResolveSystemColor(FOptions.Colours.FontColor) & 0xFFFFFF) != 0)
        return ~std::uint64_t(0);
    TQxToken plain;
    plain.Color = FOptions.Colours.FontColor;
    plain.ExportBackground = FOptions.Colours.BkColor;
    return SpanKey(ColourKey(plain));
}

TQxHtmlExporter::TSpans TQxHtmlExporter::FreshSpans() const
{
    TSpans spans;
    spans.Unspanned = UnspannedKey();
    return spans;
}

// The colours of a resolved span key, as a token.
static TQxToken TokenOfSpanKey(std::uint64_t key)
{
    TQxToken t;
    t.Color = TColor(key >> 36);
    const TColor bk = TColor((key >> 8) & 0xFFFFFFFu);
    t.ExportBackground = bk == 0x1000000 ? TColor(0xFFFFFF) : bk;
    t.Style = TFontStyles(key & 0xFF);
    return t;
}

// The direct-mapped slot of a span key (the table holds 16).
static inline std::size_t TagSlotOf(std::uint64_t key)
{
    return std::size_t((key ^ (key >> 29) ^ (key >> 41)) & 15);
}

const TQxHtmlExporter::TSpanTag &TQxHtmlExporter::CachedSpanTag(TSpans &spans, std::uint64_t key)
{
    // A few colours alternate all the time: a small direct-mapped table in
    // front of the list.
    static_assert(std::tuple_size_v<decltype(spans.Slots)> == 16);
    const std::size_t slot = TagSlotOf(key);
    if (const TSpanTag *hit = spans.Slots[slot]; hit && hit->Key == key)
        return *hit;
    const TSpanTag *found = nullptr;
    for (const TSpanTag &entry : spans.Tags) {
        if (entry.Key == key) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        const QString tag = SpanTag(TokenOfSpanKey(key));
        spans.Tags.push_back(
            TSpanTag{key, tag.toStdString(), std::u16string(QStringView(tag).utf16(), std::size_t(tag.size()))});
        found = &spans.Tags.back();
    }
    spans.Slots[slot] = found;
    return *found;
}

namespace {

// The most one source character can become: "<samp>&lt;</samp>".
constexpr qsizetype kMaxCharGrowth = 17;
// Room for a span change and the link frame around one token.
constexpr qsizetype kTokenSlack = 256;

// A page runs tens of megabytes; mapping its untouched part in large pages
// spares the kernel most of its page faults, which otherwise cost about as
// much as building the text. Only a hint: nothing changes where unsupported.
void AdviseLargePages(const void *begin, const void *end)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(begin) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(end) & ~(kLarge - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void *>(a), b - a, MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(end);
#endif
}

// Output written through a raw pointer into a string resized ahead; Reserve
// must cover every write. Finish trims the string to what was written. With a
// sink the string is a window: whenever room runs out its text goes to the
// sink and writing starts over at its beginning.
template <typename TString, typename TChar>
class TBufferWriter
{
public:
    explicit TBufferWriter(TString &s) : FString(s) { Attach(s.size()); }
    TBufferWriter(TString &s, const TQxHtmlExporter::TSink &sink) : FString(s), FSink(&sink) { Attach(s.size()); }

    bool Streaming() const { return FSink != nullptr; }
    // False once the sink refused a write.
    bool Ok() const { return FOk; }

    Q_ALWAYS_INLINE void Reserve(qsizetype n)
    {
        if (FEnd - FPos < n) [[unlikely]]
            Grow(n);
    }
    void Finish()
    {
        if (FSink) {
            Flush();
            return;
        }
        FString.resize(Used());
        // Trim a generous estimate; a close one is left alone.
        if (FString.capacity() > Used() + Used() / 4 + 4096)
            FString.squeeze();
        Attach(FString.size());
    }
    qsizetype Used() const { return FPos - FBegin; }
    // Bytes already in the output's form: straight to the sink when
    // streaming (after what is buffered), else copied.
    void PutBytes(const TChar *s, qsizetype n)
    {
        if (n <= 0)
            return;
        if (FSink) {
            Flush();
            if constexpr (std::is_same_v<TChar, char>) {
                // In pieces no larger than the window would be.
                constexpr qsizetype kPiece = qsizetype(1) << 20;
                for (qsizetype i = 0; i < n && FOk; i += kPiece)
                    FOk = (*FSink)(s + i, std::min(kPiece, n - i));
            }
            return;
        }
        Reserve(n);
        std::memcpy(FPos, s, std::size_t(n) * sizeof(TChar));
        FPos += n;
    }
    // Restarts at the beginning, keeping the room (line buffers).
    void Rewind() { FPos = FBegin; }
    const TChar *Begin() const { return FBegin; }

    void PutAscii(const char *s, qsizetype n)
    {
        TChar *p = FPos;
        for (qsizetype i = 0; i < n; ++i)
            p[i] = TChar(s[i]);
        FPos = p + n;
    }
    void PutAscii(const std::string &s) { PutAscii(s.data(), qsizetype(s.size())); }
    // A prepared text in the output's own units.
    void PutUnits(const TChar *s, qsizetype n)
    {
        std::memcpy(FPos, s, std::size_t(n) * sizeof(TChar));
        FPos += n;
    }
    template <std::size_t N>
    void PutLiteral(const char (&s)[N]) { PutAscii(s, qsizetype(N - 1)); }
    // The closing tag of a span, the most frequent literal.
    void PutSpanEnd()
    {
        if constexpr (sizeof(TChar) == 2) {
            std::memcpy(FPos, u"</span>", 7 * sizeof(TChar));
        } else {
            std::memcpy(FPos, "</span>", 7);
        }
        FPos += 7;
    }

protected:
    void Flush()
    {
        if constexpr (std::is_same_v<TChar, char>) {
            if (Used() > 0 && FOk)
                FOk = (*FSink)(FBegin, Used());
        }
        Rewind();
    }
    Q_NEVER_INLINE void Grow(qsizetype n)
    {
        if (FSink) {
            Flush();
            if (FEnd - FPos >= n)
                return;
        }
        const qsizetype used = Used();
        const qsizetype cap = FEnd - FBegin;
        FString.resize(std::max(used + n, cap + cap / 2 + 1024));
        Attach(used);
        AdviseLargePages(FBegin, FEnd);
    }
    void Attach(qsizetype used)
    {
        const qsizetype size = FString.size();
        if (size == 0) {
            FBegin = FPos = FEnd = nullptr;
            return;
        }
        FBegin = reinterpret_cast<TChar *>(FString.data());
        FPos = FBegin + used;
        FEnd = FBegin + size;
    }

    TString &FString;
    const TQxHtmlExporter::TSink *FSink = nullptr;
    bool FOk = true;
    TChar *FBegin = nullptr;
    TChar *FPos = nullptr;
    TChar *FEnd = nullptr;
};

template <std::size_t N>
inline char16_t *Copy(char16_t *p, const char16_t (&s)[N])
{
    std::memcpy(p, s, (N - 1) * sizeof(char16_t));
    return p + (N - 1);
}

// UTF-16 into a QString.
class TWideWriter : public TBufferWriter<QString, char16_t>
{
public:
    using TBufferWriter::TBufferWriter;
    using Unit = char16_t;

    void PutChar(char16_t c) { *FPos++ = c; }
    void PutRaw(QStringView text)
    {
        std::copy(text.utf16(), text.utf16() + text.size(), FPos);
        FPos += text.size();
    }
    // "&" as "&amp;", "<" as a samp element, and with quot '"' as "&quot;".
    void PutEscaped(QStringView text, bool quot = false)
    {
        const char16_t *s = text.utf16();
        const char16_t *const e = s + text.size();
        char16_t *p = FPos;
        for (; s < e; ++s) {
            const char16_t c = *s;
            if (c > u'<') {
                *p++ = c;
            } else if (c == u'&') {
                p = Copy(p, u"&amp;");
            } else if (c == u'<') {
                p = Copy(p, u"<samp>&lt;</samp>");
            } else if (c == u'"' && quot) {
                p = Copy(p, u"&quot;");
            } else {
                *p++ = c;
            }
        }
        FPos = p;
    }
    QString TakeLine()
    {
        QString line(reinterpret_cast<const QChar *>(FBegin), Used());
        Rewind();
        return line;
    }
};

// UTF-8 into a QByteArray: the bytes QString::toUtf8 makes of the text the
// wide writer would write (a surrogate without its partner becomes "?").
class TUtf8Writer : public TBufferWriter<QByteArray, char>
{
public:
    using TBufferWriter::TBufferWriter;
    using Unit = char;

    void PutUnits(const char *s, qsizetype n)
    {
        FlushHigh();
        TBufferWriter::PutUnits(s, n);
    }

    void PutAscii(const char *s, qsizetype n)
    {
        FlushHigh();
        TBufferWriter::PutAscii(s, n);
    }
    void PutAscii(const std::string &s) { PutAscii(s.data(), qsizetype(s.size())); }
    template <std::size_t N>
    void PutLiteral(const char (&s)[N]) { PutAscii(s, qsizetype(N - 1)); }
    void PutSpanEnd()
    {
        FlushHigh();
        TBufferWriter::PutSpanEnd();
    }
    void PutBytes(const char *s, qsizetype n)
    {
        FlushHigh();
        TBufferWriter::PutBytes(s, n);
    }
    void PutChar(char16_t c)
    {
        if (c < 0x80 && !FHigh)
            *FPos++ = char(c);
        else
            PutWide(c);
    }
    void PutRaw(QStringView text)
    {
        for (QChar c : text)
            PutChar(c.unicode());
    }
    void PutEscaped(QStringView text, bool quot = false)
    {
        const char16_t *s = text.utf16();
        const char16_t *const e = s + text.size();
        // ASCII that needs no escape is copied as it stands.
        auto plain = [quot](char16_t c) {
            return c < 0x80 && c != u'&' && c != u'<' && (c != u'"' || !quot);
        };
        for (; s < e; ++s) {
            const char16_t c = *s;
            if (plain(c) && !FHigh) {
                // The plain ASCII run through a local pointer.
                char *p = FPos;
                *p++ = char(c);
                while (s + 1 < e && plain(s[1]))
                    *p++ = char(*++s);
                FPos = p;
            } else if (c == u'&') {
                PutLiteral("&amp;");
            } else if (c == u'<') {
                PutLiteral("<samp>&lt;</samp>");
            } else if (c == u'"' && quot) {
                PutLiteral("&quot;");
            } else {
                PutChar(c);
            }
        }
    }
    void Finish()
    {
        FlushHigh();
        TBufferWriter::Finish();
    }
    // Line lists are built wide; present for the shared build code only.
    QString TakeLine()
    {
        FlushHigh();
        QString line = QString::fromUtf8(FBegin, Used());
        Rewind();
        return line;
    }

private:
    void FlushHigh()
    {
        if (FHigh) {
            *FPos++ = '?';
            FHigh = 0;
        }
    }
    void PutWide(char16_t c)
    {
        if (QChar::isLowSurrogate(c) && FHigh) {
            const char32_t u = QChar::surrogateToUcs4(FHigh, c);
            FHigh = 0;
            *FPos++ = char(0xF0 | (u >> 18));
            *FPos++ = char(0x80 | ((u >> 12) & 0x3F));
            *FPos++ = char(0x80 | ((u >> 6) & 0x3F));
            *FPos++ = char(0x80 | (u & 0x3F));
            return;
        }
        FlushHigh();
        if (c < 0x80) {
            *FPos++ = char(c);
        } else if (c < 0x800) {
            *FPos++ = char(0xC0 | (c >> 6));
            *FPos++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            FHigh = c;
        } else if (QChar::isLowSurrogate(c)) {
            *FPos++ = '?';
        } else {
            *FPos++ = char(0xE0 | (c >> 12));
            *FPos++ = char(0x80 | ((c >> 6) & 0x3F));
            *FPos++ = char(0x80 | (c & 0x3F));
        }
    }

    char16_t FHigh = 0;  // a high surrogate waiting for its partner
};

} // namespace

namespace {

// Long texts go out in slices, so that no reservation has to hold the
// escaped form of a whole minified line at once.
constexpr qsizetype kSlice = 8192;

template <typename TWriter>
void PutEscapedSliced(TWriter &out, QStringView text, bool quot = false)
{
    for (qsizetype i = 0; i < text.size(); i += kSlice) {
        const QStringView part = text.mid(i, std::min(kSlice, text.size() - i));
        out.Reserve(kMaxCharGrowth * part.size() + 8);
        out.PutEscaped(part, quot);
    }
}

} // namespace

namespace {

// Below this many lines more threads cost more than they save.
constexpr int kPipelineLines = 20000;
// The lines of one piece of work come to about this many characters.
constexpr qsizetype kChunkChars = qsizetype(1) << 16;
// Lines tokenised ahead of a chunk from the reset state, to guess its start
// state.
constexpr int kWarmUpLines = 50;

} // namespace

// A run of lines written as HTML from a start state, on a thread of its own:
// the bytes, the state after its last line, and its spans.
struct TQxHtmlExporter::TChunk
{
    int First = 0;
    int Last = -1;
    TStyle Start;
    TStyle End;
    QByteArray Bytes;  // the first Length bytes are the chunk's
    qsizetype Length = 0;
    TSpans Spans;
};

void TQxHtmlExporter::WriteChunk(const IQxLineSource &lines, TChunk &chunk) const
{
    TStyle state = chunk.Start;
    TUtf8Writer out(chunk.Bytes);
    out.Rewind();
    chunk.Spans = FreshSpans();
    std::vector<TQxColourRun> runs;
    for (int n = chunk.First; n <= chunk.Last; ++n) {
        const QString raw = lines.LineText(n);
        const QString display = raw.contains(QLatin1Char('\t')) ? ExpandTabs(raw, FOptions.TabSize) : raw;
        runs.clear();
        FTokenizer.ColourRuns(display, state, runs);
        TQxLineTokenizer::CloseOnLineConstructs(state, FIx.Styles());
        WriteRuns(out, chunk.Spans, display, runs.data(), runs.data() + runs.size());
        out.Reserve(2);
        out.PutChar(u'\n');
    }
    chunk.Length = out.Used();  // every line ends in a line feed: nothing is held back
    chunk.End = state;
}

TStyle TQxHtmlExporter::GuessState(const IQxLineSource &lines, int from, int line) const
{
    TStyle state;
    std::vector<TQxColourRun> runs;
    for (int n = std::max(from, line - kWarmUpLines); n < line; ++n) {
        const QString raw = lines.LineText(n);
        const QString display = raw.contains(QLatin1Char('\t')) ? ExpandTabs(raw, FOptions.TabSize) : raw;
        runs.clear();
        FTokenizer.ColourRuns(display, state, runs);
        TQxLineTokenizer::CloseOnLineConstructs(state, FIx.Styles());
    }
    return state;
}

template <typename TWriter>
void TQxHtmlExporter::PipelinedLines(const IQxLineSource &lines, int first, int last, TWriter &out)
{
    // The text goes in chunks to a few threads, each chunk tokenised and
    // written from a guessed start state: the tokeniser's own state after
    // the lines just before it, from the reset state. The chunks are joined
    // here in order; one whose guess differs from the true state (the end
    // state of the chunk before) is written again from the true one, so the
    // bytes are those of one pass over all lines. Each chunk starts with no
    // span open: its first span start tag is left out where the span before
    // it has the same colour (one pass would have kept that span open).
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    std::deque<std::future<TChunk>> inFlight;
    std::vector<QByteArray> spare;  // buffers go round: fresh memory costs a page fault every 4 KB
    int next = first;
    auto submit = [&] {
        TChunk c;
        c.First = next;
        qsizetype chars = 0;
        while (next <= last && chars < kChunkChars)
            chars += lines.LineText(next++).size() + 1;
        c.Last = next - 1;
        if (!spare.empty()) {
            c.Bytes = std::move(spare.back());
            spare.pop_back();
        }
        const bool guess = c.First > first;
        inFlight.push_back(std::async(std::launch::async, [this, &lines, first, guess, c = std::move(c)]() mutable {
            if (guess)
                c.Start = GuessState(lines, first, c.First);
            WriteChunk(lines, c);
            return std::move(c);
        }));
    };
    TStyle state;  // the true state in front of the next chunk
    while (next <= last || !inFlight.empty()) {
        while (next <= last && int(inFlight.size()) < threads)
            submit();
        TChunk c = inFlight.front().get();
        inFlight.pop_front();
        if (!(c.Start == state)) {
            c.Start = state;
            WriteChunk(lines, c);
        }
        state = c.End;
        const char *d = c.Bytes.constData();
        const TSpans &s = c.Spans;
        if (s.FirstTag < 0) {
            out.PutBytes(d, c.Length);
        } else {
            out.PutBytes(d, s.FirstTag);
            qsizetype from = s.FirstTag;
            if (s.FirstKey == FSpans.Key) {
                from = s.FirstTagEnd; // the text before goes on in the same span, or in none
            } else if (FSpans.Open) {
                out.Reserve(kTokenSlack);
                out.PutSpanEnd();
            }
            out.PutBytes(d + from, c.Length - from);
            FSpans.Open = s.Open;
            FSpans.Key = s.Key;
        }
        spare.push_back(std::move(c.Bytes));
        if (!out.Ok())
            return;
    }
}

template <typename TWriter>
void TQxHtmlExporter::ColouredLine(TWriter &out, QStringView display, TStyle &state)
{
    FRuns.clear();
    FTokenizer.ColourRuns(display, state, FRuns);
    WriteRuns(out, FSpans, display, FRuns.data(), FRuns.data() + FRuns.size());
}

template <typename TWriter>
void TQxHtmlExporter::WriteRuns(TWriter &out, TSpans &spans, QStringView display, const TQxColourRun *begin,
                                const TQxColourRun *end)
{
    // Neighbouring runs in one span go out as one piece of text.
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    auto flush = [&] {
        const QStringView run = display.mid(runStart, runEnd - runStart);
        if (run.size() <= kSlice) {
            out.Reserve(kMaxCharGrowth * run.size());
            out.PutEscaped(run);
        } else {
            PutEscapedSliced(out, run);
        }
        runStart = runEnd;
    };
    for (const TQxColourRun *it = begin; it != end; ++it) {
        const TQxColourRun &t = *it;
        const std::uint64_t key = SpanKey(t.Key);
        if (key == spans.Key && !t.Url && t.Start == runEnd) {
            runEnd += t.Length;
            continue;
        }
        if (runEnd > runStart)
            flush();
        out.Reserve(kTokenSlack);
        if (key != spans.Key) {
            if (spans.Open)
                out.PutSpanEnd();
            spans.Open = false;
            const bool first = spans.FirstTag < 0;
            if (first) {
                spans.FirstTag = out.Used();
                spans.FirstKey = key;
            }
            if (key != spans.Unspanned) {
                // The slot table's hit inline; a miss goes through the list.
                const TSpanTag *hit = spans.Slots[TagSlotOf(key)];
                const TSpanTag &tag = hit && hit->Key == key ? *hit : CachedSpanTag(spans, key);
                if constexpr (std::is_same_v<typename TWriter::Unit, char16_t>)
                    out.PutUnits(tag.Wide.data(), qsizetype(tag.Wide.size()));
                else
                    out.PutUnits(tag.Narrow.data(), qsizetype(tag.Narrow.size()));
                spans.Open = true;
            }
            if (first)
                spans.FirstTagEnd = out.Used();
            spans.Key = key;
        }
        if (t.Url) {
            const QStringView text = display.mid(t.Start, t.Length);
            out.PutLiteral("<a href=\"");
            PutEscapedSliced(out, LinkTarget(text), true);
            out.Reserve(kTokenSlack);
            out.PutLiteral("\">");
            PutEscapedSliced(out, text);
            out.Reserve(kTokenSlack);
            out.PutLiteral("</a>");
            runStart = runEnd = t.Start + t.Length;
        } else {
            runStart = t.Start;
            runEnd = t.Start + t.Length;
        }
    }
    if (runEnd > runStart)
        flush();
}

QStringList TQxHtmlExporter::Export(const IQxLineSource &lines)
{
    QStringList out;
    QString buffer;
    TWideWriter line(buffer);
    Build(lines, line, &out);
    return out;
}

QString TQxHtmlExporter::ExportText(const IQxLineSource &lines)
{
    QString out;
    TWideWriter writer(out);
    Build(lines, writer, nullptr);
    writer.Finish();
    return out;
}

QByteArray TQxHtmlExporter::ExportUtf8(const IQxLineSource &lines)
{
    QByteArray out;
    TUtf8Writer writer(out);
    Build(lines, writer, nullptr);
    writer.Finish();
    return out;
}

bool TQxHtmlExporter::ExportUtf8(const IQxLineSource &lines, const TSink &sink)
{
    QByteArray window;
    TUtf8Writer writer(window, sink);
    Build(lines, writer, nullptr);
    writer.Finish();
    return writer.Ok();
}

QString TQxHtmlExporter::PreStartTag() const
{
    // The family quoted, with the generic monospace family behind it for a
    // reader without the font; characters that cannot stand in a quoted CSS
    // name inside an attribute are left out.
    QString family;
    for (const QChar c : FOptions.FontName) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.'))
            family += c;
    }
    family = family.simplified();
    QString tag = QStringLiteral("<pre style=\"font-family: ");
    if (!family.isEmpty())
        tag += QLatin1Char('\'') + family + QStringLiteral("', ");
    tag += QStringLiteral("monospace;");
    if (FOptions.FontSize > 0)
        tag += QStringLiteral("font-size: ") + QString::number(FOptions.FontSize) + QStringLiteral("pt;");
    return tag + QStringLiteral("\">");
}

template <typename TWriter>
void TQxHtmlExporter::Build(const IQxLineSource &lines, TWriter &out, QStringList *list)
{
    // A list gets one string per line; a text buffer gets the lines each
    // ended by "\n".
    auto put = [&](QStringView l) {
        if (list) {
            list->append(l.toString());
        } else {
            out.Reserve(kMaxCharGrowth * l.size() + 2);
            out.PutRaw(l);
            out.PutChar(u'\n');
        }
    };
    FSpans = FreshSpans();
    QStringList head;
    Header(head);
    for (const QString &l : head)
        put(l);
    put(PreStartTag());
    const int count = lines.LineCount();
    const int first = std::max(0, FOptions.FirstLine);
    const int last = FOptions.LastLine < 0 ? count - 1 : std::min(FOptions.LastLine, count - 1);
    if (list) {
        list->reserve(list->size() + std::max(0, last - first + 1) + 4);
    } else if (out.Streaming()) {
        out.Reserve(qsizetype(1) << 20);
    } else {
        // Coloured code comes out ten to fourteen times the source: start
        // there rather than growing up to it; a huge text starts at a sane
        // size and grows (the unused room is never touched).
        qsizetype chars = 0;
        for (int n = first; n <= last; ++n)
            chars += lines.LineText(n).size() + 1;
        constexpr qsizetype kMaxFirstRoom = qsizetype(64) << 20;
        out.Reserve(std::min(chars * (FOptions.Coloured ? 14 : 1), kMaxFirstRoom) + 4096);
    }
    TStyle state;
    constexpr bool utf8 = std::is_same_v<TWriter, TUtf8Writer>;
    const bool pipelined = utf8 && FOptions.Coloured && !list && out.Streaming() && last - first + 1 >= kPipelineLines;
    if constexpr (utf8) {
        if (pipelined)
            PipelinedLines(lines, first, last, out);
    }
    for (int n = pipelined ? last + 1 : first; n <= last && out.Ok(); ++n) {
        const QString raw = lines.LineText(n);
        const QString display = raw.contains(QLatin1Char('\t')) ? ExpandTabs(raw, FOptions.TabSize) : raw;
        if (FOptions.Coloured) {
            ColouredLine(out, display, state);
            TQxLineTokenizer::CloseOnLineConstructs(state, FIx.Styles());
        } else {
            PutEscapedSliced(out, display);
        }
        if (list) {
            list->append(out.TakeLine());
        } else {
            out.Reserve(2);
            out.PutChar(u'\n');
        }
    }
    if (FOptions.Coloured && FSpans.Open)
        put(u"</span>");
    put(u"</pre>");
    if (!FOptions.Fragment) {
        put(u"</body>");
        put(u"</html>");
    }
}

} // namespace qx

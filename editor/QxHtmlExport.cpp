#include "editor/QxHtmlExport.h"

#include "editor/QxLinks.h"

#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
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
    const QString charset = FOptions.Encoding == 2 ? QStringLiteral("UTF-8")
        : (FOptions.Encoding == 3 || FOptions.Encoding == 4) ? QStringLiteral("UTF-16")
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

QString TQxHtmlExporter::SpanTag(const TQxToken &token) const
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

// Equal keys give equal span tags: colours are keyed resolved, and every
// white background counts as the same (no background written).
static inline TColor Rgb(TColor c)
{
    return (c & 0xFF000000u) ? ResolveSystemColor(c) : c;
}

static inline std::uint64_t SpanKey(const TQxToken &t)
{
    const TColor bk = Rgb(t.ExportBackground);
    return (std::uint64_t(Rgb(t.Color)) << 36) | (std::uint64_t(bk == 0xFFFFFF ? 0x1000000 : bk) << 8)
        | (t.Style & (fsBold | fsItalic | fsUnderline));
}

// The direct-mapped slot of a span key (the table holds 16).
static inline std::size_t TagSlotOf(std::uint64_t key)
{
    return std::size_t((key ^ (key >> 29) ^ (key >> 41)) & 15);
}

const TQxHtmlExporter::TSpanTag &TQxHtmlExporter::CachedSpanTag(std::uint64_t key, const TQxToken &token)
{
    // A few colours alternate all the time: a small direct-mapped table in
    // front of the list.
    static_assert(std::tuple_size_v<decltype(FTagSlots)> == 16);
    const std::size_t slot = TagSlotOf(key);
    if (const TSpanTag *hit = FTagSlots[slot]; hit && hit->Key == key)
        return *hit;
    const TSpanTag *found = nullptr;
    for (const TSpanTag &entry : FSpanTags) {
        if (entry.Key == key) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        const QString tag = SpanTag(token);
        FSpanTags.push_back(
            TSpanTag{key, tag.toStdString(), std::u16string(QStringView(tag).utf16(), std::size_t(tag.size()))});
        found = &FSpanTags.back();
    }
    FTagSlots[slot] = found;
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

    void Reserve(qsizetype n)
    {
        if (FEnd - FPos < n)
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
    void Grow(qsizetype n)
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

// Lines tokenised ahead of the writer: their display texts, their tokens,
// and where each line's tokens end.
struct TTokenBatch
{
    std::vector<QString> Display;
    std::vector<TQxToken> Tokens;
    std::vector<std::size_t> Ends;
    void Clear()
    {
        Display.clear();
        Tokens.clear();
        Ends.clear();
    }
};

// Tokenises lines on a thread of its own, a batch ahead of the writer: the
// lexer state runs from line to line, so one thread does all the lines, and
// the writer of the HTML is the other.
class TTokenPipeline
{
public:
    TTokenPipeline(const TQxLineTokenizer &tokenizer, const TQxCustomMemoStyles *styles,
                   const IQxLineSource &lines, int first, int last, int tabSize)
        : FTokenizer(tokenizer), FStyles(styles), FLines(lines), FFirst(first), FLast(last), FTabSize(tabSize)
    {
        for (auto &b : FBatches)
            FFree.push_back(&b);
        FThread = std::thread([this] { Run(); });
    }
    ~TTokenPipeline()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FCancel = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
    TTokenPipeline(const TTokenPipeline &) = delete;
    TTokenPipeline &operator=(const TTokenPipeline &) = delete;

    // The next batch in order, or nullptr after the last; hand it back
    // through Recycle once written.
    TTokenBatch *Next()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FReady.empty() || FDone; });
        if (FReady.empty()) {
            if (FError)
                std::rethrow_exception(FError);
            return nullptr;
        }
        TTokenBatch *b = FReady.front();
        FReady.pop_front();
        return b;
    }
    void Recycle(TTokenBatch *batch)
    {
        batch->Clear();
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FFree.push_back(batch);
        }
        FChanged.notify_all();
    }

private:
    static constexpr int kLinesPerBatch = 2048;

    void Run()
    {
        try {
            TStyle state;
            int n = FFirst;
            while (n <= FLast) {
                TTokenBatch *b = nullptr;
                {
                    std::unique_lock<std::mutex> lock(FMutex);
                    FChanged.wait(lock, [this] { return !FFree.empty() || FCancel; });
                    if (FCancel)
                        break;
                    b = FFree.front();
                    FFree.pop_front();
                }
                const int stop = std::min(FLast, n + kLinesPerBatch - 1);
                for (; n <= stop; ++n) {
                    QString display = FLines.LineText(n);
                    if (display.contains(QLatin1Char('\t')))
                        display = ExpandTabs(display, FTabSize);
                    FTokenizer.TokeniseLine(display, state, TQxTokenOptions(), b->Tokens);
                    TQxLineTokenizer::CloseOnLineConstructs(state, FStyles);
                    b->Ends.push_back(b->Tokens.size());
                    b->Display.push_back(std::move(display));
                }
                {
                    std::lock_guard<std::mutex> lock(FMutex);
                    FReady.push_back(b);
                }
                FChanged.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(FMutex);
            FError = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FChanged.notify_all();
    }

    const TQxLineTokenizer &FTokenizer;
    const TQxCustomMemoStyles *FStyles;
    const IQxLineSource &FLines;
    const int FFirst;
    const int FLast;
    const int FTabSize;

    std::array<TTokenBatch, 3> FBatches;
    std::deque<TTokenBatch *> FFree;
    std::deque<TTokenBatch *> FReady;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FCancel = false;
    bool FDone = false;
    std::exception_ptr FError;
    std::thread FThread;
};

// Below this many lines a second thread costs more than it saves.
constexpr int kPipelineLines = 20000;

} // namespace

template <typename TWriter>
void TQxHtmlExporter::PipelinedLines(const IQxLineSource &lines, int first, int last, TWriter &out)
{
    TTokenPipeline pipeline(FTokenizer, FIx.Styles(), lines, first, last, FOptions.TabSize);
    while (TTokenBatch *b = pipeline.Next()) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < b->Ends.size(); ++i) {
            const TQxToken *tokens = b->Tokens.data();
            WriteTokens(out, b->Display[i], tokens + from, tokens + b->Ends[i]);
            from = b->Ends[i];
            out.Reserve(2);
            out.PutChar(u'\n');
        }
        pipeline.Recycle(b);
        if (!out.Ok())
            return;
    }
}

template <typename TWriter>
void TQxHtmlExporter::ColouredLine(TWriter &out, QStringView display, TStyle &state)
{
    FTokens.clear();
    FTokenizer.TokeniseLine(display, state, TQxTokenOptions(), FTokens);
    WriteTokens(out, display, FTokens.data(), FTokens.data() + FTokens.size());
}

template <typename TWriter>
void TQxHtmlExporter::WriteTokens(TWriter &out, QStringView display, const TQxToken *begin, const TQxToken *end)
{
    // Neighbouring tokens in one span go out as one run of text.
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
    for (const TQxToken *it = begin; it != end; ++it) {
        const TQxToken &t = *it;
        const std::uint64_t key = SpanKey(t);
        const bool url = t.Role == TQxTokenRole::Url;
        if (key == FCurrentKey && !url && t.Start == runEnd) {
            runEnd += t.Length;
            continue;
        }
        if (runEnd > runStart)
            flush();
        out.Reserve(kTokenSlack);
        if (key != FCurrentKey) {
            if (FSpanOpen)
                out.PutSpanEnd();
            // The slot table's hit inline; a miss goes through the list.
            const TSpanTag *hit = FTagSlots[TagSlotOf(key)];
            const TSpanTag &tag = hit && hit->Key == key ? *hit : CachedSpanTag(key, t);
            if constexpr (std::is_same_v<typename TWriter::Unit, char16_t>)
                out.PutUnits(tag.Wide.data(), qsizetype(tag.Wide.size()));
            else
                out.PutUnits(tag.Narrow.data(), qsizetype(tag.Narrow.size()));
            FSpanOpen = true;
            FCurrentKey = key;
        }
        const QStringView text = display.mid(t.Start, t.Length);
        if (url) {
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
    FSpanOpen = false;
    FCurrentKey = ~std::uint64_t(0);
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
    const bool pipelined = FOptions.Coloured && !list && out.Streaming() && last - first + 1 >= kPipelineLines;
    if (pipelined)
        PipelinedLines(lines, first, last, out);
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
    if (FOptions.Coloured && FSpanOpen)
        put(u"</span>");
    put(u"</pre>");
    if (!FOptions.Fragment) {
        put(u"</body>");
        put(u"</html>");
    }
}

} // namespace qx

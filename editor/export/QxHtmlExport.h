#pragma once

#include "syntax/QxLineTokens.h"
#include "syntax/QxScanner.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace qx {

// Colour value ($00BBGGRR, system colours resolved) as "#RRGGBB".
QString HtmlColor(TColor color);
// The charset a page declares for text saved in an ANSI code page;
// ISO-8859-1 for 1252 and for pages without a known name.
QString HtmlCharsetOfCodePage(unsigned codePage);
// A system colour ($FF00xxxx) as the RGB value it stands for; others unchanged.
TColor ResolveSystemColor(TColor color);

struct TQxHtmlExportOptions
{
    bool Coloured = true;
    bool Fragment = false;   // no page around it; the coloured one gets a style comment
    platform::TTextEncoding Encoding = platform::TTextEncoding::Utf8; // names the charset
    unsigned CodePage = 1252; // ANSI: the page the text is saved in
    QString FileName;        // title: the name without its folder
    QString FontName = QStringLiteral("Courier New");
    int FontSize = 10;       // points
    int TabSize = 4;
    int FirstLine = 0;       // fragment: the selected lines, whole
    int LastLine = -1;       // -1: to the end
    TQxColourSettings Colours;
};

// Builds the HTML of a text, line by line (the export buffer). The coloured
// flavour runs the painter's tokeniser from the reset state at the first
// exported line and carries its own state on; the line-state cache is not used.
class TQxHtmlExporter
{
public:
    TQxHtmlExporter(const TQxSyntaxIndex &index, const TQxHtmlExportOptions &options);
    ~TQxHtmlExporter();

    QStringList Export(const IQxLineSource &lines);
    // The same lines joined, each ended by "\n": one buffer for writing a file.
    QString ExportText(const IQxLineSource &lines);
    // ExportText encoded as UTF-8 (the same bytes as ExportText().toUtf8()),
    // written straight into one byte buffer.
    QByteArray ExportUtf8(const IQxLineSource &lines);
    // The same bytes handed to sink piece by piece (a window of about a
    // megabyte, whatever the size of the text); false when sink refused a
    // piece, after which nothing more is offered. A long coloured text is
    // read by several threads at once: lines must allow LineText from
    // several threads (as a read-only list does).
    using TSink = std::function<bool(const char *data, qsizetype size)>;
    bool ExportUtf8(const IQxLineSource &lines, const TSink &sink);

    // "<" and "&" made safe for the pre block.
    static void AppendEscaped(QString &out, QStringView text);

    // One prepared span start tag per colour, background and style, in
    // both output units (the tag is ASCII).
    struct TSpanTag
    {
        std::uint64_t Key = 0;
        std::string Narrow;
        std::u16string Wide;
    };

    // The open span of a writer, and the span tags it made so far.
    struct TSpans
    {
        bool Open = false;
        std::uint64_t Key = ~std::uint64_t(0);  // of the text written last
        // Text of this key (the page's own colour and style) goes in no span.
        std::uint64_t Unspanned = ~std::uint64_t(0);
        std::deque<TSpanTag> Tags;  // few; references stay valid
        std::array<const TSpanTag *, 16> Slots{};
        // Where the first change of key went (the start tag of its span,
        // if any), and the key (-1: none yet).
        qsizetype FirstTag = -1;
        qsizetype FirstTagEnd = -1;
        std::uint64_t FirstKey = 0;
    };

private:
    template <typename TWriter>
    void Build(const IQxLineSource &lines, TWriter &out, QStringList *list);
    template <typename TWriter>
    void ColouredLine(TWriter &out, QStringView display, TStyle &state);
    template <typename TWriter>
    static void WriteRuns(TWriter &out, TSpans &spans, QStringView display, const TQxColourRun *begin,
                          const TQxColourRun *end);
    template <typename TWriter>
    void PipelinedLines(const IQxLineSource &lines, int first, int last, TWriter &out);
    struct TChunk;
    void WriteChunk(const IQxLineSource &lines, TChunk &chunk) const;
    TStyle GuessState(const IQxLineSource &lines, int from, int line) const;
    QString PreStartTag() const;
    // The key of text in the page's own colour and style (black, upright,
    // on the page's background), which a page writes without a span; none
    // for a fragment, whose page is another's.
    std::uint64_t UnspannedKey() const;
    TSpans FreshSpans() const;
    void Header(QStringList &out) const;
    static QString SpanTag(const TQxToken &token);
    static const TSpanTag &CachedSpanTag(TSpans &spans, std::uint64_t key);

    const TQxSyntaxIndex &FIx;
    TQxHtmlExportOptions FOptions;
    TQxLineTokenizer FTokenizer;

    TSpans FSpans;
    std::vector<TQxColourRun> FRuns;
};

} // namespace qx

#pragma once

#include "editor/QxLineTokens.h"
#include "editor/QxScanner.h"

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
    int Encoding = 2;        // document encoding code: 1 ANSI, 2 UTF-8, 3/4 UTF-16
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
    // piece, after which nothing more is offered.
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

private:
    template <typename TWriter>
    void Build(const IQxLineSource &lines, TWriter &out, QStringList *list);
    template <typename TWriter>
    void ColouredLine(TWriter &out, QStringView display, TStyle &state);
    template <typename TWriter>
    void WriteTokens(TWriter &out, QStringView display, const TQxToken *begin, const TQxToken *end);
    template <typename TWriter>
    void PipelinedLines(const IQxLineSource &lines, int first, int last, TWriter &out);
    QString PreStartTag() const;
    void Header(QStringList &out) const;
    QString SpanTag(const TQxToken &token) const;
    const TSpanTag &CachedSpanTag(std::uint64_t key, const TQxToken &token);

    const TQxSyntaxIndex &FIx;
    TQxHtmlExportOptions FOptions;
    TQxLineTokenizer FTokenizer;

    // The open span: its key, or none.
    bool FSpanOpen = false;
    std::uint64_t FCurrentKey = ~std::uint64_t(0);
    std::deque<TSpanTag> FSpanTags;  // few; references stay valid
    std::array<const TSpanTag *, 16> FTagSlots{};
    std::vector<TQxToken> FTokens;
};

} // namespace qx

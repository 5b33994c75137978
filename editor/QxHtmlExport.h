#pragma once

#include "editor/QxLineTokens.h"
#include "editor/QxScanner.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

namespace qx {

// Colour value ($00BBGGRR, system colours resolved) as "#RRGGBB".
QString HtmlColor(TColor color);
// A system colour ($FF00xxxx) as the RGB value it stands for; others unchanged.
TColor ResolveSystemColor(TColor color);

struct TQxHtmlExportOptions
{
    bool Coloured = true;
    bool Fragment = false;   // no page around it; the coloured one gets a style comment
    int Encoding = 2;        // document encoding code: 2 UTF-8, 3/4 UTF-16, else ISO-8859-1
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

    QStringList Export(const IQxLineSource &lines);
    // The same lines joined, each ended by "\n": one buffer for writing a file.
    QString ExportText(const IQxLineSource &lines);

    // "<" and "&" made safe for the pre block.
    static void AppendEscaped(QString &out, QStringView text);

private:
    void Build(const IQxLineSource &lines, QStringList *list, QString *text);
    void Header(QStringList &out) const;
    void ColouredLine(QString &out, QStringView display, TStyle &state);
    QString SpanTag(const TQxToken &token) const;

    const TQxSyntaxIndex &FIx;
    TQxHtmlExportOptions FOptions;
    TQxLineTokenizer FTokenizer;
    // Span tags by colour, background and style: built once each.
    const QString &CachedSpanTag(const TQxToken &token);

    // The open span: its key, or none (the tags live in FSpanTags).
    bool FSpanOpen = false;
    std::uint64_t FCurrentKey = ~std::uint64_t(0);
    std::deque<std::pair<std::uint64_t, QString>> FSpanTags;  // few; references stay valid
    std::uint64_t FLastKey = ~std::uint64_t(0);
    const QString *FLastTag = nullptr;
    QString FLine;  // the line being built, reused
    std::vector<TQxToken> FTokens;
};

} // namespace qx

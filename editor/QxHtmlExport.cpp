#include "editor/QxHtmlExport.h"

#include <QFileInfo>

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

TQxHtmlExporter::TQxHtmlExporter(const TQxSyntaxIndex &index, const TQxHtmlExportOptions &options)
    : FIx(index), FOptions(options), FTokenizer(index, options.Colours)
{
}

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
    const char *charset = FOptions.Encoding == 2 ? "UTF-8"
        : (FOptions.Encoding == 3 || FOptions.Encoding == 4) ? "UTF-16"
                                                               : "ISO-8859-1";
    QString title;
    AppendEscaped(title, QFileInfo(FOptions.FileName).fileName());
    out << QStringLiteral("<!DOCTYPE html")
        << QStringLiteral("PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"")
        << QStringLiteral("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">")
        << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />")
               .arg(QLatin1StringView(charset))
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

static std::uint64_t SpanKey(const TQxToken &t)
{
    const TColor bk = Rgb(t.ExportBackground);
    return (std::uint64_t(Rgb(t.Color)) << 36) | (std::uint64_t(bk == 0xFFFFFF ? 0x1000000 : bk) << 8)
        | (t.Style & (fsBold | fsItalic | fsUnderline));
}

const QString &TQxHtmlExporter::CachedSpanTag(const TQxToken &token)
{
    const std::uint64_t key = SpanKey(token);
    if (key == FLastKey && FLastTag)
        return *FLastTag;
    for (const auto &entry : FSpanTags) {
        if (entry.first == key) {
            FLastKey = key;
            FLastTag = &entry.second;
            return entry.second;
        }
    }
    FSpanTags.emplace_back(key, SpanTag(token));
    FLastKey = key;
    FLastTag = &FSpanTags.back().second;
    return *FLastTag;
}

void TQxHtmlExporter::ColouredLine(QString &out, QStringView display, TStyle &state)
{
    FTokens.clear();
    FTokenizer.TokeniseLine(display, state, TQxTokenOptions(), FTokens);
    for (const TQxToken &t : FTokens) {
        const std::uint64_t key = SpanKey(t);
        if (key != FCurrentKey) {
            static const QString close = QStringLiteral("</span>");
            if (FSpanOpen)
                out.append(close);
            out.append(CachedSpanTag(t));
            FSpanOpen = true;
            FCurrentKey = key;
        }
        const QStringView text = display.mid(t.Start, t.Length);
        if (t.Role == TQxTokenRole::Url) {
            QString escaped;
            AppendEscaped(escaped, text);
            QString href = escaped;
            href.replace(QLatin1Char('"'), QLatin1StringView("&quot;"));
            out += QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + escaped + QStringLiteral("</a>");
        } else {
            AppendEscaped(out, text);
        }
    }
}

QStringList TQxHtmlExporter::Export(const IQxLineSource &lines)
{
    QStringList out;
    Build(lines, &out, nullptr);
    return out;
}

QString TQxHtmlExporter::ExportText(const IQxLineSource &lines)
{
    QString out;
    Build(lines, nullptr, &out);
    return out;
}

void TQxHtmlExporter::Build(const IQxLineSource &lines, QStringList *list, QString *text)
{
    auto put = [&](const QString &l) {
        if (list) {
            list->append(l);
        } else {
            text->append(l);
            text->append(QLatin1Char('\n'));
        }
    };
    FSpanOpen = false;
    FCurrentKey = ~std::uint64_t(0);
    QStringList head;
    Header(head);
    for (const QString &l : head)
        put(l);
    put(QStringLiteral("<pre style=\"font-family: ") + FOptions.FontName + QStringLiteral(";font-size: ")
        + QString::number(FOptions.FontSize) + QStringLiteral(" pt;\">"));
    const int count = lines.LineCount();
    const int first = std::max(0, FOptions.FirstLine);
    const int last = FOptions.LastLine < 0 ? count - 1 : std::min(FOptions.LastLine, count - 1);
    if (list) {
        list->reserve(list->size() + std::max(0, last - first + 1) + 4);
    } else {
        // Coloured output runs several times the source; grow once, not by doubling.
        qsizetype chars = 0;
        for (int n = first; n <= last; ++n)
            chars += lines.LineText(n).size() + 1;
        text->reserve(text->size() + chars * (FOptions.Coloured ? 6 : 1) + 1024);
    }
    TStyle state;
    for (int n = first; n <= last; ++n) {
        const QString raw = lines.LineText(n);
        const QString display = raw.contains(QLatin1Char('\t')) ? ExpandTabs(raw, FOptions.TabSize) : raw;
        // Lines of a list are built in a reused buffer; a text grows in place.
        QString &line = list ? FLine : *text;
        if (list)
            line.resize(0);
        if (FOptions.Coloured) {
            ColouredLine(line, display, state);
            TQxLineTokenizer::CloseOnLineConstructs(state, FIx.Styles());
        } else {
            AppendEscaped(line, display);
        }
        if (list)
            list->append(QString(line.constData(), line.size()));
        else
            text->append(QLatin1Char('\n'));
    }
    if (FOptions.Coloured && FSpanOpen)
        put(QStringLiteral("</span>"));
    put(QStringLiteral("</pre>"));
    if (!FOptions.Fragment) {
        put(QStringLiteral("</body>"));
        put(QStringLiteral("</html>"));
    }
}

} // namespace qx

/*
 * Finds the character set an HTML page declares for itself and sets a memo's document to it.
 * DeclaredPageEncoding looks through the start of the page, first for an XML declaration and then
 * for meta elements, and turns the name found into an encoding. A missing, unknown or unavailable
 * name gives a default TPageEncoding. ApplyPageEncoding then writes a result into the document's
 * file format.
 */
#include "html/PageEncoding.h"

#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/CodePages.h"

#include <QRegularExpression>
#include <QString>

namespace qx {

namespace {

// Declarations stand in the head; a long page is not searched further.
constexpr qsizetype HeadChars = 64 * 1024;

// The code page of a character-set name, 0 when it names none. Names of the
// Latin-1 family read as 1252, as browsers read them.
unsigned CodePageOfCharset(QString name)
{
    name = name.trimmed().toLower();
    struct TAlias
    {
        const char *Name;
        unsigned CodePage;
    };
    // Looked up before the patterns below, so these spellings win; "ibm866" would match a pattern
    // too, with the same result.
    static const TAlias aliases[] = {
        {"iso-8859-1", 1252}, {"iso8859-1", 1252}, {"latin1", 1252},   {"l1", 1252},
        {"us-ascii", 1252},   {"ascii", 1252},     {"koi8-r", 20866},  {"koi8-u", 21866},
        {"shift_jis", 932},   {"shift-jis", 932},  {"sjis", 932},      {"windows-31j", 932},
        {"gbk", 936},         {"gb2312", 936},     {"big5", 950},      {"euc-kr", 949},
        {"euc-jp", 51932},    {"ibm866", 866},     {"ibm437", 437},    {"ibm850", 850},
        {"iso-8859-15", 28605}, {"latin9", 28605}, {"tis-620", 874},
    };
    for (const TAlias &alias : aliases)
        if (name == QLatin1String(alias.Name))
            return alias.CodePage;
    // The digits are the code page itself: "windows-1251" gives 1251.
    static const QRegularExpression numbered(QStringLiteral("^(?:windows-|cp|x-cp|ibm)(\\d{3,5})$"));
    if (const QRegularExpressionMatch m = numbered.match(name); m.hasMatch())
        return m.captured(1).toUInt();
    static const QRegularExpression iso(QStringLiteral("^iso[-_]?8859[-_](\\d{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(name); m.hasMatch()) {
        const unsigned part = m.captured(1).toUInt();
        // Part 2 gives 28592 and part 15 gives 28605. Part 1 is caught here for spellings the
        // table lacks, such as "iso_8859-1".
        return part == 1 ? 1252 : 28590 + part;
    }
    return 0;
}

TPageEncoding EncodingOfCharset(const QString &charset)
{
    const QString name = charset.trimmed().toLower();
    // UTF-16 without a stated byte order is taken as little-endian.
    if (name == QLatin1String("utf-16") || name == QLatin1String("utf-16le"))
        return {platform::TTextEncoding::Utf16LE, true, 0};
    if (name == QLatin1String("utf-16be"))
        return {platform::TTextEncoding::Utf16BE, true, 0};
    const unsigned page = CodePageOfCharset(name);
    // UTF-8 given by number, as in "cp65001", is kept out of the Ansi case, as is a page this
    // system cannot convert.
    if (page != 0 && page != platform::CP_UTF8 && platform::TCodePage::IsAvailable(page))
        return {platform::TTextEncoding::Ansi, false, page};
    return {};
}

} // namespace

TPageEncoding DeclaredPageEncoding(QStringView page)
{
    QStringView head = page.left(HeadChars);
    // Cuts at the end of the head or the start of the body, whichever comes first, so a meta
    // element shown in the body does not count.
    static const QRegularExpression end(QStringLiteral("</head\\b|<body\\b"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = end.match(head); m.hasMatch())
        head = head.left(m.capturedStart());

    // Matches only at the very start, after an optional byte-order mark and blanks. When it
    // matches, its name decides, even an unknown one, and the meta elements are not read.
    static const QRegularExpression xml(
        QStringLiteral("^\\x{FEFF}?\\s*<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    if (const QRegularExpressionMatch m = xml.match(head); m.hasMatch())
        return EncodingOfCharset(m.captured(1));

    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // The quote is optional, so this fits both a charset attribute and a charset inside a content
    // attribute.
    static const QRegularExpression charset(QStringLiteral("\\bcharset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:\\-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QRegularExpressionMatchIterator it = meta.globalMatch(head); it.hasNext();) {
        const QRegularExpressionMatch element = it.next();
        // The first meta element naming a charset decides; later ones are not tried.
        if (const QRegularExpressionMatch m = charset.match(element.capturedView()); m.hasMatch())
            return EncodingOfCharset(m.captured(1));
    }
    return {};
}

void ApplyPageEncoding(TQxMemo &memo, const TPageEncoding &encoding)
{
    memo.Core().Document().SetEncoding(encoding.Encoding);
    memo.Core().Document().File().Format.Bom = encoding.Bom;
    // For other encodings the code page already in the format stays untouched.
    if (encoding.Encoding == platform::TTextEncoding::Ansi)
        memo.Core().Document().File().Format.CodePage = encoding.CodePage;
}

} // namespace qx

#include "html/HtmlConvert.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace qx {

namespace {

constexpr QChar CR = QLatin1Char('\r');
constexpr QChar LF = QLatin1Char('\n');

// The named entities of the Latin-1 set, from U+00A1 on.
const char *const Latin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",
    "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",
    "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute",
    "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave",
    "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
    "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Every entity but "&amp;": name (without "&" and ";") to its character.
const QHash<QString, QChar> &EntityTable()
{
    static const QHash<QString, QChar> table = [] {
        QHash<QString, QChar> t;
        t.insert(QStringLiteral("quot"), QLatin1Char('"'));
        t.insert(QStringLiteral("#39"), QLatin1Char('\''));
        t.insert(QStringLiteral("nbsp"), QLatin1Char(' '));
        char16_t code = 0xA1;
        for (const char *name : Latin1Names)
            t.insert(QString::fromLatin1(name), QChar(code++));
        return t;
    }();
    return table;
}

// The entity "&name;" whose name starts at `from`; its length after the "&"
// goes to `length`.
std::optional<QChar> EntityAt(const QString &text, qsizetype from, qsizetype &length)
{
    constexpr qsizetype longest = 6;
    const qsizetype end = std::min(text.size(), from + longest + 1);
    for (qsizetype k = from; k < end; ++k) {
        if (text[k] == QLatin1Char(';')) {
            const auto it = EntityTable().constFind(text.mid(from, k - from));
            if (it == EntityTable().constEnd())
                return std::nullopt;
            length = k - from + 1;
            return *it;
        }
        if (text[k] == QLatin1Char('&'))
            return std::nullopt;
    }
    return std::nullopt;
}

// Joins the source lines: a run of line breaks (a CR and the character after
// it) and the blanks after it become one blank, none after ">" or a blank.
QString JoinLines(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != CR) {
            out += text[i++];
            continue;
        }
        while (i < n && text[i] == CR)
            i += 2;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (out.isEmpty() || (out.back() != QLatin1Char('>') && out.back() != QLatin1Char(' ')))
            out += QLatin1Char(' ');
    }
    return out;
}

// Every tag that begins with `prefix` (through its ">", or to the end)
// becomes `replacement`, except at the very start or after a "-".
QString ReplaceOpeningTags(const QString &text, QStringView prefix, QStringView replacement)
{
    QString out;
    out.reserve(text.size());
    qsizetype r = 0;
    for (;;) {
        const qsizetype p = text.indexOf(prefix, r);
        if (p < 0)
            break;
        out += QStringView(text).mid(r, p - r);
        const qsizetype gt = text.indexOf(QLatin1Char('>'), p);
        r = gt < 0 ? text.size() : gt + 1;
        if (!out.isEmpty() && out.back() != QLatin1Char('-'))
            out += replacement;
    }
    out += QStringView(text).mid(r);
    return out;
}

// Every occurrence of `from` becomes `to`, without looking at the result
// again. Built anew: an in-place replace moves the rest of the text once for
// every batch of matches, which grows with the square of the page.
QString ReplaceAll(const QString &text, QStringView from, QStringView to)
{
    QString out;
    out.reserve(text.size());
    qsizetype r = 0;
    for (qsizetype p; (p = text.indexOf(from, r)) >= 0; r = p + from.size()) {
        out += QStringView(text).mid(r, p - r);
        out += to;
    }
    out += QStringView(text).mid(r);
    return out;
}

// Three or more line breaks in a row become two.
QString CollapseBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j + 1 < n && text[j] == CR && text[j + 1] == LF)
            j += 2;
        const qsizetype breaks = (j - i) / 2;
        if (breaks >= 3) {
            out += QStringLiteral("\r\n\r\n");
            i = j;
        } else if (breaks > 0) {
            out += QStringView(text).mid(i, j - i);
            i = j;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Removes script elements: a "</script>" before the next "<script" goes
// alone; without a "</script>" the rest stays. A removal can join text into
// a new mark, so the last kept characters are looked at again.
QString RemoveScripts(const QString &text)
{
    static const QString open = QStringLiteral("<script");
    static const QString close = QStringLiteral("</script>");
    QString t = text;
    QChar *d = t.data();
    qsizetype w = 0, r = 0; // kept: t[0, w); still to read: t[r, n)
    const qsizetype n = t.size();
    auto keep = [&](qsizetype upTo) {
        if (w != r)
            std::copy(d + r, d + upTo, d + w);
        w += upTo - r;
        r = upTo;
    };
    auto unread = [&] {
        const qsizetype k = std::min<qsizetype>(w, close.size() - 1);
        std::copy_backward(d + w - k, d + w, d + r);
        w -= k;
        r -= k;
    };
    qsizetype s = -2, e = -2; // next marks at or after r; -1 none, -2 not looked for
    for (;;) {
        if (s < r && s != -1)
            s = t.indexOf(open, r);
        if (e < r && e != -1)
            e = t.indexOf(close, r);
        if (s < 0 || e < 0)
            break;
        if (e < s) {
            keep(e);
            r = e + close.size();
        } else {
            keep(s);
            r = e + close.size();
        }
        const qsizetype before = r;
        unread();
        // The looked-again characters may start a mark before the known ones;
        // a "<script" known beyond the removal stays valid.
        const QStringView window = QStringView(t).mid(r, before - r + open.size() - 1);
        if (const qsizetype at = window.indexOf(open); at >= 0)
            s = r + at;
        else if (s < before)
            s = -2; // look again from r
        e = -2;
    }
    keep(n);
    t.truncate(w);
    return t;
}

} // namespace

QString THtmlToText::DecodeEntities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype length = 0;
        if (QStringView(text).mid(i, 5) == QLatin1String("&amp;")) {
            // Decoded once: "&amp;copy;" is the text "&copy;", not the sign.
            out += c;
            i += 5;
        } else if (auto ch = EntityAt(text, i + 1, length)) {
            out += *ch;
            i += 1 + length;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString THtmlToText::RemoveComments(const QString &text)
{
    static const QString open = QStringLiteral("<!--");
    static const QString close = QStringLiteral("-->");
    QString out;
    out.reserve(text.size());
    qsizetype r = 0;
    for (;;) {
        const qsizetype p = text.indexOf(open, r);
        if (p < 0)
            break;
        const qsizetype e = text.indexOf(close, p + open.size());
        if (e < 0)
            break; // an unclosed comment is left to the tag pass
        out += QStringView(text).mid(r, p - r);
        r = e + close.size();
    }
    out += QStringView(text).mid(r);
    return out;
}

QString THtmlToText::BreakBlocks(const QString &text) const
{
    const QString crlf = QStringLiteral("\r\n");
    const QString rule = crlf + QString(RightMargin == -1 ? 70 : std::max(0, RightMargin - 2), QLatin1Char('-'));
    struct TRow
    {
        QString Prefix, Replacement, Closing, ClosingReplacement;
    };
    std::vector<TRow> rows = {
        {QStringLiteral("<blockquote"), QStringLiteral("\""), QStringLiteral("</blockquote>"), QStringLiteral("\"")},
        {QStringLiteral("<cite"), QStringLiteral("\""), QStringLiteral("</cite>"), QStringLiteral("\"")},
        {QStringLiteral("<td"), QStringLiteral("\t"), QStringLiteral("</td>"), QStringLiteral("\t")},
        {QStringLiteral("<tr"), crlf + QLatin1Char(' '), QStringLiteral("</tr>"), crlf},
        {QStringLiteral("<li"), crlf + QLatin1Char('-'), QStringLiteral("</li>"), crlf},
        {QStringLiteral("<p"), crlf + crlf, {}, {}},
        {QStringLiteral("<hr"), rule, {}, {}},
    };
    for (int h = 1; h <= 6; ++h)
        rows.push_back({QStringLiteral("<h%1").arg(h), crlf, QStringLiteral("</h%1>").arg(h), crlf});

    QString t = JoinLines(text);
    for (const TRow &row : rows) {
        t = ReplaceOpeningTags(t, row.Prefix, row.Replacement);
        if (!row.Closing.isEmpty())
            t = ReplaceAll(t, row.Closing, row.ClosingReplacement);
    }
    return CollapseBreaks(t);
}

QString THtmlToText::RemoveTags(const QString &text)
{
    QString t = text;
    t = ReplaceAll(t, u"<br>", u"\r\n");
    if (const qsizetype body = t.indexOf(QStringLiteral("<body")); body >= 0) {
        const qsizetype gt = t.indexOf(QLatin1Char('>'), body);
        t.remove(0, gt < 0 ? t.size() : gt + 1);
    }
    t = RemoveScripts(t);

    // Tags: a ">" before the next "<" is dropped; with no "<" or no ">" left
    // the rest stays. Removing either mark cannot make a new one.
    QString out;
    out.reserve(t.size());
    qsizetype r = 0, lt = -1;
    for (;;) {
        if (lt < r)
            lt = t.indexOf(QLatin1Char('<'), r);
        if (lt < 0)
            break;
        const qsizetype gt = t.indexOf(QLatin1Char('>'), r);
        if (gt < 0)
            break;
        out += QStringView(t).mid(r, std::min(gt, lt) - r);
        r = gt + 1;
    }
    out += QStringView(t).mid(r);
    return out;
}

void THtmlToText::Convert(const QString &source, QString &dest) const
{
    dest = RemoveTags(BreakBlocks(RemoveComments(DecodeEntities(source))));
}

} // namespace qx

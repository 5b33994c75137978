// HTML to text: the cases a user meets, and the one-walk converter against a
// slow step-by-step rendering of the same rules on random pages.

#include "editor/core/QxMemoCommands.h"
#include "html/HtmlConvert.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qx;

namespace {

// Holds the converter to a table of pages with known text, then compares it with LiteralConvert on
// thousands of pages built by RandomPage. LiteralConvert applies the rules as separate passes over
// the whole string, and their order is part of the result, so a rule changed in THtmlToText must
// change here at the same place in the sequence. The random generator is seeded, so a mismatch
// comes back on the next run. Two further tests look at line lengths, one of them after
// commands::HardWrapLines.
const char *const Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The rules read one at a time, each a search from the start of the text
// and an edit: slow, but plainly what the rules say.
QString LiteralConvert(QString t)
{
    const QString crlf = QStringLiteral("\r\n");
    // Entities: each rule replaces all its occurrences without rescanning;
    // "&amp;" goes last, so the "&" it leaves starts no entity.
    if (!t.isEmpty()) {
        // "&lt;" and "&gt;" have no rule and stay as written, so escaped markup is not taken for
        // tags by the later passes. "&nbsp;" becomes an ordinary blank.
        QList<std::pair<QString, QString>> rules = {{"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
        // Names has to stay in code point order without gaps, since the code is only counted up:
        // iexcl is U+00A1 and the 95th name, yuml, is U+00FF.
        char16_t code = 0xA1;
        for (const char *name : Names)
            rules.append({QStringLiteral("&%1;").arg(QLatin1String(name)), QString(QChar(code++))});
        rules.append({QStringLiteral("&amp;"), QStringLiteral("&")});
        for (const auto &[from, to] : rules)
            t.replace(from, to);
    }
    // Comments: from "<!--" through the next "-->"; the search goes on where
    // the comment was, and an unclosed comment stays.
    for (qsizetype from = 0, p; (p = t.indexOf(QStringLiteral("<!--"), from)) >= 0; from = p) {
        // The search for the end starts after the four characters of "<!--", so "<!---->" is a
        // whole comment while the dashes of "<!-->" do not close it.
        const qsizetype e = t.indexOf(QStringLiteral("-->"), p + 4);
        if (e < 0)
            break;
        // The search resumes at p and does not look back. In "<!<!-- c -->--" the removal leaves
        // "<!--", but it starts two characters before p and is not taken for a new comment.
        t.remove(p, e + 3 - p);
    }
    // Joining lines.
    for (qsizetype i = 0; i < t.size();) {
        // A CR is removed together with the character after it, so breaks are expected as CR LF; a
        // lone LF is left alone.
        if (t[i] != QLatin1Char('\r')) {
            ++i;
            continue;
        }
        // A run of breaks goes as a whole and leaves one blank: "one\r\n\r\ntwo" becomes "one
        // two".
        if (i + 2 < t.size() && t[i + 2] == QLatin1Char('\r')) {
            while (i < t.size() && t[i] == QLatin1Char('\r'))
                t.remove(i, 2);
        } else {
            t.remove(i, 2);
        }
        // Drops the indentation of the next line, so "x\r\n   y" becomes "x y".
        while (i < t.size() && t[i] == QLatin1Char(' '))
            t.remove(i, 1);
        // No blank is added after a tag or another blank, so "</p>\r\n<p>" gains none. A break at
        // the very start of the text does leave one.
        if (i == 0 || (t[i - 1] != QLatin1Char('>') && t[i - 1] != QLatin1Char(' '))) {
            t.insert(i, QLatin1Char(' '));
            ++i;
        }
    }
    const QString rule = crlf + QString(70, QLatin1Char('-'));
    // Each row holds an opening, its replacement, a closing tag and its replacement. Openings are
    // prefixes without ">", so "<p" also takes "<pre>" and "<param>", and "<li" takes "<link>". An
    // empty closing entry leaves that tag to the last pass.
    QList<std::array<QString, 4>> rows = {
        {"<blockquote", "\"", "</blockquote>", "\""}, {"<cite", "\"", "</cite>", "\""},
        {"<td", "\t", "</td>", "\t"},                  {"<tr", crlf + " ", "</tr>", crlf},
        {"<li", crlf + "-", "</li>", crlf},            {"<p", crlf + crlf, "", ""},
        {"<hr", rule, "", ""}};
    for (int h = 1; h <= 6; ++h)
        rows.append({QStringLiteral("<h%1").arg(h), crlf, QStringLiteral("</h%1>").arg(h), crlf});
    for (const auto &row : rows) {
        for (qsizetype p; (p = t.indexOf(row[0])) >= 0;) {
            const qsizetype gt = t.indexOf(QLatin1Char('>'), p);
            // The tag goes with its attributes; if no ">" follows, the rest of the text goes too.
            t.remove(p, gt < 0 ? t.size() - p : gt - p + 1);
            // Nothing is inserted at the start of the text or after a "-". The second case keeps
            // "<li><p>x" on the line of its dash, as the "<li" row has run before the "<p" row.
            if (p != 0 && t[p - 1] != QLatin1Char('-'))
                t.insert(p, row[1]);
        }
        if (!row[2].isEmpty())
            t.replace(row[2], row[3]);
    }
    // Three or more line breaks in a row become two.
    for (qsizetype i = 0; i < t.size();) {
        qsizetype j = i;
        while (t.mid(j, 2) == crlf)
            j += 2;
        if ((j - i) / 2 >= 3) {
            t.replace(i, j - i, crlf + crlf);
            // Steps over the two breaks just kept, four characters in all.
            i += 4;
        } else {
            i = std::max(j, i + 1);
        }
    }
    // Runs after the collapsing above, so three "<br>" in a row stay three breaks. Only this exact
    // spelling counts; "<br />" and "<BR>" vanish later as plain tags.
    t.replace(QStringLiteral("<br>"), crlf);
    // Cutting the head this late has a visible effect: in "<body><p>one" the paragraph was not at
    // the start when its rule ran, so the text begins with two breaks.
    if (const qsizetype body = t.indexOf(QStringLiteral("<body")); body >= 0) {
        const qsizetype gt = t.indexOf(QLatin1Char('>'), body);
        t.remove(0, gt < 0 ? t.size() : gt + 1);
    }
    for (qsizetype s; (s = t.indexOf(QStringLiteral("<script"))) >= 0;) {
        // Searched from the start of the text, so a stray end tag before the script is found
        // first. It is removed by itself, nine characters, and the loop tries again. With no end
        // tag the loop stops, and the opening falls to the next pass while the script's text
        // stays.
        const qsizetype e = t.indexOf(QStringLiteral("</script>"));
        if (e < 0)
            break;
        if (e < s)
            t.remove(e, 9);
        else
            t.remove(s, e + 9 - s);
    }
    // A ">" ahead of the first "<" is dropped: "a>b<i>c" becomes "ab<i>c" and then "abc". The loop
    // ends when no "<" is left, so "a>b" keeps its ">", and "a<b" stays for want of one.
    for (qsizetype lt; (lt = t.indexOf(QLatin1Char('<'))) >= 0;) {
        const qsizetype gt = t.indexOf(QLatin1Char('>'));
        if (gt < 0)
            break;
        if (gt < lt)
            t.remove(gt, 1);
        else
            t.remove(lt, gt - lt + 1);
    }
    return t;
}

// A random page from pieces that meet the rules' corners.
QString RandomPage(QRandomGenerator &random)
{
    // Halves such as "<scr" and "ipt>" make a tag only when they land side by side, and "<param>",
    // "<link>" and "<track>" meet the prefix matching of shorter names.
    static const char *const pieces[] = {
        "<p>", "</p>", "<pre>", "<param>", "<li>", "</li>", "<link>", "<tr>", "</tr>", "<track>",
        "<td>", "</td>", "<th>", "<h1>", "</h3>", "<h6 class=x>", "<hr>", "<blockquote>", "</blockquote>",
        "<cite>", "</cite>", "<br>", "<br />", "<BR>", "<body>", "<body class=a>", "<script>", "</script>",
        "<scr", "ipt>", "</scr", "<", ">", "-", " ", "  ", "\r\n", "\r\n\r\n", "\r\n\r\n\r\n", "\n", "\r",
        "&amp;", "&amp;copy;", "&amp;amp;", "&quot;", "&#39;", "&nbsp;", "&lt;", "&gt;", "&copy;", "&yuml;",
        "&", ";", "amp;", "word", "x", "é", "日本", "\t", "<!--", "-->", "--", "<!-- c -->", "<!-- <p> > -->",
        "<!---->", "<!"};
    QString page;
    // The upper bound is exclusive: a page has 0 to 39 pieces, so the empty page is covered too.
    const int count = random.bounded(0, 40);
    for (int i = 0; i < count; ++i)
        page += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
    return page;
}

QString Convert(const QString &html)
{
    // A new converter for each call, so no page can be affected by the one before it.
    return THtmlToText().Convert(html);
}

} // namespace

class TestHtmlConvert : public QObject
{
    Q_OBJECT
private slots:
    void convertsPages_data();
    void convertsPages();
    void matchesTheRulesReadStepByStep();
    void marginSeventyLeavesNoLongerLine();
    void noMarginKeepsLongLines();
};

void TestHtmlConvert::convertsPages_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("amp entity") << "a&amp;b" << "a&b";
    QTest::newRow("lt and gt stay") << "&lt;b&gt;" << "&lt;b&gt;";
    QTest::newRow("escaped entity decodes once") << "&amp;copy; &amp;amp; &amp;&copy;" << "&copy; &amp; &©";
    QTest::newRow("latin-1 names") << "&iexcl;&eacute;&yuml;&nbsp;&quot;&#39;" << "¡éÿ \"'";
    QTest::newRow("numeric kept") << "&#233;" << "&#233;";
    QTest::newRow("line join") << "x\r\n   y" << "x y";
    // The break follows a ">", so joining the lines leaves no blank before the paragraph's two
    // breaks.
    QTest::newRow("no blank before paragraph break") << "a</p>\r\n<p>b" << "a\r\n\r\nb";
    QTest::newRow("blank line inside a paragraph") << "<body><p>one\r\n\r\ntwo</p>" << "\r\n\r\none two";
    // Each cell has a tab before and after it, which puts two tabs between neighbours; the blank
    // after the first break comes from the row's opening.
    QTest::newRow("table row") << "<body><table><tr><td>a</td><td>b</td></tr></table>"
                               << "\r\n \ta\t\tb\t\r\n";
    // The end of one item and the start of the next each give a break. Two in a row are below the
    // limit of three and stay.
    QTest::newRow("list") << "<body><ul><li>one</li><li>two</li></ul>" << "\r\n-one\r\n\r\n-two\r\n";
    QTest::newRow("head kept without body") << "<html><head><title>Title</title></head>x" << "Titlex";
    QTest::newRow("br forms") << "a<br>b<br />c<BR>d" << "a\r\nbcd";
    QTest::newRow("script removed") << "<body>a<script>var x = 1 < 2;</script>b" << "ab";
    QTest::newRow("script without end keeps text") << "<body>a<script>if (x) y</b>" << "aif (x) y";
    QTest::newRow("stray end of script") << "<body>a</script>b<script>c</script>d" << "abd";
    QTest::newRow("stray gt dropped") << "a>b<i>c" << "abc";
    QTest::newRow("no gt left") << "a<b" << "a<b";
    QTest::newRow("comment") << "<body>a<!-- x > y -->b" << "ab";
    QTest::newRow("comment with tags") << "<body>a<!-- <p>x</p>\r\n<br> -->b" << "ab";
    QTest::newRow("empty comment") << "<body>a<!---->b" << "ab";
    // Comments have to go before the body is looked for; otherwise the "<body>" inside this one
    // would mark the start of the text.
    QTest::newRow("comment in the head") << "<head><!-- <body> --></head><body>a" << "a";
    QTest::newRow("unclosed comment") << "<body>a<!-- x" << "a<!-- x";
    QTest::newRow("rule") << "<body>x<hr>y" << "x\r\n" + QString(70, '-') + "y";
    QTest::newRow("heading") << "<body>a<h2>T</h2>b" << "a\r\nT\r\nb";
    QTest::newRow("quote") << "<body>a<blockquote>q</blockquote>" << "a\"q\"";
    QTest::newRow("pre taken by the p prefix") << "<body>a<pre>b</pre>" << "a\r\n\r\nb";
    QTest::newRow("breaks collapse") << "<body>a<p><p><p>b" << "a\r\n\r\nb";
    QTest::newRow("opening at the start") << "<p>a" << "a";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("non-latin text") << "<body><p>€ — 日本</p>" << "\r\n\r\n€ — 日本";
}

void TestHtmlConvert::convertsPages()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(Convert(html), text);
    // The reference is held to the same table, so the random comparison does not rest on an
    // unchecked model.
    QCOMPARE(LiteralConvert(html), text);
}

void TestHtmlConvert::matchesTheRulesReadStepByStep()
{
    for (quint32 seed : {1u, 7u, 31u, 2026u}) {
        QRandomGenerator random(seed);
        for (int i = 0; i < 3000; ++i) {
            const QString page = RandomPage(random);
            const QString fast = Convert(page);
            const QString slow = LiteralConvert(page);
            // The strings are percent-encoded to make breaks and blanks visible. They are passed
            // in a single arg() call because chained calls would take a "%3" inside the encoded
            // text for a place marker.
            if (fast != slow)
                QFAIL(qPrintable(QStringLiteral("seed %1 page %2: %3\n fast: %4\n slow: %5")
                                     .arg(seed).arg(i).arg(QString::fromLatin1(page.toUtf8().toPercentEncoding()),
                                                           QString::fromLatin1(fast.toUtf8().toPercentEncoding()),
                                                           QString::fromLatin1(slow.toUtf8().toPercentEncoding()))));
        }
    }
}

void TestHtmlConvert::marginSeventyLeavesNoLongerLine()
{
    QString page = QStringLiteral("<html><body><h1>Title</h1>");
    for (int i = 0; i < 40; ++i)
        page += QStringLiteral("<p>Paragraph %1 with words enough to run well past the right margin of "
                               "seventy columns, and then a little more text&nbsp;here.</p>\r\n").arg(i);
    // A word of 150 characters has no blank to break at and must be cut to fit, while the 70
    // dashes of the rule fill the margin exactly.
    page += QStringLiteral("<p>") + QString(150, 'x') + QStringLiteral("</p><hr></body></html>");
    const QStringList lines = Convert(page).split(QStringLiteral("\r\n"));
    const QStringList wrapped = commands::HardWrapLines(lines, 70);
    // Makes sure that something was wrapped, since lines that were short to begin with would pass
    // the loop as well.
    QVERIFY(wrapped.size() > lines.size());
    for (const QString &line : wrapped)
        QVERIFY2(line.size() <= 70, qPrintable(line));
}

void TestHtmlConvert::noMarginKeepsLongLines()
{
    // Ten words of 30 letters, each with its blank, give 310 characters. The last blank counts
    // too, as contains() compares whole lines.
    const QString words = QString(30, 'w').append(' ').repeated(10);
    QVERIFY(Convert(QStringLiteral("<body><p>") + words).split(QStringLiteral("\r\n")).contains(words));
}

// Only strings are handled here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHtmlConvert)
#include "tst_HtmlConvert.moc"

// HTML export: page and fragment layout, escaping, spans across lines,
// class words and the charset.

#include "editor/export/QxHtmlExport.h"
#include "syntax/QxSyntax.h"
#include "tests/common/TestPaths.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>

using namespace qx;

namespace {

// Builds a small syntax with predictable tokens. Its keyword groups each lead to a different span:
// "x" has only a colour, "bold" has a colour and two class words, and "under" has one class word.
std::shared_ptr<TQxCustomMemoStyles> Styles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("T");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->Symbols = QStringLiteral(";");
    auto g = std::make_unique<TKeyWord>();
    g->Words.Add(QStringLiteral("x"));
    g->Words.Add(QStringLiteral("bi"));
    g->Color = 0x0000FF;  // red
    s->KeyWords.push_back(std::move(g));
    auto b = std::make_unique<TKeyWord>();
    b->Words.Add(QStringLiteral("bold"));
    b->Color = 0x00FF00;
    b->Style = fsBold | fsItalic;
    s->KeyWords.push_back(std::move(b));
    auto u = std::make_unique<TKeyWord>();
    u->Words.Add(QStringLiteral("under"));
    // No colour is set here, so the group keeps its default 0xFF0000, which the page shows as
    // #0000FF.
    u->Style = fsUnderline;
    s->KeyWords.push_back(std::move(u));
    // The grey background gives comment spans a background-color entry, which
    // classWordsAndBackground looks for.
    s->CommentStyle = TCharStyle{0xC0C0C0, 0xEEEEEE, fsItalic};
    return s;
}

// The same with block comments, whose state runs on across lines.
std::shared_ptr<TQxCustomMemoStyles> BlockStyles()
{
    // Kept apart from Styles() so that the plain syntax has no state that lasts beyond a line.
    auto s = Styles();
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    return s;
}

// Exports the lines through a new index and exporter and returns the page as a list of lines. The
// default argument calls Styles() anew each time, so no two calls share a style model. The
// encoding is a number as in charset_data, 2 being UTF-8, and a number that EncodingOfCode does
// not know falls back to Ansi.
QStringList Export(const QStringList &lines, bool coloured, bool fragment = false, int encoding = 2,
                   std::shared_ptr<TQxCustomMemoStyles> styles = Styles())
{
    TQxSyntaxIndex ix(styles, TQxScanSettings());
    TQxHtmlExportOptions o;
    o.Coloured = coloured;
    o.Fragment = fragment;
    o.Encoding = platform::EncodingOfCode(encoding).value_or(platform::TTextEncoding::Ansi);
    // The directory and the ampersand are there for the title check: only the file name may
    // appear, with its & escaped.
    o.FileName = QStringLiteral("/some/dir/a&b.txt");
    TQxHtmlExporter e(ix, o);
    TQxStringListSource src(&lines);
    return e.Export(src);
}

// The part between the pre start tag and "</pre>".
QStringList Body(const QStringList &page)
{
    // The start tag carries attributes, so it is found by prefix, while the end tag has to be a
    // whole line of its own. With the start at 18 and the end at 21, mid(19, 2) returns the two
    // lines between them.
    int a = 0;
    while (a < page.size() && !page[a].startsWith(QLatin1String("<pre ")))
        ++a;
    const int b = int(page.indexOf(QStringLiteral("</pre>")));
    return page.mid(a + 1, b - a - 1);
}

} // namespace

// Slots with a _data partner run once for each row of its table. Most tests work on text held in
// memory, but wellFormed reads the HTML syntax file, and toolReadsEveryEncoding needs the built
// qxmemo-export program and the CPP syntax file.
class tst_QxHtmlExport : public QObject
{
    Q_OBJECT

private slots:
    void escaping_data();
    void escaping();
    void spanCrossesLineEnd();
    void blackTextOfAPageGoesInNoSpan();
    void toolReadsEveryEncoding_data();
    void toolReadsEveryEncoding();
    void plainAfterColouredHasNoSpan();
    void classWordsAndBackground();
    void charset_data();
    void charset();
    void pageAndFragmentLayout();
    void lineCommentClosesAtLineEnd();
    void urlBecomesLink();
    void wellFormed();
    void outputFormsAgree_data();
    void outputFormsAgree();
    void streamedInPiecesOfBoundedSize_data();
    void streamedInPiecesOfBoundedSize();
    void streamStopsWhenSinkRefuses();
};

void tst_QxHtmlExport::escaping_data()
{
    QTest::addColumn<bool>("coloured");
    QTest::newRow("plain") << false;
    QTest::newRow("coloured") << true;
}

void tst_QxHtmlExport::escaping()
{
    QFETCH(bool, coloured);
    const QStringList body = Body(Export({QStringLiteral("a<b && c")}, coloured));
    QVERIFY(body.first().contains(QLatin1String("a<samp>&lt;</samp>b &amp;&amp; c")));
    // This sequence would appear if the & of a finished entity were escaped a second time.
    QVERIFY(!body.first().contains(QLatin1String("&amp;lt;")));
}

void tst_QxHtmlExport::spanCrossesLineEnd()
{
    const QStringList page = Export({QStringLiteral("x"), QStringLiteral("x")}, true);
    const QStringList body = Body(page);
    // Both lines have one colour, so the span opened on the first stays open over the break. It is
    // closed only after the last line, which adds a third entry to the two text lines.
    QCOMPARE(body.size(), 3);
    QCOMPARE(body[0], QStringLiteral("<span style=\"color: #FF0000;\">x"));
    QCOMPARE(body[1], QStringLiteral("x"));
    QCOMPARE(body[2], QStringLiteral("</span>"));
    QCOMPARE(page.join(QLatin1Char('\n')).count(QLatin1String("</span>")), 1);
}

// A page's text is black unless told otherwise: text in the default colour
// and style goes in no span there. A fragment, whose colour is that of the
// page it goes into, and a default that is not black keep their spans.
void tst_QxHtmlExport::blackTextOfAPageGoesInNoSpan()
{
    const QStringList lines{QStringLiteral("x y x"), QStringLiteral("y"), QStringLiteral("x")};
    const QStringList body = Body(Export(lines, true));
    // The span opened for the last x of the first line is still open at the break, so its end tag
    // comes at the start of the second line, in front of the uncoloured y.
    QCOMPARE(body, (QStringList{"<span style=\"color: #FF0000;\">x</span> y <span style=\"color: #FF0000;\">x",
                                "</span>y", "<span style=\"color: #FF0000;\">x", "</span>"}));
    const QStringList fragment = Body(Export(lines, true, true));
    QVERIFY(fragment.join(QString()).contains(QLatin1String("<span style=\"color: #000000;\"> y ")));

    TQxSyntaxIndex ix(Styles(), TQxScanSettings());
    TQxHtmlExportOptions o;
    o.Colours.FontColor = 0x808080;
    TQxHtmlExporter grey(ix, o);
    TQxStringListSource src(&lines);
    QVERIFY(grey.ExportText(src).contains(QLatin1String("<span style=\"color: #808080;\"> y ")));
}

void tst_QxHtmlExport::plainAfterColouredHasNoSpan()
{
    auto styles = Styles();
    TQxSyntaxIndex ix(styles, TQxScanSettings());
    QStringList lines{QStringLiteral("x y")};
    TQxStringListSource src(&lines);
    TQxHtmlExportOptions o;
    TQxHtmlExporter coloured(ix, o);
    QVERIFY(coloured.Export(src).join(QString()).contains(QLatin1String("</span>")));
    o.Coloured = false;
    // The second exporter works on the same index and source after a coloured run, so colour state
    // left behind by the first would show up in its page.
    TQxHtmlExporter plain(ix, o);
    const QString p = plain.Export(src).join(QLatin1Char('\n'));
    QVERIFY(!p.contains(QLatin1String("span")));
    // The plain page names its background by the word white, where the coloured page writes
    // #FFFFFF.
    QVERIFY(p.contains(QLatin1String("  BODY {background: white}")));
}

void tst_QxHtmlExport::classWordsAndBackground()
{
    const QString body = Body(Export({QStringLiteral("bold under // c")}, true)).join(QLatin1Char('\n'));
    // Both style flags go into one class attribute, and the colour goes separately into the style
    // attribute.
    QVERIFY2(body.contains(QLatin1String("<span class=\"bold italic\" style=\"color: #00FF00;\">bold")), qPrintable(body));
    QVERIFY(body.contains(QLatin1String("<span class=\"underline\" style=\"color: #0000FF;\">under")));
    // Comments take their slot's own background.
    QVERIFY(body.contains(
        QLatin1String("<span class=\"italic\" style=\"background-color: #EEEEEE;color: #C0C0C0;\">// c")));
}

void tst_QxHtmlExport::charset_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("charset");
    // The numbers are the codes that Export hands to EncodingOfCode. Both UTF-16 rows expect the
    // same name, as the byte order is not part of it.
    QTest::newRow("ansi") << 1 << "ISO-8859-1";
    QTest::newRow("utf-8") << 2 << "UTF-8";
    QTest::newRow("utf-16 le") << 3 << "UTF-16";
    QTest::newRow("utf-16 be") << 4 << "UTF-16";
}

void tst_QxHtmlExport::charset()
{
    QFETCH(int, encoding);
    QFETCH(QString, charset);
    const QStringList page = Export({QStringLiteral("x")}, false, false, encoding);
    // The charset line has index 5, behind three doctype lines and the html and head tags. A line
    // added above it would shift this index and those in pageAndFragmentLayout.
    QCOMPARE(page[5], QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />").arg(charset));
}

void tst_QxHtmlExport::pageAndFragmentLayout()
{
    const QStringList page = Export({QStringLiteral("x")}, true);
    QCOMPARE(page.mid(0, 5), (QStringList{
        "<!DOCTYPE html", "PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"",
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">", "<html>", "<head>"}));
    QCOMPARE(page[6], QStringLiteral("<title>a&amp;b.txt</title>"));
    QCOMPARE(page.mid(7, 9), (QStringList{
        "<style type=\"text/css\">", "  BODY {background: #FFFFFF}", "  A:link { color: #0000FF}",
        "  A:visited { color: #0000FF}", "  A:active { color: #0000FF}", "  .bold {font-weight: bold}",
        "  .italic {font-style: italic}", "  .underline {text-decoration: underline}", "</style>"}));
    // A generic family behind the named one, and a CSS length without a blank.
    QCOMPARE(page[18], QStringLiteral("<pre style=\"font-family: 'Courier New', monospace;font-size: 10pt;\">"));
    QCOMPARE(page.mid(page.size() - 3), (QStringList{"</pre>", "</body>", "</html>"}));

    const QStringList frag = Export({QStringLiteral("x")}, true, true);
    // A fragment has no head of its own, so its class rules come first, wrapped in an HTML comment
    // for the user to move into a style sheet.
    QCOMPARE(frag.mid(0, 7), (QStringList{
        "<!-- You may want to put these lines in your style sheet section", "<style type=\"text/css\">",
        "  .bold {font-weight: bold}", "  .italic {font-style: italic}",
        "  .underline {text-decoration: underline}", "</style>", "-->"}));
    QCOMPARE(frag.last(), QStringLiteral("</pre>"));
    const QStringList plainFrag = Export({QStringLiteral("x")}, false, true);
    // Plain text uses no classes, so the rules are left out and three lines remain: the start tag,
    // the text and the end tag.
    QVERIFY(plainFrag.first().startsWith(QLatin1String("<pre ")));
    QCOMPARE(plainFrag.size(), 3);
}

void tst_QxHtmlExport::lineCommentClosesAtLineEnd()
{
    const QStringList body = Body(Export({QStringLiteral("// c"), QStringLiteral("x")}, true));
    // The comment's style must not run on into the second line, so x needs a red span of its own.
    // The test uses contains because the end tag of the comment's span may stand in front of it.
    QVERIFY(body[1].contains(QLatin1String("color: #FF0000;\">x")));
}

void tst_QxHtmlExport::urlBecomesLink()
{
    QStringList lines{QStringLiteral("see http://a.org/?q=1&r=2 now"), QStringLiteral("(www.b.org)")};
    auto s = Styles();
    TQxScanSettings set;
    // Address recognition belongs to the scan settings given to the index, not to the export
    // options.
    set.UrlAware = true;
    TQxSyntaxIndex ix(s, set);
    TQxHtmlExportOptions o;
    TQxHtmlExporter e(ix, o);
    TQxStringListSource src(&lines);
    const QString body = Body(e.Export(src)).join(QLatin1Char('\n'));
    // The & in the address has to be escaped in the link target as well as in the visible text.
    QVERIFY2(body.contains(QLatin1String(
                 "<a href=\"http://a.org/?q=1&amp;r=2\">http://a.org/?q=1&amp;r=2</a>")),
             qPrintable(body));
    // A www address opens over HTTP; the parenthesis stays out of the link.
    QVERIFY2(body.contains(QLatin1String("<a href=\"http://www.b.org\">www.b.org</a>")), qPrintable(body));
}

// The coloured page of the shipped HTML sample parses as XML.
void tst_QxHtmlExport::wellFormed()
{
    const QString syx = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/HTML.syx"));
    // Checked before the reader runs, so that a missing file is reported with its path.
    QVERIFY2(QFileInfo::exists(syx), qPrintable(syx));
    TQxSyntaxSwitches sw;
    TQxSyntax reader;
    QStringList sample, info;
    // The reader fills the switches and the sample text. Tag mode, address recognition and case
    // rule are then passed on, so that the index scans the sample the way its syntax file asks.
    reader.LoadSyntaxForOptions(sw, syx, QStringLiteral("HTML"), sample, info);
    TQxScanSettings set;
    set.TagMode = sw.TagMode;
    set.UrlAware = sw.UrlAware;
    set.CaseSensitive = sw.CaseSensitive;
    TQxSyntaxIndex ix(sw.Styles, set);
    TQxHtmlExportOptions o;
    TQxHtmlExporter e(ix, o);
    TQxStringListSource src(&sample);
    QString page = e.Export(src).join(QLatin1Char('\n'));
    QVERIFY(page.contains(QLatin1String("<span")));
    // The doctype's external subset is not fetched; drop it for the parser.
    page = page.mid(page.indexOf(QLatin1String("<html>")));
    QXmlStreamReader xml(page);
    int spans = 0;
    // atEnd() also becomes true when the parser meets an error, such as an unclosed or crossed
    // span, so hasError() has to be asked after the loop.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("span"))
            ++spans;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber())));
    // A page with hardly any markup would parse too; the lower limit makes sure that there were
    // spans to check.
    QVERIFY(spans > 20);
}

void tst_QxHtmlExport::outputFormsAgree_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("coloured");
    // Between them these lines bring in escapes, quotes, a tab, an empty line, characters outside
    // Latin-1, a surrogate pair, and addresses both inside a comment and in plain text.
    const QStringList mixed{
        QStringLiteral("x & <y> \"q\" bold;\tunder"),
        QStringLiteral("// caf\u00E9 \u05E9\u05DC\u05D5\u05DD http://a.org/?\"a\"&b=<1>"),
        QString(),
        QStringLiteral("\"str \U0001F600 \u4E2D\" bi"),
        QStringLiteral("see mailto:me@x.org, x"),
    };
    QTest::newRow("mixed coloured") << mixed << true;
    QTest::newRow("mixed plain") << mixed << false;
    // Surrogates without a partner, also split by a span or an escape.
    const QStringList lone{
        QString(QChar(0xD83D)) + QStringLiteral(" x"),
        QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("x;") + QChar(0xD83D),
        QString(QChar(0xDE00)) + QStringLiteral("<") + QChar(0xD83D) + QStringLiteral("&") + QChar(0xDE00),
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)),
    };
    QTest::newRow("lone surrogates coloured") << lone << true;
    QTest::newRow("lone surrogates plain") << lone << false;
    // Random lines from a small alphabet that hits every writer path.
    const QString alphabet = QStringLiteral("ab x;&<\"/\t") + QChar(0xE9) + QChar(0x4E2D) + QChar(0xD83D) + QChar(0xDE00)
        + QStringLiteral("http://");
    // The fixed seed gives the same lines on each run, so a failing row can be repeated.
    QRandomGenerator rng(6);
    QStringList random;
    for (int n = 0; n < 400; ++n) {
        QString l;
        // bounded(60) yields 0 to 59, so empty lines occur as well.
        const int len = int(rng.bounded(60));
        for (int i = 0; i < len; ++i)
            l += alphabet[int(rng.bounded(int(alphabet.size())))];
        random << l;
    }
    QTest::newRow("random coloured") << random << true;
    QTest::newRow("random plain") << random << false;
}

// The line list, the one-buffer text and the UTF-8 bytes are one output.
void tst_QxHtmlExport::outputFormsAgree()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, coloured);
    TQxScanSettings set;
    set.UrlAware = true;
    TQxSyntaxIndex ix(Styles(), set);
    TQxHtmlExportOptions o;
    o.Coloured = coloured;
    o.FileName = QStringLiteral("\u00E9t\u00E9.txt");
    TQxStringListSource src(&lines);
    TQxHtmlExporter e(ix, o);
    // Export returns lines without their breaks, while ExportText ends the last line with one, so
    // the joined list needs a final line feed to match.
    const QString listed = e.Export(src).join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QString text = e.ExportText(src);
    QCOMPARE(text, listed);
    // The direct UTF-8 writer has to treat lone surrogates exactly as toUtf8() does, even where a
    // span or an escape separates two halves.
    QCOMPARE(e.ExportUtf8(src), text.toUtf8());
}

void tst_QxHtmlExport::streamedInPiecesOfBoundedSize_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("coloured");
    QStringList many;
    for (int i = 0; i < 60000; ++i)
        many << QStringLiteral("x = \"%1\"; // <b> & bold \u00E9\U0001F600").arg(i);
    QTest::newRow("many lines coloured") << many << true;
    // Long enough to be tokenised ahead on a second thread; the lexer state
    // runs on across lines (strings and comments left open).
    const QString alphabet = QStringLiteral("ab x;&<\"/*\t") + QChar(0xE9) + QChar(0xD83D) + QChar(0xDE00)
        + QStringLiteral("http://");
    QRandomGenerator rng(15);
    QStringList random;
    for (int n = 0; n < 30000; ++n) {
        QString l;
        const int len = int(rng.bounded(40));
        for (int i = 0; i < len; ++i)
            l += alphabet[int(rng.bounded(int(alphabet.size())))];
        random << l;
    }
    QTest::newRow("random lines coloured") << random << true;
    QTest::newRow("many lines plain") << many << false;
    // Pieces of the text are written apart from a guessed start state: a
    // comment open across thousands of lines defeats every guess, and one
    // colour throughout is one span however the text is cut.
    QStringList longComment;
    for (int i = 0; i < 40000; ++i)
        longComment << (i == 10 ? QStringLiteral("x /* opens") : i == 39000 ? QStringLiteral("closes */ x") : QStringLiteral("bold ; x"));
    QTest::newRow("comment across the text") << longComment << true;
    const QStringList oneColour(40000, QStringLiteral("plain words only"));
    QTest::newRow("one colour throughout") << oneColour << true;
    // One minified line whose escaped form is seventeen times its length.
    const QStringList one{QString(1 << 20, QLatin1Char('<'))};
    // Each < turns into a samp start tag, an entity and an end tag, 6 + 4 + 7 = 17 characters, so
    // 1,048,576 of them make about 17.8 million bytes out of a single line.
    QTest::newRow("one long line coloured") << one << true;
    QTest::newRow("one long line plain") << one << false;
    // Behind the slashes the same run is one comment token, so the size limit has to hold within a
    // token and not just between tokens.
    const QStringList comment{QStringLiteral("// ") + QString(1 << 20, QLatin1Char('<'))};
    QTest::newRow("one long comment token") << comment << true;
}

// Written to a sink, the page is the same bytes, handed over in pieces that
// stay small whatever the size of a line.
void tst_QxHtmlExport::streamedInPiecesOfBoundedSize()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, coloured);
    TQxScanSettings set;
    set.UrlAware = true;
    TQxSyntaxIndex ix(BlockStyles(), set);
    TQxHtmlExportOptions o;
    o.Coloured = coloured;
    TQxStringListSource src(&lines);
    TQxHtmlExporter e(ix, o);
    const QByteArray whole = e.ExportUtf8(src);
    // The whole output is first checked against the text form, so that it can serve as the
    // reference for the streamed bytes.
    QCOMPARE(whole, e.ExportText(src).toUtf8());
    QByteArray streamed;
    qsizetype largest = 0;
    int pieces = 0;
    // Returning true asks for the next piece; streamStopsWhenSinkRefuses covers the answer false.
    QVERIFY(e.ExportUtf8(src, [&](const char *data, qsizetype size) {
        streamed.append(data, size);
        largest = std::max(largest, size);
        ++pieces;
        return true;
    }));
    QVERIFY(streamed == whole);
    // A single call with the finished page would pass the byte comparison, so more than one piece
    // is required.
    QVERIFY(pieces > 1);
    // The limit is 2 MiB whatever the input: the 17.8 million bytes of the long line take at least
    // nine pieces.
    QVERIFY2(largest <= (qsizetype(2) << 20), qPrintable(QString::number(largest)));
}

void tst_QxHtmlExport::streamStopsWhenSinkRefuses()
{
    QStringList lines;
    // The page has to be too large for one piece, or the sink would never reach the call in which
    // it refuses.
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("x bold under // c");
    TQxSyntaxIndex ix(Styles(), TQxScanSettings());
    TQxHtmlExporter e(ix, TQxHtmlExportOptions());
    TQxStringListSource src(&lines);
    int calls = 0;
    // The count goes up before the comparison, so the first piece is accepted (1 < 2) and the
    // second refused. The export must then return false and make no further call, which leaves the
    // count at exactly 2.
    QVERIFY(!e.ExportUtf8(src, [&](const char *, qsizetype) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
}

void tst_QxHtmlExport::toolReadsEveryEncoding_data()
{
    // The text mixes CR LF, lone CR and lone LF, runs a comment over a break and ends in an empty
    // line, so line splitting is tested together with decoding.
    const QString text = QStringLiteral("int a; /* c\r\nx */ b\rc\n\"s\" \u00E9 \u65E5\r\n\tz\n\n");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        // Each array already starts with its byte order mark. U+65E5 is then added as E5 65 for
        // little endian and as 65 E5 for big endian.
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << text.toUtf8() << text;
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
    QTest::newRow("UTF-16 LE") << le << text;
    QTest::newRow("UTF-16 BE") << be << text;
    // Here E9 is followed by CR and EF by v, which is not valid UTF-8, so the bytes can only be
    // read as Latin-1.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9\r\nna\xEFve") << QStringLiteral("caf\u00E9\r\nna\u00EFve");
    QTest::newRow("no final break") << QByteArray("a\nb") << QStringLiteral("a\nb");
    // These are four breaks, LF, LF, CR and CR LF, and so four empty lines once the rest behind
    // the last break is dropped.
    QTest::newRow("breaks only") << QByteArray("\n\n\r\r\n") << QStringLiteral("\n\n\r\r\n");
    QTest::newRow("empty") << QByteArray() << QString();
    // Many lines: the tool's line index and the threads of a long export.
    QTest::newRow("long") << text.repeated(5000).toUtf8() << text.repeated(5000);
}

// qxmemo-export reads its file line by line from the mapping: the page is
// the one the exporter makes of the decoded lines.
void tst_QxHtmlExport::toolReadsEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("in.c"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    // Closing writes out buffered bytes, so the tool finds the complete file when it starts.
    f.close();
    QProcess tool;
    tool.start((qx::test::BinaryDir() + QStringLiteral("/bin/qxmemo-export")),
               {file, QStringLiteral("--syntax"), (qx::test::SourceDir() + QStringLiteral("/data/Syntax/CPP.syx")),
                QStringLiteral("--plain")});
    // This returns false if the tool could not be started or is still running after 30 seconds,
    // and then the exit code would mean nothing.
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);

    // The lines as the tool splits them: a break at the very end opens no line.
    QStringList lines = expected.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The pattern tries CR LF before a lone CR, so the pair counts as one break. "a\nb\n" splits
    // into three parts and loses the empty last one, while an empty file keeps its single empty
    // line because of the size check.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // The tool loads the CPP syntax and this index the small test syntax. The pages can still be
    // equal, because plain output writes no colours.
    TQxSyntaxIndex ix(Styles(), TQxScanSettings());
    TQxHtmlExportOptions o;
    o.Coloured = false;
    // The file name appears in the page title, so it has to be the one the tool was given.
    o.FileName = file;
    TQxHtmlExporter e(ix, o);
    TQxStringListSource src(&lines);
    // The expected bytes are UTF-8 in each row, whatever encoding the input file had.
    QCOMPARE(tool.readAllStandardOutput(), e.ExportUtf8(src));
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_QxHtmlExport)
#include "tst_QxHtmlExport.moc"

// Line-state scanner and painter tokeniser: cross-line states, the colour
// rules and the golden dumps of the shipped samples.

#include "syntax/QxLineTokens.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include "tests/common/GoldenFile.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QTest>

#include <array>

using namespace qx;

namespace {

// Sets a non-empty SyntaxName because the scanner takes a model without one as no syntax at all.
// The test noStylesNoState clears it again and then gets no scanned lines and one plain token.
std::shared_ptr<TQxCustomMemoStyles> NewStyles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("Test");
    return s;
}

// The position of a group in the vector is the number that TFixture::Tokens prints behind the
// role, so the first AddGroup call on a list yields "#0" and the second "#1". The vector owns the
// group once it has been moved in.
void AddGroup(std::vector<std::unique_ptr<TKeyWord>> &groups, const QStringList &words, TColor color)
{
    auto g = std::make_unique<TKeyWord>();
    for (const QString &w : words)
        g->Words.Add(w);
    g->Color = color;
    groups.push_back(std::move(g));
}

// A C-like model: pair A /* */, line comment //, strings, chars, symbols.
std::shared_ptr<TQxCustomMemoStyles> CStyles()
{
    auto s = NewStyles();
    // This pair is reported as CommentPair 1 while open, pair B as 2, and 0 means that no pair is
    // open.
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->CharDelimiter = QLatin1Char('\'');
    s->Escape = QStringLiteral("\\");
    s->Symbols = QStringLiteral("(){}[];,=+-*/<>!&|");
    s->HexIdentifier = QStringLiteral("0x");
    AddGroup(s->KeyWords, {QStringLiteral("int"), QStringLiteral("return")}, 0x0000FF);
    // The word "int" stands in both groups on purpose: the "first group wins" row of tokens_data
    // expects keyword#0 for it, while "NULL", found in this group alone, comes out as keyword#1.
    AddGroup(s->KeyWords, {QStringLiteral("int"), QStringLiteral("NULL")}, 0x00FF00);
    return s;
}

std::shared_ptr<TQxCustomMemoStyles> HtmlStyles()
{
    auto s = NewStyles();
    s->CommentStartA = QStringLiteral("<!--");
    s->CommentEndA = QStringLiteral("-->");
    s->CommentStartB = QStringLiteral("/*");
    s->CommentEndB = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->Symbols = QStringLiteral("(){};=");
    // The region names are written without angle brackets, and the closing one carries its slash.
    // Both are listed in the tag group below as well, which is what gives "<script" and "</script"
    // the role tag#0.
    s->NoTagsStart = QStringLiteral("script");
    s->NoTagsEnd = QStringLiteral("/script");
    TBlock templ;
    templ.BlockStart = QStringLiteral("`");
    // Opener and closer are the same character, so a backtick opens the block when none is open
    // and closes it otherwise. AsString makes the text between them literal.
    templ.BlockEnd = templ.BlockStart;
    templ.AsString = true;
    s->Blocks = {templ};
    AddGroup(s->Tags, {QStringLiteral("html"), QStringLiteral("/html"), QStringLiteral("p"), QStringLiteral("/p"),
                       QStringLiteral("script"), QStringLiteral("/script")}, 0x800000);
    // Tags and KeyWords are numbered separately, so "var" is keyword#0 even though the tag group
    // was added before it.
    AddGroup(s->KeyWords, {QStringLiteral("var")}, 0x0000FF);
    return s;
}

// Holds the text, its source and a scanner ready for use. Source is built on the address of Lines,
// so Lines has to be declared before it, and a fixture should stay where it was constructed: a
// copied Source would still refer to the Lines of the fixture it came from.
struct TFixture
{
    QStringList Lines;
    TQxStringListSource Source{&Lines};
    TQxLineScanner Scanner;

    TFixture(std::shared_ptr<TQxCustomMemoStyles> styles, const QStringList &lines, TQxScanSettings settings = {})
        : Lines(lines)
    {
        Scanner.SetSyntax(std::move(styles), settings);
        Scanner.SetSource(&Source);
        // LinesChanged comes after the syntax and the source are set, an order the tests that
        // build their own scanner follow too.
        Scanner.LinesChanged();
    }
    // Line -1 is a valid argument and gives the state in front of the first line. The loops that
    // compare line i with After(i - 1) rely on this for i = 0.
    TStyle After(int line)
    {
        TStyle s;
        Scanner.GetLineStyle(line, s);
        return s;
    }
    // "role:text" for every non-blank token of line, from the scanner's start state.
    QStringList Tokens(int line)
    {
        TStyle st;
        Scanner.GetLineStyle(line - 1, st);
        // The tokeniser works on the scanner's own index, so both read the same rules and a
        // difference between them can only come from how they walk the text.
        TQxLineTokenizer t(Scanner.Index(), TQxColourSettings());
        std::vector<TQxToken> out;
        t.TokeniseLine(Lines[line], st, TQxTokenOptions(), out);
        QStringList r;
        for (const TQxToken &k : out) {
            const QString text = Lines[line].mid(k.Start, k.Length);
            if (text.trimmed().isEmpty())
                continue;
            QString role = QLatin1String(TokenRoleName(k.Role));
            // Keyword and tag tokens carry their group number, for example "keyword#1:NULL" or
            // "tag#0:<p". Other roles print their bare name, so expected strings for them must not
            // have a number.
            if (k.Role == TQxTokenRole::Keyword || k.Role == TQxTokenRole::TagName)
                role += QStringLiteral("#%1").arg(k.Group);
            r << role + QLatin1Char(':') + text;
        }
        return r;
    }
};

// The open constructs of a state, as a line's end leaves them.
QString OpenPart(const TStyle &s)
{
    // Copies just the constructs that can outlast a line into a default state. Fields such as
    // InLineComment, IsUrl and Valid keep their defaults, so they cannot make two states differ
    // when the dumps are compared. A state with nothing open dumps as "-", an open script comment
    // as "comment script pair=2".
    TStyle t;
    t.InComment = s.InComment;
    t.CommentPair = s.CommentPair;
    t.StringKind = s.StringKind;
    t.BlockState = s.BlockState;
    t.InTag = s.InTag;
    t.InScript = s.InScript;
    return DumpStyle(t);
}

// count lines of up to maxPieces - 1 pieces each, drawn with a fixed seed.
QStringList RandomLines(const QStringList &pieces, quint32 seed, int count, int maxPieces)
{
    // The same seed gives the same lines on each run, so a line that fails once can be found
    // again.
    QRandomGenerator rng(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString l;
        // The bound itself is excluded: with maxPieces 10 the result is 0 to 9, so empty lines
        // come up as well and the state has to pass through them unchanged or be closed.
        const int n = int(rng.bounded(maxPieces));
        for (int k = 0; k < n; ++k)
            l += pieces[int(rng.bounded(int(pieces.size())))];
        lines << l;
    }
    return lines;
}

// A C-like model with openers that begin with letters.
std::shared_ptr<TQxCustomMemoStyles> WordOpenerStyles()
{
    // Adds a second line comment opener, "rem", and a block from "beg" to "end" to the C-like
    // model. Both begin with letters, so they can also turn up inside longer words such as
    // "lorem", where they must not count. The symbol openers of CStyles stay active, which lets
    // the two kinds compete on one line.
    auto styles = CStyles();
    styles->LineCommentB = QStringLiteral("rem");
    TBlock block;
    block.BlockStart = QStringLiteral("beg");
    block.BlockEnd = QStringLiteral("end");
    styles->Blocks.push_back(block);
    return styles;
}

// count lines of up to maxLength - 1 characters of alphabet each.
QStringList RandomLines(QRandomGenerator &rng, const QString &alphabet, int count, int maxLength)
{
    // The generator is the caller's and moves on with each call, so successive rounds get
    // different lines while the whole run still depends on one seed.
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        const int length = int(rng.bounded(maxLength));
        // Picks single UTF-16 units, not whole characters, so an alphabet may hold the halves of a
        // surrogate pair and have them land apart.
        for (int k = 0; k < length; ++k)
            line += alphabet.at(int(rng.bounded(quint32(alphabet.size()))));
        lines << line;
    }
    return lines;
}

// Tokenising each line from the scanner's state in front of it ends in the
// scanner's state after it.
void CompareTokenEndStates(TFixture &f, const QStringList &lines)
{
    // TokeniseLine leaves st as the last character left it, with line comments still open, while
    // the scanner's stored state is already closed at the line end. CloseOnLineConstructs bridges
    // that gap before the two are compared.
    TQxLineTokenizer t(f.Scanner.Index(), TQxColourSettings());
    for (int i = 0; i < lines.size(); ++i) {
        TStyle st = f.After(i - 1);
        std::vector<TQxToken> out;
        t.TokeniseLine(lines[i], st, TQxTokenOptions(), out);
        TQxLineTokenizer::CloseOnLineConstructs(st, f.Scanner.Index().Styles());
        // A failing QCOMPARE returns from this helper alone, not from the test that called it.
        // Callers therefore ask QTest::currentTestFailed() before they go on.
        QCOMPARE(OpenPart(st), OpenPart(f.After(i)));
    }
}

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills the table for
// the slot of the same name without the suffix, which then runs once for each row, so the two
// names have to be changed together.
class tst_QxScanner : public QObject
{
    Q_OBJECT

private slots:
    void blockCommentAcrossLines();
    void commentPairActivation_data();
    void commentPairActivation();
    void stringOnLine_data();
    void stringOnLine();
    void tagModeScript();
    void tagModeCommentFollowedByTag();
    void scriptCommentEndsWithScript_data();
    void scriptCommentEndsWithScript();
    void urlLineKeepsLineComment();
    void scriptRegions_data();
    void scriptRegions();
    void wrappedScriptCommentEndsWithScript();
    void partialScan();
    void hooksOnWholeLineScansOnly();
    void foldHookOncePerPosition_data();
    void foldHookOncePerPosition();
    void foldHookOnShippedSamples_data();
    void foldHookOnShippedSamples();
    void wrappedRowContinuesLineComment();
    void piecesScanAsJoinedRows_data();
    void piecesScanAsJoinedRows();
    void noStylesNoState();
    void blocks();
    void stringBlockTakesItsText_data();
    void stringBlockTakesItsText();
    void tokens_data();
    void tokens();
    void numbers_data();
    void numbers();
    void marksAndUrls();
    void linkTextIsWalked_data();
    void linkTextIsWalked();
    void selectionSplit();
    void randomLinesTileExactly();
    void tokeniserEndsLinesInTheScannersState_data();
    void tokeniserEndsLinesInTheScannersState();
    void complexTextKeepsTheState_data();
    void complexTextKeepsTheState();
    void bracketHookFilterKeepsRounds();
    void foldCharFilterKeepsFoldCalls_data();
    void foldCharFilterKeepsFoldCalls();
    void wordOpenersStartWords_data();
    void wordOpenersStartWords();
    void wordOpenersAgree();
    void golden_data();
    void golden();
};

void tst_QxScanner::blockCommentAcrossLines()
{
    // The comment opens on the first line and closes in the middle of the second. The second
    // line's tokens depend on the state carried over: "still " is comment text only because the
    // scan of the line above left pair 1 open, and "int" is a keyword again right behind the
    // closer.
    TFixture f(CStyles(), {QStringLiteral("int a; /* open"), QStringLiteral("still */ int b;"), QStringLiteral("x")});
    const TStyle s0 = f.After(0);
    QVERIFY(s0.InComment);
    QCOMPARE(s0.CommentPair, 1);
    const TStyle s1 = f.After(1);
    QVERIFY(!s1.InComment);
    QCOMPARE(s1.CommentPair, 0);
    QCOMPARE(f.Tokens(1), (QStringList{QStringLiteral("comment:still "), QStringLiteral("comment:*/"),
                                       QStringLiteral("keyword#0:int"), QStringLiteral("plain:b"),
                                       QStringLiteral("symbol:;")}));
}

void tst_QxScanner::commentPairActivation_data()
{
    QTest::addColumn<QString>("startA");
    QTest::addColumn<QString>("startB");
    QTest::addColumn<QString>("endB");
    QTest::addColumn<bool>("opensA");
    QTest::addColumn<bool>("opensB");
    QTest::newRow("A only") << "/*" << "" << "" << true << false;
    QTest::newRow("A and B") << "/*" << "(*" << "*)" << true << true;
    // Pair B depends on pair A: with no pair A set, a complete pair B opens nothing.
    QTest::newRow("only B set") << "" << "(*" << "*)" << false << false;
    QTest::newRow("B half") << "/*" << "(*" << "" << false << false;
}

void tst_QxScanner::commentPairActivation()
{
    QFETCH(QString, startA);
    QFETCH(QString, startB);
    QFETCH(QString, endB);
    QFETCH(bool, opensA);
    QFETCH(bool, opensB);
    auto s = CStyles();
    s->CommentStartA = startA;
    // The end of pair A is emptied along with its start, so the "only B set" row tests an absent
    // pair and not a half-set one.
    s->CommentEndA = startA.isEmpty() ? QString() : QStringLiteral("*/");
    s->CommentStartB = startB;
    s->CommentEndB = endB;
    TFixture f(s, {QStringLiteral("x /* a"), QStringLiteral("*/"), QStringLiteral("x (* b"), QStringLiteral("y")});
    QCOMPARE(f.After(0).InComment, opensA);
    QCOMPARE(f.After(2).InComment, opensB);
    if (opensB)
        QCOMPARE(f.After(2).CommentPair, 2);
}

void tst_QxScanner::stringOnLine_data()
{
    QTest::addColumn<bool>("onLine");
    QTest::newRow("closes at line end") << true;
    QTest::newRow("stays open") << false;
}

void tst_QxScanner::stringOnLine()
{
    QFETCH(bool, onLine);
    auto s = CStyles();
    // Decides whether a string still open at the line end is closed there or goes on into the next
    // line.
    s->StringOnLine = onLine;
    TFixture f(s, {QStringLiteral("a = \"open"), QStringLiteral("more\" int")});
    // StringKind is -1 with no literal open and 1 inside a string.
    QCOMPARE(f.After(0).StringKind, onLine ? -1 : 1);
    // Both settings end at -1, for different reasons. With the string carried over, the quote
    // behind "more" closes it. Otherwise that quote opens a new string, which is then closed by
    // the end of its own line.
    QCOMPARE(f.After(1).StringKind, -1);
    if (!onLine)
        QCOMPARE(f.Tokens(1).first(), QStringLiteral("string:more"));
    else
        QCOMPARE(f.Tokens(1).first(), QStringLiteral("plain:more"));
}

void tst_QxScanner::tagModeScript()
{
    TQxScanSettings set;
    set.TagMode = true;
    TFixture f(HtmlStyles(),
               {QStringLiteral("<p>text // not a comment <p>"), QStringLiteral("<script type=\"x\">var a; /* js"),
                QStringLiteral("still */ var b;"), QStringLiteral("</script> <p>after")},
               set);
    const TStyle s0 = f.After(0);
    QVERIFY(!s0.InScript);
    QVERIFY(!s0.InComment);
    const TStyle s1 = f.After(1);
    QVERIFY(s1.InScript);
    QVERIFY(s1.InComment);
    QCOMPARE(s1.CommentPair, 2);
    // The tag's own ">" has closed the tag before the script text starts, so InScript and InTag
    // are not both set here.
    QVERIFY(!s1.InTag);
    const TStyle s2 = f.After(2);
    QVERIFY(s2.InScript);
    QVERIFY(!s2.InComment);
    const TStyle s3 = f.After(3);
    QVERIFY(!s3.InScript);
    QCOMPARE(f.Tokens(0), (QStringList{QStringLiteral("tag#0:<p"), QStringLiteral("tag#0:>"),
                                       QStringLiteral("plain:text // not a comment "), QStringLiteral("tag#0:<p"),
                                       QStringLiteral("tag#0:>")}));
    // Inside a tag the attribute name keeps its "=" and the quotes of the value are tokens of
    // their own. Behind the ">" the rules change to keywords, symbols and comments, although it is
    // still the same line.
    QCOMPARE(f.Tokens(1), (QStringList{QStringLiteral("tag#0:<script"), QStringLiteral("attr-name:type="),
                                       QStringLiteral("attr-value:\""), QStringLiteral("attr-value:x"),
                                       QStringLiteral("attr-value:\""), QStringLiteral("tag#0:>"),
                                       QStringLiteral("keyword#0:var"), QStringLiteral("plain:a"),
                                       QStringLiteral("symbol:;"), QStringLiteral("comment:/*"),
                                       QStringLiteral("comment:js")}));
    QCOMPARE(f.Tokens(3).first(), QStringLiteral("tag#0:</script"));
}

void tst_QxScanner::scriptCommentEndsWithScript_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("lastTokens");  // of the last line
    QTest::addColumn<bool>("inScriptAfter");

    // The comment gives way at "</script", and the rest of the line is markup again: "<p" is a tag
    // and "x" plain text, neither of them comment.
    QTest::newRow("line comment") << QStringList{"<script>var a; // note </script><p>x"}
        << QStringList{"tag#0:<script", "tag#0:>", "keyword#0:var", "plain:a", "symbol:;",
                       "comment:// note ", "tag#0:</script", "tag#0:>", "tag#0:<p", "tag#0:>", "plain:x"}
        << false;
    QTest::newRow("block comment left open") << QStringList{"<script>/* open </script><p>"}
        << QStringList{"tag#0:<script", "tag#0:>", "comment:/*", "comment:open ", "tag#0:</script",
                       "tag#0:>", "tag#0:<p", "tag#0:>"}
        << false;
    // The comment is already open when the last line starts, so the closing tag has to be found
    // while the carried-over comment is being read.
    QTest::newRow("block comment from the line above") << QStringList{"<script>/* open", "more </script>"}
        << QStringList{"comment:more ", "tag#0:</script", "tag#0:>"} << false;
    QTest::newRow("block comment closed before the tag")
        << QStringList{"<script>/* a */ var b; // c"}
        << QStringList{"tag#0:<script", "tag#0:>", "comment:/*", "comment:a ", "comment:*/",
                       "keyword#0:var", "plain:b", "symbol:;", "comment:// c"}
        << true;
    // Just the tag that ends the region can cut a comment short. "</p>" is another tag, so it
    // stays part of the comment text and the region is still open after the line.
    QTest::newRow("closing tag inside a string stays") << QStringList{"<script>// \"</p>\""}
        << QStringList{"tag#0:<script", "tag#0:>", "comment:// \"</p>\""} << true;
}

// A comment in a script region ends at the tag that ends the region: the
// tag is coloured as a tag and the region closes, in the scanner's state
// and in the tokens alike.
void tst_QxScanner::scriptCommentEndsWithScript()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, lastTokens);
    QFETCH(bool, inScriptAfter);
    TQxScanSettings set;
    set.TagMode = true;
    TFixture f(HtmlStyles(), lines, set);
    const int last = int(lines.size()) - 1;
    const TStyle s = f.After(last);
    QCOMPARE(s.InScript, inScriptAfter);
    // A comment may outlast the last line only while its region does; one that stayed open behind
    // the closing tag would turn the following markup into comment.
    QVERIFY(!s.InComment || inScriptAfter);
    QCOMPARE(f.Tokens(last), lastTokens);
}

void tst_QxScanner::scriptRegions_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("after");  // the open part of the state after the last line
    // With no region open the closing tag is coloured as a tag but has nothing to close, so the
    // state stays empty.
    QTest::newRow("closing tag without a region") << QStringList{"</script> <p>x"} << "-";
    // Regions do not nest: the second "<script>" changes nothing, and one closing tag is enough to
    // end the region.
    QTest::newRow("opening tag inside a region") << QStringList{"<script> a <script> b </script> <p>"} << "-";
    QTest::newRow("region left open") << QStringList{"<script> a <p> b"} << "script";
    // The link on the middle line contains "//", which must not start a line comment inside the
    // open block comment. The closer on the third line ends the comment and leaves just the
    // region.
    QTest::newRow("link line inside a script comment")
        << QStringList{"<script>/* see", "http://x.org/ and", "more */ var a;"} << "script";
    QTest::newRow("link line keeps the comment open")
        << QStringList{"<script>/* see", "http://x.org/ and"} << "comment script pair=2";
    // The HTML pair does not open in a script region, so what remains after both lines is the
    // region without a comment.
    QTest::newRow("html comment inside a region") << QStringList{"<script><!-- a", "b"} << "script";
    QTest::newRow("word right before the closing tag") << QStringList{"<script>a</script>"} << "-";
    QTest::newRow("tag left open") << QStringList{"<p class=x"} << "tag";
    // The closing tag ends the string along with the region. The second quote then stands in
    // markup outside a tag, where it opens nothing, so the line ends with an empty state.
    QTest::newRow("literal ends with the region") << QStringList{"<script>s = \"a </script> x \" <p>"} << "-";
    QTest::newRow("literal from the line above ends with the region")
        << QStringList{"<script>s = \"a", "b </script><p>"} << "-";
    QTest::newRow("string block ends with the region") << QStringList{"<script>s = `a", "b </script><p>"} << "-";
    // The second backtick closes the block before the tag is reached, and "</p>" does not end a
    // script region, so the region is what stays open.
    QTest::newRow("string block closed inside the region") << QStringList{"<script>s = `a", "b` </p>"} << "script";
}

// Script regions open and close with their tags only: the scanner's state
// after each line is the one the tokens end in.
void tst_QxScanner::scriptRegions()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, after);
    TQxScanSettings set;
    set.TagMode = true;
    // Some of the rows hold links, and UrlAware makes the scanner and the tokeniser treat them as
    // such.
    set.UrlAware = true;
    TFixture f(HtmlStyles(), lines, set);
    CompareTokenEndStates(f, lines);
    // The helper's failure does not stop this function, and going on would report a second failure
    // for the same row.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(OpenPart(f.After(int(lines.size()) - 1)), after);
}

void tst_QxScanner::tagModeCommentFollowedByTag()
{
    // The closer of an HTML comment is found even when a tag follows it.
    TQxScanSettings set;
    set.TagMode = true;
    TFixture f(HtmlStyles(), {QStringLiteral("<!-- a --> <p>b"), QStringLiteral("<!-- open"), QStringLiteral("x --> <p>")},
               set);
    QVERIFY(!f.After(0).InComment);
    QVERIFY(f.After(1).InComment);
    QVERIFY(!f.After(2).InComment);
    QCOMPARE(f.Tokens(0).first(), QStringLiteral("comment:<!--"));
    QCOMPARE(f.Tokens(0).last(), QStringLiteral("plain:b"));
}

void tst_QxScanner::urlLineKeepsLineComment()
{
    // With UrlAware on, a link on a line must not hide the comment rules from the scanner. The
    // first line must not leave a block comment open, and the third must still show its line
    // comment.
    TQxScanSettings set;
    set.UrlAware = true;
    TFixture f(CStyles(), {QStringLiteral("http://x.org /* no comment"), QStringLiteral("a"),
                           QStringLiteral("http://x.org // yes")},
               set);
    QVERIFY(!f.After(0).InComment);
    // The line comment is found (the state's flag is cleared at the line end).
    TStyle s;
    // Start column 1 with count -1 reads the line to its end as a partial scan. GetLineStyle could
    // not show InLineComment, because a whole-line scan clears it at the line end.
    f.Scanner.ScanLineState(2, 1, s, -1);
    QVERIFY(s.InLineComment);
    QVERIFY(s.IsUrl);
}

void tst_QxScanner::partialScan()
{
    TFixture f(CStyles(), {QStringLiteral("ab /* cd */ ef")});
    TStyle s;
    f.Scanner.ScanLineState(0, 1, s, 0);  // count 0: nothing
    QVERIFY(SameOpenState(s, TStyle()));
    f.Scanner.ScanLineState(0, 1, s, 5);  // "ab /*"
    QVERIFY(s.InComment);
    f.Scanner.ScanLineState(0, 6, s, -1);  // " cd */ ef"
    QVERIFY(!s.InComment);
    // A partial scan keeps a line comment open; the whole scan closes it.
    TFixture g(CStyles(), {QStringLiteral("a // c")});
    TStyle p;
    g.Scanner.ScanLineState(0, 1, p, -1);
    QVERIFY(p.InLineComment);
    TStyle w;
    g.Scanner.ScanLineState(0, 0, w, -1);
    QVERIFY(!w.InLineComment);
}

namespace {
// Counts line starts and fold calls and gathers the characters handed to CollectBrackets without
// filtering them. It names no wanted characters and its fold call returns false, so it never cuts
// a line short.
struct TCountingHooks : IQxScanHooks
{
    int Begins = 0, Folds = 0;
    QString Brackets;
    void BeginLineScan(int) override { ++Begins; }
    bool UpdateFoldNodes(QStringView, int, TStyle &) override { ++Folds; return false; }
    void CollectBrackets(QChar c, int) override { Brackets += c; }
};

} // namespace

void tst_QxScanner::hooksOnWholeLineScansOnly()
{
    // A "(" stands outside, inside a string and inside a comment, so the gathered characters show
    // which of the three the hook is told about.
    TFixture f(CStyles(), {QStringLiteral("f(a) { \"(\" /* ( */ }")});
    TCountingHooks hooks;
    f.Scanner.SetHooks(&hooks);
    TStyle s;
    f.Scanner.ScanLineState(0, 0, s, -1);
    QCOMPARE(hooks.Begins, 1);
    // Token starts outside literals and comments, each once (the comment
    // opener is seen before it opens).
    QCOMPARE(hooks.Brackets, QStringLiteral("f(a){\"/}"));
    QCOMPARE(hooks.Folds, 0);  // folding is off
    // The counters start again from zero, so what follows counts the partial scan alone, which
    // must not reach the hooks.
    hooks = TCountingHooks();
    TStyle p;
    f.Scanner.ScanLineState(0, 1, p, -1);
    QCOMPARE(hooks.Begins, 0);
    QVERIFY(hooks.Brackets.isEmpty());
}

namespace {
// Records every rest the fold hook is handed; a position is the rest length.
struct TFoldRecorder : IQxScanHooks
{
    // The rest handed to the hook runs to the end of the line, so its length together with the
    // line number identifies one position. Two equal pairs mean that the same place was handed
    // twice.
    QList<QPair<int, qsizetype>> Calls;
    QStringList Rests;
    QString StopAt;  // a rest starting with it ends the line
    bool UpdateFoldNodes(QStringView rest, int line, TStyle &) override
    {
        Calls.append({line, rest.size()});
        Rests << rest.toString();
        // Returning true tells the scanner to stop reading the line at this point.
        return !StopAt.isEmpty() && rest.startsWith(StopAt);
    }
    // The first position handed twice, empty when none.
    QString Duplicate() const
    {
        for (int i = 0; i < Calls.size(); ++i)
            for (int j = i + 1; j < Calls.size(); ++j)
                if (Calls[i] == Calls[j])
                    return QStringLiteral("line %1: \"%2\"").arg(Calls[i].first).arg(Rests[i]);
        return QString();
    }
};
} // namespace

void tst_QxScanner::foldHookOncePerPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("rests");
    QTest::addColumn<QString>("stopAt");
    // Every token start is handed once; blanks inside a run hand the text
    // behind them, and the next round must not hand it again.
    QTest::newRow("braces") << QStringLiteral("int get() { return value; }") << QString()
                            << QStringList{QStringLiteral("int get() { return value; }"), QStringLiteral("get() { return value; }"),
                                           QStringLiteral("() { return value; }"), QStringLiteral(") { return value; }"),
                                           QStringLiteral("{ return value; }"), QStringLiteral("return value; }"),
                                           QStringLiteral("value; }"), QStringLiteral("; }"), QStringLiteral("}")}
                            << QString();
    QTest::newRow("end-word") << QStringLiteral("End Sub") << QString()
                              << QStringList{QStringLiteral("End Sub"), QStringLiteral("Sub")} << QString();
    // Two blanks in a row give two calls: the first blank hands " b", the text behind it, and the
    // second hands "b". The token start at "b" must not add a third.
    QTest::newRow("two-blanks") << QStringLiteral("a  b") << QString()
                                << QStringList{QStringLiteral("a  b"), QStringLiteral(" b"), QStringLiteral("b")} << QString();
    QTest::newRow("region-markers") << QStringLiteral("x = y z") << QStringLiteral("//#region")
                                    << QStringList{QStringLiteral("x = y z"), QStringLiteral("= y z"), QStringLiteral("y z"),
                                                   QStringLiteral("z")}
                                    << QString();
    // A region hook that ends the line behind a blank is obeyed there: the
    // comment opener after it is never reached.
    QTest::newRow("region-stop") << QStringLiteral("x y /* z") << QStringLiteral("//#region")
                                 << QStringList{QStringLiteral("x y /* z"), QStringLiteral("y /* z")} << QStringLiteral("y");
}

void tst_QxScanner::foldHookOncePerPosition()
{
    QFETCH(QString, text);
    QFETCH(QString, region);
    QFETCH(QStringList, rests);
    QFETCH(QString, stopAt);
    auto styles = CStyles();
    styles->RegionCommentStart = region;
    TQxScanSettings set;
    set.Folding = true;
    TFixture f(styles, {text});
    // The fixture was built with default settings, and the second SetSyntax puts in the ones with
    // folding on. Without Folding the fold hook is not called at all, as hooksOnWholeLineScansOnly
    // checks.
    f.Scanner.SetSyntax(styles, set);
    TFoldRecorder hooks;
    hooks.StopAt = stopAt;
    f.Scanner.SetHooks(&hooks);
    TStyle s;
    f.Scanner.ScanLineState(0, 0, s, -1);
    QVERIFY2(hooks.Duplicate().isEmpty(), qPrintable(hooks.Duplicate()));
    QCOMPARE(hooks.Rests, rests);
    QCOMPARE(s.InComment, text.contains(QLatin1String("/*")) && stopAt.isEmpty());
}

void tst_QxScanner::foldHookOnShippedSamples_data()
{
    QTest::addColumn<QString>("syntax");
    for (const char *name : {"CPP", "VisualBasic", "Pascal", "Python", "JavaScript", "SQL"})
        QTest::newRow(name) << (qx::test::SourceDir() + QStringLiteral("/data/Syntax/%1.syx")).arg(QLatin1String(name));
}

// Each sample line hands every position to the fold hook once, whatever the
// model's comment, literal and block rules.
void tst_QxScanner::foldHookOnShippedSamples()
{
    QFETCH(QString, syntax);
    QVERIFY2(QFileInfo(syntax).isFile(), qPrintable(syntax));
    TQxSyntaxSwitches sw;
    TQxSyntax reader;
    QStringList sample, info;
    // The syntax file supplies both the rules and the sample text, so the test scans each language
    // with text written for it.
    reader.LoadSyntaxForOptions(sw, syntax, QFileInfo(syntax).completeBaseName(), sample, info);
    QVERIFY(!sample.isEmpty());
    TQxScanSettings set;
    set.TagMode = sw.TagMode;
    set.CaseSensitive = sw.CaseSensitive;
    set.Folding = true;
    TQxStringListSource src(&sample);
    TQxLineScanner scanner;
    scanner.SetSyntax(sw.Styles, set);
    scanner.SetSource(&src);
    scanner.LinesChanged();
    TFoldRecorder hooks;
    scanner.SetHooks(&hooks);
    TStyle s;
    // The state of the last line depends on the lines above it, so this one request makes the
    // scanner run through the sample and call the hook on the way.
    scanner.GetLineStyle(int(sample.size()) - 1, s);
    // Without this check a scanner that never called the hook would pass, as an empty list has no
    // duplicates.
    QVERIFY(!hooks.Calls.isEmpty());
    QVERIFY2(hooks.Duplicate().isEmpty(), qPrintable(hooks.Duplicate()));
}

void tst_QxScanner::wrappedRowContinuesLineComment()
{
    // Rows 1 and 2 are pieces of one line.
    QStringList lines{QStringLiteral("x"), QStringLiteral("a // long comm"), QStringLiteral("ent /* int"),
                      QStringLiteral("int")};
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(CStyles(), TQxScanSettings());
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    sc.GetLineStyle(0, s);
    // The last argument tells whether the piece ends its line. With false the line comment stays
    // in the state for the next row; with true the line-end step runs and clears it.
    sc.ScanPiece(lines[1], s, false);
    QVERIFY(s.InLineComment);  // kept for the next row
    // The tokeniser needs the state in front of the second piece, and the next scan overwrites s,
    // so it is copied first.
    TStyle st = s;
    sc.ScanPiece(lines[2], s, true);
    QVERIFY(!s.InLineComment);
    QVERIFY(!s.InComment);  // the opener on the continued row is comment text
    TQxLineTokenizer t(sc.Index(), TQxColourSettings());
    std::vector<TQxToken> out;
    t.TokeniseLine(lines[2], st, TQxTokenOptions(), out);
    for (const TQxToken &k : out)
        QCOMPARE(k.Role, TQxTokenRole::Comment);
}

// A row that continues a wrapped line inside a line comment in a script
// region: the comment still ends where the region does.
void tst_QxScanner::wrappedScriptCommentEndsWithScript()
{
    // Rows 1 and 2 are pieces of one line.
    QStringList lines{QStringLiteral("<script>"), QStringLiteral("a; // long comm"),
                      QStringLiteral("ent </script><p>x"), QStringLiteral("y")};
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    TQxScanSettings set;
    set.TagMode = true;
    sc.SetSyntax(HtmlStyles(), set);
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    sc.GetLineStyle(0, s);
    sc.ScanPiece(lines[1], s, false);
    QVERIFY(s.InLineComment);
    QVERIFY(s.InScript);
    // Kept for the tokeniser, which has to start the second row from the same place as the scan
    // that follows.
    const TStyle continued = s;
    sc.ScanPiece(lines[2], s, true);
    QVERIFY(!s.InScript);
    QVERIFY(!s.InLineComment);
    TQxLineTokenizer t(sc.Index(), TQxColourSettings());
    std::vector<TQxToken> out;
    TStyle st = continued;
    t.TokeniseLine(lines[2], st, TQxTokenOptions(), out);
    QStringList roles;
    for (const TQxToken &k : out)
        roles << QLatin1String(TokenRoleName(k.Role)) + QLatin1Char(':') + lines[2].mid(k.Start, k.Length);
    // The role names are joined here without group numbers, so the tags read "tag:" and not
    // "tag#0:" as they do in lists made by TFixture::Tokens.
    QCOMPARE(roles, (QStringList{"comment:ent ", "tag:</script", "tag:>", "tag:<p", "tag:>", "plain:x"}));
    QVERIFY(!st.InScript);
}

// A piece of a line scanned on request: a piece that goes on keeps what the
// line keeps open (a line comment, a string open on the line), the last
// piece closes it as the whole line does, and no hook is asked.
void tst_QxScanner::piecesScanAsJoinedRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("tags");
    QTest::newRow("line comment") << QStringList{QStringLiteral("x"), QStringLiteral("a // long comm"),
                                                 QStringLiteral("ent /* int"), QStringLiteral("int")}
                                  << false;
    // The first string crosses the border between the pieces, and the second is still open where
    // the line ends. The row thus covers both a literal carried into the next piece and one that
    // the line end has to deal with.
    QTest::newRow("string open on the line")
        << QStringList{QStringLiteral("x"), QStringLiteral("s = \"a str"), QStringLiteral("ing\" + \"ope"),
                       QStringLiteral("n")}
        << false;
    QTest::newRow("block comment") << QStringList{QStringLiteral("x"), QStringLiteral("a /* long"),
                                                  QStringLiteral(" comment"), QStringLiteral("int */ y")}
                                   << false;
    QTest::newRow("script comment") << QStringList{QStringLiteral("<script>"), QStringLiteral("a; // long comm"),
                                                   QStringLiteral("ent </script><p>x"), QStringLiteral("y")}
                                    << true;
    // The backtick block opens in the first piece and closes in the second, where "<p cla" follows
    // it inside the script region.
    QTest::newRow("tag and template") << QStringList{QStringLiteral("<script>"), QStringLiteral("v = `tem"),
                                                     QStringLiteral("plate` <p cla"), QStringLiteral("ss=\"a\">")}
                                      << true;
}

void tst_QxScanner::piecesScanAsJoinedRows()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, tags);
    TQxScanSettings set;
    set.TagMode = tags;
    // Rows 1 and 2 are pieces of one line: scanned as pieces, the first
    // going on, they end as the whole line does.
    const QString whole = rows[1] + rows[2];
    // The reference text has the two pieces joined into one line. A separate fixture scans it, so
    // the scanner under test gets its start state from outside and has no line of its own to scan.
    QStringList wholeLines{rows[0], whole};
    TFixture plain(tags ? HtmlStyles() : CStyles(), wholeLines, set);
    const TStyle start = plain.After(0);
    const TStyle want = plain.After(1);

    TQxStringListSource source(&rows);
    TQxLineScanner pieces;
    pieces.SetSyntax(tags ? HtmlStyles() : CStyles(), set);
    pieces.SetSource(&source);
    pieces.LinesChanged();
    TCountingHooks pieceHooks;
    pieces.SetHooks(&pieceHooks);
    TStyle s = start;
    pieces.ScanPiece(rows[1], s, false);
    pieces.ScanPiece(rows[2], s, true);
    // Valid is taken over before the comparison, which leaves the result of the rules as the thing
    // compared.
    s.Valid = want.Valid;
    QVERIFY2(s == want, qPrintable(DumpStyle(s) + QStringLiteral(" / ") + DumpStyle(want)));
    QCOMPARE(pieceHooks.Begins, 0);
    QVERIFY(pieceHooks.Brackets.isEmpty());
    // Pieces are counted apart from lines: two calls of ScanPiece give 2 in ScannedPieces and
    // leave ScannedLines at 0.
    QCOMPARE(pieces.ScannedLines, 0);
    QCOMPARE(pieces.ScannedPieces, 2);

    // One piece that ends its line is the line scanned whole.
    TStyle one = start;
    pieces.ScanPiece(whole, one, true);
    one.Valid = want.Valid;
    QVERIFY2(one == want, qPrintable(DumpStyle(one) + QStringLiteral(" / ") + DumpStyle(want)));
}

void tst_QxScanner::noStylesNoState()
{
    auto s = CStyles();
    s->SyntaxName.clear();
    TFixture f(s, {QStringLiteral("/* open"), QStringLiteral("x")});
    QVERIFY(!f.After(0).InComment);
    QCOMPARE(f.Scanner.ScannedLines, 0);
    QCOMPARE(f.Tokens(0), QStringList{QStringLiteral("plain:/* open")});
}

void tst_QxScanner::blocks()
{
    auto s = CStyles();
    TBlock php;
    php.BlockStart = QStringLiteral("<?");
    php.BlockEnd = QStringLiteral("?>");
    php.Color = 0x123456;
    TBlock var;
    var.BlockStart = QStringLiteral("$");
    // A block without an end covers the word behind its opener. In "$name x" it takes "$" and
    // "name", and "x" belongs to the surrounding "<?" block again.
    var.Color = 0x654321;
    TBlock heredoc;
    heredoc.BlockStart = QStringLiteral("<<<");
    heredoc.BlockEnd = QStringLiteral("EOT");
    heredoc.AsString = true;
    // Blocks are numbered from 1 in this order, so "<?" is 1, "$" is 2 and "<<<" is 3, with -1 for
    // none. Reordering the list changes the numbers expected below.
    s->Blocks = {php, var, heredoc};
    TFixture f(s, {QStringLiteral("a <? int $name x"), QStringLiteral("?> b <<< int"), QStringLiteral("q EOT int")});
    const TStyle s0 = f.After(0);
    QCOMPARE(s0.BlockState.Block, 1);
    QVERIFY(!s0.BlockState.BlockAsString);
    // Keywords keep their colour inside a block that is not a string, while other words take the
    // block's role. Thus "int" is keyword#0 and "x" is block.
    QCOMPARE(f.Tokens(0), (QStringList{QStringLiteral("plain:a"), QStringLiteral("block:<?"),
                                       QStringLiteral("keyword#0:int"), QStringLiteral("block-string:$"),
                                       QStringLiteral("block-string:name"), QStringLiteral("block:x")}));
    const TStyle s1 = f.After(1);
    QCOMPARE(s1.BlockState.Block, 3);
    QVERIFY(s1.BlockState.BlockAsString);
    // The string block holds its text and its closer in one token, and the keyword rule applies
    // again directly after "EOT". The "int" that follows "<<<" on the line above is swallowed by
    // the block.
    QCOMPARE(f.Tokens(2), (QStringList{QStringLiteral("block-string:q EOT"), QStringLiteral("keyword#0:int")}));
    QCOMPARE(f.After(2).BlockState.Block, -1);
}

void tst_QxScanner::stringBlockTakesItsText_data()
{
    QTest::addColumn<QString>("second");       // the line after 's = """doc'
    QTest::addColumn<QStringList>("tokens");   // of that line
    QTest::newRow("line comment opener")
        << "// not a comment \"\"\" int" << QStringList{"block-string:// not a comment \"\"\"", "keyword#0:int"};
    QTest::newRow("block comment opener")
        << "/* not a comment \"\"\" int" << QStringList{"block-string:/* not a comment \"\"\"", "keyword#0:int"};
    // A single quote character in the block is text, although it is the model's string delimiter;
    // three in a row close the block.
    QTest::newRow("string delimiter") << "\" \"\"\" int" << QStringList{"block-string:\" \"\"\"", "keyword#0:int"};
    QTest::newRow("closer first") << "\"\"\" // c" << QStringList{"block-string:\"\"\"", "comment:// c"};
}

// A string block carried over from the line above takes every character up
// to its closer: no comment or literal opens inside it, in the scanner's
// state as in the colours.
void tst_QxScanner::stringBlockTakesItsText()
{
    QFETCH(QString, second);
    QFETCH(QStringList, tokens);
    auto s = CStyles();
    TBlock triple;
    triple.BlockStart = QStringLiteral("\"\"\"");
    triple.BlockEnd = triple.BlockStart;
    triple.AsString = true;
    s->Blocks = {triple};
    TFixture f(s, {QStringLiteral("s = \"\"\"doc"), second, QStringLiteral("x")});
    // The block opener begins with the string delimiter. Block 1 being open shows that the three
    // quotes were read as the block's start and not as an empty string followed by an open one.
    QCOMPARE(f.After(0).BlockState.Block, 1);
    const TStyle after = f.After(1);
    QCOMPARE(after.BlockState.Block, -1);
    QVERIFY(!after.InComment);
    QCOMPARE(after.StringKind, -1);
    QCOMPARE(f.Tokens(1), tokens);
}

void tst_QxScanner::tokens_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first group wins") << false << "int NULL"
                                      << QStringList{"keyword#0:int", "keyword#1:NULL"};
    QTest::newRow("case-insensitive keyword") << false << "RETURN Int"
                                              << QStringList{"keyword#0:RETURN", "keyword#0:Int"};
    QTest::newRow("case-sensitive keyword") << true << "RETURN return"
                                            << QStringList{"plain:RETURN", "keyword#0:return"};
    QTest::newRow("double escape closes") << false << R"(s = "a\\" int)"
                                          << QStringList{"plain:s", "symbol:=", "string:\"", "string:a\\\\",
                                                         "string:\"", "keyword#0:int"};
    // Here one backslash escapes the quote, so the string goes on to the third quote. The text is
    // split behind the escaped character, which gives a\" and b as separate string tokens.
    QTest::newRow("escaped quote skipped") << false << R"("a\"b" x)"
                                           << QStringList{"string:\"", "string:a\\\"", "string:b", "string:\"",
                                                          "plain:x"};
    QTest::newRow("pairs A and B") << false << "(* a *) int { b }"
                                   << QStringList{"comment:(*", "comment:a ", "comment:*)", "keyword#0:int",
                                                  "comment:{", "comment:b ", "comment:}"};
    QTest::newRow("word cut at symbol") << false << "foo(bar);"
                                        << QStringList{"plain:foo", "symbol:(", "plain:bar", "symbol:)",
                                                       "symbol:;"};
    QTest::newRow("char literal") << false << "c = 'x';"
                                  << QStringList{"plain:c", "symbol:=", "char:'", "char:x", "char:'", "symbol:;"};
}

void tst_QxScanner::tokens()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    auto s = CStyles();
    // This row needs its own comment pairs, and they are chosen by its name. Renaming the row in
    // tokens_data without changing the name here would run it with the C-like rules.
    if (QByteArray(QTest::currentDataTag()) == "pairs A and B") {
        s->CommentStartA = QStringLiteral("(*");
        s->CommentEndA = QStringLiteral("*)");
        s->CommentStartB = QStringLiteral("{");
        s->CommentEndB = QStringLiteral("}");
        // The symbol list shrinks to ";" so that brackets and "*" have no meaning in this row
        // besides opening and closing comments.
        s->Symbols = QStringLiteral(";");
    }
    TQxScanSettings set;
    set.CaseSensitive = caseSensitive;
    TFixture f(s, {line}, set);
    QCOMPARE(f.Tokens(0), expected);
}

void tst_QxScanner::numbers_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    // The prefix and the hex digits behind it count together: "0x1F" is 4 characters, and "+" ends
    // it.
    QTest::newRow("hex") << "0123456789" << "0x" << "0x1F+" << 4;
    QTest::newRow("exponent") << "0123456789" << "" << "12E5;" << 4;
    // A dot belongs to a number only if Numbers contains it. Without it "1.5" stops after the "1";
    // with it, in the next row, all 3 characters count.
    QTest::newRow("no dot") << "0123456789" << "" << "1.5" << 1;
    QTest::newRow("dot allowed") << "0123456789." << "" << "1.5" << 3;
    // A second dot does not cut the number at "1.2": the result falls back to the digits before
    // the first dot, so the length is 1.
    QTest::newRow("second dot") << "0123456789." << "" << "1.2.3" << 1;
    // The underscore is accepted between digits although Numbers does not list it, so "1_000"
    // gives 5 and the "x" ends it.
    QTest::newRow("underscore") << "0123456789" << "" << "1_000x" << 5;
    // An exponent letter needs a digit in front of it. A length of 0 says that no number starts
    // here.
    QTest::newRow("not a number") << "0123456789" << "" << "E5" << 0;
    // An empty digit list turns number recognition off, so plain digits give 0 as well.
    QTest::newRow("empty numbers") << "" << "" << "123" << 0;
    QTest::newRow("dollar hex") << "0123456789" << "$" << "$ff;" << 3;
}

void tst_QxScanner::numbers()
{
    QFETCH(QString, numbers);
    QFETCH(QString, hex);
    QFETCH(QString, text);
    QFETCH(int, length);
    auto s = CStyles();
    s->Numbers = numbers;
    s->HexIdentifier = hex;
    // NumberLength is tested on an index made directly from the styles, without a scanner or any
    // lines.
    TQxSyntaxIndex ix(s, TQxScanSettings());
    TQxLineTokenizer t(ix, TQxColourSettings());
    QCOMPARE(t.NumberLength(text), length);
}

void tst_QxScanner::marksAndUrls()
{
    TQxScanSettings set;
    set.UrlAware = true;
    TFixture f(CStyles(), {QString()}, set);
    TQxLineTokenizer t(f.Scanner.Index(), TQxColourSettings());
    // The tokeniser gets the text as it is displayed, with tabs expanded to a width of 4 and the
    // line-break mark added at the end. With the last argument true the tab character itself stays
    // at index 1, where it can be shown as a mark.
    const QString display = ExpandTabs(QStringLiteral("a\tsee (www.x.org/p) b") + QChar(0x00B6), 4, true);
    QCOMPARE(display.indexOf(QLatin1Char('\t')), 1);
    TQxTokenOptions opt;
    opt.ShowTabs = true;
    opt.ShowLineBreak = true;
    std::vector<TQxToken> out;
    TStyle st;
    t.TokeniseLine(display, st, opt, out);
    QStringList r;
    for (const TQxToken &k : out)
        if (!display.mid(k.Start, k.Length).trimmed().isEmpty() || k.Role == TQxTokenRole::Mark)
            r << QLatin1String(TokenRoleName(k.Role)) + QLatin1Char(':') + display.mid(k.Start, k.Length);
    // The link ends before the closing bracket around it, which remains a symbol.
    QCOMPARE(r, (QStringList{"plain:a", "mark:\t", "plain:see", "symbol:(", "url:www.x.org/p", "symbol:)",
                             "plain:b", QStringLiteral("mark:") + QChar(0x00B6)}));
    // The URL takes the URL style.
    for (const TQxToken &k : out)
        if (k.Role == TQxTokenRole::Url) {
            // These are the values of a default TQxColourSettings, so they change with its
            // defaults and not with the syntax model.
            QCOMPARE(k.Color, TColor(0xFF0000));
            QCOMPARE(k.Style, TFontStyles(fsUnderline));
        }
    // A line wholly inside the selection is one token.
    out.clear();
    TQxTokenOptions whole;
    // With the whole line selected the rules are not applied token by token, so even a line with a
    // keyword and a comment gives one token.
    whole.WholeLineSelected = true;
    TStyle st2;
    t.TokeniseLine(QStringLiteral("int x; // c"), st2, whole, out);
    QCOMPARE(out.size(), size_t(1));
    // Complex script: the rest of the segment is one token.
    out.clear();
    TStyle st3;
    const QString arabic = QStringLiteral("x \u0645\u0631\u062D\u0628\u0627 y;");
    t.TokeniseLine(arabic, st3, TQxTokenOptions(), out);
    QVERIFY(out.back().Complex);
    // The complex token starts at the first Arabic letter and takes in the Latin text and the
    // symbol behind it, up to the end of the line.
    QCOMPARE(arabic.mid(out.back().Start), QStringLiteral("\u0645\u0631\u062D\u0628\u0627 y;"));
}

void tst_QxScanner::linkTextIsWalked_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("lastTokens");  // of the last line
    QTest::newRow("comment closer inside a link")
        << QStringList{"/* see", "x http://x.org/a*/ int"} << QStringList{"comment:x ", "url:http://x.org/a*/",
                                                                       "keyword#0:int"};
    QTest::newRow("comment opener inside a link")
        << QStringList{"int www.x.org/a/* int", "x */"} << QStringList{"comment:x ", "comment:*/"};
    QTest::newRow("line comment opener inside a link")
        << QStringList{"a: http://x.org/ int"} << QStringList{"plain:a:", "url:http://x.org/", "comment: int"};
    QTest::newRow("link inside a literal")
        << QStringList{"s = \"http://x.org/\" int"}
        << QStringList{"plain:s", "symbol:=", "string:\"", "string:http://x.org/", "string:\"", "keyword#0:int"};
    // Complex script normally takes the rest of its segment into one token. A link ends that
    // segment, so the letter and the blank form one token and the link the next.
    QTest::newRow("link after complex script")
        << QStringList{"\u0645 http://x.org/*"} << QStringList{"plain:\u0645 ", "url:http://x.org/*"};
}

// A link is one token of its own, yet the rules walk its text: an opener or
// closer inside it counts, as it does for the scanner.
void tst_QxScanner::linkTextIsWalked()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, lastTokens);
    TQxScanSettings set;
    set.UrlAware = true;
    TFixture f(CStyles(), lines, set);
    CompareTokenEndStates(f, lines);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.Tokens(int(lines.size()) - 1), lastTokens);
}

void tst_QxScanner::selectionSplit()
{
    TQxToken tok;
    tok.Start = 4;
    tok.Length = 6;  // columns 4..9
    const TQxSelectionSpan first = SelectionOnLine(2, 6, 2, 3, 5, false, 20);
    QCOMPARE(first.First, 6);
    const TQxTokenParts p = SplitBySelection(tok, first);
    QCOMPARE(p.Before, 2);
    QCOMPARE(p.Selected, 4);
    QCOMPARE(p.After, 0);
    const TQxSelectionSpan middle = SelectionOnLine(3, 6, 2, 3, 5, false, 20);
    QVERIFY(middle.WholeLine);
    // The end column is not part of the selection: with an end at 7 the token's columns 4, 5 and 6
    // are selected, and 7, 8 and 9 are left over.
    const TQxSelectionSpan last = SelectionOnLine(5, 6, 2, 7, 5, false, 20);
    const TQxTokenParts q = SplitBySelection(tok, last);
    QCOMPARE(q.Before, 0);
    QCOMPARE(q.Selected, 3);
    QCOMPARE(q.After, 3);
    const TQxSelectionSpan column = SelectionOnLine(3, 8, 2, 5, 5, true, 20);
    QCOMPARE(column.First, 5);
    QCOMPARE(column.Last, 8);
    QCOMPARE(SelectionOnLine(7, 6, 2, 3, 5, false, 20).First, -1);
    const TQxPaintColours pc;
    QCOMPARE(LineBackground(pc, 0xFFFFFF, true, false), TColor(0xF0FBFF));
    // With the last flag set the background passed in comes back unchanged, although the flag
    // before it asks for the special line colour.
    QCOMPARE(LineBackground(pc, 0xFFFFFF, true, true), TColor(0xFFFFFF));
    QCOMPARE(BracketBackground(pc, true), TColor(0xC0C0C0));
    QCOMPARE(BracketBackground(pc, false), TColor(0x00AABEFF));
}

// Any text: the scan ends, and the tokens cover each line exactly once, in order.
namespace {
// Brackets at token starts, with or without naming the characters it wants.
struct TBracketHooks : IQxScanHooks
{
    bool Filtered = false;
    QString Seen;
    // The hook sorts out brackets itself, because without a table it is handed other characters
    // too. Seen then holds the same kind of characters in both modes and the two can be compared
    // directly.
    void CollectBrackets(QChar c, int) override
    {
        if (QStringLiteral("(){}[]").contains(c))
            Seen += c;
    }
    // A null table asks for all token starts. Otherwise entry c is 1 for a character code the hook
    // wants, and the scanner may leave out the rest.
    const std::uint8_t *BracketChars() const override
    {
        // The table is static, so the pointer handed out stays valid after the function returns,
        // and it is filled just once.
        static const auto table = [] {
            std::array<std::uint8_t, 256> t{};
            for (char c : {'(', ')', '{', '}', '[', ']'})
                t[std::size_t(c)] = 1;
            return t;
        }();
        return Filtered ? table.data() : nullptr;
    }
};
} // namespace

void tst_QxScanner::bracketHookFilterKeepsRounds()
{
    // Openers that begin with letters count only where a round of the scan
    // starts, never inside a run ("lorem" opens no comment): a hook that
    // names its characters must see the same brackets and leave the same
    // states as one that is handed every token start.
    auto styles = WordOpenerStyles();
    // The letters can form "rem", "beg" and "end", alone or inside longer words. U+0416 lies
    // beyond the 256 entries of the table and U+0001 is a control character below the blank, so
    // both ends of the character range are tried.
    const QString alphabet = QStringLiteral("aremgbnd  \t(){}[]/*\"'\\x_;") + QChar(0x0416) + QChar(0x01);
    QRandomGenerator rng(77);
    for (int round = 0; round < 40; ++round) {
        const QStringList lines = RandomLines(rng, alphabet, 30, 40);
        // Three scanners read the same lines: one with a hook that names no characters, one with a
        // hook that does, and one with no hook. Their states must agree, as watching a scan may
        // not change its result.
        TFixture all(styles, lines), named(styles, lines), none(styles, lines);
        TBracketHooks allHooks, namedHooks;
        namedHooks.Filtered = true;
        all.Scanner.SetHooks(&allHooks);
        named.Scanner.SetHooks(&namedHooks);
        TStyle a, n, z;
        for (int i = 0; i < lines.size(); ++i) {
            // An observed scan takes every round in full: a partial scan from
            // the same state must end where it does.
            struct : IQxTokenObserver {
                void StateAt(qsizetype, qsizetype, const TStyle &) override {}
            } observer;
            // Both extra scans start from copies, taken before the whole-line scan below moves a
            // on to the next line. They run on the scanner of allHooks only, so if they reported
            // brackets, Seen would no longer match the other hook's at the end of the round.
            TStyle observed = a, quick = a;
            all.Scanner.ScanLineObserved(i, observed, observer);
            all.Scanner.ScanLineState(i, 1, quick, -1);
            QVERIFY2(observed == quick, qPrintable(lines.at(i)));
            all.Scanner.ScanLineState(i, 0, a, -1);
            named.Scanner.ScanLineState(i, 0, n, -1);
            none.Scanner.ScanLineState(i, 0, z, -1);
            // The message shows the lines from the first to the current one, because the state
            // carried down from above is part of the input.
            QVERIFY2(a == n, qPrintable(lines.mid(0, i + 1).join(QLatin1Char('|'))));
            QVERIFY2(a == z, qPrintable(lines.mid(0, i + 1).join(QLatin1Char('|'))));
        }
        QCOMPARE(namedHooks.Seen, allHooks.Seen);
    }
}

namespace {
// A fold hook that acts only on rests beginning with one of Acts (above
// U+0020; any character beyond Latin-1 counts too), with or without naming
// them to the scanner. Its log holds what it acts on and the brackets, in
// order; Reached the lines it was called on (or told of). A rest beginning
// with "e" makes it skip the next call, whatever that is, as a pair of fold
// words does: it names no characters until then. A rest beginning with Stop
// ends the line.
struct TFoldFilterHooks : IQxScanHooks
{
    bool Filtered = false;
    QString Acts, Stop;
    bool Skip = false;
    QStringList Log;
    QSet<int> Reached;
    std::array<std::uint8_t, 256> Table{};

    // Turns Acts into the table that both the hook and the scanner use. It has to run after Acts
    // is set and before the first scan. Characters from U+0100 up have no entry; UpdateFoldNodes
    // treats them as wanted in any case.
    void Prepare()
    {
        Table.fill(0);
        for (QChar c : Acts)
            if (c.unicode() < 256)
                Table[c.unicode()] = 1;
    }
    // Skips the characters below U+0021, control characters included, so that a rest handed at a
    // blank is judged by the first character behind it. The result is a view into rest and no
    // copy.
    static QStringView Trimmed(QStringView rest)
    {
        qsizetype i = 0;
        while (i < rest.size() && rest[i].unicode() < 33)
            ++i;
        return rest.mid(i);
    }
    bool UpdateFoldNodes(QStringView rest, int line, TStyle &state) override
    {
        Reached.insert(line);
        const QStringView t = Trimmed(rest);
        // A pending skip is used up by whatever call comes next, before the character is looked
        // at. One call too many or too few would thus shift the log, which makes a wrong filter
        // visible.
        if (Skip) {
            Skip = false;
            Log << QStringLiteral("skip %1:%2").arg(line).arg(rest.toString());
            return false;
        }
        // This is the test the scanner may carry out in advance with the table. Both must agree,
        // or the filtered hook would miss calls that the other one logs.
        if (t.isEmpty() || (t[0].unicode() < 256 && !Table[t[0].unicode()]))
            return false;
        // The log includes the comment and string state at the moment of the call. A hook called
        // after an opener has taken effect, instead of before, would leave a different entry.
        Log << QStringLiteral("fold %1:%2 %3%4").arg(line).arg(rest.toString()).arg(state.InComment).arg(state.StringKind);
        // Only a small "e" starts the skip; the "E" in the "words" row is logged without one.
        Skip = t.startsWith(QLatin1Char('e'));
        return !Stop.isEmpty() && t.startsWith(Stop);
    }
    void CollectBrackets(QChar c, int line) override { Log << QStringLiteral("bracket %1:%2").arg(line).arg(c); }
    // While a skip is pending no table is given, so the scanner has to hand over the very next
    // position. With the table still in place that call could be filtered out, and the skip would
    // then hit a later one. The answer can change within a line, so it must be asked for again
    // after a call.
    const std::uint8_t *FoldChars() override { return Filtered && !Skip ? Table.data() : nullptr; }
    // Keeps a line in Reached even if the filter left no call to make on it, so the set can match
    // that of the hook that is called at each token start.
    void FoldReach(int line) override { Reached.insert(line); }
};
} // namespace

void tst_QxScanner::foldCharFilterKeepsFoldCalls_data()
{
    QTest::addColumn<QString>("acts");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("stop");
    QTest::newRow("braces") << QStringLiteral("{}") << QString() << QString();
    QTest::newRow("words") << QStringLiteral("beBE{") << QString() << QString();
    // Characters that open comments or literals too: the hook must see them
    // before the comment rule takes them.
    QTest::newRow("openers") << QStringLiteral("/\"'b") << QString() << QString();
    // U+00E9 is beyond ASCII but within the 256 entries, so it has to be found by its table entry
    // and not by the rule for higher characters.
    QTest::newRow("latin-1") << QStringLiteral("}") + QChar(0xE9) << QString() << QString();
    // The hook acts on the character that also begins the region marker and ends the line there,
    // so filtering, region search and an early stop meet at one position.
    QTest::newRow("region markers") << QStringLiteral("#b}") << QStringLiteral("#r") << QStringLiteral("#");
    QTest::newRow("region words") << QStringLiteral("be") << QStringLiteral("b") << QStringLiteral("be");
}

// A hook that names the characters it acts on must see the same calls, in
// the same order among the brackets, on the same lines, and the scan must
// leave the same states as with a hook handed every token start.
void tst_QxScanner::foldCharFilterKeepsFoldCalls()
{
    QFETCH(QString, acts);
    QFETCH(QString, region);
    QFETCH(QString, stop);
    // Openers that begin with letters as well.
    auto styles = WordOpenerStyles();
    styles->RegionCommentStart = region;
    TQxScanSettings set;
    set.Folding = true;
    const QString alphabet = QStringLiteral("abegnrmdBE #  \t\t(){}[]/*\"'\\x_;=") + QChar(0x0416) + QChar(0xE9)
        + QChar(0x01);
    QRandomGenerator rng(4711);
    for (int round = 0; round < 60; ++round) {
        const QStringList lines = RandomLines(rng, alphabet, 24, 36);
        TFixture all(styles, lines, set), named(styles, lines, set);
        TFoldFilterHooks allHooks, namedHooks;
        for (TFoldFilterHooks *h : {&allHooks, &namedHooks}) {
            h->Acts = acts;
            h->Stop = stop;
            h->Prepare();
        }
        namedHooks.Filtered = true;
        all.Scanner.SetHooks(&allHooks);
        named.Scanner.SetHooks(&namedHooks);
        // Each scanner carries its own state from line to line. After a first difference the later
        // lines would differ as well, so the test compares after each line and stops at the first
        // one.
        TStyle a, n;
        for (int i = 0; i < lines.size(); ++i) {
            all.Scanner.ScanLineState(i, 0, a, -1);
            named.Scanner.ScanLineState(i, 0, n, -1);
            const QString where = lines.mid(0, i + 1).join(QLatin1Char('|'));
            QVERIFY2(a == n, qPrintable(where));
            // The logs grow over the whole round and are compared in full, which covers the order
            // of fold calls and brackets among each other as well as their number.
            QVERIFY2(namedHooks.Log == allHooks.Log, qPrintable(where));
        }
        // Both hooks must know of the same lines, whether by a call or by FoldReach.
        QCOMPARE(namedHooks.Reached, allHooks.Reached);
    }
}


void tst_QxScanner::wordOpenersStartWords_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("inComment");  // after the line: "/*" was not inside a line comment
    QTest::newRow("inside a word") << "lorem /* x" << true;
    // Digits belong to a word just as letters do, so "x1rem" is one word and its "rem" does not
    // count.
    QTest::newRow("behind digits") << "x1rem /* x" << true;
    QTest::newRow("behind a blank") << "a rem /* x" << false;
    QTest::newRow("behind a tab") << "a\trem /* x" << false;
    QTest::newRow("behind a symbol") << "a;rem /* x" << false;
    QTest::newRow("at the start") << "rem /* x" << false;
}

// An opener that begins with a word character counts only where a word
// starts, whether the fold scan splits runs at blanks or not, in the
// scanner's state and in the tokens alike.
void tst_QxScanner::wordOpenersStartWords()
{
    QFETCH(QString, line);
    QFETCH(bool, inComment);
    TFixture plain(WordOpenerStyles(), {line});
    TQxScanSettings set;
    set.Folding = true;
    TFixture folding(WordOpenerStyles(), {line}, set);
    // The plain interface serves as a hook that does nothing. It is needed because the fold scan,
    // which splits runs of text at blanks, is what this scanner is meant to take.
    IQxScanHooks hooks;
    folding.Scanner.SetHooks(&hooks);
    QCOMPARE(plain.After(0).InComment, inComment);
    QCOMPARE(folding.After(0).InComment, inComment);
    TQxLineTokenizer t(plain.Scanner.Index(), TQxColourSettings());
    std::vector<TQxToken> out;
    TStyle st;
    t.TokeniseLine(line, st, TQxTokenOptions(), out);
    // The tokeniser's state has not been closed at the line end, so a line comment may still be
    // open in it. It is excluded here, since the expected value speaks of a block comment alone.
    QCOMPARE(st.InComment && !st.InLineComment, inComment);
}

void tst_QxScanner::wordOpenersAgree()
{
    // "lo" in front of "rem" makes "lorem", and "x1" puts digits before an opener, while the
    // blanks and symbols make the same openers count. Joining pieces reaches these cases far more
    // often than single random characters would.
    const QStringList pieces{"a", "rem", "lo", "beg", "end", " ", "\t", "/*", "*/", "\"", "x1", ";", "(", "//"};
    const QStringList lines = RandomLines(pieces, 5, 2000, 10);
    TFixture plain(WordOpenerStyles(), lines);
    TQxScanSettings set;
    set.Folding = true;
    TFixture folding(WordOpenerStyles(), lines, set);
    IQxScanHooks hooks;
    folding.Scanner.SetHooks(&hooks);
    TQxLineTokenizer t(plain.Scanner.Index(), TQxColourSettings());
    for (int i = 0; i < lines.size(); ++i) {
        TStyle st = plain.After(i - 1);
        std::vector<TQxToken> out;
        t.TokeniseLine(lines[i], st, TQxTokenOptions(), out);
        TQxLineTokenizer::CloseOnLineConstructs(st, plain.Scanner.Index().Styles());
        QVERIFY2(OpenPart(st) == OpenPart(plain.After(i)),
                 qPrintable(QStringLiteral("|%1| from %2: tokens end in %3, the scanner in %4")
                                .arg(lines[i], OpenPart(plain.After(i - 1)), OpenPart(st), OpenPart(plain.After(i)))));
        // The states must also agree between the scan with folding and the one without, since
        // folding may split the text differently but not change what is open.
        QVERIFY2(OpenPart(folding.After(i)) == OpenPart(plain.After(i)), qPrintable(lines[i]));
    }
}

void tst_QxScanner::randomLinesTileExactly()
{
    // The last two characters are the halves of one emoji and are drawn separately, so they turn
    // up alone, in reverse order and as a pair. The tokens have to cover these lines as well.
    const QString alphabet = QStringLiteral("ab1 .<>/*\"'\\#{}()`$-!?;:=x\t") + QChar(0x0645) + QChar(0xD83D)
        + QChar(0xDE00);
    QRandomGenerator rng(1234);
    QList<std::shared_ptr<TQxCustomMemoStyles>> models{CStyles(), HtmlStyles()};
    for (const char *name : {"HTML", "CPP", "Pascal"}) {
        TQxSyntaxSwitches sw;
        TQxSyntax reader;
        const QString file = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) + QLatin1String(name) + QStringLiteral(".syx");
        // A shipped model that cannot be found is left out, and the two built-in models are still
        // tested.
        if (QFileInfo::exists(file)) {
            reader.LoadSyntax(sw, file, QLatin1String(name));
            models << sw.Styles;
        }
    }
    for (int m = 0; m < models.size(); ++m) {
        // Each model is tried with tag mode off and on, whatever it was made for, because covering
        // the line must not depend on a fitting mode.
        for (int tagMode = 0; tagMode < 2; ++tagMode) {
            QStringList lines;
            for (int i = 0; i < 300; ++i) {
                QString l;
                const int n = int(rng.bounded(40));
                for (int k = 0; k < n; ++k)
                    l += alphabet.at(int(rng.bounded(int(alphabet.size()))));
                lines << l;
            }
            TQxScanSettings set;
            set.TagMode = tagMode;
            set.UrlAware = true;
            TFixture f(models[m], lines, set);
            TQxLineTokenizer t(f.Scanner.Index(), TQxColourSettings());
            for (int i = 0; i < lines.size(); ++i) {
                TStyle st;
                f.Scanner.GetLineStyle(i - 1, st);
                std::vector<TQxToken> out;
                t.TokeniseLine(lines[i], st, TQxTokenOptions(), out);
                int at = 0;
                for (const TQxToken &k : out) {
                    // Each token must start where the last one ended and must not be empty. This
                    // rules out gaps, overlaps and a tokeniser that stands still; the sum checked
                    // after the loop shows that the end of the line was reached.
                    QVERIFY2(k.Start == at && k.Length > 0, qPrintable(lines[i]));
                    at += k.Length;
                }
                QCOMPARE(at, int(lines[i].size()));
            }
        }
    }
}

void tst_QxScanner::tokeniserEndsLinesInTheScannersState_data()
{
    QTest::addColumn<QString>("syntax");
    for (const char *name : {"CPP", "Java", "CSS", "SQL", "Pascal", "VisualBasic", "Python", "Shell", "JavaScript",
                             "HTML", "CSharp", "PHP", "INI", "XML", "Text"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Colouring and line states come from the same rules: tokenising a line from
// the scanner's state before it ends in the scanner's state after it, over
// random lines of comment, literal and block openers and closers, escapes,
// links and complex script, and in tag mode of tags and script regions.
void tst_QxScanner::tokeniserEndsLinesInTheScannersState()
{
    QFETCH(QString, syntax);
    const QString file = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) + syntax + QStringLiteral(".syx");
    TQxSyntaxSwitches sw;
    TQxSyntax reader;
    reader.LoadSyntax(sw, file, syntax);
    QVERIFY(sw.Styles);
    const QStringList pieces{
        QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("//"), QStringLiteral("{"), QStringLiteral("}"),
        QStringLiteral("(*"), QStringLiteral("*)"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\\"),
        QStringLiteral("\\\""), QStringLiteral("#"), QStringLiteral("--"), QStringLiteral("'''"), QStringLiteral("\"\"\""),
        QStringLiteral("`"), QStringLiteral(" "), QStringLiteral("x1"), QStringLiteral("if"), QStringLiteral("0x1F"),
        QStringLiteral(";"), QStringLiteral("REM"), QString(QChar(0x0645)), QStringLiteral("e\u0301"),
        QStringLiteral("\U0001F600"), QStringLiteral("{$"), QStringLiteral("$x"), QStringLiteral("${"),
        QStringLiteral("$"), QStringLiteral("$#"), QStringLiteral("@"), QStringLiteral("http://x.y/a"), QStringLiteral("\t")};
    // Tags, script regions and the text between them.
    const QStringList tagPieces{
        QStringLiteral("<b>"), QStringLiteral("</b>"), QStringLiteral("<script>"), QStringLiteral("</script>"),
        QStringLiteral("<style>"), QStringLiteral("</style>"), QStringLiteral("<!--"), QStringLiteral("-->"),
        QStringLiteral("<p class="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("</"),
        QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("//"),
        QStringLiteral("`"), QStringLiteral("#"), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("x1"),
        QStringLiteral("var"), QStringLiteral("="), QStringLiteral("http://x.y/a"), QStringLiteral("{"),
        QString(QChar(0x0645))};
    // A tag language needs tags and regions to leave its markup state, so it draws from its own
    // pieces. The "pieces" list mixes the comment and string marks of several languages, and those
    // foreign to the current one serve as ordinary text.
    const QStringList &alphabet = sw.TagMode ? tagPieces : pieces;
    const QStringList lines = RandomLines(alphabet, 1107, 1500, 12);
    TQxScanSettings set;
    set.CaseSensitive = sw.CaseSensitive;
    set.TagMode = sw.TagMode;
    set.TagsCaseSensitive = sw.TagsCaseSensitive;
    set.UrlAware = sw.UrlAware;
    TFixture f(sw.Styles, lines, set);
    TQxLineTokenizer t(f.Scanner.Index(), TQxColourSettings());
    // Every line is tried, as it stands and as the painter shows it with tab
    // and line-break marks; the first few that differ are shown.
    TQxTokenOptions marks;
    marks.ShowTabs = true;
    marks.ShowLineBreak = true;
    QStringList wrong;
    int wrongCount = 0;
    for (int i = 0; i < lines.size(); ++i) {
        for (int shown = 0; shown < 2; ++shown) {
            // The shown variant is longer than the scanned line, as tabs are expanded and a
            // line-break mark is added. It must still end in the state the scanner found for the
            // raw text, so neither may open, close or hide a construct.
            const QString display = shown ? ExpandTabs(lines[i], 4, true) + QChar(0x00B6) : lines[i];
            TStyle st = f.After(i - 1);
            std::vector<TQxToken> out;
            t.TokeniseLine(display, st, shown ? marks : TQxTokenOptions(), out);
            TQxLineTokenizer::CloseOnLineConstructs(st, sw.Styles.get());
            // The counter goes up for each difference, because it stands behind the test for one,
            // while only the first six are written out. The loop does not stop early, so the
            // message gives the full number.
            if (OpenPart(st) != OpenPart(f.After(i)) && ++wrongCount <= 6)
                wrong << QStringLiteral("line %1 |%2| from %3: tokens end in %4, the scanner in %5")
                             .arg(i + 1)
                             .arg(display, OpenPart(f.After(i - 1)), OpenPart(st), OpenPart(f.After(i)));
        }
    }
    QVERIFY2(wrongCount == 0,
             qPrintable(QStringLiteral("%1 of %2 lines differ:\n").arg(wrongCount).arg(lines.size())
                        + wrong.join(QLatin1Char('\n'))));
}

// Complex script makes the rest of its segment one shaped token, yet a
// comment or literal opened or closed behind it still counts.
void tst_QxScanner::complexTextKeepsTheState_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("tokens");  // on the first line
    QTest::newRow("comment opened behind Arabic")
        << QStringList{QStringLiteral("x = \u0645\u0631 /* opens"), QStringLiteral("still */ x")} << 5;
    // The emoji stands first, so the complex token covers the whole line and the count is 1.
    QTest::newRow("string opened behind an emoji")
        << QStringList{QStringLiteral("\U0001F600 \"open"), QStringLiteral("x\" x")} << 1;
    // The combining mark makes the "e" before it part of the complex text, so one token holds a
    // closed comment, a closed string and a comment that stays open. Reading just the first opener
    // would give the wrong end state.
    QTest::newRow("comments closed and opened behind a combining mark")
        << QStringList{QStringLiteral("e\u0301 /* a */ \"s\" /* b"), QStringLiteral("x */")} << 1;
}

void tst_QxScanner::complexTextKeepsTheState()
{
    QFETCH(QStringList, lines);
    QFETCH(int, tokens);
    TFixture f(CStyles(), lines);
    TQxLineTokenizer t(f.Scanner.Index(), TQxColourSettings());
    TStyle st;
    std::vector<TQxToken> out;
    t.TokeniseLine(lines[0], st, TQxTokenOptions(), out);
    QCOMPARE(int(out.size()), tokens);
    QVERIFY(out.back().Complex);
    // The complex token has to reach the end of the line, or the text behind it would not be
    // painted.
    QCOMPARE(out.back().Start + out.back().Length, int(lines[0].size()));
    TQxLineTokenizer::CloseOnLineConstructs(st, f.Scanner.Index().Styles());
    QCOMPARE(OpenPart(st), OpenPart(f.After(0)));
}

// The shipped samples against the dumps in reference/ (scripts/regen-golden.sh).
void tst_QxScanner::golden_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("reference");
    const QDir ref((qx::test::SourceDir() + QStringLiteral("/tests/editor/reference/scan-golden")));
    const QStringList dumps = ref.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Without this check an empty or misplaced directory would leave the test with no rows and
    // nothing compared.
    QVERIFY2(!dumps.isEmpty(), "no scan golden files");
    for (const QString &d : dumps) {
        QFile f(ref.filePath(d));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line names the syntax file the dump was made from.
        const QString head = QString::fromUtf8(f.readLine()).trimmed();
        QVERIFY2(head.startsWith(QLatin1String("# syntax: ")), qPrintable(d));
        // The prefix "# syntax: " is 10 characters long, so mid(10) leaves the path of the syntax
        // file, relative to the source directory. A dump thus names its own input, and a new one
        // becomes a row without any change here.
        QTest::newRow(qPrintable(d)) << (qx::test::SourceDir() + QStringLiteral("/")) + head.mid(10) << ref.filePath(d);
    }
}

void tst_QxScanner::golden()
{
    QFETCH(QString, syntax);
    QFETCH(QString, reference);
    QVERIFY2(QFileInfo(syntax).isFile(), qPrintable(syntax));
    TQxSyntaxSwitches sw;
    TQxSyntax reader;
    QStringList sample, info;
    reader.LoadSyntaxForOptions(sw, syntax, QFileInfo(syntax).completeBaseName(), sample, info);
    TQxScanSettings set;
    // All four switches read from the syntax file go into the settings. A dump made with other
    // settings would differ from the scan, so the two must be kept alike.
    set.TagMode = sw.TagMode;
    set.CaseSensitive = sw.CaseSensitive;
    set.TagsCaseSensitive = sw.TagsCaseSensitive;
    set.UrlAware = sw.UrlAware;
    TQxStringListSource src(&sample);
    TQxLineScanner scanner;
    scanner.SetSyntax(sw.Styles, set);
    scanner.SetSource(&src);
    scanner.LinesChanged();
    // The dump covers the line states and the tokens of the sample, so a change in either shows up
    // as a difference from the reference file.
    qx::test::CompareGolden(reference, DumpScanAndTokens(scanner, TQxColourSettings()), true);
}

// Runs the tests with a core application and no window system, so no display is needed. The
// include that follows brings in the meta-object code, which is required because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_QxScanner)
#include "tst_QxScanner.moc"

// Bracket and quote matching, the jump to the partner and closing-tag
// completion.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxWrapRows.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxEditOps.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"
#include "tests/common/TestPaths.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace qx;

namespace {

// Checks which bracket or quote pair gets marked for a caret position, how the jump moves between
// its two ends, and which closing tag is added behind a finished opening tag. A test builds a core
// on a headless view, puts the caret somewhere, runs the matcher and reads BracePos1 and BracePos2
// from the paint state. Those points hold column + 1 and the line, the end that comes first in the
// text goes in BracePos1, and (-1, -1) stands for an end that is missing. Further tests look at
// what the matcher builds on: the line scanner, its scan counter and the bracket strings kept per
// line.
std::shared_ptr<TQxCustomMemoStyles> CLike()
{
    // A new object on every call, so fixtures don't share styles and a test may change its own.
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("CLike");
    s->Symbols = QStringLiteral("!%&()*+,-./:;<=>?[]^{|}~");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->CharDelimiter = QLatin1Char('\'');
    // After C++ unescaping this is a single backslash. The rows with escaped quotes depend on it.
    s->Escape = QStringLiteral("\\");
    return s;
}

// A core on its own headless view, loaded with styles and text, so a test can match and read the
// marks without a window.
struct TFixture
{
    // Declared before the core, which takes its address: the view is built first and destroyed
    // last.
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};

    TFixture(const QStringList &lines, std::shared_ptr<TQxCustomMemoStyles> styles = CLike())
    {
        // The styles go in before the lines, so the text is under the syntax as soon as it is
        // loaded.
        memo.SetStyles(std::move(styles));
        memo.SetLines(lines);
    }
    // Caret placed directly, then matched as the caret setter would.
    bool MatchAt(int col, int line)
    {
        // Writing the fields directly bypasses SetCaretPos, so the matching done here is the
        // explicit call below and its result can be returned.
        TQxSelection &selState = memo.EditView().Selection();
        selState.CaretCol = col;
        selState.CaretLine = line;
        // True when a pair was newly marked; false when the marks stayed the same or were merely
        // cleared, as changeReport checks.
        return memo.MatchBracket();
    }
};

} // namespace

// Qt Test runs the private slots as tests; a slot named like a test with _data added supplies that
// test's rows.
class tst_QxMemoBrackets : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void gotoJumpsBothWays();
    void partnerFarAway();
    void longLineScannedOnce();
    void pairAfterTypingInWrappedRows();
    void randomTextsMatchBracketByBracket();
    void changeReport();
    void bracketStringsHoldCodeOnly();
    void bracketStringsMoveWithTheirLines();
    void tagModeMatchesOnlyInScripts();
    void autoCloseTag_data();
    void autoCloseTag();
};

void tst_QxMemoBrackets::pairs_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPoint>("caret");  // column, line (0-based)
    QTest::addColumn<QPoint>("first");  // column + 1, line
    QTest::addColumn<QPoint>("second");

    // Marks an end that isn't there. A row may have one real end and one missing end.
    const QPoint none(-1, -1);
    // The opener at column 1 gives (2, 0). The inner pair at 3 and 5 is stepped over, and the
    // closer at column 7 gives (8, 0).
    QTest::newRow("nested, on the outer opener") << QStringList{"f(a(b)c)"} << QPoint(1, 0)
                                                 << QPoint(2, 0) << QPoint(8, 0);
    QTest::newRow("nested, on the inner opener") << QStringList{"f(a(b)c)"} << QPoint(3, 0)
                                                 << QPoint(4, 0) << QPoint(6, 0);
    // Same points as from the opener: the order follows the text, not the end the caret is on.
    QTest::newRow("nested, on the outer closer") << QStringList{"f(a(b)c)"} << QPoint(7, 0)
                                                 << QPoint(2, 0) << QPoint(8, 0);
    // Column 2 is the letter behind the bracket. The character at the caret counts, not the one
    // before it.
    QTest::newRow("caret after a bracket") << QStringList{"f(a(b)c)"} << QPoint(2, 0) << none
                                           << none;
    // The text has four characters, so column 4 has none under the caret and nothing is matched.
    QTest::newRow("caret at the line end") << QStringList{"f(a)"} << QPoint(4, 0) << none << none;
    // The closer at column 3 lies between quotes, so the partner is the one at column 8.
    QTest::newRow("closer inside a string") << QStringList{"f(\")\", x)"} << QPoint(1, 0)
                                            << QPoint(2, 0) << QPoint(9, 0);
    QTest::newRow("closer inside a line comment") << QStringList{"f(a, // )", "  b)"}
                                                  << QPoint(1, 0) << QPoint(2, 0) << QPoint(4, 1);
    // The closer at column 5 is inside the comment; the one at column 11 is the partner.
    QTest::newRow("closer inside a block comment") << QStringList{"f(/* ) */ b)"} << QPoint(1, 0)
                                                   << QPoint(2, 0) << QPoint(12, 0);
    QTest::newRow("opener inside a comment, backwards")
        << QStringList{"g(", "/* ( */", "x)"} << QPoint(1, 2) << QPoint(2, 0) << QPoint(2, 2);
    QTest::newRow("bracket inside a string is not matched") << QStringList{"s = \"(x)\";"}
                                                            << QPoint(5, 0) << none << none;
    QTest::newRow("braces over lines") << QStringList{"{", "  { a; }", "  b;", "}"}
                                       << QPoint(0, 0) << QPoint(1, 0) << QPoint(1, 3);
    QTest::newRow("braces over lines, backwards") << QStringList{"{", "  { a; }", "  b;", "}"}
                                                  << QPoint(0, 3) << QPoint(1, 0) << QPoint(1, 3);
    // The square bracket that closes at column 3 doesn't stop the search for a round one; brackets
    // of another kind are ignored.
    QTest::newRow("kinds kept apart") << QStringList{"a[(]", ")]"} << QPoint(2, 0) << QPoint(3, 0)
                                      << QPoint(1, 1);
    // The bracket at the caret is still marked when its partner is missing, here in the first slot
    // because it is an opener.
    QTest::newRow("missing partner") << QStringList{"f(a", "b"} << QPoint(1, 0) << QPoint(2, 0)
                                     << none;
    // A lone closer goes in the second slot and the first stays empty.
    QTest::newRow("missing opener") << QStringList{"a", "b)"} << QPoint(1, 1) << none
                                    << QPoint(2, 1);
    // The quotes stand at columns 4, 7 and 9. The one at 7 follows a backslash, so the string ends
    // at 9, which gives 10.
    QTest::newRow("string quote forward, escaped one passed over")
        << QStringList{"x = \"a\\\"b\" + 1;"} << QPoint(4, 0) << QPoint(5, 0) << QPoint(10, 0);
    // "a\\" + "b": the backslash before the quote is itself escaped.
    QTest::newRow("escaped backslash, forward") << QStringList{"x = \"a\\\\\" + \"b\";"}
                                                << QPoint(4, 0) << QPoint(5, 0) << QPoint(9, 0);
    // Two backslashes at columns 6 and 7 make one escaped backslash, so the quote at column 8
    // really ends the string begun at 4.
    QTest::newRow("escaped backslash, backward") << QStringList{"x = \"a\\\\\" + \"b\";"}
                                                 << QPoint(8, 0) << QPoint(5, 0) << QPoint(9, 0);
    // Three backslashes at 5 to 7: the first two form a pair and the third escapes the quote at 8,
    // so the closing one is at 9.
    QTest::newRow("escaped backslash then escaped quote")
        << QStringList{"x = \"\\\\\\\"\";"} << QPoint(4, 0) << QPoint(5, 0) << QPoint(10, 0);
    QTest::newRow("string quote backward") << QStringList{"x = \"ab\" + 1;"} << QPoint(7, 0)
                                           << QPoint(5, 0) << QPoint(8, 0);
    // The string stays open over the line end, so the partner is found at column 1 of the next
    // line.
    QTest::newRow("string quote over lines") << QStringList{"s = \"a", "b\";"} << QPoint(4, 0)
                                             << QPoint(5, 0) << QPoint(2, 1);
    // The round bracket between the char quotes has no effect; the partner of the quote at 4 is
    // the quote at 6.
    QTest::newRow("char quote") << QStringList{"c = '(';"} << QPoint(4, 0) << QPoint(5, 0)
                                << QPoint(7, 0);
}

// Compares both marks, so a match that finds the right partner but puts it in the wrong slot fails
// too.
void tst_QxMemoBrackets::pairs()
{
    QFETCH(QStringList, lines);
    QFETCH(QPoint, caret);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    TFixture f(lines);
    f.MatchAt(caret.x(), caret.y());
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, first);
    QCOMPARE(f.memo.EditView().PaintState().BracePos2, second);
}

void tst_QxMemoBrackets::gotoJumpsBothWays()
{
    TFixture f({"f(a(b)c)"});
    // Positions given to SetCaretPos are line first, then column, the reverse of the QPoint marks.
    // The setter matches by itself, so the marks are there without a call to MatchBracket.
    f.memo.EditView().SetCaretPos({0, 1});
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(2, 0));
    QCOMPARE(f.memo.EditView().PaintState().BracePos2, QPoint(8, 0));
    TQxMemoBrackets::GotoMatchingBracket(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 7);
    TQxMemoBrackets::GotoMatchingBracket(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 1);
    // Not on a bracket of the pair: nothing.
    TQxSelection &selState = f.memo.EditView().Selection();
    // A plain field write doesn't run the matcher, so the marks for columns 1 and 7 stay while the
    // caret is on neither of them.
    selState.CaretCol = 2;
    TQxMemoBrackets::GotoMatchingBracket(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 2);
    // No partner: no jump.
    TFixture g({"f(a"});
    // The caret is on an opener that nothing closes, so there is no second mark to go to.
    g.memo.EditView().SetCaretPos({0, 1});
    TQxMemoBrackets::GotoMatchingBracket(g.memo);
    QCOMPARE(g.memo.EditView().Selection().CaretCol, 1);
}

// The pair spans 1001 lines, and each line between has one closer in a string and one in a comment
// that must not count.
void tst_QxMemoBrackets::partnerFarAway()
{
    QStringList lines{"int main() {"};
    for (int i = 0; i < 999; ++i)
        lines << QStringLiteral("    call(\"}\", %1); // }").arg(i);
    lines << "}";
    TFixture f(lines);
    f.MatchAt(11, 0);
    QCOMPARE(f.memo.EditView().PaintState().BracePos2, QPoint(1, 1000));
    f.MatchAt(0, 1000);
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(12, 0));
}

// A line of many brackets is scanned a fixed number of times per match,
// not once for every bracket walked over.
void tst_QxMemoBrackets::longLineScannedOnce()
{
    // With the 11 characters in the middle the line is 2011 long.
    const int n = 1000;  // below the long-line wrap
    TFixture f({QString(n, QLatin1Char('{')) + QStringLiteral("\"}\" /* } */") + QString(n, QLatin1Char('}'))});
    TQxLineScanner &scanner = f.memo.Folding().FoldScanner();
    // Reset right before the match, so scans made while loading the text aren't counted.
    scanner.ScannedLines = 0;
    f.MatchAt(0, 0);
    // The first brace pairs with the last character, whose column + 1 equals the line's length.
    // The two closers in the string and the comment must not shift the count.
    QCOMPARE(f.memo.EditView().PaintState().BracePos2,
             QPoint(int(f.memo.Lines()->At(0).size()), 0));
    // With about 2000 brackets on the line, one scan per bracket would go far past this limit.
    QVERIFY2(scanner.ScannedLines <= 4, qPrintable(QString::number(scanner.ScannedLines)));
    scanner.ScannedLines = 0;
    // The same walk backwards from the last character, with the same limit.
    f.MatchAt(int(f.memo.Lines()->At(0).size()) - 1, 0);
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(1, 0));
    QVERIFY2(scanner.ScannedLines <= 4, qPrintable(QString::number(scanner.ScannedLines)));
}

// A key typed in wrapped rows (the edit works on the whole line) leaves the
// pair at the caret marked on the rows, where the painter looks for it.
void tst_QxMemoBrackets::pairAfterTypingInWrappedRows()
{
    // Two hundred characters, enough to spread the one logical line over several rows.
    const QString words = QStringLiteral("word ").repeated(40);
    TFixture f({QStringLiteral("a(") + words + QStringLiteral(")b")});
    f.memo.EditView().WrapRows().SetWordWrap(true);
    const TQxRowMap &rows = f.memo.EditView().Rows();
    QVERIFY(rows.Count() > 2);
    // Two characters stand before the words, so the closer is at logical column 202.
    const int close = int(words.size()) + 2;
    // Turns a logical position into a row and a column in that row, which is what the caret fields
    // hold while wrapping is on.
    const TQxPos before = rows.RowPos({0, close});
    f.memo.EditView().SetCaretPos({before.Line, before.Col});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    // Asked again after the edit: the typed character moved the closer to logical column 203, and
    // it may have moved to another row.
    const TQxPos at = rows.RowPos({0, close + 1});
    QCOMPARE(QPoint(f.memo.EditView().Selection().CaretCol, f.memo.EditView().Selection().CaretLine),
             QPoint(at.Col, at.Line));
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(2, 0));
    QCOMPARE(f.memo.EditView().PaintState().BracePos2, QPoint(at.Col + 1, at.Line));
}

// Random texts of brackets, strings and comments: every pair found equals
// the one a walk over all brackets finds, each judged by the state a scan
// of its line up to it leaves.
void tst_QxMemoBrackets::randomTextsMatchBracketByBracket()
{
    // Pieces may also join into new tokens: a comment end followed by a comment start holds a line
    // comment sign in its middle.
    const QStringList pieces{"(", ")", "{", "}", "[", "]", "\"", "'", "/*", "*/", "//", "\\", "x", " "};
    // Fixed seeds give the same texts on every run, so a failure can be repeated from the seed in
    // its message.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        QStringList lines;
        for (int l = 0; l < 6; ++l) {
            QString line;
            // From 0 to 29 pieces, so empty lines occur too.
            for (int k = int(rng.bounded(30)); k > 0; --k)
                line += pieces.at(int(rng.bounded(quint32(pieces.size()))));
            lines << line;
        }
        TFixture f(lines);
        // Every bracket of the text in order, with whether it counts.
        struct TBracket { int col, line; QChar c; bool counts; };
        std::vector<TBracket> all;
        for (int l = 0; l < lines.size(); ++l) {
            for (int c = 0; c < lines[l].size(); ++c) {
                const QChar ch = lines[l][c];
                if (!QStringLiteral("(){}[]").contains(ch))
                    continue;
                TStyle s;
                // Starts from the state the line above leaves, so a comment or string left open
                // there carries over into this line.
                f.memo.Folding().FoldScanner().GetLineStyle(l - 1, s);
                if (c > 0)
                    f.memo.Folding().FoldScanner().ScanLineState(l, 1, s, c);
                // Opener and closer of a kind share a number: round 1, curly 2, square 3. A
                // closing curly brace has index 1 in the second string, so it gets 2 like its
                // opener.
                const int kind = QStringLiteral("({[").indexOf(ch) >= 0
                    ? int(QStringLiteral("({[").indexOf(ch)) + 1
                    : int(QStringLiteral(")}]").indexOf(ch)) + 1;
                all.push_back({c, l, ch, TQxMemoBrackets::BracketCounts(f.memo, s, kind)});
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The reference search: step from bracket to bracket and count nesting, with no use of
            // the matcher under test.
            const TBracket &b = all[i];
            const QString opens = QStringLiteral("({["), closes = QStringLiteral(")}]");
            const bool opener = opens.contains(b.c);
            const QChar open = opener ? b.c : opens.at(closes.indexOf(b.c));
            const QChar close = opener ? closes.at(opens.indexOf(b.c)) : b.c;
            QPoint first(-1, -1), second(-1, -1);
            // A bracket in a string or comment is expected to leave both marks empty.
            if (b.counts) {
                QPoint partner(-1, -1);
                int depth = 0;
                const int step = opener ? 1 : -1;
                // The index is signed because the walk back ends at -1, which an unsigned one
                // could not hold.
                for (std::ptrdiff_t j = std::ptrdiff_t(i) + step; j >= 0 && j < std::ptrdiff_t(all.size()); j += step) {
                    const TBracket &o = all[std::size_t(j)];
                    if (!o.counts || (o.c != open && o.c != close))
                        continue;
                    // The same bracket again opens a deeper level. For two openers followed by two
                    // closers, the first closer brings depth from 1 to 0 and the second is the
                    // partner.
                    if (o.c == b.c) {
                        ++depth;
                    } else if (depth == 0) {
                        partner = QPoint(o.col + 1, o.line);
                        break;
                    } else {
                        --depth;
                    }
                }
                // The bracket at the caret keeps its mark even if partner is still (-1, -1).
                first = opener ? QPoint(b.col + 1, b.line) : partner;
                second = opener ? partner : QPoint(b.col + 1, b.line);
            }
            f.MatchAt(b.col, b.line);
            const QString where = QStringLiteral("seed %1, bracket at %2:%3 in\n%4")
                                      .arg(seed).arg(b.line).arg(b.col).arg(lines.join(QLatin1Char('\n')));
            // A plain comparison would show just the points; this message also gives the seed and
            // the whole text.
            QVERIFY2(f.memo.EditView().PaintState().BracePos1 == first &&
                         f.memo.EditView().PaintState().BracePos2 == second,
                     qPrintable(where));
        }
    }
}

void tst_QxMemoBrackets::changeReport()
{
    TFixture f({"(a)", "(b)"});
    QVERIFY(!f.MatchAt(1, 0)); // cleared only
    // A pair marked where none was before counts as a change.
    QVERIFY(f.MatchAt(0, 0));
    QVERIFY(!f.MatchAt(0, 0)); // the same pair again
    QVERIFY(!f.MatchAt(1, 0)); // only cleared
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(-1, -1));
    QVERIFY(f.MatchAt(0, 1));
    // With highlighting off the matcher clears the old marks, even though the caret still stands
    // on a bracket.
    f.memo.Look().Style().HighlightBraces = false;
    QVERIFY(!f.MatchAt(0, 1));
    QCOMPARE(f.memo.EditView().PaintState().BracePos1, QPoint(-1, -1));
}

void tst_QxMemoBrackets::bracketStringsHoldCodeOnly()
{
    TFixture f({"f(a[1], \"(\") { // )", "/* { */ }"});
    TStyle s;
    // Asking for the state of the last line makes the scanner pass over both lines, which collects
    // their brackets.
    f.memo.Folding().FoldScanner().GetLineStyle(1, s);
    QCOMPARE(f.memo.Document().Records().LineBrackets(0).Only('(', ')'), QByteArray("()"));
    QCOMPARE(f.memo.Document().Records().LineBrackets(0).Only('[', ']'), QByteArray("[]"));
    QCOMPARE(f.memo.Document().Records().LineBrackets(0).Only('{', '}'), QByteArray("{"));
    QCOMPARE(f.memo.Document().Records().LineBrackets(1).Only('{', '}'), QByteArray("}"));
}

// Lines put in or taken out above move the brackets collected for the
// lines below with them, before any scan collects them again.
void tst_QxMemoBrackets::bracketStringsMoveWithTheirLines()
{
    TFixture f({"a(", "b[]", "c{"});
    TStyle s;
    f.memo.Folding().FoldScanner().GetLineStyle(2, s);
    // Reads the line count anew on each call, so the list follows the inserts and deletes below.
    auto brackets = [&] {
        QList<QByteArray> all;
        for (int i = 0; i < f.memo.Lines()->Count(); ++i)
            all << QByteArray(f.memo.Document().Records().LineBrackets(i).Bytes());
        return all;
    };
    QCOMPARE(brackets(), (QList<QByteArray>{"(", "[]", "{"}));
    f.memo.Lines()->InsertRawLines(1, {QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(brackets(), (QList<QByteArray>{"(", "", "", "[]", "{"}));
    // Takes out two lines from index 0, the old first line and one of the new ones; one empty
    // string is left in front.
    f.memo.Lines()->DeleteRawLines(0, 2);
    QCOMPARE(brackets(), (QList<QByteArray>{"", "[]", "{"}));
    // Past the records there are none.
    QVERIFY(f.memo.Document().Records().LineBrackets(-1).isEmpty());
    QVERIFY(f.memo.Document().Records().LineBrackets(1 << 20).isEmpty());
}

// In tag mode round brackets in page text stay unmarked, and those in a script block are matched
// as code.
void tst_QxMemoBrackets::tagModeMatchesOnlyInScripts()
{
    const QString file = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/HTML.syx"));
    TQxHeadlessView view(8, 16, 80, 25);
    TQxMemoCore memo(&view);
    TQxSyntax reader;
    reader.LoadSyntax(memo, file, QStringLiteral("HTML"));
    // Stops here if the syntax didn't load; without styles the unmarked case below could pass for
    // the wrong reason.
    QVERIFY(memo.Document().Syntax().Styles);
    memo.SetTagMode(true);
    memo.SetLines({"<p>(x)</p>", "<script>", "f(1);", "</script>"});
    TQxSelection &selState = memo.EditView().Selection();
    // Column 3 is the opening bracket in the paragraph text, outside the script.
    selState.CaretCol = 3;
    selState.CaretLine = 0;
    memo.MatchBracket();
    QCOMPARE(memo.EditView().PaintState().BracePos1, QPoint(-1, -1));
    {
        TQxSelection &selState = memo.EditView().Selection();
        selState.CaretCol = 1;
        selState.CaretLine = 2;
    }
    memo.MatchBracket();
    QCOMPARE(memo.EditView().PaintState().BracePos1, QPoint(2, 2));
    QCOMPARE(memo.EditView().PaintState().BracePos2, QPoint(4, 2));
}

// The expected text is the last line alone, since the tag is closed there even when it began
// further up.
void tst_QxMemoBrackets::autoCloseTag_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("want");
    QTest::newRow("tag with attributes") << QStringList{"<div class=\"x\">"}
                                         << "<div class=\"x\"></div>";
    QTest::newRow("plain tag") << QStringList{"text <b>"} << "text <b></b>";
    QTest::newRow("tag begun on the line above") << QStringList{"<table", "  border=\"1\">"}
                                                 << "  border=\"1\"></table>";
    // An element that closes itself needs no partner, with or without a blank before the slash.
    QTest::newRow("self-closing") << QStringList{"<br/>"} << "<br/>";
    QTest::newRow("self-closing with blank") << QStringList{"<br />"} << "<br />";
    QTest::newRow("closing tag") << QStringList{"<p>x</p>"} << "<p>x</p>";
    // The tab ends the name, so the added tag is for the one-letter name and not for the name with
    // its attribute.
    QTest::newRow("name ends at a tab") << QStringList{"<a\thref=\"x\">"} << "<a\thref=\"x\"></a>";
    // Declarations, processing instructions and comments are no elements.
    QTest::newRow("doctype") << QStringList{"<!DOCTYPE html>"} << "<!DOCTYPE html>";
    QTest::newRow("processing instruction") << QStringList{"<?php>"} << "<?php>";
    QTest::newRow("xml declaration") << QStringList{"<?xml version=\"1.0\"?>"} << "<?xml version=\"1.0\"?>";
    QTest::newRow("comment") << QStringList{"<!-- note -->"} << "<!-- note -->";
    QTest::newRow("comment over lines") << QStringList{"<!-- a", "b -->"} << "b -->";
}

void tst_QxMemoBrackets::autoCloseTag()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, want);
    const QString file = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/HTML.syx"));
    TQxHeadlessView view(8, 16, 80, 25);
    TQxMemoCore memo(&view);
    TQxSyntax reader;
    reader.LoadSyntax(memo, file, QStringLiteral("HTML"));
    memo.SetTagMode(true);
    memo.SetLines(lines);
    const int last = int(lines.size()) - 1;
    const int col = int(lines.last().size());
    // The caret goes behind the last character, where it is right after a tag's closing bracket
    // has been typed.
    memo.EditView().SetCaretPos({last, col});
    TQxMemoBrackets::AutoCloseTag(memo);
    QCOMPARE(memo.Lines()->At(last), want);
    QCOMPARE(memo.EditView().Selection().CaretLine, last);
    // The caret stays between the tag and the added closing tag, so typing goes on inside the
    // element.
    QCOMPARE(memo.EditView().Selection().CaretCol, col);
    // Rows in which nothing is added have no edit to take back.
    if (want != lines.last()) {
        QVERIFY(memo.UndoList().CanUndo());
        memo.UndoList().Undo();
        QCOMPARE(memo.Lines()->At(last), lines.last());
    }
}

// Runs the tests with a core application and no GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_QxMemoBrackets)
#include "tst_QxMemoBrackets.moc"

// Collapsing and expanding, and the row mapping over hidden lines: tables
// after collapses in reference/fold/rows-*.txt (scripts/regen-golden.sh
// rewrites them), the commands, caret moves and scrolling.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "tests/editor/MemoTestFixture.h"

#include "tests/common/GoldenFile.h"
#include "tests/common/TestPaths.h"

#include <QTest>

#include <memory>
#include <random>

using namespace qx;

namespace {

// Ends with a slash because CompareGolden appends the bare table name and ".txt" directly to it.
const QString kRefDir = (qx::test::SourceDir() + QStringLiteral("/tests/editor/reference/fold/"));

// Builds a small C-like style with both kinds of fold. The node pair "{" and "}" gives the brace
// regions handled by CollapseRegion and ToggleRegion; RegionStart and RegionEnd give the marker
// regions handled by the methods with a 2 in their name. Each call returns a new object, so no
// fixture shares its styles with another.
std::shared_ptr<TQxCustomMemoStyles> CLike()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("CLike");
    s->Symbols = QStringLiteral("!%&()*+,-./:;<=>?[]^{|}~");
    s->FoldSeparators = QStringLiteral("();,:");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    TNodes n;
    n.FoldBegin = QStringLiteral("{");
    n.FoldEnd = QStringLiteral("}");
    s->Nodes.push_back(n);
    s->RegionStart = QStringLiteral("#region");
    s->RegionEnd = QStringLiteral("#endregion");
    // The four delimiters are listed again here, so a new fold pair in this style has to be added
    // to FoldWords as well as to Nodes or the region strings.
    for (const char *w : {"{", "}", "#region", "#endregion"})
        s->FoldWords.Add(QLatin1String(w));
    return s;
}

// Regions: 0..6 (level 1), 2..4 (level 2), 8..11 (level 1); markers 13..16.
const QStringList kText = {
    "void a()",       // 0
    "{",              // 1
    "    if (x) {",   // 2
    "        one();", // 3
    "    }",          // 4
    "    two();",     // 5
    "}",              // 6
    "int y;",         // 7
    "void b()",       // 8
    "{",              // 9
    "    three();",   // 10
    "}",              // 11
    "int z;",         // 12
    "#region tools",  // 13
    "int t1;",        // 14
    "int t2;",        // 15
    "#endregion",     // 16
    "int end;",       // 17
};

// A memo on a headless view with folding switched on. The default text has 18 lines, and most
// expected numbers below are that count minus the lines a collapse hides, so a change to kText
// shifts them and the reference tables.
struct TFixture
{
    // Must stay declared before memo: the memo is built with a pointer to the view, and members
    // are destroyed in reverse order, so the view outlives it.
    TQxHeadlessView view;
    TQxMemoCore memo{&view};

    explicit TFixture(int rows = 6, const QStringList &lines = kText) : view(8, 16, 80, rows)
    {
        memo.SetStyles(CLike());
        memo.SetLines(lines);
        memo.Folding().SetAllowFolding(true);
    }
};

// Writes the complete mapping as text: first the totals, then each document line with its hidden
// flag and its row, neighbour and distance values, then the inverse mapping from row to line. The
// headings, column widths and order are part of the compared text, so changing them means
// regenerating every rows-*.txt file.
QString Table(TQxMemoCore &m)
{
    auto &hiddenRows = m.EditView().HiddenRows();
    QString out;
    const int count = m.Lines()->Count();
    out += QStringLiteral("visible lines %1, top line %2, max top line %3\n")
               .arg(hiddenRows.VisibleLineCount())
               .arg(m.EditView().Metrics().TopLine)
               .arg(hiddenRows.MaxTopLine());
    out += QStringLiteral("line hidden LineToRow LineBelow+1 LineAbove-1 RowDistance(0,line)\n");
    // Hidden lines are listed too, since the mapping must also answer for them: a hidden line
    // reports the row of the collapsed start that stands for it.
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6  | %7\n")
                   .arg(i, 4)
                   .arg(hiddenRows.IsLineHidden(i) ? QStringLiteral("H") : QStringLiteral("-"), 6)
                   .arg(hiddenRows.LineToRow(i), 9)
                   .arg(hiddenRows.LineBelow(i, i + 1), 11)
                   .arg(hiddenRows.LineAbove(i, i - 1), 11)
                   .arg(hiddenRows.RowDistance(0, i), 19)
                   .arg(m.Lines()->At(i));
    out += QStringLiteral("row RowToLine\n");
    // Rows are counted from the top line, so negative rows ask for lines above it. The range runs
    // two rows past each end of the shown count to pin down what RowToLine gives outside the shown
    // lines.
    for (int r = -2; r < hiddenRows.VisibleLineCount() + 2; ++r)
        out += QStringLiteral("%1 %2\n").arg(r, 3).arg(hiddenRows.RowToLine(r), 9);
    return out;
}

void CompareGolden(const QString &name, const QString &got)
{
    // The qualified name matters: an unqualified call would find this helper again and recurse
    // without end.
    qx::test::CompareGolden(kRefDir + name + QStringLiteral(".txt"), got);
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot once per row of the
// matching _data slot. Each test function builds its own TFixture, so no collapse or edit carries
// over to the next.
class tst_QxMemoFoldRows : public QObject
{
    Q_OBJECT

private slots:
    void tablesAfterCollapses_data();
    void tablesAfterCollapses();
    void collapsingFourLinesHidesThree();
    void outerOverCollapsedInnerExpandsAll();
    void deletedLinesKeepTheVisibleCount();
    void commandsAtCaret();
    void collapseChildRegions();
    void keepInnerCollapsedOnToggle();
    void gutterToggleAndKinds();
    void caretMovesStepOverHiddenLines();
    void documentEndStopsAtCollapsedStart();
    void shownLineAboveInsideBothKinds();
    void scrollingCountsVisibleLines();
    void editShowingHiddenLinesBringsTheBar();
    void editThatDropsCollapsedRegionMovesBar();
    void lineAboveTopIsNegative();
    void hiddenCaretAndTopMoveOut();
    void editsKeepRegionsInStep();
    void enterOnCollapsedStartExpandsFirst();
    void typedBraceMakesRegion();
    void enterAfterCollapsedRegion();
    void regionsSharingALine_data();
    void regionsSharingALine();
    void randomCollapseAndEdits_data();
    void randomCollapseAndEdits();
};

void tst_QxMemoFoldRows::tablesAfterCollapses_data()
{
    QTest::addColumn<QList<int>>("collapse");
    QTest::addColumn<QList<int>>("collapse2");
    QTest::addColumn<int>("top");
    // The row name is also the name of the reference file, so renaming a row requires renaming its
    // file.
    QTest::newRow("rows-none") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("rows-inner") << QList<int>{2} << QList<int>{} << 0;
    QTest::newRow("rows-outer-and-second") << QList<int>{0, 8} << QList<int>{} << 0;
    QTest::newRow("rows-all-kinds-top-7") << QList<int>{0, 8} << QList<int>{13} << 7;
}

void tst_QxMemoFoldRows::tablesAfterCollapses()
{
    QFETCH(QList<int>, collapse);
    QFETCH(QList<int>, collapse2);
    QFETCH(int, top);
    TFixture f;
    for (int line : collapse)
        f.memo.EditView().HiddenRows().CollapseRegion(line, false);
    for (int line : collapse2)
        f.memo.EditView().HiddenRows().CollapseRegion2(line, false);
    // The top line is set after the collapses because the highest allowed top line depends on how
    // many lines are still shown.
    f.memo.EditView().SetTopLine(top);
    CompareGolden(QString::fromLatin1(QTest::currentDataTag()), Table(f.memo));
}

void tst_QxMemoFoldRows::collapsingFourLinesHidesThree()
{
    TFixture f;
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false); // 8..11
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(8));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 15);
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(11)); // the end line too
    QCOMPARE(f.memo.EditView().HiddenRows().RowToLine(9), 12);
    f.memo.EditView().HiddenRows().CollapseRegion(8, true);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    // A line that starts no region changes nothing.
    f.memo.EditView().HiddenRows().CollapseRegion(7, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
}

void tst_QxMemoFoldRows::outerOverCollapsedInnerExpandsAll()
{
    TFixture f;
    f.memo.EditView().HiddenRows().CollapseRegion(2, false);
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 12);
    f.memo.EditView().HiddenRows().CollapseRegion(0, true);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    for (int i = 0; i < 18; ++i)
        QVERIFY2(!f.memo.EditView().HiddenRows().IsLineHidden(i), qPrintable(QString::number(i)));
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));

    f.memo.EditView().HiddenRows().CollapseAll();
    // The three outermost regions hide 1..6, 9..11 and 14..16. The inner region 2..4 takes nothing
    // more off, as its lines are already among the first six.
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18 - 6 - 3 - 3);
    f.memo.EditView().HiddenRows().ExpandAll();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    f.memo.EditView().HiddenRows().CollapseInnerRegions();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 16);
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    // VisibleCount is the stored number, while VisibleLineCount() is the call used elsewhere; both
    // have to give the same answer.
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleCount, 16);
}

// The count of shown lines follows the store's deletions: a hidden line
// leaves it, a shown one lowers it, and a count gone below zero is taken
// again from the rows.
void tst_QxMemoFoldRows::deletedLinesKeepTheVisibleCount()
{
    TFixture f;
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    const int shown = f.memo.EditView().HiddenRows().VisibleCount;
    QCOMPARE(shown, 12);
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(3));
    f.memo.Lines()->DeleteRaw(3);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleCount, shown);
    f.memo.Lines()->DeleteRaw(16); // "int end;"
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleCount, shown - 1);

    // Gives the test a way to put a false count in place. With 0 stored for three shown lines,
    // deleting one of them takes the count below zero and forces the recount.
    struct TProbe : TQxMemoCore
    {
        using TQxMemoCore::TQxMemoCore;
        void SetVisibleCount(int count) { EditView().HiddenRows().VisibleCount = count; }
    };
    TQxHeadlessView view;
    TProbe memo(&view);
    memo.SetLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    memo.SetVisibleCount(0);
    memo.Lines()->DeleteRaw(0);
    QCOMPARE(memo.EditView().HiddenRows().VisibleCount,
             memo.EditView().HiddenRows().RowDistance(0, memo.Lines()->Count() - 1));
}

void tst_QxMemoFoldRows::commandsAtCaret()
{
    TFixture f;
    f.memo.EditView().SetCaretPos({3, 4}); // inside the inner region
    f.memo.EditView().HiddenRows().CollapseRegionAtCaret();
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 2);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    f.memo.EditView().HiddenRows().ExpandRegionAtCaret();
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));
    f.memo.EditView().SetCaretPos({15, 0});
    f.memo.EditView().HiddenRows().CollapseRegion2AtCaret();
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegion2Start(13));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 15);
    f.memo.EditView().HiddenRows().ExpandRegion2AtCaret();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    f.memo.EditView().SetCaretPos({7, 0}); // in no region
    f.memo.EditView().HiddenRows().CollapseRegionAtCaret();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
}

void tst_QxMemoFoldRows::collapseChildRegions()
{
    TFixture f;
    f.memo.EditView().SetCaretPos({7, 0});
    f.memo.EditView().HiddenRows().CollapseChildRegions();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    f.memo.EditView().SetCaretPos({5, 0});
    f.memo.EditView().HiddenRows().CollapseChildRegions();
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
}

void tst_QxMemoFoldRows::keepInnerCollapsedOnToggle()
{
    TFixture f;
    f.memo.EditView().HiddenRows().SetKeepInnerCollapsed(true);
    f.memo.EditView().HiddenRows().ToggleRegion(0, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 12);
    f.memo.EditView().HiddenRows().ToggleRegion(0, false);
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(2));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 16);
    f.memo.EditView().HiddenRows().SetKeepInnerCollapsed(false);
    f.memo.EditView().HiddenRows().ToggleRegion(2, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
}

void tst_QxMemoFoldRows::gutterToggleAndKinds()
{
    TFixture f;
    QVERIFY(!f.memo.EditView().HiddenRows().ToggleRegionAtLine(7));
    QVERIFY(f.memo.EditView().HiddenRows().ToggleRegionAtLine(13));
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegion2Start(13));
    QVERIFY(f.memo.EditView().HiddenRows().ToggleRegionAtLine(8));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 12);
    QVERIFY(f.memo.EditView().HiddenRows().ToggleRegionAtLine(13));
    QVERIFY(f.memo.EditView().HiddenRows().ToggleRegionAtLine(8));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
}

void tst_QxMemoFoldRows::caretMovesStepOverHiddenLines()
{
    TFixture f(30);
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    f.memo.EditView().SetCaretPos({0, 0});
    f.memo.EditView().MoveCaret(0, 1, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 7);
    f.memo.EditView().MoveCaret(0, 1, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 8);
    f.memo.EditView().MoveCaret(0, -1, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 7);
    f.memo.EditView().MoveCaret(0, -1, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    // A collapsed region that reaches the last line stops the way down at
    // its start.
    TFixture g(30, {"a", "void f()", "{", "x;", "}"});
    g.memo.EditView().HiddenRows().CollapseRegion(1, false);
    QCOMPARE(g.memo.EditView().HiddenRows().LineBelow(1, 3), 1);
    QCOMPARE(g.memo.EditView().HiddenRows().RowToLine(2), 5);
}

// A collapsed region that reaches the last line: the document's end is
// the end of its start line, for the command and for the key alike.
void tst_QxMemoFoldRows::documentEndStopsAtCollapsedStart()
{
    TFixture f(30, {"a", "void f()", "{", "x;", "}"});
    f.memo.EditView().HiddenRows().CollapseRegion(1, false);
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditCommands::GotoDocumentEnd(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    // Column 8 is the length of "void f()", the text of the collapsed start, not a column on the
    // hidden last line.
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditCommands::SelectToDocumentEnd(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 1);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 8);
    QCOMPARE(f.memo.EditView().Selection().SelEndLine, 1);
}

// A hidden line that starts a fold of its own, inside a marker region that
// starts above the collapsed one: the shown line above is the collapsed
// start, not the marker line.
void tst_QxMemoFoldRows::shownLineAboveInsideBothKinds()
{
    TFixture f(30, {"#region all", "void f()", "{", "  if (x) {", "    y;", "  }", "}", "#endregion", "z;"});
    f.memo.EditView().HiddenRows().CollapseRegion(1, false);
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(3));
    QCOMPARE(f.memo.EditView().HiddenRows().PrevVisibleLine(4), 1);
    QCOMPARE(f.memo.EditView().HiddenRows().PrevVisibleLine(3), 1);
    f.memo.EditView().HiddenRows().RevealLines(4, 4);
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(4));
}

void tst_QxMemoFoldRows::scrollingCountsVisibleLines()
{
    TFixture f(4);
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false);
    // 18 lines, 9 hidden: 9 visible, 4 rows.
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 9);
    f.memo.EditView().LayoutScrollBars(false);
    // The bar's range counts shown lines, 9, and not the 18 lines of the document.
    QCOMPARE(f.memo.EditView().Metrics().VertScrollBar.Max, 9);
    const int maxTop = f.memo.EditView().HiddenRows().MaxTopLine();
    // As without folding, the last line stands on the second-to-last row.
    QCOMPARE(f.memo.EditView().HiddenRows().RowDistance(maxTop, 17), 2);
    f.memo.EditView().SetTopLine(100);
    QCOMPARE(f.memo.EditView().Metrics().TopLine, maxTop);
    QCOMPARE(f.memo.EditView().Metrics().VertScrollBar.Position,
             f.memo.EditView().HiddenRows().RowDistance(0, maxTop));
    f.memo.EditView().ScrollBy(sbVertical, -2);
    QCOMPARE(
        f.memo.EditView().HiddenRows().RowDistance(f.memo.EditView().Metrics().TopLine, maxTop), 2);
}

// An edit that ends the collapsed regions (a comment opened above them)
// shows their lines: the vertical bar follows the rows shown.
void tst_QxMemoFoldRows::editShowingHiddenLinesBringsTheBar()
{
    QStringList lines{"/* note { */", "void a()", "{", "    one();", "}"};
    for (int i = 0; i < 13; ++i)
        lines << QStringLiteral("int v%1;").arg(i);
    TFixture f(18, lines);
    f.memo.EditView().HiddenRows().CollapseAll();
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 15);
    QVERIFY(!f.memo.EditView().Metrics().VertScrollBar.Visible);
    f.memo.EditView().SetCaretPos({0, 10});
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.SelStartCol = 10;
    selState.SelEndCol = 12;
    TQxEditOps::SetSelText(f.memo, QStringLiteral("}"));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 18);
    QVERIFY(f.memo.EditView().Metrics().VertScrollBar.Visible);
}

// A comment opened above a collapsed region takes the region away: its
// lines show again with the line count unchanged, and the bar counts them.
void tst_QxMemoFoldRows::editThatDropsCollapsedRegionMovesBar()
{
    TFixture f(4, {"/* a */", "void b()", "{", "    x();", "    y();", "}", "int z;"});
    // Region 1..5 hides four of the seven lines; the three left fit in four rows, so the bar is
    // off until the edit brings all seven back.
    f.memo.EditView().HiddenRows().CollapseRegion(1, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 3);
    QVERIFY(!f.memo.EditView().Metrics().VertScrollBar.Visible);
    // The comment's closer replaced: it runs to the end now.
    f.memo.EditView().SetCaretPos({0, 5});
    f.memo.EditView().ExtendSelectionToCaret();
    f.memo.EditView().SetCaretPos({0, 7});
    f.memo.EditView().ExtendSelectionToCaret();
    TQxEditOps::SetSelText(f.memo, QStringLiteral("}"));
    QCOMPARE(f.memo.Lines()->At(0), QStringLiteral("/* a }"));
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(1));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 7);
    QVERIFY(f.memo.EditView().Metrics().VertScrollBar.Visible);
    QCOMPARE(f.memo.EditView().Metrics().VertScrollBar.Max, 7);
}

void tst_QxMemoFoldRows::lineAboveTopIsNegative()
{
    TFixture f;
    f.memo.EditView().HiddenRows().CollapseRegion(2, false);
    f.memo.EditView().SetTopLine(12);
    // 0, 1, 2 (3 and 4 hidden), 5..11 visible above 12: 10 lines.
    QCOMPARE(f.memo.EditView().HiddenRows().LineToRow(0), -10);
    QCOMPARE(f.memo.EditView().HiddenRows().LineToRow(3), -8); // shown at its region's start
    // VisibleLinesBetween gives the size of the gap whichever end comes first, while RowDistance
    // keeps the direction in its sign.
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLinesBetween(12, 0), 10);
    QCOMPARE(f.memo.EditView().HiddenRows().RowDistance(12, 0), -10);
}

void tst_QxMemoFoldRows::hiddenCaretAndTopMoveOut()
{
    TFixture f;
    f.memo.EditView().SetCaretPos({10, 3});
    f.memo.EditView().SetTopLine(10);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false);
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(f.memo.EditView().Selection().CaretLine));
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(f.memo.EditView().Metrics().TopLine));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 8);
}

// Every hidden line lies in a collapsed region whose start is shown, and
// the visible count is the number of shown lines.
static void CheckConsistent(TQxMemoCore &m)
{
    // A failed check here returns from this helper only, not from the test that called it. A loop
    // that calls it has to look at QTest::currentTestFailed() to stop.
    const QString disagree = test::HiddenLinesDisagree(m);
    QVERIFY2(disagree.isEmpty(), qPrintable(disagree));
    QVERIFY(!m.EditView().HiddenRows().IsLineHidden(m.EditView().Selection().CaretLine));
}

void tst_QxMemoFoldRows::editsKeepRegionsInStep()
{
    TFixture f(30);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false);
    // A line break at the start of line 0: everything moves down one line.
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.memo.Lines()->Count(), 19);
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(9));
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(12));
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(13));
    CheckConsistent(f.memo);
    QCOMPARE(f.memo.EditView().HiddenRows().RowToLine(10), 13);
    // Removing line 0 again brings the region back to line 8.
    f.memo.EditView().SetCaretPos({0, 0});
    TQxEditOps::DeleteCurrentLine(f.memo);
    QCOMPARE(f.memo.Lines()->Count(), 18);
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(8));
    CheckConsistent(f.memo);
    QCOMPARE(f.memo.EditView().HiddenRows().RowToLine(9), 12);
    // Pasting several lines above it.
    f.memo.EditView().SetCaretPos({7, 0});
    TQxEditOps::SetSelText(f.memo, QStringLiteral("int p;\r\nint q;\r\n"));
    QCOMPARE(f.memo.Lines()->Count(), 20);
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(10));
    CheckConsistent(f.memo);
}

void tst_QxMemoFoldRows::enterOnCollapsedStartExpandsFirst()
{
    TFixture f(30);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false);
    f.memo.EditView().SetCaretPos({8, 8}); // end of "void b()"
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.memo.Lines()->At(8), QStringLiteral("void b()"));
    QCOMPARE(f.memo.Lines()->At(10), QStringLiteral("{"));
    for (int i = 8; i < 13; ++i)
        QVERIFY2(!f.memo.EditView().HiddenRows().IsLineHidden(i), qPrintable(QString::number(i)));
    CheckConsistent(f.memo);
}

void tst_QxMemoFoldRows::typedBraceMakesRegion()
{
    TFixture f(30, {"void f()", "  x;", "}", "int y;"});
    // FoldEnd() is -1 when no fold starts on the line; otherwise it is the index of the fold's
    // last line.
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), -1);
    f.memo.EditView().SetCaretPos({0, 8});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('{'));
    QCOMPARE(f.memo.Lines()->At(0), QStringLiteral("void f(){"));
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 2);
    TQxEditOps::Backspace(f.memo);
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), -1);
}

void tst_QxMemoFoldRows::enterAfterCollapsedRegion()
{
    // Enter at column 0 of the line right below a collapsed region: the new
    // line is visible and the region keeps its lines hidden.
    TFixture f(30);
    f.memo.EditView().HiddenRows().CollapseRegion(8, false);
    f.memo.EditView().SetCaretPos({12, 0});
    TQxEditOps::InsertLineBreak(f.memo);
    QCOMPARE(f.memo.Lines()->At(12), QString());
    QCOMPARE(f.memo.Lines()->At(13), QStringLiteral("int z;"));
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(8));
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(11));
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(12));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 13);
    CheckConsistent(f.memo);
    // Undo has to restore the text and also leave the hidden lines and the shown count in
    // agreement with it.
    f.memo.UndoList().Undo();
    QCOMPARE(f.memo.Lines()->ToStringList(), kText);
    CheckConsistent(f.memo);
}

void tst_QxMemoFoldRows::regionsSharingALine_data()
{
    // Steps: "t N" toggles the region at line N (a gutter click), "c N"
    // collapses the region around the caret on line N, "e" expands all.
    QTest::addColumn<QStringList>("steps");
    // Each row of steps ends with "e", because the test finishes by requiring that every line is
    // shown.
    QTest::newRow("second region, then the first")
        << QStringList{"t 2", "t 0", "e"};
    QTest::newRow("second region, then the first, then the second again")
        << QStringList{"t 2", "t 0", "t 0", "t 2", "t 0", "e"};
    QTest::newRow("first region, then around the caret in the second")
        << QStringList{"t 0", "c 3", "e"};
    QTest::newRow("second region under the collapsed first")
        << QStringList{"t 0", "c 3", "t 0", "e"};
}

// "} else {" ends one region and starts the next: whatever is collapsed in
// which order, the hidden lines are those of the collapsed regions, the
// caret stays on a shown line, and expanding everything shows every line.
void tst_QxMemoFoldRows::regionsSharingALine()
{
    QFETCH(QStringList, steps);
    const QStringList text = {"if (a) {", "x();", "} else {", "y();", "}"};
    TFixture f(30, text);
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 2);
    QCOMPARE(f.memo.Document().Records().Attributes[2].FoldEnd(), 4);
    for (const QString &step : steps) {
        // The number starts at the third character, so "t 2" gives 2. For "e" nothing is left to
        // read and the result 0 goes unused.
        const int line = step.mid(2).toInt();
        if (step.startsWith(QLatin1Char('t'))) {
            f.memo.EditView().HiddenRows().ToggleRegionAtLine(line);
        } else if (step.startsWith(QLatin1Char('c'))) {
            f.memo.EditView().SetCaretPos({line, 0});
            f.memo.EditView().HiddenRows().CollapseRegionAtCaret();
        } else {
            f.memo.EditView().HiddenRows().ExpandAll();
        }
        CheckConsistent(f.memo);
        // The helper's failure does not leave this loop, so it is caught here and the step that
        // caused it is reported.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after ") + step));
    }
    for (int i = 0; i < text.size(); ++i)
        QVERIFY2(!f.memo.EditView().HiddenRows().IsLineHidden(i), qPrintable(QString::number(i)));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), int(text.size()));
}

void tst_QxMemoFoldRows::randomCollapseAndEdits_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 20261214") << 20261214u;
    QTest::newRow("seed 97") << 97u;
}

void tst_QxMemoFoldRows::randomCollapseAndEdits()
{
    // Collapses and edits in a seeded random order: after every step the
    // hidden flags, the row mapping and the visible count agree.
    QFETCH(unsigned, seed);
    // The generator's sequence is fixed by the C++ standard, so a seed replays the same run on
    // every platform. Adding, removing or reordering calls to pick changes what every seed tests.
    std::mt19937 rng(seed);
    // Gives a number from 0 to n - 1. The lower bound of 1 keeps the modulo from dividing by zero
    // when n is 0.
    auto pick = [&](int n) { return int(rng() % unsigned(std::max(1, n))); };
    TFixture f(30);
    TQxMemoCore &m = f.memo;
    auto &hiddenRows = m.EditView().HiddenRows();
    for (int step = 0; step < 400; ++step) {
        const int count = m.Lines()->Count();
        int line = pick(count);
        // The caret is to be placed on a shown line, as a user's would be, so a hidden pick moves
        // up to the nearest shown line.
        if (hiddenRows.IsLineHidden(line))
            line = hiddenRows.PrevVisibleLine(line);
        line = std::max(0, line);
        // Often right below a collapsed region.
        if (pick(3) == 0)
            for (int i = 0; i < count; ++i)
                if (hiddenRows.IsCollapsedRegionStart(i) || hiddenRows.IsCollapsedRegion2Start(i)) {
                    // Only the first collapsed region is used. The limit keeps the index inside
                    // the document when that region reaches the last line and no line is shown
                    // below it.
                    line = std::min(count - 1, hiddenRows.NextVisibleLine(i));
                    break;
                }
        const int length = int(m.Lines()->At(line).size());
        // One time in three column 0 is forced, where a line break or Backspace touches the line
        // above; otherwise any column up to and including the line's end.
        const int col = pick(3) == 0 ? 0 : pick(length + 1);
        const int op = pick(12);
        // Values 0 to 2 of 12, a quarter of the steps, change folding only. The line picked may be
        // hidden or start no region, and the state must still agree afterwards.
        if (op < 3) {
            // Collapse or expand a region somewhere.
            const int at = pick(count);
            if (pick(2))
                hiddenRows.ToggleRegion(at, false);
            else
                hiddenRows.ToggleRegion2(at, false);
            CheckConsistent(m);
            continue;
        }
        m.EditView().SetCaretPos({line, col});
        switch (op) {
        case 3:
        case 4:
            TQxEditOps::InsertLineBreak(m);
            break;
        case 5:
            TQxEditOps::Backspace(m);
            break;
        case 6:
            TQxEditOps::DeleteChar(m, {0, -1});
            break;
        case 7:
            // Single braces are inserted without their partner, so folds keep appearing, vanishing
            // and pairing up differently while some are collapsed.
            TQxEditOps::InsertChar(m, QLatin1Char(pick(2) ? '{' : '}'));
            break;
        case 8:
            TQxEditOps::SetSelText(m, QStringLiteral("if (q) {\r\n  r();\r\n}"));
            break;
        case 9:
            // Keeps a few lines in the document so that repeated deletions do not empty it.
            if (count > 3)
                TQxEditOps::DeleteCurrentLine(m);
            break;
        case 10:
            m.UndoList().Undo();
            break;
        default:
            TQxEditOps::SetSelText(m, pick(2) ? QStringLiteral("#region x\r\n")
                                              : QStringLiteral("#endregion\r\n"));
            break;
        }
        CheckConsistent(m);
        if (QTest::currentTestFailed()) {
            // Together with the seed in the row name this identifies the failing step. The column
            // is printed before the line.
            qWarning() << "step" << step << "op" << op << "at" << col << line;
            return;
        }
    }
}

// Runs the tests without a GUI application, which is enough because the memo draws on a headless
// view. The .moc include that follows is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(tst_QxMemoFoldRows)
#include "tst_QxMemoFoldRows.moc"

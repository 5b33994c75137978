// Find in a document with collapsed regions: a hit never stays hidden.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QTest>

#include <memory>

using namespace qx;

namespace {

// Braces fold; "{$REGION" / "{$ENDREGION" mark regions of the second kind.
std::shared_ptr<TQxCustomMemoStyles> Folding()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("F");
    s->Symbols = QStringLiteral("();{}");
    s->FoldSeparators = QStringLiteral("();");
    s->LineCommentA = QStringLiteral("//");
    // The brace pair is named here as a node and again in FoldWords below.
    TNodes n;
    n.FoldBegin = QStringLiteral("{");
    n.FoldEnd = QStringLiteral("}");
    s->Nodes.push_back(n);
    s->FoldWords.Add(QStringLiteral("{"));
    s->FoldWords.Add(QStringLiteral("}"));
    s->RegionStart = QStringLiteral("REGION");
    s->RegionEnd = QStringLiteral("ENDREGION");
    // Together with the two region words this gives the marks used in the text, "//$REGION" and
    // "//$ENDREGION". They begin with the line comment sign set above.
    s->RegionCommentStart = QStringLiteral("//$");
    s->FoldWords.Add(QStringLiteral("REGION"));
    s->FoldWords.Add(QStringLiteral("ENDREGION"));
    return s;
}

const QStringList kText{
    "//$REGION all",      // 0  region of the second kind, to 10
    "void f()",           // 1  fold (from its header) to 8
    "{",                  // 2
    "  a();",             // 3
    "  if (x)",           // 4  inner fold to 7
    "  {",                // 5
    "    needle();",      // 6
    "  }",                // 7
    "}",                  // 8
    "b();",               // 9
    "//$ENDREGION",       // 10
    "needle();",          // 11
};

} // namespace

class tst_QxMemoFind : public QObject
{
    Q_OBJECT

private slots:
    void hitInCollapsedRegionsIsShown_data();
    void hitInCollapsedRegionsIsShown();
};

void tst_QxMemoFind::hitInCollapsedRegionsIsShown_data()
{
    QTest::addColumn<QList<int>>("collapse");  // region starts, inner first
    QTest::addColumn<int>("options");
    QTest::newRow("inner fold") << QList<int>{4} << 0x10;
    QTest::newRow("outer fold") << QList<int>{1} << 0x10;
    QTest::newRow("outer fold over a collapsed inner one") << QList<int>{4, 1} << 0x10;
    QTest::newRow("region of the second kind") << QList<int>{-1} << 0x10;
    QTest::newRow("both kinds") << QList<int>{4, 1, -1} << 0x10;
    // The same three levels as above, with option 0x20 for searching upwards in place of 0x10.
    QTest::newRow("backwards") << QList<int>{4, 1, -1} << 0x20;
}

// The hit's line shows, the selection stands on it, and the row mapping
// agrees with the hidden flags afterwards.
void tst_QxMemoFind::hitInCollapsedRegionsIsShown()
{
    QFETCH(QList<int>, collapse);
    QFETCH(int, options);
    TQxHeadlessView view(8, 16, 80, 10);
    TQxMemoCore memo(&view);
    auto &hiddenRows = memo.EditView().HiddenRows();
    memo.SetStyles(Folding());
    memo.SetLines(kText);
    memo.Folding().SetAllowFolding(true);
    // Without folding in force the collapse calls below would have nothing to test.
    QVERIFY(memo.Folding().FoldingInForce());
    for (const int start : collapse) {
        if (start < 0) {
            hiddenRows.CollapseRegion2(0, false);
            QVERIFY(hiddenRows.IsCollapsedRegion2Start(0));
        } else {
            hiddenRows.CollapseRegion(start, false);
        }
    }
    // Guards the setup: in every row the hit must be hidden before the search begins.
    QVERIFY(hiddenRows.IsLineHidden(6));
    memo.EditView().SetCaretPos({options == 0x20 ? 9 : 0, 0});

    QVERIFY(TQxMemoFind::FindText(memo.EditView(), QStringLiteral("needle"),
                                  options) > 0);
    QCOMPARE(memo.EditView().Selection().CaretLine, 6);
    QCOMPARE(memo.EditView().Selection().SelStartLine, 6);
    QCOMPARE(memo.EditView().Selection().SelStartCol, 4);
    QVERIFY(!hiddenRows.IsLineHidden(6));
    // Counts the flags line by line, apart from the total kept for the visible rows. With 12
    // lines, the visible count must be 12 less this sum.
    int hidden = 0;
    for (int i = 0; i < memo.Lines()->Count(); ++i)
        hidden += hiddenRows.IsLineHidden(i) ? 1 : 0;
    QCOMPARE(hiddenRows.VisibleLineCount(), memo.Lines()->Count() - hidden);
    // The line is reached by the row mapping.
    bool mapped = false;
    for (int row = 0; row < hiddenRows.VisibleLineCount(); ++row)
        mapped = mapped || hiddenRows.RowToLine(row) == 6;
    QVERIFY(mapped);
}

QTEST_GUILESS_MAIN(tst_QxMemoFind)
#include "tst_QxMemoFind.moc"

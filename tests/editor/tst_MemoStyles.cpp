/*
 * Checks the default contents of the memo style model, its style setter, its keyword groups and
 * its sorted fold words, and then that a TStyle copies by value. Each test builds its own objects,
 * so no state is shared and the order of the tests does not matter. The test of the kind numbers
 * is driven by a table: its _data slot fills the rows and Qt Test runs the body once for each row.
 */
#include "syntax/QxMemoStyles.h"

#include <QTest>

using namespace qx;

class TestMemoStyles : public QObject
{
    Q_OBJECT

private slots:
    void newModelHasTheDefaultSlotsAndLists();
    void setStyleIgnoresKindsOutsideOneToSeven_data();
    void setStyleIgnoresKindsOutsideOneToSeven();
    void newKeywordGroupIsBlueAndPlain();
    void foldWordsAreSortedWithoutDuplicates();
    void copiedStateIsIndependent();
};

void TestMemoStyles::newModelHasTheDefaultSlotsAndLists()
{
    TQxCustomMemoStyles m;
    QCOMPARE(m.CommentStyle, (TCharStyle{0xC0C0C0, 0xFFFFFF, fsItalic}));
    QCOMPARE(m.NumberStyle, (TCharStyle{0x800000, 0xFFFFFF, fsBold}));
    // Colours keep red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000
    // is blue.
    QCOMPARE(m.AttributeNameStyle, (TCharStyle{0x0000FF, 0xFFFFFF, 0}));
    QCOMPARE(m.AttributeValueStyle, (TCharStyle{0xFF0000, 0xFFFFFF, 0}));
    QCOMPARE(m.CharLiteralStyle, (TCharStyle{0x800000, 0xFFFFFF, fsBold}));
    QCOMPARE(m.StringStyle, (TCharStyle{0x800000, 0xFFFFFF, fsBold}));
    QCOMPARE(m.SymbolStyle, (TCharStyle{0x800000, 0xFFFFFF, fsBold}));
    QCOMPARE(m.Numbers, QStringLiteral("0123456789"));
    QVERIFY(m.HexIdentifier.isEmpty());
    QVERIFY(m.SyntaxName.isEmpty());
    QVERIFY(!m.UserMenu.TagList);
    QVERIFY(!m.AutoCompleteLists.TagList);
    QVERIFY(m.TagCompleteLists.TagList);
    QCOMPARE(m.HintParameter.HintCharStart, '(');
    QCOMPARE(m.HintParameter.HintCharEnd, ')');
    QCOMPARE(m.HintParameter.HintCharDelimiter, QLatin1Char(';'));
    QCOMPARE(m.HintParameter.HintCharWriteDelimiter, QLatin1Char(','));
    QCOMPARE(m.HintParameter.BkColor, clInfoBk);
}

void TestMemoStyles::setStyleIgnoresKindsOutsideOneToSeven_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("changes");
    QTest::newRow("kind 0") << 0 << false;
    QTest::newRow("kind 1 comments") << 1 << true;
    QTest::newRow("kind 7 symbols") << 7 << true;
    QTest::newRow("kind 8") << 8 << false;
    QTest::newRow("kind -1") << -1 << false;
}

void TestMemoStyles::setStyleIgnoresKindsOutsideOneToSeven()
{
    QFETCH(int, kind);
    QFETCH(bool, changes);
    TQxCustomMemoStyles m;
    // The probe must differ from the default of each slot, because the loop below takes equality
    // with it as proof that the slot was written.
    const TCharStyle probe{0x123456, 0x654321, fsUnderline};
    // Eight elements let the kinds 1 to 7 serve as indexes directly; element 0 stays unused.
    TCharStyle before[8];
    for (int k = 1; k <= 7; ++k)
        before[k] = *m.StyleOfKind(k);
    m.SetStyle(kind, probe);
    // With kind 7 only slot 7 may equal the probe; with kind 8 or -1 no slot may.
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(*m.StyleOfKind(k) == probe, changes && k == kind);
    if (!changes)
        for (int k = 1; k <= 7; ++k)
            QCOMPARE(*m.StyleOfKind(k), before[k]);
}

void TestMemoStyles::newKeywordGroupIsBlueAndPlain()
{
    TKeyWord group;
    QCOMPARE(group.Color, TColor(0xFF0000));
    QCOMPARE(group.Style, TFontStyles(0));
    QCOMPARE(group.Words.Count(), 0);
}

void TestMemoStyles::foldWordsAreSortedWithoutDuplicates()
{
    TQxCustomMemoStyles m;
    for (const char *w : {"end", "begin", "end", "case"})
        m.FoldWords.Add(QString::fromLatin1(w));
    // The words went in as end, begin, end, case: insertion order is lost and the second "end"
    // leaves no entry.
    QCOMPARE(m.FoldWords.ToStringList(), (QStringList{"begin", "case", "end"}));
    QVERIFY(m.FoldWords.IndexOf(QStringLiteral("case")) >= 0);
}

void TestMemoStyles::copiedStateIsIndependent()
{
    TStyle first;
    first.FoldNodes.append(TNodeStyle{1, 2, -1, -1, 0, QStringLiteral("div")});
    first.BlockState.OuterBlocks.append(3);
    first.Regions.append(TRegionLines{4, -1});
    TStyle copy = first;
    QCOMPARE(copy, first);
    // The copy is changed both by appending and by writing to existing elements, since shared
    // storage could show through either way.
    copy.FoldNodes.append(TNodeStyle{});
    copy.FoldNodes[0].Depth = 5;
    copy.BlockState.OuterBlocks.append(7);
    copy.Regions[0].LastLine = 9;
    QCOMPARE(first.FoldNodes.size(), 1);
    QCOMPARE(first.FoldNodes[0].Depth, 0);
    QCOMPARE(first.BlockState.OuterBlocks, QList<int>{3});
    QCOMPARE(first.Regions[0].LastLine, -1);
    QVERIFY(!(copy == first));
}

QTEST_GUILESS_MAIN(TestMemoStyles)
#include "tst_MemoStyles.moc"

/*
 * Exercises a menu model made of named lists, whose items carry a caption, a text and an image
 * number. Lists and items go in through AddList and AddItem and are read back by index or looked
 * up by name. The tests fix where blanks are trimmed, which of several equal names wins, how an
 * item is split into its two parts and what a bad index yields.
 */
#include "syntax/Auto.h"

#include <QTest>

using namespace qx;

class TestMenuList : public QObject
{
    Q_OBJECT

private slots:
    void listNamesAreTrimmedOnlyOnTheArgumentSide();
    void indexOfListFindsTheFirstOfEqualNames();
    void onlyTheFirstBarSplitsCaptionFromText();
    void outOfRangeIndexesChangeNothing();
    void trimSpacesRemovesOnlyBlanks();
};

void TestMenuList::listNamesAreTrimmedOnlyOnTheArgumentSide()
{
    TMenuList menu;
    menu.AddList(QStringLiteral("  padded  "));
    QCOMPARE(menu.GetListName(0), QStringLiteral("padded"));
    // The stored name keeps its blanks and only the argument is trimmed, so neither spelling finds
    // it.
    QCOMPARE(menu.IndexOfList(QStringLiteral("padded"), false), -1);
    QCOMPARE(menu.IndexOfList(QStringLiteral("  padded  "), true), -1);
    QCOMPARE(menu.GetListName(1), QString());
}

void TestMenuList::indexOfListFindsTheFirstOfEqualNames()
{
    TMenuList menu;
    menu.AddList(QStringLiteral("js"));
    menu.AddList(QStringLiteral("php"));
    menu.AddList(QStringLiteral("PHP"));
    // With false, case is ignored and "php" at index 1 comes first; with true, only "PHP" at index
    // 2 fits.
    QCOMPARE(menu.IndexOfList(QStringLiteral("PHP"), false), 1);
    QCOMPARE(menu.IndexOfList(QStringLiteral(" PHP "), true), 2);
    menu.AddItem(1, QStringLiteral("a"), QStringLiteral("b"), 3);
    QCOMPARE(menu.ItemCountOf(QStringLiteral("Php")), 1);
    QCOMPARE(menu.ItemCountOf(QStringLiteral("perl")), 0);
}

void TestMenuList::onlyTheFirstBarSplitsCaptionFromText()
{
    TMenuList menu;
    menu.AddList(QStringLiteral("x"));
    menu.AddItem(0, QStringLiteral("or"), QStringLiteral("a || b"), 5);
    // Appending directly goes round AddItem and so stores a line without a bar, which then serves
    // as both caption and text.
    menu.Lists[0]->Items.append({QStringLiteral("  bare line  "), 7});
    int image = -1;
    QCOMPARE(menu.GetItemCaption(0, 0, image), QStringLiteral("or"));
    QCOMPARE(image, 5);
    QCOMPARE(menu.GetItemText(0, 0), QStringLiteral("a || b"));
    QCOMPARE(menu.GetItemCaption(0, 1, image), QStringLiteral("bare line"));
    QCOMPARE(image, 7);
    QCOMPARE(menu.GetItemText(0, 1), QStringLiteral("bare line"));
}

void TestMenuList::outOfRangeIndexesChangeNothing()
{
    TMenuList menu;
    menu.AddList(QStringLiteral("x"));
    menu.AddItem(-1, QStringLiteral("a"), QStringLiteral("b"), 1);
    menu.AddItem(1, QStringLiteral("a"), QStringLiteral("b"), 1);
    QCOMPARE(menu.Lists[0]->Items.size(), 0);
    // The value 42 is a marker: a failed lookup must leave the caller's variable as it was.
    int image = 42;
    QCOMPARE(menu.GetItemCaption(0, 0, image), QString());
    QCOMPARE(image, 42);
    QCOMPARE(menu.GetItemText(0, -1), QString());
    QCOMPARE(menu.GetItemText(3, 0), QString());
}

void TestMenuList::trimSpacesRemovesOnlyBlanks()
{
    QCOMPARE(TMenuList::TrimSpaces(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Tabs do not count as blanks, so only the final space goes.
    QCOMPARE(TMenuList::TrimSpaces(QStringLiteral("\ta\t ")), QStringLiteral("\ta\t"));
    QCOMPARE(TMenuList::TrimSpaces(QStringLiteral("   ")), QString());
}

QTEST_GUILESS_MAIN(TestMenuList)
#include "tst_MenuList.moc"

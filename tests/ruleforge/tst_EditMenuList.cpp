/*
 * Exercises TEditMenuList, a set of named lists whose items are kept as one line, "caption |
 * text", with a picture number beside it. Each test fills a fresh menu, edits it and compares a
 * flat string from Lines or Names, so that one comparison covers order, spacing and pictures.
 * Calls with an index out of range are mixed in between the edits and must leave the menu as it
 * was.
 */
#include "ruleforge/EditMenuList.h"

#include <QTest>

using namespace qx;

namespace {

// An item without text still shows its bar and the blank after it: caption "zeta" with picture 1
// comes out as "zeta | =1".
QString Lines(const TEditMenuList &menu, int list)
{
    QStringList out;
    for (const TMenuItemLine &item : menu.Lists[list]->Items)
        out << QStringLiteral("%1=%2").arg(item.Line).arg(item.ImageIndex);
    return out.join(QLatin1Char(','));
}

QString Names(const TEditMenuList &menu)
{
    QStringList out;
    for (int i = 0; i < menu.GetCount(); ++i)
        out << menu.Lists[i]->Name;
    return out.join(QLatin1Char(','));
}

} // namespace

class TestEditMenuList : public QObject
{
    Q_OBJECT

private slots:
    // Lookup trims blanks from the caption asked for, then compares with case, and the first match
    // wins. That is why "  write " gives 0 although item 2 has the same caption.
    void itemsAreFoundByTrimmedExactCaption()
    {
        TEditMenuList m;
        m.AddList(QStringLiteral("a"));
        m.AddItem(0, QStringLiteral("write"), QStringLiteral("write()"), 4);
        m.AddItem(0, QStringLiteral("Write"), QStringLiteral("W"), 5);
        m.AddItem(0, QStringLiteral("write"), QStringLiteral("second"), 6);

        QCOMPARE(m.IndexOfItemCaption(0, QStringLiteral("  write ")), 0);
        QCOMPARE(m.IndexOfItemCaption(0, QStringLiteral("Write")), 1);
        QCOMPARE(m.IndexOfItemCaption(0, QStringLiteral("\twrite")), -1);  // only blanks are trimmed
        QCOMPARE(m.IndexOfItemCaption(0, QString()), -1);
        QCOMPARE(m.IndexOfItemCaption(3, QStringLiteral("write")), -1);

        // The new text is trimmed before it goes into the line, and only the first "write"
        // changes.
        m.ReplaceItemByCaption(0, QStringLiteral(" write"), 9, QStringLiteral(" new text "));
        QCOMPARE(Lines(m, 0), QStringLiteral("write | new text=9,Write | W=5,write | second=6"));
        m.DeleteItemByCaption(0, QStringLiteral("write"));
        QCOMPARE(Lines(m, 0), QStringLiteral("Write | W=5,write | second=6"));
        m.DeleteItemByCaption(0, QString());
        m.DeleteItemByCaption(-1, QStringLiteral("Write"));
        QCOMPARE(m.Lists[0]->Items.size(), 2);

        int image = -7;
        QCOMPARE(m.GetItemTextAndImage(0, 1, image), QStringLiteral("second"));
        QCOMPARE(image, 6);
        // The odd start value shows that a missing item leaves the caller's variable untouched
        // instead of resetting it.
        image = -7;
        QCOMPARE(m.GetItemTextAndImage(0, 2, image), QString());
        QCOMPARE(image, -7);
    }

    // The caption is what stands before the bar. A line without a bar counts as text as a whole,
    // so "bare" becomes "x bare" with no bar added.
    void setItemCaptionKeepsTheTextAndPicture()
    {
        TEditMenuList m;
        m.AddList(QStringLiteral("a"));
        m.Lists[0]->Items.append({QStringLiteral("old | text"), 3});
        m.Lists[0]->Items.append({QStringLiteral("bare"), 4});
        m.SetItemCaption(0, 0, QStringLiteral("new"));
        m.SetItemCaption(0, 1, QStringLiteral("x"));
        m.SetItemCaption(0, 5, QStringLiteral("ignored"));
        QCOMPARE(Lines(m, 0), QStringLiteral("new | text=3,x bare=4"));
    }

    void sortingComparesCodeUnits()
    {
        TEditMenuList m;
        for (const char *name : {"b", "B", "a.", "\xC3\xA9", "A"})
            m.AddList(QString::fromUtf8(name));
        m.SortLists();
        QCOMPARE(Names(m), QString::fromUtf8("A,B,a.,b,\xC3\xA9"));

        // Items sort by code unit too: "A" (0x41) comes before "a" (0x61), which comes before "z".
        // Pictures travel with their lines.
        m.AddItem(0, QStringLiteral("zeta"), QString(), 1);
        m.AddItem(0, QStringLiteral("Alpha"), QString(), 2);
        m.AddItem(0, QStringLiteral("alpha"), QString(), 3);
        m.SortItems(0);
        QCOMPARE(Lines(m, 0), QStringLiteral("Alpha | =2,alpha | =3,zeta | =1"));
        m.SortItems(9);
    }

    void listsAreRenamedAndDeletedByIndex()
    {
        TEditMenuList m;
        m.DeleteList(0);  // empty: nothing happens
        m.AddList(QStringLiteral("a"));
        m.AddList(QStringLiteral("b"));
        m.RenameList(1, QStringLiteral(" c "));
        m.RenameList(2, QStringLiteral("x"));
        QCOMPARE(Names(m), QStringLiteral("a, c "));
        m.DeleteList(0);
        QCOMPARE(Names(m), QStringLiteral(" c "));
        m.ClearAll();
        QCOMPARE(m.GetCount(), 0);
    }

    // Cutting a line at its first bar would turn the word "||" into nothing, so group words are
    // read and set by calls of their own.
    void groupWordsMayHoldBars()
    {
        TEditMenuList m;
        m.AddList(QStringLiteral("g"));
        m.AddItem(0, QStringLiteral("||"), QString(), 20);
        m.AddItem(0, QStringLiteral("a|b"), QString(), 20);
        QCOMPARE(m.GetGroupWord(0, 0), QStringLiteral("||"));
        QCOMPARE(m.GetGroupWord(0, 1), QStringLiteral("a|b"));
        QCOMPARE(m.GetGroupWord(0, 2), QString());
        m.SetGroupWord(0, 1, QStringLiteral("c|d"));
        m.SetGroupWord(0, 7, QStringLiteral("ignored"));
        QCOMPARE(m.GetGroupWord(0, 1), QStringLiteral("c|d"));
        QCOMPARE(Lines(m, 0), QStringLiteral("|| | =20,c|d | =20"));
    }

    // The rows a user picks: of two items alike, the chosen one changes.
    void itemsChangeByPosition()
    {
        TEditMenuList m;
        m.AddList(QStringLiteral("a"));
        m.AddItem(0, QStringLiteral("same"), QStringLiteral("one"), 1);
        m.AddItem(0, QStringLiteral("same"), QStringLiteral("two"), 2);
        m.ReplaceItem(0, 1, QStringLiteral(" other "), 20, QStringLiteral("2"));
        m.ReplaceItem(0, 2, QStringLiteral("ignored"), 0, QString());
        QCOMPARE(Lines(m, 0), QStringLiteral("same | one=1,other | 2=20"));
        m.DeleteItem(0, 1);
        m.DeleteItem(1, 0);
        m.DeleteItem(0, -1);
        QCOMPARE(Lines(m, 0), QStringLiteral("same | one=1"));
        // A sort key orders by what it makes of each line.
        m.AddItem(0, QStringLiteral("\"zz\""), QString(), 20);
        m.AddItem(0, QStringLiteral("b"), QString(), 20);
        // The key only decides the order, the lines keep their quotes. Compared as they stand,
        // "zz" would come first, since a quote (0x22) sorts before letters.
        m.SortItems(0, [](const QString &line) { return QString(line).remove(QLatin1Char('"')); });
        QCOMPARE(Lines(m, 0), QStringLiteral("b | =20,same | one=1,\"zz\" | =20"));
    }
};

// The menu needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestEditMenuList)
#include "tst_EditMenuList.moc"

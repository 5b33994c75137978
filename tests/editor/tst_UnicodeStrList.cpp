/*
 * Pins down a string hash table and a string list that looks its entries up by hash. The first two
 * tests fix the hash formula and which of several equal keys wins; the others fill and change a
 * list, then check that lookups match its present contents. A lookup that misses gives -1. Each
 * test builds its own table or list, so no state passes between them.
 */
#include "text/UnicodeStrList.h"

#include <QTest>

using namespace qx;

class TestUnicodeStrList : public QObject
{
    Q_OBJECT

private slots:
    void hashOfRotatesAndXors()
    {
        TWideStringHash hash(256);
        // h = rol(rol('a', 2) ^ 'b', 2) ^ 'c'
        quint32 h = 'a';
        // For "abc" h goes 97, then 388 ^ 98 = 486, then 1944 ^ 99 = 2043; the shift by 30 brings
        // round the top bits, still zero here.
        h = ((h << 2) | (h >> 30)) ^ 'b';
        h = ((h << 2) | (h >> 30)) ^ 'c';
        QCOMPARE(hash.HashOf("abc"), h);
        QCOMPARE(hash.HashOf(""), 0u);
    }

    void hashFindsNewestOfEqualKeys()
    {
        TWideStringHash hash(4);
        hash.Add("k", 1);
        hash.Add("k", 2);
        hash.Add("K", 3);
        // The table itself respects case: "K" is a separate key and does not hide "k", whose later
        // value 2 wins over 1.
        QCOMPARE(hash.ValueOf("k"), 2);
        QCOMPARE(hash.ValueOf("K"), 3);
        QCOMPARE(hash.ValueOf("x"), -1);
        QVERIFY(*hash.Find("x") == nullptr);
        hash.Clear();
        QCOMPARE(hash.ValueOf("k"), -1);
        QCOMPARE(hash.BucketCount(), 4);
    }

    void indexOfFindsHighestIndexCaseInsensitively()
    {
        TWideHashedStringList list;
        list.Add("Alpha");
        list.Add("beta");
        list.Add("alpha");
        QCOMPARE(list.IndexOf("ALPHA"), 2);
        QCOMPARE(list.IndexOf("Beta"), 1);
        QCOMPARE(list.IndexOf("gamma"), -1);
        list.SetCaseSensitive(true);
        list.Add("x"); // a change makes the tables stale
        // With case respected, "alpha" at 2 no longer matches, so the answer falls back to 0.
        QCOMPARE(list.IndexOf("Alpha"), 0);
        QCOMPARE(list.IndexOf("ALPHA"), -1);
    }

    void largeListsFindEveryWordInAnyCase()
    {
        // Far more words than the 256 starting buckets; the keys fold one
        // unit to one unit, so "straße" stays six units long.
        TWideHashedStringList list;
        for (int i = 0; i < 5000; ++i)
            list.Add(QString("wörd%1").arg(i));
        list.Add(QString::fromUtf8("straße"));
        QCOMPARE(list.IndexOf("WÖRD0"), 0);
        QCOMPARE(list.IndexOf("Wörd4999"), 4999);
        QCOMPARE(list.IndexOf(QString::fromUtf8("STRAßE")), 5000);
        QCOMPARE(list.IndexOf("STRASSE"), -1);
        QCOMPARE(list.IndexOf("word1"), -1);
    }

    void lookupsSeeEveryChange()
    {
        TWideHashedStringList list;
        list.Add("one");
        QCOMPARE(list.IndexOf("two"), -1);
        list.Add("two");
        QCOMPARE(list.IndexOf("two"), 1);
        list.Delete(0);
        QCOMPARE(list.IndexOf("two"), 0);
        QCOMPARE(list.IndexOf("one"), -1);
        list.Put(0, "three");
        QCOMPARE(list.IndexOf("three"), 0);
        QCOMPARE(list.IndexOf("two"), -1);
        list.BeginUpdate();
        list.Add("four");
        QCOMPARE(list.IndexOf("four"), 1); // stale even inside an update
        list.EndUpdate();
    }

    void indexOfNameNeedsTheSeparator()
    {
        TWideHashedStringList list;
        list.Add("key=value");
        list.Add("key");
        list.Add("Other=1=2");
        // "key" at 1 has no separator and so no name; otherwise the highest match would be 1.
        QCOMPARE(list.IndexOfName("KEY"), 0);
        QCOMPARE(list.IndexOfName("other"), 2);
        QCOMPARE(list.IndexOfName("value"), -1);
        // The first "=" ends the name, and later ones belong to the value.
        QCOMPARE(list.Values("other"), QStringLiteral("1=2"));
    }

    void sortedListIgnoresDuplicates()
    {
        TWideHashedStringList list;
        list.SetSorted(true);
        list.SetDuplicates(dupIgnore);
        list.Add("b");
        list.Add("a");
        // "B" equals "b" without case, so it is dropped and the count stays 2.
        list.Add("B");
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.At(0), QStringLiteral("a"));
        QCOMPARE(list.IndexOf("b"), 1);
    }
};

QTEST_GUILESS_MAIN(TestUnicodeStrList)
#include "tst_UnicodeStrList.moc"

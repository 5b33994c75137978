// The per-line words of the control's records: the bracket bytes (short
// runs in one word, longer ones and runs read as arrays on the heap) and the
// fold fields (one region's start and level in the word, the rest on the
// heap); the same values either way.

#include "editor/core/QxMemoCore.h"

#include <QTest>

#include <climits>
#include <random>

using namespace qx;

class tst_QxLineBytes : public QObject
{
    Q_OBJECT

private slots:
    void appendsReadsCopiesAndMoves_data();
    void appendsReadsCopiesAndMoves();
    void foldWordKeepsEveryRecord();
    void recordIsSmall();
};

void tst_QxLineBytes::appendsReadsCopiesAndMoves_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readAt"); // read as an array after this many (-1: never)
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("one") << QByteArray("(") << -1;
    QTest::newRow("seven, inline") << QByteArray("(){}[]{") << -1;
    QTest::newRow("eight") << QByteArray("(){}[]{}") << -1;
    QTest::newRow("nineteen, the most inline") << QByteArray("((({{{[[[)))}}}]]](") << -1;
    QTest::newRow("twenty, spills") << QByteArray("((({{{[[[)))}}}]]]()") << -1;
    QTest::newRow("other bytes spill") << QByteArray("(a)") << -1;
    QTest::newRow("a zero byte spills") << QByteArray("(\0)", 3) << -1;
    QTest::newRow("long") << QByteArray("((((((((((((((((((((()))))))))))") << -1;
    QTest::newRow("read early, then more") << QByteArray("({[]})") << 2;
    QTest::newRow("read empty, then more") << QByteArray("{}") << 0;
}

void tst_QxLineBytes::appendsReadsCopiesAndMoves()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, readAt);
    TQxLineBytes b;
    for (int i = 0; i < bytes.size(); ++i) {
        if (i == readAt)
            QCOMPARE(b.Bytes(), bytes.left(i));
        b.append(bytes.at(i));
    }
    QCOMPARE(b.size(), bytes.size());
    QCOMPARE(b.isEmpty(), bytes.isEmpty());
    for (int i = 0; i < bytes.size(); ++i)
        QCOMPARE(b.at(i), bytes.at(i));
    QVERIFY(b == bytes);
    QVERIFY(!(b == bytes + 'x'));

    TQxLineBytes copy(b);
    QVERIFY(copy == b);
    copy.append(']');
    QVERIFY(b == bytes); // the copy is its own
    QCOMPARE(copy.Bytes(), bytes + ']');

    TQxLineBytes moved(std::move(copy));
    QCOMPARE(moved.Bytes(), bytes + ']');
    QVERIFY(copy.isEmpty());
    const QByteArray &read = b; // as callers read it
    QCOMPARE(read, bytes);
    b = QByteArray("[]");
    QCOMPARE(b.Bytes(), QByteArray("[]"));
    b.clear();
    QVERIFY(b.isEmpty());
    QCOMPARE(b.Bytes(), QByteArray());
}

void tst_QxLineBytes::foldWordKeepsEveryRecord()
{
    // Records of every shape, as the fold writers leave them: nothing, a
    // line inside one region, start lines, lines inside both kinds, values
    // at the edges of what fits in the word.
    std::mt19937 rng(15);
    const int edges[] = {-1, 0, 1, 2, 1000, 0x7FFFFFFD, 0x7FFFFFFE, 0x7FFFFFFF, -2};
    auto value = [&]() {
        const int pick = int(rng() % 4);
        if (pick == 0)
            return -1;
        if (pick == 1)
            return edges[rng() % std::size(edges)];
        return int(rng() % 5000);
    };
    TQxFoldWord word;
    TQxFoldLine model;
    for (int step = 0; step < 20000; ++step) {
        TQxFoldLine f;
        switch (rng() % 5) {
        case 0: break;
        case 1: f.FoldStart = value(); f.FoldLevel = value(); break;
        case 2: f.RegionStart = value(); f.RegionLevel = value(); break;
        case 3: {
            // A start line: its end and begin word near or far behind.
            const int spans[] = {0, 1, 5, (1 << 20) - 1, 1 << 20};
            f.FoldStart = value();
            f.FoldEnd = f.FoldStart < 0 ? -1 : int(std::min<qint64>(INT_MAX, qint64(f.FoldStart) + spans[rng() % 5]));
            const int opens[] = {-1, 0, 1, 6, 7};
            const int open = opens[rng() % 5];
            f.FoldOpenLine = open < 0 || f.FoldStart < 0 ? -1 : int(std::min<qint64>(INT_MAX, qint64(f.FoldStart) + open));
            const int levels[] = {-1, 0, 1, 254, 255, 1000};
            f.FoldLevel = levels[rng() % 6];
            break;
        }
        default:
            for (int TQxFoldLine::*field : {&TQxFoldLine::FoldStart, &TQxFoldLine::FoldOpenLine,
                                             &TQxFoldLine::FoldEnd, &TQxFoldLine::FoldLevel,
                                             &TQxFoldLine::RegionStart, &TQxFoldLine::RegionEnd,
                                             &TQxFoldLine::RegionLevel})
                f.*field = value();
        }
        // Half the steps change one field of the last record instead.
        if (rng() % 2) {
            f = model;
            f.FoldEnd = value();
        }
        word.Set(f);
        model = f;
        QVERIFY2(word.Get() == model, qPrintable(QString::number(step)));
        QCOMPARE(word.isEmpty(), model == TQxFoldLine());
        QCOMPARE(word.FoldStart(), model.FoldStart);
        QCOMPARE(word.FoldLevel(), model.FoldLevel);
        QCOMPARE(word.RegionStart(), model.RegionStart);
        QCOMPARE(word.RegionLevel(), model.RegionLevel);
        QCOMPARE(word.FoldEnd(), model.FoldEnd);
        QCOMPARE(word.FoldOpenLine(), model.FoldOpenLine);
        QCOMPARE(word.RegionEnd(), model.RegionEnd);
        if (step % 97 == 0) {
            // Copies are their own; moves leave nothing behind.
            TQxFoldWord copy(word);
            TQxFoldLine other = model;
            other.RegionEnd = model.RegionEnd + 1;
            copy.Set(other);
            QVERIFY(word.Get() == model);
            TQxFoldWord moved(std::move(copy));
            QVERIFY(moved.Get() == other);
            QVERIFY(copy.isEmpty());
            word = moved;
            model = other;
            QVERIFY(word.Get() == model);
        }
    }
}

void tst_QxLineBytes::recordIsSmall()
{
    // Documents of millions of lines hold one record a line.
    QVERIFY(sizeof(TAttribute) <= 24);
    TAttribute a;
    a.ChangeCount = TAttribute::kMaxChangeCount;
    QCOMPARE(int(a.ChangeCount), TAttribute::kMaxChangeCount);
    a.SetFoldFields(3, 4, 9, 2);
    TAttribute b = a;
    b.SetFoldEnd(12);
    QCOMPARE(a.FoldEnd(), 9);
    QCOMPARE(b.FoldEnd(), 12);
    QCOMPARE(b.FoldOpenLine(), 4);
    b.ClearFold();
    QCOMPARE(b.FoldStart(), -1);
    QCOMPARE(a.FoldStart(), 3);
}

QTEST_GUILESS_MAIN(tst_QxLineBytes)
#include "tst_QxLineBytes.moc"

// The per-line bracket bytes: short runs in one word, longer ones and runs
// read as arrays on the heap, the same bytes either way.

#include "editor/QxMemoCore.h"

#include <QtTest>

using namespace qx;

class tst_QxLineBytes : public QObject
{
    Q_OBJECT

private slots:
    void appendsReadsCopiesAndMoves_data();
    void appendsReadsCopiesAndMoves();
};

void tst_QxLineBytes::appendsReadsCopiesAndMoves_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readAt"); // read as an array after this many (-1: never)
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("one") << QByteArray("(") << -1;
    QTest::newRow("seven, inline") << QByteArray("(){}[]{") << -1;
    QTest::newRow("eight, spills") << QByteArray("(){}[]{}") << -1;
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

QTEST_GUILESS_MAIN(tst_QxLineBytes)
#include "tst_QxLineBytes.moc"

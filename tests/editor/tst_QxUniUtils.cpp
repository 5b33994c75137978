#include "editor/QxUniUtils.h"

#include <QBuffer>
#include <QtTest>

using namespace qx;

class TestQxUniUtils : public QObject
{
    Q_OBJECT

private slots:
    void wideDelete_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("dest");
        QTest::newRow("middle") << "abcdef" << 2 << 3 << "aef";
        QTest::newRow("count past end clipped") << "abcdef" << 5 << 10 << "abcd";
        QTest::newRow("last element") << "abc" << 3 << 1 << "ab";
        QTest::newRow("count 0 keeps dest") << "abc" << 1 << 0 << "old";
        QTest::newRow("index 0 keeps dest") << "abc" << 0 << 1 << "old";
        QTest::newRow("index past end keeps dest") << "abc" << 4 << 1 << "old";
    }
    void wideDelete()
    {
        QFETCH(QString, source);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, dest);
        QString out = QStringLiteral("old");
        WideDelete(source, index, count, out);
        QCOMPARE(out, dest);
        // Source and dest the same variable.
        QString same = source;
        WideDelete(same, index, count, same);
        QCOMPARE(same, dest == QLatin1String("old") ? source : dest);
    }

    void copies()
    {
        QCOMPARE(WideCopyFrom("abcdef", 2), QStringLiteral("cdef"));
        QCOMPARE(WideCopyFrom("abc", 3), QString());
        QCOMPARE(WideCopyFrom("abc", 0), QStringLiteral("abc"));
        QCOMPARE(WideCopyLeft("abcdef", 2), QStringLiteral("ab"));
        QCOMPARE(WideCopyLeft("abc", 9), QStringLiteral("abc"));
        QCOMPARE(WideCopyLeft("abc", -1), QString());
    }

    void comparisons()
    {
        QVERIFY(WideEquals("ab", "ab"));
        QVERIFY(!WideEquals("", ""));
        QVERIFY(!WideEquals("ab", "AB"));
        QVERIFY(!WideEquals("ab", "abc"));
        QVERIFY(WideStartsWith("ab", "abc"));
        QVERIFY(!WideStartsWith("", "abc"));
        QVERIFY(!WideStartsWith("abcd", "abc"));
        QVERIFY(!WideStartsWith("B", "abc"));
        const QString a = QStringLiteral("abcx"), b = QStringLiteral("abcy");
        QVERIFY(WideCompareChars(nullptr, nullptr, 5));
        QVERIFY(!WideCompareChars(a.constData(), nullptr, 1));
        QVERIFY(WideCompareChars(a.constData(), b.constData(), 3));
        QVERIFY(!WideCompareChars(a.constData(), b.constData(), 4));
        QVERIFY(WideCompareChars(a.constData(), b.constData(), 0));
        QVERIFY(!WideCompareChars(a.constData(), b.constData(), -1));
    }

    void isLikelyUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("likely");
        QTest::newRow("plain ascii") << QByteArray("abc") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("e acute") << QByteArray("\xC3\xA9") << true;
        QTest::newRow("lone continuation between letters") << QByteArray("A\xA9"
                                                                         "B")
                                                           << false;
        QByteArray edge(127, 'a');
        edge += "\xC3\xA9"; // C3 ends block one, A9 starts block two
        QTest::newRow("pair across block edge counts nowhere") << edge << false;
        QByteArray inside(126, 'a');
        inside += "\xC3\xA9";
        QTest::newRow("pair inside a block") << inside << true;
        QTest::newRow("latin1 after letters") << QByteArray("caf\xE9 na\xEFve") << false;
    }
    void isLikelyUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, likely);
        QCOMPARE(IsLikelyUtf8(bytes.constData(), bytes.size()), likely);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(IsLikelyUtf8(buffer), likely);
        QCOMPARE(buffer.pos(), qint64(bytes.size()));
    }
};

QTEST_GUILESS_MAIN(TestQxUniUtils)
#include "tst_QxUniUtils.moc"

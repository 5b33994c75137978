// Percent encoding and decoding of addresses, and the hex reader they use.

#include "html/UrlCoding.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qx;

// Checks percent encoding and decoding of byte strings, encoding of paths, and the hex reader,
// first against fixed tables and then on random bytes. A slot whose name ends in _data fills a
// table, and Qt Test runs the slot of the same name once per row, so column names and types must
// match the QFETCH lines. The byte cases compare QByteArray values by length and content, so NUL
// and high bytes count like the rest. The random test ties both directions together: what the
// encoder writes, the decoder must turn back into the same bytes.
class TestUrlCoding : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void hexToInt64_data();
    void hexToInt64();
    void decodeUndoesEncodeOnRandomBytes();
    void pathKeepsItsSeparators_data();
    void pathKeepsItsSeparators();
};

void TestUrlCoding::encode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QByteArray>("out");
    // The dot is escaped too (0x2E gives %2E): in these rows letters and digits alone pass
    // unchanged.
    QTest::newRow("blank as %20") << QByteArray("my pic.png") << false << QByteArray("my%20pic%2Epng");
    QTest::newRow("blank as +") << QByteArray("my pic.png") << true << QByteArray("my+pic%2Epng");
    QTest::newRow("backslash") << QByteArray("a\\b") << false << QByteArray("a%5Cb");
    QTest::newRow("high byte") << QByteArray("\xE4") << false << QByteArray("%E4");
    QTest::newRow("marks") << QByteArray("-_/:") << true << QByteArray("%2D%5F%2F%3A");
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    // The explicit length 3 is needed, since a QByteArray made from the bare literal would end at
    // the NUL and hold just "a".
    QTest::newRow("nul byte") << QByteArray("a\0b", 3) << false << QByteArray("a%00b");
}

void TestUrlCoding::encode()
{
    QFETCH(QByteArray, in);
    QFETCH(bool, plus);
    QFETCH(QByteArray, out);
    QCOMPARE(UrlEncode(in, plus), out);
}

void TestUrlCoding::decode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("escapes and plus") << QByteArray("%41%42+c") << QByteArray("AB c");
    // Bad hex digits read as 0 and the escape is still used up, so three characters become one NUL
    // byte. The length 1 keeps that byte in the expected value.
    QTest::newRow("not hex") << QByteArray("%zz") << QByteArray("\0", 1);
    QTest::newRow("plain") << QByteArray("abc/d.e") << QByteArray("abc/d.e");
    QTest::newRow("lower-case hex") << QByteArray("%e4x") << QByteArray("\xE4x");
    QTest::newRow("cut escape at end") << QByteArray("ab%4") << QByteArray("ab");
    QTest::newRow("lone percent") << QByteArray("%") << QByteArray();
}

void TestUrlCoding::decode()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(UrlDecode(in), out);
}

void TestUrlCoding::hexToInt64_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<qint64>("out");
    QTest::newRow("ff") << QByteArray("ff") << qint64(255);
    QTest::newRow("trailing H") << QByteArray("1FH") << qint64(31);
    QTest::newRow("trailing h") << QByteArray("1fh") << qint64(31);
    QTest::newRow("bad digit") << QByteArray("G1") << qint64(0);
    // A bad digit discards what was read before it: the result is 0, not the 1 already seen.
    QTest::newRow("bad later digit") << QByteArray("1G") << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("only H") << QByteArray("H") << qint64(0);
    QTest::newRow("all bits") << QByteArray("FFFFFFFFFFFFFFFF") << qint64(-1);
    // Seventeen digits: the leading 1 stands for 2^64 and is shifted out of the 64 bits, which
    // leaves the last digit, 1.
    QTest::newRow("wraps") << QByteArray("10000000000000001") << qint64(1);
}

void TestUrlCoding::hexToInt64()
{
    QFETCH(QByteArray, in);
    QFETCH(qint64, out);
    QCOMPARE(qint64(HexToInt64(in)), out);
}

void TestUrlCoding::decodeUndoesEncodeOnRandomBytes()
{
    QRandomGenerator random(3105);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 39, so empty input is covered too. The buffer may start
        // uninitialized because the loop below writes each byte.
        QByteArray bytes(random.bounded(40), Qt::Uninitialized);
        for (char &c : bytes)
            c = static_cast<char>(random.bounded(256));
        const bool plus = random.bounded(2);
        const QByteArray encoded = UrlEncode(bytes, plus);
        for (char c : encoded)
            QVERIFY2(std::isalnum(static_cast<unsigned char>(c)) || c == '%' || c == '+', encoded.constData());
        QCOMPARE(UrlDecode(encoded), bytes);
    }
}

// The slash between parts stays, while the parts themselves are escaped, dots included. UrlEncode
// has no such exception: its "marks" row turns the slash into %2F.
void TestUrlCoding::pathKeepsItsSeparators_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("sub-folder") << QStringLiteral("img/a b.png") << QStringLiteral("img/a%20b%2Epng");
    QTest::newRow("same folder") << QStringLiteral("a b.gif") << QStringLiteral("a%20b%2Egif");
    QTest::newRow("parent") << QStringLiteral("../x.png") << QStringLiteral("%2E%2E/x%2Epng");
    QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("ä.png") << QStringLiteral("%C3%A4%2Epng");
}

void TestUrlCoding::pathKeepsItsSeparators()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(UrlEncodePath(in), out);
}

QTEST_GUILESS_MAIN(TestUrlCoding)
#include "tst_UrlCoding.moc"

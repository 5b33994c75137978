/*
 * Checks the UTF-8 and UTF-16 converters in both directions. One table of byte strings is decoded
 * in two modes: Reporting stops at the first illegal sequence and says so, Lenient puts U+FFFD in
 * its place and goes on. Further tests cover a sequence cut between two chunks, lone surrogates
 * when encoding, and random text that must survive the round trip and match Qt's own encoder.
 */
#include "platform/Utf8.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qx::platform;

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reporting"); // decoded text before any fault
        QTest::addColumn<bool>("legal");
        QTest::addColumn<QString>("lenient");
        const QString fffd(QChar(0xFFFD));
        QTest::newRow("ascii") << QByteArray("abc") << "abc" << true << "abc";
        QTest::newRow("e acute") << QByteArray("\xC3\xA9") << "\u00E9" << true << "\u00E9";
        QTest::newRow("euro") << QByteArray("\xE2\x82\xAC") << "\u20AC" << true << "\u20AC";
        QTest::newRow("astral pair")
            << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf16(u"\U0001F600") << true
            << QString::fromUtf16(u"\U0001F600");
        QTest::newRow("highest scalar")
            << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUtf16(u"\U0010FFFF") << true
            << QString::fromUtf16(u"\U0010FFFF");
        // The explicit sizes keep the NUL and the "b" after it.
        QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3) << true
                                  << QString::fromUtf16(u"a\0b", 3);
        // Input that merely ends too early counts as legal in both modes, and no replacement is
        // written for it.
        QTest::newRow("cut off at end is dropped") << QByteArray("a\xE2\x82") << "a" << true << "a";
        // Only the lead byte is replaced. 28 is no continuation, so it is read afresh as "(".
        QTest::newRow("C3 28") << QByteArray("x\xC3\x28") << "x" << false << "x" + fffd + "(";
        QTest::newRow("overlong C0 80") << QByteArray("\xC0\x80") << "" << false << fffd + fffd;
        // There is one replacement per byte, not per sequence: E0 does not accept 80 after it, and
        // each stray 80 is then a fault of its own.
        QTest::newRow("overlong E0 80 80")
            << QByteArray("\xE0\x80\x80") << "" << false << fffd + fffd + fffd;
        // These bytes would spell U+D800, a surrogate, which UTF-8 may not contain.
        QTest::newRow("surrogate ED A0 80")
            << QByteArray("\xED\xA0\x80") << "" << false << fffd + fffd + fffd;
        // This would be U+110000, one past the highest scalar tested above.
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << "" << false << fffd + fffd + fffd + fffd;
        QTest::newRow("lead F5") << QByteArray("\xF5") << "" << false << fffd;
        // The literal is split because "\xA9B" would be read as one hex escape.
        QTest::newRow("lone continuation") << QByteArray("A\xA9"
                                                         "B")
                                           << "A" << false << "A" + fffd + "B";
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reporting);
        QFETCH(bool, legal);
        QFETCH(QString, lenient);
        bool ok = false;
        QCOMPARE(Utf8ToUtf16(bytes, TUtf8Mode::Reporting, &ok), reporting);
        QCOMPARE(ok, legal);
        // Lenient mode reports success even where it replaced bytes. After an illegal row `ok` is
        // false here, so the call has to set it.
        QCOMPARE(Utf8ToUtf16(bytes, TUtf8Mode::Lenient, &ok), lenient);
        QVERIFY(ok);
    }

    void chunkedDecodingCarriesCutSequences()
    {
        const QByteArray bytes("ab\xE2\x82\xAC"
                               "c");
        char16_t out[16];
        // Only "ab" and the first two bytes of the euro sign are passed, and the last argument
        // says that more will follow. The cut sequence is therefore left unconsumed, 2 of 4 bytes,
        // for the caller to pass again with the next chunk.
        auto r = Utf8Decode(bytes.constData(), 4, out, TUtf8Mode::Reporting, false);
        QVERIFY(r.Ok);
        QCOMPARE(r.Consumed, 2);
        QCOMPARE(r.Written, 2);
    }

    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("abc") << QByteArray("abc");
        QTest::newRow("two and three bytes")
            << QString::fromUtf16(u"\u00E9\u20AC") << QByteArray("\xC3\xA9\xE2\x82\xAC");
        QTest::newRow("pair") << QString::fromUtf16(u"\U0001F600")
                              << QByteArray("\xF0\x9F\x98\x80");
        // A surrogate without its partner is encoded as U+FFFD, and the letter after it survives.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + "a"
                                             << QByteArray("\xEF\xBF\xBD"
                                                           "a");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << QByteArray("\xEF\xBF\xBD");
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Utf16ToUtf8(text), bytes);
    }

    void wellFormedTextRoundTrips()
    {
        // A fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator rng(2024);
        for (int round = 0; round < 200; ++round) {
            QString text;
            const int n = int(rng.bounded(200));
            for (int i = 0; i < n; ++i) {
                char32_t c;
                do {
                    const quint32 kind = rng.bounded(4);
                    // Picking a range first makes all four encoded lengths common; a plain draw
                    // over all of Unicode would give mostly four byte sequences. Surrogates are
                    // drawn again, as they would not survive the round trip.
                    c = kind == 0   ? rng.bounded(0x80)
                        : kind == 1 ? rng.bounded(0x800)
                        : kind == 2 ? rng.bounded(0x10000)
                                    : 0x10000 + rng.bounded(0x100000);
                } while (c >= 0xD800 && c <= 0xDFFF);
                text += QString::fromUcs4(&c, 1);
            }
            bool ok = false;
            QCOMPARE(Utf8ToUtf16(Utf16ToUtf8(text), TUtf8Mode::Reporting, &ok), text);
            QVERIFY(ok);
            // Qt's encoder is an independent witness: a matching mistake in both converters would
            // still pass the round trip.
            QCOMPARE(Utf16ToUtf8(text), text.toUtf8());
        }
    }
};

QTEST_GUILESS_MAIN(TestUtf8)
#include "tst_Utf8.moc"

/*
 * Pins down the edge cases of the text helpers: deleting and copying parts of strings, comparing
 * them, guessing whether bytes are UTF-8, and measuring text in display cells. Helpers with many
 * cases run from data tables, the rest from direct checks. The cell tests build on each other: the
 * width of a single character is settled first, then the sums over a text that turn a unit index
 * into a cell and back. Indexes do not share one base, as deletion counts from 1 and the other
 * helpers from 0.
 */
#include "text/QxUniUtils.h"

#include <QBuffer>
#include <QTest>

using namespace qx;

class TestQxUniUtils : public QObject
{
    Q_OBJECT

private slots:
    // The index counts from 1: index 2 with count 3 takes b, c and d out of abcdef and leaves aef.
    // A count that runs past the end is clipped, whereas a count of 0 or an index outside the
    // source leaves the destination as it was.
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
        // Preset to a value no deletion here yields, so an untouched destination can be told from
        // an emptied one.
        QString out = QStringLiteral("old");
        WideDelete(source, index, count, out);
        QCOMPARE(out, dest);
        // Source and dest the same variable.
        QString same = source;
        WideDelete(same, index, count, same);
        // With one variable in both roles, a call that keeps its destination must leave the source
        // text standing.
        QCOMPARE(same, dest == QLatin1String("old") ? source : dest);
    }

    // The first helper skips that many units, so 2 on abcdef gives cdef; the second keeps that
    // many. Counts beyond the text are clipped and a negative one gives an empty string.
    void copies()
    {
        QCOMPARE(WideCopyFrom("abcdef", 2), QStringLiteral("cdef"));
        QCOMPARE(WideCopyFrom("abc", 3), QString());
        QCOMPARE(WideCopyFrom("abc", 0), QStringLiteral("abc"));
        QCOMPARE(WideCopyLeft("abcdef", 2), QStringLiteral("ab"));
        QCOMPARE(WideCopyLeft("abc", 9), QStringLiteral("abc"));
        QCOMPARE(WideCopyLeft("abc", -1), QString());
    }

    // Empty strings are special here: two of them do not count as equal, and an empty prefix
    // matches nothing. For the raw comparison two null pointers match, one null does not, a count
    // of 0 matches and a negative count fails.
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

    // Plain ASCII is reported as not likely, since it holds no multi-byte sequence to speak for
    // UTF-8.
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
        // Blocks are 128 bytes long: after 127 letters C3 is the last byte of the first block.
        // With 126 letters the whole pair fits and counts.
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
        // The device overload has to read to the end whatever the answer, and leaves the position
        // there.
        QCOMPARE(buffer.pos(), qint64(bytes.size()));
    }

    // East Asian Width W and F take two cells; A, N, Na and H one.
    void cellWidths_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<bool>("wide");
        QTest::newRow("a") << 0x61u << false;
        QTest::newRow("e acute") << 0xE9u << false;
        QTest::newRow("hangul jamo (first wide)") << 0x1100u << true;
        QTest::newRow("hangul jungseong (narrow)") << 0x1160u << false;
        QTest::newRow("ideographic space") << 0x3000u << true;
        QTest::newRow("hiragana a") << 0x3042u << true;
        QTest::newRow("cjk unified first") << 0x4E00u << true;
        QTest::newRow("cjk unified last") << 0x9FFFu << true;
        QTest::newRow("hangul syllable") << 0xAC00u << true;
        QTest::newRow("fullwidth A") << 0xFF21u << true;
        QTest::newRow("halfwidth katakana") << 0xFF71u << false;
        QTest::newRow("greek alpha (ambiguous)") << 0x3B1u << false;
        QTest::newRow("emoji grinning face") << 0x1F600u << true;
        QTest::newRow("cjk extension b") << 0x20000u << true;
        QTest::newRow("math bold a") << 0x1D400u << false;
    }
    void cellWidths()
    {
        QFETCH(uint, code);
        QFETCH(bool, wide);
        QCOMPARE(IsWideChar(char32_t(code)), wide);
        // CellsOf takes a single UTF-16 unit, so codes from 0x10000 up are checked through
        // IsWideChar alone.
        if (code < 0x10000)
            QCOMPARE(CellsOf(QChar(char16_t(code))), wide ? 2 : 1);
    }

    void cellPositions()
    {
        // Units: a, 中, b, then the two halves of U+20000 (one cell each).
        const QString text = QStringLiteral("a") + QChar(0x4E2D) + QStringLiteral("b") + QString::fromUcs4(U"\U00020000");
        // Just the Chinese character counts as wide; the halves of U+20000 are looked at unit by
        // unit and do not.
        QCOMPARE(WideCharCount(text), 1);
        // The wide character moves b from cell 2 to cell 3. Index 6 lies past the five units and
        // stays at the total of 6 cells.
        const QList<int> cells{0, 1, 3, 4, 5, 6, 6};
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(CellsBefore(text, i), cells[i]);
        // A cell in the middle of the wide character gives the unit after it;
        // cells beyond the text count on.
        const QList<QPair<int, int>> units{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 5}, {8, 7}};
        for (const auto &[cell, unit] : units)
            QCOMPARE(IndexAtCell(text, cell), unit);
    }
};

QTEST_GUILESS_MAIN(TestQxUniUtils)
#include "tst_QxUniUtils.moc"

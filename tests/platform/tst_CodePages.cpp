/*
 * Checks the conversion between bytes in numbered code pages and Unicode text. A page is obtained
 * by number through TCodePage::Get, which gives null for one that is unavailable, and then decodes
 * and encodes. Tables of known bytes fix single mappings, while round trips over all 256 byte
 * values show that single-byte pages lose nothing. The optional glyph mode, which shows control
 * bytes as the symbols of OEM pages, is covered in both directions.
 */
#include "platform/CodePages.h"

#include <QTest>

using qx::platform::TCodePage;

// Qt Test runs the slots in the order they are declared, which is what keeps the availability test
// ahead of any use of a page.
class TestCodePages : public QObject
{
    Q_OBJECT

private slots:
    // First, before any page is used: the answer without the page's tables
    // is the one its use gives.
    void availabilityIsWhatUseFinds_data()
    {
        QTest::addColumn<uint>("page");
        QTest::addColumn<bool>("available");
        QTest::newRow("windows-1252") << 1252u << true;
        QTest::newRow("ibm-437, OEM glyphs") << 437u << true;
        QTest::newRow("windows-932, double byte") << 932u << true;
        QTest::newRow("KOI8-U") << 21866u << true;
        QTest::newRow("GB18030") << 54936u << true;
        QTest::newRow("UTF-8") << 65001u << true;
        QTest::newRow("mac japanese, absent from ICU") << 10001u << false;
        QTest::newRow("unknown number") << 12345u << false;
    }
    void availabilityIsWhatUseFinds()
    {
        QFETCH(uint, page);
        QFETCH(bool, available);
        QCOMPARE(TCodePage::IsAvailable(page), available);
        QCOMPARE(TCodePage::Get(page) != nullptr, available);
        // Asked again after Get, to show that using a page does not change the answer.
        QCOMPARE(TCodePage::IsAvailable(page), available);
    }

    void systemAnsiPageIsASettingDefaulting1252()
    {
        QCOMPARE(qx::platform::SystemAnsiCodePage(), 1252u);
        qx::platform::SetSystemAnsiCodePage(1251);
        QCOMPARE(qx::platform::SystemAnsiCodePage(), 1251u);
        // The setting outlives this test, so the default is put back for those that follow.
        qx::platform::SetSystemAnsiCodePage(1252);
    }

    void decodesKnownBytes_data()
    {
        QTest::addColumn<uint>("page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("glyphs");
        QTest::newRow("1252 euro")
            << 1252u << QByteArray("\x80") << QString(QChar(0x20AC)) << false;
        // Windows-1252 assigns no character to these five bytes. Each becomes the control code of
        // the same value, 81 giving U+0081, so that it can be written back unchanged.
        QTest::newRow("1252 undefined 81 passes through")
            << 1252u << QByteArray("\x81\x8D\x8F\x90\x9D")
            << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") << false;
        QTest::newRow("1251 cyrillic")
            << 1251u << QByteArray("\xC0\xFF") << QString::fromUtf16(u"\u0410\u044F") << false;
        QTest::newRow("437 e acute") << 437u << QByteArray("\x82") << QString(QChar(0xE9)) << false;
        QTest::newRow("437 control bytes stay without glyphs")
            << 437u << QByteArray("\x01\x1A\x1C\x7F")
            << QString::fromUtf16(u"\u0001\u001A\u001C\u007F") << false;
        // The same byte 01 that gives U+0001 in the row above gives the smiling face U+263A once
        // glyphs are asked for.
        QTest::newRow("437 glyphs for control bytes")
            << 437u << QByteArray("\x01\x02\x14\x1A\x7F")
            << QString::fromUtf16(u"\u263A\u263B\u00B6\u2192\u2302") << true;
        // Tab, CR and LF have OEM glyphs as well, but replacing them would destroy the layout of
        // the text.
        QTest::newRow("437 glyphs keep tab and line ends")
            << 437u << QByteArray("a\tb\r\nc") << QStringLiteral("a\tb\r\nc") << true;
        // The glyph flag has no effect on this page, as it is not an OEM one.
        QTest::newRow("1252 ignores glyphs")
            << 1252u << QByteArray("\x01") << QString(QChar(1)) << true;
        // Two bytes make one character here, so text length and byte length differ.
        QTest::newRow("932 hiragana a")
            << 932u << QByteArray("\x82\xA0") << QString(QChar(0x3042)) << false;
        QTest::newRow("mac roman") << 10000u << QByteArray("\x8E") << QString(QChar(0xE9)) << false;
        QTest::newRow("koi8-r") << 20866u << QByteArray("\xC1") << QString(QChar(0x0430)) << false;
        QTest::newRow("65001") << 65001u << QByteArray("\xC3\xA9") << QString(QChar(0xE9)) << false;
    }
    void decodesKnownBytes()
    {
        QFETCH(uint, page);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, glyphs);
        auto cp = TCodePage::Get(page);
        QVERIFY(cp);
        QCOMPARE(cp->Decode(bytes, glyphs), text);
    }

    void everyByteOfSingleBytePagesRoundTrips_data()
    {
        QTest::addColumn<uint>("page");
        QTest::addColumn<bool>("glyphs");
        for (uint p : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 437u,
                       850u, 852u, 866u, 10000u, 28591u, 28605u, 20866u})
            QTest::addRow("%u", p) << p << false;
        // Glyph mode must be reversible too, control bytes included.
        QTest::newRow("437 glyphs") << 437u << true;
        QTest::newRow("866 glyphs") << 866u << true;
    }
    void everyByteOfSingleBytePagesRoundTrips()
    {
        QFETCH(uint, page);
        QFETCH(bool, glyphs);
        auto cp = TCodePage::Get(page);
        QVERIFY(cp);
        QVERIFY(cp->IsSingleByte());
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = cp->Decode(all, glyphs);
        // One character for each byte; a dropped or merged byte would show here before the
        // encoding is compared.
        QCOMPARE(text.size(), 256);
        bool lossy = false;
        // Encode is not told which mode made the text, so it has to turn both U+0001 and U+263A
        // into byte 01 for page 437.
        QCOMPARE(cp->Encode(text, &lossy), all);
        QVERIFY(!lossy);
    }

    void lackingCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<uint>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("1252 cyrillic")
            << 1252u << QString::fromUtf16(u"a\u0416b") << QByteArray("a?b");
        // U+1F600 takes two UTF-16 units, yet it is one character and must give one question mark,
        // not two.
        QTest::newRow("1252 pair is one ?")
            << 1252u << QString::fromUtf16(u"a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("932 thai") << 932u << QString::fromUtf16(u"a\u0E01b") << QByteArray("a?b");
    }
    void lackingCharactersBecomeQuestionMarks()
    {
        QFETCH(uint, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool lossy = false;
        QCOMPARE(TCodePage::Get(page)->Encode(text, &lossy), bytes);
        QVERIFY(lossy);
    }

    void glyphsSaveBackToControlBytes()
    {
        auto cp = TCodePage::Get(437);
        // The flag for lost characters is optional and left out here.
        QCOMPARE(cp->Encode(QString::fromUtf16(u"\u263A\u2302")), QByteArray("\x01\x7F"));
    }

    void multiBytePageRoundTrips()
    {
        auto cp = TCodePage::Get(936);
        QVERIFY(cp);
        // Two ideographs beside plain ASCII, so that double-byte and single-byte sequences are
        // mixed in one string.
        const QString text = QString::fromUtf16(u"\u4E2D\u6587 text");
        QCOMPARE(cp->Decode(cp->Encode(text)), text);
    }

    void unavailablePagesAreReported_data()
    {
        QTest::addColumn<uint>("page");
        QTest::newRow("unknown number") << 12345u;
        QTest::newRow("mac japanese, absent from ICU") << 10001u;
        QTest::newRow("zero") << 0u;
    }
    void unavailablePagesAreReported()
    {
        QFETCH(uint, page);
        QVERIFY(!TCodePage::IsAvailable(page));
        // Filled beforehand to show that a failed decode leaves the caller's string alone.
        QString out = QStringLiteral("kept");
        QVERIFY(!qx::platform::DecodeCodePage(page, "x", out));
        QCOMPARE(out, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestCodePages)
#include "tst_CodePages.moc"

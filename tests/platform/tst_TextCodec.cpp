/*
 * Checks how stored bytes become QString text and back, against fixed byte strings and code page
 * 1252. Four things are tested: the stored numeric codes, detection of an encoding from a mark or
 * from the bytes, decoding in pieces through TTextDecoder against decoding in one call, and
 * encoding with its report of lost characters. DecodeInSteps drives the decoder in the order it
 * needs: Feed for each piece, one Finish, then Tail and Produced. The round trip at the end joins
 * encoding, mark, decoding and detection in one pass.
 */
#include "platform/CodePages.h"
#include "platform/TextCodec.h"

#include <QTest>

using namespace qx::platform;

// Test data columns carry these enums as meta-types. The macro belongs at global scope, hence the
// full names ahead of the anonymous namespace.
Q_DECLARE_METATYPE(qx::platform::TTextEncoding)
Q_DECLARE_METATYPE(qx::platform::TLineBreak)

namespace {

std::shared_ptr<const TCodePage> Page1252()
{
    return TCodePage::Get(1252);
}

// Decodes through TTextDecoder fed `step` bytes at a time.
bool DecodeInSteps(const QByteArray &bytes, TTextEncoding encoding, qsizetype step, QString &out,
                   QByteArray &tail, std::shared_ptr<const TCodePage> page = Page1252(),
                   TUtf8Mode mode = TUtf8Mode::Reporting)
{
    // Cleared first because the sink below only appends.
    out.clear();
    TTextDecoder decoder(encoding, std::move(page), false, mode);
    const auto sink = [&](const char16_t *units, qsizetype n) { out.append(QStringView(units, n)); };
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        // The last piece may be shorter, and sliced must stay inside the array: 5 bytes in steps
        // of 3 go in as 3 and 2. A refused piece returns at once, so `tail` is then left as the
        // caller passed it.
        if (!decoder.Feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)), sink))
            return false;
    }
    // Finish takes the same sink because text held back for lack of bytes may still come out here.
    // The tail is read only after it.
    const bool ok = decoder.Finish(sink);
    tail = decoder.Tail();
    // Both sides count UTF-16 units, not characters: U+1F600 adds two. A wrong count is reported
    // as a failed decode, so each caller checks it without extra code.
    if (ok && decoder.Produced() != out.size())
        return false;
    return ok;
}

} // namespace

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void storedCodesConvertBothWays()
    {
        for (auto e : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
            QCOMPARE(EncodingOfCode(EncodingCode(e)), std::optional(e));
        // The numbers are pinned as literals, since the loop above would still pass if both
        // directions were renumbered together.
        QCOMPARE(EncodingCode(TTextEncoding::Ansi), 1);
        QCOMPARE(EncodingCode(TTextEncoding::Utf8), 2);
        QCOMPARE(EncodingCode(TTextEncoding::Utf16LE), 3);
        QCOMPARE(EncodingCode(TTextEncoding::Utf16BE), 4);
        QVERIFY(!EncodingOfCode(0)); // detect on load
        QVERIFY(!EncodingOfCode(5));
        for (auto b : {TLineBreak::CrLf, TLineBreak::Lf, TLineBreak::Cr})
            QCOMPARE(LineBreakOfCode(LineBreakCode(b)), b);
        QCOMPARE(LineBreakCode(TLineBreak::CrLf), 0);
        QCOMPARE(LineBreakCode(TLineBreak::Lf), 1);
        QCOMPARE(LineBreakCode(TLineBreak::Cr), 2);
        // An unknown line break code gives a usable default, unlike an unknown encoding code,
        // which gives no value.
        QCOMPARE(LineBreakOfCode(7), TLineBreak::CrLf);
        // The first two counts tie at 3, and the answer is CrLf although neither of them stands
        // for it. The next two lines show that the largest second count means Lf and the largest
        // first count means Cr.
        QCOMPARE(MajorityLineBreak(3, 3, 0), TLineBreak::CrLf); // a tie
        QCOMPARE(MajorityLineBreak(0, 2, 1), TLineBreak::Lf);
        QCOMPARE(MajorityLineBreak(4, 2, 1), TLineBreak::Cr);
    }

    void detects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TTextEncoding>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("fault");
        // Faults travel through the table as int, because TDecodeFault is not declared as a
        // meta-type above.
        const int none = int(TDecodeFault::None);
        QTest::newRow("empty") << QByteArray() << TTextEncoding::Ansi << false << "" << QByteArray() << none;
        QTest::newRow("ascii") << QByteArray("abc\r\n") << TTextEncoding::Ansi << false << "abc\r\n"
                               << QByteArray() << none;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << TTextEncoding::Utf8 << true
                                    << "\u00E9" << QByteArray() << none;
        QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << TTextEncoding::Utf8 << true << ""
                                          << QByteArray() << none;
        // A mark settles the encoding, so illegal bytes after it are a fault and not a reason to
        // fall back to ANSI; the text before them is kept. The literal is split because "\xBFa"
        // would be read as a single hex escape.
        QTest::newRow("UTF-8 mark, illegal after it")
            << QByteArray("\xEF\xBB\xBF" "a\xC3\x28") << TTextEncoding::Utf8 << true << "a" << QByteArray()
            << int(TDecodeFault::IllegalUtf8);
        // The size is given because the bytes contain a NUL, at which the constructor would
        // otherwise stop.
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE" "a\0\xAC\x20", 6) << TTextEncoding::Utf16LE
                                        << true << "a\u20AC" << QByteArray() << none;
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\0a\x20\xAC", 6) << TTextEncoding::Utf16BE
                                        << true << "a\u20AC" << QByteArray() << none;
        // After the mark come 61 00, which is "a", and a single 62, which is half a unit and goes
        // to the tail.
        QTest::newRow("UTF-16 odd length keeps its last byte")
            << QByteArray("\xFF\xFE" "a\0b", 5) << TTextEncoding::Utf16LE << true << "a" << QByteArray("b")
            << none;
        QTest::newRow("UTF-16 mark alone") << QByteArray("\xFE\xFF") << TTextEncoding::Utf16BE << true << ""
                                           << QByteArray() << none;
        // FF is the first half of the little endian mark, but alone it is an ordinary page 1252
        // character.
        QTest::newRow("one FF byte is no mark") << QByteArray("\xFF") << TTextEncoding::Ansi << false
                                                << "\u00FF" << QByteArray() << none;
        QTest::newRow("unmarked UTF-8") << QByteArray("caf\xC3\xA9") << TTextEncoding::Utf8 << false
                                        << "caf\u00E9" << QByteArray() << none;
        // Two C3 A9 pairs suggest UTF-8, then FF proves that wrong. The whole input is read again
        // through the page, so five bytes give five characters and no fault.
        QTest::newRow("guessed UTF-8 but illegal reads as ANSI")
            << QByteArray("\xC3\xA9\xC3\xA9\xFF") << TTextEncoding::Ansi << false
            << "\u00C3\u00A9\u00C3\u00A9\u00FF" << QByteArray() << none;
        // Two high bytes follow ASCII letters and only one follows a lead byte, so the guess goes
        // against UTF-8 by two to one.
        QTest::newRow("more ASCII pairs than lead pairs reads as ANSI")
            << QByteArray("a\xA9 b\xA9 \xC3\xA9") << TTextEncoding::Ansi << false
            << "a\u00A9 b\u00A9 \u00C3\u00A9" << QByteArray() << none;
    }
    void detects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TTextEncoding, encoding);
        QFETCH(bool, bom);
        QFETCH(QString, text);
        QFETCH(QByteArray, tail);
        QFETCH(int, fault);
        TDecodedText decoded;
        // The fault is compared first, but format, text and tail are checked for faulty input as
        // well, so they have to be filled in even then.
        QCOMPARE(int(DecodeDetected(bytes, Page1252(), decoded)), fault);
        QCOMPARE(decoded.Format.Encoding, encoding);
        QCOMPARE(decoded.Format.Bom, bom);
        QCOMPARE(decoded.Text, text);
        QCOMPARE(decoded.Tail, tail);
    }

    // Plain "abc" carries no mark and counts as ANSI, so it cannot be decoded without a page.
    void missingAnsiPageIsReported()
    {
        TDecodedText decoded;
        QCOMPARE(DecodeDetected("abc", nullptr, decoded), TDecodeFault::NoCodePage);
        // Marked text needs no page.
        QCOMPARE(DecodeDetected("\xEF\xBB\xBF" "abc", nullptr, decoded), TDecodeFault::None);
        QCOMPARE(decoded.Text, QStringLiteral("abc"));
    }

    void guessJudgesBlocksWhateverThePieces()
    {
        // A lead byte ends one 128-byte block and its continuation starts the
        // next: the pair is split and counts for nothing.
        QByteArray bytes(127, 'a');
        // C3 lands at offset 127, the last of the first block, and A9 at offset 128, the first of
        // the second.
        bytes += "\xC3\xA9";
        bytes += QByteArray(200, 'b');
        // These two sit at offsets 329 and 330, inside one block, so this ASCII pair is counted
        // and stands alone against UTF-8.
        bytes += "x\xA9";
        // Steps of 1 and 3 cut across the block boundary in different ways, 64 and 128 meet it
        // exactly, and 1000 feeds all 331 bytes at once.
        for (qsizetype step : {1, 3, 64, 128, 1000}) {
            TUtf8Guess guess;
            for (qsizetype at = 0; at < bytes.size(); at += step)
                guess.Feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
            QVERIFY2(!guess.LooksLikeUtf8(), qPrintable(QString::number(step)));
        }
        // The same pair unsplit does count, which shows that the verdict above comes from the
        // block boundary. It also shows that a block of two bytes is judged without being filled.
        TUtf8Guess guess;
        guess.Feed("\xC3\xA9");
        QVERIFY(guess.LooksLikeUtf8());
    }

    void decodingInPiecesMatchesWhole_data()
    {
        QTest::addColumn<TTextEncoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("legal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("tail");
        // One, two, three and four byte sequences, 11 bytes in all. The last of them becomes a
        // surrogate pair.
        QTest::newRow("UTF-8 sequences of every length")
            << TTextEncoding::Utf8 << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z") << true
            << QString::fromUtf16(u"a\u00E9\u20AC\U0001F600z") << QByteArray();
        // An unfinished UTF-8 sequence at the end is neither a fault nor a tail, whereas the odd
        // UTF-16 byte below is handed back.
        QTest::newRow("UTF-8 cut off at the end is dropped")
            << TTextEncoding::Utf8 << QByteArray("ab\xE2\x82") << true << "ab" << QByteArray();
        QTest::newRow("UTF-8 illegal stops") << TTextEncoding::Utf8 << QByteArray("ab\xE2\x28\xA1z") << false
                                             << "ab" << QByteArray();
        QTest::newRow("UTF-8 overlong stops")
            << TTextEncoding::Utf8 << QByteArray("a\xC0\x80") << false << "a" << QByteArray();
        QTest::newRow("UTF-16 LE odd") << TTextEncoding::Utf16LE << QByteArray("a\0\xAC\x20z", 5) << true
                                       << "a\u20AC" << QByteArray("z");
        QTest::newRow("UTF-16 BE") << TTextEncoding::Utf16BE << QByteArray("\0a\xD8\x3D\xDE\x00", 6) << true
                                   << QString::fromUtf16(u"a\U0001F600") << QByteArray();
        // 0x80 is the euro sign on this page. 0x81 has no character there and comes out as the
        // control U+0081.
        QTest::newRow("ANSI 1252") << TTextEncoding::Ansi << QByteArray("a\x80\x81\xE9") << true
                                   << "a\u20AC\u0081\u00E9" << QByteArray();
    }
    void decodingInPiecesMatchesWhole()
    {
        QFETCH(TTextEncoding, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, legal);
        QFETCH(QString, text);
        QFETCH(QByteArray, tail);
        QString whole;
        QByteArray wholeTail;
        // The single call is held to the table first, so a failure in the loop below points at the
        // piecewise path.
        QCOMPARE(DecodeText(bytes, encoding, Page1252(), whole, TUtf8Mode::Reporting, &wholeTail), legal);
        QCOMPARE(whole, text);
        QCOMPARE(wholeTail, tail);
        // Step 1 splits every longer sequence at each of its bytes, and the last step hands over
        // the whole input as one piece.
        for (qsizetype step = 1; step <= bytes.size(); ++step) {
            QString pieces;
            QByteArray pieceTail;
            QCOMPARE(DecodeInSteps(bytes, encoding, step, pieces, pieceTail), legal);
            QCOMPARE(pieces, text);
            // Illegal input can make DecodeInSteps return before it sets the tail.
            if (legal)
                QCOMPARE(pieceTail, tail);
        }
    }

    void lenientUtf8GoesOnInPieces()
    {
        const QByteArray bytes("a\xE2\x28\xA1z\xC3");
        // The expected text comes from the one-call converter, so this test proves only that both
        // paths agree. Faults lie in the middle and a cut lead byte at the end, where pieces are
        // most likely to differ.
        const QString whole = Utf8ToUtf16(bytes, TUtf8Mode::Lenient);
        for (qsizetype step = 1; step <= bytes.size(); ++step) {
            QString pieces;
            QByteArray tail;
            QVERIFY(DecodeInSteps(bytes, TTextEncoding::Utf8, step, pieces, tail, Page1252(), TUtf8Mode::Lenient));
            QCOMPARE(pieces, whole);
        }
    }

    void multiByteAnsiPageDecodesWhole()
    {
        const auto page = TCodePage::Get(932);
        // Whether this page exists depends on the ICU installed, so its absence skips the test.
        if (!page)
            QSKIP("ICU here lacks code page 932");
        const QByteArray bytes("\x82\xA0\x82\xA2"); // two hiragana letters
        // Each letter takes two bytes: step 1 splits both, and step 3 splits the second after its
        // lead byte.
        for (qsizetype step : {1, 3}) {
            QString text;
            QByteArray tail;
            QVERIFY(DecodeInSteps(bytes, TTextEncoding::Ansi, step, text, tail, page));
            QCOMPARE(text, QString::fromUtf16(u"\u3042\u3044"));
        }
    }

    void lossyAnsiEncodingIsReported_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("lossy");
        QTest::newRow("on the page") << "a\u20AC\u00E9" << QByteArray("a\x80\xE9") << false;
        // U+4E00 is not on page 1252, so a question mark takes its place and the loss is flagged.
        QTest::newRow("off the page") << "a\u4E00b" << QByteArray("a?b") << true;
    }
    void lossyAnsiEncodingIsReported()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, lossy);
        bool lost = false;
        // A mark is asked for, yet the expected bytes have none: ANSI text is written without one.
        QCOMPARE(EncodeText(text, {TTextEncoding::Ansi, true}, Page1252().get(), &lost), bytes);
        QCOMPARE(lost, lossy);
        // The Unicode encodings hold every text.
        for (auto e : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
            // Reset on each pass, because the "off the page" row has left it true.
            lost = false;
            EncodeText(text, {e, false}, nullptr, &lost);
            QVERIFY(!lost);
        }
    }

    // An empty text, also one without storage, is its mark alone, and no
    // bytes are an empty text.
    void emptyTextEncodesToItsMark()
    {
        const auto page = Page1252();
        for (auto e : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
            for (bool bom : {false, true}) {
                const QByteArray mark = bom ? MarkOf(e).toByteArray() : QByteArray();
                // A null QString and an empty one are different states, and both have to give the
                // same bytes.
                for (const QString &text : {QString(), QStringLiteral("")}) {
                    bool lossy = false;
                    QCOMPARE(EncodeText(text, {e, bom}, page.get(), &lossy), mark);
                    QVERIFY(!lossy);
                }
            }
            // And no bytes, also none stored, decode to an empty text.
            for (const QByteArray &bytes : {QByteArray(), QByteArray("")}) {
                // Old content shows that decoding nothing still replaces the output.
                QString text = QStringLiteral("old");
                QVERIFY(DecodeText(bytes, e, page, text));
                QVERIFY(text.isEmpty());
            }
        }
    }

    void roundTrips_data()
    {
        QTest::addColumn<TTextEncoding>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<TLineBreak>("lineBreak");
        const std::pair<const char *, TTextEncoding> encodings[] = {
            {"ANSI", TTextEncoding::Ansi},
            {"UTF-8", TTextEncoding::Utf8},
            {"UTF-16 LE", TTextEncoding::Utf16LE},
            {"UTF-16 BE", TTextEncoding::Utf16BE},
        };
        const std::pair<const char *, TLineBreak> breaks[] = {
            {"CR LF", TLineBreak::CrLf}, {"LF", TLineBreak::Lf}, {"CR", TLineBreak::Cr}};
        // Four encodings, two mark settings and three line breaks make 24 rows, with names such as
        // "UTF-8 with mark, LF".
        for (const auto &[encodingName, encoding] : encodings)
            for (bool bom : {false, true})
                for (const auto &[breakName, lineBreak] : breaks)
                    QTest::addRow("%s%s, %s", encodingName, bom ? " with mark" : "", breakName)
                        << encoding << bom << lineBreak;
    }
    void roundTrips()
    {
        QFETCH(TTextEncoding, encoding);
        QFETCH(bool, bom);
        QFETCH(TLineBreak, lineBreak);
        const QString br = LineBreakText(lineBreak);
        // Page 1252 has neither character, so with them the ANSI rows would be lossy.
        const QString unicodeOnly = encoding == TTextEncoding::Ansi ? QString() : QString::fromUtf16(u" \U0001F600\u4E00");
        // Two breaks in a row make an empty line and one ends the text, three in all, which the
        // count below relies on.
        const QString text = "first \u00E9\u20AC" + unicodeOnly + br + br + "\tthird" + br;
        const auto page = Page1252();
        bool lossy = false;
        const QByteArray bytes = EncodeText(text, {encoding, bom}, page.get(), &lossy);
        QVERIFY(!lossy);
        qsizetype mark = 0;
        const auto marked = EncodingOfMark(bytes, &mark);
        // For ANSI no mark is found even when one was asked for.
        QCOMPARE(marked.has_value(), bom && encoding != TTextEncoding::Ansi);
        if (marked)
            QCOMPARE(*marked, encoding);
        QString back;
        // DecodeText is given the bytes after the mark; `mark` is the number of bytes to skip.
        QVERIFY(DecodeText(QByteArrayView(bytes).sliced(mark), encoding, page, back));
        QCOMPARE(back, text);
        QCOMPARE(back.count(br), 3);
        // Unmarked UTF-16 is left out, as detection is not expected to recognize it. The ANSI rows
        // are a hard case: the two letters encode as E9 80, which opens a three byte UTF-8
        // sequence, and only the line break after them makes it illegal.
        if (bom || !IsUtf16(encoding)) {
            // What a load without a forced encoding reads.
            TDecodedText detected;
            QCOMPARE(DecodeDetected(bytes, page, detected), TDecodeFault::None);
            QCOMPARE(detected.Format.Encoding, encoding);
            QCOMPARE(detected.Text, text);
        }
    }
};

// Runs without a GUI application. The moc include has to follow the class, since Q_OBJECT is used
// in a source file.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_TextCodec.moc"

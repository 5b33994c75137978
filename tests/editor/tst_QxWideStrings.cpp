/*
 * Checks the line lists that hold editor text and keyword lists: how bytes become lines, how lines
 * become bytes again, and how a sorted list behaves once it is large. Two helpers put an in-memory
 * buffer between a list and its bytes, so encodings are checked without touching the disk. The
 * file format travels with the list: loading replaces it according to the mark found, and saving
 * follows it. The last test leaves files aside and compares sorting, searching and moving with a
 * reference order built by the standard library.
 */
#include "text/QxWideStrings.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

using namespace qx;

namespace {

// The buffer writes straight into the returned array, so the result is exactly what the list sent
// to the stream.
QByteArray Saved(TQxWideStringList &list)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(buffer);
    return out;
}

// Takes the bytes by value because QBuffer needs a modifiable array that outlives the read.
void Load(TQxWideStringList &list, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    list.LoadFromStream(buffer);
}

} // namespace

class TestQxWideStrings : public QObject
{
    Q_OBJECT

private slots:
    // Format codes are 1 for ANSI, 2 for UTF-8, 3 for little-endian and 4 for big-endian UTF-16.
    // The mark alone decides; the content is not examined for an encoding.
    void loadRecognisesMarksOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lone FF FE") << QByteArray("\xFF\xFE") << 3 << QStringList();
        // Both marks are dropped. If just the first were, the line would begin with an invisible
        // U+FEFF.
        QTest::newRow("repeated marks")
            << QByteArray("\xFF\xFE\xFF\xFE\x41\x00", 6) << 3 << QStringList{"A"};
        QTest::newRow("LE keeps last char")
            << QByteArray("\xFF\xFE\x41\x00\x0D\x00\x0A\x00\x42\x00", 10) << 3
            << QStringList{"A", "B"};
        QTest::newRow("odd trailing byte ignored")
            << QByteArray("\xFF\xFE\x41\x00\x42", 5) << 3 << QStringList{"A"};
        // The explicit lengths keep the zero bytes in the input and the NUL in the expected line;
        // the text must go on past that NUL.
        QTest::newRow("BE swaps after NUL") << QByteArray("\xFE\xFF\x00\x41\x00\x00\x00\x42", 8)
                                            << 4 << QStringList{QString::fromUtf16(u"A\0B", 3)};
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\x41") << 2 << QStringList{"A"};
        // C3 has no continuation byte after it, so it turns into one U+FFFD, and the 28 behind it
        // survives as an opening parenthesis.
        QTest::newRow("UTF-8 mark, malformed kept around")
            << QByteArray("\xEF\xBB\xBFok\r\nx\xC3\x28y") << 2
            << QStringList{"ok", QString::fromUtf16(u"x\uFFFD(y")};
        // These bytes are valid UTF-8, yet without a mark C3 and A9 are read as two separate
        // characters.
        QTest::newRow("UTF-8 without mark is ANSI")
            << QByteArray("caf\xC3\xA9") << 1
            << QStringList{QString::fromUtf16(u"caf\u00C3\u00A9")};
        QTest::newRow("one byte") << QByteArray("x") << 1 << QStringList{"x"};
    }
    void loadRecognisesMarksOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QStringList, lines);
        TQxWideStringList list;
        // Start from an encoding the load must replace.
        list.FileFormat.Encoding = format == 4 ? platform::TTextEncoding::Ansi : platform::TTextEncoding::Utf16BE;
        Load(list, bytes);
        QCOMPARE(platform::EncodingCode(list.FileFormat.Encoding), format);
        QCOMPARE(list.ToStringList(), lines);
    }

    // An empty stream has no mark to judge by, so the format set earlier stays, although the old
    // lines go.
    void emptyStreamKeepsFormat()
    {
        TQxWideStringList list;
        list.Add("old");
        list.FileFormat.Encoding = platform::TTextEncoding::Utf16BE;
        Load(list, QByteArray());
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.FileFormat.Encoding, platform::TTextEncoding::Utf16BE);
    }

    void positionBeyondEndRaises()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("abc");
        // Seeking past the end of a three-byte file is allowed by QFile, which leaves the stream
        // position at 10 with nothing after it to read.
        QVERIFY(file.seek(10));
        TQxWideStringList list;
        list.Add("old");
        try {
            list.LoadFromStream(file);
            QFAIL("no exception");
        } catch (const EQxStringsError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Invalid string header read from the stream"));
        }
        // The old line is gone even though the load threw, so a caller cannot count on the former
        // content after a failure.
        QCOMPARE(list.Count(), 0);
    }

    // CR LF is one break, but LF CR is two, so x LF CR gives x and an empty line. A break at the
    // very end opens no line. U+2029 stays inside its line here, unlike in the line count of the
    // qxtext tool.
    void setTextSplits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("x CRLF CRLF y") << "x\r\n\r\ny" << QStringList{"x", "", "y"};
        QTest::newRow("x LF CR") << "x\n\r" << QStringList{"x", ""};
        QTest::newRow("x CRLF") << "x\r\n" << QStringList{"x"};
        QTest::newRow("no separators here")
            << QString::fromUtf16(u"a\u2029b") << QStringList{QString::fromUtf16(u"a\u2029b")};
        QTest::newRow("empty") << "" << QStringList();
    }
    void setTextSplits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        TQxWideStringList list;
        list.SetTextStr(text);
        QCOMPARE(list.ToStringList(), lines);
    }

    // A tab fills up to the next multiple of TabWidth instead of adding a fixed four spaces: after
    // x it adds three, and after ab the two tabs add two and then four. SetTextStr replaces the
    // lines added before it.
    void tabsExpandWhenNotKept()
    {
        TQxWideStringList list;
        list.KeepTabs = false;
        list.TabWidth = 4;
        list.Add("a\tb");
        list.Add("\tb");
        list.SetTextStr("x\ty\r\nab\t\tc");
        QCOMPARE(list.ToStringList(), (QStringList{"x   y", "ab      c"}));
        list.Clear();
        list.Add("a\tb");
        list.Add("\tb");
        QCOMPARE(list.ToStringList(), (QStringList{"a   b", "    b"}));
    }

    // Every line is followed by a break, the last one too. ANSI gets no mark even when one is
    // asked for.
    void saves_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ANSI") << 1 << true << QStringList{QString::fromUtf16(u"\u00E9")}
                              << QByteArray("\xE9\r\n");
        QTest::newRow("UTF-8 mark") << 2 << true << QStringList{"A"}
                                    << QByteArray("\xEF\xBB\xBF"
                                                  "A\r\n");
        // The line already starts with U+FEFF, so the output must hold one mark and not two.
        QTest::newRow("UTF-8 line already marked")
            << 2 << true << QStringList{QString::fromUtf16(u"\uFEFFA")}
            << QByteArray("\xEF\xBB\xBF"
                          "A\r\n");
        // An empty list differs by encoding: UTF-8 writes nothing at all, while little-endian
        // UTF-16 still writes its mark.
        QTest::newRow("empty UTF-8 writes no mark") << 2 << true << QStringList() << QByteArray();
        QTest::newRow("empty LE writes the mark")
            << 3 << true << QStringList() << QByteArray("\xFF\xFE");
        QTest::newRow("BE") << 4 << false << QStringList{"A"}
                            << QByteArray("\x00\x41\x00\x0D\x00\x0A", 6);
    }
    void saves()
    {
        QFETCH(int, format);
        QFETCH(bool, bom);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        TQxWideStringList list;
        // The result is dereferenced without a check, so a new row must use a code that
        // EncodingOfCode knows.
        list.FileFormat.Encoding = *platform::EncodingOfCode(format);
        list.FileFormat.Bom = bom;
        // Assigning lines after the format is set must leave the format alone, or the expected
        // bytes would not match.
        list.Assign(lines);
        QCOMPARE(Saved(list), bytes);
    }

    void saveToFileReplacesAndReports()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.syx");
        TQxWideStringList list;
        list.Add("one");
        list.FileFormat.Encoding = platform::TTextEncoding::Utf8;
        list.SaveToFile(path);
        TQxWideStringList back;
        back.LoadFromFile(path);
        QCOMPARE(back.ToStringList(), QStringList{"one"});
        // Missing parent folders are not created; the save raises instead.
        QVERIFY_THROWS_EXCEPTION(EQxStringsError, list.SaveToFile(dir.filePath("no/such/dir/x")));
    }

    void sortedListOfManyBlocksFindsAndKeepsOrder()
    {
        // Thousands of keywords span many blocks of the store: sorting,
        // binary search, sorted insertion, duplicates and moves still hold.
        QRandomGenerator rng(77);
        QStringList words;
        for (int i = 0; i < 6000; ++i) {
            QString w;
            // Words of 1 to 12 letters, with every third one in upper case. The short ones repeat
            // often, which supplies words that are equal when case is ignored.
            for (int k = int(rng.bounded(12)) + 1; k > 0; --k)
                w += QChar(char16_t(u'a' + rng.bounded(26)));
            words << (i % 3 ? w : w.toUpper());
        }
        TWideStrings list;
        list.Assign(words);
        list.SetSorted(true);
        QStringList want = words;
        // The stable sort keeps equal words in their original order, so the comparison below also
        // demands that order from the list.
        std::stable_sort(want.begin(), want.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(list.Lines(), want);
        for (int i = 0; i < 500; ++i) {
            const QString w = words.at(int(rng.bounded(int(words.size()))));
            int at = -1;
            QVERIFY(list.Find(w, at));
            // Among equal words Find may land on a spelling other than the one asked for, so the
            // check ignores case.
            QCOMPARE(list.Get(at).compare(w, Qt::CaseInsensitive), 0);
        }
        const int before = list.Count();
        // An ignored duplicate, taken from the list itself: the first equal one.
        const int at = list.Add(list.At(10));
        QVERIFY(at <= 10);
        QCOMPARE(list.Get(at).compare(list.Get(10), Qt::CaseInsensitive), 0);
        QCOMPARE(list.Count(), before);
        // Fourteen letters z are longer than any generated word and therefore sort last.
        list.Add(QStringLiteral("zzzzzzzzzzzzzz"));
        QCOMPARE(list.Get(list.Count() - 1), QStringLiteral("zzzzzzzzzzzzzz"));
        list.SetSorted(false);
        // The move takes the first word to the end and shifts the z word up to the second place
        // from the end; the exchange then brings that one to index 1. IndexOf finds it in upper
        // case because the search ignores case.
        list.Move(0, list.Count() - 1);
        list.Exchange(1, list.Count() - 2);
        QCOMPARE(list.Get(list.Count() - 1), want.first());
        QCOMPARE(list.IndexOf(QStringLiteral("ZZZZZZZZZZZZZZ")), 1);
    }
};

QTEST_GUILESS_MAIN(TestQxWideStrings)
#include "tst_QxWideStrings.moc"

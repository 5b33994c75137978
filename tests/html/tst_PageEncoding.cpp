// The encoding a page declares, which the documents made from it by the HTML
// tools take.

#include "html/PageEncoding.h"

#include <QTest>

using namespace qx;

// Feeds page texts to DeclaredPageEncoding and checks the encoding, byte order mark flag and code
// page it returns. The data slot fills a table of pages and expected results, and the test slot
// runs once per row. TPageEncoding is declared as a metatype so that it can be a column type in
// that table.
Q_DECLARE_METATYPE(qx::TPageEncoding)

class TestPageEncoding : public QObject
{
    Q_OBJECT
private slots:
    void declaredEncoding_data();
    void declaredEncoding();
};

void TestPageEncoding::declaredEncoding_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<TPageEncoding>("expected");
    const TPageEncoding utf8{platform::TTextEncoding::Utf8, false, 0};
    const TPageEncoding cyrillic{platform::TTextEncoding::Ansi, false, 1251};
    QTest::newRow("nothing declared") << "<html><head><title>t</title></head><body>x</body></html>" << utf8;
    QTest::newRow("empty") << "" << utf8;
    QTest::newRow("meta charset") << "<head><meta charset=\"windows-1251\"></head>" << cyrillic;
    QTest::newRow("meta charset unquoted, upper case") << "<HEAD><META CHARSET=Windows-1251></HEAD>" << cyrillic;
    QTest::newRow("http-equiv content")
        << "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\" /></head>" << cyrillic;
    // The author meta has no charset and is passed over; koi8-r (20866) then wins over the later
    // utf-8. Single quotes are accepted too.
    QTest::newRow("first meta with a charset counts")
        << "<meta name=\"author\" content=\"x\"><meta charset='koi8-r'><meta charset='utf-8'>"
        << TPageEncoding{platform::TTextEncoding::Ansi, false, 20866};
    QTest::newRow("xml declaration") << "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<html/>"
                                     << TPageEncoding{platform::TTextEncoding::Ansi, false, 28592};
    // The XML declaration beats the meta that follows. Bom stays false in the result although the
    // literal starts with a UTF-8 mark.
    QTest::newRow("xml declaration before a meta")
        << "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><head><meta charset=\"windows-1251\"></head>"
        << utf8;
    QTest::newRow("Latin-1 reads as 1252") << "<meta charset=\"ISO-8859-1\">" << TPageEncoding{platform::TTextEncoding::Ansi, false, 1252};
    QTest::newRow("utf-8 declared") << "<meta charset=\"UTF-8\">" << utf8;
    // Without a stated byte order utf-16 means little endian. Both UTF-16 rows expect Bom to be
    // true and code page 0.
    QTest::newRow("utf-16") << "<meta charset=\"utf-16\">" << TPageEncoding{platform::TTextEncoding::Utf16LE, true, 0};
    QTest::newRow("utf-16be") << "<meta charset=\"UTF-16BE\">" << TPageEncoding{platform::TTextEncoding::Utf16BE, true, 0};
    // A name that cannot be resolved gives the same result as no declaration.
    QTest::newRow("unknown charset") << "<meta charset=\"x-no-such-set\">" << utf8;
    QTest::newRow("a meta in the body is no declaration")
        << "<html><head></head><body><meta charset=\"windows-1251\"></body>" << utf8;
    QTest::newRow("charset outside a meta") << "<head><title>charset=windows-1251</title></head>" << utf8;
}

void TestPageEncoding::declaredEncoding()
{
    QFETCH(QString, page);
    QFETCH(TPageEncoding, expected);
    const TPageEncoding found = DeclaredPageEncoding(page);
    // Comparing field by field shows in the failure message which part differs.
    QCOMPARE(found.Encoding, expected.Encoding);
    QCOMPARE(found.Bom, expected.Bom);
    QCOMPARE(found.CodePage, expected.CodePage);
}

QTEST_GUILESS_MAIN(TestPageEncoding)
#include "tst_PageEncoding.moc"

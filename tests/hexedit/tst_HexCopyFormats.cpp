// The hex documents' "Copy As" texts, byte for byte.

#include "hexedit/HexCopyFormats.h"

#include <QTest>

using namespace qx;

// Qt Test runs formats() once for each row that formats_data() adds. A new format needs rows in
// the table and, unless it is to be tested as Html, its own branch in formats().
class TestHexCopyFormats : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
};

void TestHexCopyFormats::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Goes into the selection unchanged. In the C, Pascal and Basic rows it decides between an
    // array of numbers and a quoted string.
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected");

    // The length is given because the first byte is NUL, which would otherwise end the string at
    // once. The literal is split after \xFF because a hex escape takes in every hex digit that
    // follows, so ABCD would become part of it.
    const QByteArray nine("\x00\x01\x7F\x80\xFF" "ABCD", 9);
    QTest::newRow("C raw, 9 bytes: two rows")
        << nine << false << "C"
        << QByteArray("// Raw data copied from Qx Scrivo\r\n"
                      "unsigned char rawArray[9] = {\r\n"
                      "0x00,0x01,0x7F,0x80,0xFF,0x41,0x42,0x43,\r\n"
                      "0x44};\r\n");
    // Control bytes are "."; 127 and above stand as themselves.
    QTest::newRow("C text") << nine << true << "C"
                            << QByteArray("// Text string copied from Qx Scrivo\r\nchar* szRaw = \"\r\n"
                                          "..\x7F\x80\xFF" "ABCD\";\r\n");
    // Raw bytes keep their values here: 0x0A becomes $0A and does not turn into a line break or a
    // dot.
    QTest::newRow("Pascal raw") << QByteArray("\x0A\xB1") << false << "Pascal"
                                << QByteArray("{ Raw data copied from Qx Scrivo}\r\n"
                                              "var rawArray: Array[2] of char; { Declaration of array }\r\n"
                                              "rawArray := (\r\n$0A,$B1);\r\n");
    QTest::newRow("Pascal text") << QByteArray("hi") << true << "Pascal"
                                 << QByteArray("{ Text string copied from Qx Scrivo}\r\n"
                                               "var rawString: string; { Declare a string }\r\n"
                                               "rawString := '\r\nhi';\r\n");
    QTest::newRow("Basic raw") << QByteArray("\x01\x02") << false << "Basic"
                               << QByteArray("; Raw data copied from Qx Scrivo\r\n"
                                             "Dim rawArray As Variant ; Declare the array\r\n"
                                             "rawArray = Array(_\r\n0x01,0x02)\r\n");
    // 33 bytes are one more than a row of 32 holds, so the last x moves to a second line after the
    // "_" continuation. The closing quote comes only after the last row.
    QTest::newRow("Basic text, two lines") << QByteArray(33, 'x') << true << "Basic"
                                           << QByteArray("; Text string copied from Qx Scrivo\r\n"
                                                         "Dim rawString As String ; Declare the string\r\n"
                                                         "rawString = \"_\r\n")
                                                  + QByteArray(32, 'x') + "_\r\nx\"\r\n";
    // A row holds 64 characters, so byte 65, a tab shown as ".", gets a row of its own. Unlike the
    // language formats, this one has no heading around the bytes.
    QTest::newRow("Text, 65 bytes") << QByteArray(64, 'a') + '\t' << true << "Text"
                                    << QByteArray(64, 'a') + "\r\n.\r\n";
    // A full row is 16 bytes. Five bytes take 5 * 3 = 15 characters of hex, so 33 spaces fill the
    // column to 48, and 11 spaces fill the text column to 16. The number in front is the
    // selection's start, 0x1A, as eight hex digits.
    QTest::newRow("Html, 5 bytes pads the row")
        << QByteArray("ab\x01" "cd") << false << "Html"
        << QByteArray("<pre>\r\n<font color=\"#9F009F\">Selected headecimal output from Qx Scrivo</font>\r\n"
                      "<font color=\"#000000\">0000001A | </font>"
                      "<font color=\"#0000FF\">61 62 01 63 64 ")
               + QByteArray(33, ' ') + "| </font><font color=\"#7F007F\">ab.cd" + QByteArray(11, ' ')
               + "</font>\r\n</pre>\r\n";
}

void TestHexCopyFormats::formats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, text);
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    // The start offset is the same for all rows, but only the Html text shows it.
    THexSelection selection{bytes, 0x1A, text, false};
    QByteArray actual;
    if (format == QLatin1String("C"))
        actual = CopyHexAsC(selection);
    else if (format == QLatin1String("Pascal"))
        actual = CopyHexAsPascal(selection);
    else if (format == QLatin1String("Basic"))
        actual = CopyHexAsBasic(selection);
    else if (format == QLatin1String("Text"))
        actual = CopyHexAsText(selection);
    else
        actual = CopyHexAsHtml(selection);
    // Compares length and all bytes, so CR LF pairs, padding and the final line end count too.
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(TestHexCopyFormats)
#include "tst_HexCopyFormats.moc"

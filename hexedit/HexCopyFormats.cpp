/*
 * Turns a selection of bytes into clipboard text: plain lines, source declarations in three
 * languages, or an HTML dump with offsets. The plain form wraps the bytes as characters. The
 * source forms write a header, then either wrapped characters or prefixed digit pairs depending on
 * the caret's column, then cut the last separator and close the declaration. The HTML form builds
 * its own rows of sixteen from the same digit and character helpers. The functions share no
 * changing state, so they can be called in any order.
 */
#include "hexedit/HexCopyFormats.h"

namespace qx {

namespace {

const QByteArray kCrLf("\r\n");

// Two upper-case digits, high nibble first unless the editor swaps them.
QByteArray Digits(unsigned char byte, bool swap)
{
    // For the byte 0x3A this gives "3A", or "A3" when swapped.
    static const char hex[] = "0123456789ABCDEF";
    const char high = hex[byte >> 4];
    const char low = hex[byte & 15];
    QByteArray out(2, Qt::Uninitialized);
    out[0] = swap ? low : high;
    out[1] = swap ? high : low;
    return out;
}

// Bytes as characters; control bytes below 32 as ".".
QByteArray TextLine(QByteArrayView bytes)
{
    // The size is fixed up front because each byte yields exactly one character. The comparison
    // goes through quint8 since a plain char may be signed, and bytes from 128 up would then count
    // as below 32 and turn into dots.
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = quint8(bytes[i]) < 32 ? '.' : bytes[i];
    return out;
}

// The bytes in text lines of `width`, each followed by `ending`.
QByteArray TextLines(const QByteArray &bytes, qsizetype width, const QByteArray &ending)
{
    QByteArray out;
    // The last line takes what is left: 100 bytes at width 64 give lines of 64 and 36. No bytes
    // give no line and no ending.
    for (qsizetype i = 0; i < bytes.size(); i += width)
        out += TextLine(QByteArrayView(bytes).sliced(i, qMin(width, bytes.size() - i))) + ending;
    return out;
}

// Rows of eight entries prefix + digits + ",", each row followed by `ending`.
QByteArray RawRows(const THexSelection &s, const char *prefix, const QByteArray &ending)
{
    QByteArray out;
    // A row ends after every eighth entry and after the last one, so ten bytes give rows of eight
    // and two. The last entry keeps its comma, which the callers cut off.
    for (qsizetype i = 0; i < s.Bytes.size(); ++i) {
        out += prefix + Digits(quint8(s.Bytes[i]), s.SwapNibbles) + ',';
        if (i % 8 == 7 || i + 1 == s.Bytes.size())
            out += ending;
    }
    return out;
}

// Removes up to `count` characters from the end but never shortens the text below `keep`. In the
// text forms `keep` lies one line ending before the end of the header, so an empty selection loses
// the header's own line break and the closing quote directly follows the opening one.
void ChopUpTo(QByteArray &text, qsizetype count, qsizetype keep)
{
    text.chop(qMin(count, qMax<qsizetype>(0, text.size() - keep)));
}

} // namespace

QByteArray CopyHexAsText(const THexSelection &selection)
{
    return TextLines(selection.Bytes, 64, kCrLf);
}

QByteArray CopyHexAsBasic(const THexSelection &s)
{
    QByteArray out;
    if (s.CaretInText) {
        out = "; Text string copied from Qx Scrivo\r\nDim rawString As String ; Declare the string\r\nrawString = \"_\r\n";
        const qsizetype head = out.size();
        out += TextLines(s.Bytes, 32, "_\r\n");
        // The last line must not carry the continuation mark, so its underscore and CR LF go
        // before the closing quote.
        ChopUpTo(out, 3, head - 3);
        out += "\"\r\n";
    } else {
        out = "; Raw data copied from Qx Scrivo\r\nDim rawArray As Variant ; Declare the array\r\nrawArray = Array(_\r\n";
        const qsizetype head = out.size();
        out += RawRows(s, "0x", "_\r\n");
        // Four characters end the last row: the comma, the underscore and CR LF.
        ChopUpTo(out, 4, head - 4);
        out += ")\r\n";
    }
    return out;
}

QByteArray CopyHexAsC(const THexSelection &s)
{
    QByteArray out;
    if (s.CaretInText) {
        out = "// Text string copied from Qx Scrivo\r\nchar* szRaw = \"\r\n";
        const qsizetype head = out.size();
        out += TextLines(s.Bytes, 32, kCrLf);
        ChopUpTo(out, 2, head - 2);
        out += "\";\r\n";
    } else {
        out = "// Raw data copied from Qx Scrivo\r\nunsigned char rawArray[" + QByteArray::number(s.Bytes.size())
              + "] = {\r\n";
        const qsizetype head = out.size();
        out += RawRows(s, "0x", kCrLf);
        // Cuts the comma and CR LF after the last entry; the count must match what RawRows appends
        // with this ending.
        ChopUpTo(out, 3, head - 3);
        out += "};\r\n";
    }
    return out;
}

QByteArray CopyHexAsPascal(const THexSelection &s)
{
    QByteArray out;
    if (s.CaretInText) {
        out = "{ Text string copied from Qx Scrivo}\r\nvar rawString: string; { Declare a string }\r\nrawString := '\r\n";
        const qsizetype head = out.size();
        out += TextLines(s.Bytes, 32, kCrLf);
        ChopUpTo(out, 2, head - 2);
        out += "';\r\n";
    } else {
        out = "{ Raw data copied from Qx Scrivo}\r\nvar rawArray: Array[" + QByteArray::number(s.Bytes.size())
              + "] of char; { Declaration of array }\r\nrawArray := (\r\n";
        const qsizetype head = out.size();
        out += RawRows(s, "$", kCrLf);
        ChopUpTo(out, 3, head - 3);
        out += ");\r\n";
    }
    return out;
}

QByteArray CopyHexAsHtml(const THexSelection &s)
{
    QByteArray out = "<pre>\r\n<font color=\"#9F009F\">Selected headecimal output from Qx Scrivo</font>\r\n";
    // Rows count from the first selected byte and are not aligned to multiples of sixteen, so a
    // selection from 0x13 has rows at 13, 23 and so on.
    qint64 offset = s.FirstOffset;
    for (qsizetype i = 0; i < s.Bytes.size(); i += 16, offset += 16) {
        const QByteArrayView row = QByteArrayView(s.Bytes).sliced(i, qMin<qsizetype>(16, s.Bytes.size() - i));
        const qsizetype missing = 16 - row.size();
        out += "<font color=\"#000000\">" + QByteArray::number(offset, 16).toUpper().rightJustified(8, '0')
               + " | </font>";
        out += "<font color=\"#0000FF\">";
        for (char byte : row)
            out += Digits(quint8(byte), s.SwapNibbles) + ' ';
        // Each byte takes three characters here, two digits and a space. A last row of five bytes
        // is padded with 33 spaces, and with 11 in the character column, to keep the columns
        // aligned.
        out += QByteArray(3 * missing, ' ') + "| </font>";
        out += "<font color=\"#7F007F\">" + TextLine(row) + QByteArray(missing, ' ') + "</font>\r\n";
    }
    out += "</pre>\r\n";
    return out;
}

} // namespace qx

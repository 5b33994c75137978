#pragma once

// The hex documents' "Copy As" texts, built from the selected bytes. Each
// result is 8-bit text (bytes 128 to 255 stand as themselves; the clipboard
// takes it through the ANSI code page) with CR LF line ends.

#include <QByteArray>

namespace qx {

struct THexSelection
{
    QByteArray Bytes;          // the selected bytes, from the lower end
    qint64 FirstOffset = 0;    // offset of the first selected byte
    bool CaretInText = false;  // caret in the character column: the text forms
    bool SwapNibbles = false;  // the editor shows low nibbles first
};

QByteArray CopyHexAsText(const THexSelection &selection);
QByteArray CopyHexAsBasic(const THexSelection &selection);
QByteArray CopyHexAsC(const THexSelection &selection);
QByteArray CopyHexAsPascal(const THexSelection &selection);
QByteArray CopyHexAsHtml(const THexSelection &selection);

} // namespace qx

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qx::platform {

// Our own UTF-8 codec. A sequence is legal when it is the shortest form of a
// scalar value: no lead bytes 80-C1 or F5-FF, no overlong forms, no encoded
// surrogates (ED A0-BF), nothing above U+10FFFF (F4 90 and up).
enum class TUtf8Mode
{
    Lenient,   // every illegal byte becomes U+FFFD and decoding goes on
    Reporting, // decoding stops at the first illegal sequence and says so
};

struct TUtf8DecodeResult
{
    qsizetype Written = 0;  // UTF-16 units stored
    qsizetype Consumed = 0; // bytes used; in Reporting mode the offset of the fault
    bool Ok = true;         // false: an illegal sequence (Reporting mode only)
};

// Decodes `size` bytes into `out`, which must hold at least `size` units.
// A sequence cut off by the end of the data is left unconsumed when `last` is
// false (the caller feeds it again with the next chunk) and dropped without
// error when `last` is true.
TUtf8DecodeResult Utf8Decode(const char *src, qsizetype size, char16_t *out, TUtf8Mode mode,
                             bool last = true);

// Whole-buffer forms. `ok` reports an illegal sequence in Reporting mode; the
// text decoded before it is returned.
QString Utf8ToUtf16(QByteArrayView bytes, TUtf8Mode mode, bool *ok = nullptr);

// Appends the UTF-8 form of `text`; a lone surrogate is written as U+FFFD so
// that the output is always legal UTF-8 that reads back.
void AppendUtf16AsUtf8(QStringView text, QByteArray &out);
// The number of bytes that form takes, and the form written at `out` (room
// for Utf8Length bytes); returns the end.
qsizetype Utf8Length(QStringView text);
char *WriteUtf8(QStringView text, char *out);
QByteArray Utf16ToUtf8(QStringView text);

} // namespace qx::platform

#pragma once

// What the open routine decides about a file before it loads it.

#include "platform/EncryptedSignature.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qx {

// Kinds of content SniffFile tells apart.
enum TSniffKind : quint8 {
    skText = 0,
    skEncrypted = 1,     // encrypted document of the current format
    skBinary = 2,
    skEncryptedLines = 3 // encrypted document of the older line format
};

// The 27-byte signatures at the start of an encrypted document.
using platform::EncryptedLinesSignature;
using platform::EncryptedSignature;

// Classifies leading bytes of a file (up to 200 are looked at): an encrypted
// signature, binary content (5 or more control bytes other than tab, line
// feed and carriage return, unless a byte-order mark says it is Unicode), or
// text. `encoding` receives the byte-order-mark guess (ANSI without a mark).
TSniffKind SniffBytes(const QByteArray &head, platform::TTextEncoding &encoding);
// The same for the first 200 bytes of a file. ".nfo" and ".diz" (exactly in
// lower case) are text unread; a file that does not exist or cannot be read
// is text too (the load reports it).
TSniffKind SniffFile(const QString &fileName, platform::TTextEncoding &encoding);

// How the next file is opened, as the user chose it.
struct TOpenReading
{
    std::optional<platform::TTextEncoding> Encoding; // forced on the load; none: detected
    bool Oem = false;                                // ANSI text in the OEM code page
    bool Hex = false;                                // bytes, in the hex editor
    bool operator==(const TOpenReading &) const = default;
};
// The reading choices of the open dialog and "Open as": 0 detect, 1 OEM,
// 2 ANSI, 3 UTF-8, 4 UTF-16 LE, 5 UTF-16 BE, 6 binary; others detect.
TOpenReading OpenReadingOfChoice(int choice);

// Status-bar name of an encoding with its byte-order-mark flag.
QString EncodingStatusName(platform::TTextFormat format);

// Why a path cannot be opened as a document, or empty when it can: it must
// exist, be a regular file (not a folder, FIFO or device) and be readable.
QString FileOpenProblem(const QString &fileName);

} // namespace qx

#pragma once

// How an encrypted document is told from its first bytes, for everything that
// reads files: the open routine, and search in files, which must never take
// cipher text for text.

#include <QByteArray>
#include <QByteArrayView>

namespace qx::platform {

// The 27-byte signatures at the start of an encrypted document: the current
// format, and the older line-by-line format (the two differ in byte 23).
QByteArray EncryptedSignature();
QByteArray EncryptedLinesSignature();

// True when `head`, a file's first bytes, starts with either signature.
bool HasEncryptedSignature(QByteArrayView head);

} // namespace qx::platform

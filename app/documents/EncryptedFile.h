#pragma once

// Encrypted documents on disk. Two formats share one 27-byte signature text
// and one key: the SHA-256 digest of the password's ANSI bytes as a
// Twofish-256 key, with the key's encryption of sixteen zero bytes as the
// initial vector.
//
// - The current format (read and written): the signature, then the plain
//   file's bytes in CBC without padding; a last partial block is XORed with
//   the encryption of the last full cipher block (of the initial vector when
//   there is none), so the file is exactly 27 + n bytes long.
// - The line format (read only): the signature line, then one Base64 line per
//   document line, each the CFB-8 encipherment of the line's ANSI bytes; one
//   CFB-8 stream runs on across the lines.
//
// There is no salt, no check value and a fixed initial vector: this keeps
// casual readers out and is no strong protection. Files depend on it, so it
// stays as it is.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qx {

// The whole current-format file for `plain` under `password` (ANSI bytes).
QByteArray EncryptDocument(const QByteArray &plain, const QByteArray &password);

// The plain bytes of a current-format file; false with `error` set when the
// file does not start with the current signature or the cipher fails.
bool DecryptDocument(const QByteArray &file, const QByteArray &password, QByteArray &plain,
                     QString *error = nullptr);

// The document lines (ANSI bytes, without breaks) of a line-format file.
// Lines that are no clean Base64 decode leniently to whatever bytes they
// hold, as they always did; only a missing signature is refused.
bool DecryptDocumentLines(const QByteArray &file, const QByteArray &password, QList<QByteArray> &lines,
                          QString *error = nullptr);

// Whether deciphered bytes look like a text document: a byte-order mark, or
// no control byte but tab, line breaks and form feed in the first 200. A
// wrong password gives noise, which this catches often but not always (six
// bytes of noise hold no control byte about half the time): it only warns.
bool LooksLikePlainText(const QByteArray &plain);

} // namespace qx

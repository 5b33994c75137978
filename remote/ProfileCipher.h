#pragma once

#include <QString>

namespace qx {

// The stored form of FTP and certificate-key passwords: the password in the
// ANSI code page, enciphered with Twofish-256 in CFB mode with 8-bit
// feedback (key: SHA-256 of the pass phrase's ANSI bytes; initial register:
// the key's encryption of sixteen zero bytes), then Base64. Files rely on
// this form; it keeps casual readers out and is no strong protection, since
// the pass phrase is an installation setting.
// Characters the ANSI code page lacks become "?". An empty password gives "".
QString EncryptPassword(const QString &password, const QString &passPhrase);
// The reverse. Text that is no valid Base64 is deciphered from whatever
// bytes the decoder yields, as the stored form always was.
QString DecryptPassword(const QString &stored, const QString &passPhrase);

} // namespace qx

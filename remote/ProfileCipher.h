#pragma once

#include <QString>

namespace qx {

// The stored form of FTP and certificate-key passwords: the password in the
// ANSI code page, enciphered with Twofish-256 in CFB mode with 8-bit
// feedback (key: SHA-256 of the pass phrase's ANSI bytes; initial register:
// the key's encryption of sixteen zero bytes), then Base64. Files rely on
// this form. Its strength is the phrase's: the one shipped in the settings
// keeps only casual readers out, hence TPasswordKeys.
// Characters the ANSI code page lacks become "?". An empty password gives "".
QString EncryptPassword(const QString &password, const QString &passPhrase);
// The reverse. Text that is no valid Base64 is deciphered from whatever
// bytes the decoder yields, as the stored form always was.
QString DecryptPassword(const QString &stored, const QString &passPhrase);

// The phrases of stored passwords: the user's own, which every write uses,
// and the one shipped in the settings, with which files from before the own
// one existed were written. A file says which of the two it was written with.
struct TPasswordKeys
{
    QString Own;
    QString Shipped;

    TPasswordKeys() = default;
    // One phrase for both: files are read and written with it alone.
    TPasswordKeys(const QString &phrase) : Own(phrase), Shipped(phrase) {} // NOLINT(google-explicit-constructor)
    TPasswordKeys(const QString &own, const QString &shipped) : Own(own), Shipped(shipped) {}

    // A file says its passwords were written with the own key, but the key
    // file is missing or damaged (Own is then empty). Such passwords read as
    // empty, never as garbage, and writes keep them as stored, marker and
    // all, until a new key is made for a password the user enters anew.
    bool OwnUnreadable = false;
};

// The user's own phrase, kept in "Data/password.key" under `dataFolder`
// (mode 0600) and made from random bytes on first use. Empty, with `error`
// set, when it can be neither read nor made.
QString OwnPasswordKey(const QString &dataFolder, QString &error);
// The same key when its file is there and sound; never makes one.
QString ReadOwnPasswordKey(const QString &dataFolder, QString &error);
// Moves a damaged key file aside ("password.key.unreadable", numbered when
// taken), so a new one can be made without losing it. True when there is
// no key file left in the way.
bool SetAsideOwnPasswordKey(const QString &dataFolder, QString &error);

} // namespace qx

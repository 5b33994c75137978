#pragma once

#include "platform/IniFile.h"
#include "remote/ProfileCipher.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

// Server types of a profile.
enum TFtpServerType : int
{
    ServerPlain = 0,       // plain FTP
    ServerExplicitTls = 1, // the client asks the server to switch to TLS
    ServerImplicitTls = 2, // TLS from the first byte
    ServerSshTunnel = 3,   // plain FTP through an SSH tunnel on the loopback host
};

// One FTP profile; defaults are those of a record read from the file.
struct TEntry
{
    QString Name;
    QString Host;
    QString User;
    QString Pass; // in clear; empty: ask at connect time
    QString Local;
    QString Remote;
    QString SSLCert = QStringLiteral("NONE");
    bool Passive = false;
    bool DataChannel = false; // TLS sessions: leave the data channel unencrypted
    bool CmdChannel = false;  // TLS sessions: clear the command channel after log-in
    int Alive = 0;            // keep-alive period in seconds; below 10 off
    int Server = ServerPlain;
    int Retries = 0;
    int Delay = 30;
    int Port = 21;
    int Resumes = 2;

    bool operator==(const TEntry &) const = default;
};

// A client certificate of ssl_certificates.ini.
struct TSslCertificate
{
    QString Name;
    QString Cer;      // certificate file
    QString Key;      // private-key file
    QString Password; // the key's password, in clear

    bool operator==(const TSslCertificate &) const = default;
};

// "Data/ftp_profiles.ini" and "Data/ssl_certificates.ini" under the user data folder.
QString FtpProfilesFile(const QString &dataFolder);
QString SslCertificatesFile(const QString &dataFolder);
// "FTPAddressBook.fab" in the program folder.
QString AddressBookFile(const QString &programFolder);

// Each name closed by "|"; a trailing fragment without "|" is dropped.
QStringList SplitNames(const QString &names);
QString JoinNames(const QStringList &names);

// The profiles named in `profileFile`, or, when that file does not exist,
// those imported from `addressBook` (four lines per profile). Missing files
// give an empty list. Nothing is written.
QList<TEntry> LoadProfiles(const QString &profileFile, const QString &addressBook,
                           const TPasswordKeys &keys);
// The profiles named in an already read profile file.
QList<TEntry> ProfilesOf(const platform::TMemIniFile &ini, const TPasswordKeys &keys);
// The profiles of an old address book: name, host, user and password lines.
QList<TEntry> ImportAddressBook(const QString &addressBook);
// Writes every profile's keys and then Names into `profileFile`, keeping what
// else the file holds (other sections, "Exclude" keys). The file is mode 0600.
// Returns an empty string, or why it could not be written.
QString SaveProfiles(const QString &profileFile, const QList<TEntry> &profiles,
                     const TPasswordKeys &keys);

QList<TSslCertificate> LoadCertificates(const QString &certificateFile, const TPasswordKeys &keys);
// The deciphered key password of the certificate `name` in a read
// certificate file; empty when it has none.
QString CertificatePassword(const platform::TMemIniFile &ini, const QString &name, const TPasswordKeys &keys);
// Appends the name to Names (no duplicate check) and writes its three keys.
QString AddCertificate(const QString &certificateFile, const TSslCertificate &certificate,
                       const TPasswordKeys &keys);
// Rewrites Names without `name` and erases its section; the files on disk stay.
QString DeleteCertificate(const QString &certificateFile, const QString &name);

// One of the two files was written with the own key.
bool PasswordsNeedOwnKey(const QString &profileFile, const QString &certificateFile);
// The profiles (and, as "certificate <name>", the certificates) whose
// stored password the keys cannot read (TPasswordKeys::OwnUnreadable).
QStringList UnreadablePasswords(const QString &profileFile, const QString &certificateFile, const TPasswordKeys &keys);
// Before a new own key is made: each file holding passwords the keys cannot
// read is copied beside itself (".unreadable-passwords") and those passwords
// are emptied, so none is later read with the new key as garbage.
QString ForgetUnreadablePasswords(const QString &profileFile, const QString &certificateFile,
                                  const TPasswordKeys &keys);

// Re-enciphers the passwords of the two files with the own key where they
// were written with the shipped one. Returns an empty string, or why a file
// could not be written (it is then still read with the shipped one).
QString UpgradeStoredPasswords(const QString &profileFile, const QString &certificateFile,
                               const TPasswordKeys &keys);

} // namespace qx

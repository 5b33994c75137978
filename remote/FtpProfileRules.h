#pragma once

#include "remote/FtpClient.h"
#include "remote/FtpProfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qx {

// A server type as connecting uses it: a value outside 0..3 (a type never
// chosen is stored as -1) counts as plain FTP.
int EffectiveServerType(int server);
// "ftp://", "ftp-auth-ssl://", "ftps://", or nothing for the SSH tunnel.
QString ServerPrefix(int server);
// The manager's summary line: prefix, user, "@", host.
QString ProfileSummary(const TEntry &profile);

// What choosing a server type in the editor puts into its fields.
struct TServerDefaults
{
    QString Port;
    bool Passive = false;
    QString Host; // empty: the address stays as it is
};
TServerDefaults ServerTypeDefaults(int server);
// The loopback host an SSH tunnel listens on.
inline constexpr char LoopbackHost[] = "localhost";

// A whole number as the editor's number fields take it; nullopt otherwise.
std::optional<int> ParseProfileNumber(const QString &text);
// Why `name` cannot name a profile, or empty: it is a section name of the
// profile file and ends with "|" in its list of names.
QString ProfileNameProblem(const QString &name);

// The profiles of the profile file with what was skipped or mended while
// reading them: empty names are skipped; a name without a section, or a
// number key that holds no number, keeps the default and is noted.
struct TProfileList
{
    QList<TEntry> Profiles;
    QStringList Notes;
};
TProfileList ReadProfileList(const QString &profileFile, const QString &addressBook,
                             const TPasswordKeys &keys);

// The certificates of ssl_certificates.ini that can be used, and why the
// others were skipped (a missing or unreadable file, a file that is not PEM).
struct TCertificateList
{
    QList<TSslCertificate> Certificates;
    QStringList Notes;
};
TCertificateList ReadCertificateList(const QString &certificateFile, const TPasswordKeys &keys);
// True when `file` can be read and holds PEM text ("-----BEGIN ").
bool IsPemFile(const QString &file);

// What the manager's Connect hands to the connect command.
struct TFtpConnectResult
{
    QString Name, Host, User, Pass, Remote, Local;
    QString CertFile, KeyFile, KeyPassword; // from ssl_certificates.ini
    int Retries = 0, Delay = 30, Port = 21, Resumes = 2, Alive = 0, Server = ServerPlain;
    bool Passive = false, DataChannel = false, CmdChannel = false;
};
// The result of connecting with `profile`: its fields and its certificate's
// three keys read from `certificateFile`, the key password deciphered.
TFtpConnectResult ConnectResultFor(const TEntry &profile, const QString &certificateFile,
                                   const TPasswordKeys &keys);
// The client settings of a result. An SSH tunnel and a server type never
// chosen are plain FTP; the certificate goes with TLS sessions only.
TFtpSettings FtpSettingsFor(const TFtpConnectResult &result);

} // namespace qx

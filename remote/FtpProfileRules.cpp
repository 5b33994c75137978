/*
 * Connects stored FTP profiles with the manager, the editor and the FTP client. Reading passes the
 * stored profiles and certificates on together with notes on what was skipped or replaced by a
 * default. For connecting, ConnectResultFor joins a profile with its certificate's keys, and
 * FtpSettingsFor then reduces that result to what the client takes. The functions share no state
 * and read their files anew on each call.
 */
#include "remote/FtpProfileRules.h"

#include "platform/IniFile.h"
#include "remote/ProfileCipher.h"

#include <QFile>
#include <QFileInfo>

namespace qx {

int EffectiveServerType(int server)
{
    // A range test, so it relies on the server constants running without a gap from ServerPlain to
    // ServerSshTunnel.
    return server >= ServerPlain && server <= ServerSshTunnel ? server : ServerPlain;
}

QString ServerPrefix(int server)
{
    switch (EffectiveServerType(server)) {
    case ServerExplicitTls:
        return QStringLiteral("ftp-auth-ssl://");
    case ServerImplicitTls:
        return QStringLiteral("ftps://");
    case ServerSshTunnel:
        return {};
    default:
        return QStringLiteral("ftp://");
    }
}

QString ProfileSummary(const TEntry &profile)
{
    return ServerPrefix(profile.Server) + profile.User + u'@' + profile.Host;
}

TServerDefaults ServerTypeDefaults(int server)
{
    // An unknown type needs no EffectiveServerType here: it falls to the default case, which is
    // also that of plain FTP.
    switch (server) {
    case ServerImplicitTls:
        return {QStringLiteral("990"), false, {}};
    case ServerSshTunnel:
        return {QStringLiteral("999"), true, QString::fromLatin1(LoopbackHost)};
    default:
        return {QStringLiteral("21"), false, {}};
    }
}

std::optional<int> ParseProfileNumber(const QString &text)
{
    return platform::StrToIntStrict(text);
}

QString ProfileNameProblem(const QString &name)
{
    // Trimmed only for this test; a name with blanks around its text passes and keeps them.
    if (name.trimmed().isEmpty())
        return QStringLiteral("The profile name must not be empty.");
    for (const QChar c : name) {
        // A "|" would split the name in two in the list of names, and brackets delimit section
        // headers in the INI file.
        if (c == u'|' || c == u'[' || c == u']' || c.category() == QChar::Other_Control)
            return QStringLiteral("The profile name must not hold \"|\", \"[\", \"]\" or control characters.");
    }
    return {};
}

namespace {

// Notes every number key of `name` that is there but holds no number.
void NoteJunkNumbers(const platform::TMemIniFile &ini, const QString &name, QStringList &notes)
{
    // These are the keys ReadEntry reads with ReadInteger or ReadBool; a key added there as a
    // number belongs here too. A key that is absent is no junk and gives no note.
    for (const char *key : {"Server", "Passive", "Retries", "Delay", "Port", "Resumes", "DataChannel",
                            "CmdChannel", "Alive"}) {
        const QString k = QString::fromLatin1(key);
        if (!ini.ValueExists(name, k))
            continue;
        const QString value = ini.ReadString(name, k, QString());
        if (!platform::StrToIntStrict(value))
            notes << QStringLiteral("%1: %2 \"%3\" is no number; the default is used.").arg(name, k, value);
    }
}

} // namespace

TProfileList ReadProfileList(const QString &profileFile, const QString &addressBook,
                             const TPasswordKeys &keys)
{
    TProfileList out;
    // Without a profile file there are no sections to check, so the profiles from the address
    // book, if there is one, come without notes.
    if (!QFileInfo::exists(profileFile)) {
        out.Profiles = LoadProfiles(profileFile, addressBook, keys);
        return out;
    }
    // One loaded copy serves both the profiles and the checks, so the notes describe exactly the
    // values that were read.
    const platform::TMemIniFile ini(profileFile);
    if (!ini.LastError().isEmpty())
        out.Notes << ini.LastError();
    QList<TEntry> all = ProfilesOf(ini, keys);
    out.Profiles.reserve(all.size());
    int empty = 0;
    for (TEntry &e : all) {
        if (e.Name.trimmed().isEmpty()) {
            ++empty;
            continue;
        }
        if (!ini.SectionExists(e.Name))
            out.Notes << QStringLiteral("%1: no settings in the file; the defaults are shown.").arg(e.Name);
        else
            NoteJunkNumbers(ini, e.Name, out.Notes);
        // The move must stay last in the loop, as the checks above still use the name.
        out.Profiles << std::move(e);
    }
    if (empty > 0)
        out.Notes << QStringLiteral("%1 empty profile name(s) skipped.").arg(empty);
    return out;
}

bool IsPemFile(const QString &file)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    // Only the first 65536 bytes are searched. The marker need not open the file, so text ahead of
    // it is allowed.
    return f.read(64 * 1024).contains("-----BEGIN ");
}

TCertificateList ReadCertificateList(const QString &certificateFile, const TPasswordKeys &keys)
{
    TCertificateList out;
    for (const TSslCertificate &c : LoadCertificates(certificateFile, keys)) {
        if (c.Name.trimmed().isEmpty()) {
            out.Notes << QStringLiteral("An empty certificate name was skipped.");
            continue;
        }
        // Certificate and key file must both pass, and the first problem found is the one
        // reported. An empty path counts as a file that does not exist; a file that exists but
        // cannot be opened is reported as not PEM.
        QString why;
        for (const QString &file : {c.Cer, c.Key}) {
            if (!QFileInfo(file).isFile())
                why = QStringLiteral("the file \"%1\" does not exist").arg(file);
            else if (!IsPemFile(file))
                why = QStringLiteral("the file \"%1\" is not PEM").arg(file);
            if (!why.isEmpty())
                break;
        }
        if (why.isEmpty())
            out.Certificates << c;
        else
            out.Notes << QStringLiteral("Certificate %1 skipped: %2.").arg(c.Name, why);
    }
    return out;
}

TFtpConnectResult ConnectResultFor(const TEntry &p, const QString &certificateFile,
                                   const TPasswordKeys &keys)
{
    TFtpConnectResult r;
    r.Name = p.Name;
    r.Host = p.Host;
    r.User = p.User;
    r.Pass = p.Pass;
    r.Remote = p.Remote;
    r.Local = p.Local;
    r.Retries = p.Retries;
    r.Delay = p.Delay;
    r.Port = p.Port;
    r.Resumes = p.Resumes;
    r.Alive = p.Alive;
    // Copied as stored, even when out of range; FtpSettingsFor brings it into range.
    r.Server = p.Server;
    r.Passive = p.Passive;
    r.DataChannel = p.DataChannel;
    r.CmdChannel = p.CmdChannel;
    const platform::TMemIniFile ini(certificateFile);
    // The certificate's name is its section name. A profile without one normally holds "NONE", and
    // where no such section exists all three values stay empty.
    r.CertFile = ini.ReadString(p.SSLCert, QStringLiteral("CER"), QString());
    r.KeyFile = ini.ReadString(p.SSLCert, QStringLiteral("KEY"), QString());
    r.KeyPassword = CertificatePassword(ini, p.SSLCert, keys);
    return r;
}

TFtpSettings FtpSettingsFor(const TFtpConnectResult &r)
{
    TFtpSettings s;
    s.Host = r.Host;
    s.Port = r.Port;
    s.User = r.User;
    s.Password = r.Pass;
    s.Passive = r.Passive;
    switch (EffectiveServerType(r.Server)) {
    case ServerExplicitTls:
        s.Tls = TFtpTlsMode::Explicit;
        break;
    case ServerImplicitTls:
        s.Tls = TFtpTlsMode::Implicit;
        break;
    default:
        s.Tls = TFtpTlsMode::None;
        break;
    }
    // The channel flags ask for clear text within a TLS session, so without TLS they have no
    // meaning and the defaults of `s` stand, even if the profile has them set.
    if (s.Tls != TFtpTlsMode::None) {
        s.ClearDataChannel = r.DataChannel;
        s.ClearCommandChannel = r.CmdChannel;
        s.CertFile = r.CertFile;
        s.KeyFile = r.KeyFile;
        s.KeyPassword = r.KeyPassword.toUtf8();
    }
    return s;
}

} // namespace qx

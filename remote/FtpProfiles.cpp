#include "remote/FtpProfiles.h"

#include "platform/AppPaths.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "remote/ProfileCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

const QString ProfilesSection = QStringLiteral("Profiles");
const QString CertificatesSection = QStringLiteral("Certificates");
const QString NamesKey = QStringLiteral("Names");
const QString NoCertificate = QStringLiteral("NONE");
// In the Profiles or Certificates section: the passwords are enciphered
// with the own key. Files without it were written with the shipped phrase.
const QString PasswordKeyKey = QStringLiteral("PasswordKey");
const QString OwnKeyValue = QStringLiteral("own");

QString PhraseOfFile(const platform::TMemIniFile &ini, const QString &section, const TPasswordKeys &keys)
{
    return ini.ReadString(section, PasswordKeyKey, QString()) == OwnKeyValue ? keys.Own : keys.Shipped;
}

void MarkWrittenWithOwnKey(platform::TMemIniFile &ini, const QString &section, const TPasswordKeys &keys)
{
    if (keys.Own != keys.Shipped)
        ini.WriteString(section, PasswordKeyKey, OwnKeyValue);
    else
        ini.DeleteKey(section, PasswordKeyKey);
}

// Re-enciphers the `key` value of each named section with the own key.
void Reencipher(platform::TMemIniFile &ini, const QString &section, const QString &key, const TPasswordKeys &keys)
{
    const QString from = PhraseOfFile(ini, section, keys);
    if (from != keys.Own)
        for (const QString &name : SplitNames(ini.ReadString(section, NamesKey, QString()))) {
            const QString stored = ini.ReadString(name, key, QString());
            if (!stored.isEmpty())
                ini.WriteString(name, key, EncryptPassword(DecryptPassword(stored, from), keys.Own));
        }
    MarkWrittenWithOwnKey(ini, section, keys);
}

// Stored passwords are enciphered, not safe: nobody else may read the file.
// Created 0600 before the first write; an older file is narrowed to 0600.
void RestrictToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

QString WriteIni(platform::TMemIniFile &ini)
{
    QDir().mkpath(QFileInfo(ini.FileName()).absolutePath());
    RestrictToOwner(ini.FileName());
    return ini.UpdateFile();
}

// The wide string list loader: a byte-order mark decides, else ANSI text.
QStringList ReadTextLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = platform::Utf8ToUtf16(QByteArrayView(bytes).sliced(3), platform::TUtf8Mode::Lenient);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        text.reserve((bytes.size() - 2) / 2);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            text += QChar(little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
    } else if (!platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, text)) {
        text = QString::fromLatin1(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

TEntry ReadEntry(const platform::TMemIniFile &ini, const QString &name, const QString &passPhrase)
{
    TEntry e;
    e.Name = name;
    e.Host = ini.ReadString(name, QStringLiteral("FTP"), QString());
    e.User = ini.ReadString(name, QStringLiteral("User"), QString());
    e.Pass = DecryptPassword(ini.ReadString(name, QStringLiteral("Pass"), QString()), passPhrase);
    e.Remote = ini.ReadString(name, QStringLiteral("Remote"), QString());
    e.Local = ini.ReadString(name, QStringLiteral("Local"), QString());
    e.SSLCert = ini.ReadString(name, QStringLiteral("SSLCert"), NoCertificate);
    e.Server = ini.ReadInteger(name, QStringLiteral("Server"), 0);
    e.Passive = ini.ReadBool(name, QStringLiteral("Passive"), false);
    e.Retries = ini.ReadInteger(name, QStringLiteral("Retries"), 0);
    e.Delay = ini.ReadInteger(name, QStringLiteral("Delay"), 30);
    e.Port = ini.ReadInteger(name, QStringLiteral("Port"), 21);
    e.Resumes = ini.ReadInteger(name, QStringLiteral("Resumes"), 2);
    e.DataChannel = ini.ReadBool(name, QStringLiteral("DataChannel"), false);
    e.CmdChannel = ini.ReadBool(name, QStringLiteral("CmdChannel"), false);
    e.Alive = ini.ReadInteger(name, QStringLiteral("Alive"), 0);
    return e;
}

void WriteEntry(platform::TMemIniFile &ini, const TEntry &e, const QString &passPhrase)
{
    const QString &s = e.Name;
    ini.WriteString(s, QStringLiteral("FTP"), e.Host);
    ini.WriteString(s, QStringLiteral("User"), e.User);
    ini.WriteString(s, QStringLiteral("Pass"), EncryptPassword(e.Pass, passPhrase));
    ini.WriteString(s, QStringLiteral("Remote"), e.Remote);
    ini.WriteString(s, QStringLiteral("Local"), e.Local);
    ini.WriteString(s, QStringLiteral("SSLCert"), e.SSLCert);
    ini.WriteInteger(s, QStringLiteral("Server"), e.Server);
    ini.WriteBool(s, QStringLiteral("Passive"), e.Passive);
    ini.WriteInteger(s, QStringLiteral("Retries"), e.Retries);
    ini.WriteInteger(s, QStringLiteral("Delay"), e.Delay);
    ini.WriteInteger(s, QStringLiteral("Port"), e.Port);
    ini.WriteInteger(s, QStringLiteral("Resumes"), e.Resumes);
    ini.WriteBool(s, QStringLiteral("DataChannel"), e.DataChannel);
    ini.WriteBool(s, QStringLiteral("CmdChannel"), e.CmdChannel);
    ini.WriteInteger(s, QStringLiteral("Alive"), e.Alive);
}

} // namespace

QString FtpProfilesFile(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Data/ftp_profiles.ini"));
}

QString SslCertificatesFile(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Data/ssl_certificates.ini"));
}

QString AddressBookFile(const QString &programFolder)
{
    return programFolder + QStringLiteral("/FTPAddressBook.fab");
}

QStringList SplitNames(const QString &names)
{
    QStringList out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype bar = names.indexOf(u'|', start);
        if (bar < 0)
            break;
        out << names.mid(start, bar - start);
        start = bar + 1;
    }
    return out;
}

QString JoinNames(const QStringList &names)
{
    QString out;
    for (const QString &n : names)
        out += n + u'|';
    return out;
}

QList<TEntry> ImportAddressBook(const QString &addressBook)
{
    const QStringList lines = ReadTextLines(addressBook);
    QList<TEntry> out;
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        TEntry e;
        e.Name = lines[i];
        e.Host = lines[i + 1];
        e.User = lines[i + 2];
        e.Pass = lines[i + 3];
        out << e;
    }
    return out;
}

QList<TEntry> LoadProfiles(const QString &profileFile, const QString &addressBook,
                           const TPasswordKeys &keys)
{
    if (!QFileInfo::exists(profileFile))
        return QFileInfo::exists(addressBook) ? ImportAddressBook(addressBook) : QList<TEntry>();
    return ProfilesOf(platform::TMemIniFile(profileFile), keys);
}

QList<TEntry> ProfilesOf(const platform::TMemIniFile &ini, const TPasswordKeys &keys)
{
    QList<TEntry> out;
    const QString phrase = PhraseOfFile(ini, ProfilesSection, keys);
    for (const QString &name : SplitNames(ini.ReadString(ProfilesSection, NamesKey, QString())))
        out << ReadEntry(ini, name, phrase);
    return out;
}

QString SaveProfiles(const QString &profileFile, const QList<TEntry> &profiles,
                     const TPasswordKeys &keys)
{
    platform::TMemIniFile ini(profileFile);
    QStringList names;
    for (const TEntry &e : profiles) {
        WriteEntry(ini, e, keys.Own);
        names << e.Name;
    }
    ini.WriteString(ProfilesSection, NamesKey, JoinNames(names));
    MarkWrittenWithOwnKey(ini, ProfilesSection, keys);
    return WriteIni(ini);
}

QList<TSslCertificate> LoadCertificates(const QString &certificateFile, const TPasswordKeys &keys)
{
    const platform::TMemIniFile ini(certificateFile);
    QList<TSslCertificate> out;
    const QString phrase = PhraseOfFile(ini, CertificatesSection, keys);
    for (const QString &name :
         SplitNames(ini.ReadString(CertificatesSection, NamesKey, QString()))) {
        TSslCertificate c;
        c.Name = name;
        c.Cer = ini.ReadString(name, QStringLiteral("CER"), QString());
        c.Key = ini.ReadString(name, QStringLiteral("KEY"), QString());
        c.Password = DecryptPassword(ini.ReadString(name, QStringLiteral("Password"), QString()), phrase);
        out << c;
    }
    return out;
}

QString CertificatePassword(const platform::TMemIniFile &ini, const QString &name, const TPasswordKeys &keys)
{
    const QString stored = ini.ReadString(name, QStringLiteral("Password"), QString());
    return stored.isEmpty() ? QString() : DecryptPassword(stored, PhraseOfFile(ini, CertificatesSection, keys));
}

QString AddCertificate(const QString &certificateFile, const TSslCertificate &certificate,
                       const TPasswordKeys &keys)
{
    platform::TMemIniFile ini(certificateFile);
    Reencipher(ini, CertificatesSection, QStringLiteral("Password"), keys);
    ini.WriteString(CertificatesSection, NamesKey,
                    ini.ReadString(CertificatesSection, NamesKey, QString()) + certificate.Name +
                        u'|');
    ini.WriteString(certificate.Name, QStringLiteral("CER"), certificate.Cer);
    ini.WriteString(certificate.Name, QStringLiteral("KEY"), certificate.Key);
    ini.WriteString(certificate.Name, QStringLiteral("Password"),
                    EncryptPassword(certificate.Password, keys.Own));
    return WriteIni(ini);
}

QString DeleteCertificate(const QString &certificateFile, const QString &name)
{
    platform::TMemIniFile ini(certificateFile);
    QStringList names = SplitNames(ini.ReadString(CertificatesSection, NamesKey, QString()));
    names.removeAll(name);
    ini.WriteString(CertificatesSection, NamesKey, JoinNames(names));
    ini.EraseSection(name);
    return WriteIni(ini);
}

QString UpgradeStoredPasswords(const QString &profileFile, const QString &certificateFile,
                               const TPasswordKeys &keys)
{
    QString why;
    const std::pair<QString, QString> files[] = {{profileFile, ProfilesSection}, {certificateFile, CertificatesSection}};
    for (const auto &[file, section] : files) {
        if (!QFileInfo::exists(file))
            continue;
        platform::TMemIniFile ini(file);
        if (PhraseOfFile(ini, section, keys) == keys.Own)
            continue;
        Reencipher(ini, section, section == ProfilesSection ? QStringLiteral("Pass") : QStringLiteral("Password"),
                   keys);
        const QString error = WriteIni(ini);
        if (why.isEmpty())
            why = error;
    }
    return why;
}

} // namespace qx

/*
 * Keeps FTP profiles and TLS certificates in two INI files of the same build: a list section whose
 * Names key says which other sections count, and one section per name. A mark in the list section
 * tells which of two phrases enciphers all passwords of that file, so passwords and mark have to
 * change together. Loading picks the phrase by the mark; changing loads the file, edits it in
 * memory and ends in WriteIni. While the own key cannot be read, passwords written with it are
 * left as stored or given out empty, never deciphered with a wrong phrase.
 */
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

// These names and values are the file format: with a changed one, existing files would no longer
// be understood.
const QString ProfilesSection = QStringLiteral("Profiles");
const QString CertificatesSection = QStringLiteral("Certificates");
const QString NamesKey = QStringLiteral("Names");
const QString NoCertificate = QStringLiteral("NONE");
// In the Profiles or Certificates section: the passwords are enciphered
// with the own key. Files without it were written with the shipped phrase.
const QString PasswordKeyKey = QStringLiteral("PasswordKey");
const QString OwnKeyValue = QStringLiteral("own");

bool WrittenWithOwnKey(const platform::TMemIniFile &ini, const QString &section)
{
    return ini.ReadString(section, PasswordKeyKey, QString()) == OwnKeyValue;
}

// One phrase holds for the whole file; nothing in a single section tells how its password was
// enciphered.
QString PhraseOfFile(const platform::TMemIniFile &ini, const QString &section, const TPasswordKeys &keys)
{
    return WrittenWithOwnKey(ini, section) ? keys.Own : keys.Shipped;
}

// The file's passwords need the own key, which cannot be read.
bool Unreadable(const platform::TMemIniFile &ini, const QString &section, const TPasswordKeys &keys)
{
    // Both conditions are needed: a file without the mark uses the shipped phrase and stays
    // readable when the own key is not.
    return keys.OwnUnreadable && WrittenWithOwnKey(ini, section);
}

// The names whose `key` holds a password the keys cannot read.
QStringList UnreadableNames(const platform::TMemIniFile &ini, const QString &section, const QString &key,
                            const TPasswordKeys &keys)
{
    // Stays empty when the own key is readable. Names without a stored password are left out, as
    // nothing is lost for them.
    QStringList names;
    if (Unreadable(ini, section, keys))
        for (const QString &name : SplitNames(ini.ReadString(section, NamesKey, QString())))
            if (!ini.ReadString(name, key, QString()).isEmpty())
                names << name;
    return names;
}

// When both phrases are equal there is no separate own key, and the mark is removed. PhraseOfFile
// then picks the shipped phrase, which is the one the passwords were written with.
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
    // The old phrase has to be fetched before the mark is set below, because the mark decides
    // which phrase this returns.
    const QString from = PhraseOfFile(ini, section, keys);
    if (from != keys.Own)
        for (const QString &name : SplitNames(ini.ReadString(section, NamesKey, QString()))) {
            const QString stored = ini.ReadString(name, key, QString());
            // An empty value means no password and stays empty.
            if (!stored.isEmpty())
                ini.WriteString(name, key, EncryptPassword(DecryptPassword(stored, from), keys.Own));
        }
    // Also runs when nothing had to be re-enciphered, so a new file gets its mark here. All
    // changes stay in memory until the caller writes the file.
    MarkWrittenWithOwnKey(ini, section, keys);
}

// Stored passwords are enciphered, not safe: nobody else may read the file.
// Created 0600 before the first write; an older file is narrowed to 0600.
void RestrictToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_TRUNC an existing file keeps its content. The mode given here applies only to a
    // file being created, so an older one needs the fchmod. A failed open is passed over, and the
    // write that follows reports its own error.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

QString WriteIni(platform::TMemIniFile &ini)
{
    // The order matters: the file cannot be created before its folder exists, and its rights must
    // be narrow before passwords are written into it. The result is empty on success, otherwise
    // the reason.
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
    // Reads at most 16 MiB; a file that cannot be opened gives no lines at all.
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = platform::Utf8ToUtf16(QByteArrayView(bytes).sliced(3), platform::TUtf8Mode::Lenient);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE means the low byte comes first: 41 00 gives 0x0041, "A". After FE FF the same
        // letter is stored as 00 41.
        const bool little = bytes[0] == '\xFF';
        text.reserve((bytes.size() - 2) / 2);
        // Starts behind the two mark bytes and takes whole pairs only, so a single byte left at
        // the end is dropped.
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
        // CR, LF and CR LF each end one line. Empty lines are kept, because ImportAddressBook
        // finds its fields by counting lines.
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is a line too, but a break at the very end adds no empty one.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// Each missing key gets its default, so a listed name without a section still gives a usable
// entry. Key names must match WriteEntry; the host is stored under "FTP". `passPhrase` has to be
// the one the file was written with.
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

// Writes into the section named after the entry, one key at a time. The caller chooses the phrase
// and has to keep the mark of the file in line with it.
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

// Each name ends with "|", and text after the last bar is dropped: "a|b|" gives "a" and "b", but
// "a|b" gives only "a". Two bars in a row give an empty name, which ReadProfileList and
// ReadCertificateList skip.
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

// The counterpart of SplitNames. The last name gets its bar as well, since SplitNames would lose
// it otherwise. A name must not hold a bar itself.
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
    // Four lines make one entry: name, host, user, password. An incomplete group at the end is
    // ignored, so 7 lines give one entry and 8 give two. The password is taken as it stands,
    // without deciphering.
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
    // The address book counts only as long as there is no profile file. Once that file exists,
    // even without any names, the address book is no longer read.
    if (!QFileInfo::exists(profileFile))
        return QFileInfo::exists(addressBook) ? ImportAddressBook(addressBook) : QList<TEntry>();
    return ProfilesOf(platform::TMemIniFile(profileFile), keys);
}

QList<TEntry> ProfilesOf(const platform::TMemIniFile &ini, const TPasswordKeys &keys)
{
    QList<TEntry> out;
    // Both are looked up once because they hold for every profile in the file.
    const QString phrase = PhraseOfFile(ini, ProfilesSection, keys);
    const bool unreadable = Unreadable(ini, ProfilesSection, keys);
    for (const QString &name : SplitNames(ini.ReadString(ProfilesSection, NamesKey, QString()))) {
        out << ReadEntry(ini, name, phrase);
        if (unreadable)
            out.last().Pass.clear(); // asked at connect time, never garbage
    }
    return out;
}

QString SaveProfiles(const QString &profileFile, const QList<TEntry> &profiles,
                     const TPasswordKeys &keys)
{
    // Starts from the stored file, since the passwords that cannot be read have to be taken over
    // from it.
    platform::TMemIniFile ini(profileFile);
    // Passwords that cannot be read stay as stored, and so does the mark of
    // the key they were written with: putting the key file back reads them.
    const bool unreadable = Unreadable(ini, ProfilesSection, keys);
    QStringList names;
    QStringList refused;
    // A file written with the shipped phrase is still written with it then.
    const QString phrase = keys.OwnUnreadable ? keys.Shipped : keys.Own;
    for (const TEntry &e : profiles) {
        // Must be read before WriteEntry, which overwrites the value; it is put back below when
        // the own key is missing.
        const QString stored = ini.ReadString(e.Name, QStringLiteral("Pass"), QString());
        WriteEntry(ini, e, phrase);
        if (unreadable) {
            ini.WriteString(e.Name, QStringLiteral("Pass"), stored);
            // A password entered now cannot be stored without the own key. The name is noted and
            // the rest of the profile is still saved.
            if (!e.Pass.isEmpty())
                refused << e.Name;
        }
        names << e.Name;
    }
    // This list alone decides which sections are loaded as profiles, and in which order.
    ini.WriteString(ProfilesSection, NamesKey, JoinNames(names));
    // With the own key at hand, every password of the list has just been written with it, so the
    // mark may change. Without it the old mark still describes the stored passwords.
    if (!keys.OwnUnreadable)
        MarkWrittenWithOwnKey(ini, ProfilesSection, keys);
    const QString why = WriteIni(ini);
    // A failed write comes first: the refused passwords matter only if the rest was saved.
    if (!why.isEmpty() || refused.isEmpty())
        return why;
    return QStringLiteral("The password key (Data/password.key) cannot be read, so the passwords of %1 were not "
                          "stored.")
        .arg(refused.join(QStringLiteral(", ")));
}

QList<TSslCertificate> LoadCertificates(const QString &certificateFile, const TPasswordKeys &keys)
{
    const platform::TMemIniFile ini(certificateFile);
    QList<TSslCertificate> out;
    const QString phrase = PhraseOfFile(ini, CertificatesSection, keys);
    const bool unreadable = Unreadable(ini, CertificatesSection, keys);
    for (const QString &name :
         SplitNames(ini.ReadString(CertificatesSection, NamesKey, QString()))) {
        TSslCertificate c;
        c.Name = name;
        c.Cer = ini.ReadString(name, QStringLiteral("CER"), QString());
        c.Key = ini.ReadString(name, QStringLiteral("KEY"), QString());
        // Otherwise the password stays empty, while the name and both paths remain usable.
        if (!unreadable)
            c.Password = DecryptPassword(ini.ReadString(name, QStringLiteral("Password"), QString()), phrase);
        out << c;
    }
    return out;
}

// Gets the password of one certificate from an INI file that is already loaded. Empty means either
// that none is stored or that the own key it needs cannot be read.
QString CertificatePassword(const platform::TMemIniFile &ini, const QString &name, const TPasswordKeys &keys)
{
    const QString stored = ini.ReadString(name, QStringLiteral("Password"), QString());
    if (stored.isEmpty() || Unreadable(ini, CertificatesSection, keys))
        return {};
    return DecryptPassword(stored, PhraseOfFile(ini, CertificatesSection, keys));
}

QString AddCertificate(const QString &certificateFile, const TSslCertificate &certificate,
                       const TPasswordKeys &keys)
{
    // Refused before the file is opened, so nothing is half written. A certificate without a
    // password can still be added, as it needs no key.
    if (keys.OwnUnreadable && !certificate.Password.isEmpty())
        return QStringLiteral("The password key (Data/password.key) cannot be read, so the key password of %1 "
                              "cannot be stored.")
            .arg(certificate.Name);
    platform::TMemIniFile ini(certificateFile);
    // The new password is enciphered with the own key, and a file has only one mark, so the older
    // passwords must be moved to that key first. Without a readable key the old passwords and the
    // mark stay untouched.
    if (!keys.OwnUnreadable)
        Reencipher(ini, CertificatesSection, QStringLiteral("Password"), keys);
    // Appends in the format of JoinNames, with the closing bar.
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
    // Takes out every occurrence of the name. No keys are needed, because the other passwords stay
    // as they are. Profiles that refer to the certificate are not changed here.
    names.removeAll(name);
    ini.WriteString(CertificatesSection, NamesKey, JoinNames(names));
    ini.EraseSection(name);
    return WriteIni(ini);
}

bool PasswordsNeedOwnKey(const QString &profileFile, const QString &certificateFile)
{
    // One marked file is enough. The mark alone counts, even if no password is stored. The files
    // are checked for existence first, so a missing one counts as not needing the key.
    return (QFileInfo::exists(profileFile) && WrittenWithOwnKey(platform::TMemIniFile(profileFile), ProfilesSection)) ||
           (QFileInfo::exists(certificateFile) &&
            WrittenWithOwnKey(platform::TMemIniFile(certificateFile), CertificatesSection));
}

// The result is text for display: certificates get a prefix to tell them from profiles, so these
// strings cannot be used as section names.
QStringList UnreadablePasswords(const QString &profileFile, const QString &certificateFile, const TPasswordKeys &keys)
{
    QStringList names;
    if (QFileInfo::exists(profileFile))
        names << UnreadableNames(platform::TMemIniFile(profileFile), ProfilesSection, QStringLiteral("Pass"), keys);
    if (QFileInfo::exists(certificateFile))
        for (const QString &name : UnreadableNames(platform::TMemIniFile(certificateFile), CertificatesSection,
                                                   QStringLiteral("Password"), keys))
            names << QStringLiteral("certificate %1").arg(name);
    return names;
}

QString ForgetUnreadablePasswords(const QString &profileFile, const QString &certificateFile,
                                  const TPasswordKeys &keys)
{
    QString why;
    const std::pair<QString, QString> files[] = {{profileFile, ProfilesSection}, {certificateFile, CertificatesSection}};
    // Each file is handled on its own: trouble with the first does not keep the second from being
    // treated, and the first error is the one returned.
    for (const auto &[file, section] : files) {
        if (!QFileInfo::exists(file))
            continue;
        platform::TMemIniFile ini(file);
        // The two files store their passwords under different keys.
        const QString key = section == ProfilesSection ? QStringLiteral("Pass") : QStringLiteral("Password");
        const QStringList names = UnreadableNames(ini, section, key, keys);
        if (names.isEmpty())
            continue;
        // The file as it was stays beside it, for the old key file if it turns up.
        const QString copy = file + QStringLiteral(".unreadable-passwords");
        // An existing copy is never overwritten, since it may hold passwords already emptied in
        // the file. If no copy can be made, the file is left as it is.
        if (!QFileInfo::exists(copy) && !QFile::copy(file, copy)) {
            if (why.isEmpty())
                why = QStringLiteral("Cannot copy %1 to %2.").arg(file, copy);
            continue;
        }
        // Once emptied, these names no longer appear in UnreadableNames, so a second call finds
        // nothing to do for them.
        for (const QString &name : names)
            ini.WriteString(name, key, QString());
        const QString error = WriteIni(ini);
        if (why.isEmpty())
            why = error;
    }
    return why;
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
        // Nothing to do if the file is already marked for the own key, or if both phrases are the
        // same.
        if (PhraseOfFile(ini, section, keys) == keys.Own)
            continue;
        // Changes passwords and mark together in memory, and the single write below stores both,
        // so the mark fits the passwords beside it.
        Reencipher(ini, section, section == ProfilesSection ? QStringLiteral("Pass") : QStringLiteral("Password"),
                   keys);
        const QString error = WriteIni(ini);
        // Keeps the first error; the other file is still upgraded.
        if (why.isEmpty())
            why = error;
    }
    return why;
}

} // namespace qx

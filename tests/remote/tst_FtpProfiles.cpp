// FTP profiles and certificates in their INI files, the stored password form
// and the import of the old address book.
#include "remote/FtpProfiles.h"
#include "remote/ProfileCipher.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// The fixed stored texts below, such as wALhUZWC, hold only under this phrase; with another one
// they would have to be worked out again.
const QString Phrase = QStringLiteral("7qm#ze28wo+h50k=xb%nc3VgTL");

// Looks only at read and write for group and others: mode 0600 passes, 0644 fails on ReadGroup and
// ReadOther, and execute bits are not examined. Whether the file exists is not checked, so the
// callers read it first.
bool OwnerOnly(const QString &path)
{
    return (QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                        QFile::WriteOther)) == QFile::Permissions();
}

} // namespace

// Checks the stored password form, the name lists and the two INI files from both sides: what the
// load functions return and which bytes lie on disk. Tests that touch files work in their own
// QTemporaryDir, so the tests share nothing but the constant Phrase and do not depend on their
// order. Saving, adding, deleting and upgrading hand back an error text, and an empty one means
// success, which is why those calls are tested with isEmpty() or against QString().
class TestFtpProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Values worked out from the cipher's definition under the default pass phrase.
    void storedPasswordForm_data()
    {
        // Enciphering keeps the byte count, and Base64 then packs three bytes into four
        // characters: the 6 bytes of "secret" give 8 characters without padding, the single byte
        // of "a" gives 2 characters and two equals signs.
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("stored");
        QTest::newRow("secret") << QStringLiteral("secret") << QStringLiteral("wALhUZWC");
        QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("0g==");
        // The accented letter counts as one code-page byte, so 9 characters become 9 bytes and 12
        // Base64 characters; as UTF-8 they would be 10 bytes and 16 characters.
        QTest::newRow("code-page byte")
            << QStringLiteral("P@ss w\u00F6rd") << QStringLiteral("4+WlA0zrgxne");
        // An empty password stays empty in both directions, so the INI file shows Pass= with
        // nothing after it.
        QTest::newRow("empty") << QString() << QString();
    }
    void storedPasswordForm()
    {
        QFETCH(QString, clear);
        QFETCH(QString, stored);
        QCOMPARE(EncryptPassword(clear, Phrase), stored);
        QCOMPARE(EncryptPassword(clear, Phrase), stored); // the same text every time
        QCOMPARE(DecryptPassword(stored, Phrase), clear);
    }

    void cipherEdges()
    {
        // Characters the ANSI code page lacks are stored as question marks.
        QCOMPARE(DecryptPassword(EncryptPassword(QStringLiteral("a\u4E2Db"), Phrase), Phrase),
                 QStringLiteral("a?b"));
        // Another pass phrase does not read the text back.
        QVERIFY(DecryptPassword(QStringLiteral("wALhUZWC"), QStringLiteral("other")) !=
                QStringLiteral("secret"));
        // Not Base64: whatever the decoder yields is deciphered, without failing.
        DecryptPassword(QStringLiteral("%%%not base64!!"), Phrase);
        // 5000 bytes become 6668 Base64 characters, so a fixed buffer or a key stream that ran out
        // would spoil the comparison.
        const QString longOne(5000, u'x');
        QCOMPARE(DecryptPassword(EncryptPassword(longOne, Phrase), Phrase), longOne);
    }

    void splitNames_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("expected");
        // A bar ends a name rather than separating two, and text after the last bar is dropped:
        // "A|B|" gives A and B, while "A|B" in the next row gives A alone.
        QTest::newRow("A|B|") << "A|B|" << QStringList{"A", "B"};
        QTest::newRow("A|B") << "A|B" << QStringList{"A"};
        QTest::newRow("empty") << "" << QStringList{};
        // Without a bar no name is ever finished, so the list is empty.
        QTest::newRow("no bar") << "A" << QStringList{};
        // One bar finishes a name of no characters: the result is a list holding one empty string,
        // not an empty list.
        QTest::newRow("|") << "|" << QStringList{""};
        // Bars inside a name are not escaped, so a profile called a|b would be written as a|b| and
        // come back as two names.
        QTest::newRow("a|b as one name written") << "a|b|" << QStringList{"a", "b"};
        QTest::newRow("blanks kept") << " x y |z|" << QStringList{" x y ", "z"};
    }
    void splitNames()
    {
        QFETCH(QString, names);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitNames(names), expected);
        // The way back through JoinNames is checked only for lists with real names; the rows
        // giving no name or an empty one are left out.
        if (!expected.isEmpty() && !expected.contains(QString()))
            QCOMPARE(SplitNames(JoinNames(expected)), expected);
    }

    // The Names key alone decides what is loaded, and saving changes only that key and the
    // sections of the profiles passed in. The file is therefore written by hand with a section
    // that Names omits and a key the program does not know.
    void onlyNamedProfilesLoadAndOtherSectionsSurviveSaving()
    {
        QTemporaryDir dir;
        const QString file = FtpProfilesFile(dir.path());
        QCOMPARE(file, dir.path() + "/Data/ftp_profiles.ini");
        // C has a section but is not in Names, so two profiles load. Exclude is the unknown key
        // that has to outlive the save.
        QVERIFY(WriteBytes(file, "[Profiles]\r\nNames=A|B|\r\n"
                        "[A]\r\nFTP=a.example.org\r\nExclude=*.bak|\r\n"
                        "[B]\r\nFTP=b.example.org\r\nPort=2121\r\nPassive=7\r\n"
                        "[C]\r\nFTP=c.example.org\r\n"));
        // The empty second argument means there is no address book to import from.
        QList<TEntry> profiles = LoadProfiles(file, QString(), Phrase);
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles[0].Name, QStringLiteral("A"));
        // Missing keys take their defaults.
        QCOMPARE(profiles[0].Port, 21);
        QCOMPARE(profiles[0].Delay, 30);
        QCOMPARE(profiles[0].Resumes, 2);
        QCOMPARE(profiles[0].SSLCert, QStringLiteral("NONE"));
        QCOMPARE(profiles[1].Port, 2121);
        QVERIFY(profiles[1].Passive); // any non-zero integer

        profiles[0].Pass = QStringLiteral("secret");
        // B leaves the list before saving, so Names shrinks to A| while the section [B] stays in
        // the file, as checked below.
        profiles.removeLast();
        QVERIFY(SaveProfiles(file, profiles, Phrase).isEmpty());
        // The raw bytes are examined because loading could not show the leftover sections, the
        // unknown key or the form of the password.
        const QByteArray written = ReadBytes(file);
        QVERIFY(written.contains("Names=A|\r\n"));
        QVERIFY(written.contains("Pass=wALhUZWC\r\n"));
        QVERIFY(!written.contains("secret"));
        QVERIFY(written.contains("Exclude=*.bak|"));           // never touched
        QVERIFY(written.contains("[C]\r\nFTP=c.example.org")); // sections not named stay
        QVERIFY(written.contains("[B]"));
        QVERIFY(OwnerOnly(file));
        QCOMPARE(LoadProfiles(file, QString(), Phrase), profiles);
    }

    // One entry has each field set away from its default and the other has only a name. Together
    // they show that no field is lost or swapped and what the defaults look like on disk.
    void profilesRoundTripWithKeysInOrder()
    {
        QTemporaryDir dir;
        const QString file = FtpProfilesFile(dir.path());
        TEntry full;
        full.Name = QStringLiteral("Home site");
        full.Host = QStringLiteral("ftp.example.org");
        full.User = QStringLiteral("me");
        full.Pass = QStringLiteral("P@ss w\u00F6rd");
        // A blank and a non-ASCII letter in a path must survive the encoding of the INI file.
        full.Local = QStringLiteral("/home/me/site ö");
        full.Remote = QStringLiteral("/www");
        full.SSLCert = QStringLiteral("mine");
        full.Passive = true;
        full.DataChannel = true;
        full.CmdChannel = true;
        full.Alive = 60;
        full.Server = ServerImplicitTls;
        full.Retries = 3;
        full.Delay = 5;
        full.Port = 990;
        full.Resumes = 4;
        TEntry empty;
        empty.Name = QStringLiteral("Office");
        QVERIFY(SaveProfiles(file, {full, empty}, Phrase).isEmpty());
        QCOMPARE(LoadProfiles(file, QString(), Phrase), (QList<TEntry>{full, empty}));

        const QByteArray written = ReadBytes(file);
        // This is the entry holding nothing but a name, so the block pins the default values and
        // the key order at once. A new key or a changed default in TEntry has to be matched here.
        QVERIFY(written.contains("[Office]\r\nFTP=\r\nUser=\r\nPass=\r\nRemote=\r\nLocal=\r\n"
                                 "SSLCert=NONE\r\nServer=0\r\nPassive=0\r\nRetries=0\r\n"
                                 "Delay=30\r\nPort=21\r\nResumes=2\r\nDataChannel=0\r\n"
                                 "CmdChannel=0\r\nAlive=0\r\n"));
        QVERIFY(written.contains("Names=Home site|Office|"));
        // The profile sections are written before the list that names them.
        QVERIFY(written.indexOf("[Profiles]") > written.indexOf("[Office]")); // Names last

        // Saving no profiles leaves an empty Names key. As loading goes by that key, the result is
        // empty whatever sections the file still holds.
        QVERIFY(SaveProfiles(file, {}, Phrase).isEmpty());
        QVERIFY(ReadBytes(file).contains("Names=\r\n"));
        QVERIFY(LoadProfiles(file, QString(), Phrase).isEmpty());
    }

    void addressBookIsImportedOnlyWithoutAProfileFile_data()
    {
        QTest::addColumn<QByteArray>("book");
        // Four lines make an entry: name, host, user, password in clear. Nine lines are two
        // entries and a rest of one line, which is dropped. The byte F6 is the accented letter in
        // the ANSI code page.
        QTest::newRow("ANSI, nine lines") << QByteArray("Home\r\nhome.example.org\r\nme\r\npw1\r\n"
                                                        "Off\xF6\r\noffice.example.org\r\nboss\r\n"
                                                        "pw2\r\nleft over\r\n");
        // The bytes FF FE mark little-endian UTF-16, so the loop below appends the low byte of
        // each character first: U+00F6 becomes F6 00. This variant also lacks a line end after the
        // last line.
        QByteArray utf16("\xFF\xFE");
        for (QChar c : QStringLiteral("Home\nhome.example.org\nme\npw1\nOff\u00F6\n"
                                      "office.example.org\nboss\npw2\nleft over"))
            utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
        QTest::newRow("UTF-16 with BOM, LF") << utf16;
    }
    void addressBookIsImportedOnlyWithoutAProfileFile()
    {
        QFETCH(QByteArray, book);
        QTemporaryDir dir;
        const QString bookFile = AddressBookFile(dir.path());
        QVERIFY(WriteBytes(bookFile, book));
        const QString file = FtpProfilesFile(dir.path());
        const QList<TEntry> imported = LoadProfiles(file, bookFile, Phrase);
        QCOMPARE(imported.size(), 2);
        // Only the four fields the book holds are set; comparing whole entries shows that the
        // others, such as the port, keep their defaults.
        TEntry office;
        office.Name = QStringLiteral("Off\u00F6");
        office.Host = QStringLiteral("office.example.org");
        office.User = QStringLiteral("boss");
        office.Pass = QStringLiteral("pw2");
        QCOMPARE(imported[1], office);
        QVERIFY(!QFile::exists(file)); // nothing written while loading

        // Saving creates the profile file with one of the two imported entries. The next load
        // returns 1 and not 2, because an existing profile file keeps the address book from being
        // read.
        QVERIFY(SaveProfiles(file, imported.mid(0, 1), Phrase).isEmpty());
        QCOMPARE(LoadProfiles(file, bookFile, Phrase).size(), 1);
    }

    // A missing file is the normal state before the first save, so loading gives an empty list and
    // not an error.
    void missingFilesGiveAnEmptyList()
    {
        QTemporaryDir dir;
        QVERIFY(LoadProfiles(dir.filePath("none.ini"), dir.filePath("none.fab"), Phrase).isEmpty());
        QVERIFY(LoadCertificates(dir.filePath("none.ini"), Phrase).isEmpty());
    }

    void certificatesAddAndDelete()
    {
        QTemporaryDir dir;
        const QString file = SslCertificatesFile(dir.path());
        const TSslCertificate mine{"mine", "/c/mine.cer", "/c/mine.key", "key secret"};
        // A certificate whose key has no password must load back with an empty one.
        const TSslCertificate other{"other", "/c/o.cer", "/c/o.key", ""};
        QVERIFY(AddCertificate(file, mine, Phrase).isEmpty());
        QVERIFY(AddCertificate(file, other, Phrase).isEmpty());
        // Certificates come back in the order they were added.
        QCOMPARE(LoadCertificates(file, Phrase), (QList<TSslCertificate>{mine, other}));
        QVERIFY(!ReadBytes(file).contains("key secret"));
        QVERIFY(OwnerOnly(file));

        QVERIFY(DeleteCertificate(file, "mine").isEmpty());
        QCOMPARE(LoadCertificates(file, Phrase), (QList<TSslCertificate>{other}));
        // The section itself has to go, not just the entry in the list, or the key's stored
        // password would stay on disk.
        QVERIFY(!ReadBytes(file).contains("[mine]"));
    }

    void ownKeyIsMadeOnceAndPrivate()
    {
        QTemporaryDir dir;
        QString error;
        // An empty key signals failure, and the reason is then in error.
        const QString key = OwnPasswordKey(dir.path(), error);
        QVERIFY2(!key.isEmpty(), qPrintable(error));
        QCOMPARE(key.size(), 64);
        const QString file = dir.filePath("Data/password.key");
        // The mask 0x7077 keeps the owner, group and other digits and leaves out the 0x0700 digit,
        // where Qt reports the rights of the current user. What remains must be exactly read and
        // write for the owner.
        QCOMPARE(QFile::permissions(file) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        // The second call finds the file and returns the stored key; a fresh one would make the
        // passwords stored so far unreadable.
        QCOMPARE(OwnPasswordKey(dir.path(), error), key);
        QTemporaryDir another;
        // Another data folder gets another key, so the key cannot be a constant of the program.
        QVERIFY(OwnPasswordKey(another.path(), error) != key);
        // Widened by hand: narrowed again when read.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        // This call does the narrowing, so it has to come before the permission check.
        QCOMPARE(OwnPasswordKey(dir.path(), error), key);
        QVERIFY(OwnerOnly(file));
        // A damaged key is said, never silently replaced (it would lose
        // every password stored with it).
        QVERIFY(WriteBytes(file, "short\n"));
        QVERIFY(OwnPasswordKey(dir.path(), error).isEmpty());
        QVERIFY(!error.isEmpty());
        // The damaged file stays byte for byte as it was, so that a good copy can still be put in
        // its place.
        QCOMPARE(ReadBytes(file), QByteArray("short\n"));
    }

    // Files written with the shipped phrase are read with it and written
    // back with the own key; nothing stored then deciphers with the shipped one.
    void shippedPhraseFilesMoveToTheOwnKey()
    {
        QTemporaryDir dir;
        QString error;
        // The folder's own key comes first and the shipped phrase second; the order decides which
        // one is used for writing.
        const TPasswordKeys keys(OwnPasswordKey(dir.path(), error), Phrase);
        QVERIFY(!keys.Own.isEmpty());
        const QString profiles = FtpProfilesFile(dir.path());
        const QString certificates = SslCertificatesFile(dir.path());
        TEntry a;
        a.Name = "A";
        a.Host = "a.example";
        a.Pass = "first secret";
        TEntry b = a;
        b.Name = "B";
        b.Pass = "second secret";
        const TSslCertificate cert{"mine", "/c/mine.cer", "/c/mine.key", "key secret"};
        // Saving with the bare phrase produces files as they were before there was an own key.
        QVERIFY(SaveProfiles(profiles, {a, b}, Phrase).isEmpty());
        QVERIFY(AddCertificate(certificates, cert, Phrase).isEmpty());
        // The same password and phrase give the same text each time, so the stored form can be
        // worked out here and searched for in the file.
        const QByteArray oldStored = EncryptPassword("first secret", Phrase).toLatin1();
        QVERIFY(ReadBytes(profiles).contains("Pass=" + oldStored));

        // Before the upgrade they are read all the same.
        QCOMPARE(LoadProfiles(profiles, QString(), keys), (QList<TEntry>{a, b}));
        QCOMPARE(LoadCertificates(certificates, keys), QList<TSslCertificate>{cert});

        QCOMPARE(UpgradeStoredPasswords(profiles, certificates, keys), QString());
        const QByteArray upgraded = ReadBytes(profiles);
        QVERIFY(!upgraded.contains(oldStored));
        QVERIFY(upgraded.contains("Pass=" + EncryptPassword("first secret", keys.Own).toLatin1()));
        QVERIFY(ReadBytes(certificates).contains("Password=" + EncryptPassword("key secret", keys.Own).toLatin1()));
        QCOMPARE(LoadProfiles(profiles, QString(), keys), (QList<TEntry>{a, b}));
        QCOMPARE(LoadCertificates(certificates, keys), QList<TSslCertificate>{cert});
        // With the shipped phrase alone the entry still loads, but its password deciphers to
        // something else; a wrong key shows as wrong text and not as an error.
        QVERIFY(LoadProfiles(profiles, QString(), Phrase).first().Pass != a.Pass);
        QVERIFY(OwnerOnly(profiles));
        QVERIFY(OwnerOnly(certificates));

        // Once only: a second upgrade changes nothing.
        QCOMPARE(UpgradeStoredPasswords(profiles, certificates, keys), QString());
        // If the second run took the file for an old one, it would decipher with the wrong phrase
        // and ruin the passwords. Identical bytes rule that out.
        QCOMPARE(ReadBytes(profiles), upgraded);
    }

    // Writing with the keys leaves nothing under the shipped phrase, also
    // the certificates already in an old file.
    void writesUseTheOwnKey()
    {
        QTemporaryDir dir;
        QString error;
        const TPasswordKeys keys(OwnPasswordKey(dir.path(), error), Phrase);
        const QString certificates = SslCertificatesFile(dir.path());
        const TSslCertificate old{"old", "/c/o.cer", "/c/o.key", "old secret"};
        const TSslCertificate added{"new", "/c/n.cer", "/c/n.key", "new secret"};
        QVERIFY(AddCertificate(certificates, old, Phrase).isEmpty());
        // Adding one certificate with the keys also moves the one already in the file to the own
        // key, so the file never mixes the two.
        QVERIFY(AddCertificate(certificates, added, keys).isEmpty());
        QCOMPARE(LoadCertificates(certificates, keys), (QList<TSslCertificate>{old, added}));
        QVERIFY(!ReadBytes(certificates).contains(EncryptPassword("old secret", Phrase).toLatin1()));
        // Looks up a single password by certificate name in an opened INI file, which has to
        // choose the same key as LoadCertificates.
        QCOMPARE(CertificatePassword(platform::TMemIniFile(certificates), "old", keys), QStringLiteral("old secret"));

        const QString profiles = FtpProfilesFile(dir.path());
        TEntry p;
        p.Name = "P";
        p.Pass = "pw";
        // There is no profile file yet, so a new one starts under the own key at once.
        QVERIFY(SaveProfiles(profiles, {p}, keys).isEmpty());
        QVERIFY(ReadBytes(profiles).contains("Pass=" + EncryptPassword("pw", keys.Own).toLatin1()));
        QCOMPARE(LoadProfiles(profiles, QString(), keys), QList<TEntry>{p});
    }
};

QTEST_GUILESS_MAIN(TestFtpProfiles)
#include "tst_FtpProfiles.moc"

// FTP profiles and certificates in their INI files, the stored password form
// and the import of the old address book.
#include "remote/FtpProfiles.h"
#include "remote/ProfileCipher.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

const QString Phrase = QStringLiteral("7qm#ze28wo+h50k=xb%nc3VgTL");

bool OwnerOnly(const QString &path)
{
    return (QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                        QFile::WriteOther)) == QFile::Permissions();
}

} // namespace

class TestFtpProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Values worked out from the cipher's definition under the default pass phrase.
    void storedPasswordForm_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("stored");
        QTest::newRow("secret") << QStringLiteral("secret") << QStringLiteral("wALhUZWC");
        QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("0g==");
        QTest::newRow("code-page byte")
            << QStringLiteral("P@ss w\u00F6rd") << QStringLiteral("4+WlA0zrgxne");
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
        const QString longOne(5000, u'x');
        QCOMPARE(DecryptPassword(EncryptPassword(longOne, Phrase), Phrase), longOne);
    }

    void splitNames_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("A|B|") << "A|B|" << QStringList{"A", "B"};
        QTest::newRow("A|B") << "A|B" << QStringList{"A"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no bar") << "A" << QStringList{};
        QTest::newRow("|") << "|" << QStringList{""};
        QTest::newRow("a|b as one name written") << "a|b|" << QStringList{"a", "b"};
        QTest::newRow("blanks kept") << " x y |z|" << QStringList{" x y ", "z"};
    }
    void splitNames()
    {
        QFETCH(QString, names);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitNames(names), expected);
        if (!expected.isEmpty() && !expected.contains(QString()))
            QCOMPARE(SplitNames(JoinNames(expected)), expected);
    }

    void onlyNamedProfilesLoadAndOtherSectionsSurviveSaving()
    {
        QTemporaryDir dir;
        const QString file = FtpProfilesFile(dir.path());
        QCOMPARE(file, dir.path() + "/Data/ftp_profiles.ini");
        QVERIFY(WriteBytes(file, "[Profiles]\r\nNames=A|B|\r\n"
                        "[A]\r\nFTP=a.example.org\r\nExclude=*.bak|\r\n"
                        "[B]\r\nFTP=b.example.org\r\nPort=2121\r\nPassive=7\r\n"
                        "[C]\r\nFTP=c.example.org\r\n"));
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
        profiles.removeLast();
        QVERIFY(SaveProfiles(file, profiles, Phrase).isEmpty());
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

    void profilesRoundTripWithKeysInOrder()
    {
        QTemporaryDir dir;
        const QString file = FtpProfilesFile(dir.path());
        TEntry full;
        full.Name = QStringLiteral("Home site");
        full.Host = QStringLiteral("ftp.example.org");
        full.User = QStringLiteral("me");
        full.Pass = QStringLiteral("P@ss w\u00F6rd");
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
        QVERIFY(written.contains("[Office]\r\nFTP=\r\nUser=\r\nPass=\r\nRemote=\r\nLocal=\r\n"
                                 "SSLCert=NONE\r\nServer=0\r\nPassive=0\r\nRetries=0\r\n"
                                 "Delay=30\r\nPort=21\r\nResumes=2\r\nDataChannel=0\r\n"
                                 "CmdChannel=0\r\nAlive=0\r\n"));
        QVERIFY(written.contains("Names=Home site|Office|"));
        QVERIFY(written.indexOf("[Profiles]") > written.indexOf("[Office]")); // Names last

        QVERIFY(SaveProfiles(file, {}, Phrase).isEmpty());
        QVERIFY(ReadBytes(file).contains("Names=\r\n"));
        QVERIFY(LoadProfiles(file, QString(), Phrase).isEmpty());
    }

    void addressBookIsImportedOnlyWithoutAProfileFile_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::newRow("ANSI, nine lines") << QByteArray("Home\r\nhome.example.org\r\nme\r\npw1\r\n"
                                                        "Off\xF6\r\noffice.example.org\r\nboss\r\n"
                                                        "pw2\r\nleft over\r\n");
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
        TEntry office;
        office.Name = QStringLiteral("Off\u00F6");
        office.Host = QStringLiteral("office.example.org");
        office.User = QStringLiteral("boss");
        office.Pass = QStringLiteral("pw2");
        QCOMPARE(imported[1], office);
        QVERIFY(!QFile::exists(file)); // nothing written while loading

        QVERIFY(SaveProfiles(file, imported.mid(0, 1), Phrase).isEmpty());
        QCOMPARE(LoadProfiles(file, bookFile, Phrase).size(), 1);
    }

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
        const TSslCertificate other{"other", "/c/o.cer", "/c/o.key", ""};
        QVERIFY(AddCertificate(file, mine, Phrase).isEmpty());
        QVERIFY(AddCertificate(file, other, Phrase).isEmpty());
        QCOMPARE(LoadCertificates(file, Phrase), (QList<TSslCertificate>{mine, other}));
        QVERIFY(!ReadBytes(file).contains("key secret"));
        QVERIFY(OwnerOnly(file));

        QVERIFY(DeleteCertificate(file, "mine").isEmpty());
        QCOMPARE(LoadCertificates(file, Phrase), (QList<TSslCertificate>{other}));
        QVERIFY(!ReadBytes(file).contains("[mine]"));
    }
};

QTEST_GUILESS_MAIN(TestFtpProfiles)
#include "tst_FtpProfiles.moc"

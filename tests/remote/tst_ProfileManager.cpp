// The profile manager and the profile editor: the profile file after
// creating, editing and deleting, the server-type defaults, the summary
// line, the certificate list, bad numbers and hand-edited files.
#include "remote/FtpProfileRules.h"
#include "remote/ProfileCipher.h"
#include "remote/ui/FtpConnect.h"
#include "remote/ui/FtpEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

const QString Phrase = QStringLiteral("7qm#ze28wo+h50k=xb%nc3VgTL");

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

template <class T> T *Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qWarning("no control %s", name);
    return child;
}

void Type(QWidget &w, const char *name, const QString &text)
{
    Child<QLineEdit>(w, name)->setText(text);
}

void ChooseServer(TFTPEntry &editor, int index)
{
    QComboBox *server = Child<QComboBox>(editor, "cboServer");
    server->setCurrentIndex(index);
    emit server->activated(index);
}

} // namespace

class TestProfileManager : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TRemoteContext FContext;
    QStringList FQuestions;
    bool FAnswer = true;

    QString ProfileFile() const { return FtpProfilesFile(FContext.DataFolder); }
    QString CertificateFile() const { return SslCertificatesFile(FContext.DataFolder); }
    QString Pem(const QString &name)
    {
        const QString path = FDir.filePath(name);
        WriteFile(path, "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
        return path;
    }

private slots:
    void init()
    {
        const QString data = FDir.filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        FContext = {};
        FContext.DataFolder = data;
        FContext.ProgramFolder = FDir.filePath(QStringLiteral("program"));
        FContext.Keys = Phrase;
        FContext.AskYesNo = [this](const QString &title, const QString &text) {
            FQuestions << title + u'|' + text;
            return FAnswer;
        };
        FQuestions.clear();
        FAnswer = true;
    }

    void createEditDeleteCycle()
    {
        {
            TFTPConnect manager(FContext);
            manager.show();
            manager.RunEditor = [](TFTPEntry &editor) {
                Type(editor, "txtName", QStringLiteral("Home"));
                Type(editor, "txtAddress", QStringLiteral("ftp.home.example"));
                Type(editor, "txtUser", QStringLiteral("me"));
                Type(editor, "txtPassword", QStringLiteral("pw"));
                Type(editor, "txtRemote", QStringLiteral("/www"));
                ChooseServer(editor, 1);
                editor.accept();
                return editor.result();
            };
            manager.NewEntryClick();
            manager.RunEditor = [](TFTPEntry &editor) {
                Type(editor, "txtName", QStringLiteral("Office"));
                Type(editor, "txtAddress", QStringLiteral("10.0.0.5"));
                Type(editor, "txtRetries", QStringLiteral("3"));
                editor.accept();
                return editor.result();
            };
            manager.NewEntryClick();
            QCOMPARE(manager.Profiles().size(), 2);
            QCOMPARE(manager.SelectedIndex(), -1); // a new profile is not selected
            manager.reject();
        }
        QByteArray ini = ReadFile(ProfileFile());
        QVERIFY2(ini.contains("[Home]\r\nFTP=ftp.home.example\r\nUser=me\r\nPass=" + EncryptPassword("pw", Phrase).toLatin1()
                              + "\r\nRemote=/www\r\nLocal=\r\nSSLCert=NONE\r\nServer=1\r\nPassive=0\r\nRetries=0\r\n"
                                "Delay=30\r\nPort=21\r\nResumes=2\r\nDataChannel=0\r\nCmdChannel=0\r\nAlive=0\r\n"),
                 ini.constData());
        // Never chosen: plain FTP.
        QVERIFY(ini.contains("[Office]\r\nFTP=10.0.0.5\r\n"));
        QVERIFY(ini.contains("Server=0\r\nPassive=0\r\nRetries=3\r\n"));
        QVERIFY(ini.contains("[Profiles]\r\nNames=Home|Office|\r\n"));

        {
            TFTPConnect manager(FContext);
            manager.show();
            QCOMPARE(manager.SelectedIndex(), 0);
            QCOMPARE(manager.Summary(), QStringLiteral("ftp-auth-ssl://me@ftp.home.example"));
            manager.Select(1);
            QString shownRetries;
            manager.RunEditor = [&](TFTPEntry &editor) {
                shownRetries = Child<QLineEdit>(editor, "txtRetries")->text();
                Type(editor, "txtName", QStringLiteral("Work"));
                ChooseServer(editor, 2);
                editor.accept();
                return editor.result();
            };
            manager.EditEntryClick();
            QCOMPARE(shownRetries, QStringLiteral("3"));
            QCOMPARE(manager.SelectedIndex(), 1);
            QCOMPARE(manager.Summary(), QStringLiteral("ftps://@10.0.0.5"));
            QCOMPARE(Child<QListWidget>(manager, "AddressListBox")->item(1)->text(), QStringLiteral("Work"));
            manager.Select(0);
            manager.DeleteClick();
            QCOMPARE(FQuestions, QStringList{QStringLiteral("Delete ?|Do you really want to remove the profile: Home ? ")});
            QCOMPARE(manager.Profiles().size(), 1);
            QCOMPARE(manager.SelectedIndex(), 0);
            manager.accept();
        }
        ini = ReadFile(ProfileFile());
        QVERIFY(ini.contains("[Profiles]\r\nNames=Work|\r\n"));
        QVERIFY(ini.contains("[Work]\r\nFTP=10.0.0.5\r\n"));
        QVERIFY(ini.contains("Server=2\r\nPassive=0\r\nRetries=3\r\nDelay=30\r\nPort=990\r\n"));

        // Deleting the last one leaves an empty list and summary.
        TFTPConnect manager(FContext);
        manager.show();
        manager.DeleteClick();
        QCOMPARE(manager.Profiles().size(), 0);
        QCOMPARE(manager.Summary(), QString());
        QVERIFY(Child<QLabel>(manager, "imgSummary")->pixmap().isNull());
    }

    void serverTypeSetsDefaults_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<QString>("address");
        QTest::newRow("FTP") << 0 << "21" << false << "ftp.example";
        QTest::newRow("explicit") << 1 << "21" << false << "ftp.example";
        QTest::newRow("implicit") << 2 << "990" << false << "ftp.example";
        QTest::newRow("SSH tunnel") << 3 << "999" << true << "localhost";
    }
    void serverTypeSetsDefaults()
    {
        QFETCH(int, server);
        QFETCH(QString, port);
        QFETCH(bool, passive);
        QFETCH(QString, address);
        TFTPEntry editor(FContext);
        Type(editor, "txtAddress", QStringLiteral("ftp.example"));
        Type(editor, "txtPort", QStringLiteral("4242"));
        Child<QCheckBox>(editor, "cbPassive")->setChecked(server != 3);
        ChooseServer(editor, server);
        QCOMPARE(Child<QLineEdit>(editor, "txtPort")->text(), port);
        QCOMPARE(Child<QCheckBox>(editor, "cbPassive")->isChecked(), passive);
        QCOMPARE(Child<QLineEdit>(editor, "txtAddress")->text(), address);
        // From the tunnel back to FTP: the loopback host stays.
        if (server == 3) {
            ChooseServer(editor, 0);
            QCOMPARE(Child<QLineEdit>(editor, "txtAddress")->text(), QStringLiteral("localhost"));
            QCOMPARE(Child<QLineEdit>(editor, "txtPort")->text(), QStringLiteral("21"));
        }
    }

    void summaryPrefixes_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("tls");
        QTest::newRow("FTP") << 0 << "ftp://u@h" << int(TFtpTlsMode::None);
        QTest::newRow("explicit") << 1 << "ftp-auth-ssl://u@h" << int(TFtpTlsMode::Explicit);
        QTest::newRow("implicit") << 2 << "ftps://u@h" << int(TFtpTlsMode::Implicit);
        QTest::newRow("SSH tunnel") << 3 << "u@h" << int(TFtpTlsMode::None);
        QTest::newRow("never chosen") << -1 << "ftp://u@h" << int(TFtpTlsMode::None);
        QTest::newRow("junk") << 77 << "ftp://u@h" << int(TFtpTlsMode::None);
    }
    void summaryPrefixes()
    {
        QFETCH(int, server);
        QFETCH(QString, summary);
        QFETCH(int, tls);
        TEntry p;
        p.Name = QStringLiteral("p");
        p.User = QStringLiteral("u");
        p.Host = QStringLiteral("h");
        p.Server = server;
        QVERIFY(SaveProfiles(ProfileFile(), {p}, Phrase).isEmpty());
        TFTPConnect manager(FContext);
        manager.show();
        QCOMPARE(manager.Summary(), summary);
        QCOMPARE(Child<QLabel>(manager, "imgSummary")->pixmap().isNull(), server == 3);
        QCOMPARE(int(FtpSettingsFor(ConnectResultFor(p, CertificateFile(), Phrase)).Tls), tls);
    }

    // A bad number keeps the editor open on that field and the profile as it was.
    void badNumberLeavesTheProfileUnchanged_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("retries") << "txtRetries";
        QTest::newRow("delay") << "txtDelays";
        QTest::newRow("port") << "txtPort";
        QTest::newRow("resumes") << "txtResumes";
        QTest::newRow("keep-alive") << "txtAlive";
    }
    void badNumberLeavesTheProfileUnchanged()
    {
        QFETCH(QString, field);
        TEntry p;
        p.Name = QStringLiteral("Home");
        p.Host = QStringLiteral("h");
        QVERIFY(SaveProfiles(ProfileFile(), {p}, Phrase).isEmpty());
        const QByteArray before = ReadFile(ProfileFile());
        TFTPConnect manager(FContext);
        manager.show();
        bool stayedOpen = false;
        manager.RunEditor = [&](TFTPEntry &editor) {
            editor.show();
            if (!QTest::qWaitForWindowActive(&editor))
                return int(QDialog::Rejected);
            Type(editor, "txtName", QStringLiteral("Renamed"));
            Type(editor, "txtAddress", QStringLiteral("other"));
            Type(editor, qPrintable(field), QStringLiteral("12x"));
            editor.accept();
            stayedOpen = editor.isVisible() && editor.CurrentPage() == 1
                         && QApplication::focusWidget() == Child<QLineEdit>(editor, qPrintable(field))
                         && Child<QLabel>(editor, "lblProblem")->text().contains(QLatin1String("12x"));
            editor.reject();
            return editor.result();
        };
        manager.EditEntryClick();
        QVERIFY(stayedOpen);
        QCOMPARE(manager.Profiles().value(0), p);
        QCOMPARE(Child<QListWidget>(manager, "AddressListBox")->item(0)->text(), QStringLiteral("Home"));
        manager.reject();
        QCOMPARE(ReadFile(ProfileFile()), before);
    }

    void certificateImportAndDelete()
    {
        TFTPEntry editor(FContext);
        QComboBox *list = Child<QComboBox>(editor, "cboCertificate");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("NONE"));
        const QString cer = Pem(QStringLiteral("a.cer")), key = Pem(QStringLiteral("a.key"));
        for (const char *name : {"First", "Second"}) {
            editor.RunImportDialog = [&](QString &n, QString &pw, QString &k, QString &c) {
                n = QStringLiteral(" %1 ").arg(QLatin1String(name));
                pw = QStringLiteral("key pw");
                k = key;
                c = cer;
                return true;
            };
            editor.ImportCertificateClick();
        }
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentIndex(), 0); // the list keeps its position
        QByteArray ini = ReadFile(CertificateFile());
        QVERIFY(ini.contains("[Certificates]\r\nNames=First|Second|\r\n"));
        QVERIFY(ini.contains("[First]\r\nCER=" + cer.toUtf8() + "\r\nKEY=" + key.toUtf8() + "\r\nPassword="
                             + EncryptPassword(QStringLiteral("key pw"), Phrase).toLatin1() + "\r\n"));
        // A name that would break the list is refused.
        editor.RunImportDialog = [&](QString &n, QString &, QString &k, QString &c) {
            n = QStringLiteral("a|b");
            k = key;
            c = cer;
            return true;
        };
        editor.ImportCertificateClick();
        QCOMPARE(ReadFile(CertificateFile()), ini);

        list->setCurrentIndex(1);
        FAnswer = false;
        editor.DeleteCertificateClick();
        QCOMPARE(ReadFile(CertificateFile()), ini);
        FAnswer = true;
        editor.DeleteCertificateClick();
        QCOMPARE(FQuestions.last(), QStringLiteral("Delete Certificate|Do you really want to delete the certificate: First"));
        ini = ReadFile(CertificateFile());
        QVERIFY(ini.contains("Names=Second|\r\n"));
        QVERIFY(!ini.contains("[First]"));
        QVERIFY(QFile::exists(cer)); // the files stay on disk
        QCOMPARE(list->currentText(), QStringLiteral("NONE"));
        // NONE is never deleted.
        editor.DeleteCertificateClick();
        QCOMPARE(ReadFile(CertificateFile()), ini);
    }

    void createdCertificateIsRegisteredOnlyWithItsFiles()
    {
        TFTPEntry editor(FContext);
        editor.RunCertificateWizard = [](QString &name, QString &password) {
            name = QStringLiteral("made");
            password = QStringLiteral("pass");
            return true;
        };
        editor.CreateCertificateClick();
        QVERIFY(!QFile::exists(CertificateFile()));
        const QString folder = FContext.DataFolder + QStringLiteral("/Data/Cert/");
        QVERIFY(WriteFile(folder + QStringLiteral("made.cer"), "-----BEGIN CERTIFICATE-----\n"));
        QVERIFY(WriteFile(folder + QStringLiteral("made.key"), "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"));
        editor.CreateCertificateClick();
        const QList<TSslCertificate> made = LoadCertificates(CertificateFile(), Phrase);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0].Cer, folder + QStringLiteral("made.cer"));
        QCOMPARE(made[0].Key, folder + QStringLiteral("made.key"));
        QCOMPARE(made[0].Password, QStringLiteral("pass"));
        QCOMPARE(Child<QComboBox>(editor, "cboCertificate")->count(), 2);
    }

    // Connect hands over the profile with its certificate's keys; an SSH
    // tunnel goes on only when the wizard says Done.
    void connectResult()
    {
        const QString cer = Pem(QStringLiteral("c.cer")), key = Pem(QStringLiteral("c.key"));
        QVERIFY(AddCertificate(CertificateFile(), {QStringLiteral("Mine"), cer, key, QStringLiteral("kpw")}, Phrase)
                    .isEmpty());
        TEntry tls;
        tls.Name = QStringLiteral("Tls");
        tls.Host = QStringLiteral("h");
        tls.Pass = QStringLiteral("secret");
        tls.Server = ServerImplicitTls;
        tls.Port = 990;
        tls.SSLCert = QStringLiteral("Mine");
        TEntry ssh = tls;
        ssh.Name = QStringLiteral("Ssh");
        ssh.Server = ServerSshTunnel;
        QVERIFY(SaveProfiles(ProfileFile(), {tls, ssh}, Phrase).isEmpty());

        TFTPConnect manager(FContext);
        manager.show();
        manager.ConnectClick();
        QCOMPARE(manager.result(), int(QDialog::Accepted));
        const TFtpConnectResult r = manager.Result();
        QCOMPARE(r.Name, QStringLiteral("Tls"));
        QCOMPARE(r.Pass, QStringLiteral("secret"));
        QCOMPARE(r.Port, 990);
        QCOMPARE(r.CertFile, cer);
        QCOMPARE(r.KeyFile, key);
        QCOMPARE(r.KeyPassword, QStringLiteral("kpw"));

        for (const bool done : {false, true}) {
            TFTPConnect second(FContext);
            second.show();
            second.Select(1);
            int asked = 0;
            second.RunSshWizard = [&] {
                ++asked;
                return done;
            };
            second.ConnectClick();
            QCOMPARE(asked, 1);
            QCOMPARE(second.result(), done ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }

    // Hand-edited files: the manager opens, lists what it can and says what
    // it skipped.
    void handEditedFilesOpen()
    {
        QVERIFY(WriteFile(ProfileFile(), "[Profiles]\r\nNames=Good||No section|Junk|a|b|tail\r\n"
                                         "[Good]\r\nFTP=good.example\r\nUser=u\r\nPort=2121\r\n"
                                         "[Junk]\r\nFTP=junk.example\r\nPort=twenty-one\r\nRetries=\xff\xfe\r\n"
                                         "[a|b]\r\nFTP=bar.example\r\n"));
        const QString cer = Pem(QStringLiteral("ok.cer")), key = Pem(QStringLiteral("ok.key"));
        const QString notPem = FDir.filePath(QStringLiteral("binary.cer"));
        QVERIFY(WriteFile(notPem, QByteArray("\x30\x82\x01\x0a\x02\x82", 6)));
        QVERIFY(WriteFile(CertificateFile(),
                          "[Certificates]\r\nNames=Ok|Gone|Binary||\r\n[Ok]\r\nCER=" + cer.toUtf8() + "\r\nKEY="
                              + key.toUtf8() + "\r\n[Gone]\r\nCER=/no/such/file.cer\r\nKEY=" + key.toUtf8()
                              + "\r\n[Binary]\r\nCER=" + notPem.toUtf8() + "\r\nKEY=" + key.toUtf8() + "\r\n"));

        TFTPConnect manager(FContext);
        manager.show();
        QStringList names;
        for (const TEntry &p : manager.Profiles())
            names << p.Name;
        QCOMPARE(names, (QStringList{QStringLiteral("Good"), QStringLiteral("No section"), QStringLiteral("Junk"),
                                     QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(manager.Profiles()[0].Port, 2121);
        QCOMPARE(manager.Profiles()[2].Port, 21);
        const QString notes = manager.Notes().join(u'\n');
        QVERIFY2(notes.contains(QLatin1String("No section: no settings")), qPrintable(notes));
        QVERIFY2(notes.contains(QLatin1String("Junk: Port \"twenty-one\" is no number")), qPrintable(notes));
        QVERIFY2(notes.contains(QLatin1String("Junk: Retries")), qPrintable(notes));
        QVERIFY2(notes.contains(QLatin1String("1 empty profile name(s) skipped")), qPrintable(notes));
        QVERIFY(Child<QLabel>(manager, "lblSkipped")->isVisible());

        TFTPEntry editor(FContext);
        QComboBox *list = Child<QComboBox>(editor, "cboCertificate");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(1), QStringLiteral("Ok"));
        const QString certNotes = Child<QLabel>(editor, "lblCertificateNotes")->text();
        QVERIFY2(certNotes.contains(QLatin1String("Gone skipped: the file \"/no/such/file.cer\" does not exist")),
                 qPrintable(certNotes));
        QVERIFY2(certNotes.contains(QLatin1String("Binary skipped")) && certNotes.contains(QLatin1String("not PEM")),
                 qPrintable(certNotes));
        // Deleting the usable one keeps the skipped ones listed in the file.
        list->setCurrentIndex(1);
        editor.DeleteCertificateClick();
        QVERIFY(ReadFile(CertificateFile()).contains("Names=Gone|Binary||\r\n"));
        // A profile whose certificate the list does not show keeps it.
        TEntry p;
        p.Name = QStringLiteral("p");
        p.SSLCert = QStringLiteral("Gone");
        editor.SetEntry(p);
        QVERIFY(editor.Check());
        QCOMPARE(editor.Entry().SSLCert, QStringLiteral("Gone"));
    }

    void tenThousandProfilesOpen()
    {
        QByteArray ini = "[Profiles]\r\nNames=";
        QByteArray sections;
        for (int i = 0; i < 10000; ++i) {
            const QByteArray name = "site" + QByteArray::number(i);
            ini += name + '|';
            sections += '[' + name + "]\r\nFTP=" + name + ".example\r\nServer=" + QByteArray::number(i % 4) + "\r\n";
        }
        QVERIFY(WriteFile(ProfileFile(), ini + "\r\n" + sections));
        TFTPConnect manager(FContext);
        manager.show();
        QCOMPARE(manager.Profiles().size(), 10000);
        QCOMPARE(Child<QListWidget>(manager, "AddressListBox")->count(), 10000);
        QCOMPARE(manager.Notes(), QStringList());
        manager.Select(9999);
        QCOMPARE(manager.Summary(), QStringLiteral("@site9999.example"));
    }

    // A profile file that cannot be written asks before the edits are dropped.
    void failedSaveAsksBeforeClosing()
    {
        QDir().mkpath(ProfileFile()); // a folder where the file belongs
        TFTPConnect manager(FContext);
        manager.show();
        manager.RunEditor = [](TFTPEntry &editor) {
            Type(editor, "txtName", QStringLiteral("New"));
            editor.accept();
            return editor.result();
        };
        manager.NewEntryClick();
        FAnswer = false;
        manager.reject();
        QCOMPARE(FQuestions.size(), 1);
        QVERIFY(FQuestions[0].contains(QLatin1String("could not be saved")));
        QVERIFY(manager.isVisible());
        FAnswer = true;
        manager.reject();
        QVERIFY(!manager.isVisible());
    }

    void editorRefusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "  ";
        QTest::newRow("bar") << "a|b";
        QTest::newRow("bracket") << "[x]";
    }
    void editorRefusesBadNames()
    {
        QFETCH(QString, name);
        TFTPEntry editor(FContext);
        editor.ShowPage(2);
        Type(editor, "txtName", name);
        QVERIFY(!editor.Check());
        QCOMPARE(editor.CurrentPage(), 0);
    }
};

QTEST_MAIN(TestProfileManager)
#include "tst_ProfileManager.moc"

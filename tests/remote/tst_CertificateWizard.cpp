// The certificate wizard, the SSH-tunnel wizard and the programs they start:
// page checks, the openssl runs (a stand-in that records what it gets, and
// the real one, whose certificate then logs in to proftpd), PuTTY and
// PuTTYgen.
#include "remote/CertificateMaker.h"
#include "remote/CertificateRequest.h"
#include "remote/FtpClient.h"
#include "remote/OutsidePrograms.h"
#include "remote/ui/CertificateWizard.h"
#include "remote/ui/SshWizard.h"
#include "support/ProftpdServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

// Records each run's arguments (one per line, in brackets) and the key
// password variable, copies the request configuration while it exists,
// writes a small file to every "-out", and fails when an argument equals
// $QX_STANDIN_FAIL.
const char StandInScript[] = R"(#!/bin/sh
log="$QX_STANDIN_LOG"
{ printf 'ARGV'; for a in "$@"; do printf ' [%s]' "$a"; done; printf '\n'
  printf 'ENV [%s]\n' "$QX_CERT_KEY_PASSWORD"; } >> "$log"
prev=""
for a in "$@"; do
  if [ "$prev" = "-config" ] && [ -f "$a" ]; then cp "$a" "$log.cfg"; fi
  if [ -n "$QX_STANDIN_FAIL" ] && [ "$a" = "$QX_STANDIN_FAIL" ]; then
    echo "stand-in refuses $a" >&2; exit 1
  fi
  prev="$a"
done
prev=""
for a in "$@"; do
  if [ "$prev" = "-out" ]; then echo "-----BEGIN STAND-IN-----" > "$a"; fi
  prev="$a"
done
exit 0
)";

bool WriteExecutable(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <class T> T *Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qWarning("no control %s", name);
    return child;
}

} // namespace

class TestCertificateWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FStandInFolder;
    QByteArray FPath;
    TRemoteContext FContext;

    void Fill(TCertificateWizard &w, const QString &name = QStringLiteral("client"))
    {
        Child<QLineEdit>(w, "txtCertName")->setText(name);
        Child<QLineEdit>(w, "txtPassword")->setText(QStringLiteral("pw#$ 'x\"1"));
        Child<QLineEdit>(w, "txtCommon")->setText(QStringLiteral("alice"));
        Child<QLineEdit>(w, "txtCity")->setText(QStringLiteral("Malmo"));
        Child<QLineEdit>(w, "txtState")->setText(QStringLiteral("Skane"));
        Child<QLineEdit>(w, "txtCountry")->setText(QStringLiteral("SE"));
        Child<QLineEdit>(w, "txtMail")->setText(QStringLiteral("alice@example.org"));
        Child<QLineEdit>(w, "txtOrg")->setText(QStringLiteral("Hash # and $HOME \"q\""));
        Child<QLineEdit>(w, "txtBusiness")->setText(QStringLiteral("Back\\slash 'one'"));
    }

    // Runs the wizard through to the finished page.
    bool Finish(TCertificateWizard &w)
    {
        for (int page = 0; page < 4; ++page) {
            w.NextClick();
            if (w.CurrentPage() != page + 1 && !w.Creating())
                return false;
        }
        return QTest::qWaitFor([&] { return w.CurrentPage() == 4; }, 60000);
    }

    QString Data(const QString &sub = {}) const { return FDir.filePath(QStringLiteral("data") + sub); }
    void UseStandIn(bool on) { qputenv("PATH", on ? FStandInFolder.toLocal8Bit() + ':' + FPath : FPath); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        FPath = qgetenv("PATH");
        FStandInFolder = FDir.filePath(QStringLiteral("standin"));
        QDir().mkpath(FStandInFolder);
        QVERIFY(WriteExecutable(FStandInFolder + QStringLiteral("/openssl"), StandInScript));
        qputenv("QX_STANDIN_LOG", QFile::encodeName(FDir.filePath(QStringLiteral("openssl.log"))));
    }

    void init()
    {
        QDir(Data()).removeRecursively();
        QDir().mkpath(Data());
        FContext = {};
        FContext.DataFolder = Data();
        QFile::remove(FDir.filePath(QStringLiteral("openssl.log")));
        QFile::remove(FDir.filePath(QStringLiteral("openssl.log.cfg")));
        qunsetenv("QX_STANDIN_FAIL");
        UseStandIn(false);
    }

    void pageChecksStayOnTheFailingField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("passes");
        QTest::newRow("state of one character") << "txtState" << "S" << 1 << false;
        QTest::newRow("state of two") << "txtState" << "SK" << 1 << true;
        QTest::newRow("country SE") << "txtCountry" << "SE" << 1 << true;
        QTest::newRow("country empty") << "txtCountry" << "" << 1 << false;
        QTest::newRow("city of one") << "txtCity" << "C" << 1 << false;
        QTest::newRow("common name empty") << "txtCommon" << "" << 1 << false;
        QTest::newRow("e-mail of one") << "txtMail" << "a" << 2 << false;
        QTest::newRow("business of 48") << "txtBusiness" << QString(48, u'b') << 2 << true;
        QTest::newRow("organisation with a line break") << "txtOrg" << "ab\ncd" << 2 << false;
        QTest::newRow("name empty") << "txtCertName" << "  " << 0 << false;
        QTest::newRow("name with a slash") << "txtCertName" << "a/b" << 0 << false;
        QTest::newRow("name going up") << "txtCertName" << ".." << 0 << false;
        QTest::newRow("name with a leading dot") << "txtCertName" << ".hidden" << 0 << false;
        QTest::newRow("name with a bar") << "txtCertName" << "a|b" << 0 << false;
        QTest::newRow("name NONE") << "txtCertName" << "NONE" << 0 << false;
        QTest::newRow("name with blanks") << "txtCertName" << "my client" << 0 << true;
        QTest::newRow("key password of three") << "txtPassword" << "abc" << 0 << false;
    }
    void pageChecksStayOnTheFailingField()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, page);
        QFETCH(bool, passes);
        TCertificateWizard w(FContext);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Fill(w);
        Child<QLineEdit>(w, qPrintable(field))->setText(value);
        for (int p = 0; p < page; ++p)
            w.NextClick();
        QCOMPARE(w.CurrentPage(), page);
        w.NextClick();
        QCOMPARE(w.CurrentPage(), passes ? page + 1 : page);
        if (!passes) {
            QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(w, qPrintable(field)));
            QVERIFY(!Child<QLabel>(w, "lblProblem")->text().isEmpty());
        }
    }

    void defaultsAndExistingFiles()
    {
        TCertificateWizard w(FContext);
        QCOMPARE(Child<QComboBox>(w, "cboKeySize")->currentText(), QStringLiteral("2048"));
        QCOMPARE(Child<QComboBox>(w, "cboKeySize")->findText(QStringLiteral("1024")), -1);
        QCOMPARE(QDate::currentDate().daysTo(Child<QDateTimeEdit>(w, "DatePicker")->date()), 365);
        // The files of an existing certificate are never overwritten.
        QDir().mkpath(CertificateFolder(Data()));
        QFile old(CertificateFiles(Data(), QStringLiteral("client")).Key);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old key");
        old.close();
        Fill(w);
        w.NextClick();
        QCOMPARE(w.CurrentPage(), 0);
        QCOMPARE(ReadAll(old.fileName()), QByteArray("old key"));
    }

    void pageFieldsAreStoredWhenNextLeavesThePage()
    {
        TCertificateWizard w(FContext);
        Fill(w);
        for (int p = 0; p < 3; ++p)
            w.NextClick();
        QCOMPARE(w.CurrentPage(), 3);
        QVERIFY(Child<QLabel>(w, "lblTarget1")->text().endsWith(QLatin1String("/Data/Cert/client.cer")));
        w.PrevClick();
        w.PrevClick();
        QCOMPARE(w.CurrentPage(), 1);
        Child<QLineEdit>(w, "txtCity")->setText(QStringLiteral("Lund"));
        QCOMPARE(w.Fields().City, QStringLiteral("Malmo"));
        w.NextClick();
        QCOMPARE(w.Fields().City, QStringLiteral("Lund"));
    }

    // The stand-in openssl shows what each run gets: the password never on
    // the command line, the configuration there while it runs and gone after.
    void openSslRunsGetArgumentsAndThePasswordInTheEnvironment_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("days");
        QTest::newRow("30 days ahead") << 30 << "30";
        QTest::newRow("30 days past") << -30 << "30";
        QTest::newRow("today") << 0 << "1";
        QTest::newRow("default") << 365 << "365";
    }
    void openSslRunsGetArgumentsAndThePasswordInTheEnvironment()
    {
        QFETCH(int, offset);
        QFETCH(QString, days);
        UseStandIn(true);
        TCertificateWizard w(FContext);
        w.show();
        Fill(w);
        Child<QDateTimeEdit>(w, "DatePicker")->setDate(QDate::currentDate().addDays(offset));
        QVERIFY(Finish(w));
        QVERIFY2(w.Failure().isEmpty(), qPrintable(w.Failure()));
        const QByteArray log = ReadAll(FDir.filePath(QStringLiteral("openssl.log")));
        const QList<QByteArray> lines = log.split('\n');
        QCOMPARE(lines.size(), 7); // three runs, two lines each, and the last line break
        const QByteArray password = "pw#$ 'x\"1";
        for (int i = 0; i < 6; i += 2) {
            QVERIFY2(!lines[i].contains(password), lines[i].constData());
            QCOMPARE(lines[i + 1], "ENV [" + password + "]");
        }
        const TCertificateFiles files = CertificateFiles(Data(), QStringLiteral("client"));
        const QByteArray key = QFile::encodeName(files.Key);
        const QByteArray cfg = QFile::encodeName(RequestConfigFile(Data()));
        QCOMPARE(lines[0], "ARGV [genrsa] [-des3] [-passout] [env:QX_CERT_KEY_PASSWORD] [-out] [" + key + "] [2048]");
        QCOMPARE(lines[2], "ARGV [req] [-new] [-x509] [-passin] [env:QX_CERT_KEY_PASSWORD] [-key] [" + key + "] [-out] ["
                               + QFile::encodeName(files.Cer) + "] [-config] [" + cfg + "] [-days] [" + days.toLatin1()
                               + "]");
        QCOMPARE(lines[4], "ARGV [req] [-new] [-passin] [env:QX_CERT_KEY_PASSWORD] [-key] [" + key + "] [-out] ["
                               + QFile::encodeName(files.Csr) + "] [-config] [" + cfg + "]");
        QVERIFY(!QFile::exists(RequestConfigFile(Data())));
        const QByteArray config = ReadAll(FDir.filePath(QStringLiteral("openssl.log.cfg")));
        QVERIFY(config.startsWith("[ req ]\r\nprompt= no\r\ndefault_bits= 2048\r\n"));
        QVERIFY(config.contains("\r\ncountryName            = SE\r\n"));
        QVERIFY(config.contains("\r\nO.organizationName     = Hash \\# and \\$HOME \\\"q\\\"\r\n"));
        QVERIFY(config.endsWith("emailAddress           = alice@example.org\r\n"));
        for (const QString &file : files.All())
            QVERIFY(QFile::exists(file));
        QVERIFY(Child<QLabel>(w, "lblFolder")->text().contains(CertificateFolder(Data())));
        QVERIFY(!Child<QLabel>(w, "lblFolder")->text().contains(QLatin1String("progdir")));
        // Closing the window on the last page is Close: OK.
        w.close();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // A failing run shows openssl's words and leaves no file of the certificate.
    void failingOrMissingOpenSslWritesNothing_data()
    {
        QTest::addColumn<QString>("fail");
        QTest::addColumn<QString>("message");
        QTest::newRow("key run fails") << "genrsa" << "stand-in refuses genrsa";
        QTest::newRow("request run fails") << "-x509" << "stand-in refuses -x509";
        QTest::newRow("last run fails") << "-config" << "stand-in refuses -config";
        QTest::newRow("openssl missing") << "" << "could not be started";
    }
    void failingOrMissingOpenSslWritesNothing()
    {
        QFETCH(QString, fail);
        QFETCH(QString, message);
        if (fail.isEmpty()) {
            qputenv("PATH", QFile::encodeName(FDir.filePath(QStringLiteral("nothing-here"))));
        } else {
            UseStandIn(true);
            qputenv("QX_STANDIN_FAIL", fail.toLatin1());
        }
        TCertificateWizard w(FContext);
        w.show();
        Fill(w);
        const bool finished = Finish(w);
        UseStandIn(false);
        QVERIFY(finished);
        QVERIFY2(w.Failure().contains(message), qPrintable(w.Failure()));
        QVERIFY(Child<QLabel>(w, "lblError")->text().contains(message));
        for (const QString &file : CertificateFiles(Data(), QStringLiteral("client")).All())
            QVERIFY2(!QFile::exists(file), qPrintable(file));
        QVERIFY(!QFile::exists(RequestConfigFile(Data())));
        // Close gives OK; the editor finds no files and registers nothing.
        Child<QPushButton>(w, "btnCancel")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The real openssl: an encrypted key, a certificate and a request, whose
    // key and certificate log in to the implicit-TLS port.
    void realOpenSslMakesACertificateThatLogsIn()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
        TCertificateWizard w(FContext);
        w.show();
        Fill(w);
        QVERIFY(Finish(w));
        QVERIFY2(w.Failure().isEmpty(), qPrintable(w.Failure()));
        const TCertificateFiles files = CertificateFiles(Data(), QStringLiteral("client"));
        QVERIFY(ReadAll(files.Key).startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
        QVERIFY(ReadAll(files.Cer).startsWith("-----BEGIN CERTIFICATE-----"));
        QVERIFY(ReadAll(files.Csr).startsWith("-----BEGIN CERTIFICATE REQUEST-----"));
        QVERIFY(!QFile::exists(RequestConfigFile(Data())));
        // The escaped characters reach the subject as typed.
        QProcess x509;
        x509.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"),
                                               QStringLiteral("-subject"), QStringLiteral("-enddate"),
                                               QStringLiteral("-nameopt"), QStringLiteral("RFC2253"),
                                               QStringLiteral("-in"), files.Cer});
        QVERIFY(x509.waitForFinished(10000));
        const QString subject = QString::fromUtf8(x509.readAllStandardOutput());
        QVERIFY2(subject.contains(QLatin1String("O=Hash # and $HOME \\\"q\\\"")), qPrintable(subject));
        QVERIFY2(subject.contains(QLatin1String("OU=Back\\\\slash 'one'")), qPrintable(subject));
        QVERIFY2(subject.contains(QString::number(QDate::currentDate().addDays(365).year())), qPrintable(subject));

        test::TProftpdServer server;
        server.TrustClientCertificates(files.Cer);
        const QString why = server.Start();
        if (why.contains(QLatin1String("skipped")))
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QByteArray trusted = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", QFile::encodeName(server.CaFile()));
        TFtpSettings s = server.Settings(TFtpTlsMode::Implicit);
        s.CertFile = files.Cer;
        s.KeyFile = files.Key;
        s.KeyPassword = w.KeyPassword().toUtf8();
        TFtpClient client;
        QString failure;
        try {
            client.SetSettings(s);
            client.Connect();
        } catch (const EQxFtpError &e) {
            failure = e.Message();
        }
        qputenv("SSL_CERT_FILE", trusted);
        QVERIFY2(failure.isEmpty(), qPrintable(failure + u'\n' + QString::fromLocal8Bit(ReadAll(server.LogFile()))));
        QVERIFY(client.IsTls());
    }

    void cancelWhileCreatingStopsAndCleansUp()
    {
        // A stand-in that takes its time on the key.
        const QString slow = FDir.filePath(QStringLiteral("slow"));
        QDir().mkpath(slow);
        QVERIFY(WriteExecutable(slow + QStringLiteral("/openssl"),
                                "#!/bin/sh\nfor a in \"$@\"; do [ \"$p\" = -out ] && echo x > \"$a\"; p=\"$a\"; done\n"
                                "exec sleep 30\n"));
        qputenv("PATH", QFile::encodeName(slow) + ':' + FPath);
        TCertificateWizard w(FContext);
        w.show();
        Fill(w);
        for (int p = 0; p < 4; ++p)
            w.NextClick();
        UseStandIn(false);
        QVERIFY(w.Creating());
        // The window keeps answering while openssl runs.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(CertificateFiles(Data(), "client").Key); }, 10000));
        Child<QPushButton>(w, "btnCancel")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.Creating());
        QVERIFY(!QFile::exists(CertificateFiles(Data(), QStringLiteral("client")).Key));
        QVERIFY(!QFile::exists(RequestConfigFile(Data())));
    }

    // Skip then Done starts nothing; Run starts PuTTY from the program folder
    // first; a missing PuTTY is passed over.
    void sshWizard_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<bool>("puttyThere");
        QTest::addColumn<bool>("done");
        QTest::newRow("skip, done") << false << true << true;
        QTest::newRow("run, done") << true << true << true;
        QTest::newRow("run without putty, abort") << true << false << false;
    }
    void sshWizard()
    {
        QFETCH(bool, run);
        QFETCH(bool, puttyThere);
        QFETCH(bool, done);
        const QString program = FDir.filePath(QStringLiteral("program"));
        QDir(program).removeRecursively();
        QDir().mkpath(program);
        if (puttyThere)
            QVERIFY(WriteExecutable(program + QStringLiteral("/putty"), "#!/bin/sh\n"));
        qputenv("PATH", QFile::encodeName(FDir.filePath(QStringLiteral("nothing-here"))));
        QStringList started;
        FContext.ProgramFolder = program;
        FContext.StartDetached = [&](const QString &p, const QStringList &a) {
            started << p + u' ' + a.join(u' ');
            return true;
        };
        TSSHWizard w(FContext);
        w.show();
        QCOMPARE(w.CurrentPage(), 0);
        QPushButton *first = Child<QPushButton>(w, "TntBitBtn1");
        QPushButton *second = Child<QPushButton>(w, "TntBitBtn2");
        (run ? first : second)->click();
        UseStandIn(false);
        QCOMPARE(w.CurrentPage(), 1);
        QCOMPARE(first->text(), QStringLiteral("Done"));
        QCOMPARE(second->text(), QStringLiteral("Abort"));
        QCOMPARE(started, run && puttyThere ? QStringList{program + QStringLiteral("/putty ")} : QStringList());
        (done ? first : second)->click();
        QCOMPARE(w.result(), done ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // PuTTYgen has no window here: it runs in the user's terminal, which
    // stays open on a shell.
    void puttygenRunsInTheTerminal()
    {
        const QString program = FDir.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        QVERIFY(WriteExecutable(program + QStringLiteral("/puttygen"), "#!/bin/sh\n"));
        QStringList started;
        const auto record = [&](const QString &p, const QStringList &a) {
            started = QStringList{p} + a;
            return true;
        };
        qputenv("TERMINAL", "myterm --one");
        const bool ok = StartPuttygen(program, record);
        qunsetenv("TERMINAL");
        QVERIFY(ok);
        QCOMPARE(started.mid(0, 6), (QStringList{QStringLiteral("myterm"), QStringLiteral("--one"),
                                                  QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                  QStringLiteral("\"$0\" \"$@\"; exec \"${SHELL:-/bin/sh}\"")}));
        QCOMPARE(started.last(), program + QStringLiteral("/puttygen"));
        // Nowhere to be found: nothing starts.
        started.clear();
        qputenv("PATH", QFile::encodeName(FDir.filePath(QStringLiteral("nothing-here"))));
        const bool missing = StartPuttygen(FDir.filePath(QStringLiteral("standin")), record);
        UseStandIn(false);
        QVERIFY(!missing);
        QVERIFY(started.isEmpty());
    }
};

QTEST_MAIN(TestCertificateWizard)
#include "tst_CertificateWizard.moc"

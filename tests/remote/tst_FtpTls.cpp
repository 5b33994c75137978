// The FTP client's TLS modes against a real proftpd: explicit TLS with
// protected or clear data, CCC, implicit TLS with a client certificate, and
// server verification.
#include "remote/FtpClient.h"
#include "support/ProftpdServer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace qx;
using qx::test::TProftpdServer;

// Runs TFtpClient against one proftpd that initTestCase starts for the whole class. Each test
// takes settings from the server for a TLS mode, attaches the log, connects, and then judges by
// the protocol log, the client's state and a round trip of FData. Files left on the server are
// seen by later tests, so the count of listed files relies on its test running first.
class TestFtpTls : public QObject
{
    Q_OBJECT

    TProftpdServer FServer;
    // Commands and replies of the running test, one per line. Searches such as "AUTH TLS\n234"
    // rely on a reply following directly on its command.
    QByteArray FLog;
    // The payload of the round trips, filled once in initTestCase and not changed afterwards.
    QByteArray FData;

    // Has to be called before Connect(), or the log would miss the TLS negotiation and the login.
    void Attach(TFtpClient &client)
    {
        client.OnLog = [this](const QByteArray &line) {
            FLog += line + '\n';
            if (qEnvironmentVariableIsSet("QX_FTP_TRACE"))
                qDebug().noquote() << line;
        };
    }

    // STOR then RETR of FData through `client`, compared on both ends.
    bool RoundTrip(TFtpClient &client, const QString &name)
    {
        // Read position in FData, shared with the callback by reference; it goes up with each
        // piece handed out.
        qsizetype at = 0;
        client.Put(
            [this, &at](char *out, size_t n) {
                // Gives what fits into the buffer or what is left, whichever is less. Once FData
                // is used up this is 0, which ends the upload.
                const size_t take = std::min<size_t>(n, size_t(FData.size() - at));
                memcpy(out, FData.constData() + at, take);
                at += qsizetype(take);
                return take;
            },
            name);
        // Reads the file straight from the server's disk, so damage on the way up cannot be hidden
        // by matching damage on the way down.
        QFile stored(FServer.Home() + u'/' + name);
        if (!stored.open(QIODevice::ReadOnly) || stored.readAll() != FData)
            return false;
        QByteArray back;
        client.Get(name, [&back](const char *d, size_t n) { back.append(d, qsizetype(n)); });
        return back == FData;
    }

    // Turns a failed call into its message; an empty string means nothing was thrown. Only
    // EQxFtpError is caught, so other exceptions still fail the test.
    static QString Failure(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const EQxFtpError &e) {
            return e.Message();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // An empty text means the server runs; one containing "skipped" means it cannot run here,
        // and the whole class is skipped instead of failing.
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped"))) // proftpd needs root to lock sessions in; installed by install-deps
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Our CA is trusted the way the system's roots are.
        qputenv("SSL_CERT_FILE", QFile::encodeName(FServer.CaFile()));
        // 3145745 bytes, an odd size that needs many reads and ends in a partial block. The fixed
        // seed repeats the same data each run; 786436 whole words are filled, and the one byte
        // left over keeps its value.
        FData = QByteArray(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32 *>(FData.data()), FData.size() / 4);
    }

    void init() { FLog.clear(); }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "protocol log:\n" << FLog.right(3000);
    }

    // proftpd demands by default that every data connection resume the
    // control connection's TLS session.
    void explicitTlsWithProtectedData_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }
    void explicitTlsWithProtectedData()
    {
        QFETCH(bool, passive);
        TFtpClient c;
        Attach(c);
        TFtpSettings s = FServer.Settings(TFtpTlsMode::Explicit);
        s.Passive = passive;
        c.SetSettings(s);
        c.Connect();
        QVERIFY(c.IsTls());
        // 234 is the server's consent to start TLS; the login may only follow after it.
        QVERIFY(FLog.contains("AUTH TLS\n234"));
        QVERIFY(FLog.contains("PBSZ 0"));
        QVERIFY(FLog.contains("PROT P\n200"));
        QVERIFY(!FLog.contains(TProftpdServer::Password));
        QVERIFY(RoundTrip(c, QStringLiteral("private.bin")));
        QVERIFY(RoundTrip(c, QStringLiteral("private again.bin"))); // a second data session
        // Uploads in a row (a folder upload) each resume the session too.
        for (int i = 0; i < 4; ++i)
            c.Put(
                [done = false](char *out, size_t) mutable -> size_t {
                    if (done)
                        return 0;
                    done = true;
                    out[0] = 'x';
                    return 1;
                },
                QStringLiteral("row %1.txt").arg(i));
        // Two files from the round trips and four from the loop. The second data row overwrites
        // the former and finds the latter deleted, so it counts 6 again.
        QCOMPARE(c.List().size(), 6);
        for (int i = 0; i < 4; ++i)
            c.Delete(QStringLiteral("row %1.txt").arg(i));
        c.Disconnect();
    }

    void explicitTlsWithClearDataChannel()
    {
        TFtpClient c;
        Attach(c);
        TFtpSettings s = FServer.Settings(TFtpTlsMode::Explicit);
        s.ClearDataChannel = true;
        c.SetSettings(s);
        c.Connect();
        // PROT C asks for data connections without TLS, while the control connection stays
        // encrypted.
        QVERIFY(FLog.contains("PROT C\n200"));
        QVERIFY(RoundTrip(c, QStringLiteral("clear.bin")));
    }

    void clearCommandChannelAfterLogin()
    {
        TFtpClient c;
        Attach(c);
        TFtpSettings s = FServer.Settings(TFtpTlsMode::Explicit);
        s.ClearCommandChannel = true;
        c.SetSettings(s);
        c.Connect();
        QVERIFY(FLog.contains("CCC\n200"));
        // IsTls() speaks of the control connection, which CCC has just returned to plain text.
        QVERIFY(!c.IsTls());
        // The control connection goes on in plain text; data stays protected.
        QCOMPARE(c.Pwd(), QStringLiteral("/"));
        QVERIFY(RoundTrip(c, QStringLiteral("after ccc.bin")));
        // A command after the transfer shows that commands and replies are still in step.
        c.Noop();
    }

    void implicitPortNeedsTheClientCertificate()
    {
        TFtpClient c;
        Attach(c);
        // No client certificate is set, so this first attempt must fail and leave the client
        // disconnected but usable for the next ones.
        c.SetSettings(FServer.Settings(TFtpTlsMode::Implicit));
        QVERIFY(!Failure([&] { c.Connect(); }).isEmpty());
        QVERIFY(!c.Connected());

        TFtpSettings s = FServer.Settings(TFtpTlsMode::Implicit);
        s.CertFile = FServer.ClientCertFile();
        s.KeyFile = FServer.ClientKeyFile();
        s.KeyPassword = "not the password";
        c.SetSettings(s);
        // A wrong key password must be reported as a problem of the key, not as a general TLS
        // failure.
        QVERIFY(Failure([&] { c.Connect(); }).contains(QLatin1String("client key")));

        s.KeyPassword = TProftpdServer::KeyPassword;
        c.SetSettings(s);
        c.Connect();
        QVERIFY(c.IsTls());
        // The log holds all three attempts; on the implicit port TLS starts before the first
        // command, so none of them asks for it.
        QVERIFY(!FLog.contains("\nAUTH TLS\n"));
        QVERIFY(RoundTrip(c, QStringLiteral("implicit.bin")));
        QVERIFY(!FLog.contains(TProftpdServer::KeyPassword));
    }

    void untrustedServerCertificateFails()
    {
        const QByteArray trusted = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", QFile::encodeName(FServer.OtherCaFile()));
        TFtpClient c;
        Attach(c);
        c.SetSettings(FServer.Settings(TFtpTlsMode::Explicit));
        const QString why = Failure([&] { c.Connect(); });
        // Restored before the checks, because a failing QVERIFY2 leaves the function at once and
        // later tests would go on with the wrong CA.
        qputenv("SSL_CERT_FILE", trusted);
        QVERIFY2(why.contains(QLatin1String("certificate verification failed")), qPrintable(why));
        QVERIFY(!c.Connected());
        // The password never went out over the unverified connection.
        QVERIFY(!FLog.contains("PASS"));
    }

    void hostNameMustMatchTheCertificate()
    {
        // The certificate names 127.0.0.1 and localhost, not this alias.
        TFtpClient c;
        Attach(c);
        TFtpSettings s = FServer.Settings(TFtpTlsMode::Explicit);
        // Still a loopback address, and the CA is trusted here, so the name is what the
        // certificate check has to refuse.
        s.Host = QStringLiteral("127.0.0.2");
        c.SetSettings(s);
        const QString why = Failure([&] { c.Connect(); });
        QVERIFY2(!why.isEmpty(), "connected to a host the certificate does not name");
    }
};

QTEST_GUILESS_MAIN(TestFtpTls)
#include "tst_FtpTls.moc"

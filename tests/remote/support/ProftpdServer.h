#pragma once

#include "remote/FtpClient.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qx::test {

// A real proftpd for the tests, started as a foreground child on 127.0.0.1
// with everything it needs in a temporary folder: configuration, virtual
// user, certificates made by openssl. Two ports: plain and explicit TLS on
// one, implicit TLS with a required client certificate on the other. The
// server is stopped when the object dies.
class TProftpdServer
{
public:
    static constexpr char User[] = "alice";
    static constexpr char Password[] = "s3cret-Pa55";
    static constexpr char KeyPassword[] = "key-pw-42";

    TProftpdServer();
    ~TProftpdServer();

    // The implicit port also accepts client certificates signed by the
    // certificate in `certFile` (a self-signed one accepts itself). Before Start().
    void TrustClientCertificates(const QString &certFile) { FTrusted << certFile; }

    // Empty when the server runs; else why not (proftpd missing, start failed).
    QString Start();
    void Stop();
    // Stops the server and starts it again on the same ports: every session
    // it had is gone.
    QString Restart();

    int Port() const { return FPort; }
    int ImplicitPort() const { return FImplicitPort; }
    // The user's home folder, which is "/" for the session.
    QString Home() const;
    QString CaFile() const;      // the CA that signed the server and client certificates
    QString OtherCaFile() const; // a CA that signed nothing here
    QString ClientCertFile() const;
    QString ClientKeyFile() const; // encrypted with KeyPassword
    QString LogFile() const;       // proftpd's system log, for failure messages

    // Settings for the plain or explicit port with the test user.
    TFtpSettings Settings(TFtpTlsMode tls = TFtpTlsMode::None) const;

private:
    QString RunOpenSsl(const QStringList &args);
    QString MakeCertificates();
    QString WriteConfig();
    QString Launch(const QString &exe);

    QTemporaryDir FDir;
    QStringList FTrusted;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    int FImplicitPort = 0;
    QString FExe;
};

// A free TCP port on 127.0.0.1 (the kernel's pick, released at once).
int FreeLocalPort();

} // namespace qx::test

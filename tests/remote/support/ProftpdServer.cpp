/*
 * Runs a real proftpd as a child process for tests, with its files kept in one temporary folder.
 * Start() makes the certificates once, then for each try picks two free ports, writes a
 * configuration around them and has Launch() wait until both ports accept connections. Restart()
 * goes through Stop() and Launch() alone, so it reuses the certificates, ports and configuration
 * from Start(). Steps that can fail mostly return a QString which is empty on success and
 * otherwise holds the reason, and the callers pass it on unchanged.
 */
#include "support/ProftpdServer.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace qx::test {

// Binds with sin_port left at zero, which makes the kernel choose an unused port, then asks
// getsockname which one it was. The port is free again once the socket closes, so another process
// can take it before proftpd does; Start() therefore tries more than one pair.
int FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    // sin_port is in network byte order. Port 40000 is stored as the bytes 9C 40, which a
    // little-endian machine would read as 16540 without ntohs.
    return ntohs(a.sin_port);
}

namespace {

// Replaces any earlier content, so Start() can write the same configuration file again on its next
// try. The permissions are set after the file is closed.
bool WriteText(const QString &path, const QByteArray &text, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text);
    f.close();
    return f.setPermissions(perms);
}

// Tests only that a TCP connection is accepted. No FTP greeting is read and no TLS handshake is
// made, so the same check serves the plain port and the implicit TLS port.
bool PortAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

TProftpdServer::TProftpdServer() = default;

TProftpdServer::~TProftpdServer()
{
    // Runs before the members are destroyed, so the server is stopped while its temporary folder
    // still exists.
    Stop();
}

// This and the path getters below only join a name to the temporary folder. The files appear
// during Start() and go away with the object, so a path must not be used after that.
QString TProftpdServer::Home() const
{
    return FDir.filePath(QStringLiteral("home"));
}
QString TProftpdServer::CaFile() const
{
    return FDir.filePath(QStringLiteral("ca.crt"));
}
QString TProftpdServer::OtherCaFile() const
{
    return FDir.filePath(QStringLiteral("other-ca.crt"));
}
QString TProftpdServer::ClientCertFile() const
{
    return FDir.filePath(QStringLiteral("client.crt"));
}
QString TProftpdServer::ClientKeyFile() const
{
    return FDir.filePath(QStringLiteral("client.key"));
}
QString TProftpdServer::LogFile() const
{
    return FDir.filePath(QStringLiteral("system.log"));
}

TFtpSettings TProftpdServer::Settings(TFtpTlsMode tls) const
{
    TFtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    // Both ports are 0 until Start() has picked them, so settings taken earlier point nowhere.
    s.Port = tls == TFtpTlsMode::Implicit ? FImplicitPort : FPort;
    s.User = QString::fromLatin1(User);
    s.Password = QString::fromLatin1(Password);
    s.Tls = tls;
    s.Passive = true;
    s.ReadTimeoutMs = 15000;
    s.ConnectTimeoutMs = 5000;
    return s;
}

QString TProftpdServer::RunOpenSsl(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment that only this child receives; the test process keeps its
    // own unchanged. The arguments, which the error text below repeats, then need to name only the
    // variable.
    env.insert(QStringLiteral("QX_TEST_KEY_PW"), QString::fromLatin1(KeyPassword));
    p.setProcessEnvironment(env);
    // Lets the callers use bare names such as ca.crt for files in the temporary folder.
    p.setWorkingDirectory(FDir.path());
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished is also false when openssl could not be started or ran past 30 seconds, so
    // those cases end in the same error text.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

QString TProftpdServer::MakeCertificates()
{
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                            QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1")};
    // Splits at every space, so it suits only commands whose arguments contain none. The subject
    // "/CN=Scrivo Test CA" would break into three arguments, which is why the CA helper below
    // builds a list.
    const auto run = [this](const QString &line) {
        return RunOpenSsl(line.split(u' ', Qt::SkipEmptyParts));
    };
    QString err;
    // Makes a self-signed certificate and its key in one call. The key is unencrypted (-nodes), so
    // signing with it later asks for no password.
    const auto ca = [&](const QString &name, const QString &cn) {
        return RunOpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                          QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                                      name + QStringLiteral(".key"), QStringLiteral("-out"),
                                      name + QStringLiteral(".crt"), QStringLiteral("-days"),
                                      QStringLiteral("2"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=") + cn});
    };
    if (!(err = ca(QStringLiteral("ca"), QStringLiteral("Scrivo Test CA"))).isEmpty())
        return err;
    if (!(err = ca(QStringLiteral("other-ca"), QStringLiteral("Somebody Else"))).isEmpty())
        return err;
    // Both extension files must exist before the x509 calls that read them. The address listed
    // here is the host that Settings() gives, so a client that checks the name finds a match.
    WriteText(FDir.filePath(QStringLiteral("server.ext")),
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n", QFile::ReadOwner | QFile::WriteOwner);
    WriteText(FDir.filePath(QStringLiteral("client.ext")), "extendedKeyUsage=clientAuth\n",
              QFile::ReadOwner | QFile::WriteOwner);
    // The server's key and request come first; the next call has the test CA sign the request into
    // server.crt.
    if (!(err = RunOpenSsl(QStringList{QStringLiteral("req")} + ec +
                           QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                                       QStringLiteral("server.key"), QStringLiteral("-out"),
                                       QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                       QStringLiteral("/CN=localhost")}))
             .isEmpty())
        return err;
    if (!(err = run(QStringLiteral("x509 -req -in server.csr -CA ca.crt -CAkey ca.key "
                                   "-CAcreateserial -out server.crt -days 2 -extfile server.ext")))
             .isEmpty())
        return err;
    // The client key is encrypted; its password reaches openssl through the environment.
    if (!(err = run(QStringLiteral("genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 "
                                   "-aes256 -pass env:QX_TEST_KEY_PW -out client.key")))
             .isEmpty())
        return err;
    if (!(err = run(QStringLiteral("req -new -key client.key -passin env:QX_TEST_KEY_PW "
                                   "-out client.csr -subj /CN=alice")))
             .isEmpty())
        return err;
    if (!(err = run(QStringLiteral("x509 -req -in client.csr -CA ca.crt -CAkey ca.key "
                                   "-CAcreateserial -out client.crt -days 2 -extfile client.ext")))
             .isEmpty())
        return err;
    QFile::setPermissions(FDir.filePath(QStringLiteral("server.key")),
                          QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

QString TProftpdServer::WriteConfig()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const passwd *pw = ::getpwuid(uid);
    const group *gr = ::getgrgid(gid);
    if (!pw || !gr)
        return QStringLiteral("no name for the current user or group");
    // Copied at once, because getpwuid and getgrgid return pointers to storage that later calls
    // may overwrite.
    const QByteArray userName = pw->pw_name;
    const QByteArray groupName = gr->gr_name;

    QDir().mkpath(Home());
    // The CA of the client certificate, and what the test trusts besides.
    QByteArray clientCa;
    // Joins the certificates into one bundle. The added newline keeps the END line of one file
    // apart from the BEGIN line of the next when a file lacks a final newline.
    for (const QString &file : QStringList{CaFile()} + FTrusted) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(file);
        clientCa += f.readAll() + '\n';
    }
    if (!WriteText(FDir.filePath(QStringLiteral("client-ca.crt")), clientCa, QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("cannot write client-ca.crt");
    // Virtual user with the uid of the test process, so the test can read
    // and write the served files directly.
    QProcess hash;
    hash.start(QStringLiteral("openssl"),
               {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")});
    hash.write(QByteArray(Password) + '\n');
    // The end of input tells openssl that no more passwords follow, so that it can exit.
    hash.closeWriteChannel();
    if (!hash.waitForFinished(10000) || hash.exitCode() != 0)
        return QStringLiteral("openssl passwd failed");
    // The newline after the hash must go, or it would split the passwd line built below.
    const QByteArray hashed = hash.readAllStandardOutput().trimmed();
    const QByteArray home = QFile::encodeName(Home());
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // With uid and gid 0 the line reads "alice:<hash>:0:0::<folder>/home:/bin/sh". Start() insists
    // on root, so the virtual user has uid 0, and the configuration needs "RootLogin on" to let it
    // in.
    if (!WriteText(FDir.filePath(QStringLiteral("passwd")),
                   QByteArray(User) + ':' + hashed + ':' + QByteArray::number(uid) + ':' +
                       QByteArray::number(gid) + "::" + home + ":/bin/sh\n",
                   owner) ||
        !WriteText(FDir.filePath(QStringLiteral("group")),
                   groupName + ":x:" + QByteArray::number(gid) + ":\n", owner))
        return QStringLiteral("cannot write the user files");

    // Plain and explicit TLS on the main port; implicit TLS with a required
    // client certificate on the second.
    QByteArray conf = R"(ModulePath /usr/lib/proftpd
LoadModule mod_tls.c
ServerType standalone
ServerName "scrivo test"
DefaultAddress 127.0.0.1
SocketBindTight on
UseIPv6 off
Port @PORT@
User @USER@
Group @GROUP@
PidFile @DIR@/proftpd.pid
ScoreboardFile @DIR@/proftpd.scoreboard
DelayTable none
WtmpLog off
UseReverseDNS off
SystemLog @DIR@/system.log
TransferLog none
MaxInstances 50
<Global>
  RootLogin on
  AuthOrder mod_auth_file.c
  AuthUserFile @DIR@/passwd
  AuthGroupFile @DIR@/group
  RequireValidShell off
  DefaultRoot ~
  AllowOverwrite on
  AllowStoreRestart on
  AllowRetrieveRestart on
  Umask 022
</Global>
@TLS@
TLSRequired off
TLSVerifyClient off
<VirtualHost 127.0.0.1>
  Port @IMPLICIT@
  ServerName "scrivo implicit"
  @TLS@
  TLSOptions UseImplicitSSL
  TLSRequired on
  TLSVerifyClient on
  TLSCACertificateFile @DIR@/client-ca.crt
</VirtualHost>
)";
    // Must come before the @DIR@ replacement, since the inserted block holds @DIR@ itself. It
    // fills both places, the main server and the virtual host.
    conf.replace("@TLS@", "TLSEngine on\n"
                          "TLSLog @DIR@/tls.log\n"
                          "TLSProtocol TLSv1.2 TLSv1.3\n"
                          "TLSRSACertificateFile @DIR@/server.crt\n"
                          "TLSRSACertificateKeyFile @DIR@/server.key");
    conf.replace("@PORT@", QByteArray::number(FPort));
    conf.replace("@IMPLICIT@", QByteArray::number(FImplicitPort));
    conf.replace("@USER@", userName);
    conf.replace("@GROUP@", groupName);
    conf.replace("@DIR@", QFile::encodeName(FDir.path()));
    if (!WriteText(FDir.filePath(QStringLiteral("proftpd.conf")), conf, owner))
        return QStringLiteral("cannot write proftpd.conf");
    return {};
}

QString TProftpdServer::Start()
{
    // Given explicit folders, findExecutable searches those and not PATH.
    const QString exe = QStandardPaths::findExecutable(
        QStringLiteral("proftpd"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (exe.isEmpty())
        return QStringLiteral("proftpd is not installed");
    // The session is jailed into the user's home (chroot), which takes root.
    if (::geteuid() != 0)
        return QStringLiteral("proftpd needs root here: skipped");
    if (!FDir.isValid())
        return QStringLiteral("no temporary folder");
    // Comes before WriteConfig(), which reads ca.crt, and stays outside the loop because the
    // certificates do not depend on the ports.
    QString err = MakeCertificates();
    if (!err.isEmpty())
        return err;
    for (int attempt = 0; attempt < 3; ++attempt) {
        FPort = FreeLocalPort();
        FImplicitPort = FreeLocalPort();
        // Each of the two servers needs a port of its own, so an equal pair uses up this try.
        if (FPort == FImplicitPort)
            continue;
        // A failure here ends Start() at once, as other ports would not cure it; only a failed
        // launch moves on to a new pair.
        if (!(err = WriteConfig()).isEmpty())
            return err;
        if ((err = Launch(exe)).isEmpty())
            return {};
    }
    return err;
}

QString TProftpdServer::Launch(const QString &exe)
{
    // Kept for Restart(), which does not search for the program again.
    FExe = exe;
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes must not leave a server behind.
    FProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -n proftpd stays in the foreground, so the QProcess keeps hold of the server itself and
    // Stop() can end it.
    FProcess->start(exe, {QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"),
                          FDir.filePath(QStringLiteral("proftpd.conf"))});
    if (!FProcess->waitForStarted(5000))
        return QStringLiteral("proftpd did not start");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && FProcess->state() == QProcess::Running) {
        // Both ports must answer before the server counts as up; otherwise a test could connect to
        // the one that is not listening yet.
        if (PortAnswers(FPort) && PortAnswers(FImplicitPort))
            return {};
        QThread::msleep(50);
    }
    // Read before Stop(), which destroys the process object and the output it holds.
    const QString err = QStringLiteral("proftpd did not come up: ") + QString::fromLocal8Bit(FProcess->readAll());
    Stop();
    return err;
}

// Needs an earlier Start() that got as far as launching. The configuration is not rewritten, so
// certificates trusted since then have no effect; files in the home folder stay.
QString TProftpdServer::Restart()
{
    Stop();
    // The old sockets may linger a moment before the ports are free again.
    QString err;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if ((err = Launch(FExe)).isEmpty())
            return {};
        QThread::msleep(100);
    }
    return err;
}

// Can be called repeatedly: the pointer is null before the first launch and after each stop, and
// the call then does nothing.
void TProftpdServer::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        // Asks politely first and allows 5 seconds, then kills. The second wait collects the
        // killed process before its object is destroyed.
        FProcess->terminate();
        if (!FProcess->waitForFinished(5000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    FProcess.reset();
}

} // namespace qx::test

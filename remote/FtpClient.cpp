/*
 * Runs an FTP session over one control channel and one data channel at a time, with optional TLS,
 * and moves listings and files through it. Public calls take a try-lock and then go down through
 * Expect() and Command() to the channel, which sends one line and reads its reply. A transfer is a
 * fixed sequence: OpenData() prepares the data connection, the command goes out, FinishData()
 * completes the connection, the bytes flow, and a final reply settles the outcome. Connect() must
 * come first, because it resets what was learned about the server and clears the interrupt flag.
 * The last part writes a session log file.
 */
#include "remote/FtpClient.h"

#include "platform/CodePages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

// Also the step of progress and cancelling: OnWork is asked after each chunk, so at most 262144
// bytes move between two chances to stop.
constexpr size_t TransferChunk = 256 * 1024;
// How long a closing session waits for the server's goodbye.
constexpr int QuitTimeoutMs = 2000;

// The first digit of a reply decides its meaning: 250 / 100 gives 2 (done), 331 gives 3 (more is
// needed), 550 gives 5 (permanent refusal).
int ReplyClass(int code)
{
    return code / 100;
}

// Collects every session the server hands out, on any connection of the client.
int NewSessionCallback(SSL *ssl, SSL_SESSION *session)
{
    // The slot was stored as app data by MakeTlsContext(), so sessions from the control and the
    // data connections land in the same place.
    auto *slot = static_cast<TFtpTlsSessionSlot *>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    // Returning 0 tells OpenSSL that no reference was kept, so it releases the session itself.
    if (!slot)
        return 0;
    slot->Add(session);
    return 1; // the reference is ours now
}

// OpenSSL asks for the key's password here. The returned length marks its end, so no NUL is
// written, and at most `size` bytes are copied into OpenSSL's buffer.
int PasswordCallback(char *buffer, int size, int, void *user)
{
    const auto *password = static_cast<const QByteArray *>(user);
    const int n = std::min<int>(size, int(password->size()));
    std::memcpy(buffer, password->constData(), size_t(n));
    return n;
}

// "(12345 bytes)" in a 150 reply.
qint64 AnnouncedSize(const QString &text)
{
    // Searched from the end, because the file name in the same text could contain the phrase too.
    const qsizetype at = text.lastIndexOf(QLatin1String(" bytes)"));
    if (at < 0)
        return -1;
    // For "a.txt (12345 bytes)" `begin` walks back from the blank over five digits and stops
    // behind the bracket. No digits, or no bracket before them, gives -1 for an unknown size.
    qsizetype begin = at;
    while (begin > 0 && text[begin - 1].isDigit())
        --begin;
    if (begin == at || begin == 0 || text[begin - 1] != u'(')
        return -1;
    // A number too large for 64 bits fails the conversion and also counts as unknown.
    bool ok = false;
    const qint64 v = text.mid(begin, at - begin).toLongLong(&ok);
    return ok ? v : -1;
}

// OpenSSL writes to its sockets without MSG_NOSIGNAL: a server that closes
// a TLS connection mid-write would kill the whole program with SIGPIPE. The
// signal is ignored once, unless the program installed a handler of its own.
void IgnoreSigPipe()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current
        {
        };
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

// Command() recognises this error by the start of its text, "Command refused", and then keeps the
// session. Change the wording in both places or not at all.
void CheckCommand(const QByteArray &line)
{
    // A CR, LF or NUL inside would end the command early and let the rest
    // run as a second command.
    if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
        throw EQxFtpError(QStringLiteral("Command refused: it contains a line break or NUL"));
}

// The command as the log shows it: the argument of PASS and ACCT becomes
// "***", whatever the case of the verb and however it was sent (Quote too).
QByteArray LoggedCommand(const QByteArray &line)
{
    // Leading blanks are skipped for the test but kept in the result: "  pass abc" has its verb at
    // 2 and is logged as "  pass ***".
    qsizetype verb = 0;
    while (verb < line.size() && (line[verb] == ' ' || line[verb] == '\t'))
        ++verb;
    const QByteArray word = line.mid(verb, 4).toUpper();
    // A letter after the four characters means a longer verb, so "PASSIVE" is logged unchanged.
    const qsizetype after = verb + 4;
    const bool secret = (word == "PASS" || word == "ACCT") &&
                        (after == line.size() || !std::isalpha(uchar(line[after])));
    return secret ? line.left(after) + " ***" : line;
}

// The file a download into `localFile` replaces: a symbolic link (also a
// chain of them) gives the file it names, so the link itself stays.
QString DownloadTarget(const QString &localFile)
{
    // The limit of 40 hops ends the walk when links point at each other in a circle.
    QString target = localFile;
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

} // namespace

// One call at a time: a second thread's call is refused rather than mixing
// two conversations on one control connection.
class TFtpClient::TCallGuard
{
public:
    // Taken by the public calls and held until they return. std::mutex cannot be locked twice by
    // one thread, so code that already holds the guard must use the unguarded helpers (Command,
    // Expect, RawListing) and not another guarded call.
    explicit TCallGuard(TFtpClient &client) : FLock(client.FCallLock, std::try_to_lock)
    {
        if (!FLock.owns_lock())
            throw EQxFtpError(QStringLiteral("The FTP client is busy with another call"));
    }

private:
    std::unique_lock<std::mutex> FLock;
};

// What OpenData() hands on to FinishData(): whether a connection from the server is still to be
// accepted, and from which address.
struct TFtpClient::TData
{
    bool Active = false;
    sockaddr_storage Peer{};
};

// Hands out a fresh session while there is one, oldest first, and otherwise the last one again.
// The slot keeps the ownership: the pointer holds until a later Take() moves on to another session
// or Clear() runs. It is null when no session ever came.
SSL_SESSION *TFtpTlsSessionSlot::Take()
{
    if (!Unused.empty()) {
        if (Last)
            SSL_SESSION_free(Last);
        Last = Unused.front();
        Unused.pop_front();
    }
    return Last;
}

// Takes over the caller's reference. Beyond eight waiting sessions the oldest is released, which
// bounds the list when a server hands out more than the data connections use up.
void TFtpTlsSessionSlot::Add(SSL_SESSION *session)
{
    if (!session)
        return;
    // Counts arrivals and not what is left, so it stays above 0 after Take() has emptied the list.
    // SetupTlsAfterLogin() relies on that.
    ++Received;
    Unused.push_back(session);
    while (Unused.size() > 8) {
        SSL_SESSION_free(Unused.front());
        Unused.pop_front();
    }
}

// Releases the waiting sessions and the one handed out last, so no pointer from Take() may be in
// use any more.
void TFtpTlsSessionSlot::Clear()
{
    for (SSL_SESSION *s : Unused)
        SSL_SESSION_free(s);
    Unused.clear();
    if (Last)
        SSL_SESSION_free(Last);
    Last = nullptr;
    Received = 0;
}

TFtpClient::TFtpClient()
    : FControl(FInterrupted), FDataChannel(FInterrupted), FListener(FInterrupted)
{
    IgnoreSigPipe();
}

TFtpClient::~TFtpClient()
{
    // Whoever listened may already be gone.
    OnStatus = nullptr;
    // DropSession() below would otherwise call into the listeners.
    OnLog = nullptr;
    DropSession();
}

// False from the moment Interrupt() sets the flag, even while the interrupted call has not yet
// closed the channel.
bool TFtpClient::Connected() const
{
    return FControl.IsOpen() && !FInterrupted.load() && !FControl.PeerClosed();
}

bool TFtpClient::IsTls() const
{
    return FControl.IsTls();
}

// Takes no call lock, because the thread it has to stop is the one holding it.
void TFtpClient::Interrupt()
{
    // Set before the sockets are shut down, so a call woken by the shutdown already finds the flag
    // and does not take the failure for a network fault.
    FInterrupted.store(true);
    FControl.ShutdownFromOtherThread();
    FDataChannel.ShutdownFromOtherThread();
    FListener.ShutdownFromOtherThread();
}

// Brings the client back to the unconnected state, and can be called when nothing is open. The
// interrupt flag stays as it is, so an interrupted client goes on refusing commands until
// Connect().
void TFtpClient::DropSession()
{
    // The channels close before the sessions and the context go, since their TLS connections were
    // made from these.
    FDataChannel.Close(false);
    FListener.Close(false);
    // Read before the close, because afterwards the channel no longer tells whether there was a
    // session to report.
    const bool wasOpen = FControl.IsOpen();
    FControl.Close(false);
    FTls.Clear();
    if (FTlsContext) {
        // The context holds plain pointers to FTls and to the key password in FSettings, so it
        // must not outlive this client.
        SSL_CTX_free(FTlsContext);
        FTlsContext = nullptr;
    }
    // What the server was told belongs to the closed session; a new one starts with its own
    // default type.
    FTypeKnown = false;
    FProtectData = false;
    if (wasOpen && OnStatus)
        OnStatus(TFtpStatus::Disconnected, QStringLiteral("Disconnected"));
}

void TFtpClient::Log(const QByteArray &line)
{
    if (OnLog)
        OnLog(line);
}

// UTF-8 when the server announced it, otherwise the system's ANSI code page. Text which that page
// cannot encode falls back to Latin-1, where characters outside Latin-1 are lost.
QByteArray TFtpClient::Encode(const QString &text) const
{
    if (FUtf8)
        return text.toUtf8();
    QByteArray out;
    if (!platform::EncodeCodePage(platform::SystemAnsiCodePage(), text, out))
        out = text.toLatin1();
    return out;
}

void TFtpClient::SendLine(const QByteArray &line)
{
    // Checked first, so a refused line is neither logged nor sent in part.
    CheckCommand(line);
    Log(LoggedCommand(line));
    // The line end is added to a copy after the check, which would refuse it.
    QByteArray wire = line;
    wire.append("\r\n");
    FControl.WriteAll(wire.constData(), size_t(wire.size()), FSettings.ReadTimeoutMs);
}

TFtpReply TFtpClient::ReadReply()
{
    FLastReply = ReadFtpReply(FControl, FSettings.ReadTimeoutMs, FUtf8, OnLog);
    return FLastReply;
}

TFtpReply TFtpClient::ReadFinalReply()
{
    FLastReply = ReadFtpFinalReply(FControl, FSettings.ReadTimeoutMs, FUtf8, OnLog);
    return FLastReply;
}

// Returns whatever the server answers, error replies included; judging them is left to the caller
// or to Expect(). It throws when the line is refused, the transport fails or the client is not
// connected. With `startsTransfer` a 1xx reply is handed back, because the transfer has to begin
// between it and the final one.
TFtpReply TFtpClient::Command(const QString &command, bool startsTransfer)
{
    if (!FControl.IsOpen() || FInterrupted.load())
        throw EQxFtpError(QStringLiteral("Not connected"));
    try {
        SendLine(Encode(command));
        // A preliminary 1xx outside a transfer: the real answer follows.
        return startsTransfer ? ReadReply() : ReadFinalReply();
    } catch (const EQxFtpError &e) {
        // Nothing was sent in this case, so both sides still agree on the state and the session
        // stays usable.
        if (e.Message().startsWith(QLatin1String("Command refused")))
            throw;
        // After a failed write or read nobody knows which reply comes next, and a later command
        // could take a late answer for its own. The session therefore ends here.
        DropSession();
        throw;
    }
}

void TFtpClient::ThrowReply(const TFtpReply &reply, const QString &command)
{
    // Just the verb goes into the message: "DELE a.txt" gives "DELE failed: ...", without the
    // argument.
    QString verb = command.section(QLatin1Char(' '), 0, 0);
    throw EQxFtpError(QStringLiteral("%1 failed: %2").arg(verb, reply.Text()), reply.Code);
}

// Each entry of `classes` is either a whole code or a first digit: {2} accepts 200 to 299, {257}
// accepts that code alone. Anything else is thrown with the server's code, which callers such as
// ListFolder() use to choose what to try next.
TFtpReply TFtpClient::Expect(const QString &command, std::initializer_list<int> classes)
{
    TFtpReply reply = Command(command);
    for (int c : classes)
        if (c == reply.Code || c == ReplyClass(reply.Code))
            return reply;
    ThrowReply(reply, command);
}

// The caller owns the result. Until it is stored in FTlsContext, DropSession() cannot release it,
// so the error paths here free it themselves.
SSL_CTX *TFtpClient::MakeTlsContext()
{
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        throw EQxFtpError(QStringLiteral("TLS: %1").arg(OpenSslErrors()));
    // With this mode and no callback of its own, a client handshake fails when the server's
    // certificate does not verify.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_verify_depth(ctx, 2);
    // Servers that demand that data connections resume the control session
    // (proftpd and vsftpd by default) hand out single-use TLS 1.3 tickets and
    // none on upload connections, so a third upload in a TLS 1.3 session is
    // refused. TLS 1.2 sessions resume any number of times.
    SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctx);
    // The client cache mode is what makes OpenSSL call the new-session callback. Its internal
    // store is off because the slot keeps the sessions.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_set_app_data(ctx, &FTls);
    SSL_CTX_sess_set_new_cb(ctx, NewSessionCallback);
    if (!FSettings.CertFile.isEmpty()) {
        SSL_CTX_set_default_passwd_cb(ctx, PasswordCallback);
        SSL_CTX_set_default_passwd_cb_userdata(ctx, &FSettings.KeyPassword);
        const QByteArray cert = QFile::encodeName(FSettings.CertFile);
        // Without a key file of its own, the key is expected in the certificate's PEM file.
        const QByteArray key =
            QFile::encodeName(FSettings.KeyFile.isEmpty() ? FSettings.CertFile : FSettings.KeyFile);
        if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1) {
            // Collected first, so the reason is in hand before the context is released.
            const QString why = OpenSslErrors();
            SSL_CTX_free(ctx);
            throw EQxFtpError(QStringLiteral("Could not load the client certificate %1: %2")
                                  .arg(FSettings.CertFile, why));
        }
        // Loading can succeed with a key that belongs to another certificate; the check compares
        // the two.
        if (SSL_CTX_use_PrivateKey_file(ctx, key.constData(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(ctx) != 1) {
            // Called for its side effect: it empties the error queue, so these errors do not turn
            // up in the text of a later failure.
            OpenSslErrors();
            SSL_CTX_free(ctx);
            throw EQxFtpError(QStringLiteral("Could not load the client key %1 (wrong password?)")
                                  .arg(FSettings.KeyFile));
        }
    }
    return ctx;
}

// Tries the addresses of the host, IPv6 and IPv4, in the order the resolver gives them until one
// connects. The time-out applies to each attempt: with 10 s and two dead addresses the call takes
// up to 20 s.
void TFtpClient::ConnectControl()
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo *found = nullptr;
    const QByteArray host = FSettings.Host.toUtf8();
    const QByteArray port = QByteArray::number(FSettings.Port);
    if (host.isEmpty())
        throw EQxFtpError(QStringLiteral("No host name"));
    const int rc = ::getaddrinfo(host.constData(), port.constData(), &hints, &found);
    if (rc != 0)
        throw EQxFtpError(QStringLiteral("Host %1 not found: %2")
                              .arg(FSettings.Host, QString::fromLocal8Bit(gai_strerror(rc))));
    // Frees the address list on every way out, the exceptions included.
    std::unique_ptr<addrinfo, void (*)(addrinfo *)> list(found, ::freeaddrinfo);
    QString lastError;
    for (addrinfo *a = found; a; a = a->ai_next) {
        try {
            FControl.Connect(a->ai_addr, a->ai_addrlen, FSettings.ConnectTimeoutMs);
            return;
        } catch (const EQxFtpError &e) {
            // The user's interrupt must not be answered by trying the next address.
            if (FInterrupted.load())
                throw;
            // The message in the end names the failure of the last address tried.
            lastError = e.Message();
        }
    }
    FControl.Close();
    throw EQxFtpError(QStringLiteral("Could not connect to %1:%2: %3")
                          .arg(FSettings.Host)
                          .arg(FSettings.Port)
                          .arg(lastError));
}

void TFtpClient::StartTlsOnControl()
{
    // Kept for the whole session, as the protected data connections are made from the same
    // context.
    if (!FTlsContext)
        FTlsContext = MakeTlsContext();
    // No session is offered here, so the control connection makes a full handshake; its session is
    // the one the data connections resume.
    FControl.StartTls(FTlsContext, FSettings.Host.toUtf8(), nullptr, FSettings.ReadTimeoutMs);
}

void TFtpClient::Login()
{
    TFtpReply reply = Command(QStringLiteral("USER ") + FSettings.User);
    // A server that answers USER with 230 wants no password, and PASS is then left out.
    if (reply.Code == 331 || reply.Code == 332)
        reply = Command(QStringLiteral("PASS ") + FSettings.Password);
    // A 3xx reply at this point asks for something more than the password, and counts as a failed
    // log-in.
    if (ReplyClass(reply.Code) != 2)
        throw EQxFtpError(QStringLiteral("Login failed: %1").arg(reply.Text()), reply.Code);
}

// Runs after the log-in and decides how names are written from then on. A server that does not
// answer FEAT with 211 leaves the feature list empty and the names in the ANSI code page.
void TFtpClient::NegotiateNameEncoding()
{
    const TFtpReply features = Command(QStringLiteral("FEAT"));
    FUtf8 = false;
    FFeatures.clear();
    if (features.Code == 211)
        for (const QString &line : features.Lines) {
            if (line.trimmed().compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
                FUtf8 = true;
            // Feature lines start with a blank; the first and last are the reply's own.
            if (line.startsWith(u' '))
                FFeatures << line.trimmed().section(u' ', 0, 0).toUpper();
        }
    if (FUtf8)
        Command(QStringLiteral("OPTS UTF8 ON")); // some servers want it asked; a refusal is fine
}

// The order matters: PBSZ has to come before PROT, and both go out under TLS, so CCC is last.
void TFtpClient::SetupTlsAfterLogin()
{
    FProtectData = !FSettings.ClearDataChannel;
    // A refusal here follows a good log-in: the message names the step, so
    // nobody takes it for a server that could not be reached.
    const auto step = [this](const QString &command, const QString &what) {
        try {
            Expect(command, {2});
        } catch (const EQxFtpError &e) {
            // Code 0 is a transport fault and not a refusal, so it passes on unchanged.
            if (e.Code() == 0)
                throw;
            throw EQxFtpError(QStringLiteral("The server refused %1 (%2) after the log-in: %3")
                                  .arg(what, command, e.Message()),
                              e.Code());
        }
    };
    step(QStringLiteral("PBSZ 0"), QStringLiteral("the protection buffer size"));
    step(FProtectData ? QStringLiteral("PROT P") : QStringLiteral("PROT C"),
         FProtectData ? QStringLiteral("a protected data channel") : QStringLiteral("a clear data channel"));
    // The session the data connections resume; under TLS 1.3 the new-session
    // callback has it already from the tickets read with the replies.
    if (FTls.Received == 0)
        FTls.Add(SSL_get1_session(FControl.Ssl()));
    // The session for the data connections was secured above, while the control channel still had
    // its TLS state. The reply to CCC is still read under TLS; plain text begins after it.
    if (FSettings.ClearCommandChannel) {
        step(QStringLiteral("CCC"), QStringLiteral("a clear command channel"));
        FControl.StopTls(FSettings.ReadTimeoutMs);
    }
}

void TFtpClient::Connect()
{
    TCallGuard guard(*this);
    DropSession();
    // Nothing else clears the flag. From here on an Interrupt() ends this attempt.
    FInterrupted.store(false);
    // What was learned about EPSV, MLSD and "LIST -a" held for the earlier session and is asked
    // afresh.
    FEpsvRefused = false;
    FMachineList = TListForm::Untried;
    FListAll = TListForm::Untried;
    FTypeKnown = false;
    // Until FEAT says otherwise, user name and password go out as UTF-8.
    FUtf8 = true;
    try {
        ConnectControl();
        // Implicit TLS starts before the server says a word; explicit TLS starts in plain text and
        // switches after AUTH.
        if (FSettings.Tls == TFtpTlsMode::Implicit)
            StartTlsOnControl();
        // Reads on past a preliminary reply, such as 120 from a server that is not ready yet.
        const TFtpReply greeting = ReadFinalReply();
        if (ReplyClass(greeting.Code) != 2)
            throw EQxFtpError(
                QStringLiteral("Server refused the connection: %1").arg(greeting.Text()),
                greeting.Code);
        if (FSettings.Tls == TFtpTlsMode::Explicit) {
            TFtpReply auth = Command(QStringLiteral("AUTH TLS"));
            if (ReplyClass(auth.Code) != 2 && ReplyClass(auth.Code) != 3)
                auth = Command(QStringLiteral("AUTH SSL"));
            if (ReplyClass(auth.Code) != 2 && ReplyClass(auth.Code) != 3)
                throw EQxFtpError(QStringLiteral("Server refused TLS: %1").arg(auth.Text()),
                                  auth.Code);
            StartTlsOnControl();
        }
        Login();
        NegotiateNameEncoding();
        if (FSettings.Tls != TFtpTlsMode::None)
            SetupTlsAfterLogin();
    } catch (...) {
        // Covers failures half-way through, for example a refused log-in on an open connection, so
        // no half-made session is left.
        DropSession();
        throw;
    }
    // The call guard is still held while the listener runs, so it must not call a guarded method
    // from here.
    if (OnStatus)
        OnStatus(TFtpStatus::Connected, QStringLiteral("Connected"));
}

// Does not wait for a running call. With the client idle it says QUIT politely; an interrupted
// session goes straight to the close.
void TFtpClient::Disconnect()
{
    std::unique_lock lock(FCallLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        // Another thread is inside a call (a connection attempt, a transfer):
        // cut it short; that call ends the session on its way out.
        Interrupt();
        return;
    }
    if (FControl.IsOpen() && !FInterrupted.load()) {
        const int saved = FSettings.ReadTimeoutMs;
        // SendLine() and ReadReply() take their time-out from the settings, so the short one is
        // lent to them for the goodbye and put back afterwards.
        FSettings.ReadTimeoutMs = QuitTimeoutMs;
        try {
            SendLine("QUIT");
            ReadReply();
        } catch (const EQxFtpError &) {
        }
        FSettings.ReadTimeoutMs = saved;
        FControl.Close(true, QuitTimeoutMs);
    }
    DropSession();
}

TFtpReply TFtpClient::Quote(const QString &command)
{
    TCallGuard guard(*this);
    return Command(command);
}

QString TFtpClient::Pwd()
{
    TCallGuard guard(*this);
    const TFtpReply reply = Expect(QStringLiteral("PWD"), {257});
    // 257 "/a ""quoted"" name" is current folder
    const QString text = reply.Lines.first().mid(4);
    const qsizetype open = text.indexOf(u'"');
    // A reply without quotes gives its first word as the path.
    if (open < 0)
        return text.section(u' ', 0, 0);
    QString path;
    // Quotes inside the name are doubled, so a pair yields one quote and a single one ends the
    // path: "/a ""b""" in quotes becomes /a "b".
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                path += u'"';
                ++i;
                continue;
            }
            break;
        }
        path += text[i];
    }
    return path;
}

void TFtpClient::Cwd(const QString &folder)
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("CWD ") + folder, {2});
}

void TFtpClient::CdUp()
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("CDUP"), {2});
}

void TFtpClient::Noop()
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("NOOP"), {2});
}

void TFtpClient::MakeDir(const QString &folder)
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("MKD ") + folder, {2});
}

void TFtpClient::RemoveDir(const QString &folder)
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("RMD ") + folder, {2});
}

void TFtpClient::Delete(const QString &file)
{
    TCallGuard guard(*this);
    Expect(QStringLiteral("DELE ") + file, {2});
}

void TFtpClient::Rename(const QString &from, const QString &to)
{
    TCallGuard guard(*this);
    // Both names are checked before anything goes out, so a refused target
    // never leaves a pending RNFR behind.
    CheckCommand(Encode(to));
    // The server must answer 3xx, "go on", before the second half is sent.
    Expect(QStringLiteral("RNFR ") + from, {3});
    Expect(QStringLiteral("RNTO ") + to, {2});
}

TFtpReply TFtpClient::Site(const QString &command)
{
    TCallGuard guard(*this);
    return Expect(QStringLiteral("SITE ") + command, {2});
}

// Sends TYPE when the server is not known to be in the wanted mode, and notes the new mode after
// the server agreed, so a refusal leaves the old state in place.
void TFtpClient::EnsureType()
{
    if (FTypeKnown && FServerType == FWantedType)
        return;
    Expect(FWantedType == TFtpTransferType::Binary ? QStringLiteral("TYPE I")
                                                   : QStringLiteral("TYPE A"),
           {2});
    FServerType = FWantedType;
    FTypeKnown = true;
}

// Asks for the size in bytes; -1 means the server refused or gave no usable number, while a broken
// connection throws.
qint64 TFtpClient::Size(const QString &file)
{
    TCallGuard guard(*this);
    // Servers refuse SIZE in ASCII mode, where the size would be a guess.
    const TFtpTransferType wanted = FWantedType;
    FWantedType = TFtpTransferType::Binary;
    try {
        EnsureType();
    } catch (...) {
        FWantedType = wanted;
        throw;
    }
    // The caller's choice comes back, but FServerType stays binary, as the server now is. The next
    // ASCII transfer therefore sends TYPE A again.
    FWantedType = wanted;
    const TFtpReply reply = Command(QStringLiteral("SIZE ") + file);
    if (reply.Code != 213)
        return -1;
    bool ok = false;
    // "213 1048576" loses its first four characters and gives 1048576.
    const qint64 size = reply.Lines.first().mid(4).trimmed().toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

// "213 20240131235959.123" gives 2024-01-31 23:59:59 UTC; the fraction is dropped. A refusal or a
// malformed stamp gives a null date.
QDateTime TFtpClient::Mdtm(const QString &file)
{
    TCallGuard guard(*this);
    const TFtpReply reply = Command(QStringLiteral("MDTM ") + file);
    if (reply.Code != 213)
        return {};
    // YYYYMMDDHHMMSS[.sss], always UTC
    const QString stamp = reply.Lines.first().mid(4).trimmed();
    if (stamp.size() < 14)
        return {};
    const QDate date(stamp.mid(0, 4).toInt(), stamp.mid(4, 2).toInt(), stamp.mid(6, 2).toInt());
    const QTime time(stamp.mid(8, 2).toInt(), stamp.mid(10, 2).toInt(), stamp.mid(12, 2).toInt());
    // Parts that are no numbers become 0 and parts like month 13 are out of range; an invalid date
    // or time is caught here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// Runs before the transfer command. In passive mode it asks for a port and connects at once; in
// active mode it just listens and tells the server where, since the server connects after the
// command.
void TFtpClient::OpenData(TData &data)
{
    const sockaddr_storage peer = FControl.PeerAddress();
    data.Peer = peer;
    if (FSettings.Passive) {
        data.Active = false;
        int port = -1;
        if (!FEpsvRefused) {
            const TFtpReply reply = Command(QStringLiteral("EPSV"));
            if (reply.Code == 229) {
                // "Entering Extended Passive Mode (|||6446|)"
                const QString text = reply.Lines.first();
                const qsizetype open = text.indexOf(u'(');
                const qsizetype close = text.indexOf(u')', open + 1);
                if (open >= 0 && close > open + 4) {
                    const QString inner = text.mid(open + 1, close - open - 1);
                    // The delimiter is taken from the reply itself. "|||6446|" splits into "", "",
                    // "", "6446" and "", so the port is part 3.
                    const QChar delim = inner[0];
                    const QStringList parts = inner.split(delim);
                    if (parts.size() >= 4) {
                        bool ok = false;
                        port = parts[3].toInt(&ok);
                        if (!ok)
                            port = -1;
                    }
                }
            } else if (ReplyClass(reply.Code) == 5) {
                // A permanent refusal is remembered until the next Connect(). A temporary one, or
                // a 229 that cannot be read, falls back to PASV for this transfer alone.
                FEpsvRefused = true;
            }
        }
        if (port < 0) {
            const TFtpReply reply = Command(QStringLiteral("PASV"));
            if (reply.Code != 227)
                ThrowReply(reply, QStringLiteral("PASV"));
            // "Entering Passive Mode (h1,h2,h3,h4,p1,p2)"; only the port is used
            const QString text = reply.Lines.first().mid(4);
            // Begins at the first digit and not at a bracket, so replies without brackets work
            // too.
            qsizetype at = 0;
            while (at < text.size() && !text[at].isDigit())
                ++at;
            QStringList numbers;
            QString current;
            for (; at < text.size(); ++at) {
                if (text[at].isDigit())
                    current += text[at];
                else if (text[at] == u',') {
                    numbers << current;
                    current.clear();
                } else
                    break;
            }
            numbers << current;
            if (numbers.size() != 6)
                throw EQxFtpError(QStringLiteral("Malformed PASV reply: %1").arg(text));
            // The port comes as two bytes, high one first: "19,137" is 19 * 256 + 137 = 5001.
            port = numbers[4].toInt() * 256 + numbers[5].toInt();
        }
        // The numbers come from the server unchecked: 300 as the high byte would give at least
        // 76800, beyond any port.
        if (port <= 0 || port > 65535)
            throw EQxFtpError(QStringLiteral("Invalid data port from the server"));
        // The data connection goes to the control peer, never to an address
        // the reply names (which could point anywhere).
        sockaddr_storage target = peer;
        if (target.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in &>(target).sin_port = htons(quint16(port));
        else
            reinterpret_cast<sockaddr_in6 &>(target).sin6_port = htons(quint16(port));
        FDataChannel.Connect(reinterpret_cast<const sockaddr *>(&target),
                             target.ss_family == AF_INET ? sizeof(sockaddr_in)
                                                         : sizeof(sockaddr_in6),
                             FSettings.ConnectTimeoutMs);
        return;
    }
    data.Active = true;
    // The local end of the control connection is an address on the route to this server. Port 0
    // lets the system choose, and the choice is read back after Listen().
    sockaddr_storage local = FControl.LocalAddress();
    if (local.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in &>(local).sin_port = 0;
    else
        reinterpret_cast<sockaddr_in6 &>(local).sin6_port = 0;
    FListener.Listen(reinterpret_cast<const sockaddr *>(&local),
                     local.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
    const sockaddr_storage bound = FListener.LocalAddress();
    char host[INET6_ADDRSTRLEN] = {};
    if (bound.ss_family == AF_INET) {
        const auto &in = reinterpret_cast<const sockaddr_in &>(bound);
        const quint32 a = ntohl(in.sin_addr.s_addr);
        const int port = ntohs(in.sin_port);
        Expect(QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                   .arg(a >> 24)
                   .arg((a >> 16) & 255)
                   .arg((a >> 8) & 255)
                   .arg(a & 255)
                   .arg(port >> 8)
                   .arg(port & 255),
               {2});
    } else {
        // PORT has room for an IPv4 address only; EPRT names the family, where 2 stands for IPv6.
        const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(bound);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        Expect(QStringLiteral("EPRT |2|%1|%2|")
                   .arg(QString::fromLatin1(host))
                   .arg(ntohs(in6.sin6_port)),
               {2});
    }
}

// Called once the server has accepted the command, because an active-mode server connects and a
// TLS server begins its handshake at that point.
void TFtpClient::FinishData(TData &data)
{
    if (data.Active) {
        FListener.Accept(FDataChannel, data.Peer, FSettings.ReadTimeoutMs);
        // One transfer takes one connection, so the listener is done.
        FListener.Close();
    }
    if (FProtectData && FTlsContext) {
        // Offers the control connection's session for resumption; when Take() has none, a full
        // handshake follows.
        FDataChannel.StartTls(FTlsContext, FSettings.Host.toUtf8(), FTls.Take(),
                              FSettings.ReadTimeoutMs);
    }
}

// Runs one transfer over the connection OpenData() prepared. Exactly one of `sink` and `source` is
// set and gives the direction. On success the final reply has been read; on failure it is read as
// well or the session is dropped, so the next command never meets a stale reply.
void TFtpClient::Transfer(const QString &command, TData &data, const TSink *sink,
                          const TSource *source, qint64 announcedSize)
{
    const TFtpWorkMode mode = sink ? TFtpWorkMode::Read : TFtpWorkMode::Write;
    TFtpReply start = Command(command, true);
    if (ReplyClass(start.Code) != 1 && ReplyClass(start.Code) != 2) {
        FDataChannel.Close();
        FListener.Close();
        ThrowReply(start, command);
    }
    if (ReplyClass(start.Code) == 2) {
        // Answered at once (an empty listing on some servers): nothing to move.
        FDataChannel.Close();
        FListener.Close();
        // This reply was already the final one; waiting for another would run into the time-out.
        return;
    }
    bool aborted = false;
    bool finished = false;
    try {
        FinishData(data);
        // A download learns its size from the server's 150 text, an upload from the caller; -1
        // stands for unknown.
        const qint64 size = sink ? AnnouncedSize(start.Text()) : announcedSize;
        if (OnWorkBegin)
            OnWorkBegin(mode, size);
        std::vector<char> buffer(TransferChunk);
        qint64 moved = 0;
        for (;;) {
            size_t n = 0;
            if (sink) {
                n = FDataChannel.ReadSome(buffer.data(), buffer.size(), FSettings.ReadTimeoutMs);
                if (n == 0)
                    break;
                (*sink)(buffer.data(), n);
            } else {
                n = (*source)(buffer.data(), buffer.size());
                if (n == 0)
                    break;
                FDataChannel.WriteAll(buffer.data(), n, FSettings.ReadTimeoutMs);
            }
            moved += qint64(n);
            // Returning false stops the transfer. The chunk just moved is already counted.
            if (OnWork && !OnWork(mode, moved)) {
                aborted = true;
                break;
            }
        }
        finished = !aborted;
        // An upload ends with close_notify, so the server knows the data is whole.
        FDataChannel.Close(!aborted, std::min(FSettings.ReadTimeoutMs, 5000));
    } catch (const EQxFtpError &) {
        // Errors which the sink or source throws as EQxFtpError, such as a failed write to disk,
        // come this way too.
        FDataChannel.Close();
        FListener.Close();
        // With the session interrupted or gone, no reply can be expected, so nothing is waited
        // for.
        if (FInterrupted.load() || !FControl.IsOpen()) {
            if (OnStatus)
                OnStatus(TFtpStatus::Aborted, QStringLiteral("Transfer aborted"));
            DropSession();
            throw;
        }
        // The data connection broke; the server's final reply says why.
        try {
            // Taken off the wire to keep commands and replies in step. Its text goes to the log
            // and FLastReply; the caller gets the first error.
            ReadReply();
        } catch (const EQxFtpError &) {
            DropSession();
        }
        if (OnStatus)
            OnStatus(TFtpStatus::Aborted, QStringLiteral("Transfer aborted"));
        // The inner handler has finished, so this rethrows the transfer's own error and not one
        // from ReadReply().
        throw;
    } catch (...) {
        // The sink or source failed (a full disk): end the transfer cleanly.
        FDataChannel.Close();
        FListener.Close();
        try {
            ReadReply();
        } catch (const EQxFtpError &) {
            DropSession();
        }
        if (OnStatus)
            OnStatus(TFtpStatus::Aborted, QStringLiteral("Transfer aborted"));
        throw;
    }
    TFtpReply done;
    try {
        // Read after an abort as well: the server answers the cut transfer, and that answer would
        // otherwise be taken for the next command's.
        done = ReadReply();
    } catch (const EQxFtpError &) {
        DropSession();
        throw;
    }
    if (aborted || !finished) {
        if (OnStatus)
            OnStatus(TFtpStatus::Aborted, QStringLiteral("Transfer aborted"));
        throw EQxFtpError(QStringLiteral("Transfer aborted"));
    }
    // The end of the data proves nothing by itself; a server that broke off closes the connection
    // too and says so here, for example with 426 or 451.
    if (ReplyClass(done.Code) != 2) {
        if (OnStatus)
            OnStatus(TFtpStatus::Aborted, QStringLiteral("Transfer aborted"));
        ThrowReply(done, command);
    }
    if (OnWorkEnd)
        OnWorkEnd(mode);
}

QByteArray TFtpClient::ListRaw(const QString &path)
{
    TCallGuard guard(*this);
    return RawListing(path.isEmpty() ? QStringLiteral("LIST") : QStringLiteral("LIST ") + path);
}

bool TFtpClient::HasFeature(const QString &feature) const
{
    // NegotiateNameEncoding() stored the names in upper case, so the question is brought to the
    // same form.
    return FFeatures.contains(feature.toUpper());
}

QByteArray TFtpClient::MachineListRaw()
{
    TCallGuard guard(*this);
    return RawListing(QStringLiteral("MLSD"));
}

QByteArray TFtpClient::RawListing(const QString &command)
{
    // Checked before OpenData(), so a refused path leaves no data connection behind.
    CheckCommand(Encode(command));
    TData data;
    OpenData(data);
    QByteArray listing;
    const TSink sink = [&listing](const char *bytes, size_t n) {
        // Tested before the append, so the buffer does not pass the limit. The error carries code
        // 0, and ListFolder() therefore does not take it for a refused command.
        if (listing.size() + qsizetype(n) > MaxListingSize)
            throw EQxFtpError(QStringLiteral("The listing is too large"));
        listing.append(bytes, qsizetype(n));
    };
    // Listings are not progress the user watches.
    auto begin = std::move(OnWorkBegin);
    auto work = std::move(OnWork);
    auto end = std::move(OnWorkEnd);
    // Moving alone does not promise an empty callback, so they are cleared explicitly; Transfer()
    // tests them before each use.
    OnWorkBegin = nullptr;
    OnWork = nullptr;
    OnWorkEnd = nullptr;
    try {
        Transfer(command, data, &sink, nullptr, -1);
    } catch (...) {
        // The callbacks have to come back on the failure path too, or later file transfers would
        // report no progress.
        OnWorkBegin = std::move(begin);
        OnWork = std::move(work);
        OnWorkEnd = std::move(end);
        throw;
    }
    OnWorkBegin = std::move(begin);
    OnWork = std::move(work);
    OnWorkEnd = std::move(end);
    return listing;
}

// Tries MLSD, then "LIST -a", then plain LIST, and remembers for the session which of the first
// two the server takes. The three forms share one guard, so no other call comes between them.
TFtpListing TFtpClient::ListFolder(const QString &path, bool machineList)
{
    TCallGuard guard(*this);
    const QString argument = path.isEmpty() ? QString() : u' ' + path;
    // A refusal is a reply; anything else (a broken session) is no answer
    // about the command and goes to the caller.
    const auto refused = [this](const EQxFtpError &e) { return e.Code() >= 400 && FControl.IsOpen(); };
    TFtpListing listing;
    // Servers announce the machine listing as MLST in the feature list, though the command sent is
    // MLSD.
    if (machineList && FMachineList != TListForm::Refused && FFeatures.contains(QStringLiteral("MLST"))) {
        try {
            listing.Entries = ParseMachineList(RawListing(QStringLiteral("MLSD") + argument), FUtf8,
                                               &listing.FolderIdentity);
            FMachineList = TListForm::Accepted;
            listing.ShowsDotNames = true;
            listing.MachineList = true;
            // In the order LIST gives, which MLSD does not keep.
            std::stable_sort(listing.Entries.begin(), listing.Entries.end(),
                             [](const TFtpListEntry &a, const TFtpListEntry &b) { return a.Name < b.Name; });
            return listing;
        } catch (const EQxFtpError &e) {
            // Once MLSD has worked, a refusal is about this folder, for example a missing one, and
            // goes to the caller instead of starting the fallback.
            if (!refused(e) || FMachineList == TListForm::Accepted)
                throw;
            // A 4xx reply may pass: this call goes on with LIST, and the next one tries MLSD
            // again.
            if (e.Code() >= 500)
                FMachineList = TListForm::Refused;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (FListAll != TListForm::Refused) {
        try {
            bool dotNames = false;
            listing.Entries = ParseFtpList(RawListing(QStringLiteral("LIST -a") + argument), now, FUtf8, &dotNames);
            // A server that takes "-a" for a name may answer with nothing; a
            // plain LIST tells that apart from an empty folder.
            if (FListAll == TListForm::Accepted || !listing.Entries.isEmpty() || dotNames) {
                // Entries or dot names prove that "-a" was taken as an option, and from then on an
                // empty answer is believed as well.
                FListAll = TListForm::Accepted;
                listing.ShowsDotNames = dotNames;
                return listing;
            }
        } catch (const EQxFtpError &e) {
            if (!refused(e) || FListAll == TListForm::Accepted)
                throw;
            // Only a permanent refusal is final; the plain LIST says the rest.
            if (e.Code() >= 500)
                FListAll = TListForm::Refused;
        }
    }
    listing.Entries = ParseFtpList(RawListing(QStringLiteral("LIST") + argument), now, FUtf8);
    // Plain LIST shows entries where "LIST -a" brought none, so the option does not work here.
    // When both are empty nothing is proved, and the next folder tests again.
    if (FListAll == TListForm::Untried && !listing.Entries.isEmpty())
        FListAll = TListForm::Refused;
    return listing;
}

// Adds names that LIST shows and MLSD leaves out. They follow at the end, so the result is not
// sorted as a whole. The guard is taken by each ListFolder() call separately, so another thread's
// call may run between the two listings.
TFtpListing TFtpClient::ListWholeFolder(const QString &path)
{
    TFtpListing listing = ListFolder(path);
    if (!listing.MachineList)
        return listing;
    QSet<QString> names;
    for (const TFtpListEntry &entry : std::as_const(listing.Entries))
        names.insert(entry.Name);
    // The temporary listing lives until the loop ends, because the loop is bound to its member, so
    // its entries can be moved out.
    for (TFtpListEntry &entry : ListFolder(path, false).Entries)
        if (!names.contains(entry.Name))
            listing.Entries.append(std::move(entry));
    return listing;
}

// The other downloads end up here. An offset above 0 sends REST, which must be answered 3xx, and
// the sink then receives the bytes from that position on.
void TFtpClient::Get(const QString &remote, const TSink &sink, qint64 offset)
{
    TCallGuard guard(*this);
    EnsureType();
    // Names are checked before REST, so nothing half-done is left pending.
    const QString command = QStringLiteral("RETR ") + remote;
    CheckCommand(Encode(command));
    if (offset > 0)
        Expect(QStringLiteral("REST %1").arg(offset), {3});
    TData data;
    OpenData(data);
    Transfer(command, data, &sink, nullptr, -1);
}

namespace {

// "" for the first name of a kind, ".1", ".2", ... for the others.
QString VariantMark(int variant)
{
    return variant > 0 ? QStringLiteral(".%1").arg(variant) : QString();
}

} // namespace

// "/d/data.zip" gives "/d/.data.zip.part", and variant 2 gives "/d/.data.zip.2.part". The file
// lies beside the real target and not beside a link to it, which keeps the final rename within one
// folder.
QString TFtpClient::PartialFileName(const QString &localFile, int variant)
{
    const QFileInfo info(DownloadTarget(localFile));
    const QString readable = QStringLiteral(".") + info.fileName() + VariantMark(variant) + QStringLiteral(".part");
    // The limit counts encoded bytes: a name of non-ASCII letters reaches it with far fewer
    // characters.
    if (QFile::encodeName(readable).size() <= MaxFileNameBytes)
        return info.path() + u'/' + readable;
    // Too long for the file system: a short name the same file name always
    // gives, so a resume finds it again.
    return info.path() + u'/' +
           ShortTemporaryName(info.fileName(), QStringLiteral(".part-"), VariantMark(variant) + QStringLiteral(".part"));
}

QString TFtpClient::ShortTemporaryName(const QString &name, const QString &prefix, const QString &suffix)
{
    // 32 hex digits are the first 16 bytes of the hash. With ".part-" and ".part" around them the
    // name has 43 characters, whatever the length of the original.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return prefix + QString::fromLatin1(hash) + suffix;
}

QString TFtpClient::UploadTemporaryName(const QString &remote, int variant)
{
    // "pub/a.txt" splits into "pub/" and "a.txt" and gives "pub/.a.txt.upload". Without a slash
    // the index is -1, so the folder is empty and the name is the whole text.
    const qsizetype slash = remote.lastIndexOf(u'/');
    const QString folder = remote.left(slash + 1);
    const QString name = remote.mid(slash + 1);
    const QString readable = QStringLiteral(".") + name + VariantMark(variant) + QStringLiteral(".upload");
    if (readable.toUtf8().size() <= MaxFileNameBytes)
        return folder + readable;
    return folder + ShortTemporaryName(name, QStringLiteral(".upload-"), VariantMark(variant));
}

void TFtpClient::Get(const QString &remote, const QString &localFile, bool resume)
{
    TDownload how;
    how.Resume = resume;
    Get(remote, localFile, how);
}

void TFtpClient::Get(const QString &remote, const QString &localFile, const TDownload &how)
{
    // The bytes go to a partial file beside the target, put in its place once
    // the server confirms the whole transfer: a cut or stalled download leaves
    // the local file as it was, and a resume continues the partial file.
    const QString target = DownloadTarget(localFile);
    const QString partialName = how.Partial.isEmpty() ? PartialFileName(target) : how.Partial;
    // A private file's partial copy is private from its first byte.
    struct stat old
    {
    };
    // Just a regular file counts as replaced: its mode is carried over and the new data is synced
    // before the rename.
    const bool replaces =
        ::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions permissions =
        replaces ? owner
                 : owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther; // as the umask allows
    QFile partial(partialName);
    // A missing partial file has size 0, so a resume without one becomes a download from the
    // start.
    const qint64 offset = how.Resume ? std::max<qint64>(0, QFileInfo(partialName).size()) : 0;
    const auto fail = [&](const QString &why) {
        throw EQxFtpError(QStringLiteral("Cannot write %1: %2").arg(partialName, why));
    };
    // Opened when the first bytes arrive (or the transfer ends empty), so a
    // refused RETR leaves an earlier partial file as it was.
    const auto open = [&] {
        // The sink calls this for each chunk; after the first one there is nothing to do.
        if (partial.isOpen())
            return;
        // Append continues a resumed file, Truncate throws away an older partial one. Unbuffered
        // hands each write straight to the system, so a full disk shows at once and the sync below
        // covers all the data.
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                                         (offset > 0 ? QIODevice::Append : QIODevice::Truncate);
        if (!partial.open(mode, permissions))
            fail(partial.errorString());
        // The open mode may have been narrowed by the umask, so the old file's bits are set
        // explicitly, before the first byte is written. The mask cuts off the file type.
        if (replaces && ::fchmod(partial.handle(), old.st_mode & 07777) != 0)
            fail(QString::fromLocal8Bit(std::strerror(errno)));
    };
    qint64 received = 0;
    const TSink sink = [&](const char *data, size_t n) {
        open();
        if (partial.write(data, qint64(n)) != qint64(n))
            fail(partial.errorString());
        received += qint64(n);
    };
    // Takes the call guard itself, so this method must not hold it. A failed transfer throws here,
    // and the target is not touched.
    Get(remote, sink, offset);
    // For an empty remote file the sink never ran; this creates the empty file that the rename
    // needs.
    open();
    // A server may close the data connection early and still say 226: the
    // size it gave decides whether the file is whole.
    if (how.Size >= 0 && offset + received != how.Size) {
        // The partial file stays for a resume. With offset 1000, 500 bytes received and a size of
        // 2000, the sum 1500 fails the test.
        partial.close();
        const QString why = QStringLiteral("%1 of %2 bytes arrived; the server's size was not reached")
                                .arg(offset + received)
                                .arg(how.Size);
        Log("*** " + (remote + QStringLiteral(": ") + why).toUtf8());
        throw EQxFtpError(QStringLiteral("Transfer incomplete: %1").arg(why));
    }
    // On disk before it replaces an earlier file, so a crash cannot leave an
    // empty file where that one was; a new file has nothing to lose.
    if (replaces && ::fsync(partial.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    partial.close();
    // Within one folder rename() replaces the target in a single step, so other programs see
    // either the old file or the complete new one.
    if (::rename(QFile::encodeName(partialName).constData(),
                 QFile::encodeName(target).constData()) != 0)
        throw EQxFtpError(QStringLiteral("Cannot write %1: %2")
                              .arg(localFile, QString::fromLocal8Bit(std::strerror(errno))));
}

// The source fills the buffer and returns the number of bytes, 0 at the end. The announced size is
// passed to OnWorkBegin and limits nothing.
void TFtpClient::Put(const TSource &source, const QString &remote, bool append,
                     qint64 announcedSize)
{
    TCallGuard guard(*this);
    const QString command = (append ? QStringLiteral("APPE ") : QStringLiteral("STOR ")) + remote;
    CheckCommand(Encode(command));
    EnsureType();
    TData data;
    OpenData(data);
    Transfer(command, data, nullptr, &source, announcedSize);
}

// `fromOffset` just moves the start in the local file; the server is not told. To continue an
// upload, `append` has to be set along with it.
void TFtpClient::Put(const QString &localFile, const QString &remote, bool append,
                     qint64 fromOffset)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EQxFtpError(QStringLiteral("Cannot read %1: %2").arg(localFile, file.errorString()));
    if (fromOffset > 0 && !file.seek(fromOffset))
        throw EQxFtpError(QStringLiteral("Cannot read %1: %2").arg(localFile, file.errorString()));
    const TSource source = [&file, &localFile](char *data, size_t n) -> size_t {
        const qint64 got = file.read(data, qint64(n));
        // Thrown before the cast, which would turn -1 into a huge byte count.
        if (got < 0)
            throw EQxFtpError(
                QStringLiteral("Cannot read %1: %2").arg(localFile, file.errorString()));
        return size_t(got);
    };
    // Announces what is left to send: 1000 bytes from offset 400 give 600. An offset beyond the
    // end gives 0.
    Put(source, remote, append, std::max<qint64>(0, file.size() - fromOffset));
}

TFtpLogFile::~TFtpLogFile()
{
    Close();
}

// Appends to an existing log and closes one opened before. On failure the descriptor is negative,
// and Write() then does nothing.
bool TFtpLogFile::Open(const QString &fileName)
{
    std::lock_guard guard(FLock);
    if (FFd >= 0)
        ::close(FFd);
    FFd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                 0600);
    if (FFd >= 0)
        ::fchmod(FFd, 0600); // an older file may have been readable by others
    return FFd >= 0;
}

void TFtpLogFile::Close()
{
    std::lock_guard guard(FLock);
    if (FFd >= 0)
        ::close(FFd);
    // Marks the file as closed, so a second Close(), as from the destructor, does not close a
    // descriptor that meanwhile belongs to something else.
    FFd = -1;
}

bool TFtpLogFile::IsOpen() const
{
    std::lock_guard guard(FLock);
    return FFd >= 0;
}

void TFtpLogFile::Write(const QByteArray &line)
{
    // Held for the whole line, so lines from two threads do not mix.
    std::lock_guard guard(FLock);
    if (FFd < 0)
        return;
    QByteArray out = line;
    out.append("\r\n");
    const char *p = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        // write() may take just a part of the data; the loop then goes on with the rest.
        const ssize_t n = ::write(FFd, p, size_t(left));
        if (n <= 0)
            return; // a log that cannot be written must not stop the session
        p += n;
        left -= n;
    }
}

} // namespace qx

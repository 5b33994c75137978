/*
 * Carries the bytes of one FTP connection over a non-blocking socket, in plain text or through
 * OpenSSL. A channel gets its socket from Connect, Listen or Adopt; StartTls and StopTls then
 * switch encryption on and off over that same socket. Reads and writes try the call first and wait
 * only when it would block, in short poll slices that notice the interrupt flag, and timeouts are
 * thrown as EQxFtpError. ReadLine and ReadSome share one read-ahead buffer. FLock covers changes
 * of the descriptor, because another thread may shut it down or test it.
 */
#include "remote/FtpChannel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace qx {

namespace {

// Longest single sleep in poll(): how soon an interrupt is noticed at worst.
constexpr int SliceMs = 100;

QString SysError(const char *doing, int err)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(doing),
                                        QString::fromLocal8Bit(std::strerror(err)));
}

void SetNonBlocking(int fd)
{
    // The wait loops rely on calls that return at once; on a blocking socket, recv or SSL_read
    // could sleep past the deadline and the interrupt flag.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Turns off Nagle's delay, so short writes such as command lines leave at once.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Compares addresses only and ignores ports, since a peer's second connection comes from another
// port. Families other than IPv4 and IPv6 never match.
bool SameHost(const sockaddr_storage &a, const sockaddr_storage &b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in &>(a).sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in &>(b).sin_addr.s_addr;
    if (a.ss_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6 &>(a).sin6_addr,
                           &reinterpret_cast<const sockaddr_in6 &>(b).sin6_addr,
                           sizeof(in6_addr)) == 0;
    return false;
}

} // namespace

QString OpenSslErrors()
{
    // Reading the queue also empties it, so a second call returns an empty text unless new errors
    // have arrived.
    QStringList parts;
    while (unsigned long e = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        parts << QString::fromLatin1(text);
    }
    return parts.join(QStringLiteral("; "));
}

TFtpChannel::TFtpChannel(const std::atomic<bool> &interrupted) : FInterrupted(interrupted) {}

TFtpChannel::~TFtpChannel()
{
    // Not graceful, so destruction never waits for the network.
    Close(false);
}

void TFtpChannel::CheckInterrupted() const
{
    if (FInterrupted.load())
        throw EQxFtpError(QStringLiteral("Interrupted"));
}

void TFtpChannel::WaitFor(TWait what, int timeoutMs, const char *doing)
{
    WaitUntil(what, TFtpClock::now() + std::chrono::milliseconds(timeoutMs), doing);
}

// The deadline is absolute, so a caller that waits several times for one result cannot stretch its
// total time.
void TFtpChannel::WaitUntil(TWait what, TFtpClock::time_point deadline, const char *doing)
{
    for (;;) {
        CheckInterrupted();
        if (FFd < 0)
            throw EQxFtpError(QStringLiteral("Not connected"));
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TFtpClock::now())
                .count();
        if (left <= 0)
            throw EQxFtpError(QStringLiteral("Timed out %1").arg(QString::fromLatin1(doing)));
        // With 250 ms left the polls last at most 100, 100 and 50 ms, and the interrupt flag is
        // read before each one. A signal (EINTR) simply starts the next round.
        pollfd p{FFd, short(what == TWait::Read ? POLLIN : POLLOUT), 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left, SliceMs)));
        if (n > 0)
            return; // readable, writable, or an error the next call reports
        if (n < 0 && errno != EINTR)
            throw EQxFtpError(SysError("poll", errno));
    }
}

void TFtpChannel::Connect(const sockaddr *address, socklen_t length, int timeoutMs)
{
    Close(false);
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EQxFtpError(SysError("socket", errno));
    SetNonBlocking(fd);
    {
        // The descriptor is published before connecting, so ShutdownFromOtherThread can reach a
        // pending attempt. If the attempt fails, FFd still owns the socket until the next Close.
        std::lock_guard guard(FLock);
        FFd = fd;
    }
    if (::connect(fd, address, length) == 0)
        return;
    if (errno != EINPROGRESS)
        throw EQxFtpError(SysError("connect", errno));
    WaitFor(TWait::Write, timeoutMs, "connecting");
    // A socket also becomes writable when connecting has failed; SO_ERROR tells the two apart.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0)
        throw EQxFtpError(SysError("connect", err));
}

// Takes ownership of an open descriptor: Close or the destructor will close it, so the caller must
// not.
void TFtpChannel::Adopt(int fd)
{
    Close(false);
    SetNonBlocking(fd);
    std::lock_guard guard(FLock);
    FFd = fd;
}

void TFtpChannel::Listen(const sockaddr *address, socklen_t length)
{
    Close(false);
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EQxFtpError(SysError("socket", errno));
    {
        std::lock_guard guard(FLock);
        FFd = fd;
    }
    SetNonBlocking(fd);
    if (::bind(fd, address, length) != 0)
        throw EQxFtpError(SysError("bind", errno));
    if (::listen(fd, 1) != 0)
        throw EQxFtpError(SysError("listen", errno));
}

void TFtpChannel::Accept(TFtpChannel &target, const sockaddr_storage &expectedPeer, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole loop, so refused peers do not restart the timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The floor of 1 keeps the argument positive once time is up and leaves the timeout error
        // to WaitFor.
        WaitFor(TWait::Read, int(std::max<long long>(left, 1)), "waiting for the data connection");
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(FFd, reinterpret_cast<sockaddr *>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            // The pending connection can vanish between poll and accept, which is no failure of
            // the listening socket; wait for the next one.
            if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED)
                continue;
            throw EQxFtpError(SysError("accept", errno));
        }
        // Only the server may open the data connection; anyone else is turned away.
        if (!SameHost(peer, expectedPeer)) {
            ::close(fd);
            continue;
        }
        // The accepted socket belongs to the target from here on; this channel keeps listening
        // until it is closed.
        target.Adopt(fd);
        return;
    }
}

void TFtpChannel::ThrowTls(const char *doing, int ret)
{
    // SSL_get_error looks at the error queue, so it must run before OpenSslErrors empties it.
    const int err = FSsl ? SSL_get_error(FSsl, ret) : SSL_ERROR_SSL;
    QString detail = OpenSslErrors();
    if (err == SSL_ERROR_SYSCALL && detail.isEmpty())
        detail = errno ? QString::fromLocal8Bit(std::strerror(errno))
                       : QStringLiteral("connection closed");
    // A failed certificate check surfaces as a general protocol error; the verify result gives the
    // more useful reason.
    if (FSsl && err == SSL_ERROR_SSL) {
        const long verify = SSL_get_verify_result(FSsl);
        if (verify != X509_V_OK)
            detail = QStringLiteral("certificate verification failed: %1")
                         .arg(QString::fromLatin1(X509_verify_cert_error_string(verify)));
    }
    // A shutdown from the other thread also shows up as a TLS error, so an interrupt is reported
    // first.
    CheckInterrupted();
    throw EQxFtpError(QStringLiteral("TLS error %1: %2").arg(QString::fromLatin1(doing), detail));
}

void TFtpChannel::StartTls(SSL_CTX *context, const QByteArray &host, SSL_SESSION *reuse,
                           int timeoutMs)
{
    // Old entries in this thread's error queue would make SSL_get_error misjudge the next call,
    // hence the clearing before TLS calls.
    ERR_clear_error();
    FSsl = SSL_new(context);
    if (!FSsl)
        throw EQxFtpError(QStringLiteral("TLS: %1").arg(OpenSslErrors()));
    SSL_set_fd(FSsl, FFd);
    // An empty host sets neither the server name nor the name to match.
    if (!host.isEmpty()) {
        in6_addr probe;
        const bool isAddress = ::inet_pton(AF_INET, host.constData(), &probe) == 1 ||
                               ::inet_pton(AF_INET6, host.constData(), &probe) == 1;
        X509_VERIFY_PARAM *param = SSL_get0_param(FSsl);
        // An address is matched against the certificate's IP entries; the server name extension is
        // sent for host names only.
        if (isAddress) {
            X509_VERIFY_PARAM_set1_ip_asc(param, host.constData());
        } else {
            SSL_set_tlsext_host_name(FSsl, host.constData());
            SSL_set1_host(FSsl, host.constData());
        }
    }
    // Must be set before SSL_connect to resume a session. Many FTP servers accept a data
    // connection only if it resumes the control connection's session.
    if (reuse)
        SSL_set_session(FSsl, reuse);
    // Bytes read ahead in plain text before the handshake would be lost.
    FBuffer.clear();
    FBufferPos = 0;
    for (;;) {
        const int ret = SSL_connect(FSsl);
        if (ret == 1)
            return;
        const int err = SSL_get_error(FSsl, ret);
        // The timeout applies to each wait, not to the handshake as a whole.
        if (err == SSL_ERROR_WANT_READ)
            WaitFor(TWait::Read, timeoutMs, "in the TLS handshake");
        else if (err == SSL_ERROR_WANT_WRITE)
            WaitFor(TWait::Write, timeoutMs, "in the TLS handshake");
        else
            ThrowTls("in the handshake", ret);
    }
}

void TFtpChannel::StopTls(int timeoutMs)
{
    if (!FSsl)
        return;
    // Send our close_notify, then wait for the server's, so no TLS record is
    // left in the socket when plain text follows.
    for (int round = 0; round < 64; ++round) {
        const int ret = SSL_shutdown(FSsl);
        if (ret == 1)
            break;
        if (ret == 0)
            continue; // ours sent; call again to read theirs
        const int err = SSL_get_error(FSsl, ret);
        if (err == SSL_ERROR_WANT_READ)
            WaitFor(TWait::Read, timeoutMs, "ending TLS");
        else if (err == SSL_ERROR_WANT_WRITE)
            WaitFor(TWait::Write, timeoutMs, "ending TLS");
        else
            ThrowTls("ending TLS", ret);
    }
    // Frees only the TLS state. SSL_set_fd leaves the descriptor's ownership here, so the socket
    // stays open for plain text.
    SSL_free(FSsl);
    FSsl = nullptr;
}

size_t TFtpChannel::ReadSome(char *data, size_t size, int timeoutMs)
{
    // ReadLine may have fetched bytes beyond its line; they come first, or data would arrive out
    // of order. The result may be shorter than size, as the socket is not touched here.
    if (FBufferPos < FBuffer.size()) {
        const size_t n = std::min<size_t>(size, size_t(FBuffer.size() - FBufferPos));
        std::memcpy(data, FBuffer.constData() + FBufferPos, n);
        FBufferPos += qsizetype(n);
        return n;
    }
    return RawRead(data, size, TFtpClock::now() + std::chrono::milliseconds(timeoutMs));
}

// Returns at least one byte, or 0 at the end of the stream; it bypasses FBuffer, so callers use up
// the buffer first.
size_t TFtpChannel::RawRead(char *data, size_t size, TFtpClock::time_point deadline)
{
    for (;;) {
        CheckInterrupted();
        if (FFd < 0)
            throw EQxFtpError(QStringLiteral("Not connected"));
        if (FSsl) {
            ERR_clear_error();
            // SSL_read takes an int, so the size is capped at 1 GiB.
            const int ret = SSL_read(FSsl, data, int(std::min<size_t>(size, 1 << 30)));
            if (ret > 0)
                return size_t(ret);
            const int err = SSL_get_error(FSsl, ret);
            if (err == SSL_ERROR_ZERO_RETURN)
                return 0;
            // A TLS read may have to write first, and a write may have to read, so the wait
            // follows what OpenSSL asks for and not the direction of the call.
            if (err == SSL_ERROR_WANT_READ)
                WaitUntil(TWait::Read, deadline, "reading");
            else if (err == SSL_ERROR_WANT_WRITE)
                WaitUntil(TWait::Write, deadline, "reading");
            else if (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0)
                return 0; // the peer closed without close_notify
            else
                ThrowTls("reading", ret);
        } else {
            const ssize_t n = ::recv(FFd, data, size, 0);
            if (n >= 0)
                return size_t(n);
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                WaitUntil(TWait::Read, deadline, "reading");
            else if (errno != EINTR) {
                CheckInterrupted();
                throw EQxFtpError(SysError("read", errno));
            }
        }
    }
}

// The timeout starts anew at each wait, so a slow peer that keeps accepting data may take longer
// in total.
void TFtpChannel::WriteAll(const char *data, size_t size, int timeoutMs)
{
    while (size > 0) {
        CheckInterrupted();
        if (FFd < 0)
            throw EQxFtpError(QStringLiteral("Not connected"));
        if (FSsl) {
            ERR_clear_error();
            const int ret = SSL_write(FSsl, data, int(std::min<size_t>(size, 1 << 30)));
            // Only success moves data and size. After a wait the same buffer is offered again, as
            // OpenSSL requires for a repeated SSL_write.
            if (ret > 0) {
                data += ret;
                size -= size_t(ret);
                continue;
            }
            const int err = SSL_get_error(FSsl, ret);
            if (err == SSL_ERROR_WANT_READ)
                WaitFor(TWait::Read, timeoutMs, "writing");
            else if (err == SSL_ERROR_WANT_WRITE)
                WaitFor(TWait::Write, timeoutMs, "writing");
            else
                ThrowTls("writing", ret);
        } else {
            // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise
            // SIGPIPE, which ends the process by default.
            const ssize_t n = ::send(FFd, data, size, MSG_NOSIGNAL);
            if (n >= 0) {
                data += n;
                size -= size_t(n);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitFor(TWait::Write, timeoutMs, "writing");
            } else if (errno != EINTR) {
                CheckInterrupted();
                throw EQxFtpError(SysError("write", errno));
            }
        }
    }
}

// Returns one line without its line end and keeps the rest: from "220 ok\r\n331" it returns "220
// ok" and leaves "331" for the next read.
QByteArray TFtpChannel::ReadLine(int maxLength, TFtpClock::time_point deadline)
{
    for (;;) {
        const qsizetype nl = FBuffer.indexOf('\n', FBufferPos);
        if (nl >= 0) {
            QByteArray line = FBuffer.mid(FBufferPos, nl - FBufferPos);
            FBufferPos = nl + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.size() > maxLength)
                throw EQxFtpError(QStringLiteral("Reply line too long"));
            return line;
        }
        // Stops a line that never ends. Unread data stays within maxLength before each read, so
        // the buffer cannot grow past maxLength + 4096 bytes.
        if (FBuffer.size() - FBufferPos > maxLength)
            throw EQxFtpError(QStringLiteral("Reply line too long"));
        // Drops the consumed front before appending, otherwise the buffer would grow with each
        // line read.
        if (FBufferPos > 0) {
            FBuffer.remove(0, FBufferPos);
            FBufferPos = 0;
        }
        // Also where bytes keep coming without a wait in between.
        if (TFtpClock::now() >= deadline)
            throw EQxFtpError(QStringLiteral("Timed out reading"));
        char chunk[4096];
        const size_t n = RawRead(chunk, sizeof chunk, deadline);
        // A partial line before the end of the stream is not returned; the caller gets the error
        // instead.
        if (n == 0)
            throw EQxFtpError(QStringLiteral("Connection closed by the server"));
        FBuffer.append(chunk, qsizetype(n));
    }
}

void TFtpChannel::Close(bool graceful, int timeoutMs)
{
    if (FSsl) {
        if (graceful && FFd >= 0 && !FInterrupted.load()) {
            // Our close_notify tells the peer the data ended here and was not
            // cut; the peer's answer is not waited for.
            ERR_clear_error();
            for (int round = 0; round < 64; ++round) {
                const int ret = SSL_shutdown(FSsl);
                // 0 means our close_notify is sent and 1 that the peer's has arrived too; either
                // is enough here.
                if (ret >= 0)
                    break;
                if (SSL_get_error(FSsl, ret) != SSL_ERROR_WANT_WRITE)
                    break;
                // A timeout or interrupt must not escape, or the TLS state and the socket below
                // would not be released.
                try {
                    WaitFor(TWait::Write, timeoutMs, "closing");
                } catch (const EQxFtpError &) {
                    break;
                }
            }
        }
        SSL_free(FSsl);
        FSsl = nullptr;
        ERR_clear_error();
    }
    // Closing and resetting happen under one lock; otherwise the other thread could shut down a
    // descriptor number the system has already given to another socket.
    std::lock_guard guard(FLock);
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    // Leftover bytes must not be read as the start of the next connection.
    FBuffer.clear();
    FBufferPos = 0;
}

// Looks without waiting or consuming data. It can be true while received bytes are still unread,
// and a channel without a socket counts as closed.
bool TFtpChannel::PeerClosed() const
{
    std::lock_guard guard(FLock);
    if (FFd < 0)
        return true;
    pollfd p{FFd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

void TFtpChannel::ShutdownFromOtherThread()
{
    std::lock_guard guard(FLock);
    // Shuts down but does not close: waits on the socket wake up, while the descriptor stays valid
    // until its owner calls Close.
    if (FFd >= 0)
        ::shutdown(FFd, SHUT_RDWR);
}

// After Listen on port 0 this gives the port the system chose. If the call fails, the result stays
// zeroed.
sockaddr_storage TFtpChannel::LocalAddress() const
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(FFd, reinterpret_cast<sockaddr *>(&a), &len);
    return a;
}

// On failure the family stays 0, which SameHost never matches.
sockaddr_storage TFtpChannel::PeerAddress() const
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getpeername(FFd, reinterpret_cast<sockaddr *>(&a), &len);
    return a;
}

} // namespace qx

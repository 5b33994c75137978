#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include <sys/socket.h>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_session_st SSL_SESSION;

namespace qx {

// A failed FTP operation: the transport broke or timed out, or the server
// answered with an error. Code is the reply code, 0 for a transport fault.
class EQxFtpError : public std::runtime_error
{
public:
    EQxFtpError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), FCode(code)
    {
    }
    int Code() const { return FCode; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    int FCode;
};

using TFtpClock = std::chrono::steady_clock;

// One TCP connection, optionally wrapped in TLS, with blocking-style calls
// over a non-blocking socket: every wait is a poll() bounded by a time-out
// and cut into short slices, so a flag set from another thread ends it.
class TFtpChannel
{
public:
    explicit TFtpChannel(const std::atomic<bool> &interrupted);
    ~TFtpChannel();
    TFtpChannel(const TFtpChannel &) = delete;
    TFtpChannel &operator=(const TFtpChannel &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    // The peer closed or reset the connection (looked at without reading).
    bool PeerClosed() const;
    int Fd() const { return FFd; }
    bool IsTls() const { return FSsl != nullptr; }
    SSL *Ssl() const { return FSsl; }

    void Connect(const sockaddr *address, socklen_t length, int timeoutMs);
    // Takes over a connected socket (an accepted active-mode connection).
    void Adopt(int fd);
    // Listens on `address` (port 0: any free port) for one active-mode connection.
    void Listen(const sockaddr *address, socklen_t length);
    // Accepts one connection on a listening channel into `target`; only a peer
    // with the address `expectedPeer` is taken.
    void Accept(TFtpChannel &target, const sockaddr_storage &expectedPeer, int timeoutMs);

    // TLS client handshake; `reuse` is a session to resume (may be null).
    void StartTls(SSL_CTX *context, const QByteArray &host, SSL_SESSION *reuse, int timeoutMs);
    // Ends TLS with close_notify and goes on in plain text on the same socket.
    void StopTls(int timeoutMs);

    // Up to `size` bytes; 0 at the end of the stream.
    size_t ReadSome(char *data, size_t size, int timeoutMs);
    void WriteAll(const char *data, size_t size, int timeoutMs);
    // A line without its CR LF; throws when it grows beyond `maxLength` or
    // is not whole by `deadline`, however the bytes trickle in.
    QByteArray ReadLine(int maxLength, TFtpClock::time_point deadline);
    bool HasBufferedData() const { return FBufferPos < FBuffer.size(); }

    // Orderly close (TLS close_notify when `graceful`).
    void Close(bool graceful = false, int timeoutMs = 2000);
    // Safe from any thread: wakes every blocked call on this channel.
    void ShutdownFromOtherThread();

    sockaddr_storage LocalAddress() const;
    sockaddr_storage PeerAddress() const;

private:
    enum class TWait
    {
        Read,
        Write
    };
    void WaitFor(TWait what, int timeoutMs, const char *doing);
    void WaitUntil(TWait what, TFtpClock::time_point deadline, const char *doing);
    [[noreturn]] void ThrowTls(const char *doing, int ret);
    void CheckInterrupted() const;
    size_t RawRead(char *data, size_t size, TFtpClock::time_point deadline);

    const std::atomic<bool> &FInterrupted;
    mutable std::mutex FLock; // guards FFd against a shutdown from another thread
    std::atomic<int> FFd{-1};
    SSL *FSsl = nullptr;
    QByteArray FBuffer;
    qsizetype FBufferPos = 0;
};

// Text of the last OpenSSL errors, emptied from the queue.
QString OpenSslErrors();

} // namespace qx

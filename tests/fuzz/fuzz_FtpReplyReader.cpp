// fuzz-libs: qx_remote
// The FTP reply reader on any bytes a server may send on the control
// connection: each reply comes out whole and within its bounds, or the
// reader stops with an error; never a crash, a hang or a log that grows
// without bound.
#include "remote/FtpReply.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace qx;

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_FtpReplyReader: %s\n", what);
        std::abort();
    }
}

// Sends as much as `flags` lets through; the count sent.
size_t Send(int fd, const uint8_t *data, size_t size, int flags)
{
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | flags);
        if (n <= 0)
            break; // full (without waiting), or the reader gave up and closed its end
        sent += size_t(n);
    }
    return sent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    // The server says everything, then hangs up. What the socket holds goes
    // at once; only a longer input needs a thread to send the rest.
    const size_t first = Send(fds[1], data, size, MSG_DONTWAIT);
    std::thread server;
    if (first == size)
        ::close(fds[1]);
    else
        server = std::thread([&] {
            Send(fds[1], data + first, size - first, 0);
            ::close(fds[1]);
        });
    const std::atomic<bool> interrupted{false};
    TFtpChannel channel(interrupted);
    channel.Adopt(fds[0]);
    const bool utf8 = size > 0 && (data[0] & 1);
    // What one call may log: the replies it reads, each its share and a last line.
    constexpr int MostLoggedPerCall = (MaxPreliminaryReplies + 1) * (MaxLoggedReplyLines + 1);
    int logged = 0;
    const TFtpLogger log = [&logged](const QByteArray &line) {
        ++logged;
        Check(line.size() <= MaxLoggedLineBytes + 16, "a logged line beyond its bound");
    };
    try {
        for (int call = 0;; ++call) {
            logged = 0;
            // Both the reader of a single reply and the one that passes over waits.
            const TFtpReply reply = call % 2 ? ReadFtpFinalReply(channel, 5000, utf8, log)
                                             : ReadFtpReply(channel, 5000, utf8, log);
            Check(reply.Code >= 100 && reply.Code <= 599, "a code out of range");
            Check(call % 2 == 0 || reply.Code >= 200, "a preliminary reply taken for a final one");
            Check(!reply.Lines.isEmpty() && reply.Lines.size() <= MaxReplyLines,
                  "a reply of too many lines");
            Check(logged <= MostLoggedPerCall, "a reply that logged too much");
        }
    } catch (const EQxFtpError &) {
        // Every malformed, oversized or cut-off reply ends here.
    }
    channel.Close();
    if (server.joinable())
        server.join();
    return 0;
}

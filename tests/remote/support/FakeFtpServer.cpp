/*
 * A small FTP server on the loopback address that tests run inside their own process. Start opens
 * the control socket and a worker thread; Run accepts one session after another, and Serve answers
 * its commands until the client quits, falls silent or the script ends the session. The script
 * replaces replies and makes transfers stall, break off or come up short. Files and the command
 * log are shared with the test's thread under FLock, and FStop is polled in the waits so that Stop
 * can end the thread.
 */
#include "support/FakeFtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace qx::test {

namespace {

int ListenLocal()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, which asks the system for a free one; PortOf reads it back. Tests
    // running side by side thus do not collide.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 4);
    return fd;
}

int PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

// Waits for `fd` to be readable, checking `stop` every 50 ms.
bool WaitReadable(int fd, const std::atomic<bool> &stop, int timeoutMs = 20000)
{
    // Time is counted in polls of 50 ms, so a timeout of 100 means two polls. A closed connection
    // also counts as readable, and the caller's recv then reports the end.
    for (int waited = 0; waited < timeoutMs && !stop.load(); waited += 50) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0)
            return true;
    }
    return false;
}

// `arg` taken from `folder`, with "." and ".." resolved ("/" at the top).
QString Resolve(const QString &folder, const QString &arg)
{
    // From "/a/b", the argument "../c" gives "/a/c" and "/c" gives "/c". An empty argument gives
    // the folder itself, since empty parts are skipped.
    const QString joined = arg.startsWith(u'/') ? arg : folder + u'/' + arg;
    QStringList parts;
    for (const QString &part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        }
        else if (part != QLatin1String("."))
            parts << part;
    }
    return u'/' + parts.join(u'/');
}

} // namespace

TFakeFtpServer::TFakeFtpServer() = default;

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// process.
TFakeFtpServer::~TFakeFtpServer()
{
    Stop();
}

int TFakeFtpServer::Start(const TScript &script)
{
    FScript = script;
    // The socket is listening before the port is returned, so a client may connect at once and
    // wait in the queue until the thread accepts it.
    FListen = ListenLocal();
    FThread = std::thread([this] { Run(); });
    return PortOf(FListen);
}

void TFakeFtpServer::Stop()
{
    // Flag, join, close: the worker polls FListen, so the descriptor must stay open until the
    // thread has ended. A second call finds nothing to join or close. The flag stays set, so one
    // object is good for one Start.
    FStop.store(true);
    if (FThread.joinable())
        FThread.join();
    if (FListen >= 0)
        ::close(FListen);
    FListen = -1;
}

void TFakeFtpServer::PutFile(const QString &name, const QByteArray &data)
{
    // The name has to be the one Serve will look up: a resolved path such as "/dir/a" if the
    // script sets FilesByPath, otherwise the argument just as the client sends it.
    std::lock_guard guard(FLock);
    FFiles[name] = data;
}

QByteArray TFakeFtpServer::File(const QString &name) const
{
    std::lock_guard guard(FLock);
    // An unknown name gives an empty array, just like an empty file; Files can tell the two apart.
    return FFiles.value(name);
}

QHash<QString, QByteArray> TFakeFtpServer::Files() const
{
    std::lock_guard guard(FLock);
    return FFiles;
}

QStringList TFakeFtpServer::Commands() const
{
    std::lock_guard guard(FLock);
    return FCommands;
}

bool TFakeFtpServer::SendAll(int fd, const QByteArray &data)
{
    qsizetype at = 0;
    while (at < data.size()) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of a
        // signal that would kill the test process.
        const ssize_t n = ::send(fd, data.constData() + at, size_t(data.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

void TFakeFtpServer::SendListing(int control, const QByteArray &listing)
{
    SendAll(control, "150 Here it comes\r\n");
    // The 226 below is sent even if the client never opened the data connection.
    const int data = AcceptData();
    if (data >= 0) {
        SendAll(data, listing);
        ::close(data);
    }
    SendAll(control, "226 Done\r\n");
}

bool TFakeFtpServer::SendScripted(int fd, const QByteArray &data)
{
    if (!data.startsWith("<drip>"))
        return SendAll(fd, data);
    // The six characters of the marker are cut off and the rest goes out byte by byte, 20 bytes at
    // 50 ms taking about a second. FStop is checked before each byte so that a long drip does not
    // hold up Stop.
    for (char c : data.mid(6)) {
        if (FStop.load() || !SendAll(fd, QByteArray(1, c)))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(FScript.DripMs));
    }
    return true;
}

int TFakeFtpServer::AcceptData()
{
    if (FDataListen < 0 || !WaitReadable(FDataListen, FStop, 5000))
        return -1;
    const int fd = ::accept(FDataListen, nullptr, nullptr);
    ::close(FDataListen);
    FDataListen = -1;
    return fd;
}

void TFakeFtpServer::Run()
{
    while (!FStop.load()) {
        if (!WaitReadable(FListen, FStop, 100))
            continue;
        const int control = ::accept(FListen, nullptr, nullptr);
        if (control >= 0) {
            Serve(control);
            ::close(control);
        }
        // A data socket that the last session opened but did not use must not be picked up by the
        // next.
        if (FDataListen >= 0)
            ::close(FDataListen);
        FDataListen = -1;
    }
}

void TFakeFtpServer::Serve(int control)
{
    if (!SendScripted(control, FScript.Greeting))
        return;
    // Folder, restart offset and rename source belong to one session and start afresh, while files
    // and the command log outlive it. Below, `return` ends the session and `continue` goes on to
    // the next command.
    QByteArray buffer;
    qint64 restOffset = 0;
    QString folder = QStringLiteral("/");
    QString renameFrom;
    for (;;) {
        qsizetype nl;
        // One read may bring several commands or part of one. From "PWD\r\nTY" the first command
        // is taken and "TY" stays in the buffer until the rest arrives.
        while ((nl = buffer.indexOf("\r\n")) < 0) {
            if (!WaitReadable(control, FStop))
                return;
            char chunk[4096];
            const ssize_t n = ::recv(control, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, n);
        }
        const QByteArray line = buffer.left(nl);
        buffer.remove(0, nl + 2);
        {
            // Logged before any reply, so a client that has its answer will find the command in
            // Commands.
            std::lock_guard guard(FLock);
            FCommands << QString::fromLatin1(line); // one character per byte
        }
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        // All after the first space is the argument, so names may contain spaces.
        const QString arg = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
        const QString file = FScript.FilesByPath ? Resolve(folder, arg) : arg;

        // A scripted reply goes before the built-in handling, which is then skipped with its
        // effects. It is looked up by the upper case verb and must bring its own line ends.
        if (FScript.Raw.contains(verb)) {
            QByteArray raw = FScript.Raw.value(verb);
            if (raw == "<silent>")
                continue;
            // The seven characters of the marker are removed, the rest is sent, and the session
            // ends after it.
            const bool close = raw.endsWith("<close>");
            if (close)
                raw.chop(7);
            SendScripted(control, raw);
            if (close)
                return;
            continue;
        }
        const auto reply = [&](const QByteArray &text) { return SendAll(control, text + "\r\n"); };
        if (verb == "USER") {
            reply("331 Password please");
        } else if (verb == "PASS") {
            reply("230 Logged in");
        } else if (verb == "TYPE" || verb == "NOOP") {
            reply("200 OK");
        } else if (verb == "PWD") {
            reply("257 \"" + folder.toUtf8() + "\" is the current folder");
        } else if (verb == "CWD") {
            const QString target = Resolve(folder, arg);
            // A refused folder leaves the current one unchanged.
            if (FScript.RefuseCwd.contains(target)) {
                reply("550 " + arg.toUtf8() + ": No such folder");
            } else {
                folder = target;
                reply("250 OK");
            }
        } else if (verb == "CDUP") {
            folder = Resolve(folder, QStringLiteral(".."));
            reply("250 OK");
        } else if (verb == "FEAT" && !FScript.Features.isEmpty()) {
            // The reply opens with "211-", each feature line starts with a space, and "211 "
            // closes it. With no features scripted, the command ends in the 502 at the bottom.
            QByteArray text = "211-Features:\r\n";
            for (const QByteArray &feature : std::as_const(FScript.Features))
                text += ' ' + feature + "\r\n";
            SendAll(control, text + "211 End\r\n");
        } else if (verb == "MLSD" && std::any_of(FScript.Features.cbegin(), FScript.Features.cend(),
                                                 [](const QByteArray &f) { return f.startsWith("MLST"); })) {
            SendListing(control, FScript.MachineListing);
        } else if (verb == "DELE" || verb == "RMD" || verb == "MKD") {
            // Only DELE touches the stored files, and it succeeds for unknown names too. RMD and
            // MKD are just acknowledged.
            if (verb == "DELE") {
                std::lock_guard guard(FLock);
                FFiles.remove(file);
            }
            reply("250 Done");
        } else if (verb == "RNFR" && !FScript.RefuseRename) {
            std::lock_guard guard(FLock);
            // The name is kept even when the file is missing; RNTO looks it up again and refuses.
            renameFrom = file;
            reply(FFiles.contains(file) ? "350 Ready for RNTO" : "550 No such file");
        } else if (verb == "RNTO" && !FScript.RefuseRename) {
            std::lock_guard guard(FLock);
            if (renameFrom.isEmpty() || !FFiles.contains(renameFrom)) {
                reply("503 RNFR first");
            } else {
                // The right side is evaluated first, so the old entry is gone before the new slot
                // is made. A file already under the new name is replaced.
                FFiles[file] = FFiles.take(renameFrom);
                reply("250 Renamed");
            }
            renameFrom.clear();
        } else if (verb == "QUIT") {
            reply("221 Bye");
            return;
        } else if (verb == "EPSV") {
            // A client may ask again without having used the last socket, so that one is closed
            // first.
            if (FDataListen >= 0)
                ::close(FDataListen);
            FDataListen = ListenLocal();
            reply("229 Entering Extended Passive Mode (|||" +
                  QByteArray::number(PortOf(FDataListen)) + "|)");
        } else if (verb == "PASV") {
            if (FDataListen >= 0)
                ::close(FDataListen);
            FDataListen = ListenLocal();
            // The port is sent as two numbers, high byte first: 50000 becomes 195,80, as 195 * 256
            // + 80.
            const int port = PortOf(FDataListen);
            // The address named is somebody else's: clients must use the control peer.
            reply("227 Entering Passive Mode (10,255,255,1," + QByteArray::number(port / 256) +
                  "," + QByteArray::number(port % 256) + ")");
        } else if (verb == "REST") {
            // Kept until a later RETR uses it up. Text that is not a number counts as 0.
            restOffset = arg.toLongLong();
            reply("350 Restarting");
        } else if (verb == "SIZE") {
            std::lock_guard guard(FLock);
            if (FScript.RefuseSize || !FFiles.contains(file))
                reply("550 " + arg.toUtf8() + ": not a plain file");
            else
                reply("213 " + QByteArray::number(FFiles.value(file).size()));
        } else if (verb == "MDTM") {
            reply(FScript.RefuseMdtm ? "500 MDTM not understood" : "213 20210304050607");
        } else if (verb == "LIST") {
            if (FScript.FailList) {
                reply("450 No listing today");
                continue;
            }
            QString path = arg;
            if (path.startsWith(u'-')) {
                if (FScript.RefuseListOptions) {
                    reply("501 Options are not understood");
                    continue;
                }
                if (FScript.ListOptionsAsName) {
                    SendListing(control, {});
                    continue;
                }
                // Drops the options up to the first space: "-la /dir" leaves "/dir", and "-la"
                // alone leaves nothing, which means the current folder.
                path = path.section(u' ', 1);
            }
            const QString listed = Resolve(folder, path);
            QByteArray listing = FScript.Listings.value(listed, FScript.Listing);
            // The running number makes each listing differ from the one before, even for the same
            // folder.
            if (FScript.ListingsDiffer)
                listing += "-rw-r--r-- 1 u g 1 Jan 01  2020 n" + QByteArray::number(++FListCount) + "\r\n";
            SendListing(control, listing);
        } else if (verb == "RETR") {
            QByteArray content;
            {
                // The lock covers only the lookup and the copy, so the test's thread can still
                // reach the files while a transfer stalls.
                std::lock_guard guard(FLock);
                if (!FFiles.contains(file)) {
                    reply("550 No such file");
                    continue;
                }
                content = FFiles.value(file).mid(restOffset);
            }
            restOffset = 0;
            reply("150 Opening data connection (" + QByteArray::number(content.size()) + " bytes)");
            const int data = AcceptData();
            if (data < 0)
                continue;
            if (FScript.StallRetr || FScript.StallRetrAfter >= 0) {
                // With StallRetr set and a negative count, nothing at all is sent.
                SendAll(data, content.left(std::max<qint64>(0, FScript.StallRetrAfter)));
                // Until the client gives up and closes the session.
                char probe;
                // MSG_PEEK leaves waiting bytes in place, so a command sent meanwhile does not end
                // the stall; a closed or failed control connection does.
                while (!FStop.load()) {
                    if (WaitReadable(control, FStop, 50) &&
                        ::recv(control, &probe, 1, MSG_PEEK) <= 0)
                        break;
                }
                ::close(data);
                return;
            }
            if (FScript.CutRetrAfter >= 0) {
                SendAll(data, content.left(FScript.CutRetrAfter));
                // The cut happens once, so that a retry gets through. With 10 bytes and a cut at
                // 4, a client that resumes with REST 4 receives the other 6.
                FScript.CutRetrAfter = -1;
                ::close(data);
                reply("426 Connection closed; transfer aborted");
                continue;
            }
            // Unlike the cut, this ends with a normal 226, so only the size can tell the client
            // that bytes are missing.
            if (FScript.ShortRetrAfter >= 0)
                content = content.left(FScript.ShortRetrAfter);
            SendAll(data, content);
            ::close(data);
            reply("226 Transfer complete");
        } else if (verb == "STOR" || verb == "APPE") {
            reply("150 Send it");
            const int data = AcceptData();
            if (data < 0)
                continue;
            QByteArray got;
            // Read before it is switched off, so this upload is still cut and later ones are not,
            // unless CutEveryStor is set.
            const qint64 limit = FScript.CutStorAfter;
            if (!FScript.CutEveryStor)
                FScript.CutStorAfter = -1;
            for (;;) {
                if (limit >= 0 && got.size() >= limit)
                    break;
                if (!WaitReadable(data, FStop, 5000))
                    break;
                char chunk[65536];
                // Never asks for more than the limit allows: at 100000, a full first read of 65536
                // leaves at most 34464 for the next.
                const size_t want = limit >= 0
                                        ? size_t(std::min<qint64>(sizeof chunk, limit - got.size()))
                                        : sizeof chunk;
                const ssize_t n = ::recv(data, chunk, want, 0);
                if (n <= 0)
                    break;
                got.append(chunk, n);
            }
            // A cut: reset the connection so the sender sees the failure.
            if (limit >= 0) {
                // Lingering with a time of zero makes close reset the connection instead of ending
                // it in the orderly way.
                linger hard{1, 0};
                ::setsockopt(data, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            ::close(data);
            {
                // What arrived before a cut is kept, so an upload can be resumed with APPE.
                // Storing comes before the final reply, so a client that has it will find the file
                // up to date.
                std::lock_guard guard(FLock);
                if (verb == "APPE")
                    FFiles[file] += got;
                else
                    FFiles[file] = got;
            }
            reply(limit >= 0 ? "426 Connection closed; transfer aborted" : "226 Stored");
        } else {
            reply("502 Not implemented");
        }
    }
}

// The port is the one Start returned. Any user and password will do, as Serve accepts all of them
// unless the script overrides it. The read timeout is left to the test, so that stalled transfers
// need not take long.
TFtpSettings FakeSettings(int port, int readTimeoutMs)
{
    TFtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = port;
    s.User = QStringLiteral("u");
    s.Password = QStringLiteral("p");
    s.ReadTimeoutMs = readTimeoutMs;
    s.ConnectTimeoutMs = 2000;
    return s;
}

} // namespace qx::test

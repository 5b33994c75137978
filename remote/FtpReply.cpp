/*
 * Reads replies from the control channel and turns them into a code and decoded lines.
 * ReadFtpFinalReply repeats ReadFtpReply until the code is no longer 1xx, and ReadFtpReply takes
 * the code from the first line through FtpReplyCode. Each raw line goes to a TReplyLog before it
 * is checked, so a reply that ends in an exception is still in the log up to the line that broke
 * it.
 */
#include "remote/FtpReply.h"

#include "remote/FtpListParser.h"

namespace qx {

namespace {

// Hands the lines of one reply to the log until the reply's share is used,
// then says once, at the end, how many lines were left out.
class TReplyLog
{
public:
    explicit TReplyLog(const TFtpLogger &log) : FLog(log) {}
    ~TReplyLog()
    {
        if (!FLog || FLeftOut == 0)
            return;
        // A destructor is noexcept by default, so an exception from the logger that got out here
        // would end the program.
        try { // also while a reply error unwinds
            FLog("(" + QByteArray::number(FLeftOut) + " more lines of the reply not logged)");
        } catch (...) {
        }
    }
    TReplyLog(const TReplyLog &) = delete;
    TReplyLog &operator=(const TReplyLog &) = delete;

    void Add(const QByteArray &line)
    {
        if (!FLog)
            return;
        // With a limit of 64, a reply of 70 lines logs 64 and counts 6 for the destructor to
        // report.
        if (FLogged == MaxLoggedReplyLines) {
            ++FLeftOut;
            return;
        }
        ++FLogged;
        FLog(line.size() > MaxLoggedLineBytes ? line.left(MaxLoggedLineBytes) + " [...]" : line);
    }

private:
    // Held by reference, so the logger must outlive this object.
    const TFtpLogger &FLog;
    int FLogged = 0;
    qsizetype FLeftOut = 0;
};

} // namespace

int FtpReplyCode(QByteArrayView line)
{
    if (line.size() < 3)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9')
            return -1;
    if (line[0] < '1' || line[0] > '5')
        return -1;
    // "200" and "211-more" pass, while "2000" is refused because its fourth character is another
    // digit.
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

TFtpReply ReadFtpReply(TFtpChannel &channel, int timeoutMs, bool utf8, const TFtpLogger &log)
{
    // One deadline covers all lines of the reply, so a server sending them slowly cannot extend
    // the time.
    const auto deadline = TFtpClock::now() + std::chrono::milliseconds(timeoutMs);
    TReplyLog logged(log);
    QByteArray line = channel.ReadLine(MaxReplyLine, deadline);
    logged.Add(line);
    TFtpReply reply;
    reply.Code = FtpReplyCode(line);
    if (reply.Code < 0)
        throw EQxFtpError(QStringLiteral("Malformed reply from the server: %1")
                              .arg(DecodeServerText(line.left(80), utf8)));
    reply.Lines << DecodeServerText(line, utf8);
    if (line.size() > 3 && line[3] == '-') {
        // Ended by a line of the same code and a blank (or the bare code).
        const QByteArray end = line.left(3) + ' ';
        qsizetype bytes = line.size();
        for (;;) {
            // Both limits are checked before the next read, so the byte total can pass its limit
            // by one line at most.
            if (reply.Lines.size() >= MaxReplyLines)
                throw EQxFtpError(QStringLiteral("Reply without an end"));
            if (bytes > MaxReplyBytes)
                throw EQxFtpError(QStringLiteral("Reply too long"));
            line = channel.ReadLine(MaxReplyLine, deadline);
            logged.Add(line);
            bytes += line.size();
            reply.Lines << DecodeServerText(line, utf8);
            if (line.startsWith(end) || line == end.left(3))
                break;
        }
    }
    return reply;
}

TFtpReply ReadFtpFinalReply(TFtpChannel &channel, int timeoutMs, bool utf8, const TFtpLogger &log)
{
    TFtpReply reply = ReadFtpReply(channel, timeoutMs, utf8, log);
    int preliminaries = 0;
    while (reply.Code / 100 == 1) {
        // The ninth 1xx reply in a row throws; eight are passed over.
        if (++preliminaries > MaxPreliminaryReplies)
            throw EQxFtpError(QStringLiteral("Too many preliminary replies from the server"));
        reply = ReadFtpReply(channel, timeoutMs, utf8, log);
    }
    return reply;
}

} // namespace qx

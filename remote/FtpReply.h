#pragma once

// Replies on the FTP control connection, read within bounds a hostile
// server cannot stretch: the length of a line, the lines and bytes of one
// reply, the time one reply may take, the preliminary replies before a final
// one, and how much of a reply goes into the protocol log.

#include "remote/FtpChannel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

struct TFtpReply
{
    int Code = 0;
    QStringList Lines; // every line as received
    QString Text() const { return Lines.join(QLatin1Char('\n')); }
};

inline constexpr int MaxReplyLine = 64 * 1024;
inline constexpr int MaxReplyLines = 10000;
inline constexpr qsizetype MaxReplyBytes = 1024 * 1024;
// 1xx replies before a final one (a server may say "wait" once or twice).
inline constexpr int MaxPreliminaryReplies = 8;
// What one reply may add to the log: so many lines, each cut to so many
// bytes, then one line saying how many were left out.
inline constexpr int MaxLoggedReplyLines = 64;
inline constexpr int MaxLoggedLineBytes = 512;

using TFtpLogger = std::function<void(const QByteArray &line)>;

// The code of a reply's first line ("200 ok", "211-more"), or -1 when the
// line starts no reply.
int FtpReplyCode(QByteArrayView line);

// One whole reply (every line of a multi-line one), which must be complete
// within `timeoutMs` of the call. Lines are decoded as DecodeServerText does.
// Throws EQxFtpError for a malformed or oversized reply and on time-out.
TFtpReply ReadFtpReply(TFtpChannel &channel, int timeoutMs, bool utf8, const TFtpLogger &log);

// The next final (2xx to 5xx) reply; up to MaxPreliminaryReplies 1xx
// replies before it are read and passed over, each with its own time-out.
TFtpReply ReadFtpFinalReply(TFtpChannel &channel, int timeoutMs, bool utf8, const TFtpLogger &log);

} // namespace qx

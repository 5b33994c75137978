#pragma once

// What the remote benchmarks share to time against lftp: finding it, the
// tests' proftpd it and we both talk to, and lftp's log-in to that server.
#include "support/ProftpdServer.h"

#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <string>

namespace qxbench {

// Finds lftp and starts the server; false (with the reason on stderr) when
// either is missing, so the comparison is skipped rather than half run.
inline bool StartLftpComparison(qx::test::TProftpdServer &server, QString &lftp)
{
    lftp = QStandardPaths::findExecutable(QStringLiteral("lftp"));
    if (lftp.isEmpty()) {
        std::fprintf(stderr, "lftp is not installed (scripts/install-deps.sh)\n");
        return false;
    }
    const QString why = server.Start();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "no proftpd: %s\n", qPrintable(why));
        return false;
    }
    return true;
}

// lftp's commands to log in to the server over plain FTP, one retry.
inline std::string LftpOpen(const qx::test::TProftpdServer &server)
{
    return "set ftp:ssl-allow no; set net:max-retries 1; open -u " + std::string(qx::test::TProftpdServer::User) + "," +
           qx::test::TProftpdServer::Password + " -p " + std::to_string(server.Port()) + " 127.0.0.1; ";
}

} // namespace qxbench

#pragma once

#include <QString>

namespace qx {

// An "ftp://[user[:password]@]host[:port][/path]" link of the start page.
struct TFtpLink
{
    QString User;
    QString Password;
    bool HasPassword = false; // a ":" followed the user name
    QString Host;
    int Port = 21;
    QString Folder; // from the "/" on; empty when the link names none
};

// Reads `link` into `result`; returns why it is no usable link, or empty.
// The user part ends at the last "@" before the path, so a password may hold
// "@"; user and password are percent-decoded ("%40" is "@"). A port must be
// a whole number from 1 to 65535, and a host is required.
QString ParseFtpLink(const QString &link, TFtpLink &result);

} // namespace qx

#pragma once

// The start page's update check: the version file is fetched over HTTP with
// a time limit and its version compared with the program's.

#include <QString>

namespace qx {

// Seconds the download may take before the check gives up.
inline constexpr int kUpdateTimeoutSeconds = 10;

// Downloads `url` (http or https only) into `filePath`, replacing it whole.
// Gives up after timeoutSeconds. Runs the transfer on a worker thread while
// this thread paints; input waits. False with `error` set on any failure.
bool DownloadFile(const QString &url, const QString &filePath, int timeoutSeconds, QString *error);

enum class TVersionCompare { Newer, NotNewer, NotANumber };

// Compares the first line of the version file with the program's version
// tag: both lose their first three characters and are read as whole
// numbers. Newer sets `versionText` to the file's number with a "." before
// its last two digits (1234 gives "12.34"); NotANumber sets `error` to the
// conversion message.
TVersionCompare CompareVersion(const QString &firstLine, const QString &versionTag,
                               QString &versionText, QString *error);

} // namespace qx

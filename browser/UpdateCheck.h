#pragma once

// The start page's update check: the version file is fetched over HTTP with
// a time limit and its version compared with the program's.

#include <QString>

#include <functional>

class QObject;

namespace qx {

// Seconds the download may take before the check gives up.
inline constexpr int kUpdateTimeoutSeconds = 10;

// Downloads `url` (http or https only) into `filePath`, replacing it whole,
// on a worker thread, and gives up after timeoutSeconds. `done` runs once,
// later, on the thread of `context` (never when context is gone by then):
// with an empty text on success, else with what failed.
void DownloadFileInBackground(const QString &url, const QString &filePath, int timeoutSeconds,
                              QObject *context, std::function<void(const QString &error)> done);

enum class TVersionCompare { Newer, NotNewer, NotANumber };

// Compares the first line of the version file with the program's version
// tag: both lose their first three characters and are read as whole
// numbers. Newer sets `versionText` to the file's number with a "." before
// its last two digits (1234 gives "12.34"); NotANumber sets `error` to the
// conversion message.
TVersionCompare CompareVersion(const QString &firstLine, const QString &versionTag,
                               QString &versionText, QString *error);

} // namespace qx

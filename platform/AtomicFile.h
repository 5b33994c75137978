#pragma once

#include <QByteArray>
#include <QString>

namespace qx::platform {

// Writes `data` to a new file beside `path`, flushes it to disk and renames it
// over `path`, so a failure at any step leaves the old file untouched. An
// existing file keeps its permission bits. Returns an empty string on success,
// else a short description of what failed.
QString WriteFileAtomically(const QString &path, const QByteArray &data);

} // namespace qx::platform

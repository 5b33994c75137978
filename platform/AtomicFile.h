#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace qx::platform {

// Writes `data` to a new file beside `path`, flushes it to disk and renames it
// over `path`, so a failure at any step leaves the old file untouched. A
// symbolic link is followed: the file it names is replaced. An existing file
// keeps its permission bits and, where the process may set them, its owner and
// group. A target that exists but is not a regular file (a folder, a named
// pipe, a device) is refused. Another hard link to the old file keeps the old
// content: the saved name gets a new file. The new file is hidden
// (".name.xxxx.tmp") and never readable by more than the old one while it is
// written; one that a killed save left behind is removed by the next save of
// that file. Returns an empty string on success,
// else what failed, in the system's words (for example "No space left on
// device").
QString WriteFileAtomically(const QString &path, const QByteArray &data);

// The call that writes bytes to a descriptor, as ::write does (tests hand in
// one that fails part way).
using TFileWriter = std::function<ssize_t(int fd, const char *data, std::size_t size)>;

// The same with the writer given.
QString WriteFileAtomically(const QString &path, const QByteArray &data, const TFileWriter &writer);

} // namespace qx::platform

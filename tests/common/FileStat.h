#pragma once

// A file's mode and times as the system keeps them, read and set without
// following a link at the path, for tests of attribute changes.

#include "platform/FileAttributes.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace qx::test {

inline struct stat Lstat(const QString &path)
{
    struct stat st{};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

inline unsigned ModeOf(const QString &path)
{
    return Lstat(path).st_mode & 07777;
}

inline platform::TFileTime Mtime(const QString &path)
{
    const struct stat st = Lstat(path);
    return {qint64(st.st_mtim.tv_sec), qint32(st.st_mtim.tv_nsec)};
}

inline platform::TFileTime Atime(const QString &path)
{
    const struct stat st = Lstat(path);
    return {qint64(st.st_atim.tv_sec), qint32(st.st_atim.tv_nsec)};
}

inline bool SetMode(const QString &path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline bool SetTimes(const QString &path, platform::TFileTime accessed, platform::TFileTime modified)
{
    const timespec times[2] = {{time_t(accessed.Seconds), long(accessed.Nanoseconds)},
                               {time_t(modified.Seconds), long(modified.Nanoseconds)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace qx::test

#pragma once

// Reading and writing the files a test sets up and checks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace qx::test {

// The bytes of `path`, or `missing` when it cannot be read (a test that must
// tell a missing file from an empty one passes a marker of its own).
inline QByteArray ReadBytes(const QString &path, const QByteArray &missing = {})
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

// Writes `bytes` to `path`, making its folders first; false when the file
// cannot be written whole (callers check it with QVERIFY).
[[nodiscard]] inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

// Writes `bytes` to `path` like WriteBytes and returns `path`; a file that
// cannot be written fails the calling test. For helpers that hand the path
// on or cannot return early.
inline QString WriteOrFail(const QString &path, const QByteArray &bytes)
{
    QTest::qVerify(WriteBytes(path, bytes), "WriteBytes(path, bytes)", qPrintable(path), __FILE__, __LINE__);
    return path;
}

// Writes `bytes` to the file named by the bytes `name`, which need not be
// UTF-8 (QFile would write another name); false when it cannot.
[[nodiscard]] inline bool WriteBytesToName(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

} // namespace qx::test

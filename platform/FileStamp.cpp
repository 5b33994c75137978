/*
 * Describes a file's state by size and modification time, or by a SHA-256 hash of its bytes. The
 * stamp costs one stat call, while the hash reads the whole file.
 */
#include "platform/FileStamp.h"

#include "platform/FileNames.h"

#include <QCryptographicHash>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

// stat follows links, so a link to a regular file gives the stamp of its target.
TFileStamp FileStampOf(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {true, qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<qint64> ModifiedNsOf(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(EncodeFileName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::optional<QByteArray> HashOfFile(const QString &path)
{
    // Non-blocking: a FIFO put in the file's place must not hang the window.
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // The check is made on the open descriptor, so it holds for the very file that is read next.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), size_t(block.size()));
        // A signal can interrupt a read before it delivers anything; the read is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        hash.addData(QByteArrayView(block.constData(), got));
    }
    ::close(fd);
    // After a read error the hash covers only part of the file, so it is dropped. An empty file
    // still has a hash.
    if (!ok)
        return std::nullopt;
    return hash.result();
}

} // namespace qx::platform

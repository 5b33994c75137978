#include "platform/AtomicFile.h"

#include "platform/FileNames.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// "Cannot <what> "<name>": <reason>"
QString Failure(const char *what, const QByteArray &name, int code)
{
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(what), QString::fromLocal8Bit(name), SystemError(code));
}

QByteArray FolderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : file.left(slash);
}

// The file a save replaces: a symbolic link (also a chain of them) gives the
// file it names, so the link itself survives the save. Worked on the name's
// bytes, which need not be UTF-8.
QByteArray ResolveTarget(const QString &path)
{
    QByteArray target = EncodeFileName(path);
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), link, sizeof link);
        if (n <= 0 || n == ssize_t(sizeof link))
            break; // not a link (or one too long to follow)
        const QByteArray to(link, n);
        target = to.startsWith('/') ? to : FolderOf(target) + '/' + to;
    }
    return target;
}

// A new file beside `target`, readable and writable as the umask allows.
int CreateTemporary(const QByteArray &target, QByteArray &tempName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36)
                   + ".tmp";
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(int fd, const QByteArray &data, const TFileWriter &writer)
{
    const char *p = data.constData();
    std::size_t left = std::size_t(data.size());
    while (left > 0) {
        const ssize_t n = writer(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= std::size_t(n);
    }
    return 0;
}

// Mode and, where allowed, owner and group of the replaced file. Only root
// (or a process with the capability) may give a file away; the group alone
// may still be one the user belongs to.
int CopyAttributes(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return 0;
}

void SyncFolder(const QByteArray &folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

} // namespace

QString WriteFileAtomically(const QString &path, const QByteArray &data)
{
    return WriteFileAtomically(path, data, [](int fd, const char *p, std::size_t n) { return ::write(fd, p, n); });
}

QString WriteFileAtomically(const QString &path, const QByteArray &data, const TFileWriter &writer)
{
    const QByteArray target = ResolveTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Failure("save", target, errno);
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("Cannot save \"%1\": it is not a regular file").arg(QString::fromLocal8Bit(target));

    QByteArray tempName;
    const int fd = CreateTemporary(target, tempName);
    if (fd < 0)
        return Failure("create a file beside", target, errno);

    int error = WriteAll(fd, data, writer);
    if (error == 0 && exists)
        error = CopyAttributes(fd, old);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(tempName.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempName.constData());
        return Failure("save", target, error);
    }
    SyncFolder(FolderOf(target));
    return {};
}

} // namespace qx::platform

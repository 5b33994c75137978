#include "platform/AtomicFile.h"

#include "platform/FileNames.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Temporaries are named "." + the file's name + "." + up to seven base-36
// digits + ".tmp", beside the file.
constexpr int TempDigitsMax = 7;

QByteArray TemporaryPrefix(const QByteArray &base)
{
    return '.' + base + '.';
}

bool IsTemporaryOf(const QByteArray &name, const QByteArray &base)
{
    const QByteArray prefix = TemporaryPrefix(base);
    const qsizetype count = name.size() - prefix.size() - 4;
    if (count < 1 || count > TempDigitsMax || !name.startsWith(prefix) || !name.endsWith(".tmp"))
        return false;
    const QByteArray digits = name.mid(prefix.size(), count);
    for (const char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A new file beside `target`, created with `mode` (the umask applies). While
// it is being written it holds a lock, by which the next save tells it from
// the leftover of a save that was killed.
int CreateTemporary(const QByteArray &target, mode_t mode, QByteArray &tempName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + TemporaryPrefix(base)
                   + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                return fd;
            continue;
        }
        // A file system without locks still saves, only without that mark.
        if (::flock(fd, LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL) {
            const int code = errno;
            ::close(fd);
            ::unlink(tempName.constData());
            errno = code;
            return -1;
        }
        // Another save may have taken it for a leftover between the two
        // calls above: then it has no name any more.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporaries of earlier saves of `target` that no save holds
// any more: what a save killed part way (a crash, SIGKILL, a power cut)
// left beside the file. Anything else, or one that cannot be checked, stays.
void RemoveAbandonedTemporaries(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray base = target.mid(slash + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!IsTemporaryOf(name, base))
            continue;
        int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            fd = ::openat(dirFd, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // Unlocked, and still the file of that name: its writer is gone.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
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

// Owner and group of the replaced file, where allowed. Only root (or a
// process with the capability) may give a file away; the group alone may
// still be one the user belongs to.
void CopyOwner(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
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

    RemoveAbandonedTemporaries(target);
    // No byte of the copy is ever readable by more than the file itself: it
    // starts private to its owner and gets the file's owner and permission
    // bits before anything is written.
    QByteArray tempName;
    const int fd = CreateTemporary(target, exists ? mode_t(old.st_mode & 0700) : mode_t(0666), tempName);
    if (fd < 0)
        return Failure("create a file beside", target, errno);

    int error = 0;
    if (exists) {
        CopyOwner(fd, old);
        if (::fchmod(fd, old.st_mode & 0777) != 0)
            error = errno;
    }
    if (error == 0)
        error = WriteAll(fd, data, writer);
    // Writing (and a change of owner) clears the set-user and set-group bits.
    if (error == 0 && exists && (old.st_mode & 07000) && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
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

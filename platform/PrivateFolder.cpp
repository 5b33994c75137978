#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

// How often a folder removed between its making and its lock is made again.
constexpr int MakeTries = 20;

} // namespace

TPrivateFolder::TPrivateFolder(const QString &prefix)
{
    for (int attempt = 0; attempt < MakeTries; ++attempt) {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + prefix) + "XXXXXX";
        if (!::mkdtemp(name.data())) // makes it 0700
            return;
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ::rmdir(name.constData());
            return;
        }
        // A start that cleans up may have taken the folder for a dead one's
        // between mkdtemp and the lock: then it is gone, and another is made.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            FLock = fd;
            FPath = QFile::decodeName(name);
            return;
        }
        ::close(fd);
        ::rmdir(name.constData());
    }
}

TPrivateFolder::~TPrivateFolder()
{
    if (FLock < 0)
        return;
    QDir(FPath).removeRecursively();
    ::close(FLock);
}

int RemoveAbandonedPrivateFolders(const QString &prefix)
{
    const QByteArray start = QFile::encodeName(prefix);
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    DIR *dir = ::opendir(temp.constData());
    if (!dir || start.isEmpty()) {
        if (dir)
            ::closedir(dir);
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(start))
            continue;
        struct stat named {};
        if (::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode)
            || named.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        // Unlocked, and still the folder of that name: its owner is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            if (QDir(QFile::decodeName(temp + '/' + name)).removeRecursively())
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace qx::platform

#include "platform/FileAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

// Each level of a tree holds a descriptor open while it is walked.
constexpr int MaxTreeDepth = 256;

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

TFileTime TimeOf(const statx_timestamp &t)
{
    return {qint64(t.tv_sec), qint32(t.tv_nsec)};
}

timespec SpecOf(const std::optional<TFileTime> &t)
{
    timespec spec{};
    if (!t) {
        spec.tv_nsec = UTIME_OMIT;
        return spec;
    }
    spec.tv_sec = time_t(t->Seconds);
    spec.tv_nsec = long(t->Nanoseconds);
    return spec;
}

// Applies a change to the entries of one tree, relative to open folders.
class TAttributeWalk
{
public:
    TAttributeWalk(const TAttributeChange &change, std::atomic<qint64> *done) : FChange(change), FDone(done) {}

    // The entry `name` of the folder `dir`, shown to the user as `path`.
    void Entry(int dir, const char *name, const QString &path, bool tree, int depth)
    {
        struct stat st{};
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(path, errno);
            return;
        }
        const bool link = S_ISLNK(st.st_mode);
        bool ok = SetMode(dir, name, path, st.st_mode, link);
        if (tree && S_ISDIR(st.st_mode))
            ok = Folder(dir, name, path, depth) && ok;
        // A folder's own times last: walking it may have touched them.
        ok = SetTimes(dir, name, path) && ok;
        if (ok)
            ++FReport.Done;
        if (FDone)
            FDone->fetch_add(1, std::memory_order_relaxed);
    }

    TAttributeReport Report() const { return FReport; }
    void Fail(const QString &path, int error) { FReport.Failures.append({path, ErrorText(error)}); }

private:
    bool SetMode(int dir, const char *name, const QString &path, mode_t mode, bool link)
    {
        // A link has no permissions of its own; changing them would change
        // what it points to.
        if (!FChange.ReadOnly || link)
            return true;
        const unsigned now = mode & 07777;
        const unsigned wanted = ModeForReadOnly(now, *FChange.ReadOnly);
        if (wanted == now)
            return true;
        // Refuses (rather than follows) a link that took the entry's place.
        if (::fchmodat(dir, name, wanted, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(path, errno);
            return false;
        }
        return true;
    }

    bool SetTimes(int dir, const char *name, const QString &path)
    {
        if (!FChange.Modified && !FChange.Accessed)
            return true;
        const timespec times[2] = {SpecOf(FChange.Accessed), SpecOf(FChange.Modified)};
        if (::utimensat(dir, name, times, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(path, errno);
            return false;
        }
        return true;
    }

    // Everything below the folder `name` of `dir`, never through a link.
    bool Folder(int dir, const char *name, const QString &path, int depth)
    {
        if (depth >= MaxTreeDepth) {
            FReport.Failures.append({path, QStringLiteral("Folders nested too deeply; its contents were left as they were.")});
            return false;
        }
        const int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            Fail(path, errno);
            return false;
        }
        DIR *d = ::fdopendir(fd);
        if (!d) {
            Fail(path, errno);
            ::close(fd);
            return false;
        }
        // Changing modes and times leaves the folder's entries as they are,
        // so they can be read while the work goes on.
        errno = 0;
        while (const dirent *e = ::readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
                continue;
            Entry(::dirfd(d), e->d_name, path + u'/' + QFile::decodeName(e->d_name), true, depth + 1);
            errno = 0;
        }
        const int error = errno;
        ::closedir(d);
        if (error != 0) {
            Fail(path, error);
            return false;
        }
        return true;
    }

    const TAttributeChange &FChange;
    std::atomic<qint64> *FDone;
    TAttributeReport FReport;
};

} // namespace

QDateTime TFileTime::ToDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(Seconds * 1000 + Nanoseconds / 1000000, Qt::UTC);
}

TFileTime TFileTime::FromDateTime(const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        --seconds;
        rest += 1000;
    }
    return {seconds, qint32(rest * 1000000)};
}

bool IsReadOnlyMode(unsigned mode)
{
    return (mode & 0222) == 0;
}

unsigned ModeForReadOnly(unsigned mode, bool readOnly)
{
    if (IsReadOnlyMode(mode) == readOnly)
        return mode;
    return readOnly ? mode & ~0222u : mode | 0200u;
}

TFileAttributes ReadFileAttributes(const QString &path)
{
    TFileAttributes a;
    const QByteArray name = QFile::encodeName(path);
    struct statx sx{};
    if (path.isEmpty() || ::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        a.Error = ErrorText(path.isEmpty() ? ENOENT : errno);
        return a;
    }
    a.Exists = true;
    a.IsLink = S_ISLNK(sx.stx_mode);
    a.IsFolder = S_ISDIR(sx.stx_mode);
    a.Mode = sx.stx_mode & 07777;
    a.ReadOnly = IsReadOnlyMode(a.Mode);
    a.Hidden = QFileInfo(path).fileName().startsWith(u'.');
    a.Modified = TimeOf(sx.stx_mtime);
    a.Accessed = TimeOf(sx.stx_atime);
    if (sx.stx_mask & STATX_BTIME)
        a.Created = TimeOf(sx.stx_btime);
    return a;
}

TAttributeReport ApplyFileAttributes(const QString &path, const TAttributeChange &change, bool tree,
                                     std::atomic<qint64> *done)
{
    TAttributeWalk walk(change, done);
    const QString item = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(item);
    // The root has no parent to name it from.
    const bool root = info.fileName().isEmpty();
    const QByteArray parentName = QFile::encodeName(root ? item : info.absolutePath());
    const QByteArray name = root ? QByteArray(".") : QFile::encodeName(info.fileName());
    const int parent = ::open(parentName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        walk.Fail(item, errno);
        return walk.Report();
    }
    walk.Entry(parent, name.constData(), item, tree, 0);
    ::close(parent);
    return walk.Report();
}

} // namespace qx::platform

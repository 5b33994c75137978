/*
 * Reads what the file system keeps about one item and turns permission bits into text. One statx
 * call, which does not follow a link at the item, supplies the mode, owner, group and times, and
 * the item's type then decides the rest: a link gets its target, a folder has its tree added up,
 * and other items take their own size. A failure inside a folder does not discard the result; it
 * sets SizeIncomplete, so the totals are then a lower figure.
 */
#include "platform/FileProperties.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

QDateTime Time(const statx_timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

// An id with no entry in the user database, as on a disk from another machine, is shown as its
// number.
QString UserName(uid_t uid)
{
    if (const passwd *p = ::getpwuid(uid))
        return QString::fromLocal8Bit(p->pw_name);
    return QString::number(uid);
}

QString GroupName(gid_t gid)
{
    if (const group *g = ::getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

// Adds up the tree below the open folder `dir` (which it closes); links are
// counted, never entered.
void AddTree(int dir, TFileProperties &p, int depth = 0)
{
    DIR *d = ::fdopendir(dir);
    if (!d) {
        ::close(dir);
        p.SizeIncomplete = true;
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        struct stat st{};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // The entry may have gone since readdir named it, so the walk goes on without it.
            p.SizeIncomplete = true;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ++p.Folders;
            // Opened relative to the folder in hand, so renaming a parent meanwhile cannot lead
            // the walk elsewhere. O_NOFOLLOW makes the open fail if a link has taken the folder's
            // place.
            const int sub = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Each level holds a descriptor open: very deep trees stop short.
            if (sub < 0 || depth >= 256) {
                if (sub >= 0)
                    ::close(sub);
                p.SizeIncomplete = true;
            } else {
                AddTree(sub, p, depth + 1);
            }
        } else {
            ++p.Files;
            p.Size += st.st_size;
        }
    }
    ::closedir(d);
}

} // namespace

TFileProperties ReadFileProperties(const QString &path)
{
    TFileProperties p;
    const QByteArray name = QFile::encodeName(path);
    struct statx sx{};
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        p.Error = QString::fromLocal8Bit(std::strerror(errno));
        return p;
    }
    p.Exists = true;
    p.Mode = sx.stx_mode & 07777;
    p.Owner = UserName(sx.stx_uid);
    p.Group = GroupName(sx.stx_gid);
    p.Modified = Time(sx.stx_mtime);
    p.Accessed = Time(sx.stx_atime);
    p.Changed = Time(sx.stx_ctime);
    // The file system may keep no birth time; the mask tells whether the field was filled in.
    if (sx.stx_mask & STATX_BTIME)
        p.Created = Time(sx.stx_btime);
    if (S_ISLNK(sx.stx_mode)) {
        p.Kind = QStringLiteral("Link");
        QByteArray target(4096, '\0');
        // readlink adds no terminating zero, so the target is cut to the returned length.
        const ssize_t n = ::readlink(name.constData(), target.data(), target.size());
        if (n > 0)
            p.LinkTarget = QFile::decodeName(target.left(n));
        p.Size = qint64(sx.stx_size);
    } else if (S_ISDIR(sx.stx_mode)) {
        p.Kind = QStringLiteral("Folder");
        const int dir = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            p.SizeIncomplete = true;
        else
            AddTree(dir, p);
    } else {
        p.Kind = S_ISREG(sx.stx_mode) ? QStringLiteral("File") : QStringLiteral("Other");
        p.Size = qint64(sx.stx_size);
    }
    return p;
}

// Bit 0400 >> i belongs to letter i. A special bit replaces the execute letter of its group, in
// upper case when execute is off: 04755 gives "rwsr-xr-x" and 04644 gives "rwSr--r--".
QString PermissionText(unsigned mode)
{
    QString s(9, u'-');
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i))
            s[i] = QLatin1Char(letters[i]);
    auto special = [&](int at, unsigned bit, char set, char unset) {
        if (mode & bit)
            s[at] = QLatin1Char(s[at] == u'x' ? set : unset);
    };
    special(2, 04000, 's', 'S');
    special(5, 02000, 's', 'S');
    special(8, 01000, 't', 'T');
    return s;
}

} // namespace qx::platform

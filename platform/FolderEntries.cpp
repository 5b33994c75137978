/*
 * Lists one folder without descending into it. Names come from readdir, and each is then looked up
 * relative to the open folder for its type, size and time.
 */
#include "platform/FolderEntries.h"

#include "platform/FileNames.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

QList<TFolderEntry> ReadFolderEntries(const QString &folder, QString *error)
{
    QList<TFolderEntry> entries;
    DIR *dir = ::opendir(EncodeFileName(folder).constData());
    if (!dir) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return entries;
    }
    const int fd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        TFolderEntry entry;
        // By its bytes: a name outside UTF-8 must open again (FileNames.h).
        entry.Name = DecodeFileName(e->d_name);
        struct stat st{};
        // An entry that cannot be looked up, for example one just deleted, still goes into the
        // list with its name and default values.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.IsLink = S_ISLNK(st.st_mode);
            if (entry.IsLink) {
                struct stat target{};
                // This second lookup follows the link only to learn whether it leads to a folder;
                // a broken link counts as none. Size and time stay the link's own.
                entry.IsFolder = ::fstatat(fd, e->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            } else {
                entry.IsFolder = S_ISDIR(st.st_mode);
            }
            entry.Size = entry.IsFolder ? 0 : qint64(st.st_size);
            entry.ModifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        }
        entries.append(entry);
    }
    ::closedir(dir);
    return entries;
}

} // namespace qx::platform

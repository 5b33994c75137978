#include "workspace/FileWalker.h"

#include "platform/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

namespace qx {

bool FileTypeQualifies(const QString &fileName, const QString &fileTypes)
{
    if (fileTypes.contains(QLatin1String("*.*")))
        return true;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return false;
    return fileTypes.contains(QStringView(fileName).mid(dot));
}

namespace {

enum class TEntryKind { Other, File, Folder };

TEntryKind KindOf(const QByteArray &path, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_REG: return TEntryKind::File;
    case DT_DIR: return TEntryKind::Folder;
    case DT_UNKNOWN: break; // some file systems do not say: ask
    default: return TEntryKind::Other; // links, pipes, devices, sockets
    }
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return TEntryKind::Other;
    if (S_ISREG(st.st_mode))
        return TEntryKind::File;
    return S_ISDIR(st.st_mode) ? TEntryKind::Folder : TEntryKind::Other;
}

// `folder` without its final slash ("" for the root folder).
void ListInto(const QByteArray &folder, const TQxFileWalkOptions &options, const std::atomic<bool> *abort,
              const std::function<void(QString &&file)> &found)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (abort && abort->load(std::memory_order_relaxed))
            break;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QByteArray path = folder + '/' + name;
        switch (KindOf(path, entry)) {
        case TEntryKind::File: {
            QString file = platform::DecodeFileName(path);
            if (FileTypeQualifies(file, options.FileTypes))
                found(std::move(file));
            break;
        }
        case TEntryKind::Folder:
            if (options.SubFolders)
                ListInto(path, options, abort, found);
            break;
        case TEntryKind::Other:
            break;
        }
    }
    ::closedir(dir);
}

} // namespace

QStringList ListFolderFiles(const QString &folder, const TQxFileWalkOptions &options, const std::atomic<bool> *abort)
{
    QStringList files;
    ListFolderFiles(folder, options, abort, [&files](QString &&file) { files << std::move(file); });
    return files;
}

void ListFolderFiles(const QString &folder, const TQxFileWalkOptions &options, const std::atomic<bool> *abort,
                     const std::function<void(QString &&file)> &found)
{
    QByteArray root = platform::EncodeFileName(folder);
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    if (root.isEmpty())
        return;
    // The folder named by the user may itself be a link; only links inside are not followed.
    ListInto(root == "/" ? QByteArray() : root, options, abort, found);
}

} // namespace qx

#include "workspace/FileWalker.h"

#include "platform/FileNames.h"

#include <algorithm>
#include <vector>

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

TEntryKind KindOf(const QByteArray &path, unsigned char type)
{
    switch (type) {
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

struct TFolderEntry
{
    QString SortKey;
    QByteArray Name;
    unsigned char Type;
    bool operator<(const TFolderEntry &other) const
    {
        return SortKey != other.SortKey ? SortKey < other.SortKey : Name < other.Name;
    }
};

// The entries of `dir` but "." and "..", sorted as a file list shows them:
// by name regardless of case, then by their bytes.
std::vector<TFolderEntry> SortedEntries(DIR *dir, const std::atomic<bool> *abort)
{
    std::vector<TFolderEntry> entries;
    while (const dirent *entry = ::readdir(dir)) {
        if (abort && abort->load(std::memory_order_relaxed))
            break;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        QByteArray bytes(name);
        entries.push_back({platform::DecodeFileName(bytes).toCaseFolded(), std::move(bytes), entry->d_type});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// `folder` without its final slash ("" for the root folder).
void ListInto(const QByteArray &folder, const TQxFileWalkOptions &options, const std::atomic<bool> *abort,
              const std::function<void(QString &&file)> &found)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return;
    const std::vector<TFolderEntry> entries = SortedEntries(dir, abort);
    ::closedir(dir);
    for (const TFolderEntry &entry : entries) {
        if (abort && abort->load(std::memory_order_relaxed))
            break;
        const QByteArray path = folder + '/' + entry.Name;
        switch (KindOf(path, entry.Type)) {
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

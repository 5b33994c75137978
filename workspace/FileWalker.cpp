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

TEntryKind KindOf(const QByteArray &folder, const QByteArray &name, unsigned char type)
{
    switch (type) {
    case DT_REG: return TEntryKind::File;
    case DT_DIR: return TEntryKind::Folder;
    case DT_UNKNOWN: break; // some file systems do not say: ask
    default: return TEntryKind::Other; // links, pipes, devices, sockets
    }
    struct stat st;
    if (::lstat((folder + '/' + name).constData(), &st) != 0)
        return TEntryKind::Other;
    if (S_ISREG(st.st_mode))
        return TEntryKind::File;
    return S_ISDIR(st.st_mode) ? TEntryKind::Folder : TEntryKind::Other;
}

struct TFolderEntry
{
    QString SortKey;
    QString Name; // as platform::DecodeFileName gives it
    QByteArray Bytes;
    unsigned char Type;
    bool operator<(const TFolderEntry &other) const
    {
        return SortKey != other.SortKey ? SortKey < other.SortKey : Bytes < other.Bytes;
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
        QString decoded = platform::DecodeFileName(bytes);
        QString key = decoded.toCaseFolded(); // shares the name's text when nothing folds
        entries.push_back({std::move(key), std::move(decoded), std::move(bytes), entry->d_type});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct TWalk
{
    const TQxFileWalkOptions &Options;
    bool AllTypes; // "*.*": no name is turned away
    const std::atomic<bool> *Abort;
    const std::function<void(QString &&file)> &Found;
};

// `folder` without its final slash ("" for the root folder), `folderName`
// the same decoded: a name decodes part by part as it does whole, since a
// slash ends any UTF-8 sequence.
void ListInto(const QByteArray &folder, const QString &folderName, const TWalk &walk)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return;
    const std::vector<TFolderEntry> entries = SortedEntries(dir, walk.Abort);
    ::closedir(dir);
    for (const TFolderEntry &entry : entries) {
        if (walk.Abort && walk.Abort->load(std::memory_order_relaxed))
            break;
        switch (KindOf(folder, entry.Bytes, entry.Type)) {
        case TEntryKind::File:
            if (walk.AllTypes || FileTypeQualifies(entry.Name, walk.Options.FileTypes))
                walk.Found(QString(folderName + QLatin1Char('/') + entry.Name));
            break;
        case TEntryKind::Folder:
            if (walk.Options.SubFolders)
                ListInto(folder + '/' + entry.Bytes, folderName + QLatin1Char('/') + entry.Name, walk);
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
    if (root == "/")
        root.clear();
    const TWalk walk{options, options.FileTypes.contains(QLatin1String("*.*")), abort, found};
    ListInto(root, platform::DecodeFileName(root), walk);
}

} // namespace qx

#include "zip/ZipPacker.h"

#include "zip/DeflateAhead.h"
#include "zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

namespace fs = std::filesystem;

QString Shown(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A file's identity, to know the archive when it turns up under another name.
struct TFileId
{
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Valid = false;
    bool operator==(const TFileId &other) const
    {
        return Valid && other.Valid && Device == other.Device && Inode == other.Inode;
    }
};

class TPackRun
{
public:
    TPackRun(zip_t *zip, TDeflateAhead &deflate, const TZipPackOptions &options, const std::string &archive,
             TZipReport &report)
        : FZip(zip), FDeflate(deflate), FReport(report), FArchive(archive)
    {
        FLevel = std::clamp(options.Level, 1, 9);
        FPassword = options.Password.toUtf8();
        struct stat st;
        if (::stat(archive.c_str(), &st) == 0)
            FArchiveId = {st.st_dev, st.st_ino, true};
    }

    void AddItem(const std::string &path)
    {
        std::string clean = path;
        while (clean.size() > 1 && clean.back() == '/')
            clean.pop_back();
        const std::string name = fs::path(clean).filename().string();
        if (name.empty() || name == "." || name == "..") {
            Fail(clean, QStringLiteral("\"%1\" has no name to store; not added").arg(Shown(clean)));
            return;
        }
        AddPath(clean, name);
    }

    // Items added to the archive; done once it is written.
    const std::vector<std::string> &Added() const { return FAdded; }

private:
    void Fail(const std::string &path, const QString &message, TZipItemState state = TZipItemState::Failed)
    {
        FReport.Add(Shown(path), state, message);
    }

    void AddPath(const std::string &path, const std::string &entry)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            Fail(path, QStringLiteral("Cannot read \"%1\": %2").arg(Shown(path), SystemErrorText(errno)));
            return;
        }
        if (S_ISDIR(st.st_mode))
            AddFolder(path, entry);
        else if (S_ISLNK(st.st_mode) && IsFolderLink(path))
            Fail(path, QStringLiteral("\"%1\" is a link to a folder; not added").arg(Shown(path)),
                 TZipItemState::Refused);
        else
            AddFile(path, entry);
    }

    static bool IsFolderLink(const std::string &path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    void AddFolder(const std::string &path, const std::string &entry)
    {
        const std::string folderEntry = entry + '/';
        const zip_int64_t index = zip_dir_add(FZip, folderEntry.c_str(), ZIP_FL_ENC_GUESS);
        if (index < 0 && zip_error_code_zip(zip_get_error(FZip)) != ZIP_ER_EXISTS) {
            Fail(path, QStringLiteral("Cannot add the folder \"%1\": %2")
                           .arg(Shown(path), ZipErrorText(zip_get_error(FZip))));
            zip_error_clear(FZip);
            return;
        }
        zip_error_clear(FZip);
        if (index >= 0) {
            struct stat st;
            if (::stat(path.c_str(), &st) == 0) {
                zip_file_set_mtime(FZip, zip_uint64_t(index), st.st_mtime, 0);
                SetUnixMode(zip_uint64_t(index), st.st_mode);
            }
        }
        std::error_code ec;
        std::vector<std::string> children;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path().filename().string());
        if (ec) {
            Fail(path, QStringLiteral("Cannot read the folder \"%1\": %2")
                           .arg(Shown(path), QString::fromLocal8Bit(ec.message().c_str())));
            return;
        }
        std::sort(children.begin(), children.end());
        for (const std::string &child : children)
            AddPath(path + '/' + child, folderEntry + child);
    }

    // Opens the file as the archive will, so one that cannot be read is
    // named now instead of failing the whole archive when it is written.
    bool Readable(const std::string &path, TFileId &id)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Fail(path, QStringLiteral("Cannot read \"%1\": %2").arg(Shown(path), SystemErrorText(errno)));
            return false;
        }
        struct stat st;
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (!regular) {
            Fail(path, QStringLiteral("\"%1\" is not a regular file; not added").arg(Shown(path)),
                 TZipItemState::Refused);
            return false;
        }
        id = {st.st_dev, st.st_ino, true};
        FMode = st.st_mode;
        FSize = st.st_size;
        return true;
    }

    void AddFile(const std::string &path, const std::string &entry)
    {
        TFileId id;
        if (!Readable(path, id))
            return;
        // The archive met inside a folder being zipped is passed over quietly:
        // adding it to itself cannot be meant.
        if (id == FArchiveId || path == FArchive)
            return;
        // Small files are deflated ahead on other threads; libzip compresses
        // the big ones itself, reading them as it goes.
        const bool ahead = FSize <= TDeflateAhead::SmallFileBytes;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = ahead ? FDeflate.Source(path, Shown(path), &error)
                                     : zip_source_file_create(path.c_str(), 0, -1, &error);
        if (!source) {
            Fail(path, QStringLiteral("Cannot read \"%1\": %2").arg(Shown(path), ZipErrorText(&error)));
            zip_error_fini(&error);
            return;
        }
        zip_error_fini(&error);
        const zip_int64_t index = zip_file_add(FZip, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            Fail(path, QStringLiteral("Cannot add \"%1\": %2").arg(Shown(path), ZipErrorText(zip_get_error(FZip))));
            zip_error_clear(FZip);
            return;
        }
        const auto i = zip_uint64_t(index);
        if (!ahead)
            zip_set_file_compression(FZip, i, ZIP_CM_DEFLATE, zip_uint32_t(FLevel));
        SetUnixMode(i, FMode);
        if (!FPassword.isEmpty() && zip_file_set_encryption(FZip, i, ZIP_EM_AES_256, FPassword.constData()) != 0) {
            // Never store in clear what the user asked to encrypt.
            Fail(path, QStringLiteral("Cannot encrypt \"%1\": %2")
                           .arg(Shown(path), ZipErrorText(zip_get_error(FZip))));
            zip_delete(FZip, i);
            zip_error_clear(FZip);
            return;
        }
        FAdded.push_back(path);
    }

    void SetUnixMode(zip_uint64_t index, mode_t mode)
    {
        zip_file_set_external_attributes(FZip, index, 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode & (S_IFMT | 07777)) << 16);
    }

    zip_t *FZip;
    TDeflateAhead &FDeflate;
    TZipReport &FReport;
    std::string FArchive;
    TFileId FArchiveId;
    int FLevel = 9;
    QByteArray FPassword;
    mode_t FMode = 0;
    off_t FSize = 0;
    std::vector<std::string> FAdded;
};

// The archive's path with its folder resolved, as the walk meets files.
std::string ResolvedArchivePath(const QString &archive)
{
    const QFileInfo info(archive);
    const QString folder = info.absoluteDir().canonicalPath();
    const QString path = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    return QFile::encodeName(path).toStdString();
}

// An item's path with the folder that holds it resolved, the item itself
// left as it is (a link stays a link).
std::string ResolvedItemPath(const QString &item)
{
    QString clean = item;
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    const QFileInfo info(clean);
    const QString folder = info.absoluteDir().canonicalPath();
    const QString path = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    return QFile::encodeName(path).toStdString();
}

} // namespace

TZipReport PackZip(const QString &archive, const QStringList &items, const TZipPackOptions &options)
{
    TZipReport report;
    const QString archiveName = QFileInfo(archive).fileName();
    // Made before the archive and gone after it: libzip frees its sources last.
    TDeflateAhead deflate(std::clamp(options.Level, 1, 9));
    int code = 0;
    TZip zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code));
    if (!zip) {
        report.Error = QStringLiteral("Cannot open the archive \"%1\": %2").arg(archive, ZipErrorText(code));
        return report;
    }
    TPackRun run(zip.get(), deflate, options, ResolvedArchivePath(archive), report);
    for (const QString &item : items)
        run.AddItem(ResolvedItemPath(item));
    if (zip_get_num_entries(zip.get(), 0) == 0) {
        report.Error = QStringLiteral("Nothing was added to \"%1\"").arg(archiveName);
        return report;
    }
    deflate.Start();
    if (zip_close(zip.get()) != 0) {
        const QString why = deflate.Failure().isEmpty() ? ZipErrorText(zip_get_error(zip.get())) : deflate.Failure();
        report.Error = QStringLiteral("Cannot write the archive \"%1\": %2; it was left as it was").arg(archive, why);
        return report;
    }
    zip.release();
    for (const std::string &path : run.Added())
        report.Add(Shown(path), TZipItemState::Done);
    return report;
}

} // namespace qx

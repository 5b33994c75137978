#include "zip/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u < 0xa0);
}

} // namespace

bool HasControlCharacter(const QString &raw)
{
    return std::any_of(raw.cbegin(), raw.cend(), IsControl);
}

QString PrintableName(const QString &raw)
{
    QString shown;
    shown.reserve(raw.size());
    for (const QChar c : raw)
        shown += IsControl(c) ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return shown;
}

QString SafeRelativeName(const QString &raw, bool &folder)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = name.endsWith(QLatin1Char('/'));
    // A control character in a file name can rewrite a terminal or a
    // listing it is shown in, and servers refuse it.
    if (HasControlCharacter(name))
        return QString();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part == QLatin1String("."))
            continue;
        parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

bool PassesThroughLink(const QString &target, const QString &relative)
{
    QString path = target;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return true;
        if (!info.exists())
            return false;
    }
    return false;
}

bool NamesTargetItself(const TZipEntryFacts &entry)
{
    const QString &raw = entry.Raw;
    return entry.Name.isEmpty() && entry.Folder && !raw.contains(QLatin1String(".."))
           && !raw.startsWith(QLatin1Char('/')) && !raw.startsWith(QLatin1Char('\\'));
}

QString OverCapText(const QString &archiveName, qint64 maxBytes)
{
    return QStringLiteral("%1: the contents are larger than %2 MB; nothing was unpacked")
        .arg(archiveName)
        .arg(maxBytes / (1024 * 1024));
}

namespace {

// The modification time of the "extended timestamp" field Unix archivers
// write (to the second, in UTC), or 0; the directory's own time is local
// and to two seconds.
time_t ExactModified(zip_t *zip, zip_uint64_t index)
{
    zip_uint16_t length = 0;
    const zip_uint8_t *data =
        zip_file_extra_field_get_by_id(zip, index, 0x5455, 0, &length, ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
    if (!data || length < 5 || !(data[0] & 1))
        return 0;
    const qint32 seconds = qint32(quint32(data[1]) | quint32(data[2]) << 8 | quint32(data[3]) << 16
                                  | quint32(data[4]) << 24);
    return seconds > 0 ? time_t(seconds) : 0;
}

} // namespace

QString ScanZipEntries(zip_t *zip, const QString &archiveName, qint64 maxBytes, QList<TZipEntryFacts> &entries)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > TZipLimits::MaxEntries)
        return QStringLiteral("%1: too many entries").arg(archiveName);
    qint64 total = 0;
    entries.reserve(int(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !stat.name)
            return QStringLiteral("%1: damaged entry %2").arg(archiveName).arg(i + 1);
        TZipEntryFacts facts;
        facts.Index = zip_uint64_t(i);
        facts.Raw = QString::fromUtf8(stat.name);
        facts.Name = SafeRelativeName(facts.Raw, facts.Folder);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
        if (system == ZIP_OPSYS_UNIX) {
            facts.Link = ((attributes >> 16) & S_IFMT) == S_IFLNK;
            facts.Mode = (attributes >> 16) & 07777;
        }
        facts.Encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        if (stat.valid & ZIP_STAT_MTIME)
            facts.Modified = stat.mtime;
        if (const time_t exact = ExactModified(zip, zip_uint64_t(i)))
            facts.Modified = exact;
        if (!(stat.valid & ZIP_STAT_SIZE))
            return QStringLiteral("%1: damaged entry \"%2\"").arg(archiveName, facts.Raw);
        facts.Size = stat.size;
        total += qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(maxBytes) + 1));
        if (total > maxBytes)
            return OverCapText(archiveName, maxBytes);
        entries.append(facts);
    }
    return QString();
}

quint32 ProcessUmask()
{
    static const quint32 mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    return quint32(line.mid(6).trimmed().toUInt(nullptr, 8));
        return quint32(022);
    }();
    return mask;
}

namespace {

const char UnzipTemporaryPrefix[] = ".unzip-";

// Removes `temp` when no process holds its lock: the writer that made it
// is gone. Locking first and checking the name still leads to the locked
// file keeps a temporary that a live writer has just made or renamed.
void RemoveWhenUnlocked(const QByteArray &temp)
{
    const int fd = ::open(temp.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held, named;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
        && ::lstat(temp.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(temp.constData());
    ::close(fd);
}

// A new file beside `path`, made with the mode the result will have and
// locked while it is written (so a later unpacking can tell an abandoned
// one from a live one), renamed over `path` only when whole and removed
// otherwise. Not flushed to disk on purpose: unpacking thousands of files
// must not wait for the disk after each, and a failure still never leaves
// a partial file under the real name.
class TFileBeside
{
public:
    explicit TFileBeside(const QString &path) : FPath(QFile::encodeName(path)) {}
    ~TFileBeside()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FTemp.isEmpty())
            ::unlink(FTemp.constData());
        if (FLockFd >= 0)
            ::close(FLockFd);
    }
    TFileBeside(const TFileBeside &) = delete;
    TFileBeside &operator=(const TFileBeside &) = delete;

    bool Open(QString &error)
    {
        // The file it replaces keeps its permissions; a new one gets the usual.
        struct stat st;
        const mode_t mode = ::stat(FPath.constData(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777
                                                                                         : 0666 & ~ProcessUmask();
        const QByteArray folder = FPath.left(FPath.lastIndexOf('/') + 1);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temp = folder + UnzipTemporaryPrefix + RandomSuffix();
            const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                error = SystemErrorText(errno);
                return false;
            }
            if (Held(fd, temp)) {
                FFd = fd;
                FTemp = temp;
                // The lock lives on in this copy while the file is closed
                // and renamed, so it is never unlocked under its temporary name.
                FLockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                if ((mode & ~ProcessUmask()) != mode)
                    ::fchmod(fd, mode);
                return true;
            }
            ::close(fd);
        }
        error = QStringLiteral("no free temporary name");
        return false;
    }

    bool Write(const char *data, qint64 size, QString &error)
    {
        while (size > 0) {
            const ssize_t n = ::write(FFd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = SystemErrorText(n < 0 ? errno : ENOSPC);
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    bool Commit(QString &error)
    {
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0 || ::rename(FTemp.constData(), FPath.constData()) != 0) {
            error = SystemErrorText(errno);
            return false;
        }
        FTemp.clear();
        return true;
    }

private:
    static QByteArray RandomSuffix()
    {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QByteArray suffix(6, Qt::Uninitialized);
        for (char &c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        return suffix;
    }

    // Locked by us, and still the file of that name: a cleanup by another
    // unpacking may have taken it between its creation and the lock.
    static bool Held(int fd, const QByteArray &temp)
    {
        struct stat held, named;
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
               && ::lstat(temp.constData(), &named) == 0 && named.st_dev == held.st_dev
               && named.st_ino == held.st_ino;
    }

    QByteArray FPath;
    QByteArray FTemp;
    int FFd = -1;
    int FLockFd = -1;
};

// Deflated and stored entries up to this size are read whole, inflated in
// one call and checked with libdeflate's CRC: about half the processor time
// of libzip's stream, which inflates and checks with zlib.
constexpr zip_uint64_t WholeEntryBytes = 64 << 20;

libdeflate_decompressor *ThreadDecompressor()
{
    struct TFree
    {
        void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
    };
    thread_local std::unique_ptr<libdeflate_decompressor, TFree> decompressor(libdeflate_alloc_decompressor());
    return decompressor.get();
}

// Reads `size` bytes of `in` into `data`. False with result.Fault set when
// it cannot.
bool ReadAll(zip_file_t *in, char *data, size_t size, TEntryCopy &result)
{
    size_t got = 0;
    while (got < size) {
        const zip_int64_t n = zip_fread(in, data + got, size - got);
        if (n <= 0) {
            result.Fault = TEntryCopyFault::Read;
            result.Detail = n < 0 ? ZipErrorText(zip_file_get_error(in)) : QStringLiteral("unexpected end of data");
            return false;
        }
        got += size_t(n);
    }
    return true;
}

// Room for an entry's contents, kept from entry to entry by the thread up to
// a moderate size: fresh heap memory for every file would be set up by the
// system page by page each time. Not set to zero, as a vector's would be,
// since every byte is written over.
class TEntryBuffer
{
public:
    char *Reserve(size_t size)
    {
        // One byte more: a zero-size entry still gets a buffer.
        if (size >= FRoom) {
            FData.reset(new char[size + 1]);
            FRoom = size + 1;
        }
        return FData.get();
    }
    // Gives back room too large to keep.
    void Release()
    {
        if (FRoom > KeptBytes) {
            FData.reset();
            FRoom = 0;
        }
    }

private:
    static constexpr size_t KeptBytes = 1 << 20;
    std::unique_ptr<char[]> FData;
    size_t FRoom = 0;
};

struct TWholeEntry
{
    TEntryBuffer &Packed;
    TEntryBuffer &Inflated;
    const char *Data = nullptr;
    size_t Size = 0;
    ~TWholeEntry()
    {
        Packed.Release();
        Inflated.Release();
    }
};

// Reads a deflated or stored, unencrypted entry of moderate size whole into
// `data`, checking its size and CRC as libzip's stream would. False when the
// entry is not one of those (the caller streams it); true with result.Fault
// set when it is but cannot be read.
bool ReadWhole(zip_t *zip, const TZipEntryFacts &entry, qint64 budget, TWholeEntry &data, TEntryCopy &result)
{
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC
                                    | ZIP_STAT_ENCRYPTION_METHOD;
    if (entry.Encrypted || zip_stat_index(zip, entry.Index, 0, &st) != 0 || (st.valid & needed) != needed
        || st.encryption_method != ZIP_EM_NONE || st.size != entry.Size || st.size > WholeEntryBytes
        || qint64(st.size) > budget || st.comp_size > WholeEntryBytes)
        return false;
    const bool stored = st.comp_method == ZIP_CM_STORE;
    if (stored ? st.comp_size != st.size : st.comp_method != ZIP_CM_DEFLATE || ThreadDecompressor() == nullptr)
        return false;
    TZipFile in(zip_fopen_index(zip, entry.Index, ZIP_FL_COMPRESSED));
    if (!in)
        return false;
    char *packed = data.Packed.Reserve(size_t(st.comp_size));
    if (!ReadAll(in.get(), packed, size_t(st.comp_size), result))
        return true;
    data.Size = size_t(st.size);
    data.Data = packed;
    if (!stored) {
        char *out = data.Inflated.Reserve(data.Size);
        data.Data = out;
        const libdeflate_result inflated = libdeflate_deflate_decompress(ThreadDecompressor(), packed,
                                                                         size_t(st.comp_size), out, data.Size, nullptr);
        if (inflated != LIBDEFLATE_SUCCESS) {
            result.Fault = TEntryCopyFault::Read;
            result.Detail = inflated == LIBDEFLATE_INSUFFICIENT_SPACE ? QStringLiteral("more data than its stated size")
                                                                      : QStringLiteral("damaged compressed data");
            return true;
        }
    }
    if (libdeflate_crc32(0, data.Data, data.Size) != st.crc) {
        result.Fault = TEntryCopyFault::Read;
        result.Detail = QStringLiteral("CRC error");
        return true;
    }
    result.Bytes = qint64(data.Size);
    return true;
}

} // namespace

TEntryCopy CopyZipEntry(zip_t *zip, const TZipEntryFacts &entry, const QString &path, qint64 budget,
                        const char *password)
{
    TEntryCopy result;
    thread_local TEntryBuffer packed, inflated;
    TWholeEntry whole{packed, inflated};
    if (ReadWhole(zip, entry, budget, whole, result)) {
        if (result.Fault != TEntryCopyFault::None)
            return result;
        TFileBeside out(path);
        if (!out.Open(result.Detail))
            result.Fault = TEntryCopyFault::Create;
        else if (!out.Write(whole.Data, qint64(whole.Size), result.Detail) || !out.Commit(result.Detail))
            result.Fault = TEntryCopyFault::Write;
        return result;
    }
    TZipFile in(password ? zip_fopen_index_encrypted(zip, entry.Index, 0, password)
                         : zip_fopen_index(zip, entry.Index, 0));
    if (!in) {
        zip_error_t *error = zip_get_error(zip);
        const int code = zip_error_code_zip(error);
        result.Fault = code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? TEntryCopyFault::WrongPassword
                                                                             : TEntryCopyFault::Open;
        result.Detail = ZipErrorText(error);
        zip_error_clear(zip);
        return result;
    }
    TFileBeside out(path);
    if (!out.Open(result.Detail)) {
        result.Fault = TEntryCopyFault::Create;
        return result;
    }
    static constexpr qint64 BufferSize = 256 * 1024;
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        const zip_int64_t got = zip_fread(in.get(), buffer.get(), BufferSize);
        if (got < 0) {
            result.Fault = TEntryCopyFault::Read;
            result.Detail = ZipErrorText(zip_file_get_error(in.get()));
            break;
        }
        if (got == 0)
            break;
        result.Bytes += got;
        if (result.Bytes > budget) {
            result.Fault = TEntryCopyFault::TooLarge;
            break;
        }
        if (zip_uint64_t(result.Bytes) > entry.Size) {
            result.Fault = TEntryCopyFault::Read;
            result.Detail = QStringLiteral("more data than its stated size");
            break;
        }
        if (!out.Write(buffer.get(), got, result.Detail)) {
            result.Fault = TEntryCopyFault::Write;
            break;
        }
    }
    if (result.Fault == TEntryCopyFault::None && !out.Commit(result.Detail))
        result.Fault = TEntryCopyFault::Write;
    return result;
}

int RemoveAbandonedUnzipTemporaries(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.unzip-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QLatin1String(UnzipTemporaryPrefix) + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray temp = QFile::encodeName(dir.filePath(name));
        RemoveWhenUnlocked(temp);
        removed += QFileInfo::exists(dir.filePath(name)) ? 0 : 1;
    }
    return removed;
}

} // namespace qx

#include "zip/ZipEntries.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <sys/stat.h>

namespace qx {

QString SafeRelativeName(const QString &raw, bool &folder)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = name.endsWith(QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part == QLatin1String("."))
            continue;
        if (part.contains(QChar(0)))
            return QString();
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

QString OverCapText(const QString &archiveName, qint64 maxBytes)
{
    return QStringLiteral("%1: the contents are larger than %2 MB; nothing was unpacked")
        .arg(archiveName)
        .arg(maxBytes / (1024 * 1024));
}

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

TEntryCopy CopyZipEntry(zip_t *zip, const TZipEntryFacts &entry, const QString &path, qint64 budget,
                        const char *password)
{
    TEntryCopy result;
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
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        result.Fault = TEntryCopyFault::Create;
        result.Detail = out.errorString();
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
        if (out.write(buffer.get(), got) != got) {
            result.Fault = TEntryCopyFault::Write;
            result.Detail = out.errorString();
            break;
        }
    }
    if (result.Fault == TEntryCopyFault::None && !out.commit()) {
        result.Fault = TEntryCopyFault::Write;
        result.Detail = out.errorString();
    }
    if (result.Fault != TEntryCopyFault::None)
        out.cancelWriting();
    return result;
}

} // namespace qx

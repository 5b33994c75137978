#pragma once

// Archives and folder trees the zip tests build and compare.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "zip/ZipReport.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <zip.h>

namespace qx::test {

// `size` bytes of noise from `seed`: data deflate cannot shrink.
inline QByteArray RandomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

// A zip report's problems, one a line, for messages and checks.
inline QString Messages(const TZipReport &report)
{
    return report.Problems().join(QLatin1Char('\n'));
}


struct TFixtureEntry
{
    QString Name;
    QByteArray Data;
    enum { File, Link, Folder } Kind = File;
    zip_uint16_t Encryption = ZIP_EM_NONE;
};

// Writes a zip holding `entries` with libzip; false when it refused.
inline bool MakeZip(const QString &path, const QList<TFixtureEntry> &entries, const char *password = "secret")
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const TFixtureEntry &entry : entries) {
        const QByteArray name = entry.Name.toUtf8();
        if (entry.Kind == TFixtureEntry::Folder) {
            if (zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return zip_discard(zip), false;
            continue;
        }
        // libzip copies the bytes only at close; it frees this copy then.
        void *copy = std::malloc(size_t(qMax<qsizetype>(1, entry.Data.size())));
        std::memcpy(copy, entry.Data.constData(), size_t(entry.Data.size()));
        zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(entry.Data.size()), 1);
        const zip_int64_t index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            return zip_discard(zip), false;
        }
        if (entry.Kind == TFixtureEntry::Link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        if (entry.Encryption != ZIP_EM_NONE
            && zip_file_set_encryption(zip, zip_uint64_t(index), entry.Encryption, password) != 0)
            return zip_discard(zip), false;
    }
    return zip_close(zip) == 0;
}

// Writes a zip whose one entry is stored as `plain` but carries `unicode`
// in the Info-ZIP Unicode Path field, which readers take as its name. That
// is how names libzip will not write (control characters, with the UTF-8
// flag) reach an unpacker. The field goes in under an unused id and is
// renamed in the bytes, since libzip keeps that id to itself.
inline bool MakeZipWithUnicodePath(const QString &path, const QByteArray &plain, const QString &unicode,
                                   const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : plain) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray field(1, '\1');
    for (int shift = 0; shift < 32; shift += 8)
        field.append(char((crc >> shift) & 0xFF));
    field.append(unicode.toUtf8());
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    void *copy = std::malloc(size_t(qMax<qsizetype>(1, data.size())));
    std::memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
    const zip_int64_t index = zip_file_add(zip, plain.constData(), source, ZIP_FL_ENC_RAW);
    if (index < 0
        || zip_file_extra_field_set(zip, zip_uint64_t(index), 0x7074, ZIP_EXTRA_FIELD_NEW,
                                    reinterpret_cast<const zip_uint8_t *>(field.constData()),
                                    zip_uint16_t(field.size()), ZIP_FL_CENTRAL | ZIP_FL_LOCAL) != 0
        || zip_close(zip) != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    QByteArray header("\x74\x70", 2);
    header.append(char(field.size() & 0xFF)).append(char(field.size() >> 8)).append(field);
    QByteArray renamed = header;
    renamed[0] = '\x75';
    if (bytes.count(header) != 2)
        return false;
    bytes.replace(header, renamed);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The entry names of an archive in their order; empty when unreadable.
inline QStringList EntryNames(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)));
    zip_discard(zip);
    return names;
}

// Every entry's encryption method.
inline QList<int> EntryEncryption(const QString &path)
{
    QList<int> methods;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return methods;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        methods.append(st.encryption_method);
    }
    zip_discard(zip);
    return methods;
}

// Files below `folder` (links as links, not followed) with their bytes,
// folders as "name/" with empty bytes.
inline QMap<QString, QByteArray> TreeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        if (info.isSymLink())
            tree.insert(relative + QStringLiteral(" -> ") + info.symLinkTarget(), QByteArray());
        else if (info.isDir())
            tree.insert(relative + QLatin1Char('/'), QByteArray());
        else {
            QFile f(it.filePath());
            tree.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
    }
    return tree;
}

// Runs an outside program; its exit code, or -1 when it did not run.
inline int RunTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                   const QString &folder = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace qx::test

/*
 * Turns libzip and errno codes into text and opens archives read-only as owned handles, null with
 * a message on failure.
 */
#include "zip/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace qx {

QString ZipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = ZipErrorText(&e);
    zip_error_fini(&e);
    return text;
}

QString ZipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

TZip OpenZipForReading(const QString &archive, QString &error)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers, so an
    // inconsistent archive already fails here.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        error = QStringLiteral("%1: not a readable zip archive (%2)")
                    .arg(QFileInfo(archive).fileName(), ZipErrorText(code));
    return TZip(zip);
}

} // namespace qx

#pragma once

#include <QString>

#include <zip.h>

#include <memory>

namespace qx {

// Owners of libzip handles. An archive is discarded unless it was closed on
// purpose, so a failed write never replaces the file on disk.
struct TZipDiscard
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
using TZip = std::unique_ptr<zip_t, TZipDiscard>;

struct TZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using TZipFile = std::unique_ptr<zip_file_t, TZipFileClose>;

// Opens `archive` for reading, checking its directory; null and `error`
// ("name: not a readable zip archive (why)") when it is none.
TZip OpenZipForReading(const QString &archive, QString &error);

// libzip's text for an error code.
QString ZipErrorText(int code);
QString ZipErrorText(zip_error_t *error);

// The system's text for an errno value.
QString SystemErrorText(int code);

} // namespace qx

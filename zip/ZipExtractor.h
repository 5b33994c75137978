#pragma once

#include "zip/ZipEntries.h"
#include "zip/ZipReport.h"

#include <QString>

#include <functional>

namespace qx {

// The answer to "overwrite this existing file?".
enum class TUnpackOverwrite { Yes, No, All, Cancel };

struct TZipExtractOptions
{
    QString Password; // for encrypted entries (AES or traditional)
    qint64 MaxBytes = TZipLimits::DefaultMaxBytes;
    // Asked for each file that exists, by its relative name; null keeps them.
    std::function<TUnpackOverwrite(const QString &relative)> AskOverwrite;
};

// Unpacks `archive` below the existing folder `targetFolder` with its
// folder names. Nothing is written outside it: entries with "..", absolute
// or drive names, links, names that pass through an existing link and names
// with control characters are refused one by one. An archive with too many
// entries or declared contents over the cap is refused whole; an entry that
// yields more than it declares is damaged. Each file is written beside its
// place and moved there only when whole, so a damaged entry, a wrong
// password or a full disk leaves what was there before; such files that a
// killed unpacking left in a folder this one writes to are removed.
TZipReport UnpackZip(const QString &archive, const QString &targetFolder, const TZipExtractOptions &options = {});

// True when some entry of `archive` is encrypted; false also when it cannot
// be read (unpacking then says why).
bool ZipHasEncryptedEntries(const QString &archive);

} // namespace qx

#pragma once

#include "zip/ZipReport.h"

#include <QString>
#include <QStringList>

namespace qx {

struct TZipPackOptions
{
    int Level = 9;    // deflate level, 1 to 9
    QString Password; // empty: no encryption; else AES-256 entries
};

// Adds `items` (files and folders, given by path) to `archive`, creating it
// when missing and replacing entries of the same name. A file is stored by
// its name, a folder with everything below it, named relative to the folder
// that holds the item; nothing depends on the process's current folder.
// Links to folders are not followed, the archive never adds itself, and
// what cannot be read is reported per item. The archive is written beside
// itself and replaced only when whole: a failure leaves it as it was.
TZipReport PackZip(const QString &archive, const QStringList &items, const TZipPackOptions &options = {});

} // namespace qx

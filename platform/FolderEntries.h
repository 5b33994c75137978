#pragma once

#include <QList>
#include <QString>

namespace qx::platform {

// One entry of a folder as a file list shows it, read without following a
// link at the entry itself (a link to a folder counts as a folder).
struct TFolderEntry
{
    QString Name;
    qint64 Size = 0;
    qint64 ModifiedMs = 0; // since the epoch, UTC
    bool IsFolder = false;
    bool IsLink = false;
};

// Every entry of `folder` but "." and "..", hidden ones included, in the
// order the file system gives them; `error` says why the folder could not
// be read (then none).
QList<TFolderEntry> ReadFolderEntries(const QString &folder, QString *error = nullptr);

} // namespace qx::platform

#pragma once

#include <QDateTime>
#include <QString>

namespace qx::platform {

// What the file system keeps about one item, read without following a link
// at the item itself.
struct TFileProperties
{
    bool Exists = false;
    QString Error;       // why it could not be read
    QString Kind;        // "File", "Folder", "Link", "Other"
    QString LinkTarget;  // for a link: what it points to
    qint64 Size = 0;     // bytes of a file; of a folder, its files' bytes
    qint64 Files = 0;    // of a folder: files and folders below it
    qint64 Folders = 0;
    bool SizeIncomplete = false; // some part of a folder could not be read
    QDateTime Modified, Accessed, Changed, Created; // Created invalid when unknown
    unsigned Mode = 0;   // permission bits (07777)
    QString Owner, Group;
};

// Reads `path`; a folder's size adds up its tree without following links.
TFileProperties ReadFileProperties(const QString &path);

// "rwxr-xr-x" for 0755 (with s, S, t, T for the special bits).
QString PermissionText(unsigned mode);

} // namespace qx::platform

#pragma once

// The files a search in a folder visits: the folder's entries in the order
// the file system lists them, sub-folders entered where they are listed.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace qx {

// True when a file of this name is searched for the file-types text `fileTypes`:
// the text holds "*.*", or holds the name's extension with its dot (a plain,
// case-sensitive substring test, so "*.html" also admits ".htm"). A name
// without an extension never qualifies by itself.
bool FileTypeQualifies(const QString &fileName, const QString &fileTypes);

struct TQxFileWalkOptions
{
    bool SubFolders = false;
    QString FileTypes = QStringLiteral("*.*");
};

// Every regular file under `folder` whose name qualifies. Symbolic links met
// inside the tree are not followed (a link to a parent folder would never
// end), nor are named pipes, devices and sockets read. Listing stops early,
// returning what it has, once `abort` is set. A folder that does not exist
// or cannot be read gives nothing. Names are as platform::DecodeFileName
// gives them, so a name that is no UTF-8 is listed too and opens again.
QStringList ListFolderFiles(const QString &folder, const TQxFileWalkOptions &options,
                            const std::atomic<bool> *abort = nullptr);
// The same files, each handed to `found` as soon as it is met.
void ListFolderFiles(const QString &folder, const TQxFileWalkOptions &options, const std::atomic<bool> *abort,
                     const std::function<void(QString &&file)> &found);

} // namespace qx

/*
 * Keeps an ordered list of file names without case-only duplicates and passes it to and from the
 * registry store. Loading goes through the same insertion as a single new entry, so the capacity
 * and the rule against duplicates hold for a stored list too.
 */
#include "app/documents/RecentFiles.h"

#include "platform/FileNames.h"
#include "platform/Registry.h"

namespace qx {

void TRecentFiles::Add(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    Remove(fileName);
    FFiles.prepend(fileName);
    while (FFiles.size() > Capacity)
        FFiles.removeLast();
}

void TRecentFiles::Remove(const QString &fileName)
{
    FFiles.removeIf([&fileName](const QString &entry) {
        return entry.compare(fileName, Qt::CaseInsensitive) == 0;
    });
}

void TRecentFiles::SetFiles(const QStringList &files)
{
    FFiles.clear();
    // Back to front, because Add puts its name on top: for A, B, C it adds C, B, A and ends with
    // A, B, C.
    for (auto it = files.crbegin(); it != files.crend(); ++it)
        Add(*it);
}

void TRecentFiles::Load(const QString &storeFile)
{
    const platform::TRegistryStore store(storeFile.isEmpty() ? platform::TRegistryStore::DefaultFileName() : storeFile);
    QStringList files = store.ReadList(QString::fromLatin1(platform::RecentFilesKey));
    for (QString &file : files)
        file = platform::NameFromSettings(file);
    SetFiles(files);
}

QString TRecentFiles::Save(const QString &storeFile) const
{
    platform::TRegistryStore store(storeFile.isEmpty() ? platform::TRegistryStore::DefaultFileName() : storeFile);
    QStringList files = FFiles;
    for (QString &file : files)
        file = platform::NameForSettings(file);
    store.WriteList(QString::fromLatin1(platform::RecentFilesKey), files);
    return store.Flush();
}

} // namespace qx

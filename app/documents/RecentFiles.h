#pragma once

#include <QString>
#include <QStringList>

namespace qx {

// The recent-files list: most recent first, names compared without regard
// to case, kept in the registry store.
class TRecentFiles
{
public:
    // Entries kept; older ones drop off the end.
    static constexpr int Capacity = 16;

    // Puts `fileName` at the top (an entry of the same name moves there).
    void Add(const QString &fileName);
    void Remove(const QString &fileName);
    QStringList Files() const { return FFiles; }
    void SetFiles(const QStringList &files);

    // The registry store's list (its default file unless `storeFile` is given).
    void Load(const QString &storeFile = {});
    // Returns an empty string or why the store could not be written.
    QString Save(const QString &storeFile = {}) const;

private:
    QStringList FFiles;
};

} // namespace qx

/*
 * Picks free names for duplicated files and clears away the local source of a move after its
 * upload. Both work directly on the file system and report trouble through their return value, an
 * empty path or a list of leftovers.
 */
#include "remote/FileManagerRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qx {

namespace {

constexpr int MaxDuplicates = 100000;

} // namespace

QString DuplicateName(const QString &name, const QString &extension, int k)
{
    // The number is not padded: k = 12 gives "_0012".
    return name + QStringLiteral("_00") + QString::number(k) + extension;
}

QString DuplicateTarget(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString suffix = info.suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    for (int k = 1; k <= MaxDuplicates; ++k) {
        const QString target = folder + u'/' + DuplicateName(info.fileName(), extension, k);
        const QFileInfo t(target);
        // exists() follows links, so a dangling link needs the second test to count as taken.
        if (!t.exists() && !t.isSymLink())
            return target;
    }
    return {};
}

QStringList RemoveTransferredLocal(const QList<TTransferredItem> &items)
{
    QStringList left;
    // A file that is already gone is not reported as left over.
    for (const TTransferredItem &item : items)
        if (!item.Folder && !QFile::remove(item.Local) && (QFileInfo::exists(item.Local) || QFileInfo(item.Local).isSymLink()))
            left << item.Local;
    // Only empty folders go: one that still holds a skipped file stays.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (it->Folder && !QFileInfo(it->Local).isSymLink())
            QDir().rmdir(it->Local);
    return left;
}

} // namespace qx

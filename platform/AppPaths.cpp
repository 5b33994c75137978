/*
 * Locates the per-user and shipped data folders, resolves names inside a data folder and copies
 * one data folder into another. ShippedDataCandidates builds the search list from ProgramFolder,
 * and ShippedDataFolder takes the first entry that passes its test. Nothing is cached, so the
 * environment and the disk are read again on each call. SeedUserDataFolder gets both folders as
 * arguments and does not look them up itself.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qx::platform {

QString UserConfigFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder;
}

QString UserDataFolder()
{
    return UserConfigFolder() + QStringLiteral("/Qx Scrivo");
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists, ask the system.
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QDir::currentPath();
}

QStringList ShippedDataCandidates()
{
    const QString fromEnv = qEnvironmentVariable("QX_DATA_DIR");
    if (!fromEnv.isEmpty())
        return {fromEnv};
    // Installed: <prefix>/bin/scrivo beside <prefix>/share/scrivo/data.
    QStringList folders = {QDir::cleanPath(ProgramFolder() + QStringLiteral("/../share/scrivo/data"))};
    // In the build tree the repository's data/ lies a few folders above the program.
    QDir dir(ProgramFolder());
    // For a program in /r/build/bin this adds /r/build/bin/data, /r/build/data, /r/data and /data.
    // cdUp fails at the root, which ends a short path early.
    for (int up = 0; up <= 3; ++up) {
        folders << QDir::cleanPath(dir.filePath(QStringLiteral("data")));
        if (!dir.cdUp())
            break;
    }
    return folders;
}

QString ShippedDataFolder()
{
    // A folder the user names is taken as it is; one found is ours only
    // when it holds the language files.
    const bool named = !qEnvironmentVariable("QX_DATA_DIR").isEmpty();
    for (const QString &folder : ShippedDataCandidates()) {
        // A named folder that is not a directory gives an empty result: it is the sole candidate,
        // so no search follows.
        if (named ? QFileInfo(folder).isDir() : QFileInfo(folder + QStringLiteral("/Language")).isDir())
            return QDir(folder).absolutePath();
    }
    return {};
}

QString DataPath(const QString &folder, const QString &relative)
{
    QString path = folder;
    // Both slash kinds separate components and empty ones vanish, so "\Language\\eng.ini" becomes
    // Language, eng.ini and is still joined below the folder.
    const QStringList parts = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        QString next = path + u'/' + part;
        if (part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(next)) {
            const QStringList names =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : names) {
                if (name.compare(part, Qt::CaseInsensitive) == 0) {
                    next = path + u'/' + name;
                    break;
                }
            }
        }
        // Without a match the typed spelling stays, so a path comes back even for a file that does
        // not exist yet.
        path = next;
    }
    return path;
}

TSeedResult SeedUserDataFolder(const QString &from, const QString &to)
{
    TSeedResult result;
    if (!QDir().mkpath(to)) {
        result.Error = QStringLiteral("Cannot create the folder %1").arg(to);
        return result;
    }
    // A missing source is no error: the target folder exists by now and the empty result is Ok().
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return result;
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        const QString rel = source.relativeFilePath(info.absoluteFilePath());
        const QString target = to + u'/' + rel;
        // Folders are made in their own right, so empty ones are carried over too.
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                result.Failed.append(rel);
            continue;
        }
        // exists() follows links and is false for a dangling one, hence the second test: the
        // user's link counts as present.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // The result is not checked here, because the copy then fails and records the file.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(info.absoluteFilePath(), target)) {
            // Shipped files may be read-only in an installation; the user's copy is theirs.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
            result.Copied.append(rel);
        } else {
            result.Failed.append(rel);
        }
    }
    return result;
}

} // namespace qx::platform

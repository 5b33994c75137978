#include "zip/ZipExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

namespace qx {

namespace {

class TUnpackRun
{
public:
    TUnpackRun(zip_t *zip, const QString &archiveName, const QString &target, const TZipExtractOptions &options,
               TZipReport &report)
        : FZip(zip), FArchiveName(archiveName), FTarget(target), FOptions(options), FReport(report),
          FPassword(options.Password.toUtf8())
    {
    }

    // False when the work stops (cancelled, or the archive as a whole failed).
    bool Unpack(const TZipEntryFacts &entry)
    {
        if (!Accepted(entry))
            return true;
        const QString folder = entry.Folder ? entry.Name : entry.Name.section(QLatin1Char('/'), 0, -2);
        if (!MakeFolders(folder)) {
            Fail(entry, QStringLiteral("\"%1\": cannot create the folder \"%2\"").arg(entry.Raw, folder));
            return true;
        }
        if (entry.Folder) {
            FReport.Add(entry.Name, TZipItemState::Done);
            return true;
        }
        const QString path = FTarget + QLatin1Char('/') + entry.Name;
        const QFileInfo existing(path);
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isDir() && !existing.isSymLink()) {
                Fail(entry, QStringLiteral("\"%1\": a folder of that name exists").arg(entry.Name));
                return true;
            }
            switch (Ask(entry.Name)) {
            case TUnpackOverwrite::Yes: break;
            case TUnpackOverwrite::All: FOverwriteAll = true; break;
            case TUnpackOverwrite::No: FReport.Add(entry.Name, TZipItemState::Kept); return true;
            case TUnpackOverwrite::Cancel: FReport.Cancelled = true; return false;
            }
        }
        return WriteFile(entry, path);
    }

    // What a killed unpacking left in a folder goes when this one first
    // writes there.
    void SweepOnce(const QString &folder)
    {
        if (!FSwept.contains(folder)) {
            FSwept.insert(folder);
            RemoveAbandonedUnzipTemporaries(folder);
        }
    }

private:
    bool Accepted(const TZipEntryFacts &entry)
    {
        if (HasControlCharacter(entry.Raw)) {
            Refuse(entry, QStringLiteral("\"%1\" has a control character in its name; not unpacked")
                              .arg(PrintableName(entry.Raw)));
            return false;
        }
        if (entry.Name.isEmpty()) {
            if (!NamesTargetItself(entry))
                Refuse(entry, QStringLiteral("\"%1\" would be written outside the folder; not unpacked").arg(entry.Raw));
            return false;
        }
        if (entry.Link) {
            Refuse(entry, QStringLiteral("\"%1\" is a link; not unpacked").arg(entry.Raw));
            return false;
        }
        if (PassesThroughLink(entry.Name)) {
            Refuse(entry, QStringLiteral("\"%1\" would be written through a link; not unpacked").arg(entry.Raw));
            return false;
        }
        return true;
    }

    TUnpackOverwrite Ask(const QString &name) const
    {
        if (FOverwriteAll)
            return TUnpackOverwrite::Yes;
        return FOptions.AskOverwrite ? FOptions.AskOverwrite(name) : TUnpackOverwrite::No;
    }

    // A folder this run made or found to be a real folder is not looked at
    // again for the entries in it: only the rest of their names is.
    bool PassesThroughLink(const QString &relative) const
    {
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || !FRealFolders.contains(relative.left(slash)))
            return qx::PassesThroughLink(FTarget, relative);
        return QFileInfo(FTarget + QLatin1Char('/') + relative).isSymLink();
    }

    bool MakeFolders(const QString &relative)
    {
        if (relative.isEmpty() || FRealFolders.contains(relative))
            return true;
        if (!MakeEachFolder(relative))
            return false;
        FRealFolders.insert(relative);
        return true;
    }

    bool MakeEachFolder(const QString &relative)
    {
        QString path = FTarget;
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/') + part;
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink())
                continue;
            if (info.exists() || info.isSymLink() || !QDir().mkdir(path))
                return false;
        }
        return true;
    }

    bool WriteFile(const TZipEntryFacts &entry, const QString &path)
    {
        SweepOnce(QFileInfo(path).path());
        const char *password = entry.Encrypted && !FPassword.isEmpty() ? FPassword.constData() : nullptr;
        const TEntryCopy copy = CopyZipEntry(FZip, entry, path, FOptions.MaxBytes - FWritten, password);
        FWritten += copy.Bytes;
        switch (copy.Fault) {
        case TEntryCopyFault::None:
            KeepTimeAndMode(entry, path);
            FReport.Add(entry.Name, TZipItemState::Done);
            return true;
        case TEntryCopyFault::WrongPassword:
            Fail(entry, FPassword.isEmpty() ? QStringLiteral("\"%1\" needs a password; not unpacked").arg(entry.Name)
                                            : QStringLiteral("\"%1\": wrong password; not unpacked").arg(entry.Name));
            return true;
        case TEntryCopyFault::Open:
            Fail(entry, QStringLiteral("\"%1\" cannot be unpacked: %2").arg(entry.Name, copy.Detail));
            return true;
        case TEntryCopyFault::Read:
            // Traditional encryption checks one byte of the password: a wrong
            // one often shows only as a bad checksum at the end.
            Fail(entry, entry.Encrypted
                            ? QStringLiteral("\"%1\" is damaged or the password is wrong (%2); not unpacked")
                                  .arg(entry.Name, copy.Detail)
                            : QStringLiteral("\"%1\" is damaged (%2); not unpacked").arg(entry.Name, copy.Detail));
            return true;
        case TEntryCopyFault::Create:
        case TEntryCopyFault::Write:
            Fail(entry, QStringLiteral("Cannot write \"%1\": %2").arg(entry.Name, copy.Detail));
            return true;
        case TEntryCopyFault::TooLarge:
            FReport.Error = QStringLiteral("%1: the contents are larger than %2 MB; unpacking stopped")
                                .arg(FArchiveName)
                                .arg(FOptions.MaxBytes / (1024 * 1024));
            return false;
        }
        return true;
    }

    static void KeepTimeAndMode(const TZipEntryFacts &entry, const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (entry.Modified > 0) {
            timespec times[2] = {{0, UTIME_OMIT}, {entry.Modified, 0}};
            ::utimensat(AT_FDCWD, name.constData(), times, 0);
        }
        // Only permission bits, as the umask allows, and never a file its
        // owner cannot read.
        if (entry.Mode & S_IRUSR)
            ::chmod(name.constData(), entry.Mode & 0777 & ~ProcessUmask());
    }

    void Fail(const TZipEntryFacts &entry, const QString &message)
    {
        FReport.Add(entry.Name.isEmpty() ? entry.Raw : entry.Name, TZipItemState::Failed, message);
    }
    void Refuse(const TZipEntryFacts &entry, const QString &message)
    {
        FReport.Add(PrintableName(entry.Raw), TZipItemState::Refused, message);
    }

    zip_t *FZip;
    QString FArchiveName;
    QString FTarget;
    const TZipExtractOptions &FOptions;
    TZipReport &FReport;
    QByteArray FPassword;
    qint64 FWritten = 0;
    bool FOverwriteAll = false;
    QSet<QString> FSwept;
    QSet<QString> FRealFolders; // relative to the target, made or found not to be links
};

} // namespace

TZipReport UnpackZip(const QString &archive, const QString &targetFolder, const TZipExtractOptions &options)
{
    TZipReport report;
    const QString archiveName = QFileInfo(archive).fileName();
    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (!QFileInfo(target).isDir()) {
        report.Error = QStringLiteral("%1: the folder \"%2\" does not exist").arg(archiveName, target);
        return report;
    }
    TZip zip = OpenZipForReading(archive, report.Error);
    if (!zip)
        return report;
    QList<TZipEntryFacts> entries;
    report.Error = ScanZipEntries(zip.get(), archiveName, options.MaxBytes, entries);
    if (!report.Error.isEmpty())
        return report;
    TUnpackRun run(zip.get(), archiveName, target, options, report);
    run.SweepOnce(target);
    for (const TZipEntryFacts &entry : std::as_const(entries))
        if (!run.Unpack(entry))
            break;
    return report;
}

bool ZipHasEncryptedEntries(const QString &archive)
{
    QString error;
    TZip zip = OpenZipForReading(archive, error);
    if (!zip)
        return false;
    QList<TZipEntryFacts> entries;
    ScanZipEntries(zip.get(), QFileInfo(archive).fileName(), TZipLimits::DefaultMaxBytes, entries);
    for (const TZipEntryFacts &entry : std::as_const(entries))
        if (entry.Encrypted)
            return true;
    return false;
}

} // namespace qx

// fuzz-libs: qx_app
// Zip archives of the install wizard: the input is an add-on archive. It is
// checked and unpacked into an empty folder as Install does. Whatever the
// archive holds, nothing lands outside that folder, a refused or failed
// archive leaves no file behind, and what is unpacked stays within the size
// cap.

#include "FuzzSupport.h"

#include "app/shell/InstallWizard.h"

#include <QDirIterator>

using namespace qx;

namespace {

constexpr qint64 kMaxBytes = 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString work = fuzz::ScratchPath(QStringLiteral("zip"));
    QDir(work).removeRecursively();
    const QString archive = fuzz::WriteScratch(QStringLiteral("zip/add-on.zip"), data, size);
    const QString target = work + QStringLiteral("/target");
    QDir().mkpath(target);

    const QString refusal = CheckArchive(archive, target, kMaxBytes);
    const TArchiveInstall result = ExtractArchive(archive, target, kMaxBytes);
    fuzz::Check(refusal.isEmpty() || !result.Error.isEmpty(), "an archive the check refused was unpacked",
                refusal);

    const QStringList outside = fuzz::FilesBelow(work);
    for (const QString &file : outside)
        fuzz::Check(file == QLatin1String("add-on.zip") || file.startsWith(QLatin1String("target/")),
                    "an archive wrote outside the folder it was unpacked into", file);
    qint64 bytes = 0;
    const QStringList unpacked = fuzz::FilesBelow(target, &bytes);
    if (!result.Error.isEmpty()) {
        fuzz::Check(unpacked.isEmpty() && result.Written.isEmpty(),
                    "a refused or failed archive left files behind",
                    result.Error + QLatin1Char('\n') + unpacked.join(QLatin1Char('\n')));
    } else {
        fuzz::Check(bytes <= kMaxBytes, "an archive unpacked more than the size cap",
                    QString::number(bytes));
        for (const QString &file : result.Written)
            fuzz::Check(unpacked.contains(file), "a file reported as written is missing", file);
    }
    return 0;
}

// fuzz-libs: qx_zip
// Archives unpacked by the file manager's Unzip: the input is any archive,
// unpacked with a password into a folder that already holds a file. Whatever
// the archive holds, nothing lands outside that folder, the existing file is
// only replaced when the overwrite question said yes (here: never), what is
// unpacked stays within the size cap, and every file reported as unpacked
// is there.

#include "FuzzSupport.h"

#include "zip/ZipExtractor.h"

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
    const QString work = fuzz::ScratchPath(QStringLiteral("unzip"));
    QDir(work).removeRecursively();
    const QString archive = fuzz::WriteScratch(QStringLiteral("unzip/in.zip"), data, size);
    const QString target = work + QStringLiteral("/target");
    QDir().mkpath(target);
    {
        QFile mine(target + QStringLiteral("/mine.txt"));
        mine.open(QIODevice::WriteOnly);
        mine.write("mine");
    }

    TZipExtractOptions options;
    options.Password = QStringLiteral("secret");
    options.MaxBytes = kMaxBytes;
    options.AskOverwrite = [](const QString &) { return TUnpackOverwrite::No; };
    const TZipReport report = UnpackZip(archive, target, options);

    for (const QString &file : fuzz::FilesBelow(work))
        fuzz::Check(file == QLatin1String("in.zip") || file.startsWith(QLatin1String("target/")),
                    "an archive wrote outside the folder it was unpacked into", file);
    QFile mine(target + QStringLiteral("/mine.txt"));
    fuzz::Check(mine.open(QIODevice::ReadOnly) && mine.readAll() == "mine", "an existing file was overwritten");
    qint64 bytes = 0;
    const QStringList unpacked = fuzz::FilesBelow(target, &bytes);
    fuzz::Check(bytes - 4 <= kMaxBytes, "an archive unpacked more than the size cap", QString::number(bytes));
    for (const TZipItemResult &item : report.Items)
        if (item.State == TZipItemState::Done && !item.Name.endsWith(QLatin1Char('/')))
            fuzz::Check(QFileInfo(target + QLatin1Char('/') + item.Name).exists(),
                        "an entry reported as unpacked is missing", item.Name);
    return 0;
}

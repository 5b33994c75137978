/*
 * Runs the zip and unzip commands from the first question to the closing message. Both gather what
 * they need through replaceable hooks, hand the work to PackZip or UnpackZip under a wait cursor,
 * and turn the returned report into true or into a message listing its problems. The constructor
 * fills the hooks with real dialogs, so a hook must be replaced before Compress or Decompress
 * runs. The free functions at the end run a temporary TZipCommands with those defaults.
 */
#include "remote/zip/ZipCommands.h"

#include "remote/ui/RemoteUi.h"
#include "remote/zip/CompressDialog.h"
#include "zip/ZipPacker.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace qx {

namespace {

// A long list of problems is cut here; the count of the rest is given.
constexpr int ShownProblems = 20;

QString ProblemList(const QStringList &problems)
{
    // With 23 problems the message holds the first 20 lines and then "... and 3 more"; with
    // exactly 20 no extra line is added.
    QStringList shown = problems.mid(0, ShownProblems);
    if (problems.size() > ShownProblems)
        shown.append(QStringLiteral("... and %1 more").arg(problems.size() - ShownProblems));
    return shown.join(QLatin1Char('\n'));
}

TUnpackOverwrite AskOverwriteBox(QWidget *parent, const QString &relative)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Unzip"),
                    QStringLiteral("\"%1\" exists. Overwrite it?").arg(relative),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("OverwriteBox"));
    box.setDefaultButton(QMessageBox::No);
    // Closing the box or pressing Escape counts as its Cancel button, which the default branch
    // turns into TUnpackOverwrite::Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return TUnpackOverwrite::Yes;
    case QMessageBox::YesToAll: return TUnpackOverwrite::All;
    case QMessageBox::No: return TUnpackOverwrite::No;
    default: return TUnpackOverwrite::Cancel;
    }
}

} // namespace

TZipCommands::TZipCommands(QWidget *parent, const TRemoteContext &context) : FParent(parent), FContext(context)
{
    // The hooks below that capture this use the members of the object they were made in, so a
    // copied TZipCommands would still call back into the original.
    ExecDialog = [](TCompressDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    AskPassword = [this](const QString &archive) -> std::optional<QString> {
        bool ok = false;
        const QString password = QInputDialog::getText(
            FParent, QStringLiteral("Unzip"),
            QStringLiteral("\"%1\" is encrypted. Password:").arg(QFileInfo(archive).fileName()),
            QLineEdit::Password, QString(), &ok);
        // An empty password confirmed with OK is an answer and is passed on; nullopt is kept for a
        // cancelled question.
        return ok ? std::optional<QString>(password) : std::nullopt;
    };
    AskOverwrite = [this](const QString &relative) { return AskOverwriteBox(FParent, relative); };
    AskAddToExisting = [this](const QString &archive) {
        return AskYesNo(FContext, FParent, QStringLiteral("Zip"),
                        QStringLiteral("\"%1\" exists. Add the items to it? Entries of the same names are replaced.")
                            .arg(archive));
    };
}

void TZipCommands::Report(const QString &title, const QString &lead, const QStringList &problems) const
{
    ShowMessage(FContext, FParent, title, lead + QLatin1Char('\n') + ProblemList(problems));
}

bool TZipCommands::Compress(const QStringList &items, const QString &targetFolder)
{
    if (items.isEmpty())
        return false;
    TCompressDialog dialog(FContext, FParent);
    if (!ExecDialog(dialog))
        return false;
    const QString name = dialog.ArchiveName();
    if (name.isEmpty()) {
        ShowMessage(FContext, FParent, QStringLiteral("Zip"), QStringLiteral("Enter a name for the archive."));
        return false;
    }
    QString target = targetFolder;
    // Trailing slashes go so that the join below gives one separator: "/home/a//" and "a.zip"
    // become "/home/a/a.zip". The size test stops a lone "/" from being cut to nothing.
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QString archive = target + QLatin1Char('/') + name;
    if (QFileInfo::exists(archive) && !AskAddToExisting(archive))
        return false;

    TZipPackOptions options;
    options.Level = dialog.Level();
    options.Password = dialog.Password();
    // Override cursors form a stack, so this call needs its own restore, made right after packing
    // and before a message can appear.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TZipReport report = PackZip(archive, items, options);
    QGuiApplication::restoreOverrideCursor();
    if (report.Ok())
        return true;
    // Two failures are told apart here: an empty Error means that the run finished but left some
    // items out, so the count of added ones is given; otherwise the archive as a whole was not
    // written. Both return false, even when items were added.
    const int done = report.Count(TZipItemState::Done);
    const QString lead = report.Error.isEmpty()
                             ? QStringLiteral("%1: %2 items were added; these were not:").arg(name).arg(done)
                             : QStringLiteral("%1 was not written:").arg(name);
    Report(QStringLiteral("Zip"), lead, report.Problems());
    return false;
}

bool TZipCommands::Decompress(const QString &archive, const QString &targetFolder)
{
    TZipExtractOptions options;
    // The password is asked for once, before unpacking starts; without encrypted entries the
    // options keep their default password.
    if (ZipHasEncryptedEntries(archive)) {
        const std::optional<QString> password = AskPassword(archive);
        if (!password)
            return false;
        options.Password = *password;
    }
    // UnpackZip calls this while the wait cursor is set. The cursor is taken off for the question
    // and put back afterwards, so that the restore after UnpackZip still finds one to remove.
    options.AskOverwrite = [this](const QString &relative) {
        QGuiApplication::restoreOverrideCursor();
        const TUnpackOverwrite answer = AskOverwrite(relative);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    };
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TZipReport report = UnpackZip(archive, targetFolder, options);
    QGuiApplication::restoreOverrideCursor();
    if (report.Ok())
        return true;
    const QStringList problems = report.Problems();
    if (problems.isEmpty())
        return false; // cancelled at an overwrite question: the user knows
    const QString name = QFileInfo(archive).fileName();
    const QString lead = report.Error.isEmpty()
                             ? QStringLiteral("%1: %2 items were unpacked; these were not:")
                                   .arg(name)
                                   .arg(report.Count(TZipItemState::Done))
                             : QStringLiteral("%1 was not unpacked:").arg(name);
    Report(QStringLiteral("Unzip"), lead, problems);
    return false;
}

bool CompressItems(QWidget *parent, const QStringList &items, const QString &targetFolder,
                   const TRemoteContext &context)
{
    // The temporary lives until Compress has returned, which keeps the this pointer held by its
    // hooks valid throughout.
    return TZipCommands(parent, context).Compress(items, targetFolder);
}

bool DecompressArchive(QWidget *parent, const QString &archive, const QString &targetFolder,
                       const TRemoteContext &context)
{
    return TZipCommands(parent, context).Decompress(archive, targetFolder);
}

bool CompressItems(QWidget *parent, const QStringList &items, const QString &targetFolder)
{
    return CompressItems(parent, items, targetFolder, TRemoteContext());
}

bool DecompressArchive(QWidget *parent, const QString &archive, const QString &targetFolder)
{
    return DecompressArchive(parent, archive, targetFolder, TRemoteContext());
}

} // namespace qx

/*
 * Moves, copies, renames and deletes files and folders, creates folders, and reports each outcome
 * as a code with a message. The public functions turn Qt strings into paths, run the work in a try
 * block and convert a thrown TFailure into the report, then show an error if the flags allow it.
 * ShellMove and ShellCopy share Transfer and one TMover, whose "yes to all" answer carries over
 * from source to source. Sources are checked before the target folder is created, and a merge asks
 * its questions before it copies anything. Copied files are built under a hidden staging name and
 * renamed into place.
 */
#include "platform/ShellFileOperation.h"

#include "platform/FileNames.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qx::platform {

namespace fs = std::filesystem;

namespace {

// Text names enter the std::filesystem side only through this function; FromPath goes the other
// way for messages, questions and progress.
fs::path ToPath(const QString &s)
{
    return fs::path(EncodeFileName(s).toStdString());
}

QString FromPath(const fs::path &p)
{
    return DecodeFileName(QByteArrayView(p.native().data(), qsizetype(p.native().size())));
}

// Internal failure; turned into the report by ShellMove.
struct TFailure
{
    // One of the TShellResult values; it goes unchanged into the report.
    int Code;
    QString Message;
};

// Never returns, so callers can use it as the last statement of a failed check. The exception must
// be caught in the public function, where the report is filled.
[[noreturn]] void Fail(int code, const QString &message)
{
    throw TFailure{code, message};
}

// Maps a system error to a result code. The side matters only for permission errors: EACCES gives
// ShellAccessDeniedSource when the source refused and ShellAccessDenied when the target did.
// Errors not listed, such as EEXIST, become ShellUnknownDestinationError.
int CodeOf(const std::error_code &ec, bool onSource)
{
    switch (ec.value()) {
    case ENOSPC:
    case EDQUOT:
        return ShellDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return onSource ? ShellAccessDeniedSource : ShellAccessDenied;
    case ENOENT:
        return ShellFileNotFound;
    default:
        return ShellUnknownDestinationError;
    }
}

// Reports a system error as "path: reason"; `onSource` tells CodeOf which side `path` belongs to.
[[noreturn]] void FailWith(const std::error_code &ec, const fs::path &path, bool onSource)
{
    Fail(CodeOf(ec, onSource),
         QStringLiteral("%1: %2").arg(FromPath(path), QString::fromLocal8Bit(ec.message())));
}

// A hidden name beside `dest` for a copy that is not complete yet.
fs::path StagingPath(const fs::path &dest)
{
    // For /t/a.txt this gives a name like /t/.a.txt.moving-1k9x. Staying in the same folder keeps
    // the later rename within one file system. Another random suffix is tried while the name is
    // taken.
    for (;;) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        fs::path p = dest.parent_path() /
                     ("." + dest.filename().native() + ".moving-" + suffix.toStdString());
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (!fs::exists(fs::symlink_status(p, ec)))
            return p;
    }
}

// Asks the system to write a file's data or a folder's entries to disk. For folders this is best
// effort: a failing fsync is ignored.
void SyncPath(const fs::path &p, bool directory)
{
    const int fd = ::open(p.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int rc = ::fsync(fd);
    // Saved before close(), which may overwrite errno.
    const int err = errno;
    ::close(fd);
    // A regular file whose data did not reach the disk must not count as moved.
    if (rc != 0 && !directory)
        FailWith(std::error_code(err, std::generic_category()), p, false);
}

// True for sockets, pipes and devices, which have no content that could be copied. A status of
// "not found" also gives true, since it is none of the three kinds either.
bool IsSpecial(const fs::file_status &st)
{
    return !fs::is_regular_file(st) && !fs::is_directory(st) && !fs::is_symlink(st);
}

// Carries out one operation on one or more sources, moving or copying as FCopy says. Failures
// leave its methods as exceptions, so Transfer creates the object outside its try block and can
// still read AnyAborted afterwards.
class TMover
{
public:
    // Without a user interface FYesToAll starts as true. The code that asks questions tests
    // FYesToAll first, and that test is what keeps a null FUi from being used there.
    TMover(unsigned flags, IShellFileOperationUi *ui, const QString &title, bool copy = false)
        : FFlags(flags), FUi(ui), FTitle(title), FYesToAll(!ui || (flags & ShellNoConfirmation)),
          FCopy(copy)
    {
    }

    bool AnyAborted() const { return FAnyAborted; }

    // Refuses a source that cannot be moved at all, before anything changes.
    static fs::path Check(fs::path src, const fs::path &targetDir)
    {
        // "dir/" has an empty last component, which would make the target name empty too. The root
        // "/" has no relative part, is left as it is and is refused by the name check below.
        if (src.has_relative_path() && !src.has_filename())
            src = src.parent_path(); // "dir/" names the folder itself
        std::error_code ec;
        const fs::file_status srcSt = fs::symlink_status(src, ec);
        if (!fs::exists(srcSt))
            Fail(ShellFileNotFound, QStringLiteral("%1: not found").arg(FromPath(src)));
        if (src.filename().empty() || src.filename() == "." || src.filename() == "..")
            Fail(ShellInvalidFiles,
                 QStringLiteral("%1: not a file or folder name").arg(FromPath(src)));
        // The target may not exist yet at this point; the comparison works on paths and does not
        // need it.
        CheckNotIntoItself(src, srcSt, targetDir, targetDir / src.filename());
        return src;
    }

    // Handles one source completely before the next one starts. Check runs again although Transfer
    // has already called it, because earlier sources may have changed things: moving the same item
    // twice in one list ends with ShellFileNotFound the second time.
    void MoveOne(const fs::path &source, const fs::path &targetDir)
    {
        const fs::path src = Check(source, targetDir);
        std::error_code ec;
        const fs::file_status srcSt = fs::symlink_status(src, ec);
        const fs::path dest = targetDir / src.filename();
        ReportProgress(FromPath(src));

        // Both kinds are read without following links, so a link to a folder is treated like a
        // file: a file may replace it, but a folder of the same name is refused with
        // ShellFolderOntoFile rather than merged through the link.
        const fs::file_status destSt = fs::symlink_status(dest, ec);
        if (!fs::exists(destSt) && FCopy) {
            CopyToFreeName(src, dest);
        } else if (!fs::exists(destSt)) {
            MoveToFreeName(src, srcSt, dest);
        } else if (fs::is_directory(srcSt) && fs::is_directory(destSt)) {
            MergeFolder(src, dest);
        } else if (!fs::is_directory(srcSt) && !fs::is_directory(destSt)) {
            ReplaceFile(src, srcSt, dest);
        } else if (fs::is_directory(srcSt)) {
            Fail(ShellFolderOntoFile,
                 QStringLiteral("%1: a file of that name is in the way").arg(FromPath(dest)));
        } else {
            Fail(ShellFileOntoFolder,
                 QStringLiteral("%1: a folder of that name is in the way").arg(FromPath(dest)));
        }
    }

    // A copy of `source` under the new full path `dest`, which is free.
    void CopyAs(fs::path src, const fs::path &dest)
    {
        if (src.has_relative_path() && !src.has_filename())
            src = src.parent_path();
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(src, ec)))
            Fail(ShellFileNotFound, QStringLiteral("%1: not found").arg(FromPath(src)));
        if (src.filename().empty() || src.filename() == "." || src.filename() == "..")
            Fail(ShellInvalidFiles, QStringLiteral("%1: not a file or folder name").arg(FromPath(src)));
        if (fs::exists(fs::symlink_status(dest, ec)))
            Fail(ShellAlreadyExists, QStringLiteral("%1: already exists").arg(FromPath(dest)));
        // Unlike Transfer, this does not create a missing parent folder. status() follows links,
        // so a link to a folder is accepted as the parent.
        if (!fs::is_directory(fs::status(dest.parent_path(), ec)))
            Fail(ShellFileNotFound, QStringLiteral("%1: not a folder").arg(FromPath(dest.parent_path())));
        CheckNotIntoItself(src, fs::symlink_status(src, ec), dest.parent_path(), dest);
        ReportProgress(FromPath(src));
        CopyToFreeName(src, dest);
    }

private:
    void ReportProgress(const QString &current)
    {
        if (FUi && !(FFlags & ShellSilent))
            FUi->Progress(FTitle, current);
    }

    // Returns false when the user declined; throws on Cancel.
    bool Confirm(IShellFileOperationUi::TAnswer answer)
    {
        // "Yes to all" is remembered for the rest of the operation, including later sources, and
        // covers folder merges and file replacements alike. "No" only skips the item: the report
        // can have AnyAborted set while its code is still ShellOk.
        switch (answer) {
        case IShellFileOperationUi::YesToAll:
            FYesToAll = true;
            return true;
        case IShellFileOperationUi::Yes:
            return true;
        case IShellFileOperationUi::No:
            FAnyAborted = true;
            return false;
        case IShellFileOperationUi::Cancel:
            break;
        }
        // Set before the throw, because Transfer copies this flag into the report after catching
        // the failure.
        FAnyAborted = true;
        Fail(ShellCancelled, QStringLiteral("Cancelled"));
    }

    // Refuses an item that would land on itself, and a folder whose target lies in its own tree,
    // where a recursive copy would meet its own output. weakly_canonical is used because the last
    // parts of the target path may not exist yet.
    static void CheckNotIntoItself(const fs::path &src, const fs::file_status &srcSt,
                                   const fs::path &targetDir, const fs::path &dest)
    {
        std::error_code ec;
        // Only the parent is resolved and the name is added back, so a source that is a link is
        // compared as the link itself and not as what it points to.
        const fs::path srcReal =
            fs::weakly_canonical(fs::absolute(src, ec).parent_path(), ec) / src.filename();
        // Here the last component is resolved too, so a target that is a link to the source also
        // counts as the same item.
        const fs::path destReal = fs::weakly_canonical(dest, ec);
        if (srcReal == destReal)
            Fail(ShellSameFile,
                 QStringLiteral("%1: source and target are the same").arg(FromPath(src)));
        if (!fs::is_directory(srcSt))
            return;
        const fs::path targetReal = fs::weakly_canonical(targetDir, ec);
        // Compares whole path components, not characters. Source /a/b with target /a/b/c matches
        // to the end of the source and fails; with target /a/bc the parts "b" and "bc" differ, so
        // it is allowed. A target equal to the source folder fails as well.
        auto t = targetReal.begin();
        for (auto s = srcReal.begin(); s != srcReal.end(); ++s, ++t) {
            if (t == targetReal.end() || *s != *t)
                return;
        }
        Fail(
            ShellDestinationInSource,
            QStringLiteral("%1: the target folder is inside the source folder").arg(FromPath(src)));
    }

    // Removing a moved source needs write access to every folder that holds a
    // part of it; checked before anything is copied, so a read-only program
    // folder fails cleanly instead of leaving the item in two places.
    void CheckRemovable(const fs::path &src, const fs::file_status &srcSt)
    {
        // Removing an entry needs write and search permission on the folder that holds it, not on
        // the entry itself.
        auto check = [](const fs::path &dir) {
            if (::access(dir.c_str(), W_OK | X_OK) != 0)
                Fail(ShellAccessDeniedSource,
                     QStringLiteral("%1: %2").arg(FromPath(dir),
                                                  QString::fromLocal8Bit(std::strerror(errno))));
        };
        const fs::path parent = fs::absolute(src).parent_path();
        check(parent);
        if (!fs::is_directory(srcSt))
            return;
        check(src);
        std::error_code ec;
        // An iteration error, such as a subfolder that cannot be read, ends the loop and is
        // reported below, still before any copying.
        for (fs::recursive_directory_iterator it(src, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Links to folders are left out: access() would follow them and test a folder that the
            // move does not touch.
            if (it->is_directory(ec) && !it->is_symlink(ec))
                check(it->path());
        }
        if (ec)
            FailWith(ec, src, true);
    }

    // Copies content, then permissions and modification time. A failure to set the last two is
    // ignored, while a failed copy or a failed flush to disk throws.
    void CopyRegularFile(const fs::path &src, const fs::path &dst)
    {
        std::error_code ec;
        ReportProgress(FromPath(src));
        // `dst` must be new: with copy_options::none an existing file is an error. The io_error
        // stands in when the call returns false without an error code, so the message still has a
        // reason.
        if (!fs::copy_file(src, dst, fs::copy_options::none, ec) || ec)
            FailWith(ec ? ec : std::make_error_code(std::errc::io_error), dst, false);
        fs::permissions(dst, fs::status(src, ec).permissions(), ec);
        const auto time = fs::last_write_time(src, ec);
        // When the time cannot be read, last_write_time returns a placeholder minimum value, which
        // must not be stamped on the copy.
        if (!ec)
            fs::last_write_time(dst, time, ec);
        SyncPath(dst, false);
    }

    // Copies a file, link or whole folder to the new name `dst`.
    void CopyTree(const fs::path &src, const fs::path &dst)
    {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(src, ec);
        if (ec)
            FailWith(ec, src, true);
        // Links are tested first and recreated as links. They are not followed, so a link pointing
        // back up the tree cannot cause endless recursion.
        if (fs::is_symlink(st)) {
            fs::copy_symlink(src, dst, ec);
            if (ec)
                FailWith(ec, dst, false);
        } else if (fs::is_directory(st)) {
            // create_directory returns false without an error when the folder already exists; that
            // is reported as file_exists, since a copy must not mix with content that is already
            // there.
            if (!fs::create_directory(dst, ec) || ec)
                FailWith(ec ? ec : std::make_error_code(std::errc::file_exists), dst, false);
            fs::directory_iterator it(src, ec);
            if (ec)
                FailWith(ec, src, true);
            for (fs::directory_iterator end; it != end; it.increment(ec)) {
                if (ec)
                    FailWith(ec, src, true);
                CopyTree(it->path(), dst / it->path().filename());
            }
            // A failing increment also moves the iterator to the end, so the loop stops without
            // reaching the check inside it. This check keeps a partly read folder from passing as
            // a complete copy.
            if (ec)
                FailWith(ec, src, true);
            // Permissions last, so a read-only source folder still gets its contents.
            fs::permissions(dst, st.permissions(), ec);
            // The time comes after the contents, because creating entries in the folder updates
            // its modification time.
            const auto time = fs::last_write_time(src, ec);
            if (!ec)
                fs::last_write_time(dst, time, ec);
        } else if (fs::is_regular_file(st)) {
            CopyRegularFile(src, dst);
        } else {
            Fail(ShellAccessDeniedSource,
                 QStringLiteral("%1: not a regular file, folder or link").arg(FromPath(src)));
        }
    }

    // Copies `src` (file or link) over `dest` through a staging name, so `dest`
    // is either the old file or the complete new one.
    void CopyFileOver(const fs::path &src, const fs::path &dest)
    {
        // CopyToFreeName also comes here with whole folders. That works because its `dest` is
        // free; a rename could not put a folder over an existing file.
        const fs::path staging = StagingPath(dest);
        try {
            CopyTree(src, staging);
        } catch (...) {
            // A separate error code for the cleanup, so the original failure is the one passed on
            // by the rethrow, whatever happens here.
            std::error_code ec;
            fs::remove_all(staging, ec);
            throw;
        }
        std::error_code ec;
        // On POSIX systems rename replaces an existing file in one step, so there is no moment at
        // which `dest` is missing.
        fs::rename(staging, dest, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove_all(staging, ignored);
            FailWith(ec, dest, false);
        }
    }

    // Called only after the copy has its final name. On failure the complete copy stays at the
    // target, and the message says that the original is still there.
    void RemoveSource(const fs::path &src)
    {
        std::error_code ec;
        fs::remove_all(src, ec);
        if (ec)
            Fail(CodeOf(ec, true),
                 QStringLiteral("%1: moved, but the original could not be removed: %2")
                     .arg(FromPath(src), QString::fromLocal8Bit(ec.message())));
    }

    // The folder is flushed after the rename, since the new name is an entry of that folder and
    // not part of the copied file.
    void CopyToFreeName(const fs::path &src, const fs::path &dest)
    {
        CopyFileOver(src, dest);
        SyncPath(dest.parent_path(), true);
    }

    void MoveToFreeName(const fs::path &src, const fs::file_status &srcSt, const fs::path &dest)
    {
        std::error_code ec;
        // Within one file system this moves a whole tree in one step without copying data. It also
        // works for pipes and sockets, which CopyTree refuses.
        fs::rename(src, dest, ec);
        if (!ec)
            return;
        if (ec.value() != EXDEV) {
            // rename does not say which side refused. If the folder holding the source is not
            // writable, the source is blamed, otherwise the target; this decides both the path in
            // the message and the code from CodeOf.
            const bool onSource = ::access(fs::absolute(src).parent_path().c_str(), W_OK) != 0;
            FailWith(ec, onSource ? src : dest, onSource);
        }
        // Another file system: the whole item is copied beside its final name
        // and renamed into place before the original goes.
        CheckRemovable(src, srcSt);
        const fs::path staging = StagingPath(dest);
        try {
            CopyTree(src, staging);
        } catch (...) {
            fs::remove_all(staging, ec);
            throw;
        }
        SyncPath(dest.parent_path(), true);
        fs::rename(staging, dest, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove_all(staging, ignored);
            FailWith(ec, dest, false);
        }
        // Comes before RemoveSource, so the new name is flushed before the original starts to
        // disappear.
        SyncPath(dest.parent_path(), true);
        RemoveSource(src);
    }

    // Neither side is a folder here. Declining returns normally, so the operation goes on with the
    // next source.
    void ReplaceFile(const fs::path &src, const fs::file_status &srcSt, const fs::path &dest)
    {
        if (!FYesToAll && !Confirm(FUi->ConfirmFileReplace(FromPath(src), FromPath(dest))))
            return;
        if (FCopy) {
            if (IsSpecial(srcSt))
                Fail(ShellAccessDeniedSource,
                     QStringLiteral("%1: not a regular file, folder or link").arg(FromPath(src)));
            CopyFileOver(src, dest);
            SyncPath(dest.parent_path(), true);
            return;
        }
        std::error_code ec;
        // Tried first, as it replaces `dest` without copying. Only EXDEV, meaning two different
        // file systems, leads on to the copy below.
        fs::rename(src, dest, ec);
        if (!ec)
            return;
        if (ec.value() != EXDEV) {
            const bool onSource = ::access(fs::absolute(src).parent_path().c_str(), W_OK) != 0;
            FailWith(ec, onSource ? src : dest, onSource);
        }
        // Refused only at this point, because the rename above can move such an item within one
        // file system.
        if (IsSpecial(srcSt))
            Fail(ShellAccessDeniedSource,
                 QStringLiteral("%1: not a regular file, folder or link").arg(FromPath(src)));
        CheckRemovable(src, srcSt);
        CopyFileOver(src, dest);
        SyncPath(dest.parent_path(), true);
        RemoveSource(src);
    }

    // One step of a merge. A folder entry comes before the entries of its content; the copying and
    // the clean-up both rely on that order.
    struct TPlanEntry
    {
        fs::path Source;
        fs::path Target;
        bool IsFolder;
    };

    // Decides for every entry of `src` what happens to it, asking the
    // questions and finding clashes before anything is changed.
    void PlanMerge(const fs::path &src, const fs::path &dest, std::vector<TPlanEntry> &plan)
    {
        std::error_code ec;
        // In name order, so the questions come in an order the user can follow.
        std::vector<fs::path> entries;
        // Names are collected before they are sorted and asked about, since a directory iterator
        // returns them in no particular order.
        fs::directory_iterator it(src, ec);
        if (ec)
            FailWith(ec, src, true);
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                FailWith(ec, src, true);
            entries.push_back(it->path());
        }
        if (ec)
            FailWith(ec, src, true);
        std::sort(entries.begin(), entries.end());
        for (const fs::path &s : entries) {
            const fs::path d = dest / s.filename();
            const fs::file_status sSt = fs::symlink_status(s, ec);
            const fs::file_status dSt = fs::symlink_status(d, ec);
            if (fs::is_directory(sSt)) {
                if (fs::exists(dSt) && !fs::is_directory(dSt))
                    Fail(ShellFolderOntoFile,
                         QStringLiteral("%1: a file of that name is in the way").arg(FromPath(d)));
                // Added even when the target folder already exists: the copy pass then skips
                // creating it, but the clean-up still needs the entry to remove the emptied source
                // folder.
                plan.push_back({s, d, true});
                // When `d` does not exist yet, nothing below it does either, so the recursion
                // finds no clashes and asks nothing.
                PlanMerge(s, d, plan);
                continue;
            }
            if (IsSpecial(sSt))
                Fail(ShellAccessDeniedSource,
                     QStringLiteral("%1: not a regular file, folder or link").arg(FromPath(s)));
            if (fs::is_directory(dSt))
                Fail(ShellFileOntoFolder,
                     QStringLiteral("%1: a folder of that name is in the way").arg(FromPath(d)));
            // A cancel throws out of the whole recursion. Nothing of this folder has been copied
            // by then, though sources handled earlier stay moved or copied.
            if (fs::exists(dSt) && !FYesToAll &&
                !Confirm(FUi->ConfirmFileReplace(FromPath(s), FromPath(d))))
                continue; // declined: the file stays where it is
            plan.push_back({s, d, false});
        }
    }

    // Works in three passes: plan, copy, remove. Files are copied even within one file system, so
    // a failure during the copy pass leaves the source folder complete, while files already copied
    // stay in the target.
    void MergeFolder(const fs::path &src, const fs::path &dest)
    {
        if (!FYesToAll && !Confirm(FUi->ConfirmFolderMerge(FromPath(src), FromPath(dest))))
            return;
        std::error_code ec;
        // Only a move removes anything, so a copy from a read-only folder is allowed.
        if (!FCopy)
            CheckRemovable(src, fs::symlink_status(src, ec));

        std::vector<TPlanEntry> plan;
        PlanMerge(src, dest, plan);

        // Everything is copied first; the source is only touched once all of
        // it is in place.
        for (const TPlanEntry &e : plan) {
            if (e.IsFolder) {
                if (!fs::is_directory(fs::symlink_status(e.Target, ec))) {
                    // Passing the source folder gives the new folder the same attributes; on POSIX
                    // these are its permissions.
                    fs::create_directory(e.Target, e.Source, ec);
                    if (ec)
                        FailWith(ec, e.Target, false);
                }
            } else {
                CopyFileOver(e.Source, e.Target);
            }
        }
        SyncPath(dest, true);
        if (FCopy)
            return;

        for (const TPlanEntry &e : plan) {
            // remove returns false without an error when the file is already gone, and that is
            // accepted.
            if (!e.IsFolder && !fs::remove(e.Source, ec) && ec)
                FailWith(ec, e.Source, true);
        }
        // Folders go bottom-up and only when empty: a declined file keeps its folder.
        for (auto e = plan.rbegin(); e != plan.rend(); ++e) {
            if (e->IsFolder && fs::is_empty(e->Source, ec))
                fs::remove(e->Source, ec);
        }
        // The top folder is not part of the plan and is handled last. It stays if anything is left
        // below it, such as a declined file.
        if (fs::is_empty(src, ec))
            fs::remove(src, ec);
    }

    const unsigned FFlags;
    IShellFileOperationUi *const FUi;
    const QString FTitle;
    // Starts as true when no questions may be asked, can be turned on by an answer, and is never
    // turned off again.
    bool FYesToAll;
    const bool FCopy;
    bool FAnyAborted = false;
};

} // namespace

namespace {

// Shared body of ShellMove and ShellCopy. Sources are handled in order and the first failure ends
// the operation: with three sources and a failure in the second, the first stays done and the
// third is not started.
TShellOperationReport Transfer(const QStringList &sources, const QString &targetFolder,
                               unsigned flags, IShellFileOperationUi *ui,
                               const QString &progressTitle, bool copy)
{
    TShellOperationReport report;
    TMover mover(flags, ui, progressTitle, copy);
    try {
        if (sources.isEmpty() || targetFolder.isEmpty())
            Fail(ShellInvalidFiles, QStringLiteral("Nothing to move"));
        const fs::path target = ToPath(targetFolder);
        // All sources are checked before the target folder is created, so one bad name in the list
        // stops the operation with nothing changed.
        for (const QString &source : sources)
            TMover::Check(ToPath(source), target);
        std::error_code ec;
        // status() follows links, so a link to a folder is accepted as the target folder.
        const fs::file_status targetSt = fs::status(target, ec);
        if (!fs::exists(targetSt)) {
            fs::create_directories(target, ec);
            if (ec)
                FailWith(ec, target, false);
        } else if (!fs::is_directory(targetSt)) {
            Fail(ShellFolderOntoFile,
                 QStringLiteral("%1: the target is not a folder").arg(targetFolder));
        }
        for (const QString &source : sources)
            mover.MoveOne(ToPath(source), target);
    } catch (const TFailure &f) {
        report.Code = f.Code;
        report.Message = f.Message;
    } catch (const std::exception &e) {
        report.Code = ShellUnknownDestinationError;
        report.Message = QString::fromLocal8Bit(e.what());
    }
    report.AnyAborted = mover.AnyAborted();
    if (report.Code != ShellOk && report.Code != ShellCancelled && ui && !(flags & ShellNoErrorUi))
        ui->ShowError(copy ? QStringLiteral("Cannot copy") : QStringLiteral("Cannot move"), report.Message);
    return report;
}

// Shows the failure unless the user caused it: a cancelled operation is returned in the report but
// not displayed.
void ReportError(TShellOperationReport &report, unsigned flags, IShellFileOperationUi *ui,
                 const QString &title)
{
    if (report.Code != ShellOk && report.Code != ShellCancelled && ui && !(flags & ShellNoErrorUi))
        ui->ShowError(title, report.Message);
}

} // namespace

TShellOperationReport ShellMove(const QStringList &sources, const QString &targetFolder,
                                unsigned flags, IShellFileOperationUi *ui,
                                const QString &progressTitle)
{
    return Transfer(sources, targetFolder, flags, ui, progressTitle, false);
}

TShellOperationReport ShellCopy(const QStringList &sources, const QString &targetFolder,
                                unsigned flags, IShellFileOperationUi *ui,
                                const QString &progressTitle)
{
    return Transfer(sources, targetFolder, flags, ui, progressTitle, true);
}

TShellOperationReport ShellCopyAs(const QString &source, const QString &target, unsigned flags,
                                  IShellFileOperationUi *ui, const QString &progressTitle)
{
    TShellOperationReport report;
    TMover mover(flags, ui, progressTitle, true);
    try {
        if (source.isEmpty() || target.isEmpty())
            Fail(ShellInvalidFiles, QStringLiteral("Nothing to copy"));
        fs::path dest = ToPath(target);
        // Lets "folder/copy/" name the new item "copy" instead of failing on an empty last
        // component.
        if (dest.has_relative_path() && !dest.has_filename())
            dest = dest.parent_path();
        if (dest.filename().empty() || dest.filename() == "." || dest.filename() == "..")
            Fail(ShellInvalidName, QStringLiteral("%1: not a valid name").arg(target));
        // Made absolute because a bare name such as "copy.txt" has an empty parent path, and
        // CopyAs needs a real parent folder to test and to place the staging name in.
        mover.CopyAs(ToPath(source), fs::absolute(dest));
    } catch (const TFailure &f) {
        report.Code = f.Code;
        report.Message = f.Message;
    } catch (const std::exception &e) {
        report.Code = ShellUnknownDestinationError;
        report.Message = QString::fromLocal8Bit(e.what());
    }
    ReportError(report, flags, ui, QStringLiteral("Cannot copy"));
    return report;
}

// Runs in three stages: check every source, ask once for the whole list, then delete in order. A
// bad name therefore deletes nothing, while an error in the last stage stops there and earlier
// items are already gone.
TShellOperationReport ShellDelete(const QStringList &sources, unsigned flags,
                                  IShellFileOperationUi *ui, const QString &progressTitle)
{
    TShellOperationReport report;
    try {
        if (sources.isEmpty())
            Fail(ShellInvalidFiles, QStringLiteral("Nothing to delete"));
        std::vector<fs::path> paths;
        for (const QString &source : sources) {
            fs::path p = ToPath(source);
            if (p.has_relative_path() && !p.has_filename())
                p = p.parent_path();
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(p, ec)))
                Fail(ShellFileNotFound, QStringLiteral("%1: not found").arg(source));
            if (p.filename().empty() || p.filename() == "." || p.filename() == ".." || p == p.root_path())
                Fail(ShellInvalidFiles, QStringLiteral("%1: not a file or folder name").arg(source));
            paths.push_back(p);
        }
        // Without a user interface nothing is asked and the deletion goes ahead.
        if (ui && !(flags & ShellNoConfirmation)) {
            const IShellFileOperationUi::TAnswer answer = ui->ConfirmDelete(sources);
            // "No" ends the operation just like "cancel", since the single question covers the
            // whole list.
            if (answer == IShellFileOperationUi::No || answer == IShellFileOperationUi::Cancel) {
                report.AnyAborted = true;
                Fail(ShellCancelled, QStringLiteral("Cancelled"));
            }
        }
        for (const fs::path &p : paths) {
            if (ui && !(flags & ShellSilent))
                ui->Progress(progressTitle, FromPath(p));
            std::error_code ec;
            // remove_all never follows a link: a link goes, its target stays.
            fs::remove_all(p, ec);
            if (ec)
                FailWith(ec, p, true);
        }
    } catch (const TFailure &f) {
        report.Code = f.Code;
        report.Message = f.Message;
    }
    ReportError(report, flags, ui, QStringLiteral("Cannot delete"));
    return report;
}

// Guards the places where a name is appended to a folder: "a/b" or ".." would lead out of it.
// Names such as ".hidden" or "a..b" are accepted.
bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

TShellOperationReport ShellRename(const QString &source, const QString &newName, unsigned flags,
                                  IShellFileOperationUi *ui)
{
    TShellOperationReport report;
    try {
        if (!IsPlainFileName(newName))
            Fail(ShellInvalidName, QStringLiteral("%1: not a valid name").arg(newName));
        fs::path src = ToPath(source);
        if (src.has_relative_path() && !src.has_filename())
            src = src.parent_path();
        std::error_code ec;
        // Does not follow links, so a link whose target is missing can still be renamed.
        if (!fs::exists(fs::symlink_status(src, ec)))
            Fail(ShellFileNotFound, QStringLiteral("%1: not found").arg(source));
        const fs::path dest = src.parent_path() / ToPath(newName);
        // Giving an item its present name counts as success. Without this return the next test
        // would find the item itself and report ShellAlreadyExists.
        if (dest == src)
            return report;
        // Needed because rename on POSIX replaces an existing file without asking.
        if (fs::exists(fs::symlink_status(dest, ec)))
            Fail(ShellAlreadyExists, QStringLiteral("%1: already exists").arg(FromPath(dest)));
        fs::rename(src, dest, ec);
        if (ec)
            FailWith(ec, src, true);
    } catch (const TFailure &f) {
        report.Code = f.Code;
        report.Message = f.Message;
    }
    ReportError(report, flags, ui, QStringLiteral("Cannot rename"));
    return report;
}

TShellOperationReport ShellCreateFolder(const QString &parent, const QString &name, unsigned flags,
                                        IShellFileOperationUi *ui)
{
    TShellOperationReport report;
    try {
        if (!IsPlainFileName(name))
            Fail(ShellInvalidName, QStringLiteral("%1: not a valid name").arg(name));
        const fs::path folder = ToPath(parent);
        std::error_code ec;
        if (!fs::is_directory(fs::status(folder, ec)))
            Fail(ShellFileNotFound, QStringLiteral("%1: not a folder").arg(parent));
        const fs::path dest = folder / ToPath(name);
        if (fs::exists(fs::symlink_status(dest, ec)))
            Fail(ShellAlreadyExists, QStringLiteral("%1: already exists").arg(FromPath(dest)));
        // A false result without an error means the folder appeared after the test above. It is
        // reported as a failure, so success means that this call created the folder.
        if (!fs::create_directory(dest, ec) || ec)
            FailWith(ec ? ec : std::make_error_code(std::errc::file_exists), dest, false);
    } catch (const TFailure &f) {
        report.Code = f.Code;
        report.Message = f.Message;
    }
    ReportError(report, flags, ui, QStringLiteral("Cannot create the folder"));
    return report;
}

} // namespace qx::platform

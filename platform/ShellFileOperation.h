#pragma once

#include <QString>
#include <QStringList>

namespace qx::platform {

// Flags of a shell file operation; the values are the ones the old settings
// and callers pass around as plain numbers.
enum TShellFlag : unsigned
{
    ShellSilent = 0x0004,         // no progress reports
    ShellNoConfirmation = 0x0010, // answer "yes to all" to every question
    ShellNoErrorUi = 0x0400,      // do not show errors, only return them
};

// Result codes of a shell file operation (0 is success). The numbers are
// part of the interface: callers and stored settings compare with them.
enum TShellResult : int
{
    ShellOk = 0,
    ShellFileNotFound = 2,
    ShellAccessDenied = 5,
    ShellDiskFull = 112,
    ShellCancelled = 1223,
    ShellSameFile = 0x71,
    ShellAccessDeniedSource = 0x78,
    ShellInvalidFiles = 0x7C,
    ShellDestinationInSource = 0x7D,
    ShellFolderOntoFile = 0x7E,
    ShellFileOntoFolder = 0x80,
    ShellAlreadyExists = 183,
    ShellInvalidName = 123,
    ShellUnknownDestinationError = 0x402,
};

// What the operation needs from a user interface. The routine itself shows
// nothing; a program passes an implementation that asks with its own dialogs.
class IShellFileOperationUi
{
public:
    enum TAnswer
    {
        Yes,
        YesToAll,
        No,
        Cancel
    };

    virtual ~IShellFileOperationUi() = default;

    // `target` is an existing folder that `source` (a folder) is about to be
    // merged into.
    virtual TAnswer ConfirmFolderMerge(const QString &source, const QString &target) = 0;
    // `target` is an existing file that `source` is about to replace.
    virtual TAnswer ConfirmFileReplace(const QString &source, const QString &target) = 0;
    // `items` are about to be deleted for good. Asked once per operation.
    virtual TAnswer ConfirmDelete(const QStringList &items)
    {
        Q_UNUSED(items);
        return YesToAll;
    }
    virtual void ShowError(const QString &title, const QString &message) = 0;
    // Called before each item and each copied file; `title` is the caller's
    // progress title.
    virtual void Progress(const QString &title, const QString &current) = 0;
};

struct TShellOperationReport
{
    int Code = ShellOk;
    QString Message;         // what failed, for an error box or a log
    bool AnyAborted = false; // the user declined at least one replacement
};

// Moves each of `sources` (files or folders) into the folder `targetFolder`,
// keeping its name; the target folder is created when missing.
//
// An existing folder of the same name is merged: files of the source replace
// files of the same name, other files of the target stay. Questions are put to
// `ui` unless `flags` has ShellNoConfirmation, errors are shown unless it has
// ShellNoErrorUi, progress is reported unless it has ShellSilent; a null `ui`
// answers "yes to all" and shows nothing.
//
// A move never loses data: a source is renamed in one step when that is
// possible, and otherwise copied completely into place before anything of it
// is removed, so a failure part-way leaves every source item whole.
TShellOperationReport ShellMove(const QStringList &sources, const QString &targetFolder,
                                unsigned flags, IShellFileOperationUi *ui = nullptr,
                                const QString &progressTitle = QString());

// Copies each of `sources` into the folder `targetFolder`, keeping its name;
// the same rules as ShellMove for questions, merging and flags. The sources
// stay; a copy is written beside its final name and renamed into place, so a
// failure part-way never leaves a half-written file under a real name. A
// folder is never copied into itself or below itself, and an item is not
// copied onto itself.
TShellOperationReport ShellCopy(const QStringList &sources, const QString &targetFolder,
                                unsigned flags, IShellFileOperationUi *ui = nullptr,
                                const QString &progressTitle = QString());

// Copies the one item `source` (file, link or folder with its tree) to the
// full path `target`, which must not exist yet (ShellAlreadyExists): a copy
// under another name in any folder. Written beside its final name and
// renamed into place, as ShellCopy does.
TShellOperationReport ShellCopyAs(const QString &source, const QString &target, unsigned flags,
                                  IShellFileOperationUi *ui = nullptr,
                                  const QString &progressTitle = QString());

// Deletes each of `sources` for good (files, folders with their content).
// A symbolic link is removed as a link: what it points to stays. Asks
// ConfirmDelete once unless `flags` has ShellNoConfirmation; "no" or
// "cancel" deletes nothing and reports ShellCancelled.
TShellOperationReport ShellDelete(const QStringList &sources, unsigned flags,
                                  IShellFileOperationUi *ui = nullptr,
                                  const QString &progressTitle = QString());

// True for a name that stays inside its folder: not empty, not "." or "..",
// no "/" and no NUL.
bool IsPlainFileName(const QString &name);

// Renames `source` to `newName` in the same folder. `newName` must be a plain
// name (ShellInvalidName otherwise); an existing item of that name is never
// replaced (ShellAlreadyExists).
TShellOperationReport ShellRename(const QString &source, const QString &newName, unsigned flags,
                                  IShellFileOperationUi *ui = nullptr);

// Creates the folder `name` inside `parent`; the same name rules as
// ShellRename.
TShellOperationReport ShellCreateFolder(const QString &parent, const QString &name, unsigned flags,
                                        IShellFileOperationUi *ui = nullptr);

} // namespace qx::platform

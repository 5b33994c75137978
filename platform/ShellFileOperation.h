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

} // namespace qx::platform

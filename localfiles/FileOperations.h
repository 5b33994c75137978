#pragma once

// The one local file-operation layer of the panels: copy, move, delete and
// rename with the program's own questions and progress, over the platform's
// file routines. The explorer panels use it, and so can any later file
// manager.

#include "platform/ShellFileOperation.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QProgressDialog;
class QWidget;

namespace qx {

// Operation codes of ShellFileOperation.
enum TShellOperationCode : int
{
    soMove = 1,
    soCopy = 2,
    soDelete = 3,
    soRename = 4,
};

// Questions in message boxes, errors in an error box, progress in a
// progress window that shows only when an operation takes a while.
class TWidgetFileOperationUi : public platform::IShellFileOperationUi
{
public:
    explicit TWidgetFileOperationUi(QWidget *owner);
    ~TWidgetFileOperationUi() override;

    TAnswer ConfirmFolderMerge(const QString &source, const QString &target) override;
    TAnswer ConfirmFileReplace(const QString &source, const QString &target) override;
    TAnswer ConfirmDelete(const QStringList &items) override;
    void ShowError(const QString &title, const QString &message) override;
    void Progress(const QString &title, const QString &current) override;
    // Closes the progress window of the operation that ended.
    void Done();

private:
    TAnswer Ask(const QString &text, bool withAll);

    QPointer<QWidget> FOwner;
    QPointer<QProgressDialog> FProgress;
};

// The progress title of an operation: "Moving...", "Copying...",
// "Deleting..." or "Renaming...".
QString OperationTitle(int operation);

// Runs one operation: `from` are the items, `to` the target folder (move,
// copy) or, for a rename, the new full path, which must stay in the source's
// folder. `ui` null: questions and progress through TWidgetFileOperationUi
// on `owner`. True on success.
bool ShellFileOperation(QWidget *owner, const QStringList &from, const QString &to, unsigned flags,
                        int operation, platform::IShellFileOperationUi *ui = nullptr,
                        platform::TShellOperationReport *report = nullptr);

} // namespace qx

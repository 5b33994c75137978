/*
 * Carries out one move through platform::ShellMove and reduces its report to three outcomes. While
 * the move runs, the shell operation calls back into a TWidgetShellUi, which puts its questions
 * and errors into message boxes and its progress into a busy dialog. That object lives on the
 * stack of MoveItem, so the progress dialog goes away when the move ends, even by an exception.
 */
#include "homeshift/MoveItem.h"

#include "platform/ShellFileOperation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace qx {

namespace {

using platform::IShellFileOperationUi;

// The shell's own questions, progress and error boxes, over Qt dialogs.
class TWidgetShellUi final : public IShellFileOperationUi
{
public:
    explicit TWidgetShellUi(QWidget *owner) : FOwner(owner) {}

    // The dialog is a child of the owner and may already be gone with it; the QPointer is then
    // null and the delete does nothing.
    ~TWidgetShellUi() override { delete FProgress.data(); }

    TAnswer ConfirmFolderMerge(const QString &source, const QString &target) override
    {
        // Both paths go into one arg() call, so a path that itself contains "%1" or "%2" is not
        // substituted again.
        return Ask(QStringLiteral("Confirm Folder Replace"),
                   QStringLiteral("The folder \"%1\" already exists.\n\n"
                                  "Files in it that have the same names as files in the folder "
                                  "you are moving will be replaced.\n\n"
                                  "Move \"%2\" into it anyway?")
                       .arg(target, source));
    }

    TAnswer ConfirmFileReplace(const QString &source, const QString &target) override
    {
        return Ask(QStringLiteral("Confirm File Replace"),
                   QStringLiteral("The file \"%1\" already exists.\n\n"
                                  "Replace it with \"%2\"?")
                       .arg(target, source));
    }

    void ShowError(const QString &title, const QString &message) override
    {
        QMessageBox::critical(FOwner, title, message);
    }

    void Progress(const QString &title, const QString &current) override
    {
        if (!FProgress) {
            FProgress = new QProgressDialog(FOwner);
            FProgress->setWindowTitle(title);
            // A range of 0 to 0 turns the bar into a busy indicator, since the callback brings no
            // amount of work done.
            FProgress->setRange(0, 0);
            FProgress->setCancelButton(nullptr);
            FProgress->setMinimumDuration(0);
            FProgress->setMinimumWidth(360);
        }
        FProgress->setLabelText(current);
        FProgress->show();
        // Repaints the dialog from inside the running move. User input stays queued, so a click
        // cannot start something else halfway.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    TAnswer Ask(const QString &title, const QString &text)
    {
        // Keeps the progress dialog out of the question's way; the next Progress call shows it
        // again.
        if (FProgress)
            FProgress->hide();
        const auto button = QMessageBox::question(FOwner, title, text,
                                                  QMessageBox::Yes | QMessageBox::YesToAll |
                                                      QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Yes);
        switch (button) {
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::YesToAll:
            return YesToAll;
        case QMessageBox::No:
            return No;
        // Escape or closing the box counts as Cancel too.
        default:
            return Cancel;
        }
    }

    QWidget *FOwner;
    QPointer<QProgressDialog> FProgress;
};

} // namespace

TMoveResult MoveItem(const QString &source, const QString &targetFolder, unsigned flags, QWidget *owner)
{
    try {
        TWidgetShellUi ui(owner);
        const auto report =
            platform::ShellMove({source}, targetFolder, flags, &ui, QStringLiteral("Moving..."));
        if (report.Code != platform::ShellOk)
            return TMoveResult::Failed;
        // A "No" to a replacement succeeds but leaves that part behind.
        return report.AnyAborted ? TMoveResult::Skipped : TMoveResult::Moved;
    } catch (...) {
        return TMoveResult::Failed;
    }
}

} // namespace qx

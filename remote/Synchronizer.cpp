/*
 * Runs the modal synchronisation dialog and connects it to a worker thread that scans, waits for
 * the review and carries out the checked actions. The first button press starts the thread, whose
 * questions and reports come back through the functions filled in by StartThread; the second press
 * opens the gate it waits on. FThread and FDialogOpen together decide when the session becomes
 * free: it stays busy until the dialog is closed and the thread has ended, and whichever comes
 * last calls AfterEnd. The abort flag belongs to the session, so it is set before the gate opens
 * and cleared before a new start.
 */
#include "remote/Synchronizer.h"

#include "app/api/MainWindow.h"
#include "platform/IniFile.h"
#include "remote/FtpProfiles.h"
#include "remote/RemoteSession.h"
#include "remote/SyncThread.h"
#include "remote/WorkerThreadEnd.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"
#include "remote/ui/SyncReportDialog.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace qx {

TSynchronizer::TSynchronizer(IQxMainWindow &window, TRemoteSession &session, TFMForm &form)
    : QObject(&form), FWindow(window), FSession(session), FForm(&form)
{
}

// The functions handed to the thread capture this object, so the thread has to end before the
// members go. Without a thread Shutdown returns at once.
TSynchronizer::~TSynchronizer()
{
    Shutdown();
}

QString TSynchronizer::T(const char *section, const char *key, const char *def) const
{
    return FWindow.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

TSyncReportDialog *TSynchronizer::Dialog() const
{
    return FDialog;
}

// True from StartThread until the finished signal is handled or Shutdown lets go of the thread;
// the wait for the user counts as running.
bool TSynchronizer::Running() const
{
    return FThread;
}

// A dialog can still exist while hidden, so visibility is tested too; reports that arrive then are
// dropped like those after its deletion.
bool TSynchronizer::DialogShown() const
{
    return FDialog && FDialog->isVisible();
}

TSyncWords TSynchronizer::Words() const
{
    return {T("FTP", "233", "Copy"), T("FTP", "234", "Delete"), T("FTP", "235", "Local"), T("FTP", "236", "Remote")};
}

// ---------------------------------------------------------------- dialog

void TSynchronizer::tbPublishSyncBothClick()
{
    // One synchronisation at a time: a thread still ending after its
    // dialog was closed keeps the session.
    if (FDialogOpen || FThread || FSession.Busy())
        return;
    // Claimed before the dialog exists and given back in AfterEnd, so a second call of this
    // command meanwhile returns at the test above.
    FSession.SetBusy(true);
    auto *dialog = new TSyncReportDialog(FSession.Context(), FWindow.Window());
    FDialog = dialog;
    dialog->LeftFolder = [this] { return FForm ? FForm->PaneFolder(true) : QString(); };
    connect(dialog, &TSyncReportDialog::ScanClicked, this, &TSynchronizer::StartSynchronize);
    connect(dialog, &TSyncReportDialog::AbortClicked, this, &TSynchronizer::AbortSynchronize);
    // Closing counts as an abort: a thread waiting for the review is released with the flag set,
    // where it would otherwise wait on with no dialog to answer it.
    connect(dialog, &TSyncReportDialog::CloseRequested, this, &TSynchronizer::AbortSynchronize);
    connect(dialog, &TSyncReportDialog::ExcludesChanged, this, &TSynchronizer::WriteSyncExcludes);
    dialog->FormShow(ExcludesFromText(ReadSyncExcludes()));
    // Set before the modal loop, because a thread that ends inside that loop must leave AfterEnd
    // to this method; SyncThreadTerminated reads this flag.
    FDialogOpen = true;
    FWindow.Prompts().ExecDialog(*dialog);
    FDialogOpen = false;
    // The thread's later reports find no dialog and are dropped.
    FDialog = nullptr;
    delete dialog;
    // A thread still at work keeps the session, and SyncThreadTerminated calls AfterEnd once it
    // has ended.
    if (!FThread)
        AfterEnd();
}

void TSynchronizer::AfterEnd()
{
    // Closing the dialog may have set the flag; left set, it would still read as an abort to the
    // session's next user.
    FSession.AbortFlag() = false;
    FSession.SetBusy(false);
    // The run may have changed either side, so both panes are read again, the remote one while a
    // connection stands.
    if (FSession.Connected())
        FSession.ListRemoteFolder(FSession.RemoteFolder());
    if (FForm && FForm->Pane(true))
        FForm->Pane(true)->Refresh();
}

// A run that deletes more than this many files and folders asks once more.
constexpr int HandfulOfDeletes = 5;

// Asks once more before a run that deletes more than a handful of entries,
// or every entry of a folder while nothing is copied into it: an empty or
// wrong local folder must not empty the server on the dialog's defaults.
bool TSynchronizer::DeletesConfirmed()
{
    // Deletes are on one side: the remote one of an upload, the local one of a download.
    const auto firstDelete = std::find_if(FActions.cbegin(), FActions.cend(),
                                          [](const TSyncAction &a) { return a.Kind == TSyncKind::Delete; });
    if (firstDelete == FActions.cend())
        return true;
    const TSyncSide deleted = firstDelete->Side;
    int deletes = 0;
    int uncheckedDeletes = 0;
    bool copiesInto = false;
    // Row i of the dialog belongs to FActions[i]. A row that is missing (-1) counts as unchecked.
    for (int i = 0; i < FActions.size(); ++i) {
        const bool checked = FDialog->RowChecked(i) == 1;
        if (FActions[i].Kind == TSyncKind::Delete)
            (checked ? deletes : uncheckedDeletes) += 1;
        else if (checked && FActions[i].Side != deleted)
            copiesInto = true;
    }
    // Three checked deletes that are the whole content of the folder still ask, although 3 is
    // within the handful. Unchecking one of them, or checking a copy from the other side, leaves
    // just the count to decide: 5 pass, 6 ask.
    const bool empties = !FEmptiedFolder.isEmpty() && deletes > 0 && uncheckedDeletes == 0 && !copiesInto;
    if (deletes <= HandfulOfDeletes && !empties)
        return true;
    const QString folder = !FEmptiedFolder.isEmpty() ? FEmptiedFolder
                           : deleted == TSyncSide::Remote ? FSession.RemoteFolder()
                           : FForm                        ? FForm->PaneFolder(true)
                                                          : QString();
    const QString text = empties ? T("FTP", "DeleteAllText",
                                     "The run deletes everything in %2: %1 files and folders, and copies nothing "
                                     "there.\n\nRun it?")
                                 : T("FTP", "DeleteManyText", "The run deletes %1 files and folders in %2.\n\nRun it?");
    return FWindow.MsgBox(T("FTP", "220", "Synchronize"), text.arg(deletes).arg(folder), mbYes | mbNo) == mrYes;
}

void TSynchronizer::StartSynchronize()
{
    // Cleared first, so an abort from an earlier run does not end the new one at its start.
    FSession.AbortFlag() = false;
    // Asked on the second press, when the scan's list is on view. On "No" nothing has changed yet:
    // the thread keeps waiting and the user can edit the checks.
    if (FThread && FThread->Waiting() && DialogShown() && !DeletesConfirmed())
        return;
    if (DialogShown()) {
        // The thread gets a copy of these options when it is created, so later edits would not
        // reach it; that is why they are locked. The button stays disabled until ShowSyncActions
        // enables it for the run.
        FOptions = FDialog->Options();
        FDialog->btnScan->setText(T("Buttons", "109", "Run"));
        FDialog->btnScan->setEnabled(false);
        FDialog->LockOptions();
    }
    // A thread that exists but does not wait is busy scanning or running, and a press then changes
    // nothing in it.
    if (!FThread)
        StartThread();
    else if (FThread->Waiting())
        FThread->Release();
}

void TSynchronizer::AbortSynchronize()
{
    // The flag comes before Release: a thread woken with the flag clear would take it as Run.
    FSession.AbortFlag() = true;
    if (FThread && FThread->Waiting())
        FThread->Release();
}

void TSynchronizer::StartThread()
{
    // The texts are looked up here, on the main thread, and travel to the worker as plain strings.
    TSyncHooks texts;
    texts.CheckingText = T("FTP", "230", "Checking...");
    texts.CopyingText = T("FTP", "231", "Copying...");
    texts.DeletingText = T("FTP", "232", "Deleting...");
    texts.ResumeUploadText = T("FTP", "025", "Resume Upload");
    texts.ResumeDownloadText = T("FTP", "026", "Resume Download");
    TSyncHost host;
    host.EnsureConnection = [this] { return FSession.EnsureFtpConnection(true); };
    host.ReadExcludes = [this] { return ReadSyncExcludes(); };
    host.LocalFolder = [this] { return FForm ? FForm->PaneFolder(true) : QString(); };
    host.SetStatus = [this](const QString &text) { SetSyncStatus(text); };
    host.SetMessage = [this](const QString &text) { SetSyncMessage(text); };
    host.SetProgress = [this](qint64 minimum, qint64 maximum, qint64 position) {
        SetSyncProgress(minimum, maximum, position);
    };
    // Kept for DeletesConfirmed. An empty string clears the folder of an earlier scan.
    host.EmptiedFolder = [this](const QString &folder) { FEmptiedFolder = folder; };
    host.ShowActions = [this](const QList<TSyncAction> &actions, const QStringList &problems) {
        ShowSyncActions(actions, problems);
    };
    host.ActionCount = [this] { return SyncActionCount(); };
    host.ActionChecked = [this](int index) { return SyncActionItem(index); };
    host.ConfirmDelete = [this](const QString &path) {
        return FWindow.MsgBox(T("FTP", "234", "Delete"), T("FTP", "239", "Delete?") + u'\n' + path, mbYes | mbNo) ==
               mrYes;
    };
    host.StoreActions = [this](const QList<bool> &done, const QStringList &problems) {
        StoreSyncActions(done, problems);
    };
    auto *thread = new TSynchronizeThread(FSession.Client(), FSession.AbortFlag(), FOptions,
                                          FSession.ResumeRetries(), texts, host, this);
    thread->PauseMs = PauseMs;
    FThread = thread;
    // With this object as context the handler runs on the main thread. The comparison makes sure
    // that just the current thread's end is handled, while the thread object is deleted in either
    // case.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (FThread == thread)
            SyncThreadTerminated();
        thread->deleteLater();
    });
    thread->start();
}

// ---------------------------------------------------------------- the thread's calls

void TSynchronizer::ShowSyncActions(const QList<TSyncAction> &actions, const QStringList &problems)
{
    FActions = actions;
    if (DialogShown()) {
        FDialog->AddActions(actions, Words());
        FDialog->SetProblems(problems);
    }
    // With nothing to do the flag is set as for an abort, so SyncThreadTerminated shows the
    // "nothing to copy/delete" message.
    if (actions.isEmpty()) {
        AbortSynchronize();
        return;
    }
    if (DialogShown()) {
        FDialog->ElPageControl1->setCurrentIndex(1);
        FDialog->btnScan->setEnabled(true);
        FDialog->SetStatus(T("FTP", "237", "Press \"Run\" to synchronize folders"));
        if (!problems.isEmpty())
            FDialog->SetMessage(T("FTP", "246", "WARNING: There where problems when scaning the remote server!!!"));
    }
}

int TSynchronizer::SyncActionCount() const
{
    // Without a visible dialog there are no rows, so a closed dialog offers the thread nothing to
    // run.
    return DialogShown() ? FDialog->RowCount() : 0;
}

int TSynchronizer::SyncActionItem(int index) const
{
    return DialogShown() ? FDialog->RowChecked(index) : -1;
}

void TSynchronizer::SetSyncStatus(const QString &text)
{
    if (DialogShown())
        FDialog->SetStatus(text);
}

void TSynchronizer::SetSyncMessage(const QString &text)
{
    if (DialogShown())
        FDialog->SetMessage(text);
}

void TSynchronizer::SetSyncProgress(qint64 minimum, qint64 maximum, qint64 position)
{
    if (DialogShown())
        FDialog->SetProgress(minimum, maximum, position);
}

QString TSynchronizer::ReadSyncExcludes() const
{
    const QString file = FtpProfilesFile(FWindow.DataFolderPath());
    if (!QFileInfo::exists(file) || FSession.ProfileName().isEmpty())
        return {};
    const platform::TMemIniFile ini(file);
    return ini.ReadString(FSession.ProfileName(), QStringLiteral("Exclude"), QString());
}

void TSynchronizer::WriteSyncExcludes(const QStringList &excludes)
{
    // The profile file is never created here.
    const QString file = FtpProfilesFile(FWindow.DataFolderPath());
    if (!QFileInfo::exists(file) || FSession.ProfileName().isEmpty())
        return;
    platform::TMemIniFile ini(file);
    // A file that did not load is left alone, since writing it back could lose entries that were
    // not read.
    if (!ini.LastError().isEmpty())
        return;
    ini.WriteString(FSession.ProfileName(), QStringLiteral("Exclude"), ExcludesToText(excludes));
    const QString error = ini.UpdateFile();
    if (!error.isEmpty())
        FWindow.MsgBox(T("FTP", "220", "Synchronize"), error, mbOK);
}

// Held until SyncThreadTerminated, which applies the results to the rows and then clears both
// lists.
void TSynchronizer::StoreSyncActions(const QList<bool> &done, const QStringList &problems)
{
    FStatuses = done;
    FProblems = problems;
}

void TSynchronizer::SyncThreadTerminated()
{
    FThread = nullptr;
    if (DialogShown()) {
        TSyncReportDialog &d = *FDialog;
        d.HideProgress();
        d.SetMessage(QString());
        const QString finished = T("Buttons", "106", "Finished");
        d.SetStatus(finished);
        d.btnScan->setText(finished);
        d.btnScan->setEnabled(true);
        // What was left out stays in view, an abort's included.
        if (!FProblems.isEmpty())
            d.SetProblems(FProblems);
        if (FSession.AbortFlag().load()) {
            d.SetMessage(T("FTP", "248", "WARNING: There was nothing to copy/delete or synchronization was aborted!!!"));
            d.ListView1->clear();
        } else {
            bool problem = false;
            int row = 0;
            // The row number advances past rows that stay, because deleting an item moves the next
            // one up. For results done, failed, done: the first row is deleted, the second is now
            // row 0 and stays, and the third is found at row 1 and deleted.
            for (const bool done : std::as_const(FStatuses)) {
                QTreeWidgetItem *item = d.ListView1->topLevelItem(row);
                if (!item)
                    break;
                if (done) {
                    delete item;
                    continue;
                }
                // An unchecked row was not asked for, so it stays without an error mark.
                if (item->checkState(0) == Qt::Checked) {
                    item->setText(0, QStringLiteral("ERROR: ") + item->text(0));
                    problem = true;
                }
                ++row;
            }
            d.ListView1->resizeColumnToContents(0);
            if (problem)
                d.SetMessage(T("FTP", "247", "WARNING: There where problems executing the actions!!!"));
        }
    }
    FStatuses.clear();
    FProblems.clear();
    // Closed while the thread still worked: the session is free only now.
    if (!FDialogOpen)
        AfterEnd();
}

void TSynchronizer::Shutdown()
{
    TSynchronizeThread *thread = FThread;
    if (!thread)
        return;
    // Let go of and disconnected first, so that the thread's end no longer reaches
    // SyncThreadTerminated, which would touch the dialog and list folders during the close.
    FThread = nullptr;
    disconnect(thread, &QThread::finished, this, nullptr);
    // The flag, then the gate, then the connection: a waiting thread wakes to an abort, and one
    // inside a network call is interrupted with the flag already set, so it does not retry.
    FSession.AbortFlag() = true;
    thread->Release();
    FSession.Client().Interrupt();
    EndWorkerThread(thread);
}

} // namespace qx

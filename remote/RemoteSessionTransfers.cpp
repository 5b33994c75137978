// The transfers of the session: starting them behind the transfer dialog,
// what their threads ask of the main thread, and their end.
#include "remote/RemoteSession.h"

#include "app/api/MainWindow.h"
#include "remote/TransferThreads.h"
#include "remote/WorkerThreadEnd.h"
#include "remote/ui/OverwritePrompt.h"
#include "remote/ui/TransferDialog.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace qx {

// Made on first use and then kept, with the main window as its parent; a dialog set earlier
// through SetTransferDialog is used instead.
TTransferDialog *TRemoteSession::TransferDialog()
{
    if (!FTransferDialog)
        FTransferDialog = new TTransferDialog(Context(), FWindow.Window());
    return FTransferDialog;
}

void TRemoteSession::SetTransferDialog(TTransferDialog *dialog)
{
    FTransferDialog = dialog;
}

void TRemoteSession::SetTransferMessage(const QString &text)
{
    // Queued lines from the thread can arrive when the dialog is already closed; they are dropped
    // then.
    if (FTransferDialog && FTransferDialog->isVisible())
        FTransferDialog->SetMessage(text);
}

void TRemoteSession::SetTransferFileName(const QString &name)
{
    if (FTransferDialog && FTransferDialog->isVisible())
        FTransferDialog->SetFileName(name);
}

void TRemoteSession::SetTransferProgress(qint64 minimum, qint64 maximum, qint64 position)
{
    if (FTransferDialog && FTransferDialog->isVisible())
        FTransferDialog->SetProgress(minimum, maximum, position);
}

int TRemoteSession::AskOverwrite(const QString &name)
{
    // Over the transfer dialog, which stays modal beneath it.
    QWidget *parent = FTransferDialog && FTransferDialog->isVisible() ? static_cast<QWidget *>(FTransferDialog)
                                                                        : FWindow.Window();
    TOverwritePrompt prompt(Context(), name, parent);
    FWindow.Prompts().ExecDialog(prompt);
    return prompt.Answer();
}

TTransferHooks TRemoteSession::TransferHooks()
{
    // Called on the transfer's thread: the lines go to the main thread in
    // order; questions wait for their answer there.
    TTransferHooks hooks;
    hooks.Message = [this](const QString &text) {
        // The text is copied into the queued call, since the thread goes on and its own string may
        // be gone by then.
        QMetaObject::invokeMethod(this, [this, text] { SetTransferMessage(text); }, Qt::QueuedConnection);
    };
    hooks.FileName = [this](const QString &name) {
        QMetaObject::invokeMethod(this, [this, name] { SetTransferFileName(name); }, Qt::QueuedConnection);
    };
    hooks.Progress = [this](qint64 maximum, qint64 position) {
        QMetaObject::invokeMethod(this, [this, maximum, position] { SetTransferProgress(0, maximum, position); },
                                  Qt::QueuedConnection);
    };
    hooks.AskOverwrite = [this](const QString &name) {
        int answer = OverwriteAsk;
        // The thread waits here, so answer can be captured by reference. Called on the main thread
        // itself, this would block for ever.
        QMetaObject::invokeMethod(this, [&] { answer = AskOverwrite(name); }, Qt::BlockingQueuedConnection);
        return answer;
    };
    hooks.EnsureConnection = [this] {
        bool up = false;
        QMetaObject::invokeMethod(this, [&] { up = EnsureFtpConnection(true); }, Qt::BlockingQueuedConnection);
        return up;
    };
    hooks.ResumeDownloadText = T("FTP", "026", "Resume Download");
    hooks.ResumeUploadText = T("FTP", "025", "Resume Upload");
    return hooks;
}

// Shows the dialog modally while the thread works and comes back when the dialog is closed. True
// means that the transfer was started, not that it went well: the outcome is in the FLast fields,
// which TransferEnded fills in.
bool TRemoteSession::RunTransfer(TTransferThread *thread)
{
    TTransferDialog *dialog = TransferDialog();
    const QString title = T("FTP", "231", "Transferring...");
    dialog->setWindowTitle(title);
    dialog->SetMessage(title);
    dialog->SetFileName(QString());
    dialog->SetProgress(0, 0, 0);
    FTransferThread = thread;
    // Connected before the start, so the end of a short transfer is not missed. With this as
    // context the handler runs in the main thread's event loop, which exec() keeps going.
    connect(thread, &QThread::finished, this, [this, thread] { TransferEnded(thread); });
    thread->start();
    if (dialog->exec() == TTransferDialog::Abort)
        AbortClick();
    return true;
}

void TRemoteSession::TransferEnded(TTransferThread *thread)
{
    // The object goes once control is back in the event loop, so the reads below still find it.
    thread->deleteLater();
    FLastProblems = thread->Engine().Problems();
    FLastTransferred = thread->Engine().TransferredItems();
    // Taken before FAbort is reset further down.
    FLastAborted = FAbort.load();
    if (auto *single = qobject_cast<TSinglePutThread *>(thread))
        FLastSingleStored = single->Stored();
    if (FTransferThread == thread)
        FTransferThread = nullptr;
    FAbort = false;
    FBusy = false;
    // This ends the exec() in RunTransfer, but that call returns only when this method is through,
    // so whoever started the transfer finds the results in place.
    if (FTransferDialog && FTransferDialog->isVisible())
        FTransferDialog->done(QDialog::Accepted);
    SetProgress(T("FTP", "202", "Done"));
    // A download leaves the remote folder as it was; after an upload the pane needs a new listing.
    if (!qobject_cast<TGetThread *>(thread) && FConnected)
        ListRemoteFolder(FRemoteFolder);
    if (!FLastProblems.isEmpty())
        FWindow.MsgBox(T("FTP", "231", "Transferring..."), FLastProblems.join(u'\n'), mbOK);
}

// The old results go first, so a refused start does not leave those of an earlier transfer behind.
// FBusy is tested before EnsureFtpConnection, so the connection is not checked while something
// else uses it.
bool TRemoteSession::StartDownload(const QStringList &names, const QString &localFolder)
{
    FLastTransferred.clear();
    FLastAborted = false;
    if (FBusy || FConnectThread || !EnsureFtpConnection(true))
        return false;
    FBusy = true;
    FAbort = false;
    return RunTransfer(new TGetThread(*FClient, FAbort, FResumeRetries, TransferHooks(), names, localFolder, this));
}

bool TRemoteSession::StartUpload(const QStringList &localPaths)
{
    FLastTransferred.clear();
    FLastAborted = false;
    if (FBusy || FConnectThread || !EnsureFtpConnection(true))
        return false;
    FBusy = true;
    FAbort = false;
    return RunTransfer(new TPutThread(*FClient, FAbort, FResumeRetries, TransferHooks(), localPaths, this));
}

bool TRemoteSession::StartSingleUpload(const QString &localFile, const QString &remote)
{
    // A refused start must not leave the success of an earlier upload standing.
    FLastSingleStored = false;
    if (FBusy || FConnectThread || !EnsureFtpConnection(true))
        return false;
    FBusy = true;
    FAbort = false;
    return RunTransfer(
        new TSinglePutThread(*FClient, FAbort, FResumeRetries, TransferHooks(), localFile, remote, this));
}

// Writes the document to a temporary copy, picks the remote folder, sends the copy, and marks the
// document as unmodified only when it was stored. With intoOwnFolder the copy goes to the
// document's own remote folder if it has one, else to the folder the session is in.
bool TRemoteSession::UploadActiveDocument(bool intoOwnFolder)
{
    const TQxDocumentState document = FWindow.ActiveDocumentState();
    if (!document.Exists || FBusy || FConnectThread || !EnsureFtpConnection())
        return false;
    const QString title = T("FTP", "205", "Uploading file...");
    // The copy is named after the document, in the temporary folder and
    // nowhere else.
    QWidget *editor = FWindow.ActiveEditor();
    // The Save command sends a remote document back to the file it came
    // from, whatever name it was since saved under here.
    const QString cameFrom = editor ? editor->property(RemoteNameProperty).toString() : QString();
    // The first "*" is taken out wherever it stands: "notes.txt*" becomes "notes.txt".
    QString name = QFileInfo(document.FileName).fileName();
    if (const qsizetype star = name.indexOf(u'*'); star >= 0)
        name.remove(star, 1);
    if (intoOwnFolder && !document.RemoteFolder.isEmpty() && !cameFrom.isEmpty())
        name = cameFrom;
    // The name serves both for the local copy and on the server, so one with a path in it could
    // lead out of either folder.
    if (!IsPlainEntryName(name)) {
        FWindow.MsgBox(title, QStringLiteral("\"%1\" cannot be uploaded under that name.").arg(name), mbOK);
        return false;
    }
    const QString folder = FWindow.DataFolderPath() + QStringLiteral("/temp");
    QDir().mkpath(folder);
    const QString local = folder + u'/' + name;
    const QString error = FWindow.WriteActiveCopy(local);
    if (!error.isEmpty()) {
        FWindow.MsgBox(QString(), error, mbOK);
        return false;
    }
    if (!QFileInfo::exists(local))
        return false;
    SetProgress(title);
    QGuiApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (intoOwnFolder && !document.RemoteFolder.isEmpty()) {
        QString cwdError;
        // The error is carried out as text, so the message box opens after the lambda, on the main
        // thread.
        RunOffMainThread([&] {
            try {
                FClient->Cwd(document.RemoteFolder);
            } catch (const std::exception &e) {
                cwdError = QString::fromLocal8Bit(e.what());
            }
        });
        if (!cwdError.isEmpty()) {
            SetProgress(T("FTP", "202", "Done"));
            FWindow.MsgBox(title, name + QStringLiteral(": ") + cwdError, mbOK);
            return false;
        }
    } else if (document.IsText) {
        FWindow.SetActiveRemoteFolder(FRemoteFolder);
    }
    // The start comes back after the dialog has closed, so the flag read next is this upload's
    // own.
    const bool stored = StartSingleUpload(local, name) && FLastSingleStored;
    // Uploaded is saved; otherwise the document stays as modified as it was.
    if (stored) {
        FWindow.SetActiveModified(false);
        // Read back as cameFrom at the next upload into the document's own folder.
        if (editor && document.IsText)
            editor->setProperty(RemoteNameProperty, name);
    }
    return stored;
}

} // namespace qx

namespace qx {

// The field is cleared and the signal cut before the thread is told to stop, so its end does not
// lead to TransferEnded, which would list the folder and open a message box. The flag and the
// interrupt come before EndWorkerThread, so the thread has its order to stop by then.
void TRemoteSession::StopTransfer()
{
    TTransferThread *thread = FTransferThread;
    if (!thread)
        return;
    FTransferThread = nullptr;
    // Its end is not handled as a transfer's end: the window is closing.
    disconnect(thread, &QThread::finished, this, nullptr);
    FAbort = true;
    FClient->Interrupt();
    EndWorkerThread(thread);
}

} // namespace qx

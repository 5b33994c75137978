#include "remote/SyncThread.h"

namespace qx {

TSynchronizeThread::TSynchronizeThread(TFtpClient &client, std::atomic<bool> &abort, const TSyncOptions &options,
                                       int resumeRetries, TSyncHooks texts, TSyncHost host, QObject *context,
                                       QObject *parent)
    : QThread(parent), FClient(client), FAbort(abort), FOptions(options), FResumeRetries(resumeRetries),
      FTexts(std::move(texts)), FHost(std::move(host)), FContext(context)
{
}

void TSynchronizeThread::Release()
{
    FGate.release();
}

// A question to the main thread, which this thread waits for. A context
// that is gone answers `fallback`: a dropped queued call releases its caller.
template <typename R, typename F> R TSynchronizeThread::Ask(R fallback, F &&call)
{
    R result = fallback;
    QObject *context = FContext.data();
    if (!context)
        return result;
    QMetaObject::invokeMethod(context, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

// A report, queued in order behind the earlier ones.
template <typename F> void TSynchronizeThread::Tell(F &&call)
{
    if (QObject *context = FContext.data())
        QMetaObject::invokeMethod(context, std::forward<F>(call), Qt::QueuedConnection);
}

void TSynchronizeThread::run()
{
    // Nothing may leave the thread; the statuses go back in every case.
    try {
        Work();
    } catch (const std::exception &) {
        FAbort = true;
        Ask(true, [&] {
            FHost.StoreActions({}, {});
            return true;
        });
    }
    FClient.OnWorkBegin = nullptr;
    FClient.OnWork = nullptr;
}

void TSynchronizeThread::Work()
{
    TSyncHooks hooks = FTexts;
    hooks.EnsureConnection = [this] {
        return Ask(false, [this] { return FHost.EnsureConnection ? FHost.EnsureConnection() : FClient.Connected(); });
    };
    hooks.LocalFolder = [this] { return Ask(QString(), [this] { return FHost.LocalFolder(); }); };
    hooks.Status = [this](const QString &text) { Tell([this, text] { FHost.SetStatus(text); }); };
    hooks.Message = [this](const QString &text) { Tell([this, text] { FHost.SetMessage(text); }); };
    hooks.Progress = [this](qint64 minimum, qint64 maximum, qint64 position) {
        Tell([this, minimum, maximum, position] { FHost.SetProgress(minimum, maximum, position); });
    };
    hooks.ConfirmDelete = [this](const QString &path) {
        return Ask(false, [this, &path] { return FHost.ConfirmDelete ? FHost.ConfirmDelete(path) : true; });
    };

    TSyncEngine engine(FClient, FAbort, FOptions, FResumeRetries, hooks);
    engine.PauseMs = PauseMs;
    if (!engine.CheckConnection())
        return;
    engine.SetExcludes(ExcludesFromText(Ask(QString(), [this] { return FHost.ReadExcludes(); })));
    engine.Scan();
    QList<bool> done;
    if (!FAbort.load()) {
        const QList<TSyncAction> actions = engine.Actions();
        const QStringList problems = engine.Problems();
        FWaiting = !actions.isEmpty();
        const QString emptied = engine.EmptiedFolder();
        Ask(true, [&] {
            if (FHost.EmptiedFolder)
                FHost.EmptiedFolder(emptied);
            FHost.ShowActions(actions, problems);
            return true;
        });
        // The user reviews the list; Run, Abort or the dialog's close open the gate.
        // An abort that came before the wait was marked released nothing:
        // the flag says so, and there is nothing to wait for.
        if (!actions.isEmpty() && !FAbort.load()) {
            if (!FContext)
                FAbort = true;
            else
                FGate.acquire();
        }
        FWaiting = false;
        if (!FAbort.load()) {
            const int rows = Ask(0, [this] { return FHost.ActionCount(); });
            done = engine.Run([this](int i) { return Ask(-1, [this, i] { return FHost.ActionChecked(i); }); }, rows);
        }
    }
    Ask(true, [&] {
        FHost.StoreActions(done, engine.Problems());
        return true;
    });
}

} // namespace qx

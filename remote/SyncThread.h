#pragma once

#include "remote/SyncEngine.h"

#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>

namespace qx {

// What the synchronisation thread asks of the main thread. Each function
// runs there: the questions by a blocking call, the reports queued in order.
struct TSyncHost
{
    std::function<bool()> EnsureConnection;
    std::function<QString()> ReadExcludes; // the profile's "a|b|" value
    std::function<QString()> LocalFolder;
    std::function<void(const QString &text)> SetStatus;
    std::function<void(const QString &text)> SetMessage;
    std::function<void(qint64 minimum, qint64 maximum, qint64 position)> SetProgress;
    // The scan's actions for the user to review, with what the scan left
    // out and why; the thread then waits for Release() when there is at
    // least one action.
    std::function<void(const QList<TSyncAction> &actions, const QStringList &problems)> ShowActions;
    // Before ShowActions: the folder the actions would empty (every entry in
    // it deleted), "" when none. Null: not told.
    std::function<void(const QString &folder)> EmptiedFolder;
    std::function<int()> ActionCount;
    // 1 checked, 0 unchecked, -1 no such row.
    std::function<int(int index)> ActionChecked;
    std::function<bool(const QString &path)> ConfirmDelete;
    // Per action: done or not (the run's result; empty when nothing ran),
    // and every problem of the scan and the run.
    std::function<void(const QList<bool> &done, const QStringList &problems)> StoreActions;
};

// One folder synchronisation on its own thread: connection check, scan,
// the list handed over, a wait while the user reviews it, the run of the
// checked actions, the statuses handed back. The main thread is never made
// to wait for it: it waits on its gate, which Run, Abort and the dialog's
// close open.
class TSynchronizeThread : public QThread
{
    Q_OBJECT
public:
    // `context` lives on the main thread; the host's functions run in its
    // thread. Once it is gone the calls are dropped.
    TSynchronizeThread(TFtpClient &client, std::atomic<bool> &abort, const TSyncOptions &options,
                       int resumeRetries, TSyncHooks texts, TSyncHost host, QObject *context,
                       QObject *parent = nullptr);

    // Ends the wait after the scan (Run, or after the abort flag was set).
    void Release();
    // The thread waits for Release().
    bool Waiting() const { return FWaiting.load(); }
    // Pause after each transfer attempt and each delete.
    int PauseMs = 500;

protected:
    void run() override;

private:
    void Work();
    template <typename R, typename F> R Ask(R fallback, F &&call);
    template <typename F> void Tell(F &&call);

    TFtpClient &FClient;
    std::atomic<bool> &FAbort;
    TSyncOptions FOptions;
    int FResumeRetries = 0;
    TSyncHooks FTexts;
    TSyncHost FHost;
    QPointer<QObject> FContext;
    QSemaphore FGate;
    std::atomic<bool> FWaiting{false};
};

} // namespace qx

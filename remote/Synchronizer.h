#pragma once

#include "remote/SyncActions.h"
#include "remote/SyncEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace qx {

class IQxMainWindow;
class TFMForm;
class TRemoteSession;
class TSyncReportDialog;
class TSynchronizeThread;

// Folder synchronisation between the file manager's left pane and the
// session's current remote folder: the dialog, the thread behind it and the
// operations the thread reports to. Everything here runs on the main
// thread, which never waits for the thread: the thread waits for it.
class TSynchronizer : public QObject
{
    Q_OBJECT
public:
    TSynchronizer(IQxMainWindow &window, TRemoteSession &session, TFMForm &form);
    ~TSynchronizer() override;

    // The file manager's Synchronize command: the dialog, modally.
    void tbPublishSyncBothClick();
    // Scan and Run: the first press starts the thread, the second lets it
    // run the checked actions.
    void StartSynchronize();
    // Sets the abort flag and ends the wait after the scan.
    void AbortSynchronize();

    // The thread's reports and questions.
    void ShowSyncActions(const QList<TSyncAction> &actions, const QStringList &problems);
    int SyncActionCount() const;
    int SyncActionItem(int index) const; // 1 checked, 0 unchecked, -1 none
    void SetSyncStatus(const QString &text);
    void SetSyncMessage(const QString &text);
    void SetSyncProgress(qint64 minimum, qint64 maximum, qint64 position);
    QString ReadSyncExcludes() const;
    void WriteSyncExcludes(const QStringList &excludes);
    void StoreSyncActions(const QList<bool> &done, const QStringList &problems);
    void SyncThreadTerminated();

    TSyncReportDialog *Dialog() const;
    bool Running() const;
    // At close: the thread is told to stop and given its answers until it ends.
    void Shutdown();

    // Pause after each transfer attempt and delete of the thread (tests shorten it).
    int PauseMs = 500;

private:
    QString T(const char *section, const char *key, const char *def) const;
    bool DialogShown() const;
    TSyncWords Words() const;
    void StartThread();
    void AfterEnd();
    bool DeletesConfirmed();

    IQxMainWindow &FWindow;
    TRemoteSession &FSession;
    QPointer<TFMForm> FForm;
    QPointer<TSyncReportDialog> FDialog;
    QPointer<TSynchronizeThread> FThread;
    TSyncOptions FOptions;
    QList<TSyncAction> FActions; // as the scan listed them, the dialog's rows in order
    QString FEmptiedFolder;
    QList<bool> FStatuses;
    QStringList FProblems;
    bool FDialogOpen = false;
};

} // namespace qx

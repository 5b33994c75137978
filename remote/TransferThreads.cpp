#include "remote/TransferThreads.h"

#include <QElapsedTimer>

namespace qx {

namespace {

// The progress box is told of the bytes moved no more often than this.
constexpr qint64 ProgressEveryMs = 100;

} // namespace

TTransferThread::TTransferThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries,
                                 TTransferHooks hooks, QObject *parent)
    : QThread(parent), FClient(client), FHooks(hooks), FEngine(client, abort, resumeRetries, std::move(hooks))
{
}

void TTransferThread::run()
{
    const TFtpWorkMode direction = Direction();
    qint64 maximum = 0;
    QElapsedTimer shown;
    const auto progress = FHooks.Progress;
    FClient.OnWorkBegin = [&](TFtpWorkMode mode, qint64 size) {
        if (mode != direction)
            return;
        // A download without an announced size keeps the last maximum.
        if (size > 0 || direction == TFtpWorkMode::Write)
            maximum = std::max<qint64>(0, size);
        shown.start();
        if (progress)
            progress(maximum, 0);
    };
    FClient.OnWork = [&](TFtpWorkMode mode, qint64 bytes) {
        if (mode == direction && progress && (shown.elapsed() >= ProgressEveryMs || bytes == maximum)) {
            shown.start();
            progress(maximum, bytes);
        }
        return true; // a file in progress completes; an abort stops before the next
    };
    try {
        if (FClient.Connected())
            Work(FEngine);
    } catch (const std::exception &) {
        // The engine reports what it can; nothing may leave the thread.
    }
    FClient.OnWorkBegin = nullptr;
    FClient.OnWork = nullptr;
}

TGetThread::TGetThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
                       QStringList names, QString localFolder, QObject *parent)
    : TTransferThread(client, abort, resumeRetries, std::move(hooks), parent), FNames(std::move(names)),
      FLocalFolder(std::move(localFolder))
{
}

TPutThread::TPutThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries, TTransferHooks hooks,
                       QStringList localPaths, QObject *parent)
    : TTransferThread(client, abort, resumeRetries, std::move(hooks), parent), FPaths(std::move(localPaths))
{
}

TSinglePutThread::TSinglePutThread(TFtpClient &client, std::atomic<bool> &abort, int resumeRetries,
                                   TTransferHooks hooks, QString localFile, QString remote, QObject *parent)
    : TTransferThread(client, abort, resumeRetries, std::move(hooks), parent), FLocalFile(std::move(localFile)),
      FRemote(std::move(remote))
{
}

} // namespace qx

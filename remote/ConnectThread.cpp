#include "remote/ConnectThread.h"

#include "remote/FtpClient.h"

#include <chrono>

namespace qx {

TConnectThread::TConnectThread(TFtpClient &client, int retries, int delay, TCallbacks callbacks, QObject *context)
    : FClient(client), FRetries(retries), FDelay(delay), FCallbacks(std::move(callbacks)), FContext(context)
{
}

void TConnectThread::Stop()
{
    FStop = true;
    FClient.Interrupt();
}

bool TConnectThread::OnMain(const std::function<void()> &call)
{
    if (FStop)
        return false;
    // The main thread never waits for this thread while it could be inside
    // such a call (it stops it and waits in an event loop), so this cannot
    // lock up.
    QMetaObject::invokeMethod(
        FContext,
        [this, &call] {
            if (!FStop && call)
                call();
        },
        Qt::BlockingQueuedConnection);
    return !FStop;
}

bool TConnectThread::Pause(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!FStop && std::chrono::steady_clock::now() < end)
        QThread::msleep(20);
    return !FStop;
}

void TConnectThread::run()
{
    if (!OnMain(FCallbacks.ShowServer))
        return;
    int retries = FRetries;
    while (!FClient.Connected() && retries >= 0) {
        if (!OnMain(FCallbacks.ShowConnecting))
            return;
        try {
            FClient.Connect();
        } catch (const std::exception &) {
            // Each attempt's error is in the protocol log.
        }
        if (FStop) {
            // Stopped while the attempt was finishing: it must not stay open.
            FClient.Interrupt();
            return;
        }
        if (!FClient.Connected() && retries > 0 && FDelay > 0) {
            for (int seconds = FDelay; seconds > 0;) {
                --seconds;
                if (!OnMain([this, retries, seconds] { FCallbacks.ShowWait(retries, seconds); }) || !Pause(1000))
                    return;
            }
        }
        --retries;
    }
}

} // namespace qx

#pragma once

#include <QThread>

#include <atomic>
#include <functional>

namespace qx {

class TFtpClient;

// The connection attempts of one connect command, off the main thread:
// retries + 1 attempts with a wait of `delay` seconds between two, counted
// down second by second. What the window shows goes through the callbacks,
// each run on the main thread while the worker waits for it. Stop() ends the
// thread within a fraction of a second: it cuts an attempt in progress and
// the wait, and no callback runs after it.
class TConnectThread : public QThread
{
    Q_OBJECT
public:
    struct TCallbacks
    {
        std::function<void()> ShowServer;
        std::function<void()> ShowConnecting;
        std::function<void(int retriesLeft, int secondsLeft)> ShowWait;
    };

    TConnectThread(TFtpClient &client, int retries, int delay, TCallbacks callbacks, QObject *context);

    // From the main thread.
    void Stop();
    bool Stopped() const { return FStop; }

protected:
    void run() override;

private:
    // Runs `call` on the main thread and waits for it; false once stopped.
    bool OnMain(const std::function<void()> &call);
    // Sleeps `ms` unless stopped first; false once stopped.
    bool Pause(int ms);

    TFtpClient &FClient;
    int FRetries;
    int FDelay;
    TCallbacks FCallbacks;
    QObject *FContext;
    std::atomic<bool> FStop{false};
};

} // namespace qx

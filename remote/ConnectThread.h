#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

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
    // Why the last attempt failed, as the client said it; empty when none did.
    QString LastError() const;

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
    mutable std::mutex FErrorLock;
    QString FLastError;
};

// What a user reads when the attempts failed: the cause named in plain words
// (refused, no answer in time, unknown host, TLS, log-in) from the client's
// `error`, followed by that error itself.
QString ConnectFailureText(const QString &error, const QString &host, int port);

} // namespace qx

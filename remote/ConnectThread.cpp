/*
 * Runs the attempts to connect an FTP client on a worker thread and puts a failure into words for
 * the user. run() moves between calls handed to the main thread through OnMain, attempts that
 * block in the client, and waits cut into short sleeps by Pause. FStop is the signal to end: Stop
 * sets it, and OnMain and Pause answer false once it is set, upon which run() returns. The last
 * error crosses the threads under FErrorLock, and ConnectFailureText turns an error of that kind
 * into a readable cause.
 */
#include "remote/ConnectThread.h"

#include "remote/FtpClient.h"

#include <QRegularExpression>

#include <chrono>

namespace qx {

TConnectThread::TConnectThread(TFtpClient &client, int retries, int delay, TCallbacks callbacks, QObject *context)
    : FClient(client), FRetries(retries), FDelay(delay), FCallbacks(std::move(callbacks)), FContext(context)
{
}

void TConnectThread::Stop()
{
    // The flag goes first, so that run(), once the interrupted attempt returns, finds it set and
    // does not try again.
    FStop = true;
    FClient.Interrupt();
}

QString TConnectThread::LastError() const
{
    const std::lock_guard guard(FErrorLock);
    return FLastError;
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
            // Stop() may have come while the call was queued, so the flag is tested again on the
            // main thread. Capturing `call` by reference holds because this thread waits until the
            // lambda has run.
            if (!FStop && call)
                call();
        },
        Qt::BlockingQueuedConnection);
    return !FStop;
}

bool TConnectThread::Pause(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Sleeps of 20 ms keep the delay before a stop is noticed short; the steady clock is not moved
    // by changes of the system time.
    while (!FStop && std::chrono::steady_clock::now() < end)
        QThread::msleep(20);
    return !FStop;
}

void TConnectThread::run()
{
    if (!OnMain(FCallbacks.ShowServer))
        return;
    int retries = FRetries;
    // FRetries = 2 gives attempts with retries at 2, 1 and 0; the loop ends at -1. A client that
    // is connected already gets none.
    while (!FClient.Connected() && retries >= 0) {
        if (!OnMain(FCallbacks.ShowConnecting))
            return;
        try {
            // An exception must not leave run(), so its text is kept and the loop decides by
            // Connected().
            FClient.Connect();
        } catch (const std::exception &e) {
            const std::lock_guard guard(FErrorLock);
            FLastError = QString::fromUtf8(e.what());
        }
        if (FStop) {
            // Stopped while the attempt was finishing: it must not stay open.
            FClient.Interrupt();
            return;
        }
        // No wait follows the last attempt. A delay of 3 shows 2, 1 and 0, with a second of pause
        // after each.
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

namespace {

// The client's words for a step the server refused once logged in.
const QRegularExpression &RefusedAfterLogin()
{
    static const QRegularExpression pattern(QStringLiteral("^The server refused (.+) after the log-in:"));
    return pattern;
}

} // namespace

QString ConnectFailureText(const QString &error, const QString &host, int port)
{
    // The first matching test below wins, so their order counts: the certificate test stands
    // before the one for "TLS", which would otherwise take an error that holds both.
    const QString server = host + u':' + QString::number(port);
    QString cause;
    if (error.isEmpty())
        cause = QStringLiteral("The attempts were stopped before the server answered.");
    else if (error.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive))
        cause = QStringLiteral("The connection was refused: no FTP server answers at %1.").arg(server);
    else if (error.contains(QLatin1String("Timed out"), Qt::CaseInsensitive))
        cause = QStringLiteral("Time-out: %1 did not answer in time.").arg(server);
    else if (error.startsWith(QLatin1String("Host ")) && error.contains(QLatin1String(" not found")))
        cause = QStringLiteral("The server name \"%1\" was not found.").arg(host);
    else if (const QRegularExpressionMatch step = RefusedAfterLogin().match(error); step.hasMatch())
        cause = QStringLiteral("%1 accepted the log-in but refused %2.").arg(server, step.captured(1));
    else if (error.contains(QLatin1String("certificate verification failed"), Qt::CaseInsensitive))
        cause = QStringLiteral("The secure (TLS) connection to %1 failed: its certificate is not trusted "
                               "(self-signed, or signed by an authority this computer does not know).\n"
                               "To trust such a server, add its certificate to the system's trusted "
                               "certificates (/usr/local/share/ca-certificates, then update-ca-certificates), "
                               "or start the program with SSL_CERT_FILE naming a file of the trusted roots and "
                               "that certificate. The help page of the FTP profiles says how.")
                    .arg(server);
    else if (error.contains(QLatin1String("TLS"), Qt::CaseInsensitive))
        cause = QStringLiteral("The secure (TLS) connection to %1 failed.").arg(server);
    else if (error.startsWith(QLatin1String("Login failed")))
        cause = QStringLiteral("%1 refused the user name or password.").arg(server);
    else if (error.contains(QLatin1String("unreachable"), Qt::CaseInsensitive))
        cause = QStringLiteral("%1 cannot be reached from this computer.").arg(server);
    else
        cause = QStringLiteral("%1 could not be reached.").arg(server);
    return error.isEmpty() ? cause : cause + u'\n' + error;
}

} // namespace qx

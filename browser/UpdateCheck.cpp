/*
 * Fetches a small file over HTTP on a worker thread and decides whether a version number is newer
 * than the program's own. The worker collects the body in memory and writes it to disk only after
 * a complete transfer, so a failed download never touches the target file. Errors travel as text,
 * where empty means success, and reach the caller on its own thread. The comparison does no I/O:
 * it works on two strings the caller has already read.
 */
#include "browser/UpdateCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qx {

namespace {

struct TTransfer
{
    QByteArray Body;
    qint64 Limit = 1024 * 1024; // a version file is a few bytes; refuse floods
    // Tells Fetch that Collect stopped the transfer, since curl itself reports only a failed
    // write.
    bool TooLarge = false;
};

// curl calls this for each piece of the body. Returning fewer bytes than were offered makes it
// abort the transfer. A body of exactly 1048576 bytes still passes; one more byte is refused.
size_t Collect(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    const size_t bytes = size * count;
    if (transfer->Body.size() + qint64(bytes) > transfer->Limit) {
        transfer->TooLarge = true;
        return 0;
    }
    transfer->Body.append(data, qsizetype(bytes));
    return bytes;
}

// Runs on the caller's thread before the worker starts, so that curl_easy_init in Fetch need not
// do the global set-up itself.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One blocking transfer; the result text is empty on success.
QString Fetch(const QByteArray &url, int timeoutSeconds, TTransfer &transfer)
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("the HTTP library could not start");
    // Zeroed, so an empty message after a failure means curl wrote none and the general text for
    // the code is used.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Turns HTTP answers of 400 and above into errors; otherwise the server's error page would be
    // saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its time-outs, which do not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return {};
    if (transfer.TooLarge)
        return QStringLiteral("the file is too large");
    return QString::fromUtf8(*message ? message : curl_easy_strerror(code));
}

} // namespace

namespace {

// Writes the whole body or nothing; the error text, empty on success.
QString WriteWhole(const QString &filePath, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    // Until commit succeeds the data is in a temporary file, so a failure at any step leaves an
    // existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

void DownloadFileInBackground(const QString &url, const QString &filePath, int timeoutSeconds,
                              QObject *context, std::function<void(const QString &error)> done)
{
    // Touched on the context's thread only: the first of the answer and the
    // guard below is handed on.
    struct TAnswer
    {
        bool Given = false;
        std::function<void(const QString &)> Done;
        void Give(const QString &error)
        {
            if (!Given) {
                Given = true;
                Done(error);
            }
        }
    };
    // Shared by the callbacks, so it lives until the last of them is gone. With a limit of 10
    // seconds the guard fires after 15.
    auto answer = std::make_shared<TAnswer>();
    answer->Done = std::move(done);
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        const QString error = QStringLiteral("not an HTTP address: %1").arg(url);
        // Queued, so that even a refused address is answered after this function has returned.
        QTimer::singleShot(0, context, [answer, error] { answer->Give(error); });
        return;
    }
    InitCurlOnce();

    // Written by the worker before it ends, read once it has.
    auto problem = std::make_shared<QString>();
    // The worker holds copies and shared data, nothing of the context, so it can outlive it.
    QThread *worker = QThread::create([address = url.toUtf8(), filePath, timeoutSeconds, problem] {
        TTransfer transfer;
        *problem = Fetch(address, timeoutSeconds, transfer);
        if (problem->isEmpty())
            *problem = WriteWhole(filePath, transfer.Body);
    });
    QObject::connect(worker, &QThread::finished, context, [answer, problem] { answer->Give(*problem); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The transfer keeps its own time limit; this one only guards the answer.
    QTimer::singleShot((timeoutSeconds + 5) * 1000, context, [answer] { answer->Give(QStringLiteral("time-out")); });
    worker->start();
}

TVersionCompare CompareVersion(const QString &firstLine, const QString &versionTag,
                               QString &versionText, QString *error)
{
    versionText.clear();
    // Text of three characters or fewer leaves nothing to convert and fails.
    auto number = [](const QString &text, bool &ok) { return text.mid(3).trimmed().toLongLong(&ok); };
    bool ok = false;
    const qlonglong remote = number(firstLine, ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(firstLine.mid(3).trimmed());
        return TVersionCompare::NotANumber;
    }
    const qlonglong own = number(versionTag, ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(versionTag.mid(3).trimmed());
        return TVersionCompare::NotANumber;
    }
    if (own >= remote)
        return TVersionCompare::NotNewer;
    QString digits = QString::number(remote);
    // Padding guarantees a digit before the point: 7 becomes "007" and then "0.07".
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    versionText = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
    return TVersionCompare::Newer;
}

} // namespace qx

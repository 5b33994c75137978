/*
 * Decides whether a process starts on its own or hands its file names to one already running, and
 * fills the user's data folder. A lock file marks the running instance, and a local socket beside
 * it carries the frames. The sender encodes absolute names, sends them and waits for a four-byte
 * answer; TInstanceServer collects the bytes, cuts them into frames and passes each to the
 * handler, whose result is that answer. The marker has to be taken through FindRunningInstance
 * before Listen, which refuses without it.
 */
#include "app/shell/UStartup.h"

#include "platform/AppPaths.h"
#include "platform/FileNames.h"
#include "app/settings/SessionSettings.h"
#include "app/settings/Settings.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace qx {

namespace {

// How long a sender waits for the running instance to open the handed files.
constexpr int ReplyTimeoutMs = 60000;
// The retries give a marker holder time to start listening. Ten pauses of 500 ms lie between
// eleven tries, so giving up takes at least 5 s, and about 10.5 s if each connection attempt also
// uses its full 500 ms.
constexpr int FindTries = 11;
constexpr int FindSleepMs = 500;

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Some systems report no runtime folder; the temporary folder then holds both the lock and the
    // socket.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// The marker that makes a process the running instance; held until it ends.
std::unique_ptr<QLockFile> &InstanceMarker()
{
    // Static, so the lock outlives the call that took it; destroying the QLockFile would release
    // the marker.
    static std::unique_ptr<QLockFile> marker;
    return marker;
}

// The header is 12 bytes, which ReadFrames relies on. The bring-to-front message has no payload,
// so its frame is the bytes 01 04 00 00 followed by eight zero bytes.
QByteArray Frame(quint32 message, quint32 kind, const QByteArray &data)
{
    QByteArray frame(12, Qt::Uninitialized);
    qToLittleEndian<quint32>(message, frame.data());
    qToLittleEndian<quint32>(kind, frame.data() + 4);
    qToLittleEndian<quint32>(quint32(data.size()), frame.data() + 8);
    return frame + data;
}

// Sends one frame and waits for the reply; 0 when none came.
quint32 SendFrame(QLocalSocket &socket, quint32 message, quint32 kind, const QByteArray &data)
{
    if (socket.state() != QLocalSocket::ConnectedState)
        return 0;
    socket.write(Frame(message, kind, data));
    // waitForBytesWritten also returns false when nothing is left to write, so only bytes still
    // queued count as a failure.
    if (!socket.waitForBytesWritten(ReplyTimeoutMs) && socket.bytesToWrite() > 0)
        return 0;
    // The reply may come in pieces. The timeout applies to each wait, not to the whole reply.
    while (socket.bytesAvailable() < 4) {
        if (!socket.waitForReadyRead(ReplyTimeoutMs))
            return 0;
    }
    const QByteArray reply = socket.read(4);
    return qFromLittleEndian<quint32>(reply.constData());
}

} // namespace

QString InstanceLockPath()
{
    return RuntimeFolder() + QLatin1Char('/') + QLatin1String(SingleInstanceName) + QStringLiteral(".lock");
}

QString InstanceSocketPath()
{
    return RuntimeFolder() + QLatin1Char('/') + QLatin1String(SingleInstanceName);
}

// The names "/a" and "/b" become "/a", NUL, "/b", NUL, NUL: seven bytes. An empty name would look
// like the end of the list, which is why AbsoluteFileNames drops empty arguments first.
QByteArray EncodeFileList(const QStringList &names)
{
    QByteArray out;
    for (const QString &name : names) {
        out += platform::EncodeFileName(name);
        out += '\0';
    }
    out += '\0';
    return out;
}

QStringList DecodeFileList(const QByteArray &data)
{
    QStringList names;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype end = data.indexOf('\0', pos);
        // An empty name is the closing NUL; no NUL at all means the last name was cut off.
        if (end < 0 || end == pos)
            break;
        names.append(platform::DecodeFileName(QByteArrayView(data.constData() + pos, end - pos)));
        pos = end + 1;
    }
    return names;
}

QStringList AbsoluteFileNames(const QStringList &arguments, const QString &workingFolder)
{
    // By the text alone: a name's bytes need not be UTF-8, nor the folder's.
    QStringList names;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        const bool absolute = argument.startsWith(QLatin1Char('/'));
        // With the folder "/home/u", "../b.txt" becomes "/home/b.txt". Without a folder a relative
        // name is only tidied and stays relative.
        names.append(QDir::cleanPath(absolute || workingFolder.isEmpty() ? argument
                                                                         : workingFolder + QLatin1Char('/') + argument));
    }
    return names;
}

bool CheckSingleInstance(const QStringList &arguments, const QString &settingsFile)
{
    TSessionSettings session;
    session.Load(TSettingsIni(settingsFile));
    // Called even when LoadInTab is off, because it also takes the marker when that is free. If
    // the hand-over fails, this process starts and opens the files itself.
    std::unique_ptr<QLocalSocket> instance = FindRunningInstance();
    if (instance && session.LoadInTab)
        return !HandOverToInstance(*instance, arguments);
    return true;
}

std::unique_ptr<QLocalSocket> FindRunningInstance()
{
    auto &marker = InstanceMarker();
    if (marker)
        return nullptr; // this process is the running instance
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    // Zero also means the lock never goes stale by age, so an instance that runs for days keeps
    // it.
    lock->setStaleLockTime(0); // a dead holder frees the marker, as the system frees a semaphore
    if (lock->tryLock(0)) {
        marker = std::move(lock);
        return nullptr;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return nullptr; // no marker can be made: start as if alone

    for (int attempt = 0; attempt < FindTries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(FindSleepMs);
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(InstanceSocketPath());
        if (socket->waitForConnected(FindSleepMs))
            return socket;
    }
    // Another process holds the marker but cannot be reached. The caller gets null as if it were
    // alone, yet it holds no marker, so its Listen will return false.
    return nullptr;
}

bool HandOverToInstance(QLocalSocket &instance, const QStringList &arguments)
{
    Q_ASSERT_X(instance.state() == QLocalSocket::ConnectedState, "HandOverToInstance",
               "no running instance");
    bool result = true;
    if (!arguments.isEmpty())
        result = SendCommandLine(instance, arguments);
    // Sent only after the files were accepted. Its reply is ignored, so a start without arguments
    // gives true here.
    if (result)
        SendFrame(instance, WM_BRINGTOFRONT_MSG, 0, {});
    return result;
}

bool SendCommandLine(QLocalSocket &instance, const QStringList &arguments)
{
    // Relative names would be read against the other process's working folder.
    const QStringList names = AbsoluteFileNames(arguments, platform::CurrentFolder());
    // A reply of 0 and a missing reply look the same here: the files were not taken.
    return SendFrame(instance, WM_COPYDATA_MSG, CopyDataKind, EncodeFileList(names)) == 1;
}

QString EnsureUserDataFolder()
{
    // Files a newer version ships (syntax files, language files) are copied
    // in beside the user's own; nothing already there is overwritten.
    const QString target = platform::UserDataFolder();
    const QString source = platform::ShippedDataFolder();
    if (source.isEmpty()) {
        // The user's folder is made even when there is nothing to copy into it.
        QDir().mkpath(target);
        QStringList looked;
        for (const QString &folder : platform::ShippedDataCandidates())
            looked << QStringLiteral("  ") + QDir::toNativeSeparators(folder);
        const bool named = !qEnvironmentVariable("QX_DATA_DIR").isEmpty();
        return QStringLiteral("Scrivo's data folder was not found, so the menus keep their built-in "
                              "captions and the start page stays empty.\n\nLooked in%1:\n%2\n\n"
                              "Set the environment variable QX_DATA_DIR to the folder that holds Scrivo's "
                              "Language, Syntax and Home folders (share/scrivo/data of an installation, "
                              "data/ of the source tree) and start Scrivo again.")
            .arg(named ? QStringLiteral(" (named by QX_DATA_DIR)") : QString(), looked.join(QLatin1Char('\n')));
    }
    const platform::TSeedResult result = platform::SeedUserDataFolder(source, target);
    const QString intro = QStringLiteral("The user data folder %1 could not be filled from %2: ")
                              .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(source));
    // A general error is reported ahead of the list of single files that could not be copied.
    if (!result.Error.isEmpty())
        return intro + result.Error;
    if (!result.Failed.isEmpty())
        return intro + QStringLiteral("could not copy ") + result.Failed.join(QStringLiteral(", "));
    return {};
}

TInstanceServer::TInstanceServer(QObject *parent) : QObject(parent) {}

TInstanceServer::~TInstanceServer()
{
    if (FServer)
        FServer->close();
}

bool HoldsInstanceMarker()
{
    return InstanceMarker() != nullptr;
}

bool TInstanceServer::Listen(const QString &path)
{
    // Only the first instance listens; a second one (LoadInTab off) must not
    // take the socket from the running instance.
    if (!HoldsInstanceMarker())
        return false;
    // Made once and kept, so a Listen that failed can be tried again without connecting the signal
    // twice. The socket option limits access to the same user.
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::NewConnection);
    }
    if (FServer->isListening())
        return true;
    // Only the holder of the instance marker gets here, so a socket file left
    // at this path belongs to a dead process.
    if (!FServer->listen(path)) {
        QLocalServer::removeServer(path);
        return FServer->listen(path);
    }
    return true;
}

void TInstanceServer::SetAccepting(bool accepting)
{
    FAccepting = accepting;
    // The flag is read again each round because a handler may switch accepting off. Each frame
    // leaves the list before it is handled, so a nested call cannot handle it twice.
    while (FAccepting && !FPending.isEmpty())
        Dispatch(FPending.takeFirst());
}

void TInstanceServer::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have come in before readyRead was connected, and no further signal would
        // announce them.
        ReadFrames(socket);
    }
}

void TInstanceServer::ReadFrames(QLocalSocket *socket)
{
    // A frame can arrive in pieces, so the bytes left from the last call go in front of the new
    // ones.
    QByteArray buffer = socket->property("qxBuffer").toByteArray() + socket->readAll();
    while (buffer.size() >= 12) {
        const quint32 message = qFromLittleEndian<quint32>(buffer.constData());
        const quint32 kind = qFromLittleEndian<quint32>(buffer.constData() + 4);
        const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 8);
        // Checked as soon as the header is in, without waiting for the payload. The sender reads
        // the 0 as a refusal, and whatever follows in the buffer is dropped.
        if (length > MaxHandOverBytes) {
            QByteArray reply(4, Qt::Uninitialized);
            qToLittleEndian<quint32>(0, reply.data());
            socket->write(reply);
            socket->flush();
            socket->disconnectFromServer();
            buffer.clear();
            break;
        }
        // For a payload of 100 bytes nothing is taken until 112 are there; the rest waits for the
        // next readyRead.
        if (quint64(buffer.size()) < 12 + quint64(length))
            break;
        TPending frame{socket, message, kind, buffer.mid(12, length)};
        buffer.remove(0, 12 + length);
        if (FAccepting) {
            // A handler that runs an event loop can see the connection end
            // and the socket deleted.
            const QPointer<QLocalSocket> alive(socket);
            Dispatch(frame);
            if (!alive)
                return;
        } else {
            FPending.append(frame);
        }
    }
    socket->setProperty("qxBuffer", buffer);
}

void TInstanceServer::Dispatch(const TPending &frame)
{
    // Without a handler the answer is 0, a refusal. A held frame is handled even if its sender has
    // gone by then; only the reply is left out.
    const quint32 result = FHandler ? FHandler(frame.Message, frame.Kind, frame.Data) : 0;
    if (frame.Socket) {
        QByteArray reply(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(result, reply.data());
        frame.Socket->write(reply);
        frame.Socket->flush();
    }
}

} // namespace qx

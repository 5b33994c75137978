#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace qx {

// Names the running instance: the marker lock and its listening socket.
inline constexpr char SingleInstanceName[] = "Brindlewood.QxScrivo.MainApplication";

// Messages of the hand-over. A frame is three little-endian 32-bit words
// (message, kind tag, payload length) followed by the payload; the reply is
// one little-endian 32-bit word.
constexpr quint32 WM_COPYDATA_MSG = 0x004A;
constexpr quint32 WM_BRINGTOFRONT_MSG = 0x0400 + 1;
constexpr quint32 CopyDataKind = 0x51584631; // marks our file-name list
// A payload above this size is refused: the receiver never buffers more.
constexpr quint32 MaxHandOverBytes = 16 * 1024 * 1024;

// Per-user paths of the instance marker and socket, in the user's runtime
// folder (XDG_RUNTIME_DIR).
QString InstanceLockPath();
QString InstanceSocketPath();

// The file-name list: each name's bytes (UTF-8 where the name is) followed by
// NUL, then one more NUL.
QByteArray EncodeFileList(const QStringList &names);
// Walks the list while the current name is not empty; never reads beyond the
// data, and drops a last name that has no terminating NUL.
QStringList DecodeFileList(const QByteArray &data);
// Names made absolute against `workingFolder`, so the running instance (with
// its own working folder) opens the same files; empty arguments are dropped.
QStringList AbsoluteFileNames(const QStringList &arguments, const QString &workingFolder);

// The sending side. `arguments` are the command-line arguments 1..n.
// True when this process is to start; false when its command line was handed
// to a running instance and it must end. `settingsFile` is read for
// [Customize] LoadInTab (default true).
bool CheckSingleInstance(const QStringList &arguments, const QString &settingsFile);
// A connection to the running instance, or null when this process is the
// first one (it then holds the instance marker until it ends).
std::unique_ptr<QLocalSocket> FindRunningInstance();
// True when this process is the running instance (it holds the marker).
bool HoldsInstanceMarker();
// Sends the command line (when there is one), then the bring-to-front message.
bool HandOverToInstance(QLocalSocket &instance, const QStringList &arguments);
// Sends the file-name list; true when the reply is 1.
bool SendCommandLine(QLocalSocket &instance, const QStringList &arguments);

// Copies the shipped data into the per-user data folder: everything on the
// first run, afterwards only files the folder does not have yet. Returns
// what went wrong, for the user (where it looked, what to set), or "".
QString EnsureUserDataFolder();

// The receiving side, owned by the main window: listens on the instance socket
// and hands each complete frame to the handler, whose result is the reply.
// Frames that arrive while not accepting are held and handled, in order, once
// accepting is switched on.
class TInstanceServer : public QObject
{
    Q_OBJECT
public:
    using THandler = std::function<quint32(quint32 message, quint32 kind, const QByteArray &data)>;

    explicit TInstanceServer(QObject *parent = nullptr);
    ~TInstanceServer() override;

    void SetHandler(THandler handler) { FHandler = std::move(handler); }
    // Starts listening when this process holds the instance marker; false
    // when it does not or the socket could not be created.
    bool Listen(const QString &path = InstanceSocketPath());
    void SetAccepting(bool accepting);
    bool Accepting() const { return FAccepting; }

private:
    struct TPending
    {
        QPointer<QLocalSocket> Socket;
        quint32 Message;
        quint32 Kind;
        QByteArray Data;
    };

    void NewConnection();
    void ReadFrames(QLocalSocket *socket);
    void Dispatch(const TPending &frame);

    QLocalServer *FServer = nullptr;
    THandler FHandler;
    bool FAccepting = false;
    QList<TPending> FPending;
};

} // namespace qx

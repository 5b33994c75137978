#pragma once

#include "remote/FtpClient.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace qx::test {

// A small scripted FTP server on 127.0.0.1 (plain, passive only) for the
// faults a real server will not produce on demand: cut data connections,
// refused SIZE and MDTM, failing or hostile listings, broken replies,
// silence. Serves one control connection at a time on its own thread. It
// keeps a current folder (CWD, CDUP, PWD) over a virtual tree that is all
// folders; files are kept by the name each command gave (or by their path,
// FilesByPath).
class TFakeFtpServer
{
public:
    struct TScript
    {
        QByteArray Greeting = "220 fake server ready\r\n";
        // Verb -> bytes sent instead of the normal reply. "<silent>" sends
        // nothing; a value ending in "<close>" closes the connection after.
        // A value (or greeting) starting with "<drip>" goes one byte per DripMs.
        QHash<QByteArray, QByteArray> Raw;
        qint64 CutRetrAfter = -1; // the next RETR sends this many bytes, then breaks
        qint64 CutStorAfter = -1; // the next STOR/APPE takes this many bytes, then breaks
        bool CutEveryStor = false; // ... and every one after it too
        bool StallRetr = false;   // RETR opens the data connection and sends nothing
        qint64 StallRetrAfter = -1; // RETR sends this many bytes, then nothing more
        qint64 ShortRetrAfter = -1; // every RETR sends this many bytes at most, then says 226
        bool ListingsDiffer = false; // each LIST ends with a file named by a running count
        bool RefuseSize = false;
        bool RefuseMdtm = false;
        bool FailList = false;
        QByteArray Listing; // what LIST sends
        // Folder path -> what LIST sends there; others get Listing.
        QHash<QString, QByteArray> Listings;
        // What MLSD sends; it is offered when Features holds "MLST".
        QByteArray MachineListing;
        QByteArrayList Features; // FEAT's lines; empty: FEAT is not understood
        bool RefuseListOptions = false; // "LIST -a" gets 501
        bool ListOptionsAsName = false; // "LIST -a" lists a missing "-a": nothing
        bool RefuseRename = false;      // RNFR gets 502
        QStringList RefuseCwd;          // folder paths CWD refuses
        // Files are kept by their path from the current folder, as a real
        // server's are (PutFile and File then take "/"-based paths).
        bool FilesByPath = false;
        int DripMs = 100;
    };

    TFakeFtpServer();
    ~TFakeFtpServer();
    TFakeFtpServer(const TFakeFtpServer &) = delete;
    TFakeFtpServer &operator=(const TFakeFtpServer &) = delete;

    // Starts serving; returns the port.
    int Start(const TScript &script);
    void Stop();

    void PutFile(const QString &name, const QByteArray &data);
    QByteArray File(const QString &name) const;
    QHash<QString, QByteArray> Files() const;
    // Every command line received, one character per byte (Latin-1).
    QStringList Commands() const;

private:
    void Run();
    void Serve(int control);
    bool SendAll(int fd, const QByteArray &data);
    bool SendScripted(int fd, const QByteArray &data);
    int AcceptData();
    void SendListing(int control, const QByteArray &listing);

    TScript FScript;
    std::atomic<bool> FStop{false};
    int FListen = -1;
    int FDataListen = -1;
    std::thread FThread;
    mutable std::mutex FLock;
    QHash<QString, QByteArray> FFiles;
    QStringList FCommands;
    qint64 FListCount = 0;
};

// A client's settings for the fake server on `port` (it takes any user);
// a test of timeouts shortens the read timeout.
TFtpSettings FakeSettings(int port, int readTimeoutMs = 5000);

} // namespace qx::test

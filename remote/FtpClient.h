#pragma once

#include "remote/FtpChannel.h"
#include "remote/FtpListParser.h"
#include "remote/FtpReply.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace qx {

enum class TFtpTlsMode
{
    None,     // plain FTP
    Explicit, // AUTH TLS after connecting
    Implicit, // TLS from the first byte
};

// TLS sessions the server handed out, for data connections to resume: each
// fresh one is used once (a TLS 1.3 ticket resumes only once), then the last
// one used is kept (a TLS 1.2 session resumes any number of times).
struct TFtpTlsSessionSlot
{
    std::deque<SSL_SESSION *> Unused;
    SSL_SESSION *Last = nullptr;
    int Received = 0; // sessions received so far
    // The session for the next data connection (owned by the slot), or null.
    SSL_SESSION *Take();
    void Add(SSL_SESSION *session);
    void Clear();
};

enum class TFtpTransferType
{
    Ascii,
    Binary
};
enum class TFtpWorkMode
{
    Read,
    Write
};
enum class TFtpStatus
{
    Connected,
    Disconnected,
    Aborted
};

// A folder's entries as the server listed them.
struct TFtpListing
{
    QList<TFtpListEntry> Entries;
    // The listing is known to show names that start with a dot; when false
    // such a name may be on the server and missing here.
    bool ShowsDotNames = false;
    // The server's identity of the folder itself (MLSD), else "".
    QString FolderIdentity;
    // Listed by MLSD, which some servers answer without the entries they
    // cannot look into (links that lead nowhere); LIST shows those.
    bool MachineList = false;
};

struct TFtpSettings
{
    QString Host;
    int Port = 21;
    QString User;
    QString Password;
    TFtpTlsMode Tls = TFtpTlsMode::None;
    bool Passive = true;
    bool ClearDataChannel = false;    // TLS sessions: PROT C instead of PROT P
    bool ClearCommandChannel = false; // TLS sessions: CCC after the log-in
    QString CertFile;                 // client certificate (PEM), empty for none
    QString KeyFile;                  // its private key (PEM)
    QByteArray KeyPassword;           // password of an encrypted key
    int ReadTimeoutMs = 60000;        // longest silence of the server in any call
    int ConnectTimeoutMs = 30000;
};

// The FTP client: one session that logs in once and stays, over POSIX
// sockets and OpenSSL. Every call blocks until it is done, fails or times
// out; failures throw EQxFtpError. A transport fault ends the session; an
// error reply leaves it open. The client is used by one thread at a time
// (a second concurrent call is refused); Interrupt() may come from any thread.
class TFtpClient
{
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    void SetSettings(const TFtpSettings &settings) { FSettings = settings; }
    const TFtpSettings &Settings() const { return FSettings; }

    // Connects, switches to TLS as the settings ask and logs in.
    void Connect();
    // Sends QUIT when the session still answers, then closes everything.
    // While another thread is inside a call, interrupts that call instead.
    void Disconnect();
    // The session is open and the server has not closed it.
    bool Connected() const;
    // The command channel runs over TLS now (false after CCC).
    bool IsTls() const;
    // Names travel as UTF-8: the server listed UTF8 among its features.
    // Otherwise they travel in the system ANSI code page, both ways.
    bool IsUtf8() const { return FUtf8; }
    // Ends the call in progress (within a fraction of a second) and the
    // session. Safe from any thread; the next Connect starts afresh.
    void Interrupt();

    QString Pwd();
    void Cwd(const QString &folder);
    void CdUp();
    void Noop();
    void MakeDir(const QString &folder);
    void RemoveDir(const QString &folder);
    void Delete(const QString &file);
    void Rename(const QString &from, const QString &to);
    // "SITE " + command, e.g. Site("CHMOD 644 name").
    TFtpReply Site(const QString &command);
    // Size in bytes after switching to TYPE I; -1 when the server answers
    // anything but 213 (a folder, a missing file, SIZE refused).
    qint64 Size(const QString &file);
    // Modification time in UTC; invalid when the server does not answer 213.
    QDateTime Mdtm(const QString &file);

    // The raw listing of LIST (of `path`, or of the current folder); one
    // larger than MaxListingSize is refused.
    static constexpr qsizetype MaxListingSize = 256 * 1024 * 1024;
    QByteArray ListRaw(const QString &path = {});
    // The entries of a folder (`path`, or the current one): by MLSD where the
    // server offers it (and `machineList` allows), else by "LIST -a" where
    // it accepts that, else by LIST, which many servers answer without names
    // that start with a dot.
    TFtpListing ListFolder(const QString &path = {}, bool machineList = true);
    QList<TFtpListEntry> List(const QString &path = {}) { return ListFolder(path).Entries; }
    // ListFolder, and after MLSD also what LIST shows besides: for walks
    // that must see every entry, such as deleting a folder.
    TFtpListing ListWholeFolder(const QString &path = {});
    // The server named `feature` ("MLST", "MDTM", ...) in its FEAT reply.
    bool HasFeature(const QString &feature) const;
    // The raw answer of MLSD for the current folder (RFC 3659 facts).
    QByteArray MachineListRaw();

    // The type sent before the next transfer (binary by default); TYPE goes
    // out only when it differs from what the server was last told.
    void SetTransferType(TFtpTransferType type) { FWantedType = type; }
    TFtpTransferType TransferType() const { return FWantedType; }

    using TSink = std::function<void(const char *data, size_t size)>;
    using TSource = std::function<size_t(char *data, size_t size)>; // 0 at the end
    // RETR; with `offset` > 0 after REST.
    void Get(const QString &remote, const TSink &sink, qint64 offset = 0);
    // RETR into a local file. The bytes fill the partial file beside it
    // (afresh, or from its current length when `resume` is set), which
    // replaces the local file once the server confirms the transfer; until
    // then the local file stays as it was, whatever goes wrong.
    void Get(const QString &remote, const QString &localFile, bool resume = false);
    // How a download into a local file goes, beyond resuming.
    struct TDownload
    {
        bool Resume = false;
        // The size the server gave (SIZE, MLSD, the listing); -1 unknown.
        // Other than the bytes that arrived, the transfer failed whatever
        // the server's reply: the partial file stays and the local file too.
        qint64 Size = -1;
        // The partial file to fill; empty: PartialFileName(localFile).
        QString Partial;
    };
    void Get(const QString &remote, const QString &localFile, const TDownload &how);
    // The partial file a download into `localFile` fills: ".name.part" beside
    // it (beside the file it names, for a symbolic link); for a name too long
    // for that, ".part-" and a hash of the name. A `variant` above 0 gives
    // another name of the same kind (".name.1.part"), for a folder where the
    // first is the name of a file the listing shows.
    static QString PartialFileName(const QString &localFile, int variant = 0);
    // The temporary an upload to `remote` fills before it is renamed over
    // it, in the same folder: ".name.upload", or ".upload-" and a hash of
    // the name for a long one; `variant` as for PartialFileName.
    static QString UploadTemporaryName(const QString &remote, int variant = 0);
    // The longest file name most file systems (and FTP servers on them) take.
    static constexpr qsizetype MaxFileNameBytes = 255;
    // STOR, or APPE with `append`.
    void Put(const TSource &source, const QString &remote, bool append = false,
             qint64 announcedSize = -1);
    // Sends the local file from `fromOffset` on (STOR, or APPE with `append`).
    void Put(const QString &localFile, const QString &remote, bool append = false,
             qint64 fromOffset = 0);

    // A line of the client's own for the protocol log (marked as such).
    void LogNote(const QString &text) { Log("*** " + text.toUtf8()); }

    // Any command; the reply is returned whatever its code.
    TFtpReply Quote(const QString &command);
    const TFtpReply &LastReply() const { return FLastReply; }

    // Events of a transfer, on the calling thread. OnWork gets the bytes
    // moved so far; returning false aborts the transfer (OnStatus then
    // reports Aborted and the call throws).
    std::function<void(TFtpWorkMode, qint64 size)> OnWorkBegin;
    std::function<bool(TFtpWorkMode, qint64 bytes)> OnWork;
    std::function<void(TFtpWorkMode)> OnWorkEnd;
    std::function<void(TFtpStatus, const QString &text)> OnStatus;
    // Every protocol line sent or received, without its line end; the
    // argument of PASS and ACCT (in any case) is shown as "***".
    std::function<void(const QByteArray &line)> OnLog;

private:
    class TCallGuard;
    struct TData;

    void ConnectControl();
    void StartTlsOnControl();
    void Login();
    void NegotiateNameEncoding();
    void SetupTlsAfterLogin();
    SSL_CTX *MakeTlsContext();

    void SendLine(const QByteArray &line);
    TFtpReply ReadReply();
    // The final reply, after a bounded number of 1xx replies.
    TFtpReply ReadFinalReply();
    // With `startsTransfer`, a 1xx reply is returned; otherwise it is
    // skipped and the final reply returned.
    TFtpReply Command(const QString &command, bool startsTransfer = false);
    TFtpReply Expect(const QString &command, std::initializer_list<int> classes);
    QByteArray Encode(const QString &text) const;

    void EnsureType();
    void OpenData(TData &data);
    void FinishData(TData &data);
    void Transfer(const QString &command, TData &data, const TSink *sink, const TSource *source,
                  qint64 announcedSize);
    void DropSession();
    static QString ShortTemporaryName(const QString &name, const QString &prefix, const QString &suffix);
    QByteArray RawListing(const QString &command);
    void Log(const QByteArray &line);
    [[noreturn]] void ThrowReply(const TFtpReply &reply, const QString &command);

    TFtpSettings FSettings;
    std::atomic<bool> FInterrupted{false};
    TFtpChannel FControl;
    TFtpChannel FDataChannel;
    TFtpChannel FListener;
    std::mutex FCallLock;
    SSL_CTX *FTlsContext = nullptr;
    TFtpTlsSessionSlot FTls;
    bool FProtectData = false;
    bool FEpsvRefused = false;
    // What the server made of the listing commands tried so far.
    enum class TListForm
    {
        Untried,
        Accepted,
        Refused
    };
    TListForm FMachineList = TListForm::Untried;
    TListForm FListAll = TListForm::Untried;
    bool FUtf8 = true; // names go as UTF-8 (FEAT said UTF8), else in the ANSI code page
    QStringList FFeatures; // the FEAT reply's feature names, upper case
    bool FTypeKnown = false;
    TFtpTransferType FServerType = TFtpTransferType::Ascii;
    TFtpTransferType FWantedType = TFtpTransferType::Binary;
    TFtpReply FLastReply;
};

// Appends protocol lines to a file created with mode 0600, each followed by
// CR LF. Thread-safe.
class TFtpLogFile
{
public:
    ~TFtpLogFile();
    // Opens (appending) or creates the file; false when it cannot be opened.
    bool Open(const QString &fileName);
    void Close();
    bool IsOpen() const;
    void Write(const QByteArray &line);

private:
    mutable std::mutex FLock;
    int FFd = -1;
};

} // namespace qx

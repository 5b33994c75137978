// The FTP client against a real proftpd on 127.0.0.1: plain sessions.
#include "remote/FtpClient.h"
#include "support/ProftpdServer.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace qx;
using qx::test::TProftpdServer;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// Draws whole 32-bit words from a generator started with the given seed, so the same size and seed
// give the same words on every run and a failure can be repeated.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

} // namespace

// One server process serves every test here, and nothing empties its home folder between them.
// What one test stores is still there for the next, so each test works on file names of its own.
class TestFtpClient : public QObject
{
    Q_OBJECT

    TProftpdServer FServer;
    // Filled by every client that Connected() makes and emptied by cleanup(), so a check on it
    // sees only the lines of the running test or data row.
    QByteArray FLog;

    // A logged-in client with the protocol log collected in FLog.
    std::unique_ptr<TFtpClient> Connected(bool passive = true)
    {
        auto client = std::make_unique<TFtpClient>();
        TFtpSettings s = FServer.Settings();
        s.Passive = passive;
        client->SetSettings(s);
        // The callback holds this object's address. That holds up because the clients are locals
        // of the test functions and go before the object does.
        client->OnLog = [this](const QByteArray &line) {
            FLog += line + '\n';
            if (qEnvironmentVariableIsSet("QX_FTP_TRACE"))
                qDebug().noquote() << line;
        };
        // OnLog is set first so that the greeting and the log-in are in FLog too;
        // logMasksThePassword looks for the USER and PASS lines. A failed log-in throws out of
        // here, and no client is returned.
        client->Connect();
        return client;
    }

private slots:
    // Start() returns an empty text when the server runs and the reason when it does not. A reason
    // with "skipped" in it skips the whole class, since QSKIP in initTestCase() leaves out every
    // test; any other reason is a failure.
    void initTestCase()
    {
        const QString why = FServer.Start();
        if (why.contains(QLatin1String("skipped"))) // proftpd needs root to lock sessions in; installed by install-deps
            QSKIP(qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void cleanup()
    {
        // Qt calls this after each test function and each data row, failed ones included. Only the
        // last 3000 bytes are printed, which is where the failing command stands.
        if (QTest::currentTestFailed())
            qWarning().noquote() << "protocol log:\n" << FLog.right(3000);
        FLog.clear();
    }

    void folderCommandsWork()
    {
        auto c = Connected();
        // The session sees the server's home folder as its root. That is why the tests can look at
        // FServer.Home() + "/x" on disk for what the client calls "x".
        QCOMPARE(c->Pwd(), QStringLiteral("/"));
        // The 257 reply to PWD puts the path between quotes and doubles each quote inside it. A
        // name with both quotes and blanks shows that Pwd() finds the real end of the path and
        // turns the doubled quotes back into single ones.
        c->MakeDir(QStringLiteral("with \"quotes\" and blanks"));
        c->Cwd(QStringLiteral("with \"quotes\" and blanks"));
        QCOMPARE(c->Pwd(), QStringLiteral("/with \"quotes\" and blanks"));
        c->CdUp();
        QCOMPARE(c->Pwd(), QStringLiteral("/"));
        c->Noop();

        // The file is made and looked for directly on the disk, so Rename() and Delete() are
        // judged by their effect and not by the client's own view.
        QVERIFY(WriteBytes(FServer.Home() + "/old name.txt", "x"));
        c->Rename(QStringLiteral("old name.txt"), QStringLiteral("new name.txt"));
        QVERIFY(QFile::exists(FServer.Home() + "/new name.txt"));
        c->Delete(QStringLiteral("new name.txt"));
        QVERIFY(!QFile::exists(FServer.Home() + "/new name.txt"));
        c->RemoveDir(QStringLiteral("with \"quotes\" and blanks"));
        QVERIFY(!QDir(FServer.Home() + "/with \"quotes\" and blanks").exists());

        // Error replies throw with their code and leave the session usable.
        try {
            c->Cwd(QStringLiteral("no such folder"));
            QFAIL("CWD into a missing folder succeeded");
        } catch (const EQxFtpError &e) {
            // 550 is the server's own code for the refused CWD, handed on unchanged. QFAIL above
            // returns from the test and throws nothing, so it cannot end up in this handler.
            QCOMPARE(e.Code(), 550);
        }
        QVERIFY(c->Connected());
        c->Noop();
        c->Disconnect();
        QVERIFY(!c->Connected());
    }

    void siteChmodChangesTheMode()
    {
        QVERIFY(WriteBytes(FServer.Home() + "/mode.txt", "m"));
        auto c = Connected();
        c->Site(QStringLiteral("CHMOD 640 mode.txt"));
        // The mode is read from the file system, as the reply to SITE says only that the command
        // was taken. The mask 0777 drops the file type bits, leaving 0640 to compare.
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(FServer.Home() + "/mode.txt").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0640);
    }

    void storeThenRetrieveIsByteIdentical_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }
    void storeThenRetrieveIsByteIdentical()
    {
        QFETCH(bool, passive);
        QTemporaryDir local;
        // The length is 5243003, an odd number, so the last block is a short one for any even
        // buffer size. Each row has its own seed because both store under the same name: the file
        // left by the passive row must not pass for the active row's upload.
        const QByteArray data = RandomBytes(5 * 1024 * 1024 + 123, passive ? 1 : 2);
        QVERIFY(WriteBytes(local.filePath("up.bin"), data));
        auto c = Connected(passive);
        // The start value -2 differs from any real size, so the comparison also fails if
        // OnWorkBegin is never called.
        qint64 announced = -2, last = 0;
        int ends = 0;
        c->OnWorkBegin = [&](TFtpWorkMode, qint64 size) { announced = size; };
        // The byte count is a running total for the transfer, which is why its last value can be
        // compared with the whole size. Returning true lets the transfer go on; false aborts it,
        // as abortFromTheWorkEventKeepsTheSession does.
        c->OnWork = [&](TFtpWorkMode, qint64 bytes) {
            last = bytes;
            return true;
        };
        c->OnWorkEnd = [&](TFtpWorkMode) { ++ends; };
        c->Put(local.filePath("up.bin"), QStringLiteral("big file.bin"));
        QCOMPARE(announced, qint64(data.size()));
        QCOMPARE(last, qint64(data.size()));
        QCOMPARE(ReadBytes(FServer.Home() + "/big file.bin", "<missing>"), data);

        c->Get(QStringLiteral("big file.bin"), local.filePath("down.bin"));
        QCOMPARE(ReadBytes(local.filePath("down.bin"), "<missing>"), data);
        QCOMPARE(last, qint64(data.size()));
        // One end for Put and one for Get: each transfer reports its end exactly once.
        QCOMPARE(ends, 2);
        QVERIFY(FLog.contains(passive ? "EPSV" : "PORT "));
        QVERIFY(FLog.contains("TYPE I"));
    }

    void appendAndRestartedRetrieve()
    {
        QTemporaryDir local;
        auto c = Connected();
        // Makes an upload source that hands over its text in one go and then returns 0, which ends
        // the upload. The flag lives in the returned lambda, so every call of source() gives a
        // fresh one.
        const auto source = [](QByteArray text) {
            return [text, done = false](char *out, size_t n) mutable -> size_t {
                if (done)
                    return 0;
                done = true;
                // No remainder is kept for a second call, so the text has to fit into the first
                // buffer.
                Q_ASSERT(size_t(text.size()) <= n);
                memcpy(out, text.constData(), size_t(text.size()));
                return size_t(text.size());
            };
        };
        c->Put(source("first part,"), QStringLiteral("log.txt"));
        // The third argument chooses appending; the first Put, without it, starts the file.
        c->Put(source(" appended"), QStringLiteral("log.txt"), true);
        QCOMPARE(ReadBytes(FServer.Home() + "/log.txt", "<missing>"), QByteArray("first part, appended"));

        QByteArray tail;
        // The offset 11 is the length of "first part,", so the server sends from the blank before
        // "appended" onwards and the sink gets only those 9 bytes.
        c->Get(
            QStringLiteral("log.txt"),
            [&tail](const char *d, size_t n) { tail.append(d, qsizetype(n)); }, 11);
        QCOMPARE(tail, QByteArray(" appended"));
        QVERIFY(FLog.contains("REST 11"));

        // A refused download leaves the local file as it was; an empty one gives an empty file.
        QVERIFY(WriteBytes(local.filePath("keep.txt"), "precious"));
        try {
            c->Get(QStringLiteral("missing.txt"), local.filePath("keep.txt"));
            QFAIL("RETR of a missing file succeeded");
        } catch (const EQxFtpError &e) {
            QCOMPARE(e.Code(), 550);
        }
        QCOMPARE(ReadBytes(local.filePath("keep.txt"), "<missing>"), QByteArray("precious"));
        QVERIFY(WriteBytes(FServer.Home() + "/empty.txt", ""));
        c->Get(QStringLiteral("empty.txt"), local.filePath("keep.txt"));
        QCOMPARE(ReadBytes(local.filePath("keep.txt"), "<missing>"), QByteArray());

        // Resuming continues the partial file from its length and puts the
        // whole file in place.
        QVERIFY(WriteBytes(local.filePath("part.txt"), "older copy"));
        // The resume must start from these 6 bytes and fetch "part, appended" after them. Going by
        // the 10 bytes of the older copy instead would end in "older copy, appended".
        QVERIFY(WriteBytes(TFtpClient::PartialFileName(local.filePath("part.txt")), "first "));
        c->Get(QStringLiteral("log.txt"), local.filePath("part.txt"), true);
        QCOMPARE(ReadBytes(local.filePath("part.txt"), "<missing>"), QByteArray("first part, appended"));
        QVERIFY(!QFile::exists(TFtpClient::PartialFileName(local.filePath("part.txt"))));
    }

    void sizeAndMdtm()
    {
        QDir(FServer.Home()).mkpath("folder");
        QVERIFY(WriteBytes(FServer.Home() + "/sized.txt", QByteArray(1234, 'z')));
        // 2021-03-04 05:06:07 UTC
        const qint64 stamp = 1614834367;
        // utimes() takes the access time first and the modification time second; MDTM reports the
        // latter.
        struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
        QCOMPARE(::utimes(QFile::encodeName(FServer.Home() + "/sized.txt").constData(), times), 0);

        auto c = Connected();
        // Even with ASCII chosen for transfers, SIZE goes out under TYPE I.
        c->SetTransferType(TFtpTransferType::Ascii);
        QCOMPARE(c->Size(QStringLiteral("sized.txt")), qint64(1234));
        // A folder or a missing file gives -1 and no exception, so callers have to test for it
        // before they use the size.
        QCOMPARE(c->Size(QStringLiteral("folder")), qint64(-1));
        QCOMPARE(c->Size(QStringLiteral("missing.txt")), qint64(-1));
        QCOMPARE(c->TransferType(), TFtpTransferType::Ascii);

        const QDateTime t = c->Mdtm(QStringLiteral("sized.txt"));
        // MDTM times are in UTC. A result marked as local time would be off by the zone's offset
        // wherever the test runs outside UTC.
        QCOMPARE(t.timeSpec(), Qt::UTC);
        QCOMPARE(t.toSecsSinceEpoch(), stamp);
        QVERIFY(!c->Mdtm(QStringLiteral("missing.txt")).isValid());
    }

    void listingFromTheServerParses()
    {
        QDir home(FServer.Home());
        home.mkpath("list/sub folder");
        // The leading and the doubled blanks belong to the name. A parser that splits on blanks or
        // trims the rest would lose them.
        QVERIFY(WriteBytes(FServer.Home() + "/list/  two  blanks.txt", "12345"));
        QVERIFY(WriteBytes(FServer.Home() + "/list/åäö.txt", "1"));
        // The target is relative, so it resolves from the folder that holds the link, and
        // LinkTarget is later expected in just this form.
        QFile::link("sub folder", FServer.Home() + "/list/to folder");
        // An old date lists with a year instead of a time.
        QVERIFY(WriteBytes(FServer.Home() + "/list/old.txt", "1"));
        struct timeval old[2] = {{946684800, 0}, {946684800, 0}};
        ::utimes(QFile::encodeName(FServer.Home() + "/list/old.txt").constData(), old);

        auto c = Connected();
        QVERIFY(c->IsUtf8()); // proftpd lists UTF8 among its features
        c->Cwd(QStringLiteral("list"));
        const QList<TFtpListEntry> entries = c->List();
        QMap<QString, TFtpListEntry> byName;
        for (const TFtpListEntry &e : entries)
            byName.insert(e.Name, e);
        // QMap gives its keys sorted by UTF-16 value, so blanks come first and å after the ASCII
        // letters, whatever order the server used. Comparing the whole list also shows that no "."
        // or ".." entry gets through.
        QCOMPARE(byName.keys(), (QStringList{"  two  blanks.txt", "old.txt", "sub folder",
                                             "to folder", "åäö.txt"}));
        QCOMPARE(byName["  two  blanks.txt"].Size, qint64(5));
        QCOMPARE(byName["sub folder"].Kind, TFtpEntryKind::Folder);
        QCOMPARE(byName["to folder"].Kind, TFtpEntryKind::Link);
        // MLSD names no link target; LIST does.
        const QList<TFtpListEntry> listed = ParseFtpList(c->ListRaw());
        const auto link = std::find_if(listed.begin(), listed.end(),
                                       [](const TFtpListEntry &e) { return e.Name == QLatin1String("to folder"); });
        QVERIFY(link != listed.end());
        QCOMPARE(link->LinkTarget, QStringLiteral("sub folder"));
        QCOMPARE(byName["old.txt"].Modified.date(), QDate(2000, 1, 1));
        QVERIFY(byName["old.txt"].Permissions.startsWith("-rw"));
        // A listed name goes back to the server as the same bytes.
        QCOMPARE(c->Size(QStringLiteral("åäö.txt")), qint64(1));
    }

    void logMasksThePassword()
    {
        auto c = Connected();
        c->Pwd();
        QVERIFY(FLog.contains("USER alice\n"));
        // The line break right after the stars is part of the check: nothing of the password may
        // follow the mask.
        QVERIFY(FLog.contains("PASS ***\n"));
        QVERIFY(FLog.contains("257 \"/\""));
        QVERIFY(!FLog.contains(TProftpdServer::Password));

        // The log file sink writes the same lines, 0600.
        // An older log that others could read is narrowed to its owner.
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("ftp_log.log"), "old line\r\n"));
        QFile::setPermissions(dir.filePath("ftp_log.log"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        TFtpLogFile file;
        QVERIFY(file.Open(dir.filePath("ftp_log.log")));
        TFtpClient second;
        second.SetSettings(FServer.Settings());
        // OnLog hands over lines without an end; FLog adds a line feed, while the file is expected
        // to hold CR LF.
        second.OnLog = [&file](const QByteArray &line) { file.Write(line); };
        second.Connect();
        second.Disconnect();
        file.Close();
        const QByteArray written = ReadBytes(dir.filePath("ftp_log.log"), "<missing>");
        QVERIFY(written.startsWith("old line\r\n220 ")); // appended
        QVERIFY(written.contains("PASS ***\r\n"));
        QVERIFY(!written.contains(TProftpdServer::Password));
        // Only the bits for the group and others are compared. Opening the log has to take away
        // the read permission given to others above.
        QCOMPARE(QFile::permissions(dir.filePath("ftp_log.log")) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup),
                 QFile::Permissions());
    }

    void argumentsWithLineBreaksAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        // Sent as it stands, such a name would end its own command early and make "DELE
        // victim.txt" the next one.
        QTest::newRow("CR LF") << QStringLiteral("x\r\nDELE victim.txt");
        QTest::newRow("LF") << QStringLiteral("x\nDELE victim.txt");
        QTest::newRow("CR") << QStringLiteral("x\rDELE victim.txt");
        // The length is given because the text would otherwise end at the NUL, leaving only "x": 1
        // for the x, 1 for the NUL and 15 for the rest make 17.
        QTest::newRow("NUL") << QString::fromUtf16(u"x\0DELE victim.txt", 17);
    }
    void argumentsWithLineBreaksAreRefused()
    {
        QFETCH(QString, name);
        QVERIFY(WriteBytes(FServer.Home() + "/victim.txt", "keep me"));
        auto c = Connected();
        QTemporaryDir local;
        // True only for an exception that says "refused". A call that succeeds, or that fails for
        // some other reason such as an error reply, counts as false.
        const auto refused = [](const std::function<void()> &call) {
            try {
                call();
            } catch (const EQxFtpError &e) {
                return e.Message().contains(QLatin1String("refused"));
            }
            return false;
        };
        QVERIFY(refused([&] { c->Cwd(name); }));
        QVERIFY(refused([&] { c->Delete(name); }));
        // Here only the second name is bad. Both have to be checked before RNFR goes out, or the
        // server would be left waiting for the other half of the rename; the check for RNFR below
        // covers that.
        QVERIFY(refused([&] { c->Rename(QStringLiteral("victim.txt"), name); }));
        QVERIFY(refused([&] { c->Get(name, local.filePath("x")); }));
        QVERIFY(refused([&] { c->Size(name); }));
        QVERIFY(refused([&] { c->List(name); }));
        // Nothing reached the server, and the session goes on.
        QVERIFY(!FLog.contains("DELE"));
        QVERIFY(!FLog.contains("RNFR"));
        c->Noop();
        QCOMPARE(ReadBytes(FServer.Home() + "/victim.txt", "<missing>"), QByteArray("keep me"));
    }

    void wrongPasswordFailsWithTheReplyCode()
    {
        TFtpClient c;
        TFtpSettings s = FServer.Settings();
        s.Password = QStringLiteral("wrong");
        c.SetSettings(s);
        try {
            c.Connect();
            QFAIL("log-in with a wrong password succeeded");
        } catch (const EQxFtpError &e) {
            QCOMPARE(e.Code(), 530);
        }
        // A failed log-in must not leave a half-open session that counts as connected.
        QVERIFY(!c.Connected());
    }

    void abortFromTheWorkEventKeepsTheSession()
    {
        QVERIFY(WriteBytes(FServer.Home() + "/abort.bin", RandomBytes(8 * 1024 * 1024, 3)));
        auto c = Connected();
        QList<TFtpStatus> statuses;
        c->OnStatus = [&](TFtpStatus s, const QString &) { statuses << s; };
        // Returns false once 512 KiB have come, well before the end of the 8 MiB file, so the
        // abort falls in the middle of the transfer.
        c->OnWork = [](TFtpWorkMode, qint64 bytes) { return bytes < 512 * 1024; };
        QVERIFY_THROWS_EXCEPTION(EQxFtpError,
                                 c->Get(QStringLiteral("abort.bin"), [](const char *, size_t) {}));
        QVERIFY(statuses.contains(TFtpStatus::Aborted));
        c->OnWork = nullptr;
        QVERIFY(c->Connected());
        // SIZE right after the abort shows that the replies are still in step: one left unread
        // from the aborted RETR would be taken for the answer to this command.
        QCOMPARE(c->Size(QStringLiteral("abort.bin")), qint64(8 * 1024 * 1024));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_FtpClient.moc"

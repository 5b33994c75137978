// The FTP client against a scripted server: broken transfers resumed, refused
// commands, hostile listings, broken replies, silence and interrupts.
#include "remote/FtpClient.h"
#include "support/FakeFtpServer.h"
#include "tests/common/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace qx;
using qx::test::FakeSettings;
using qx::test::TFakeFtpServer;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// The fixed seed makes every run use the same bytes. Only whole 32-bit words are filled, so size
// should be a multiple of 4, as the 3 MiB of both callers is.
QByteArray RandomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(11);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}


// Runs the call and gives the text of the EQxFtpError it throws, or an empty string if it
// succeeds. An error without a text becomes "?", so that an empty result means success and nothing
// else. Exceptions of other types pass through.
QString Failure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EQxFtpError &e) {
        return e.Message().isEmpty() ? QStringLiteral("?") : e.Message();
    }
    return {};
}

} // namespace

// Each test starts its own server with its own script, so the tests share no state and do not
// depend on their order. The script and the files are set up before Start(), whose result
// FakeSettings() turns into client settings. The server is declared before the client, so the
// client is destroyed first.
class TestFtpFaults : public QObject
{
    Q_OBJECT

private slots:
    // A cut download leaves the local file as it was; the bytes that came
    // wait in a partial file beside it, which a resume continues.
    void cutRetrieveKeepsTheLocalFileAndResumesToAnIdenticalFile()
    {
        const QByteArray data = RandomBytes(3 * 1024 * 1024);
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // The server stops after 1000000 of the 3145728 bytes, so both what came and what is
        // missing are large enough to span many blocks.
        script.CutRetrAfter = 1000000;
        server.PutFile("big.bin", data);
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        QList<TFtpStatus> statuses;
        c.OnStatus = [&](TFtpStatus s, const QString &) { statuses << s; };
        QTemporaryDir dir;
        const QString local = dir.filePath("big.bin");
        const QString partial = TFtpClient::PartialFileName(local);
        // The partial file lies in the target's own folder, which keeps both on one file system,
        // so putting it in place can be a plain rename.
        QCOMPARE(QFileInfo(partial).path(), dir.path());
        QVERIFY(WriteBytes(local, "the older copy"));
        // The older copy is made private so that the permission checks below have something to
        // carry over, first to the partial file and then to the finished one.
        QVERIFY(QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner));
        // The server's 426 makes the short transfer an error, not a success.
        QVERIFY(!Failure([&] { c.Get("big.bin", local); }).isEmpty());
        QVERIFY(statuses.contains(TFtpStatus::Aborted));
        QCOMPARE(ReadBytes(local), QByteArray("the older copy"));
        QCOMPARE(QFileInfo(partial).size(), qint64(1000000));
        // The partial copy of a private file is private too.
        QCOMPARE(QFile::permissions(partial) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QVERIFY(c.Connected());
        // The resume takes its offset from the length of the partial file, asks for REST 1000000
        // and adds the remaining 2145728 bytes. Comparing the whole file shows any gap or overlap
        // at the seam.
        c.Get("big.bin", local, true);
        QCOMPARE(ReadBytes(local), data);
        QVERIFY(!QFile::exists(partial));
        QVERIFY(server.Commands().contains("REST 1000000"));
        QCOMPARE(QFile::permissions(local) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    // A download into a symbolic link replaces the file it names; the link stays.
    void retrieveThroughALinkReplacesTheFileItNames()
    {
        TFakeFtpServer server;
        server.PutFile("f.txt", "new content");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start({})));
        c.Connect();
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("real");
        const QString real = dir.filePath("real/f.txt");
        const QString link = dir.filePath("f.txt");
        QVERIFY(WriteBytes(real, "the older copy"));
        QVERIFY(QFile::link(real, link));
        // The partial file goes beside the file the link names and not beside the link, so the
        // finished download takes the place of the real file.
        QCOMPARE(QFileInfo(TFtpClient::PartialFileName(link)).path(), dir.filePath("real"));
        c.Get("f.txt", link);
        // A download put in place under the link's own name would turn it into an ordinary file
        // and leave the older copy in "real" untouched.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadBytes(real), QByteArray("new content"));
    }

    // A download that stalls until the time-out leaves the local file as it was.
    void stalledRetrieveKeepsTheLocalFile()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // Three bytes, "new", arrive before the silence, so the transfer has really begun when it
        // times out.
        script.StallRetrAfter = 3;
        server.PutFile("slow.bin", "new content");
        TFtpClient c;
        // The second argument is the time-out in milliseconds. It is short here because the test
        // has to wait for it to run out.
        c.SetSettings(FakeSettings(server.Start(script), 500));
        c.Connect();
        QTemporaryDir dir;
        const QString local = dir.filePath("slow.bin");
        QVERIFY(WriteBytes(local, "the older copy"));
        QVERIFY(Failure([&] { c.Get("slow.bin", local); }).contains(QLatin1String("Timed out")));
        QCOMPARE(ReadBytes(local), QByteArray("the older copy"));
    }

    void cutStoreResumesToAnIdenticalFile()
    {
        const QByteArray data = RandomBytes(3 * 1024 * 1024);
        QTemporaryDir dir;
        const QString local = dir.filePath("up.bin");
        QFile f(local);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.CutStorAfter = 700000;
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        QVERIFY(!Failure([&] { c.Put(local, "up.bin"); }).isEmpty());
        QVERIFY(c.Connected());
        // After a cut upload only the server knows how much it kept, so the offset for the resume
        // is asked for and not worked out from what was sent.
        const qint64 have = c.Size("up.bin");
        QCOMPARE(have, qint64(700000));
        // With true and an offset, Put skips the first 700000 bytes of the local file and appends
        // the other 2445728. An offset that differs from the remote size would leave a gap or a
        // repeated stretch.
        c.Put(local, "up.bin", true, have);
        QCOMPARE(server.File("up.bin"), data);
        QVERIFY(server.Commands().contains("APPE up.bin"));
    }

    // EPSV refused once is not asked again; PASV's address is ignored for the
    // control connection's peer.
    void pasvAfterRefusedEpsvConnectsToTheControlPeer()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // Raw gives the literal reply for a command, in place of the server's normal handling.
        script.Raw.insert("EPSV", "500 EPSV not understood\r\n");
        server.PutFile("f.txt", "pasv data");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        for (int round = 0; round < 2; ++round) {
            QByteArray got;
            c.Get("f.txt", [&got](const char *d, size_t n) { got.append(d, qsizetype(n)); });
            QCOMPARE(got, QByteArray("pasv data"));
        }
        // Two downloads, but a single EPSV: the refusal is remembered for the session. PASV is
        // sent for each transfer, since every one needs a new data port.
        QCOMPARE(server.Commands().count("EPSV"), 1);
        QCOMPARE(server.Commands().count("PASV"), 2);
    }

    void refusedCommandsAndFailingList()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.RefuseSize = true;
        script.RefuseMdtm = true;
        script.FailList = true;
        server.PutFile("f.txt", "abc");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        // A refused SIZE or MDTM only means that the value is unknown, so the result is -1 or an
        // invalid time and no exception.
        QCOMPARE(c.Size("f.txt"), qint64(-1));
        QVERIFY(!c.Mdtm("f.txt").isValid());
        try {
            // A failed listing has to throw, unlike SIZE and MDTM above: an empty list would look
            // just like an empty folder.
            c.List();
            QFAIL("a failing LIST gave a listing");
        } catch (const EQxFtpError &e) {
            QCOMPARE(e.Code(), 450);
        }
        c.Noop(); // the session goes on
    }

    void hostileAndDosListings()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Listing = "total 3\r\n"
                         "-rw-r--r--   1 u g   10 Jan 01  2020 ../evil\r\n"
                         "-rw-r--r--   1 u g   11 Jan 01  2020 a|b\r\n"
                         "-rw-r--r--   1 u g   12 Jan 01  2020 x/y\r\n"
                         "-rw-r--r--   1 u g   13 Jan 01  2020 \x1B]0;title\abell\r\n"
                         "garbage line that is no entry\r\n"
                         "12-14-24  03:04PM       <DIR>          Dos Folder\r\n"
                         "12-14-24  11:30AM                 4096 dos file.txt\r\n";
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        const QList<TFtpListEntry> entries = c.List();
        QStringList names;
        for (const TFtpListEntry &e : entries)
            names << e.Name;
        // The "total" line and the garbage line are skipped without ending the parse, and the
        // entries stay in the order of the listing.
        QCOMPARE(names, (QStringList{"../evil", "a|b", "x/y", "\x1B]0;title\abell", "Dos Folder",
                                     "dos file.txt"}));
        // Names are kept as listed; whoever builds a local path checks them.
        QVERIFY(!IsPlainEntryName(entries[0].Name));
        // A "|" passes as a plain name, while a path separator, a step to the parent folder or a
        // control character does not.
        QVERIFY(IsPlainEntryName(entries[1].Name));
        QVERIFY(!IsPlainEntryName(entries[2].Name));
        QVERIFY(!IsPlainEntryName(entries[3].Name));
        // The DOS form has a date, a time and then either <DIR> or a size. The two styles are told
        // apart within one listing, and the single blanks in the names are kept.
        QCOMPARE(entries[4].Kind, TFtpEntryKind::Folder);
        QCOMPARE(entries[5].Size, qint64(4096));
    }

    // MLSD where the server offers it, else "LIST -a", else LIST; only the
    // first two are known to show names that start with a dot.
    void listingCommandFollowsWhatTheServerTakes_data()
    {
        QTest::addColumn<bool>("mlst");
        QTest::addColumn<bool>("refuseOptions");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("showsDotNames");
        // Each row lists the commands for two ListFolder() calls in a row, so that what the client
        // learned in the first shows in the second.
        QTest::newRow("MLSD offered") << true << false << QStringList{"MLSD", "MLSD"} << true;
        QTest::newRow("LIST -a taken") << false << false << QStringList{"LIST -a", "LIST -a"} << true;
        // The first call tries "LIST -a", is refused and falls back to LIST; the second goes
        // straight to LIST. That makes three commands for two calls.
        QTest::newRow("LIST -a refused") << false << true << QStringList{"LIST -a", "LIST", "LIST"} << false;
    }
    void listingCommandFollowsWhatTheServerTakes()
    {
        QFETCH(bool, mlst);
        QFETCH(bool, refuseOptions);
        QFETCH(QStringList, sent);
        QFETCH(bool, showsDotNames);
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // The client goes by the feature list: MLST among the features is what makes it send MLSD.
        if (mlst)
            script.Features = {"MLST type*;size*;modify*;", "UTF8"};
        script.RefuseListOptions = refuseOptions;
        script.Listing = refuseOptions ? "-rw-r--r-- 1 u g 1 Jan 01  2020 index.html\r\n"
                                       : "drwxr-xr-x 2 u g 0 Jan 01  2020 .\r\n"
                                         "-rw-r--r-- 1 u g 1 Jan 01  2020 .htaccess\r\n"
                                         "-rw-r--r-- 1 u g 1 Jan 01  2020 index.html\r\n";
        // The "type=cdir" line describes the listed folder itself and must not become an entry,
        // just as the "." line of the LIST form must not.
        script.MachineListing = "type=cdir; .\r\ntype=file;size=1; .htaccess\r\ntype=file;size=1; index.html\r\n";
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        for (int i = 0; i < 2; ++i) {
            const TFtpListing listing = c.ListFolder();
            QCOMPARE(listing.ShowsDotNames, showsDotNames);
            // Three lines less the one for "." leave two entries. The listing for a server that
            // refuses options has one line and no dot names.
            QCOMPARE(listing.Entries.size(), refuseOptions ? 1 : 2);
        }
        // Only the listing commands are picked out, in the order they were sent, so log-in and
        // data connection commands do not matter here.
        const QStringList listed =
            server.Commands().filter(QRegularExpression(QStringLiteral("^(LIST|MLSD)")));
        QCOMPARE(listed, sent);
    }

    // A server that takes "-a" for a name answers with an empty listing: a
    // plain LIST tells that from an empty folder, and is used from then on.
    void listAllTakenForANameFallsBackToList()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Listing = "-rw-r--r-- 1 u g 1 Jan 01  2020 index.html\r\n";
        script.ListOptionsAsName = true;
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        for (int i = 0; i < 2; ++i) {
            const TFtpListing listing = c.ListFolder();
            // The empty answer to "LIST -a" must not be taken as the result; the one entry comes
            // from the plain LIST sent after it.
            QCOMPARE(listing.Entries.size(), 1);
            QVERIFY(!listing.ShowsDotNames);
        }
        // Two commands for the first call and one for the second: the server's habit is remembered
        // for the session.
        QCOMPARE(server.Commands().filter(QRegularExpression(QStringLiteral("^LIST"))),
                 (QStringList{"LIST -a", "LIST", "LIST"}));
    }

    // The protocol log never shows a password or account, whatever the case
    // of the command or however it was sent.
    void logMasksPassAndAcctInAnyCase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("quoted lower-case pass") << "pass s3cret" << QByteArray("pass ***");
        QTest::newRow("mixed case") << "Pass s3cret" << QByteArray("Pass ***");
        QTest::newRow("upper case") << "PASS s3cret" << QByteArray("PASS ***");
        QTest::newRow("tab after the verb") << "PASS\ts3cret" << QByteArray("PASS ***");
        QTest::newRow("leading blank") << " pass s3cret" << QByteArray(" pass ***");
        QTest::newRow("account") << "ACCT s3cret" << QByteArray("ACCT ***");
        QTest::newRow("lower-case account") << "acct s3cret" << QByteArray("acct ***");
        // The counterpart to the rows above: masking goes by the verb, so the same word after
        // another command is logged as it is.
        QTest::newRow("other verbs as sent") << "NOOP s3cret" << QByteArray("NOOP s3cret");
    }
    void logMasksPassAndAcctInAnyCase()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, logged);
        TFakeFtpServer server;
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start({})));
        QByteArrayList log;
        c.OnLog = [&log](const QByteArray &line) { log << line; };
        c.Connect();
        // Marks where the log-in's lines end, so that the line at this index is the first one that
        // Quote() logs.
        const qsizetype before = log.size();
        c.Quote(command);
        QVERIFY(server.Commands().contains(command)); // sent as it was given
        // value() gives an empty array if nothing was logged, so a missing line fails the
        // comparison and does not read past the end of the list.
        QCOMPARE(log.value(before), logged);
        // For the masked rows the whole log is searched, including the log-in and the reply to the
        // quoted command. The NOOP row is left out because its text is meant to be there.
        if (!logged.contains("s3cret"))
            QVERIFY(!log.join('\n').contains("s3cret"));
    }

    // Without UTF8 among the server's features, names travel in the ANSI code
    // page both ways, so a listed name reaches the server as the same bytes.
    void namesTravelInTheAnsiCodePageWithoutUtf8()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // The single byte E9 is é in Latin-1 and Windows-1252. Followed by a full stop it is not
        // valid UTF-8, so decoding the listing as UTF-8 could not give the expected name.
        script.Listing = "-rw-r--r-- 1 u g 3 Jan 01  2020 caf\xE9.txt\r\n";
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        QVERIFY(!c.IsUtf8());
        const QList<TFtpListEntry> entries = c.List();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].Name, QStringLiteral("caf\u00E9.txt"));
        c.Size(entries[0].Name);
        QVERIFY(server.Commands().contains(QStringLiteral("SIZE caf\u00E9.txt")));
    }

    // Each broken reply ends the call with an error, never a hang.
    void brokenRepliesFailClearly_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");
        // "<close>" is a mark for the fake server, which hangs up at that point. "20" is then a
        // reply cut off before its third digit.
        QTest::newRow("truncated, then closed")
            << QByteArray("20<close>") << QStringLiteral("closed");
        QTest::newRow("multi-line without an end, closed")
            << QByteArray("211-first\r\n more\r\n<close>") << QStringLiteral("closed");
        // The same bytes as in the row above but with the connection left open, so only the
        // time-out can end the wait.
        QTest::newRow("multi-line without an end, silent")
            << QByteArray("211-first\r\n more\r\n") << QStringLiteral("Timed out");
        QTest::newRow("non-numeric code")
            << QByteArray("abc what\r\n") << QStringLiteral("Malformed reply");
        // Three digits alone are not enough: the code must also lie in the range that FTP uses.
        QTest::newRow("code out of range")
            << QByteArray("999 odd\r\n") << QStringLiteral("Malformed reply");
        // The line is refused for its length although it is a complete 200 reply. The limit still
        // has to let through the line of 60000 characters in longRepliesAddABoundedShareToTheLog.
        QTest::newRow("1 MB line") << QByteArray("200 ") + QByteArray(1024 * 1024, 'x') + "\r\n"
                                   << QStringLiteral("too long");
        QByteArray endless;
        // Every line has the dash after the code, so the "211 " that ends a multi-line reply never
        // comes. A limit has to stop at these 20000 lines and yet admit the 5003 lines that
        // longRepliesAddABoundedShareToTheLog reads whole.
        for (int i = 0; i < 20000; ++i)
            endless += "211-line\r\n";
        QTest::newRow("endless multi-line") << endless << QStringLiteral("without an end");
        QTest::newRow("silence") << QByteArray("<silent>") << QStringLiteral("Timed out");
    }
    void brokenRepliesFailClearly()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        // Only NOOP is answered badly, so the log-in goes through and the error surely belongs to
        // the call under test.
        script.Raw.insert("NOOP", raw);
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script), 700));
        c.Connect();
        QElapsedTimer timer;
        timer.start();
        const QString why = Failure([&] { c.Noop(); });
        QVERIFY2(why.contains(expected), qPrintable(why));
        // Far more than the 700 ms time-out, to allow for a slow machine, but still short enough
        // to tell an error from a hang.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!c.Connected()); // the conversation is out of step: the session ends
    }

    // A server that keeps saying "wait" is given up on after a few
    // preliminary replies, and the log holds only those.
    void preliminaryRepliesAreBounded_data()
    {
        QTest::addColumn<bool>("greeting");
        QTest::newRow("greeting") << true;
        QTest::newRow("command") << false;
    }
    void preliminaryRepliesAreBounded()
    {
        QFETCH(bool, greeting);
        QByteArray waits;
        // A proper final reply follows the waits, so a client without a limit would get there in
        // the end and Failure() would return an empty text.
        for (int i = 0; i < 100000; ++i)
            waits += "150 still working\r\n";
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        if (greeting)
            script.Greeting = waits + "220 ready\r\n";
        else
            script.Raw.insert("NOOP", waits + "200 done\r\n");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        qsizetype logged = 0;
        c.OnLog = [&logged](const QByteArray &) { ++logged; };
        // Both calls are under one check: in the greeting row Connect() throws and Noop() is not
        // reached, while in the command row Connect() succeeds and Noop() throws.
        const QString why = Failure([&] {
            c.Connect();
            c.Noop();
        });
        QVERIFY2(why.contains(QLatin1String("preliminary")), qPrintable(why));
        // The count includes the log-in's lines in the command row, so 100 leaves room for those
        // beside the few replies that are read.
        QVERIFY2(logged < 100, qPrintable(QString::number(logged)));
        QVERIFY(!c.Connected());
    }

    // A long reply is read whole, but the log takes only a bounded share of
    // it: so many lines, each cut to a bounded length.
    void longRepliesAddABoundedShareToTheLog()
    {
        // The reply has 1 opening line, 5000 numbered ones, 1 of 60000 characters and 1 closing
        // line, 5003 in all. Lines inside a multi-line reply need no code of their own; only "211
        // " at the start of a line ends it.
        QByteArray reply = "211-features\r\n";
        for (int i = 0; i < 5000; ++i)
            reply += " line " + QByteArray::number(i) + "\r\n";
        reply += " " + QByteArray(60000, 'w') + "\r\n";
        reply += "211 end\r\n";
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Raw.insert("NOOP", reply);
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        QByteArrayList log;
        // Set after Connect(), so the log holds nothing but the NOOP and its reply.
        c.OnLog = [&log](const QByteArray &line) { log << line; };
        c.Noop();
        QCOMPARE(c.LastReply().Lines.size(), 5003);
        QCOMPARE(c.LastReply().Lines.last(), QStringLiteral("211 end"));
        QVERIFY2(log.size() < 100, qPrintable(QString::number(log.size())));
        QVERIFY(log.join('\n').size() < 64 * 1024);
        // The log ends with a note that lines were left out, so a reader can tell a shortened
        // reply from a complete one.
        QVERIFY(log.last().contains("not logged"));
    }

    // The time-out bounds a whole reply, so a server sending one byte at a
    // time cannot hold a call for longer.
    void drippedReplyMeetsItsDeadline_data()
    {
        QTest::addColumn<bool>("greeting");
        QTest::newRow("greeting") << true;
        QTest::newRow("multi-line reply") << false;
    }
    void drippedReplyMeetsItsDeadline()
    {
        QFETCH(bool, greeting);
        // 55 bytes at 100 ms each: every byte comes well within the time-out.
        const QByteArray slow = "<drip>220-this reply comes one byte at a time\r\n220 ready\r\n";
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        if (greeting)
            script.Greeting = slow;
        else
            script.Raw.insert("NOOP", slow);
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script), 600));
        // In the greeting row the slow bytes come during Connect(), so that call is left to the
        // timed part. In the other row the session must exist before the timer starts.
        if (!greeting)
            c.Connect();
        QElapsedTimer timer;
        timer.start();
        const QString why = Failure([&] { greeting ? c.Connect() : c.Noop(); });
        QVERIFY2(why.contains(QLatin1String("Timed out")), qPrintable(why));
        // The bound separates the two ways of counting: a limit of 600 ms for the whole reply ends
        // well below 2 seconds, while a limit that starts again at every byte would let the reply
        // run for over 5.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!c.Connected());
    }

    void serverClosingTheSessionIsSeenWithoutACommand()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Raw.insert("NOOP", "200 OK, and goodbye\r\n<close>");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script)));
        c.Connect();
        // The reply is complete before the server hangs up, so this call must still succeed.
        c.Noop();
        // The hang-up arrives some time after the reply, so the state is polled for up to 2
        // seconds. Connected() has to notice it by itself, as no command is sent in between.
        QTRY_VERIFY_WITH_TIMEOUT(!c.Connected(), 2000);
        QVERIFY(!Failure([&] { c.Pwd(); }).isEmpty());
    }

    void silentGreetingTimesOut()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Greeting = "";
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script), 500));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(Failure([&] { c.Connect(); }).contains(QLatin1String("Timed out")));
        // Six times the time-out, so a loaded machine does not fail the test while a hang still
        // does.
        QVERIFY(timer.elapsed() < 3000);
    }

    void interruptEndsAStalledRetrieveFromAnotherThread()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.StallRetr = true;
        server.PutFile("slow.bin", "never sent");
        TFtpClient c;
        // With a time-out of a minute, an end within a second can only come from the interrupt.
        c.SetSettings(FakeSettings(server.Start(script), 60000));
        c.Connect();
        QElapsedTimer sinceInterrupt;
        std::atomic<bool> begun{false};
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // Started before Interrupt(), so the timer is already running when the interrupted
            // Get() returns in the main thread and reads it.
            sinceInterrupt.start();
            begun = true;
            c.Interrupt();
        });
        const QString why = Failure([&] { c.Get("slow.bin", [](const char *, size_t) {}); });
        const qint64 took = sinceInterrupt.elapsed();
        // The time is taken before the join so that it covers only the end of Get(). The join
        // itself must come before the first check: a failing QVERIFY returns at once, and
        // destroying a thread that has not been joined terminates the program.
        other.join();
        QVERIFY(begun);
        QVERIFY2(!why.isEmpty(), "the stalled transfer ended without an error");
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        QVERIFY(!c.Connected());
        // A new session starts afresh after an interrupt.
        c.Connect();
        c.Noop();
    }

    // Disconnecting while a connection attempt waits for the server ends it.
    void disconnectEndsAConnectAttemptInProgress()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.Greeting = "";
        TFtpClient c;
        // The long time-out rules out that the attempt ends by itself within the 2 seconds checked
        // below.
        c.SetSettings(FakeSettings(server.Start(script), 60000));
        QString why;
        // Atomic because the loop below reads it while the other thread may be setting it. The
        // text in why is a plain string and may be read only after the join.
        std::atomic<bool> ended{false};
        std::thread attempt([&] {
            why = Failure([&] { c.Connect(); });
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        // Repeated in case the attempt had not begun at the first call.
        while (!ended && timer.elapsed() < 10000) {
            // Disconnect() is called here from a thread other than the one inside Connect(), so it
            // must not wait for that call to finish or be turned away as a second caller.
            c.Disconnect();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        attempt.join();
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(!why.isEmpty());
        QVERIFY(!c.Connected());
    }

    // A second thread's call is refused; its Disconnect cuts the running call short.
    void secondThreadIsRefusedWhileACallRuns()
    {
        TFakeFtpServer server;
        TFakeFtpServer::TScript script;
        script.StallRetr = true;
        server.PutFile("slow.bin", "x");
        TFtpClient c;
        c.SetSettings(FakeSettings(server.Start(script), 60000));
        c.Connect();
        // Failure() also keeps the exception inside the worker; one that left the thread's
        // function would terminate the program.
        std::thread worker(
            [&] { Failure([&] { c.Get("slow.bin", [](const char *, size_t) {}); }); });
        // Gives the worker time to get into the stalled Get(), so that the client is really busy
        // when the next call comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The refusal must come at once and not after waiting for the first call, which could take
        // the whole minute of the time-out.
        QVERIFY(Failure([&] { c.Noop(); }).contains(QLatin1String("busy")));
        QElapsedTimer timer;
        timer.start();
        // Disconnect() is the exception to the refusal: it is let in while Get() runs and makes it
        // fail, which is what allows the join to return.
        c.Disconnect();
        worker.join();
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(!c.Connected());
    }
};

QTEST_GUILESS_MAIN(TestFtpFaults)
#include "tst_FtpFaults.moc"

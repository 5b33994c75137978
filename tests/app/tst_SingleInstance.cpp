// The hand-over of a second start's command line to the running instance.

#include "app/documents/DocumentTab.h"
#include "app/documents/EncryptedFile.h"
#include "app/shell/Main.h"
#include "app/shell/UStartup.h"

#include "ScriptedPrompts.h"

#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/FileNames.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <utility>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;

// Makes the test process itself the running instance, sends it starts of the real program or raw
// frames over a local socket, and then looks at the main form's documents. initTestCase has to
// succeed first: it points the environment at a temporary folder, writes the sample files and
// creates the form that answers later starts. The list coding and the completing of relative names
// are checked by direct calls; the other tests need this process's event loop to keep turning. The
// form is shared and its tabs stay open between tests, so document counts are compared with a
// number noted earlier in the same test.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileListRoundTrips_data();
    void fileListRoundTrips();
    void decodeNeverReadsPastTheData_data();
    void decodeNeverReadsPastTheData();
    void relativeNamesBecomeAbsolute();
    void secondStartHandsFilesToRunningInstance();
    void secondStartWithoutFilesOnlyBringsToFront();
    void namesOutsideUtf8GoOverByTheirBytes();
    void firstStartOpensANameOutsideUtf8();
    void loadInTabOffStartsSecondInstance();
    void questionsOfHandedFilesComeAfterTheAnswer();
    void wrongKindTagIsRefusedWithMessage();
    void oversizedPayloadIsRefused();

private:
    QProcessEnvironment ChildEnvironment() const;
    // Runs the scrivo program with `arguments` in `folder`; the test's event
    // loop keeps running so the instance in this process can answer.
    int RunSecondStart(const QStringList &arguments, const QString &folder);
    // The scrivo program started by a shell running `script` with the
    // program as $0: a name that is not UTF-8 is given as printf's escapes
    // (QProcess hands a program UTF-8 only).
    QStringList ThroughShell(const QString &script) const { return {QStringLiteral("-c"), script, Program()}; }
    // A folder "d\xE9p" (Latin-1) under the documents, with "caf\xE9 name.txt"
    // in it: the file's bytes.
    QByteArray MakeLatin1File(const QByteArray &content);
    QString Program() const { return (qx::test::BinaryDir() + QStringLiteral("/bin/scrivo")); }

    // Members are destroyed in reverse order, so the folder holding the settings, runtime data and
    // documents is removed only after the form is gone.
    QTemporaryDir FRoot;
    QString FDocs;
    // Owned here and lent to the form as a plain pointer, so it stands before FForm and outlives
    // it.
    std::unique_ptr<TScriptedPrompts> FPrompts;
    std::unique_ptr<TMainForm> FForm;
};

void tst_SingleInstance::initTestCase()
{
    QVERIFY(FRoot.isValid());
    const QString config = FRoot.filePath(QStringLiteral("config"));
    const QString runtime = FRoot.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(runtime));
    // A runtime folder under XDG rules belongs to its user alone, hence no group or other
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both variables must be set before the instance check and the form below, so that neither
    // meets the user's own settings or an instance already running on the desktop.
    // ChildEnvironment passes the same values on, which is how a second start finds this process.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    FDocs = FRoot.filePath(QStringLiteral("docs"));
    QVERIFY(QDir().mkpath(FDocs));
    for (const char *name : {"one.txt", "with blank.txt", "two.txt"}) {
        QFile file(FDocs + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x\r\n");
    }

    // This process becomes the running instance.
    QVERIFY(FindRunningInstance() == nullptr);
    FPrompts = std::make_unique<TScriptedPrompts>();
    TMainFormOptions options;
    options.DataFolder = FRoot.filePath(QStringLiteral("data"));
    options.Prompts = FPrompts.get();
    FForm = std::make_unique<TMainForm>(std::move(options));
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void tst_SingleInstance::fileListRoundTrips_data()
{
    // The expected size is each name's bytes plus one zero byte, and one more zero byte to end the
    // list. Thus "abcde" and "abcdefg" take 5+1 + 7+1 + 1 = 15 bytes, and an empty list is the
    // single end byte.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("bytes");
    QTest::newRow("none") << QStringList() << 1;
    QTest::newRow("5 and 7 characters take 15 bytes") << QStringList{"abcde", "abcdefg"} << 15;
    QTest::newRow("blanks stay inside one name") << QStringList{"/tmp/a b/c d.txt"} << 18;
    // Each of the five Greek letters takes two bytes in UTF-8: 5 + 10 + 4 for the name, then two
    // zero bytes, gives 21.
    QTest::newRow("non-ASCII as UTF-8") << QStringList{"/tmp/Ωμέγα.txt"} << 21;
    // The Latin-1 byte E9 alone is not valid UTF-8. It must come through as one byte, so the name
    // has 9 bytes and the list 11; a replacement character would change both the size and the
    // name.
    QTest::newRow("bytes outside UTF-8 as they are") << QStringList{platform::DecodeFileName("/tmp/caf\xE9")} << 11;
}

void tst_SingleInstance::fileListRoundTrips()
{
    QFETCH(QStringList, names);
    QFETCH(int, bytes);
    const QByteArray data = EncodeFileList(names);
    QCOMPARE(data.size(), bytes);
    QCOMPARE(DecodeFileList(data), names);
}

void tst_SingleInstance::decodeNeverReadsPastTheData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << QByteArray() << QStringList();
    // The length is passed explicitly because the data holds zero bytes. "bc" has no zero byte
    // within the 4 bytes given, so it is dropped instead of being read on past the end.
    QTest::newRow("last name unterminated") << QByteArray("a\0bc", 4) << QStringList{"a"};
    // The second zero byte in a row reads as the end of the list, so "b" behind it is ignored.
    QTest::newRow("empty name ends the list") << QByteArray("a\0\0b\0\0", 6) << QStringList{"a"};
    // The end byte may be missing as long as every name has its own zero byte: both names are
    // returned.
    QTest::newRow("no final terminator") << QByteArray("a\0b\0", 4) << QStringList{"a", "b"};
}

void tst_SingleInstance::decodeNeverReadsPastTheData()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, names);
    QCOMPARE(DecodeFileList(data), names);
}

void tst_SingleInstance::relativeNamesBecomeAbsolute()
{
    // The empty name is dropped, so four names give three. "../b.txt" is also resolved against the
    // folder, and a name that is already absolute is left as it is.
    QCOMPARE(AbsoluteFileNames({"a.txt", "../b.txt", "", "/x/y.txt"}, "/home/u/docs"),
             (QStringList{"/home/u/docs/a.txt", "/home/u/b.txt", "/x/y.txt"}));
}

QProcessEnvironment tst_SingleInstance::ChildEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child needs no display this way.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
    return env;
}

// Returns the program's exit code, or a negative number when there is none: -1 if it did not
// start, -2 if it was killed after 20 seconds, -3 if it crashed. A comparison with 0 therefore
// fails for all of these.
int tst_SingleInstance::RunSecondStart(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment());
    process.setWorkingDirectory(folder);
    // A leading "-c" marks a list made by ThroughShell, which is for /bin/sh. value(0) gives an
    // empty string for an empty list, so a start without arguments is fine here.
    const bool shell = arguments.value(0) == QLatin1String("-c");
    process.start(shell ? QStringLiteral("/bin/sh") : Program(), arguments);
    if (!process.waitForStarted(10000))
        return -1;
    // A blocking waitForFinished would stop the event loop that has to answer the child, and both
    // sides would wait for each other until the timeout.
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

void tst_SingleInstance::secondStartHandsFilesToRunningInstance()
{
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    const int before = FForm->Documents().size();
    // Relative names, one with a blank, one naming no file.
    QCOMPARE(RunSecondStart({"one.txt", "missing.txt", "with blank.txt"}, FDocs), 0);
    const QList<TDocumentTab *> documents = FForm->Documents();
    // Three names go over but only two tabs appear: the name without a file opens nothing, does
    // not keep the next name from opening, and still leaves the exit code at 0.
    QCOMPARE(documents.size(), before + 2);
    QCOMPARE(documents.at(before)->FileName(), FDocs + QStringLiteral("/one.txt"));
    QCOMPARE(documents.at(before + 1)->FileName(), FDocs + QStringLiteral("/with blank.txt"));
}

void tst_SingleInstance::secondStartWithoutFilesOnlyBringsToFront()
{
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    // Minimized first, so that the restored window at the end can only come from the second start.
    FForm->showMinimized();
    QTRY_VERIFY(FForm->isMinimized());
    const int before = FForm->Documents().size();
    QCOMPARE(RunSecondStart({}, FDocs), 0);
    QCOMPARE(FForm->Documents().size(), before);
    QVERIFY(!FForm->isMinimized());
}

QByteArray tst_SingleInstance::MakeLatin1File(const QByteArray &content)
{
    // The path is built as bytes and the folder made with the system call, so that E9 reaches the
    // disk unchanged. An existing folder is accepted because more than one test calls this; other
    // failures give an empty array, which callers check.
    const QByteArray folder = QFile::encodeName(FDocs) + "/d\xE9p";
    const QByteArray file = folder + "/caf\xE9 name.txt";
    if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
        return {};
    return qx::test::WriteBytesToName(file, content) ? file : QByteArray();
}

void tst_SingleInstance::namesOutsideUtf8GoOverByTheirBytes()
{
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    const QByteArray file = MakeLatin1File("latin\n");
    QVERIFY(!file.isEmpty());
    const QByteArray other = QFile::encodeName(FDocs) + "/d\xE9p/plain.txt";
    QVERIFY(qx::test::WriteBytesToName(other, "plain\n"));
    // In the script below, \351 is octal for E9 (3*64 + 5*8 + 1 = 233). After the cd, OLDPWD is
    // the documents folder, which makes the second name absolute. exec puts the program in the
    // shell's place, so the exit code is the program's own.
    const int before = FForm->Documents().size();
    // Started in that folder: a name relative to it, and one in full.
    QCOMPARE(RunSecondStart(ThroughShell(QStringLiteral("cd \"$(printf 'd\\351p')\" && "
                                                        "exec \"$0\" \"$(printf 'caf\\351 name.txt')\" "
                                                        "\"$OLDPWD/$(printf 'd\\351p')/plain.txt\"")),
                            FDocs),
             0);
    const QList<TDocumentTab *> documents = FForm->Documents();
    QCOMPARE(documents.size(), before + 2);
    // Compared as bytes, since it is the name on disk that has to survive the way through the
    // shell, the socket and QString.
    QCOMPARE(platform::EncodeFileName(documents.at(before)->FileName()), file);
    QCOMPARE(documents.at(before)->Memo()->Core().Lines()->GetTextStr(), QStringLiteral("latin\n"));
    QCOMPARE(platform::EncodeFileName(documents.at(before + 1)->FileName()), other);
    QCOMPARE(documents.at(before + 1)->Memo()->Core().Lines()->GetTextStr(),
             QStringLiteral("plain\n"));
}

void tst_SingleInstance::firstStartOpensANameOutsideUtf8()
{
    // A first start (a runtime folder of its own: no instance there) reads
    // the file its command line names: the watch on the folder sees the
    // name's bytes opened.
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    const QByteArray file = MakeLatin1File("latin\n");
    QVERIFY(!file.isEmpty());
    const QString runtime = FRoot.filePath(QStringLiteral("run-first"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Non-blocking, so that a read without events returns -1 at once and the polling below can go
    // on. The watch is added after the file was written and before the program starts, so the
    // test's own write is not counted and no open by the program is missed.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    const QByteArray folder = file.left(file.lastIndexOf('/'));
    QVERIFY(::inotify_add_watch(watch, folder.constData(), IN_OPEN) >= 0);
    QProcess process;
    QProcessEnvironment env = ChildEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(FDocs);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("/bin/sh"), ThroughShell(QStringLiteral("exec \"$0\" \"$(printf 'd\\351p/caf\\351 name.txt')\"")));
    QVERIFY(process.waitForStarted(10000));
    // A failing QVERIFY returns from the function, so killing the child is left to a guard. It is
    // declared after the process and thus runs before the process object is destroyed.
    auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished(5000);
    });
    QList<QByteArray> opened;
    // Polled repeatedly, and a read removes the events from the queue, so names are collected in a
    // list outside the lambda; once found, the name stays found when the check is evaluated again.
    auto fileOpened = [&] {
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(events + at);
            if (e->len)
                opened << QByteArray(e->name);
            // Events vary in size: len counts the name with its zero padding and is 0 when the
            // event concerns the folder itself. With n at -1 the loop is not entered.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
        return opened.contains(QByteArray("caf\xE9 name.txt"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(fileOpened(), 30000);
    QVERIFY(process.state() != QProcess::NotRunning); // it started, not handed over
}

void tst_SingleInstance::loadInTabOffStartsSecondInstance()
{
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    const QString userData = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Qx Scrivo");
    QVERIFY(QDir().mkpath(userData));
    QFile ini(userData + QStringLiteral("/Scrivo.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Written and closed before the watch is added, so this open is not among the two counted
    // below.
    ini.write("[Customize]\r\nLoadInTab=0\r\n");
    ini.close();
    const int before = FForm->Documents().size();
    // The instance check reads the settings file once; past it, the second
    // process builds its own main window, which reads the settings again.
    // That second read is the sign that it went on instead of handing the
    // name over (a hand-over ends the process right after the check).
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(userData).constData(), IN_OPEN) >= 0);
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment());
    process.setWorkingDirectory(FDocs);
    process.start(Program(), {QStringLiteral("two.txt")});
    QVERIFY(process.waitForStarted(10000));
    QStringList seen;
    const bool opened = QTest::qWaitFor(
        [&] {
            alignas(inotify_event) char events[4096];
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(events + at);
                const QString name = e->len ? QFile::decodeName(e->name) : QString();
                if (!name.isEmpty())
                    seen << name;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
            return seen.count(QStringLiteral("Scrivo.ini")) >= 2;
        },
        20000);
    // Noted before the kill, which would make it false in any case.
    const bool running = process.state() != QProcess::NotRunning;
    ::close(watch);
    process.kill();
    process.waitForFinished(5000);
    // Cleaning up comes before the checks, because a failing one returns at once and would leave
    // LoadInTab=0 in force for the tests that follow.
    QFile::remove(ini.fileName());
    QVERIFY(opened);
    QVERIFY(running);
    QCOMPARE(FForm->Documents().size(), before);
}

// Opening a handed-over file can ask (the password of an encrypted file); the
// question's event loop must not hold the sender, which is answered at once
// and ends, and files handed over meanwhile wait for it and open in order.
void tst_SingleInstance::questionsOfHandedFilesComeAfterTheAnswer()
{
    QVERIFY2(QFileInfo::exists(Program()), "scrivo is built before this test");
    QFile secret(FDocs + QStringLiteral("/secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(EncryptDocument("top secret\r\n", "pass word"));
    secret.close();
    const int before = FForm->Documents().size();

    // Unlike RunSecondStart this does not wait for the end, so the first process can still be
    // alive when the question comes up here.
    auto start = [this](QProcess &process, const QString &name) {
        process.setProcessEnvironment(ChildEnvironment());
        process.setWorkingDirectory(FDocs);
        process.start(Program(), {name});
        return process.waitForStarted(10000);
    };
    auto ended = [](QProcess &process) {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000)
               && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    QProcess first;
    QProcess second;
    bool firstEnded = false;
    bool secondEnded = false;
    // Stays at -1 if the question never comes, which the later comparison with the old count would
    // show.
    int openWhileAsking = -1;
    FPrompts->PushInput(QStringLiteral("pass word"));
    bool asked = false;
    FPrompts->WhileAsking = [&] {
        // Only the first question runs the body; a further one during the nested waits would
        // otherwise start the second process again.
        if (std::exchange(asked, true))
            return;
        // This runs inside the question: the first sender must end with code 0 although its file
        // is not open yet, and the second must be answered too while its file waits. The count
        // noted afterwards therefore has to be the old one.
        firstEnded = ended(first);
        secondEnded = start(second, QStringLiteral("two.txt")) && ended(second);
        openWhileAsking = FForm->Documents().size();
    };
    QVERIFY(start(first, QStringLiteral("secret.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Documents().size(), before + 2, 40000);
    // The hook refers to local variables of this test, while the prompts object lives on for the
    // next ones.
    FPrompts->WhileAsking = nullptr;
    QVERIFY(firstEnded);
    QVERIFY(secondEnded);
    QCOMPARE(openWhileAsking, before);
    const QList<TDocumentTab *> documents = FForm->Documents();
    QCOMPARE(documents.at(before)->FileName(), FDocs + QStringLiteral("/secret.txt"));
    QCOMPARE(documents.at(before)->Memo()->Core().Lines()->GetTextStr(),
             QStringLiteral("top secret\r\n"));
    QCOMPARE(documents.at(before + 1)->FileName(), FDocs + QStringLiteral("/two.txt"));
}

void tst_SingleInstance::wrongKindTagIsRefusedWithMessage()
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath());
    QVERIFY(socket.waitForConnected(2000));
    // A frame starts with three little-endian 32-bit numbers: the message at byte 0, the kind at 4
    // and the payload's length at 8. The payload follows from byte 12, and the answer is one
    // 32-bit number, 0 for a refusal.
    QByteArray frame(12, '\0');
    qToLittleEndian<quint32>(WM_COPYDATA_MSG, frame.data());
    qToLittleEndian<quint32>(CopyDataKind + 1, frame.data() + 4);
    // The payload is well formed and names an existing file, so the kind is the only reason left
    // to refuse it.
    const QByteArray data = EncodeFileList({FDocs + QStringLiteral("/two.txt")});
    qToLittleEndian<quint32>(data.size(), frame.data() + 8);
    socket.write(frame + data);
    const int before = FForm->Documents().size();
    // Earlier questions remain in the list, so only the growth by one is checked.
    const int asked = FPrompts->Asked.size();
    QVERIFY(QTest::qWaitFor([&] { return socket.bytesAvailable() >= 4; }, 5000));
    QCOMPARE(qFromLittleEndian<quint32>(socket.read(4).constData()), 0u);
    // The message comes after the answer, from the event loop.
    QTRY_COMPARE(FPrompts->Asked.size(), asked + 1);
    QCOMPARE(FForm->Documents().size(), before);
    QVERIFY2(FPrompts->Asked.last().endsWith(QStringLiteral("Another start of Scrivo sent data that this version cannot read")),
             qPrintable(FPrompts->Asked.last()));
}

void tst_SingleInstance::oversizedPayloadIsRefused()
{
    QLocalSocket socket;
    socket.connectToServer(InstanceSocketPath());
    QVERIFY(socket.waitForConnected(2000));
    QByteArray frame(12, '\0');
    qToLittleEndian<quint32>(WM_COPYDATA_MSG, frame.data());
    qToLittleEndian<quint32>(CopyDataKind, frame.data() + 4);
    // The kind is right here and only the length is out of bounds: 4294967280 bytes, which would
    // be -16 if taken as a signed number. No payload is sent, so the refusal has to come from the
    // header alone, without waiting for the rest.
    qToLittleEndian<quint32>(0xFFFFFFF0u, frame.data() + 8);
    socket.write(frame);
    QVERIFY(QTest::qWaitFor([&] { return socket.bytesAvailable() >= 4; }, 5000));
    QCOMPARE(qFromLittleEndian<quint32>(socket.read(4).constData()), 0u);
}

QTEST_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"

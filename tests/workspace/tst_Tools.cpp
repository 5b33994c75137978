// User tools, the terminal, the browser and the project build through real
// child processes, with a small host standing in for the main window.

#include "workspace/ConsolePipe.h"
#include "workspace/QxProject.h"
#include "workspace/ToolRunner.h"
#include "platform/FileNames.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

using namespace qx;

namespace {

// Drives TToolRunner with a host that answers its questions from plain fields and records its
// calls, so a test can set the scene first and read the outcome afterwards. Where a real child
// process matters, a small shell script writes its working folder and arguments to a record file,
// and the test compares that file with what the tool should have received. Children work on their
// own time, so those results are polled with the QTRY macros. A detached start becomes real only
// when RealStarts is set; captured commands run in any case.
class TFakeToolHost : public IQxToolHost
{
public:
    TDocumentInfo ActiveDocument() const override { return Document; }
    bool SaveActiveDocument() override
    {
        // Saving succeeds and clears the flag, so the runner sees an unmodified document if it
        // asks again.
        Saved++;
        Document.Modified = false;
        return true;
    }
    // Handing back the default text lets the tests compare messages with the built-in English
    // wording.
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    bool AskYesNo(const QString &, const QString &text) override
    {
        // The question is kept for the test and gets the prepared reply, which is "No" unless the
        // test changes Answer.
        Asked << text;
        return Answer;
    }
    void ShowMessage(const QString &text) override { Messages << text; }
    QListWidget *MessageList() override { return &List; }
    void ShowMessages() override { MessagesShown++; }
    void SetWarnChange(bool on) override { WarnChange = on; }
    void ToolFinished(const QString &reloadFile) override
    {
        Finished++;
        Reloaded = reloadFile;
        // The host itself turns the warning on again here. A test that wants to see this happen
        // has to find it off during the run first.
        WarnChange = true;
    }
    QString ExplorerFolder() const override { return Explorer; }
    QString BrowserExtensions() const override
    {
        // One string and not a list: browserOpensDocumentsOfBrowserTypes depends on an extension
        // being looked up anywhere inside it.
        return QStringLiteral(".shtml .html .xhtml .htm .txt .asp .aspx .php .pl .xml");
    }
    bool StartDetached(const QString &program, const QStringList &arguments, const QString &folder) override
    {
        // An entry reads program|folder|argument|..., so an empty folder shows as "||" before the
        // first argument.
        Started << (QStringList{program, folder} + arguments).join(QLatin1Char('|'));
        return RealStarts ? IQxToolHost::StartDetached(program, arguments, folder) : true;
    }
    bool OpenUrl(const QUrl &url) override
    {
        Opened << url.toLocalFile();
        // The encoded form keeps the bytes of a file name as percent codes, which
        // browserOpensANameOutsideUtf8 needs.
        OpenedAddresses << url.toEncoded();
        return true;
    }
    QString ProgramFolder() const override { return ProgramDir; }
    // A variable that the test did not set reads as empty, so the settings of the machine running
    // the tests do not reach the runner.
    QString Environment(const char *name) const override { return Env.value(QString::fromLatin1(name)); }

    TDocumentInfo Document;
    QListWidget List;
    QStringList Asked, Messages, Started, Opened;
    QList<QByteArray> OpenedAddresses;
    QString Explorer, Reloaded, ProgramDir;
    QHash<QString, QString> Env;
    bool Answer = false, WarnChange = true, RealStarts = false;
    int Saved = 0, MessagesShown = 0, Finished = 0;
};

// A script that writes its folder and then each argument on a line of `record`.
QString RecordingScript(const QString &folder, const QString &record)
{
    const QString path = folder + QStringLiteral("/record.sh");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The first redirection starts the record anew and the later ones append. Brackets around each
    // argument make blanks and split arguments visible, and "ran" on standard output is what a
    // captured run should show in the message list.
    file.write("#!/bin/sh\npwd > '" + record.toLocal8Bit() + "'\n"
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record.toLocal8Bit() + "'; done\n"
               "printf 'ran\\n'\n");
    // Closing writes the buffered text out before anything tries to run the script.
    file.close();
    // A new file is not executable, and without this permission the script could not be started by
    // its path.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString ReadText(const QString &path)
{
    QFile file(path);
    // A file that is not there yet reads as empty, so a test can poll the record before the child
    // has created it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList Rows(const QListWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

} // namespace

// The first two tests call free functions on strings; the others go through a TToolRunner and read
// what the host or the script recorded.
class TestTools : public QObject
{
    Q_OBJECT
private slots:
    void argumentTemplate_data();
    void argumentTemplate();
    void buildFileArguments();
    void aDocumentPathWithBlanksAndSemicolonIsOneArgument();
    void aCommandToolRunsInTheDocumentsFolderWithItsBareName();
    void aDocumentNamedOutsideUtf8ReachesTheToolByItsBytes_data();
    void aDocumentNamedOutsideUtf8ReachesTheToolByItsBytes();
    void aProgramNamedOutsideUtf8Runs_data();
    void aProgramNamedOutsideUtf8Runs();
    void aModifiedDocumentIsOfferedForSavingFirst();
    void aMissingProgramIsRefusedWithTheToolsTitle_data();
    void aMissingProgramIsRefusedWithTheToolsTitle();
    void aCommandThatCannotStartSaysWhyAndRestoresTheWarning();
    void buildRunsInTheProjectFolderAndShowsItsOutput();
    void aBuildStartedWhileAToolRunsGivesTheWarningBack();
    void viewAndRunNeedAProject();
    void terminalStartsInTheExplorerOrDocumentFolder();
    void browserOpensDocumentsOfBrowserTypes_data();
    void browserOpensDocumentsOfBrowserTypes();
    void browserOpensANameOutsideUtf8();
    void companionProgramsBesideTheExecutable();
};

void TestTools::argumentTemplate_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("arguments");
    // A path with a blank and a semicolon stays one argument, because the blanks that separate
    // parameters are those of the template and not those of the path.
    QTest::newRow("-o [CurrentDocument]") << "-o [CurrentDocument]" << "/w/a b;c.htm"
                                          << QStringList{"-o", "/w/a b;c.htm"};
    // The placeholder may be part of a longer argument, and "$(x)" arrives as it stands since no
    // shell expands it.
    QTest::newRow("--in=[CurrentDocument]") << "--in=[CurrentDocument]" << "/w/$(x).htm"
                                            << QStringList{"--in=/w/$(x).htm"};
    QTest::newRow("\"quoted arg\" [CurrentDocument]") << "\"quoted arg\" [CurrentDocument]" << "x"
                                                      << QStringList{"quoted arg", "x"};
    // Without a document the placeholder is empty, and an argument made of nothing else is left
    // out instead of being passed as "".
    QTest::newRow("no document leaves no empty argument") << "-v [CurrentDocument]" << ""
                                                          << QStringList{"-v"};
    QTest::newRow("no placeholder") << "a  b" << "x" << QStringList{"a", "b"};
}

void TestTools::argumentTemplate()
{
    QFETCH(QString, parameters);
    QFETCH(QString, document);
    QFETCH(QStringList, arguments);
    QCOMPARE(ToolArguments(parameters, document), arguments);
}

void TestTools::buildFileArguments()
{
    // Paths become relative to the project folder, with "../" for a file outside it. None of these
    // files exists, so this works on the names alone.
    QCOMPARE(BuildFileArguments({"/p/src/a.c", "/p/b c.c", "/q/x.c"}, "/p"),
             (QStringList{"src/a.c", "b c.c", "../q/x.c"}));
    // With no folder to relate to, the full path is kept.
    QCOMPARE(BuildFileArguments({"/p/a.c"}, QString()), QStringList{"/p/a.c"});
}

void TestTools::aDocumentPathWithBlanksAndSemicolonIsOneArgument()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    const QString document = dir.filePath(QStringLiteral("my page; rm -rf x.htm"));
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(document).open(QIODevice::WriteOnly);

    TFakeToolHost host;
    host.RealStarts = true;
    // The third field is the path and the last one says whether the document is modified.
    host.Document = {true, true, document, false};
    TToolRunner runner(host);
    // The tool's fields are title, program, start folder, parameters, whether it runs as a
    // captured command, and whether the document is reloaded afterwards.
    runner.UserToolClick({QStringLiteral("Rec"), script, dir.path(), QStringLiteral("-f [CurrentDocument]"), false, false});
    // Waits until a second argument has begun in the record. The comparison after it drops the
    // first line, the folder, and goes on polling until the last line is complete.
    QTRY_VERIFY_WITH_TIMEOUT(ReadText(record).contains(QLatin1String("]\n[")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadText(record).section(QLatin1Char('\n'), 1),
                              QStringLiteral("[-f]\n[") + document + QStringLiteral("]\n"), 20000);
    QVERIFY(host.Asked.isEmpty());
}

void TestTools::aCommandToolRunsInTheDocumentsFolderWithItsBareName()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("web site")));
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    const QString document = dir.filePath(QStringLiteral("web site/a;b.htm"));
    QFile(document).open(QIODevice::WriteOnly);

    TFakeToolHost host;
    host.Document = {true, true, document, false};
    TToolRunner runner(host);
    // With no start folder of its own, the command runs in "web site" and gets "a;b.htm" instead
    // of the full path.
    runner.UserToolClick({QStringLiteral("Rec"), script, QString(), QStringLiteral("-v [CurrentDocument]"), true, true});
    // The file warning has to be off while the tool works, since the tool may rewrite the open
    // document. This is checked before the test waits for the end.
    QVERIFY(!host.WarnChange);
    QCOMPARE(runner.ReloadFile(), document);
    QTRY_COMPARE_WITH_TIMEOUT(host.Finished, 1, 20000);
    // canonicalPath resolves symbolic links, so both sides name the temporary folder in the same
    // way.
    QCOMPARE(ReadText(record), QDir(dir.filePath(QStringLiteral("web site"))).canonicalPath()
                                   + QStringLiteral("\n[-v]\n[a;b.htm]\n"));
    QCOMPARE(Rows(host.List), QStringList{"ran"});
    QCOMPARE(host.Reloaded, document);
    QVERIFY(host.WarnChange);
    // The name is forgotten once the host has received it, so a later run cannot reload this
    // document by mistake.
    QVERIFY(runner.ReloadFile().isEmpty());
}

void TestTools::aDocumentNamedOutsideUtf8ReachesTheToolByItsBytes_data()
{
    QTest::addColumn<bool>("command");
    QTest::newRow("started on its own") << false;
    QTest::newRow("command in the document's folder") << true;
}

void TestTools::aDocumentNamedOutsideUtf8ReachesTheToolByItsBytes()
{
    // Latin-1 "caf\xE9 name.txt" in "d\xE9p": the tool gets those bytes, not
    // a name that does not exist.
    QFETCH(bool, command);
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    // From here on the paths are built as bytes, because \xE9 alone is not valid UTF-8 and would
    // not survive an ordinary conversion to text.
    const QByteArray base = QFile::encodeName(QDir(dir.path()).canonicalPath());
    const QByteArray folder = base + "/d\xE9p";
    const QByteArray document = folder + "/caf\xE9 name.txt";
    // The C call takes the name byte for byte.
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QVERIFY(qx::test::WriteBytesToName(document, "text\n"));

    TFakeToolHost host;
    host.RealStarts = true;
    // DecodeFileName gives a QString from which the same bytes can be restored; the comparison at
    // the end of this test goes the opposite way with EncodeFileName.
    host.Document = {true, true, platform::DecodeFileName(document), false};
    TToolRunner runner(host);
    runner.UserToolClick({QStringLiteral("Rec"), script, dir.path(), QStringLiteral("-f [CurrentDocument]"), command, false});
    // Taken for the file on disk it is: not offered for saving.
    QVERIFY(host.Asked.isEmpty());
    // A command runs beside the document with the bare name, although the tool names another start
    // folder. A tool started on its own keeps its folder and gets the full path.
    const QByteArray expected = command ? folder + "\n[-f]\n[caf\xE9 name.txt]\n"
                                        : base + "\n[-f]\n[" + document + "]\n";
    // Compares raw bytes, because ReadText would decode them as UTF-8 and lose the \xE9.
    QTRY_COMPARE_WITH_TIMEOUT(qx::test::ReadBytes(record), expected, 20000);

    // The terminal opens in the document's folder, not in the home folder.
    host.RealStarts = false;
    host.Env.insert(QStringLiteral("TERMINAL"), script);
    runner.ToolsCmdClick();
    // The explorer folder is empty in this host, so the document's folder is used. It is the
    // second field of the latest entry, after the program.
    QCOMPARE(platform::EncodeFileName(host.Started.last().section(QLatin1Char('|'), 1, 1)), folder);
}

void TestTools::aProgramNamedOutsideUtf8Runs_data()
{
    QTest::addColumn<bool>("command");
    QTest::newRow("started on its own") << false;
    QTest::newRow("command with its output captured") << true;
}

void TestTools::aProgramNamedOutsideUtf8Runs()
{
    // The tool's program lives at Latin-1 "r\xE9c/caf\xE9.sh": it is found and
    // started by those bytes.
    QFETCH(bool, command);
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    // The literal is cut in two because "c" is a hex digit: written together, \xE9c would be read
    // as one escape.
    const QByteArray folder = QFile::encodeName(QDir(dir.path()).canonicalPath()) + "/r\xE9" "c";
    const QByteArray program = folder + "/caf\xE9.sh";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // The script is written under a plain name and then renamed with a C call, which keeps its
    // content and its permission to run.
    QCOMPARE(std::rename(QFile::encodeName(RecordingScript(dir.path(), record)).constData(), program.constData()), 0);

    TFakeToolHost host;
    host.RealStarts = true;
    TToolRunner runner(host);
    runner.UserToolClick({QStringLiteral("Rec"), platform::DecodeFileName(program), dir.path(), QStringLiteral("-x"),
                          command, false});
    // A program that was not found would have left a refusal here.
    QCOMPARE(host.Messages, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(ReadText(record).section(QLatin1Char('\n'), 1), QStringLiteral("[-x]\n"), 20000);
    // Only the captured run is followed to its end, which the host learns through ToolFinished.
    if (command)
        QTRY_COMPARE_WITH_TIMEOUT(host.Finished, 1, 20000);
}

void TestTools::aModifiedDocumentIsOfferedForSavingFirst()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    const QString document = dir.filePath(QStringLiteral("a.htm"));
    QFile(document).open(QIODevice::WriteOnly);

    // Each answer gets a fresh host and runner, so the counters start from zero both times.
    for (bool yes : {false, true}) {
        TFakeToolHost host;
        host.Document = {true, true, document, true};
        host.Answer = yes;
        TToolRunner runner(host);
        runner.UserToolClick({QStringLiteral("Rec"), script, QString(), QStringLiteral("[CurrentDocument]"), false, false});
        QCOMPARE(host.Asked.size(), 1);
        QCOMPARE(host.Saved, yes ? 1 : 0);
        // "No" still runs the tool on the file on disk.
        QCOMPARE(host.Started, QStringList{script + QStringLiteral("||") + document});
    }
}

void TestTools::aMissingProgramIsRefusedWithTheToolsTitle_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("no such file") << "/nonexistent/tool";
    // The shell would be found through the search path, but a tool has to be given with its own
    // path.
    QTest::newRow("bare name on the search path") << "sh";
    // This path exists, so checking for existence alone would not be enough to refuse it.
    QTest::newRow("a folder") << "/tmp";
}

void TestTools::aMissingProgramIsRefusedWithTheToolsTitle()
{
    QFETCH(QString, program);
    TFakeToolHost host;
    TToolRunner runner(host);
    // The command flag is set, so a missed refusal would try to run a child and bring up the
    // message list; the last two checks rule out both kinds of start.
    runner.UserToolClick({QStringLiteral("My tool"), program, QString(), QString(), true, false});
    QCOMPARE(host.Messages, QStringList{"Could not open the file!\r\n\r\nMy tool"});
    QVERIFY(host.Started.isEmpty());
    QCOMPARE(host.MessagesShown, 0);
}

void TestTools::aCommandThatCannotStartSaysWhyAndRestoresTheWarning()
{
    QTemporaryDir dir;
    TFakeToolHost host;
    TToolRunner runner(host);
    // A working folder that does not exist keeps the child from starting.
    runner.RunToolCaptured(QStringLiteral("/bin/true"), dir.filePath(QStringLiteral("gone")), {});
    QCOMPARE(host.Messages.size(), 1);
    // Only the beginning is compared, as the rest is the reason for the failure.
    QVERIFY2(host.Messages.first().startsWith(QLatin1String("Failed to spawn a child, ")), qPrintable(host.Messages.first()));
    // No child will end later and turn the warning on, so a failed start must not leave it off.
    QVERIFY(host.WarnChange);
    QVERIFY(!runner.Pipe().Running());
}

void TestTools::buildRunsInTheProjectFolderAndShowsItsOutput()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    QDir().mkpath(dir.filePath(QStringLiteral("src")));
    TQxProject project;
    project.FileName = dir.filePath(QStringLiteral("p.qxproj"));
    project.Compiler = script;
    // The quotes keep "my app" together: the compiler gets two arguments here, not three.
    project.CompilerArg = QStringLiteral("-O2 \"--name=my app\"");
    project.CompilerInitDir = dir.path();
    // Both files lie below the folder of the project file, so they reach the compiler as "src/main
    // file.c" and "b.c", after its own arguments.
    project.BuildFiles = {dir.filePath(QStringLiteral("src/main file.c")), dir.filePath(QStringLiteral("b.c"))};

    TFakeToolHost host;
    // This row must be gone later, which shows that a build empties the list before its own output
    // appears.
    host.List.addItem(QStringLiteral("old output"));
    TToolRunner runner(host);
    bool finished = false;
    runner.ProjectBuild(project);
    // Wraps the handler the runner has set. The old one is copied into the lambda before it is
    // replaced and is called first, so the flag turns true only after the runner has done its own
    // work.
    runner.Pipe().OnFinished = [&, previous = runner.Pipe().OnFinished] {
        previous();
        finished = true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QCOMPARE(ReadText(record), QDir(dir.path()).canonicalPath()
                                   + QStringLiteral("\n[-O2]\n[--name=my app]\n[src/main file.c]\n[b.c]\n"));
    QCOMPARE(Rows(host.List), QStringList{"ran"});
    QCOMPARE(host.MessagesShown, 1);
    QCOMPARE(host.Finished, 0); // the build is no user tool: nothing reloads

    // A compiler that is not there says so.
    project.Compiler = dir.filePath(QStringLiteral("missing-compiler"));
    runner.ProjectBuild(project);
    // The list holds this one message, so the successful build before it reported nothing.
    QCOMPARE(host.Messages, QStringList{"Failed to spawn a child, No such file or directory"});
}

void TestTools::aBuildStartedWhileAToolRunsGivesTheWarningBack()
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("a.txt"));
    QFile(document).open(QIODevice::WriteOnly);
    TFakeToolHost host;
    host.Document = {true, true, document, false};
    TToolRunner runner(host);
    // The sleep lasts far longer than the test, so the tool is surely still at work when the build
    // starts. The shell takes the document's name as $0 and does nothing with it.
    runner.UserToolClick({QStringLiteral("Slow"), QStringLiteral("/bin/sh"), QString(),
                          QStringLiteral("-c \"sleep 30\" [CurrentDocument]"), true, true});
    QTRY_VERIFY(runner.Pipe().Running());
    QVERIFY(!host.WarnChange);
    TQxProject project;
    // The project file need not exist; its name is what makes the project count as open.
    project.FileName = dir.filePath(QStringLiteral("p.qxproj"));
    project.Compiler = QStringLiteral("/bin/true");
    runner.ProjectBuild(project);
    // Checked without waiting: by the time ProjectBuild returns, the old tool has been stopped and
    // its end reported to the host.
    QCOMPARE(host.Finished, 1);
    QVERIFY(host.Reloaded.isEmpty()); // the stopped tool reloads nothing
    QVERIFY(host.WarnChange);
}

void TestTools::viewAndRunNeedAProject()
{
    TFakeToolHost host;
    // The setting holds a program and an option, which must be split: "my-term" is started and
    // "--hold" leads its arguments.
    host.Env.insert(QStringLiteral("TERMINAL"), QStringLiteral("my-term --hold"));
    TToolRunner runner(host);
    TQxProject project;
    project.Viewer = QStringLiteral("firefox");
    project.ViewerArgs = QStringLiteral("index.html");
    project.ViewerInitDir = QStringLiteral("/srv");
    runner.ProjectView(project);
    runner.ProjectRun(project);
    // The viewer is fully described, yet nothing starts while the project has no file name.
    QVERIFY(host.Started.isEmpty());
    QCOMPARE(host.MessagesShown, 0);

    project.FileName = QStringLiteral("/srv/p.qxproj");
    runner.ProjectView(project);
    QCOMPARE(host.Started, QStringList{"firefox|/srv|index.html"});
    host.Started.clear();
    project.ViewerAsDos = true;
    runner.ProjectView(project);
    QCOMPARE(host.Started,
             QStringList{"my-term|/srv|--hold|-e|sh|-c|\"$0\" \"$@\"; exec \"${SHELL:-/bin/sh}\"|firefox|index.html"});
}

void TestTools::terminalStartsInTheExplorerOrDocumentFolder()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString script = RecordingScript(dir.path(), record);
    QDir().mkpath(dir.filePath(QStringLiteral("explored")));

    TFakeToolHost host;
    host.RealStarts = true;
    host.Env.insert(QStringLiteral("TERMINAL"), script);
    // The explorer's folder and a document are both given, and the explorer's folder has to win.
    host.Explorer = dir.filePath(QStringLiteral("explored"));
    host.Document = {true, true, dir.filePath(QStringLiteral("doc/a.txt")), false};
    TToolRunner runner(host);
    runner.ToolsCmdClick();
    // The terminal gets no arguments, so the record holds the folder line and nothing else.
    QTRY_COMPARE_WITH_TIMEOUT(ReadText(record), QDir(host.Explorer).canonicalPath() + QStringLiteral("\n"), 20000);

    host.RealStarts = false;
    host.Started.clear();
    // With no explorer folder left, the document's folder is next in line.
    host.Explorer.clear();
    QDir().mkpath(dir.filePath(QStringLiteral("doc")));
    runner.ToolsCmdClick();
    QCOMPARE(host.Started, QStringList{script + QLatin1Char('|') + dir.filePath(QStringLiteral("doc"))});
}

void TestTools::browserOpensDocumentsOfBrowserTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a.html") << "a.html" << true;
    // ".h" is found as the beginning of ".html", so a C header opens in the browser as well. ".c"
    // occurs nowhere in the string.
    QTest::newRow("a.h: within .html") << "a.h" << true;
    QTest::newRow("a.c") << "a.c" << false;
    QTest::newRow("a.HTML: case counts") << "a.HTML" << false;
    QTest::newRow("Makefile: no extension") << "Makefile" << false;
}

void TestTools::browserOpensDocumentsOfBrowserTypes()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile(path).open(QIODevice::WriteOnly);
    TFakeToolHost host;
    host.Document = {true, true, path, false};
    TToolRunner runner(host);
    runner.ToolsBrowserClick();
    // A refused type leaves the list empty, with no attempt to open it.
    QCOMPARE(host.Opened, opens ? QStringList{path} : QStringList{});
}

void TestTools::browserOpensANameOutsideUtf8()
{
    // A page whose name's bytes are Latin-1: the address names that file.
    QTemporaryDir dir;
    // fopen takes these bytes unchanged, so the file on disk really has the lone \xE9 in its name.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9 page.html";
    FILE *file = std::fopen(bytes.constData(), "w");
    QVERIFY(file);
    std::fclose(file);
    TFakeToolHost host;
    host.Document = {true, true, platform::DecodeFileName(bytes), false};
    TToolRunner runner(host);
    runner.ToolsBrowserClick();
    QCOMPARE(host.OpenedAddresses.size(), 1);
    QCOMPARE(QByteArray::fromPercentEncoding(host.OpenedAddresses.value(0)), "file://" + bytes);
}

void TestTools::companionProgramsBesideTheExecutable()
{
    QTemporaryDir dir;
    TFakeToolHost host;
    // The folder is still empty, so each of the three programs is missed and named in its own
    // message.
    host.ProgramDir = dir.path();
    TToolRunner runner(host);
    runner.ToolsSyntaxClick();
    runner.ToolsAsciiClick();
    runner.ToolsConvertClick();
    QCOMPARE(host.Messages, (QStringList{"Sorry! But I can not find the Ruleforge.",
                                         "Sorry! But I can not find Qx Glyphscope.",
                                         "Sorry! But I can not find the Transmuter."}));
    // An empty file is enough to be found, and as real starts are off nothing tries to run it.
    QFile ruleforge(dir.filePath(QStringLiteral("ruleforge")));
    QVERIFY(ruleforge.open(QIODevice::WriteOnly));
    ruleforge.close();
    runner.ToolsSyntaxClick();
    // The bar at the end stands before an empty folder, and no arguments follow it.
    QCOMPARE(host.Started, QStringList{ruleforge.fileName() + QLatin1Char('|')});
}

// The host holds a QListWidget, which needs a full application object, unlike the search tests.
QTEST_MAIN(TestTools)
#include "tst_Tools.moc"

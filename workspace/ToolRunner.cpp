/*
 * Starts outside programs for the Tools menu and the project commands, either detached or
 * captured. Captured runs share one pipe: its data goes to the console output, which fills the
 * host's message list, and its finish callback is set anew before each start. A user tool
 * additionally switches the change warning off and may leave a document to reload, so each way
 * such a run ends has to clear that state and call the host's ToolFinished. Starts, lookups and
 * questions go through the host, which lets tests record them.
 */
#include "workspace/ToolRunner.h"

#include "platform/FileNames.h"
#include "platform/ProgramStart.h"
#include "platform/Terminal.h"

#include "workspace/ConsoleOutput.h"
#include "workspace/ConsolePipe.h"
#include "workspace/QxProject.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qx {

namespace {

// Matched case-sensitively and with its brackets, both when looking for it in a template and when
// replacing it.
const QString kCurrentDocument = QStringLiteral("[CurrentDocument]");
const QString sMessages = QStringLiteral("Messages");

// By the name's bytes: QFileInfo looks up another name where they are not UTF-8.
bool FileExists(const QString &name)
{
    // Every kind but Missing counts as existing, so a folder passes too.
    return platform::FileKindOf(name) != platform::TFileKind::Missing;
}

} // namespace

// ---------------------------------------------------------------- host defaults

bool IQxToolHost::StartDetached(const QString &program, const QStringList &arguments, const QString &folder)
{
    return platform::StartDetachedByBytes(program, arguments, folder);
}

bool IQxToolHost::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString IQxToolHost::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath();
}

QString IQxToolHost::Environment(const char *name) const
{
    return qEnvironmentVariable(name);
}

QString IQxToolHost::FindExecutable(const QString &name) const
{
    return QStandardPaths::findExecutable(name);
}

// ---------------------------------------------------------------- arguments

QStringList SplitArgumentTemplate(const QString &parameters)
{
    return QProcess::splitCommand(parameters);
}

QStringList ToolArguments(const QString &parameters, const QString &document)
{
    QStringList arguments;
    for (QString argument : SplitArgumentTemplate(parameters)) {
        // Noted before the replacement, which removes the placeholder. Without a document "-v
        // [CurrentDocument]" gives just "-v", while "--file=[CurrentDocument]" still gives
        // "--file=", because that argument holds other text.
        const bool onlyTheDocument = argument == kCurrentDocument;
        // Done after the split, so a document "/tmp/my file.c" stays one argument despite its
        // blank.
        argument.replace(kCurrentDocument, document);
        // Without a document the placeholder leaves no empty argument behind.
        if (onlyTheDocument && argument.isEmpty())
            continue;
        arguments.append(argument);
    }
    return arguments;
}

QStringList BuildFileArguments(const QStringList &buildFiles, const QString &folder)
{
    QStringList arguments;
    const QDir base(folder);
    for (const QString &file : buildFiles) {
        // With no folder there is nothing to be relative to, and the file is taken as stored.
        QString relative = folder.isEmpty() ? file : base.relativeFilePath(file);
        const qsizetype up = relative.indexOf(QLatin1String(".."));
        // A path that begins with ".." has index 0 and stays whole: "/p/lib/a.c" seen from
        // "/p/build" is "../lib/a.c". Only a later ".." cuts, so with no folder "src/../lib/a.c"
        // becomes "../lib/a.c".
        if (up > 0)
            relative = relative.mid(up);
        arguments.append(relative);
    }
    return arguments;
}

// ---------------------------------------------------------------- runner

TToolRunner::TToolRunner(IQxToolHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    FPipe = new TPipe(this);
    FPipe->setObjectName(QStringLiteral("ToolPipe"));
    // The message list is fetched once, here, so the host must be able to supply it before a
    // runner is built.
    FOutput = new TConsoleOutput(host.MessageList(), this);
    FPipe->OnData = [this](const QByteArray &data) { AppendToolOutput(data); };
}

TToolRunner::~TToolRunner()
{
    // Both callbacks capture this object. They are cut first so that a pipe still alive after this
    // body cannot call into a runner whose members are gone.
    FPipe->OnData = nullptr;
    FPipe->OnFinished = nullptr;
}

void TToolRunner::AppendToolOutput(const QByteArray &data)
{
    FOutput->Append(data);
}

void TToolRunner::UserToolClick(const TToolLaunch &tool)
{
    // Cleared up front, so the early returns and the detached start below leave no reload request
    // behind.
    FToolReload = false;
    FToolReloadFile.clear();

    QString document;
    // The host is asked for the document only when the template uses it; a tool without the
    // placeholder never raises the save question. A hex view leaves the name empty.
    if (tool.Parameters.contains(kCurrentDocument)) {
        const IQxToolHost::TDocumentInfo active = FHost.ActiveDocument();
        if (active.Exists && active.IsText) {
            document = active.FileName;
            // A document never saved has a name that is no file, so it gets the question even when
            // unmodified. Answering no, or a failed save, does not stop the tool: it is started
            // with the name as it was.
            if (!FileExists(document) || active.Modified) {
                const QString title = FHost.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message"));
                const QString text = FHost.Text(sMessages, QStringLiteral("063"),
                                                QStringLiteral("The current document has not been saved. Save it now?"));
                if (FHost.AskYesNo(title, text) && FHost.SaveActiveDocument()) {
                    // A document saved under a new name is handed over by that name.
                    const IQxToolHost::TDocumentInfo saved = FHost.ActiveDocument();
                    if (saved.IsText && FileExists(saved.FileName))
                        document = saved.FileName;
                }
            }
        }
    }

    if (!QFileInfo(tool.Program).isFile()) {
        FHost.ShowMessage(FHost.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                          + QStringLiteral("\r\n\r\n") + tool.Title);
        return;
    }

    // A detached tool gets the document's full name and its own folder, and nothing is captured or
    // reloaded.
    if (!tool.RunAsCommand) {
        FHost.StartDetached(tool.Program, ToolArguments(tool.Parameters, document), tool.Folder);
        return;
    }
    // A command on the document runs in the document's folder and gets its
    // bare name.
    QString folder = tool.Folder;
    QString value = document;
    // For "/home/u/a.c" the folder becomes "/home/u" and the value "a.c". A name that is not
    // absolute keeps the tool's own folder.
    if (!document.isEmpty() && QFileInfo(document).isAbsolute()) {
        folder = QFileInfo(document).absolutePath();
        value = QFileInfo(document).fileName();
    }
    // The reload keeps the full name, since the bare one in value means something only inside the
    // command's folder.
    if (tool.ReloadDocument && !document.isEmpty() && FileExists(document)) {
        FToolReload = true;
        FToolReloadFile = document;
    }
    RunToolCaptured(tool.Program, folder, ToolArguments(tool.Parameters, value));
}

void TToolRunner::RunToolCaptured(const QString &program, const QString &folder, const QStringList &arguments)
{
    if (program.isEmpty())
        return;
    // The command may rewrite open files without being asked about them.
    FHost.SetWarnChange(false);
    FOutput->Clear();
    FHost.ShowMessages();
    FPipe->InitDir = folder;
    FToolRunning = true;
    // Reads the reload name before clearing the flag, because ReloadFile gives an empty string
    // once the flag is off. The host is called last, when the runner's own state is already that
    // of an ended tool.
    auto finished = [this] {
        FToolRunning = false;
        FOutput->Finish();
        const QString reload = ReloadFile();
        FToolReload = false;
        FToolReloadFile.clear();
        FHost.ToolFinished(reload);
    };
    // Set before Execute, so the end event of this run cannot reach the callback of the run
    // before.
    FPipe->OnFinished = finished;
    try {
        FPipe->Execute(program, arguments);
    } catch (const EQxPipeError &error) {
        // No finish callback is relied on after a failed start, so the same cleanup happens here,
        // without a reload. ToolFinished also puts the change warning back before the message is
        // shown.
        FToolRunning = false;
        FToolReload = false;
        FToolReloadFile.clear();
        FHost.ToolFinished(QString());
        FHost.ShowMessage(error.Message());
    }
}

void TToolRunner::AbandonRunningTool()
{
    // The pipe stops the tool's child without its end event: the tool's end
    // is handled here, without the reload, so the change warning comes back.
    if (!FToolRunning)
        return;
    FToolRunning = false;
    FToolReload = false;
    FToolReloadFile.clear();
    FHost.ToolFinished(QString());
}

void TToolRunner::ProjectBuild(const TQxProject &project)
{
    if (project.FileName.isEmpty())
        return;
    // The compiler's own arguments come first, then the files: "-o app" with one build file
    // "main.c" gives "-o", "app", "main.c".
    const QStringList arguments = SplitArgumentTemplate(project.CompilerArg)
                                  + BuildFileArguments(project.BuildFiles, project.CompilerInitDir);
    // Must come before OnFinished is replaced below: the new callback only finishes the output and
    // would leave the tool's running flag and the change warning as they were.
    AbandonRunningTool();
    FOutput->Clear();
    FHost.ShowMessages();
    FPipe->InitDir = project.CompilerInitDir;
    FPipe->OnFinished = [this] { FOutput->Finish(); };
    try {
        FPipe->Execute(project.Compiler, arguments);
    } catch (const EQxPipeError &error) {
        FHost.ShowMessage(error.Message());
    }
}

void TToolRunner::ProjectView(const TQxProject &project)
{
    if (project.FileName.isEmpty() || project.Viewer.isEmpty())
        return;
    const QStringList arguments = SplitArgumentTemplate(project.ViewerArgs);
    if (!project.ViewerAsDos) {
        FHost.StartDetached(project.Viewer, arguments, project.ViewerInitDir);
        return;
    }
    // In a terminal that stays open: the viewer and its arguments reach the
    // shell as positional parameters, never as script text.
    QStringList command = platform::TerminalRunning(TerminalCommand(), project.Viewer, arguments);
    // The list's first entry is the program, the rest are its arguments.
    const QString program = command.takeFirst();
    FHost.StartDetached(program, command, project.ViewerInitDir);
}

void TToolRunner::ProjectRun(const TQxProject &project)
{
    // The view does not wait for the build.
    ProjectBuild(project);
    ProjectView(project);
}

QStringList TToolRunner::TerminalCommand() const
{
    // Both lookups go through the host, so an overriding host decides which terminal is found.
    return platform::TerminalCommand(FHost.Environment("TERMINAL"),
                                     [this](const QString &name) { return FHost.FindExecutable(name); });
}

void TToolRunner::ToolsCmdClick()
{
    QString folder = FHost.ExplorerFolder();
    if (folder.isEmpty()) {
        const IQxToolHost::TDocumentInfo active = FHost.ActiveDocument();
        // An unsaved document's "*name" is not absolute and gives no folder.
        if (active.Exists && QFileInfo(active.FileName).isAbsolute())
            folder = QFileInfo(active.FileName).absolutePath();
    }
    // An explorer folder that no longer exists leads straight to the home folder; the document's
    // folder is tried only when the explorer gave none.
    if (folder.isEmpty() || platform::FileKindOf(folder) != platform::TFileKind::Folder)
        folder = QDir::homePath();
    QStringList terminal = TerminalCommand();
    const QString program = terminal.takeFirst();
    if (!FHost.StartDetached(program, terminal, folder))
        FHost.ShowMessage(QStringLiteral("Could not start the terminal program \"%1\".").arg(program));
}

void TToolRunner::ToolsBrowserClick()
{
    const IQxToolHost::TDocumentInfo active = FHost.ActiveDocument();
    if (!active.Exists || !active.IsText || !QFileInfo(active.FileName).isFile())
        return;
    const QString name = QFileInfo(active.FileName).fileName();
    // From the last dot on, dot included: "a.b.html" gives ".html". A name without a dot has no
    // type to look up.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    // A plain substring test: ".h" counts, as it occurs within ".html".
    if (FHost.BrowserExtensions().contains(name.mid(dot)))
        FHost.OpenUrl(QUrl::fromLocalFile(QFileInfo(active.FileName).absoluteFilePath()));
}

void TToolRunner::StartCompanion(const QString &file, const QString &key, const QString &def)
{
    // Looked for only beside the running program, not on the search path. When it is absent, the
    // message under key is shown, with def as its fallback text.
    const QString path = FHost.ProgramFolder() + QLatin1Char('/') + file;
    if (QFileInfo(path).isFile())
        FHost.StartDetached(path, {}, QString());
    else
        FHost.ShowMessage(FHost.Text(sMessages, key, def));
}

void TToolRunner::ToolsSyntaxClick()
{
    StartCompanion(QStringLiteral("ruleforge"), QStringLiteral("004"),
                   QStringLiteral("Sorry! But I can not find the Ruleforge."));
}

void TToolRunner::ToolsAsciiClick()
{
    StartCompanion(QStringLiteral("glyphscope"), QStringLiteral("005"),
                   QStringLiteral("Sorry! But I can not find Qx Glyphscope."));
}

void TToolRunner::ToolsConvertClick()
{
    StartCompanion(QStringLiteral("transmuter"), QStringLiteral("006"),
                   QStringLiteral("Sorry! But I can not find the Transmuter."));
}

void TToolRunner::ToolsCharmapClick()
{
    // Tried in this order; the first one found is started and ends the search.
    for (const char *name : {"gucharmap", "kcharselect"}) {
        const QString found = FHost.FindExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            FHost.StartDetached(found, {}, QString());
            return;
        }
    }
    FHost.ShowMessage(QStringLiteral("No character map program (gucharmap or kcharselect) is installed."));
}

} // namespace qx

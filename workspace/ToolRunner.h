#pragma once

// User tools, the terminal, the browser and companion programs of the Tools
// menu, and the project's build and view commands. Captured commands run
// through the one TPipe and write their output into the message list.

#include <QObject>
#include <QString>
#include <QStringList>

class QListWidget;
class QUrl;

namespace qx {

class TConsoleOutput;
class TPipe;
struct TQxProject;

// What a user tool needs to run; the tools list's record maps onto it.
struct TToolLaunch
{
    QString Title;      // shown in messages
    QString Program;    // path of the executable
    QString Folder;     // working folder; empty: the program's own
    QString Parameters; // argument template; may hold "[CurrentDocument]"
    bool RunAsCommand = false;   // output captured into the message list
    bool ReloadDocument = false; // the document is read again when the command ends
};

// What the tools ask of the main window. The starting and opening routines
// have real defaults; tests override them to record what would start.
class IQxToolHost
{
public:
    virtual ~IQxToolHost() = default;

    struct TDocumentInfo
    {
        bool Exists = false;   // a document tab is active
        bool IsText = false;   // its control is a text editor (else a hex view)
        QString FileName;      // "*name" for a document never saved
        bool Modified = false;
    };
    virtual TDocumentInfo ActiveDocument() const = 0;
    // Saves the active document (Save As for one without a file); false when
    // it was not saved.
    virtual bool SaveActiveDocument() = 0;
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
    virtual void ShowMessage(const QString &text) = 0;
    // The message list and its showing (message area visible, its first page).
    virtual QListWidget *MessageList() = 0;
    virtual void ShowMessages() = 0;
    // The change warning is off while a captured command runs.
    virtual void SetWarnChange(bool on) = 0;
    // A captured tool has ended: reloads `reloadFile` into the active
    // document when it is not empty, and puts the change warning back.
    virtual void ToolFinished(const QString &reloadFile) = 0;
    // The folder of the explorer panel on the active side tab; empty when
    // that tab is no explorer.
    virtual QString ExplorerFolder() const = 0;
    // The browser extension list (".shtml .html ...").
    virtual QString BrowserExtensions() const = 0;

    virtual bool StartDetached(const QString &program, const QStringList &arguments, const QString &folder);
    virtual bool OpenUrl(const QUrl &url);
    // The folder of the running program.
    virtual QString ProgramFolder() const;
    virtual QString Environment(const char *name) const;
    // An executable found on the search path, or empty.
    virtual QString FindExecutable(const QString &name) const;
};

// The argument template cut into arguments: blanks separate, double quotes
// group ("a b" is one argument; three double quotes make a literal one).
QStringList SplitArgumentTemplate(const QString &parameters);
// The template's arguments with every "[CurrentDocument]" replaced by
// `document` inside its argument, so a path with blanks or ";" stays one
// argument and no shell ever sees it.
QStringList ToolArguments(const QString &parameters, const QString &document);
// The build command's file arguments: each build file relative to `folder`;
// a relative path holding ".." loses what comes before its first "..".
QStringList BuildFileArguments(const QStringList &buildFiles, const QString &folder);

class TToolRunner : public QObject
{
    Q_OBJECT
public:
    TToolRunner(IQxToolHost &host, QObject *parent = nullptr);
    ~TToolRunner() override;

    // A tool of the Tools menu.
    void UserToolClick(const TToolLaunch &tool);
    // Runs `program` with its output captured into the message list;
    // nothing when `program` is empty. Failing to start shows the reason.
    void RunToolCaptured(const QString &program, const QString &folder, const QStringList &arguments);
    // Open Cmd Prompt: a terminal in the explorer's or the document's folder.
    void ToolsCmdClick();
    // Opens the active document in the web browser when its type is one.
    void ToolsBrowserClick();
    // The companion programs beside the executable: Ruleforge and the two
    // that are not part of this build, and the character map.
    void ToolsSyntaxClick();
    void ToolsAsciiClick();
    void ToolsConvertClick();
    void ToolsCharmapClick();

    // The project commands; nothing without a project file name.
    void ProjectBuild(const TQxProject &project);
    void ProjectView(const TQxProject &project);
    void ProjectRun(const TQxProject &project);

    // The terminal program and its options: $TERMINAL, else
    // x-terminal-emulator, else xterm.
    QStringList TerminalCommand() const;
    TPipe &Pipe() { return *FPipe; }
    TConsoleOutput &Output() { return *FOutput; }
    // The document a running tool reloads when it ends (empty: none).
    QString ReloadFile() const { return FToolReload ? FToolReloadFile : QString(); }

private:
    void StartCompanion(const QString &file, const QString &key, const QString &def);
    void AppendToolOutput(const QByteArray &data);
    void AbandonRunningTool();

    IQxToolHost &FHost;
    TPipe *FPipe = nullptr;
    TConsoleOutput *FOutput = nullptr;
    bool FToolReload = false;
    QString FToolReloadFile;
    bool FToolRunning = false; // a captured user tool has not ended yet
};

} // namespace qx

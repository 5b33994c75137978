/*
 * Connects the tool runner, two explorer panels and the project panel to the main window. A nested
 * host class implements the interfaces these parts expect and forwards their requests to the
 * window, or to the runner for project commands. Install must come first: it stores the window,
 * builds the hosts and the runner, connects the actions and registers panel factories. The forms
 * exist only once their factories have run, so the methods that use them test for null or ask the
 * window for the panel first.
 */
#include "workspace/WorkspaceFeature.h"
#include "workspace/WorkspaceCommandTable.h"

#include "workspace/Explorer.h"
#include "workspace/ProjectPanel.h"
#include "localfiles/ShellControls.h"
#include "workspace/ToolRunner.h"

#include <QAction>
#include <QFileInfo>
#include <QTreeWidget>

#include <functional>

namespace qx {

namespace {

const QString sWindow = QStringLiteral("Window");

} // namespace

// The window as the tools', the explorers' and the project panel's host.
class TQxWorkspaceFeature::THosts : public IQxToolHost, public IQxExplorerHost, public IQxProjectHost
{
public:
    // Keeps references only, so both the feature and the window must outlive the hosts.
    THosts(TQxWorkspaceFeature &feature, IQxMainWindow &window) : FFeature(feature), FWindow(window) {}

    // Shared by the three hosts.
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        // One body overrides the function of the same signature in each of the bases that declare
        // it.
        return FWindow.Text(section, key, def);
    }
    void OpenFile(const QString &path) override { FWindow.OpenFile(path); }

    // IQxToolHost
    TDocumentInfo ActiveDocument() const override
    {
        const TQxDocumentState state = FWindow.ActiveDocumentState();
        TDocumentInfo info;
        info.Exists = state.Exists;
        info.IsText = state.IsText;
        info.FileName = state.FileName;
        info.Modified = state.Modified;
        return info;
    }
    bool SaveActiveDocument() override { return FWindow.SaveActive(); }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        // Only an explicit yes counts; closing the box in some other way is taken as no.
        return FWindow.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void ShowMessage(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    QListWidget *MessageList() override { return FWindow.MessageList(); }
    void ShowMessages() override { FWindow.ShowMessages(); }
    void SetWarnChange(bool on) override { FWindow.SetWarnChange(on); }
    void ToolFinished(const QString &reloadFile) override { FWindow.ToolFinished(reloadFile); }
    QString ExplorerFolder() const override
    {
        // The first explorer that is shown decides. If panel 1 is shown but has no form yet, the
        // answer is empty and panel 2 is not asked.
        for (int which : {1, 2})
            if (FWindow.PanelShown(which == 1 ? panels::ExplorerForm1 : panels::ExplorerForm2)) {
                const TQxExplorerForm *explorer = FFeature.Explorer(which);
                return explorer ? explorer->Directory() : QString();
            }
        return {};
    }
    QString BrowserExtensions() const override { return FWindow.BrowserExtensions(); }

    // IQxExplorerHost
    QString DataFolder() const override { return FWindow.DataFolderPath(); }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.ReadSetting(section, key, def);
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        return FWindow.Prompts().WideInputQuery(caption, prompt, value, false);
    }
    // An overload beside the tools' one-argument ShowMessage; the last argument makes no
    // difference here.
    void ShowMessage(const QString &title, const QString &text, bool) override { FWindow.MsgBox(title, text, mbOK); }
    void SetSelectedSideFile(const QString &path) override { FWindow.SetSideOpenFile(path); }

    // IQxProjectHost
    // The window's open routine hands a project file to the project panel and
    // enters it in the recent files.
    void OpenProject(const QString &path) override { FWindow.OpenFile(path); }
    void ShowError(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    // Runner() is used without a null test: Install creates the runner before it places the
    // project panel that sends these requests.
    void Build(const TQxProject &project) override { FFeature.Runner()->ProjectBuild(project); }
    void View(const TQxProject &project) override { FFeature.Runner()->ProjectView(project); }
    void Run(const TQxProject &project) override { FFeature.Runner()->ProjectRun(project); }

    // The tool runner, reaching the window through these hosts.
    std::unique_ptr<TToolRunner> Runner;

private:
    TQxWorkspaceFeature &FFeature;
    IQxMainWindow &FWindow;
};

TQxWorkspaceFeature::TQxWorkspaceFeature() = default;

// Defined here, where THosts is a complete type, as destroying a unique_ptr to it requires.
TQxWorkspaceFeature::~TQxWorkspaceFeature() = default;

void TQxWorkspaceFeature::RegisterCommands(TQxCommandRegistry &commands)
{
    RegisterToolCommands(commands);
}

void TQxWorkspaceFeature::Install(IQxMainWindow &window)
{
    // Set before anything else, since the panel factories read settings and reach the side bar
    // through it.
    FWindow = &window;
    FHosts = std::make_unique<THosts>(*this, window);
    // The runner asks its host for the message list while it is being built, so the window must
    // already have one.
    FHosts->Runner = std::make_unique<TToolRunner>(static_cast<IQxToolHost &>(*FHosts));
    FHosts->Runner->setObjectName(QStringLiteral("ToolRunner"));
    TToolRunner *runner = FHosts->Runner.get();
    // Pairs each command id with the runner method that carries it out; the ids are those of
    // RegisterToolCommands.
    const std::pair<const char *, void (TToolRunner::*)()> commands[] = {
        {cmd::workspace::OpenCmd, &TToolRunner::ToolsCmdClick},
        {cmd::workspace::OpenInBrowser, &TToolRunner::ToolsBrowserClick},
        {cmd::workspace::OpenRuleforge, &TToolRunner::ToolsSyntaxClick},
        {cmd::workspace::OpenGlyphscope, &TToolRunner::ToolsAsciiClick},
        {cmd::workspace::OpenTransmuter, &TToolRunner::ToolsConvertClick},
        {cmd::workspace::OpenWinCharmap, &TToolRunner::ToolsCharmapClick},
    };
    for (const auto &[name, command] : commands)
        if (QAction *action = window.Action(QString::fromLatin1(name))) {
            // The specs leave enabling to the owner, so it is done here. An id for which the
            // window has no action is skipped.
            action->setEnabled(true);
            // With the runner as receiver, Qt drops the connection when the runner is destroyed.
            QObject::connect(action, &QAction::triggered, runner, command);
        }
    // Only a factory is handed over, and it captures this feature, which must therefore live as
    // long as the window may call it.
    window.PlacePanel(TQxPanelPlace::SideTabs, panels::ExplorerForm1, QStringLiteral("Explorer"),
                      [this](QWidget *host) { return MakeExplorerPanel(1, host); });
    window.PlacePanel(TQxPanelPlace::SideTabs, panels::ExplorerForm2, QStringLiteral("Explorer 2"),
                      [this](QWidget *host) { return MakeExplorerPanel(2, host); });
    window.PlacePanel(TQxPanelPlace::SideTabs, panels::ProjectForm, QStringLiteral("Project"),
                      [this](QWidget *host) { return MakeProjectPanel(host); });
}

std::unique_ptr<IQxPanel> TQxWorkspaceFeature::MakeProjectPanel(QWidget *host)
{
    auto *form = new TProjectForm(*FHosts, host);
    form->setObjectName(panels::ProjectForm);
    // Remembered so that the project methods below can reach the form; null until this factory has
    // run.
    FProject = form;
    // The side bar's Load opens the selected file node.
    QObject::connect(form->ProjectTree, &QTreeWidget::currentItemChanged, form,
                     [this, form] { FWindow->SetSideOpenFile(form->SelectedFile()); });
    // Bars are raised without an active skin.
    return std::make_unique<TQxFormPanel<TProjectForm>>(form, [this](TProjectForm &f, const TQxPanelColors &colors) {
        f.ApplyColors(colors.StartColor, colors.EndColor, !FWindow->SkinShown());
    });
}

void TQxWorkspaceFeature::UpdateActions()
{
    // An outside browser opens the saved file of a page.
    if (QAction *browser = FWindow ? FWindow->Action(cmd::workspace::OpenInBrowser) : nullptr) {
        const TQxDocumentState state = FWindow->ActiveDocumentState();
        browser->setEnabled(state.Browsable && QFileInfo(state.FileName).isFile());
    }
}

std::unique_ptr<IQxPanel> TQxWorkspaceFeature::MakeExplorerPanel(int which, QWidget *host)
{
    auto *form = new TQxExplorerForm(*FHosts, host);
    form->setObjectName(which == 1 ? panels::ExplorerForm1 : panels::ExplorerForm2);
    // Each explorer restores its own folder, from "ExplPath1" or "ExplPath2"; the empty default
    // stands for no stored folder.
    form->RestoreFolder(FWindow->ReadSetting(sWindow, QStringLiteral("ExplPath%1").arg(which), QString()));
    (which == 1 ? FExplorer1 : FExplorer2) = form;
    // A theme without a valid second colour gets the start colour twice.
    return std::make_unique<TQxFormPanel<TQxExplorerForm>>(form, [](TQxExplorerForm &f, const TQxPanelColors &colors) {
        f.ApplyColors(colors.StartColor, colors.Color.isValid() ? colors.Color : colors.StartColor);
    });
}

TToolRunner *TQxWorkspaceFeature::Runner() const
{
    return FHosts ? FHosts->Runner.get() : nullptr;
}

TQxExplorerForm *TQxWorkspaceFeature::Explorer(int which) const
{
    // Numbers other than 1 and 2 give null, as does a panel not made yet.
    return which == 1 ? FExplorer1 : which == 2 ? FExplorer2 : nullptr;
}

TProjectForm *TQxWorkspaceFeature::Project() const
{
    return FProject;
}

void TQxWorkspaceFeature::RunUserTool(const TQxToolCall &tool)
{
    // The fields are filled by position, so their order must match TToolLaunch. Four of them are
    // strings in a row, and swapping two would still compile.
    if (TToolRunner *runner = Runner())
        runner->UserToolClick({tool.Title, tool.Program, tool.Folder, tool.Parameters, tool.RunAsCommand, tool.Reload});
}

void TQxWorkspaceFeature::LoadProject(const QString &fileName)
{
    if (!FWindow)
        return;
    // Called for its side effect: asking for the panel makes it if needed, and its factory sets
    // FProject. The test below covers a window that made none.
    FWindow->Panel(panels::ProjectForm);
    if (!FProject)
        return;
    FProject->LoadProject(fileName);
    FWindow->ShowPanel(panels::ProjectForm);
}

bool TQxWorkspaceFeature::HoldsProject() const
{
    // The panel may exist without a project; an empty file name marks that state.
    return FProject && !FProject->Project.FileName.isEmpty();
}

QString TQxWorkspaceFeature::CurrentProjectName() const
{
    // The project lives on its panel, made now when it was never shown.
    if (FWindow)
        FWindow->Panel(panels::ProjectForm);
    return HoldsProject() ? FProject->Project.FileName : QString();
}

QStringList TQxWorkspaceFeature::ProjectFiles() const
{
    // Unlike CurrentProjectName, this does not make the panel, so the list is empty until
    // something else has.
    return HoldsProject() ? FProject->Project.Files : QStringList();
}

bool TQxWorkspaceFeature::SaveProjectAs()
{
    // False both when there is no project and when the form's own save reports failure.
    return HoldsProject() && FProject->SaveProjectAs();
}

void TQxWorkspaceFeature::RefreshExplorerFiles()
{
    // An explorer whose panel was never made is null and has nothing to refresh.
    for (TQxExplorerForm *explorer : {Explorer(1), Explorer(2)})
        if (explorer)
            explorer->ShellListView1->Update();
}

QString TQxWorkspaceFeature::ExplorerPath(int which) const
{
    // Answers for a hidden explorer too, whereas the hosts' ExplorerFolder looks only at one that
    // is shown.
    const TQxExplorerForm *explorer = Explorer(which);
    return explorer ? explorer->Directory() : QString();
}

} // namespace qx

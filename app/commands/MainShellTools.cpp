// The tools and file panels installed into the main window, each reaching
// back through a small host.

#include "app/commands/MainShellTools.h"
#include "app/commands/UserTools.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "app/settings/ScrivoConstants.h"
#include "workspace/Explorer.h"
#include "workspace/ProjectPanel.h"
#include "workspace/ShellControls.h"
#include "workspace/ToolRunner.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <type_traits>

namespace qx {

namespace {

const QString sWindow = QStringLiteral("Window");

// The window as the tool runner sees it: which document a tool works on, where its output goes and
// what is reloaded afterwards. It lives inside TToolRunnerHolder, next to the runner that uses it.
class TMainToolHost : public IQxToolHost
{
public:
    explicit TMainToolHost(TMainForm &form) : FForm(form) {}

    TDocumentInfo ActiveDocument() const override
    {
        // With no active document the default info goes back and none of its fields are filled in.
        // IsText tells a document with a text editor from one without.
        TDocumentInfo info;
        if (TDocumentTab *document = FForm.ActiveDocument()) {
            info.Exists = true;
            info.IsText = document->Memo() != nullptr;
            info.FileName = document->FileName();
            info.Modified = document->Modified();
        }
        return info;
    }
    bool SaveActiveDocument() override { return FForm.FileSaveClick(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        return FForm.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void ShowMessage(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    QListWidget *MessageList() override { return FForm.MessageListBox; }
    void ShowMessages() override
    {
        // Tool output goes to the first page, which is selected before the panel is shown.
        FForm.ElMessagePageControl->setCurrentIndex(0);
        FForm.ShowMessagePanel(true);
    }
    void SetWarnChange(bool on) override { FForm.SetWarnChange(on); }
    void ToolFinished(const QString &reloadFile) override
    {
        // An empty name means the tool asked for no particular file, so none is noted.
        // ReloadAfterTool runs in both cases.
        if (!reloadFile.isEmpty())
            FForm.SetReloadAfterTool(reloadFile);
        FForm.ReloadAfterTool();
    }
    QString ExplorerFolder() const override
    {
        // Side pages count from 0 and explorers from 1, so page 0 gives explorer 1 and page 1
        // gives explorer 2. On other pages, or when that explorer has not been made yet, the
        // folder is empty.
        const int page = FForm.PageSideControl->currentIndex();
        if (page != 0 && page != 1)
            return {};
        const TQxExplorerForm *explorer = ExplorerPanel(FForm, page + 1);
        return explorer ? explorer->Directory() : QString();
    }
    QString BrowserExtensions() const override { return QString::fromUtf16(kBrowserExtensions); }

private:
    TMainForm &FForm;
};

// The window as both explorer panels see it. One instance, held by TShellWorkspaceServices, serves
// the two of them, so nothing here may depend on which explorer is calling.
class TMainExplorerHost : public IQxExplorerHost
{
public:
    explicit TMainExplorerHost(TMainForm &form) : FForm(form) {}
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    QString DataFolder() const override { return FForm.DataFolderPath(); }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        TSettingsIni *settings = FForm.Settings();
        // Without settings the default is returned, so RestoreFolder receives an empty path when
        // the window has no settings.
        return settings ? settings->ReadString(section, key, def) : def;
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        return FForm.Prompts().WideInputQuery(caption, prompt, value, false);
    }
    // The last argument is ignored, and the message box looks the same whatever the panel passes.
    void ShowMessage(const QString &title, const QString &text, bool) override { FForm.MsgBox(title, text, mbOK); }
    void OpenFile(const QString &path) override { FForm.OpenFile(path, false, false); }
    void SetSelectedSideFile(const QString &path) override { FForm.SetSideOpenFile(path); }

private:
    TMainForm &FForm;
};

// The window as the project panel sees it. Files and projects go through the window's open
// routine, while build, view and run go to the tool runner.
class TMainProjectHost : public IQxProjectHost
{
public:
    explicit TMainProjectHost(TMainForm &form) : FForm(form) {}
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    void OpenFile(const QString &path) override { FForm.OpenFile(path, false, false); }
    // The window's open routine hands a project file to the project panel and
    // enters it in the recent files.
    void OpenProject(const QString &path) override { FForm.OpenFile(path, false, false); }
    void ShowError(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    // The runner is looked up at the time of the call because InstallShellTools creates this host
    // before the runner exists. These three commands therefore work only once that method has
    // finished.
    void Build(const TQxProject &project) override { ShellToolRunner(FForm)->ProjectBuild(project); }
    void View(const TQxProject &project) override { ShellToolRunner(FForm)->ProjectView(project); }
    void Run(const TQxProject &project) override { ShellToolRunner(FForm)->ProjectRun(project); }

private:
    TMainForm &FForm;
};

// A panel of this unit on its side tab. The wrapped services' own panel of
// that tab (a placeholder) stays behind it and still gets the hooks.
template <typename TForm>
class TShellPanel : public IQxPanel
{
public:
    TShellPanel(TForm *form, std::unique_ptr<IQxPanel> behind, std::function<bool()> raised = {})
        : FForm(form), FBehind(std::move(behind)), FRaised(std::move(raised))
    {
    }
    // The form in front is the panel's widget; the one behind is not handed out.
    QWidget *Widget() override { return FForm; }
    void ApplyLanguage() override
    {
        if (FBehind)
            FBehind->ApplyLanguage();
        if (FForm)
            FForm->ApplyLanguage();
    }
    void ApplyColors(const TQxPanelColors &colors) override
    {
        if (FBehind)
            FBehind->ApplyColors(colors);
        if (!FForm)
            return;
        // The two kinds of form take different arguments, so the choice has to be made at compile
        // time. The project form also gets the raised flag, which is false when no function was
        // given. The explorer gets a second colour, and StartColor stands in when Color is not
        // valid.
        if constexpr (std::is_same_v<TForm, TProjectForm>)
            FForm->ApplyColors(colors.StartColor, colors.EndColor, FRaised && FRaised());
        else
            FForm->ApplyColors(colors.StartColor, colors.Color.isValid() ? colors.Color : colors.StartColor);
    }

private:
    // The form is a widget that can be destroyed before this object. The pointer then turns null,
    // and the language and colour calls skip it.
    QPointer<TForm> FForm;
    std::unique_ptr<IQxPanel> FBehind;
    std::function<bool()> FRaised;
};

// The workspace services with the explorer and project panels of this unit
// in front; everything else goes to the services it wraps.
class TShellWorkspaceServices : public IQxWorkspaceServices
{
public:
    // Takes over the wrapped services for good. Both hosts are members, so they last as long as
    // this object, and the forms made in CreatePanel refer to them.
    TShellWorkspaceServices(TMainForm &form, std::unique_ptr<IQxWorkspaceServices> inner)
        : FForm(form), FInner(std::move(inner)), FExplorerHost(form), FProjectHost(form)
    {
    }

    // The wrapped services are asked first for every kind of panel. Only the two explorers and the
    // project panel can be replaced here, and only when the answer is null or a placeholder.
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override
    {
        std::unique_ptr<IQxPanel> inner = FInner->CreatePanel(kind, host);
        const bool mine = kind == TQxPanelKind::ExplorerForm1 || kind == TQxPanelKind::ExplorerForm2
                          || kind == TQxPanelKind::ProjectForm;
        // A real panel of the wrapped services wins; a placeholder gives way.
        if (!mine || (inner && !dynamic_cast<TQxNullPanel *>(inner.get())))
            return inner;
        // Only the placeholder's widget goes, making room for the form built below. The panel
        // object itself is handed to TShellPanel as the one behind.
        if (inner)
            delete inner->Widget();
        if (kind == TQxPanelKind::ProjectForm) {
            auto *form = new TProjectForm(FProjectHost, host);
            form->setObjectName(PanelObjectName(kind));
            // Remembered so that LoadProject, CurrentProjectName and SaveProjectAs can reach the
            // form later.
            FProject = form;
            // The side bar's Open opens the selected file node.
            QObject::connect(form->ProjectTree, &QTreeWidget::currentItemChanged, form,
                             [this, form] { FForm.SetSideOpenFile(form->SelectedFile()); });
            // Bars are raised without an active skin.
            return std::make_unique<TShellPanel<TProjectForm>>(form, std::move(inner), [this] {
                // Missing settings count as skins enabled. With SkinEnabled off the bars are
                // raised whatever the skin says; with it on they are raised only while no skin is
                // active. The function runs at each ApplyColors, so a changed setting takes effect
                // at the next colouring.
                TSettingsIni *settings = FForm.Settings();
                const bool enabled = !settings || settings->ReadBool(QStringLiteral("Customize"), QStringLiteral("SkinEnabled"), true);
                return !enabled || !FForm.Skin().Active();
            });
        }
        const int which = kind == TQxPanelKind::ExplorerForm1 ? 1 : 2;
        auto *form = new TQxExplorerForm(FExplorerHost, host);
        form->setObjectName(PanelObjectName(kind));
        // Each explorer keeps its own folder, under ExplPath1 or ExplPath2 in the Window section.
        form->RestoreFolder(FExplorerHost.ReadSetting(sWindow, QStringLiteral("ExplPath%1").arg(which), QString()));
        (which == 1 ? FExplorer1 : FExplorer2) = form;
        return std::make_unique<TShellPanel<TQxExplorerForm>>(form, std::move(inner));
    }

    // Numbers other than 1 and 2 give null, as does an explorer that has not been created or is
    // already destroyed.
    TQxExplorerForm *Explorer(int which) const { return which == 1 ? FExplorer1 : which == 2 ? FExplorer2 : nullptr; }
    TProjectForm *Project() const { return FProject; }

    void Startup() override { FInner->Startup(); }
    void Shutdown() override { FInner->Shutdown(); }
    bool MacroRecording() const override { return FInner->MacroRecording(); }
    bool ConfirmStopMacroRecording() override { return FInner->ConfirmStopMacroRecording(); }
    void BuildToolsMenu(QMenu *toolsMenu) override { FInner->BuildToolsMenu(toolsMenu); }
    void BuildSpellLanguageMenu(QMenu *menu) override { FInner->BuildSpellLanguageMenu(menu); }
    int ClipUpperHeight() const override { return FInner->ClipUpperHeight(); }

    void LoadProject(const QString &fileName) override
    {
        // FProject is set only by CreatePanel, so the window is asked for the panel before the
        // pointer is tested. If there is still no form, because the wrapped services supplied a
        // real panel, the project goes to them.
        FForm.Panel(TQxPanelKind::ProjectForm);
        if (!FProject)
            return FInner->LoadProject(fileName);
        FProject->LoadProject(fileName);
        // The project tab comes to the front after the project has been loaded.
        FForm.PageSideControl->setCurrentWidget(FForm.TabProject);
    }
    // The project of this panel when it holds one, else the wrapped services'.
    QString CurrentProjectName() const override
    {
        // A project form without a file name counts as empty, and the question passes to the
        // wrapped services. SaveProjectAs below decides the same way, so both speak of the same
        // project.
        return HoldsProject() ? FProject->Project.FileName : FInner->CurrentProjectName();
    }
    bool SaveProjectAs() override { return HoldsProject() ? FProject->SaveProjectAs() : FInner->SaveProjectAs(); }
    void RefreshExplorerFiles() override
    {
        // Either explorer may be missing. The wrapped services are told as well, since an explorer
        // may be one of theirs.
        for (TQxExplorerForm *explorer : {Explorer(1), Explorer(2)})
            if (explorer)
                explorer->ShellListView1->Update();
        FInner->RefreshExplorerFiles();
    }
    QString ExplorerPath(int which) const override
    {
        const TQxExplorerForm *explorer = Explorer(which);
        return explorer ? explorer->Directory() : FInner->ExplorerPath(which);
    }

private:
    // Tests the pointer before the name, so it may be called before the project panel exists.
    bool HoldsProject() const { return FProject && !FProject->Project.FileName.isEmpty(); }

    TMainForm &FForm;
    std::unique_ptr<IQxWorkspaceServices> FInner;
    TMainExplorerHost FExplorerHost;
    TMainProjectHost FProjectHost;
    // The forms are created under the host widget passed to CreatePanel, so these pointers do not
    // own them. They turn null when a form is destroyed, which the null checks above rely on.
    QPointer<TQxExplorerForm> FExplorer1, FExplorer2;
    QPointer<TProjectForm> FProject;
};

// Owns the tool host beside the runner, both living as long as the window.
class TToolRunnerHolder : public QObject
{
    Q_OBJECT
public:
    explicit TToolRunnerHolder(TMainForm &form) : QObject(&form), FHost(form)
    {
        // The object names are how the rest of this unit finds things again: ShellServices looks
        // for ShellTools and ShellToolRunner looks for ToolRunner. Renaming one here without the
        // other makes the lookup return null.
        setObjectName(QStringLiteral("ShellTools"));
        Runner = new TToolRunner(FHost, this);
        Runner->setObjectName(QStringLiteral("ToolRunner"));
    }
    TToolRunner *Runner = nullptr;
    // The window owns these services among its options.
    TShellWorkspaceServices *Services = nullptr;

private:
    // A member rather than a separate object, so it is already built when the constructor body
    // passes it to the runner.
    TMainToolHost FHost;
};

// Finds the services through the holder, since the window's options know them only by their
// interface. Null until InstallShellTools has created the holder.
TShellWorkspaceServices *ShellServices(TMainForm &form)
{
    // The holder is a direct child of the window, so the search need not go down through the
    // widgets.
    auto *holder = form.findChild<TToolRunnerHolder *>(QStringLiteral("ShellTools"), Qt::FindDirectChildrenOnly);
    return holder ? holder->Services : nullptr;
}

} // namespace

TToolRunner *ShellToolRunner(TMainForm &form)
{
    // The runner is a child of the holder and thus a grandchild of the window, which is why this
    // search covers all levels. Restricting it to direct children would find nothing.
    return form.findChild<TToolRunner *>(QStringLiteral("ToolRunner"));
}

void StartUserTool(TMainForm &form, const TToolLaunch &tool)
{
    // Without a runner the request is dropped silently.
    if (TToolRunner *runner = ShellToolRunner(form))
        runner->UserToolClick(tool);
}

// Null in three cases: the shell tools are not installed, the number is neither 1 nor 2, or that
// explorer has not been created here.
TQxExplorerForm *ExplorerPanel(TMainForm &form, int which)
{
    TShellWorkspaceServices *services = ShellServices(form);
    return services ? services->Explorer(which) : nullptr;
}

TProjectForm *ProjectPanel(TMainForm &form)
{
    TShellWorkspaceServices *services = ShellServices(form);
    return services ? services->Project() : nullptr;
}

// Puts this unit's panels in front of the configured workspace services and connects the tool
// commands. It has to run before the window asks for its side panels, as panels created earlier
// would come from the wrapped services alone.
void TMainForm::InstallShellTools()
{
    // The old services move into the wrapper, leaving the option empty until the wrapper is stored
    // there below. Nothing in between may use the option.
    auto services = std::make_unique<TShellWorkspaceServices>(*this, std::move(FOptions.Services.Workspace));
    // Console output can run to millions of one-line rows.
    MessageListBox->setUniformItemSizes(true);
    auto *holder = new TToolRunnerHolder(*this);
    // The plain pointer is taken before the move that follows, because services is null after it.
    // The object itself stays at the same address, so the holder's pointer remains good.
    holder->Services = services.get();
    FOptions.Services.Workspace = std::move(services);
    TToolRunner *runner = holder->Runner;
    const std::pair<const char *, void (TToolRunner::*)()> commands[] = {
        {"OpenCmdAction", &TToolRunner::ToolsCmdClick},
        {"OpenInBrowserAction", &TToolRunner::ToolsBrowserClick},
        {"OpenRuleforgeAction", &TToolRunner::ToolsSyntaxClick},
        {"OpenGlyphscopeAction", &TToolRunner::ToolsAsciiClick},
        {"OpenTransmuterAction", &TToolRunner::ToolsConvertClick},
        {"OpenWinCharmapAction", &TToolRunner::ToolsCharmapClick},
    };
    for (const auto &[name, command] : commands)
        if (QAction *action = Action(QString::fromLatin1(name))) {
            // These commands are enabled only when a runner stands behind them, and actions the
            // window lacks are passed over.
            action->setEnabled(true);
            connect(action, &QAction::triggered, runner, command);
        }
    // Tools of the Tools menu run here, unless the window was given a runner.
    if (!FOptions.RunUserTool)
        FOptions.RunUserTool = [this](const TToolItem &t) {
            // The menu item's fields are copied into the launch record by position, so their order
            // has to match the members of TToolLaunch.
            StartUserTool(*this, {t.Title, t.Program, t.Folder, t.Parameters, t.RunAsCommand, t.Reload});
        };
    // The side bar's Open on the project page opens the selected file node.
    if (QAction *open = Action(QStringLiteral("SBOpenAction")))
        connect(open, &QAction::triggered, this, [this] {
            // Page 4 is the project page here; on other pages this handler does nothing. The
            // question about a running macro comes last, so the user is asked only when there is a
            // file to open.
            if (PageSideControl->currentIndex() != 4 || FSideOpenFile.isEmpty() || !ConfirmStopMacroRecording())
                return;
            OpenFile(FSideOpenFile, false, false);
        });
}

} // namespace qx

#include "MainShellTools.moc"

#pragma once

// The workspace as a feature of the main window: the two explorer panels,
// the project panel and the tool runner (user tools, terminal, browser,
// companion programs, project build and view).

#include "app/api/Feature.h"

#include <QPointer>

#include <memory>

namespace qx {

class TProjectForm;
class TQxExplorerForm;
class TToolRunner;
struct TToolLaunch;

class TQxWorkspaceFeature : public IQxWorkspaceFeature
{
public:
    TQxWorkspaceFeature();
    ~TQxWorkspaceFeature() override;

    // IQxFeature
    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
    void UpdateActions() override;

    // IQxWorkspaceFeature
    void RunUserTool(const TQxToolCall &tool) override;
    void LoadProject(const QString &fileName) override;
    QString CurrentProjectName() const override;
    QStringList ProjectFiles() const override;
    bool SaveProjectAs() override;
    void RefreshExplorerFiles() override;
    QString ExplorerPath(int which) const override;

    // The tool runner (made at Install); the panels, when they exist
    // (`which` is 1 or 2).
    TToolRunner *Runner() const;
    TQxExplorerForm *Explorer(int which) const;
    TProjectForm *Project() const;

private:
    // The project panel, and explorer panel 1 or 2.
    std::unique_ptr<IQxPanel> MakeProjectPanel(QWidget *host);
    std::unique_ptr<IQxPanel> MakeExplorerPanel(int which, QWidget *host);
    class THosts;
    bool HoldsProject() const;

    IQxMainWindow *FWindow = nullptr;
    std::unique_ptr<THosts> FHosts;
    QPointer<TQxExplorerForm> FExplorer1, FExplorer2;
    QPointer<TProjectForm> FProject;
};

} // namespace qx

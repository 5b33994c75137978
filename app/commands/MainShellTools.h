#pragma once

// The main window's tools and file panels: the tool runner (user tools,
// terminal, browser, companion programs, project build and view), the two
// explorer panels and the project panel.

namespace qx {

class TMainForm;
class TProjectForm;
class TQxExplorerForm;
class TToolRunner;
struct TToolLaunch;

// The window's tool runner (made when the window is built).
TToolRunner *ShellToolRunner(TMainForm &form);
// Runs a tool of the Tools menu.
void StartUserTool(TMainForm &form, const TToolLaunch &tool);
// The panels, when they exist; `which` is 1 or 2.
TQxExplorerForm *ExplorerPanel(TMainForm &form, int which);
TProjectForm *ProjectPanel(TMainForm &form);

} // namespace qx

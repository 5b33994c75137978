#pragma once

// What the main window asks of the HTML tools, the workspace panels and the
// remote-site subsystem. Each neighbour fills in its interface later; until
// then the do-nothing implementations below stand in, so the main window runs
// and its tests pass without them.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QDialog;
class QMenu;

namespace qx {

// Colours a panel gets from the main window's colour pass.
struct TQxPanelColors
{
    QColor StartColor;
    QColor EndColor;
    QColor Color;
    QColor TitleColor;
};

// A side or page panel of another subsystem, hosted on one of the main
// window's tabs; created on first use and kept until the program ends.
class IQxPanel
{
public:
    virtual ~IQxPanel() = default;
    virtual QWidget *Widget() = 0;
    virtual void ApplyLanguage() {}
    virtual void ApplyColors(const TQxPanelColors &colors) { Q_UNUSED(colors); }
};

// The panels by the tab that hosts them.
enum class TQxPanelKind {
    WebForm,             // start page, ElTabHome
    PreviewForm,         // internal preview, ElTabHtml
    MozillaPreviewForm,  // second preview, ElTabFirefox
    HtmlCharsForm,       // HTML characters, ElSymbolsTab
    ExplorerForm1,       // SideTabExplorer
    ExplorerForm2,       // SideTabExplorer2
    ClipForm,            // TabMenu
    ProjectForm,         // TabProject
    FavoritesForm,       // TabFavorites
    FtpPanelForm,        // TabFTP
    FileCommanderForm,   // ElTabFTP
    FileCommanderBarForm // AdvTabSheet1
};

// An empty panel: a plain widget on its tab.
class TQxNullPanel : public IQxPanel
{
public:
    TQxNullPanel(QWidget *host, const QString &name) : FWidget(new QWidget(host))
    {
        FWidget->setObjectName(name);
    }
    QWidget *Widget() override { return FWidget; }

private:
    QPointer<QWidget> FWidget;
};

// HTML authoring tools and previews.
class IQxHtmlServices
{
public:
    virtual ~IQxHtmlServices() = default;
    // Creates the panel of `kind` (WebForm, PreviewForm, MozillaPreviewForm,
    // HtmlCharsForm) on `host`; the main window owns the result.
    virtual std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) = 0;
    // Start page: mark the local page as shown and set the address box.
    virtual void SetStartPageLocal(const QString &address) { Q_UNUSED(address); }
    // Start page: show a local file after the start page was rebuilt.
    virtual void ShowStartPageFile(const QString &path) { Q_UNUSED(path); }
    // Result of the last update check: a version, "None", "Error" or empty.
    virtual QString UpdateCheckResult() const { return {}; }
    // Runs one of the main window's HTML commands by its action name
    // ("OpenImageAction", "HtmlCSSClick", ...); false when not handled.
    virtual bool RunCommand(const QString &name) { Q_UNUSED(name); return false; }
    // Print (or preview) the page one of the browser panels shows.
    virtual void PrintBrowser(TQxPanelKind kind, bool preview) { Q_UNUSED(kind); Q_UNUSED(preview); }
    virtual bool CanPrintBrowser(TQxPanelKind kind) const { Q_UNUSED(kind); return false; }
    // Preview panel of `kind`: its Home address becomes `file`, its local
    // web-server folder `localServerFolder`, and it shows the file.
    virtual void ShowPreview(TQxPanelKind kind, const QString &file, const QString &localServerFolder)
    {
        Q_UNUSED(kind); Q_UNUSED(file); Q_UNUSED(localServerFolder);
    }
    // A free preview window of the given size showing `file`; false without a browser.
    virtual bool OpenPreviewWindow(TQxPanelKind kind, const QString &file, int width, int height)
    {
        Q_UNUSED(kind); Q_UNUSED(file); Q_UNUSED(width); Q_UNUSED(height); return false;
    }
    // Start page: the title of the page shown, its address box, and showing an address.
    virtual QString StartPageTitle() const { return {}; }
    virtual QString StartPageAddress() const { return {}; }
    virtual void NavigateStartPage(const QString &address) { Q_UNUSED(address); }
};

// Search, tools and workspace panels.
class IQxWorkspaceServices
{
public:
    virtual ~IQxWorkspaceServices() = default;
    virtual std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) = 0;
    // Start-up and shut-down of the spell checker, the console capture and
    // the find panel's state (created in FormCreate, freed in FormClose).
    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual bool MacroRecording() const { return false; }
    // Asks whether to stop a running recording; true when the command may go on.
    virtual bool ConfirmStopMacroRecording() { return true; }
    virtual void BuildToolsMenu(QMenu *toolsMenu) { Q_UNUSED(toolsMenu); }
    virtual void BuildSpellLanguageMenu(QMenu *menu) { Q_UNUSED(menu); }
    // Project panel: loads a project file; the current project's name ("*..."
    // for one never saved, empty for none) and its Save As command.
    virtual void LoadProject(const QString &fileName) { Q_UNUSED(fileName); }
    virtual QString CurrentProjectName() const { return {}; }
    virtual bool SaveProjectAs() { return false; }
    // Height in pixels of the clip library's upper part, or -1 without the panel.
    virtual int ClipUpperHeight() const { return -1; }
    // The file lists of both explorer panels are read again (after a save).
    virtual void RefreshExplorerFiles() {}
    // Current folder of explorer panel 1 or 2, empty when it does not exist.
    virtual QString ExplorerPath(int which) const { Q_UNUSED(which); return {}; }
};

// Remote sites and publishing.
class IQxRemoteServices
{
public:
    virtual ~IQxRemoteServices() = default;
    virtual std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) = 0;
    // The transfer progress dialog made hidden at start-up; may be null.
    virtual QDialog *CreateTransferDialog(QWidget *parent) { Q_UNUSED(parent); return nullptr; }
    virtual bool Connected() const { return false; }
    // At close: drop the session, stop a connect in progress, delete the log.
    virtual void DisconnectAndCleanup() {}
    virtual bool EnsureFtpConnection() { return false; }
    virtual void OpenRemoteFile(const QString &name) { Q_UNUSED(name); }
    virtual void UploadActiveDocument() {}
    // The save-or-upload question of a document opened from a remote site,
    // preselecting `choice`: 100 save locally, 101 upload, 102 both, any
    // other value cancels. Until the remote site fills it in, save locally.
    virtual int AskSaveOrUpload(QWidget *parent, int choice) { Q_UNUSED(parent); Q_UNUSED(choice); return 100; }
    // Opens an ftp:// address (from the start page) in the file commander.
    virtual void ConnectFtpUrl(const QString &url) { Q_UNUSED(url); }
    // Folders of the file commander's two local panes, empty without the panel.
    virtual QString FileCommanderPath(bool right) const { Q_UNUSED(right); return {}; }
};

class TQxNullHtmlServices : public IQxHtmlServices
{
public:
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
};

class TQxNullWorkspaceServices : public IQxWorkspaceServices
{
public:
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
};

class TQxNullRemoteServices : public IQxRemoteServices
{
public:
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
};

// The three neighbours as the main window holds them.
struct TQxServices
{
    std::unique_ptr<IQxHtmlServices> Html = std::make_unique<TQxNullHtmlServices>();
    std::unique_ptr<IQxWorkspaceServices> Workspace = std::make_unique<TQxNullWorkspaceServices>();
    std::unique_ptr<IQxRemoteServices> Remote = std::make_unique<TQxNullRemoteServices>();
};

QString PanelObjectName(TQxPanelKind kind);

} // namespace qx

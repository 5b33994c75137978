#pragma once

// How a feature joins the main window. The program creates its features and
// hands them to the window as a list; the window first has each register the
// services it answers (Services.h), then installs each against IQxMainWindow,
// where it places its panels, and starts and stops them with itself. The interfaces below are services: a feature that implements one
// registers itself as its answer.

#include "app/api/CommandRegistry.h"
#include "app/api/MainWindow.h"
#include "app/api/Panels.h"
#include "app/api/Services.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QPoint;

namespace qx {

class IQxFeature
{
public:
    virtual ~IQxFeature() = default;
    // First, before the window builds anything: the services this feature
    // answers for.
    virtual void RegisterServices(TQxServices &services) { Q_UNUSED(services); }
    // Then, still before the window builds anything: the feature's commands
    // and its items in the window's menus and tool bars (CommandRegistry.h).
    virtual void RegisterCommands(TQxCommandRegistry &commands) { Q_UNUSED(commands); }
    // Once, when the window has made its commands and tabs and before it
    // reads its settings: the feature hooks its commands, places its panels
    // (IQxMainWindow::PlacePanel) and keeps `window`.
    virtual void Install(IQxMainWindow &window) = 0;
    // When the window has read its settings, and when it closes (before it
    // lets go of them).
    virtual void Startup() {}
    virtual void Shutdown() {}
    // The window closes and is about to write the shared settings: what the
    // feature keeps for the next run goes into them now.
    virtual void SaveSettings() {}
    // The window's texts were (re)loaded from the language file.
    virtual void ApplyLanguage() {}
    // The window's idle pass: the feature sets its commands' states.
    virtual void UpdateActions() {}
    // The add-on installer put new spelling dictionaries in place.
    virtual void DictionariesInstalled() {}
};

// Keyboard macros: the recording that the window's commands and the other
// features must not disturb.
class IQxMacroRecording
{
public:
    virtual ~IQxMacroRecording() = default;
    virtual bool Recording() const = 0;
    virtual void SetRecording(bool on) = 0;
    // True when no recording runs, or the user agreed to stop it.
    virtual bool ConfirmStop() = 0;
};

// Asks the macro feature, if there is one among `services`, to stop its
// recording; false leaves it running.
inline bool ConfirmStopMacroRecording(const TQxServices *services)
{
    IQxMacroRecording *macros = services ? services->Find<IQxMacroRecording>() : nullptr;
    return !macros || macros->ConfirmStop();
}

// The clip library: the focus of its lists and clips dragged onto an editor.
class IQxClipLibrary
{
public:
    virtual ~IQxClipLibrary() = default;
    // One of the library's lists has the focus: commands keep their states.
    virtual bool ListFocused() const = 0;
    // The clip at a library path ("category\\menu\\clip") dropped on the text
    // editor `editor` at `pos` (its coordinates); false when nothing was
    // inserted.
    virtual bool DropClip(QWidget *editor, const QPoint &pos, const QString &clipPath) = 0;
};

// The embedded browser: the start page, the preview panel and free preview
// windows.
class IQxBrowserFeature : public IQxFeature
{
public:
    void RegisterServices(TQxServices &services) override { services.Add<IQxBrowserFeature>(*this); }
    // Start page: mark the local page as shown and set the address box.
    virtual void SetStartPageLocal(const QString &address) = 0;
    // Start page: show a local file after the start page was rebuilt.
    virtual void ShowStartPageFile(const QString &path) = 0;
    // The address box of the start page.
    virtual QString StartPageAddress() const = 0;
    // Result of the last update check: a version, "None", "Error" or empty.
    virtual QString UpdateCheckResult() const = 0;
    // The browser's panel `id` (start page, preview, favourites) on `host`;
    // null for an id it does not show.
    virtual std::unique_ptr<IQxPanel> CreatePage(const QString &id, QWidget *host) = 0;
    // Print (or preview) the page of the start page or the preview panel.
    virtual bool CanPrintPage(const QString &id) const = 0;
    virtual void PrintPage(const QString &id, bool preview) = 0;
    // Preview panel: its Home address becomes `file`, its local web-server
    // folder `localServerFolder`, and it shows the file.
    virtual void ShowPreview(const QString &id, const QString &file, const QString &localServerFolder) = 0;
    // A free preview window of the given size showing `file`.
    virtual void OpenPreviewWindow(const QString &file, int width, int height) = 0;
    // The same in the second browser control.
    virtual void OpenMozillaPreviewWindow(const QString &file, int width, int height) = 0;
};

// A user tool of the Tools menu, as the workspace runs it.
struct TQxToolCall
{
    QString Title;
    QString Program;
    QString Folder;
    QString Parameters;        // "[CurrentDocument]" stands for the active document
    bool RunAsCommand = false; // console output goes to the message list
    bool Reload = false;       // the active document is read again when the tool ends
};

// The workspace panels: explorers, the project and the tools that run on them.
class IQxWorkspaceFeature : public IQxFeature
{
public:
    void RegisterServices(TQxServices &services) override { services.Add<IQxWorkspaceFeature>(*this); }
    virtual void RunUserTool(const TQxToolCall &tool) = 0;
    // Project panel: loads a project file; the current project's name ("*..."
    // for one never saved, empty for none), its files, and its Save As.
    virtual void LoadProject(const QString &fileName) = 0;
    virtual QString CurrentProjectName() const = 0;
    virtual QStringList ProjectFiles() const = 0;
    virtual bool SaveProjectAs() = 0;
    // The file lists of both explorer panels are read again (after a save).
    virtual void RefreshExplorerFiles() = 0;
    // Current folder of explorer panel 1 or 2, empty when it does not exist.
    virtual QString ExplorerPath(int which) const = 0;
};

// Where the Save command puts a document opened from a remote site.
enum class TQxSaveTarget { Cancel, Local, Upload, Both };

// Remote sites and publishing.
class IQxRemoteFeature : public IQxFeature
{
public:
    void RegisterServices(TQxServices &services) override { services.Add<IQxRemoteFeature>(*this); }
    // The transfer progress dialog made hidden at start-up; may be null.
    virtual QDialog *CreateTransferDialog(QWidget *parent) = 0;
    // At close: drop the session, stop a connect in progress, delete the log.
    virtual void DisconnectAndCleanup() = 0;
    // The save-or-upload question of a document opened from a remote site,
    // preselecting `choice` (Cancel preselects Local).
    virtual TQxSaveTarget AskSaveOrUpload(QWidget *parent, TQxSaveTarget choice) = 0;
    virtual void UploadActiveDocument() = 0;
    // Opens an ftp:// address (from the start page) in the file commander.
    virtual void ConnectFtpUrl(const QString &url) = 0;
    // Folders of the file commander's two local panes, empty without the panel.
    virtual QString FileCommanderPath(bool right) const = 0;
    // The local folder of the profile the session was opened with; empty
    // for none. A remote document saved here starts there.
    virtual QString ProfileLocalFolder() const = 0;

    // The FTP session is logged in.
    virtual bool Connected() const = 0;
    // Checks the session with a NOOP and, when it has dropped, opens it again
    // once into the folder it was in; true when a session is open afterwards.
    virtual bool EnsureFtpConnection() = 0;
    // The name the FTP panel's list has selected, empty for none.
    virtual QString SelectedRemoteFile() const = 0;
    // The size the server reports for `name`; negative when it is not a
    // file there (a folder, missing) or the session is down.
    virtual qint64 RemoteFileSize(const QString &name) = 0;
    // Downloads the remote file `name` of the current folder into the data
    // folder's temporary folder and opens it as an untitled remote document:
    // through `open` when given (the caller's open, with the reading the user
    // chose), else through the window's own open.
    using TOpenCopy = std::function<bool(const QString &fileName, const TOpenOrigin &origin)>;
    virtual void OpenRemoteFile(const QString &name, const TOpenCopy &open = {}) = 0;
};

// The features the program plugs into the main window, in the order they
// are installed and asked for a panel; any may be missing.
using TQxFeatures = std::vector<std::unique_ptr<IQxFeature>>;

} // namespace qx

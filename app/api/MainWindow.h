#pragma once

// The main window as a feature sees it: the shared services, the window's
// commands and tabs, the documents, the message list and the few window
// commands a feature hands work to. A feature never names the window class.

#include "app/api/MainFormServices.h"
#include "app/api/Panels.h"
#include "app/api/Services.h"

#include <QList>
#include <QString>

class QAction;
class QListWidget;
class QToolButton;

namespace qx {

// Where a feature's tool button goes on the main tool bar: with the
// window's command buttons, or at the end.
enum class TQxToolPlace { Commands, End };

// The active document tab as a feature sees it.
struct TQxDocumentState
{
    bool Exists = false;   // a document tab is active
    bool IsText = false;   // its control is a text editor (else a hex view)
    QString FileName;      // "*name" for a document never saved
    bool Modified = false;
    QString RemoteFolder;  // of a document from a remote site, else empty
    bool Browsable = false; // a text document of a kind browsers show, the start page not in front
};

class IQxMainWindow : public IQxMainFormServices
{
public:
    // The window, as the parent of a feature's dialogs.
    virtual QWidget *Window() = 0;
    // What the features registered (Services.h): a feature asks another's
    // questions through these.
    virtual const TQxServices &Services() const = 0;
    // A command of the window by its id (cmd::Wrap, an owner's id constant);
    // null for an unknown id.
    virtual QAction *Action(const QString &name) const = 0;
    QAction *Action(const char *id) const { return Action(QString::fromLatin1(id)); }
    // A value of the shared settings (Scrivo.ini); `def` when it is missing
    // or the settings are gone (after shut-down).
    virtual QString ReadSetting(const QString &section, const QString &key, const QString &def) const = 0;
    // Changes a value of the shared settings; it reaches the file when the
    // window closes. Nothing after shut-down.
    virtual void WriteSetting(const QString &section, const QString &key, const QString &value) = 0;
    // The registry store's file; empty: the default store.
    virtual QString RegistryFile() const = 0;
    // The installation's pass phrase of stored FTP and certificate passwords.
    virtual QString ProfilePassPhrase() const = 0;
    // The skin is switched on in the settings ([Customize] SkinEnabled); and
    // on and active, so that panels draw their bars flat.
    virtual bool SkinEnabled() const = 0;
    virtual bool SkinShown() const = 0;
    // The program's version tag ("VER" and the version's digits) and the
    // address of the update server's version file (empty when none is set).
    virtual QString VersionTag() const = 0;
    virtual QString UpdateCheckUrl() const = 0;

    // A feature's tool button on the main tool bar, after those placed
    // before it at `place`; its pull-down menu, if any, takes the window's
    // menu fonts and styles. A button that shows only a picture and has
    // none shows its text as one.
    virtual void AddToolButton(QToolButton *button, TQxToolPlace place) = 0;
    // The height of the side bar's pages.
    virtual int SideBarHeight() const = 0;

    // Panels on the window's tabs. A panel is placed once, at Install: its
    // page is the window's page for `id` (Panels.h), or a new page under
    // `caption` at `place`; `factory` makes it there the first time it is
    // needed. The first feature to place an id shows it.
    virtual void PlacePanel(TQxPanelPlace place, const QString &id, const QString &caption,
                            TQxPanelFactory factory) = 0;
    // The panel `id`, made on first use; an empty page when nobody placed it.
    virtual IQxPanel *Panel(const QString &id) = 0;
    // Brings the tab holding the panel `id` to the front (making the panel
    // first).
    virtual void ShowPanel(const QString &id) = 0;
    // The tab holding the panel `id` is the one its tab row shows.
    virtual bool PanelShown(const QString &id) const = 0;

    // Documents.
    virtual TQxDocumentState ActiveDocumentState() const = 0;
    // The documents page is shown with at least one document tab.
    virtual bool DocumentsShown() const = 0;
    // The editor of each document tab (a text editor or a hex view), in tab
    // order.
    virtual QList<QWidget *> DocumentEditors() const = 0;
    // Brings the documents page, and on it the tab at `index`, to the front.
    virtual void ShowDocumentTab(int index) = 0;
    // The Save command on the active document; false when it was not saved.
    virtual bool SaveActive() = 0;
    // Save All; false when a document was left unsaved.
    virtual bool SaveAll() = 0;
    // Files were rewritten outside the editors (Replace in files): the open
    // documents of them are read again.
    virtual void DocumentsRewritten() = 0;
    // Writes the active document into `fileName` as Save would (its changed
    // lines count as saved), leaving its own file name and Modified flag
    // alone; empty, or what went wrong.
    virtual QString WriteActiveCopy(const QString &fileName) = 0;
    // The remote folder a text document goes to on upload.
    virtual void SetActiveRemoteFolder(const QString &folder) = 0;
    virtual void SetActiveModified(bool modified) = 0;
    // A new untitled text document in an encoding by its stored code
    // (platform/TextCodec.h, which this layer does not see); its editor, or null.
    virtual QWidget *NewTextDocument(const QString &name, int encoding, bool writeBom) = 0;
    // Shows the open document named exactly `fileName`; its editor, or null
    // when no tab holds it.
    virtual QWidget *ShowDocument(const QString &fileName) = 0;
    // The file a side panel has selected, for the side bar's Load.
    virtual void SetSideOpenFile(const QString &fileName) = 0;
    // A tool has ended: the document it rewrote is read again (`reloadFile`,
    // or the file handed over when it started when empty).
    virtual void ToolFinished(const QString &reloadFile) = 0;
    // While on, the window does not ask about files changed outside.
    virtual void SetWarnChange(bool on) = 0;

    // The message list under the documents, and showing it.
    virtual QListWidget *MessageList() = 0;
    virtual void ShowMessages() = 0;
    virtual void SetStatusText(const QString &text) = 0;

    // Asks to stop a running macro recording; false leaves it running.
    virtual bool ConfirmStopMacroRecording() = 0;
    // A list of the clip library has the focus: commands keep their states.
    virtual bool ClipListFocused() const = 0;

    // Window commands a feature hands work to.
    virtual void RefreshStartPage() = 0;
    // The options dialog on the page that names the outside programs.
    virtual void OpenProgramOptions() = 0;
    virtual void OpenHelpTopic(const QString &topic) = 0;
    virtual void OpenMailUrl(const QString &url) = 0;
    virtual void ConnectFtpUrl(const QString &url) = 0;
    // The local web server's folder the previews map to.
    virtual QString LocalServerPath() const = 0;
    // The file extensions an outside browser is offered (".html .htm ...").
    virtual QString BrowserExtensions() const = 0;
};

} // namespace qx

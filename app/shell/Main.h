#pragma once

#include "app/configure/EditorConfig.h"
#include "app/documents/DocumentController.h"
#include "app/documents/ExportController.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/settings/Language.h"
#include "app/api/MainFormServices.h"
#include "app/shell/CommandSet.h"
#include "app/shell/DocumentTabs.h"
#include "app/shell/EditCommands.h"
#include "app/shell/OptionsCommands.h"
#include "app/shell/PanelSet.h"
#include "app/shell/Prompts.h"
#include "app/shell/StatusPanels.h"
#include "app/shell/ViewTabs.h"
#include "app/api/CommandRegistry.h"
#include "app/api/Feature.h"
#include "app/settings/Settings.h"
#include "app/configure/SettingsController.h"
#include "app/settings/Skin.h"
#include "app/commands/UserTools.h"
#include "platform/TextCodec.h"

#include <QPointer>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace qx {

class TDocumentTab;
class TQxHexView;
class TInstanceServer;
class TQxMemo;
class TQxMemoStrings;
class TQxSyntax;
class TNewFile;
class TPrintController;
class TMainForm;
class TPanelSet;
class TQxMenuStyle;
class TOptionDialog;
struct TCommandHandlers;
struct TCommand;
class TBrowserController;
class TBrowsersMenu;

// Where the main window finds its data folder, prompts and features. The
// defaults are the real ones; tests replace them.
struct TMainFormOptions
{
    QString DataFolder;                      // empty: the per-user data folder
    IQxPrompts *Prompts = nullptr;           // null: the real dialogs
    TQxFeatures Features;                    // what the program plugs in; none: the window alone
    QStringList CommandLine;                 // arguments 1..n
    bool ListenForInstances = true;          // receive hand-overs from later starts
    IQxFileDialogs *FileDialogs = nullptr;   // null: the real open and save dialogs
    QString RegistryFile;                    // empty: the default registry store
    // Shows the new-file dialog (modal); null: exec(). Tests answer it here.
    std::function<int(TNewFile &dialog)> ShowNewFile;
    // The add-on installer (kind 1 skins, 2 languages, 3 syntax files, 4
    // dictionaries), shown modally; true on OK with "open" checked. Unset: the
    // real wizard (tests script it here).
    std::function<bool(QWidget *parent, int kind)> InstallWizard;
    // Runs a user tool of the Tools menu; unset: the workspace feature runs
    // it. Either way the call is recorded (UserToolCalls).
    std::function<void(const TToolItem &tool)> RunUserTool;
    // Shows the options dialog (modal); null: exec(). Tests answer it here.
    std::function<int(TOptionDialog &dialog)> ShowOptions;
    // What went wrong before the window, said once it shows (the shipped
    // data not found, say); empty: nothing.
    QString StartupProblem;
};

// The main window: documents in tabs, side bar, message area, menus, tool
// bars, action list and the application-wide state.
class TMainForm : public QMainWindow, public IQxMainFormServices
{
    Q_OBJECT
public:
    explicit TMainForm(TMainFormOptions options = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // IQxMainFormServices
    QWidget *ActiveEditor() const override;
    QString Text(const QString &section, const QString &key, const QString &def) const override;
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override;
    bool OpenFile(const QString &fileName, const TOpenOrigin &origin = {}) override;
    TSettingsIni *Settings() override { return FSettingsIni.get(); }
    QString DataFolderPath() const override { return FDataFolder; }
    IQxPrompts &Prompts() override { return *FPrompts; }

    // The commands as actions, the menus and the tool bars' buttons (CommandSet.h).
    TCommandSet &CommandSet() { return FCommandSet; }
    // Actions by name (TCommandSet::Action); null for an unknown name.
    QAction *Action(const QString &name) const { return FCommandSet.Action(name); }
    QAction *Action(const char *id) const { return Action(QString::fromLatin1(id)); }
    // Sets every command's enabled and checked state (the idle timer runs it).
    void UpdateActions();
    // A menu or pop-up menu by name ("PopupMenu", "HexPopupMenu", "FileMenu").
    QMenu *Menu(const QString &name) const { return FCommandSet.Menu(name); }

    // The list of the Messages page.
    QListWidget *MessageList() const { return MessageListBox; }

    // The document tabs, their editors and the status they show (DocumentTabs.h).
    TDocumentTabs &DocumentTabs() { return *FTabs; }
    TDocumentTab *ActiveDocument() const { return FTabs->ActiveDocument(); }
    QList<TDocumentTab *> Documents() const { return FTabs->Documents(); }
    TQxMemo *ActiveMemo() const { return FTabs->ActiveMemo(); }

    // The print commands and the printer (app/printing/PrintController.h).
    TPrintController &Printing() { return *FPrinting; }

    // The document commands' state and the encrypted documents
    // (app/documents/DocumentController.h).
    TDocumentController &DocumentController() { return *FDocuments; }
    // Opening and closing documents (app/documents/OpenController.h).
    TOpenController &Opening() { return *FOpening; }
    // Save, Save As, Save As Encrypted, Save All (app/documents/SaveController.h).
    TSaveController &Saving() { return *FSaving; }
    // Save As Html and Save As Template (app/documents/ExportController.h).
    TExportController &Exporting() { return *FExporting; }
    // Changes on disk, reloads after a tool, auto-save
    // (app/documents/FileWatchController.h).
    TFileWatchController &FileWatch() { return *FFileWatch; }

    // Life cycle.
    // The application-wide dialogs the program block makes after the window.
    void CreateStartupDialogs();
    // The first show sets the window up before it is polished (FormShow).
    void setVisible(bool visible) override;
    // The options and keyboard dialogs, the add-on installer and the user's
    // tools (OptionsCommands.h).
    TOptionsCommands &OptionsCommands() { return *FOptionsCommands; }
    void ApplySettings();

    // Rewrites mall.css and home.xml in <data>/Home and shows the start page.
    void RefreshStartPage();

    // The start page file last handed to the start-page panel; empty before.
    QString StartPageShown() const { return FStartPageShown; }

    // What the last ApplySettings left: skin, colours, menu style, local
    // server (app/configure/SettingsController.h).
    const TSettingsController &AppliedSettings() const { return *FAppliedSettings; }
    TQxMenuStyle *MenuStyle() const { return FMenuStyle; }

    // Panels of the features on the window's tabs, created on first use by
    // the factory the first feature to place the id gave; a tab no feature
    // fills gets an empty page (IQxMainWindow::PlacePanel).
    TPanelSet &Panels() { return *FPanels; }
    // The services the features registered (app/api/Services.h).
    const TQxServices &Services() const { return FServices; }
    // The registry store's file; empty: the default store.
    QString RegistryFile() const { return FOptions.RegistryFile; }

    // Editing commands on the active editor (EditCommands.h).
    TEditCommands &EditCommands() { return *FEditCommands; }
    // Documents page shown with at least one document tab.
    bool DocumentsShown() const { return FTabs->DocumentsShown(); }
    // The main page in front is not the start page.
    bool StartPageHidden() const;
    // The second browser control (WebKit in its helper program) can be shown here.
    static bool IsMozillaControlInstalled();
    // The editing commands' states (TEditCommands::Update).
    void UpdateEditCommands();
    // The HTML sub-menus follow the documents page.
    void EnableHtmlMenus(bool enable);
    // The View menu's side and quick tabs (ViewTabs.h).
    TViewTabs &ViewTabs() { return *FViewTabs; }

    QString LanguageFile() const { return FLanguageFile; }

    // Browsers, previews, links in documents, help and mail
    // (app/previews/BrowserController.h); the window's side in MainBrowser.cpp.
    TBrowserController &Browsing() { return *FBrowsing; }
    // An ftp:// address opened in the file commander.
    void ConnectFtpUrl(const QString &url);
    // The status bar as simple text.
    void SetStatusText(const QString &text) { FStatus.SetText(text); }

signals:
    // Emitted once the window has been shown and its start-up documents opened.
    void Shown();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The command table names the commands it runs (app/shell/CommandTable.cpp).
    friend struct TCommandHandlers;

    // The window's own parts call these; nothing outside the window does.
    // The OptionsLayout item: the window's placement into [Window].
    void OptionsLayoutClick();
    // The language file's texts on the window's controls.
    void LoadLanguage();
    // Single-instance receiving side; results are the reply (1 accepted).
    // The reply comes at once: the handed files open afterwards, from the
    // event loop, so that no question they ask runs inside the hand-over.
    quint32 WMCopyData(quint32 kind, const QByteArray &data);
    void WMBringToFront();
    void PageSideControlChange();
    // Browsers, previews, links in documents, help and mail (MainBrowser.cpp).
    void ElMainPageControlChange();

    // Controls, named as the rest of the program addresses them (tests find
    // them by these object names).
    QMenuBar *ElMenuBar = nullptr;
    QMenu *FileMenu = nullptr, *EditMenu = nullptr, *SearchMenu = nullptr, *ViewMenu = nullptr,
          *FormatMenu = nullptr, *HtmlMenu = nullptr, *ConvertMenu = nullptr,
          *OptionsMenu = nullptr, *ToolsMenu = nullptr, *HelpMenu = nullptr;
    QMenu *mruReopen = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolButton *tbSyntax = nullptr;
    QMenu *ElSyntaxMenu = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTabWidget *ElMainSidePageControl = nullptr;
    QWidget *AdvTabSheet1 = nullptr, *AdvTabSheet2 = nullptr;
    QTabWidget *PageSideControl = nullptr;
    QWidget *SideTabExplorer = nullptr, *SideTabExplorer2 = nullptr, *TabMenu = nullptr,
            *TabFTP = nullptr, *TabProject = nullptr, *TabFavorites = nullptr;
    QSplitter *MessageSplitter = nullptr;
    QWidget *ElPanel5 = nullptr;
    QToolBar *ElToolBar1 = nullptr;
    QTabWidget *ElMainPageControl = nullptr;
    QWidget *ElTabHome = nullptr, *ElTabEditor = nullptr, *ElTabHtml = nullptr,
            *ElTabFirefox = nullptr, *ElTabFTP = nullptr;
    QTabWidget *etPageControl = nullptr;
    QTabWidget *PageControl = nullptr; // the document tabs' widget
    QWidget *etHtml = nullptr, *etCSS = nullptr, *etScript = nullptr, *etPHP = nullptr,
            *etXSLT = nullptr;
    QWidget *Panel15 = nullptr;
    QTabWidget *ElMessagePageControl = nullptr;
    QWidget *ElMessageTab = nullptr, *ElAdvSearchTab = nullptr, *ElFindTab = nullptr,
            *ElSymbolsTab = nullptr;
    QListWidget *MessageListBox = nullptr;
    QStatusBar *StatusBar = nullptr;
    QTimer *KeepFTPAliveTimer = nullptr;

    void FormCreate();
    void FormShow();
    // The side and message splits of [Window], once the window's layout is active.
    void ApplyStoredSplits();
    // The start page: its panel (and with it the browser) is made the first
    // time the Home page is in front, and filled in then; at start-up, filled
    // in once the window has been painted. A start with files given loads no
    // browser.
    void MakeStartPagePanel();
    void AfterFirstPaint();
    // Opens FHandedFiles in turn; a hand-over during one of its questions
    // adds to the list instead of opening inside that question.
    void OpenHandedFiles();
    // Puts the window where [Window] says its frame was, on a screen.
    void RestorePlacement();
    // False when the close is refused.
    bool FormClose();

    // The parts that own the window's state, each handed what it needs.
    void MakeControllers();
    // The settings controller's view of the widgets, once they exist.
    void AttachSettingsWindow();
    void BuildToolBars();
    void BuildLayout();
    void BindHandlers();
    // Binds the handlers the command table names and enables the commands
    // that are on once bound.
    void BindCommandHandlers();
    // Each feature joins the window (FeatureWindow.h is what it sees).
    void InstallFeatures();
    // Runs one of the features' hooks on each, in the list's order.
    void ForEachFeature(void (IQxFeature::*hook)());
    std::unique_ptr<IQxMainWindow> FFeatureWindow;
    // The window's pages for the features' panels, and the tab rows they are on.
    void AddPanelPages();
    QWidget *AddPage(QTabWidget *tabs, const QString &name, const QString &caption);
    void BindEditorActions();
    void BindViewCommands();

    TMainFormOptions FOptions;
    TQxServices FServices;
    TCommandSet FCommandSet{*this};
    std::unique_ptr<TPrintController> FPrinting;
    std::unique_ptr<TQtPrompts> FQtPrompts;
    IQxPrompts *FPrompts = nullptr;
    QString FDataFolder;
    std::unique_ptr<TSettingsIni> FSettingsIni;
    TInstanceServer *FInstanceServer = nullptr;
    // Names handed over by later starts, waiting to be opened in order.
    QStringList FHandedFiles;
    bool FOpeningHandedFiles = false;
    QPointer<QDialog> FTransferDialog;  // the remote feature's, hidden until a transfer
    // The panels of the tabs, made on first use by the features or the window.
    std::unique_ptr<TPanelSet> FPanels;
    QTimer *FUpdateTimer = nullptr;
    std::unique_ptr<TQtFileDialogs> FQtFileDialogs;
    IQxFileDialogs *FFileDialogs = nullptr;
    std::unique_ptr<TQxSyntax> FSyntax;

    // Shared state of the main window.
    std::unique_ptr<TDocumentTabs> FTabs;
    TEditCommands *FEditCommands = nullptr;
    TViewTabs *FViewTabs = nullptr;
    TOptionsCommands *FOptionsCommands = nullptr;
    TStatusPanels FStatus;
    std::unique_ptr<TDocumentController> FDocuments;
    std::unique_ptr<TSaveController> FSaving;
    std::unique_ptr<TOpenController> FOpening;
    std::unique_ptr<TExportController> FExporting;
    std::unique_ptr<TFileWatchController> FFileWatch;
    std::unique_ptr<TSettingsController> FAppliedSettings;
    TQxMenuStyle *FMenuStyle = nullptr;
    QString FStartPageShown;
    int FMainPage = -1; // the main page before the current one, for the recording guard
    bool FRevertingMainPage = false;
    QString FLanguageFile;
    bool FPanelsReady = false;
    int FShownHeight = 0;
    QMenu *ElPopupMenuNew = nullptr;
    std::unique_ptr<TBrowserController> FBrowsing;
    void BindBrowserHandlers();
    TBrowsersMenu *FBrowsersMenu = nullptr;
    bool FShownOnce = false;
    bool FSplitsApplied = false;
    bool FStarting = false;      // inside FormShow
    bool FStartPageDue = false;  // the start page waits for the first paint
    bool FStartPageMade = false;
    bool FPainted = false;
    bool FClosed = false;
};

} // namespace qx

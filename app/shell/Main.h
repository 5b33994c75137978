#pragma once

#include "app/configure/EditorConfig.h"
#include "app/documents/DocumentController.h"
#include "app/documents/ExportController.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/settings/Language.h"
#include "app/api/MainFormServices.h"
#include "app/shell/Prompts.h"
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

    // Actions by name; null for an unknown name. A name that is neither an
    // action nor a menu item is remembered, so that a misspelt command name
    // shows in UnknownCommands() instead of silently leaving a command unbound.
    QAction *Action(const QString &name) const;
    QAction *Action(const char *id) const { return Action(QString::fromLatin1(id)); }
    QStringList UnknownCommands() const;
    // The commands of the window and its features, as their owners registered them.
    const TQxCommandRegistry &Commands() const { return FCommands; }
    // The items of the menus and tool bars, the features' placed among the window's.
    const std::vector<TQxItemEntry> &MenuItems() const { return FItems; }
    // Sets every command's enabled and checked state (the idle timer runs it).
    void UpdateActions();
    QList<QAction *> Actions() const;
    // A menu or pop-up menu by name ("PopupMenu", "HexPopupMenu", "FileMenu").
    QMenu *Menu(const QString &name) const { return FPopupMenus.value(name); }

    // Documents.
    TDocumentTab *ActiveDocument() const;
    // Brings the documents page to the front, and on it the tab at `index`.
    void ShowDocumentsPage();
    void SelectDocumentTab(int index);
    // The message area is open, and its page `index` (0 messages, 1 search
    // results, 2 find, 3 characters) shown.
    bool MessagePanelOpen() const;
    void ShowMessagePage(int index);
    // The list of the Messages page.
    QListWidget *MessageList() const { return MessageListBox; }
    int SideBarHeight() const;
    QList<TDocumentTab *> Documents() const;
    // The editor of each document tab (a text editor or a hex view), in tab order.
    QList<QWidget *> DocumentEditors() const;
    // A new untitled text document "*" + name; encoding code and mark flag
    // are the ones its first save writes.
    TDocumentTab *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom);
    // Index of the first tab whose text document is named exactly fileName; -1.
    int FindDocumentTab(const QString &fileName) const;
    // The text editor of the active tab, or null.
    TQxMemo *ActiveMemo() const;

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

    // The Syntax menu and the syntax button's pull-down, from the syntax list.
    void BuildSyntaxMenu();
    // The status bar's encoding panel follows the active document.
    void ShowEncodingStatus();
    // The Reopen menu follows the recent-files list.
    void RebuildRecentMenu();

    // Life cycle.
    // The application-wide dialogs the program block makes after the window.
    void CreateStartupDialogs();
    // The options dialog, on the tools page when forTools; after OK the
    // settings are applied and the menus that depend on them rebuilt.
    void OpenOptions(bool forTools, bool forPrograms = false);
    // The options dialog on the page of the outside programs.
    void OpenProgramOptions();
    void RunUserTool(const TToolItem &tool);
    const TToolList &UserToolCalls() const { return FUserToolCalls; }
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
    void PlacePanel(TQxPanelPlace place, const QString &id, const QString &caption, TQxPanelFactory factory);
    IQxPanel *Panel(const QString &id);
    bool PanelExists(const QString &id) const;
    // Brings the tab of a panel to the front, making the panel first.
    void ShowPanel(const QString &id);
    // The tab of a panel is the current one of its tab row.
    bool PanelShown(const QString &id) const;
    // The services the features registered (app/api/Services.h).
    const TQxServices &Services() const { return FServices; }
    // The registry store's file; empty: the default store.
    QString RegistryFile() const { return FOptions.RegistryFile; }

    // Editing commands on the active editor (MainEditCommands.cpp).
    // Documents page shown with at least one document tab.
    bool DocumentsShown() const;
    // The main page in front is not the start page.
    bool StartPageHidden() const;
    // True while a clip-library list has the focus: update handlers keep
    // their actions' states then.
    bool ClipGuard() const;
    // Asks to stop a running macro recording; false leaves it running. The
    // recording is the macro feature's (IQxMacroRecording); without it none runs.
    bool ConfirmStopMacroRecording();
    bool MacroRecording() const;
    void SetMacroRecording(bool on);
    void TimeDateActionExecute();
    void UpdateEditCommands();

    void ShowMessagePanel(bool show);
    int VisibleQuickTabCount() const;
    void NextQuickTabActionExecute();
    void PrevQuickTabActionExecute();
    void EnableHtmlMenus(bool enable);

    // A feature's tool button on the main tool bar (IQxMainWindow::AddToolButton).
    void AddFeatureToolButton(QToolButton *button, TQxToolPlace place);

    QString LanguageFile() const { return FLanguageFile; }

    // Browsers, previews, links in documents, help and mail
    // (app/previews/BrowserController.h); the window's side in MainBrowser.cpp.
    TBrowserController &Browsing() { return *FBrowsing; }
    // An ftp:// address opened in the file commander.
    void ConnectFtpUrl(const QString &url);
    // The status bar as simple text.
    void SetStatusText(const QString &text);
    // A clip dropped on `memo` at `pos` (its widget coordinates): the caret
    // moves there and the clip's text is inserted; false when nothing was.
    bool DropClipText(TQxMemo &memo, const QPoint &pos, const QString &text);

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
    void FileExitClick();
    // The OptionsLayout item: the window's placement into [Window].
    void OptionsLayoutClick();
    void HelpAboutClick();
    // The language file's texts on the window's controls.
    void LoadLanguage();
    // The Browsers pull-down, built as it opens.
    void tbBrowsersArrowClick();
    // The options dialog (the OptionsSettings item).
    void OptionsSettingsClick();
    // "Customize keyboard...": the dialog on the action list; OK writes the keyboard file.
    void OptionsKeyboardClick();
    // The New button's pull-down, built as it opens (MainTemplates.cpp).
    void BuildNewMenu();
    void SetBookmarkN(int n);
    void GotoBookmarkN(int n);
    void DeleteActionExecute();
    void ColumnModeActionExecute();
    void WrapActionExecute();
    void InsLineBreaksActionExecute();
    void ColumnFillActionExecute();
    void GotoLineActionExecute();
    void DelLineBreaksActionExecute();
    void ViewSideBarClick();
    void ViewMenuMessagesClick();
    // A switch of document tabs by the user: allowed unless a macro is being
    // recorded and the user keeps recording.
    bool DocumentTabChanging();
    void InstallDocumentTabGuard();
    // Editor configuration and the syntax of a document.
    void ApplyEditorOptions(TQxMemo &memo);
    void ApplyFoldOptions(TQxMemo &memo);
    // Gives the editor the syntax for `extension` (lower case with its dot);
    // label receives the status label.
    void ChooseSyntax(const QString &extension, TQxMemo &memo, QString &label);
    void MergeSyntaxLists();
    void AddSyntaxMenuItems(QString list, int count);
    void SyntaxMenuItemClick(QAction *item);
    int TabImageForSyntax(const QString &label) const;
    // Status of the active document.
    void PageControlChange();
    QString LineEndName(platform::TLineBreak lineBreak) const;
    void InitDataFolder();
    void CleanTempFolder();
    void SaveSideTabFlags();
    void SaveQuickTabFlags();
    // The user's tools at the end of the Tools menu, from the tools file.
    void BuildToolsMenu();
    // Keeps the clip library's upper part at its stored share of the side bar.
    void FormResize();
    // The menus ApplySettings gives fonts and draw styles.
    QList<QMenu *> MenuList() const;
    void SaveEncryptedActionUpdate();
    // Single-instance receiving side; results are the reply (1 accepted).
    // The reply comes at once: the handed files open afterwards, from the
    // event loop, so that no question they ask runs inside the hand-over.
    quint32 WMCopyData(quint32 kind, const QByteArray &data);
    void WMBringToFront();
    // The text of the status bar's panel `index` (0..4).
    QString StatusPanel(int index) const;
    int VisibleSideTabCount() const;
    // Status bar: simple-text mode or the five panels.
    void SetStatusSimple(bool simple);
    void SetStatusPanel(int index, const QString &text);
    // The active editor is a text editor that owns the caret.
    bool ActiveMemoFocused() const;
    // The hex view of the active tab, or null.
    TQxHexView *ActiveHex() const;
    // Sets the commands whose enabling rule the command table states (caret,
    // documents, focus); the editing pass runs it.
    void UpdateCommandRules();
    void CreateKeyboardDialog();
    QString KeyboardFile() const { return FKeyboardFile; }
    // Side-tab and quick-tab view commands by their menu item's name
    // ("ViewExp1", "ViewQuickCSS").
    void ViewSideTabClick(const QString &itemName);
    void ViewQuickTabClick(const QString &itemName);
    void PageSideControlChange();
    // Whether the main page may change: yes unless a macro is being
    // recorded and the user keeps recording.
    bool ElMainPageControlChanging();
    // Environment menu: the add-on installer (1 skins, 2 languages, 3 syntax,
    // 4 dictionaries), the keyboard dialog and the tools page of the options.
    void InstallNewClick(int kind);
    bool RunInstallWizard(int kind);
    void ToolsCfgClick();
    void CenterFileCommanderPanes();
    int ShownHeight() const { return FShownHeight; }
    bool PanelsReady() const { return FPanelsReady; }
    // Browsers, previews, links in documents, help and mail (MainBrowser.cpp).
    void ElMainPageControlChange();

    // Controls, named as the rest of the program addresses them (tests find
    // them by these object names).
    QMenu *ElPopupBrowsers = nullptr;
    QMenuBar *ElMenuBar = nullptr;
    QMenu *FileMenu = nullptr, *EditMenu = nullptr, *SearchMenu = nullptr, *ViewMenu = nullptr,
          *FormatMenu = nullptr, *HtmlMenu = nullptr, *ConvertMenu = nullptr,
          *OptionsMenu = nullptr, *ToolsMenu = nullptr, *HelpMenu = nullptr;
    QMenu *mruReopen = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolButton *tbSyntax = nullptr;
    QAction *FFeatureCommandsEnd = nullptr; // features' command buttons go before it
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
    QWidget *etHtml = nullptr, *etCSS = nullptr, *etScript = nullptr, *etPHP = nullptr,
            *etXSLT = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *Panel15 = nullptr;
    QTabWidget *ElMessagePageControl = nullptr;
    QWidget *ElMessageTab = nullptr, *ElAdvSearchTab = nullptr, *ElFindTab = nullptr,
            *ElSymbolsTab = nullptr;
    QListWidget *MessageListBox = nullptr;
    QStatusBar *StatusBar = nullptr;
    QTimer *KeepFTPAliveTimer = nullptr;


    void FormCreate();
    void FormShow();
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
    // The window's commands, then the features', and where their items go.
    void RegisterCommands();
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    // The buttons of the tool bar `bar` (its object name) from the items.
    void AddToolButtons(QToolBar *bar);
    void BuildLayout();
    void BuildStatusBar();
    void BindHandlers();
    // Binds the handlers the command table names and enables the commands
    // that are on once bound.
    void BindCommandHandlers();
    // A command that runs on the active text editor or hex view.
    void RunOnEditor(const TCommand &command);
    // Each feature joins the window (FeatureWindow.h is what it sees).
    void InstallFeatures();
    // Runs one of the features' hooks on each, in the list's order.
    void ForEachFeature(void (IQxFeature::*hook)());
    // The explorers read their folders again (after a save).
    void RefreshExplorerFiles()
    {
        if (IQxWorkspaceFeature *workspace = FServices.Find<IQxWorkspaceFeature>())
            workspace->RefreshExplorerFiles();
    }
    std::unique_ptr<IQxMainWindow> FFeatureWindow;
    // The window's pages for the features' panels, and the tab rows they are on.
    void AddPanelPages();
    QTabWidget *TabsOf(QWidget *page) const;
    QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &actionName,
                               const QString &text);
    QWidget *AddPage(QTabWidget *tabs, const QString &name, const QString &caption);
    void SelectVisiblePage(QTabWidget *tabs, int index);
    // A new text editor with the settings every document gets.
    void SetUpMemo(TQxMemo &memo);
    void BindEditorActions();
    void BindEditCommands();
    int RightMargin() const;
    void InsertDocumentTab(TDocumentTab *document, const QString &caption);
    void CloseDocumentTab(TDocumentTab *document);
    QString StatusLabel(TDocumentTab *document) const;
    void SetConversionItems(platform::TLineBreak lineBreak);
    void SetSyntaxButton(const QString &caption, bool enabled);
    void CheckSyntaxItem(const QString &caption);
    void UpdateDocumentPanels();
    void MergeShippedSyntaxSettings();
    void SavingActionsUpdate();
    void BindSavingHandlers();
    void BindEncodingHandlers();
    void BindEncodingItems();
    void AddExtensionItems(QMenu *item, const QString &syntaxName);
    void BindViewCommands();

    TMainFormOptions FOptions;
    TQxServices FServices;
    TQxCommandRegistry FCommands;
    std::vector<TQxItemEntry> FItems; // the menus' and tool bars' items, owners' placed
    void BindPrintActions();
    void UpdatePrintActions();
    std::unique_ptr<TPrintController> FPrinting;
    std::unique_ptr<TQtPrompts> FQtPrompts;
    IQxPrompts *FPrompts = nullptr;
    QString FDataFolder;
    std::unique_ptr<TSettingsIni> FSettingsIni;
    TInstanceServer *FInstanceServer = nullptr;
    // Names handed over by later starts, waiting to be opened in order.
    QStringList FHandedFiles;
    bool FOpeningHandedFiles = false;
    QHash<QString, QAction *> FActions;
    mutable QSet<QString> FMissedCommands; // names asked for that are no action
    QPointer<QDialog> FTransferDialog;  // the remote feature's, hidden until a transfer
    QPointer<QDialog> FCustomKeyboard; // the keyboard dialog, made at start-up
    QHash<QString, QMenu *> FPopupMenus; // every menu by name
    // The panels of the tabs, made on first use by the features or the window.
    std::unique_ptr<TPanelSet> FPanels;
    void PreparePanel(const QString &id, IQxPanel &panel);
    QLabel *FStatusPanels[5] = {};
    QTimer *FUpdateTimer = nullptr;
    std::unique_ptr<TQtFileDialogs> FQtFileDialogs;
    IQxFileDialogs *FFileDialogs = nullptr;
    std::unique_ptr<TQxSyntax> FSyntax;

    // Shared state of the main window.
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
    QString FKeyboardFile;
    bool FPanelsReady = false;
    int FShownHeight = 0;
    QMenu *ElPopupMenuNew = nullptr;
    std::unique_ptr<TBrowserController> FBrowsing;
    void BindBrowserHandlers();
    void UpdateBrowserActions();
    bool FShownOnce = false;
    bool FStarting = false;      // inside FormShow
    bool FStartPageDue = false;  // the start page waits for the first paint
    bool FStartPageMade = false;
    bool FPainted = false;
    bool FClosed = false;
    bool FClipboardHasText = false;          // kept by the clipboard's change signal
    QList<QAction *> FHexCopyAsItems;        // the hex pop-up's Copy As items
    QList<QAction *> FTextCopyAsItems;       // the text pop-up's Copy As items
    TToolList FUserToolCalls;                // tools run from the Tools menu
};

} // namespace qx

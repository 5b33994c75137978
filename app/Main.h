#pragma once

#include "app/Language.h"
#include "app/MainFormServices.h"
#include "app/Prompts.h"
#include "app/Services.h"
#include "app/Settings.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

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
class TInstanceServer;
class TMainForm;

// Process-wide state, set once at start-up.
extern TMainForm *MainForm;
extern QString DataFolder;          // the per-user data folder
extern TSettingsIni *SettingsIni;   // owned by the main window; null after its close
extern QDialog *TransferDialog;

// Where the main window finds its data folder, prompts and neighbours. The
// defaults are the real ones; tests replace them.
struct TMainFormOptions
{
    QString DataFolder;                      // empty: the per-user data folder
    IQxPrompts *Prompts = nullptr;           // null: the real dialogs
    TQxServices Services;
    QStringList CommandLine;                 // arguments 1..n
    bool ListenForInstances = true;          // receive hand-overs from later starts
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
    bool OpenFile(const QString &fileName, bool asUntitledCopy = false,
                  bool fromRemote = false) override;
    TSettingsIni *Settings() override { return FSettingsIni.get(); }
    QString DataFolderPath() const override { return FDataFolder; }
    IQxPrompts &Prompts() override { return *FPrompts; }

    // Actions by name; null for an unknown name.
    QAction *Action(const QString &name) const;
    QList<QAction *> Actions() const;
    // A menu or pop-up menu by name ("PopupMenu", "HexPopupMenu", "FileMenu").
    QMenu *Menu(const QString &name) const { return FPopupMenus.value(name); }

    // Documents.
    TDocumentTab *ActiveDocument() const;
    QList<TDocumentTab *> Documents() const;
    // Opens the file in a new tab when it exists, else does nothing.
    void OpenFileIfExists(const QString &fileName);

    // Life cycle.
    // The application-wide dialogs the program block makes after the window.
    void CreateStartupDialogs();
    void InitDataFolder();
    void CleanTempFolder();
    void OptionsLayoutClick();
    void SaveSideTabFlags();
    void SaveQuickTabFlags();
    void FileExitClick();
    void HelpAboutClick();
    void OptionsSettingsClick();
    void LoadLanguage();
    void ApplySettings();
    bool QueryCloseAll();
    bool SaveAllDocuments();

    // Single-instance receiving side; results are the reply (1 accepted).
    quint32 WMCopyData(quint32 kind, const QByteArray &data);
    void WMBringToFront();

    // Status bar: simple-text mode or the five panels.
    void SetStatusSimple(bool simple);
    void SetStatusPanel(int index, const QString &text);
    QString StatusPanel(int index) const;

    // Side panels of the neighbours, created on first use.
    IQxPanel *Panel(TQxPanelKind kind);
    bool PanelExists(TQxPanelKind kind) const { return FPanels.count(kind) != 0; }

    void ViewSideBarClick();
    void ShowMessagePanel(bool show);
    void ViewMenuMessagesClick();

    QString LanguageFile() const { return FLanguageFile; }
    int ShownHeight() const { return FShownHeight; }
    bool PanelsReady() const { return FPanelsReady; }

    // Controls, named as the rest of the program addresses them.
    QMenuBar *ElMenuBar = nullptr;
    QMenu *FileMenu = nullptr, *EditMenu = nullptr, *SearchMenu = nullptr, *ViewMenu = nullptr,
          *FormatMenu = nullptr, *HtmlMenu = nullptr, *ConvertMenu = nullptr,
          *OptionsMenu = nullptr, *ToolsMenu = nullptr, *HelpMenu = nullptr;
    QMenu *mruReopen = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolButton *tbSyntax = nullptr, *tbSpellCheck = nullptr;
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
    QTimer *TimerAutoSave = nullptr;
    QTimer *KeepFTPAliveTimer = nullptr;

signals:
    // Emitted once the window has been shown and its start-up documents opened.
    void Shown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // False when the close is refused.
    bool FormClose();

    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildLayout();
    void BuildStatusBar();
    void BindHandlers();
    void UpdateActions();
    QToolButton *AddToolButton(QToolBar *bar, const QString &name, const QString &actionName,
                               const QString &text);
    QWidget *AddPage(QTabWidget *tabs, const QString &name, const QString &caption);
    void SelectVisiblePage(QTabWidget *tabs, int index);
    TDocumentTab *NewDocumentTab(const QString &fileName);

    TMainFormOptions FOptions;
    std::unique_ptr<TQtPrompts> FQtPrompts;
    IQxPrompts *FPrompts = nullptr;
    QString FDataFolder;
    std::unique_ptr<TSettingsIni> FSettingsIni;
    TInstanceServer *FInstanceServer = nullptr;
    QHash<QString, QAction *> FActions;
    QHash<QString, QMenu *> FPopupMenus; // every menu by name
    std::map<TQxPanelKind, std::unique_ptr<IQxPanel>> FPanels;
    QLabel *FStatusPanels[5] = {};
    QTimer *FUpdateTimer = nullptr;

    // Shared state of the main window.
    int FOpenMode = 0;
    QString FLanguageFile;
    QString FDefaultExt = QStringLiteral(".txt");
    bool FWarnChange = false;
    QString FKeyboardFile;
    bool FPanelsReady = false;
    int FShownHeight = 0;
    int FOverwriteMode = 0;
    int FSaveUploadChoice = 0;
    int FRemoteListingState = 0;
    QString FPreviewFile;
    QString FSideOpenFile;
    bool FShownOnce = false;
    bool FClosed = false;
};

} // namespace qx

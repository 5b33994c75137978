#include "app/shell/Main.h"
#include "app/api/WindowCommands.h"
#include "app/printing/PrintController.h"
#include "app/settings/SessionSettings.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/settings/WindowLayout.h"
#include "app/settings/WindowLookSettings.h"
#include "app/shell/MainBrowser.h"

#include "app/shell/DialogTitles.h"
#include "app/shell/EditCommands.h"
#include "app/shell/FeatureWindow.h"
#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/shell/BrowsersMenu.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MainMenus.h"
#include "app/settings/MenuStyles.h"
#include "app/shell/PanelSet.h"
#include "app/commands/Shortcuts.h"
#include "app/shell/UStartup.h"
#include "app/shell/ViewTabs.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/FileNames.h"
#include "localfiles/StyleIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

namespace qx {

namespace {

// Where a window of frame top-left `place.topLeft()` and about `place.size()`
// goes so that its title bar can be reached: where it was when a screen shows
// enough of its top edge, else moved onto the screen nearest to it (the
// primary one when none is), as far as its size allows.
QPoint VisiblePlacement(const QRect &place)
{
    constexpr int titleHeight = 20, reachable = 100;
    const QRect title(place.topLeft(), QSize(place.width(), titleHeight));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect shown = screen->availableGeometry().intersected(title);
        if (shown.height() == titleHeight && shown.width() >= qMin(reachable, place.width()))
            return place.topLeft();
    }
    const QScreen *target = QGuiApplication::screenAt(place.center());
    if (!target)
        target = QGuiApplication::screenAt(place.topLeft());
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return place.topLeft();
    const QRect area = target->availableGeometry();
    return QPoint(qBound(area.left(), place.left(), qMax(area.left(), area.right() + 1 - place.width())),
                  qBound(area.top(), place.top(), qMax(area.top(), area.bottom() + 1 - place.height())));
}

// Empties the data folder's temp folder of its files.
void CleanTempFolder(const QString &dataFolder)
{
    const QString folder = dataFolder + QStringLiteral("/temp");
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return;
    // Files only; sub-folders stay, and a link is removed, never followed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        QFile::remove(entry.absoluteFilePath());
}

} // namespace

TMainForm::TMainForm(TMainFormOptions options, QWidget *parent)
    : QMainWindow(parent), FOptions(std::move(options))
{
    if (FOptions.Prompts) {
        FPrompts = FOptions.Prompts;
    } else {
        FQtPrompts = std::make_unique<TQtPrompts>(this);
        FPrompts = FQtPrompts.get();
    }
    if (FOptions.FileDialogs) {
        FFileDialogs = FOptions.FileDialogs;
    } else {
        FQtFileDialogs = std::make_unique<TQtFileDialogs>(this);
        FFileDialogs = FQtFileDialogs.get();
    }
    FSyntax = std::make_unique<TQxSyntax>();
    for (const std::unique_ptr<IQxFeature> &feature : FOptions.Features)
        feature->RegisterServices(FServices);
    FCommandSet.Register(FOptions.Features);
    FPanels = std::make_unique<TPanelSet>();
    FMenuStyle = new TQxMenuStyle;
    FMenuStyle->setParent(this);
    MakeControllers();

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral(" Qx Scrivo"));
    resize(760, 550);
    setMinimumSize(200, 200);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAcceptDrops(true);

    FCommandSet.BuildActions();
    ElMenuBar = FCommandSet.BuildMenus([this] { return ActiveEditor(); });
    for (auto [menu, name] : {std::pair{&FileMenu, "FileMenu"}, {&EditMenu, "EditMenu"}, {&SearchMenu, "SearchMenu"},
                              {&ViewMenu, "ViewMenu"}, {&FormatMenu, "FormatMenu"}, {&HtmlMenu, "HtmlMenu"},
                              {&ConvertMenu, "ConvertMenu"}, {&OptionsMenu, "OptionsMenu"}, {&ToolsMenu, "ToolsMenu"},
                              {&HelpMenu, "HelpMenu"}, {&mruReopen, "mruReopen"}})
        *menu = Menu(QString::fromLatin1(name));
    BuildToolBars();
    BuildLayout();
    AddPanelPages();
    FViewTabs = new TViewTabs(this, *this,
                              {PageSideControl, etPageControl, ElMessagePageControl, ElMainSidePageControl, MessageSplitter,
                               Action(cmd::ToggleSidebar), Action(cmd::ToggleMessagebar)});
    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatus.Build(StatusBar);
    FTabs->SetWidgets({ElMainPageControl, ElTabEditor, PageSideControl, tbSyntax, ElSyntaxMenu, mruReopen,
                       Menu(QStringLiteral("PopupMenu")), Action(cmd::ColumnMode), &FStatus});
    BindHandlers();
    TOptionsCommands::TParts commands;
    commands.MenuBar = ElMenuBar;
    commands.ToolsMenu = ToolsMenu;
    commands.NewMenu = ElPopupMenuNew;
    commands.SyntaxButton = tbSyntax;
    commands.ShowOptions = FOptions.ShowOptions;
    commands.InstallWizard = FOptions.InstallWizard;
    commands.RunUserTool = FOptions.RunUserTool;
    commands.DictionariesInstalled = [this] { ForEachFeature(&IQxFeature::DictionariesInstalled); };
    FOptionsCommands = new TOptionsCommands(*this, std::move(commands));
    InstallFeatures();
    AttachSettingsWindow();
    qApp->installEventFilter(new TDialogTitleFitter(this));
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Focus changes while the widgets go away must not reach the handlers.
    disconnect(qApp, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- building

void TMainForm::BuildToolBars()
{
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    FCommandSet.AddToolButtons(ToolBar);
    for (const char *name : {"TBNew", "TBOpen", "tbBrowsers"})
        if (auto *button = ToolBar->findChild<QToolButton *>(QString::fromLatin1(name)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    if (auto *button = ToolBar->findChild<QToolButton *>(QStringLiteral("TBOpen")); button && mruReopen)
        button->setMenu(mruReopen);
    if (auto *button = ToolBar->findChild<QToolButton *>(QStringLiteral("TBOptions"))) {
        button->setEnabled(true);
        button->setIcon(StyleIcon(QStyle::SP_FileDialogDetailedView));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, [this] { FOptionsCommands->OpenOptions(false); });
    }
    FCommandSet.SetToolPlace(ToolBar, ToolBar->addSeparator());
    // The syntax button shows its choice as text.
    tbSyntax = FCommandSet.AddToolButton(ToolBar, QStringLiteral("tbSyntax"), {}, QString());
    tbSyntax->setPopupMode(QToolButton::InstantPopup);
    tbSyntax->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ElSyntaxMenu = new QMenu(this);
    ElSyntaxMenu->setObjectName(QStringLiteral("ElSyntaxMenu"));
    FCommandSet.AddMenu(ElSyntaxMenu);
    tbSyntax->setMenu(ElSyntaxMenu);
    tbSyntax->setText(QStringLiteral("None"));
}

QWidget *TMainForm::AddPage(QTabWidget *tabs, const QString &name, const QString &caption)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(name);
    tabs->addTab(page, caption);
    return page;
}

void TMainForm::BuildLayout()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    // Side bar: the explorer bar and the six side tabs.
    ElMainSidePageControl = new QTabWidget(Splitter1);
    ElMainSidePageControl->setObjectName(QStringLiteral("ElMainSidePageControl"));
    ElMainSidePageControl->setTabPosition(QTabWidget::South);
    ElMainSidePageControl->setDocumentMode(true);
    AdvTabSheet1 = AddPage(ElMainSidePageControl, QStringLiteral("AdvTabSheet1"), QStringLiteral("Commands"));
    AdvTabSheet2 = AddPage(ElMainSidePageControl, QStringLiteral("AdvTabSheet2"), QStringLiteral("Sidebar"));
    auto *sideLayout = new QVBoxLayout(AdvTabSheet2);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    PageSideControl = new QTabWidget(AdvTabSheet2);
    PageSideControl->setObjectName(QStringLiteral("PageSideControl"));
    PageSideControl->setUsesScrollButtons(true);
    PageSideControl->setElideMode(Qt::ElideNone);
    sideLayout->addWidget(PageSideControl);
    SideTabExplorer = AddPage(PageSideControl, QStringLiteral("SideTabExplorer"), QStringLiteral("Explorer"));
    SideTabExplorer2 = AddPage(PageSideControl, QStringLiteral("SideTabExplorer2"), QStringLiteral("Explorer 2"));
    TabMenu = AddPage(PageSideControl, QStringLiteral("TabMenu"), QStringLiteral("Clips"));
    TabFTP = AddPage(PageSideControl, QStringLiteral("TabFTP"), QStringLiteral("FTP"));
    TabProject = AddPage(PageSideControl, QStringLiteral("TabProject"), QStringLiteral("Project"));
    TabFavorites = AddPage(PageSideControl, QStringLiteral("TabFavorites"), QStringLiteral("Favorites"));
    for (QWidget *page : {SideTabExplorer, SideTabExplorer2, TabMenu, TabFTP, TabProject, TabFavorites}) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ElMainSidePageControl->setCurrentIndex(1);

    // Right: the client panel above the message area.
    MessageSplitter = new QSplitter(Qt::Vertical, Splitter1);
    MessageSplitter->setObjectName(QStringLiteral("MessageSplitter"));
    MessageSplitter->setChildrenCollapsible(false);

    ElPanel5 = new QWidget(MessageSplitter);
    ElPanel5->setObjectName(QStringLiteral("ElPanel5"));
    auto *clientLayout = new QHBoxLayout(ElPanel5);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    ElToolBar1 = new QToolBar(ElPanel5);
    ElToolBar1->setObjectName(QStringLiteral("ElToolBar1"));
    ElToolBar1->setOrientation(Qt::Vertical);
    ElToolBar1->setIconSize(QSize(16, 16));
    FCommandSet.AddToolButtons(ElToolBar1);
    if (auto *load = ElToolBar1->findChild<QToolButton *>(QStringLiteral("LTBOpen"))) {
        load->setMenu(Menu(QStringLiteral("ElPopupOpenMenu")));
        load->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto *upload = ElToolBar1->findChild<QToolButton *>(QStringLiteral("LTBUpload"))) {
        upload->setMenu(Menu(QStringLiteral("ElPopupUploadMenu")));
        upload->setPopupMode(QToolButton::MenuButtonPopup);
    }
    clientLayout->addWidget(ElToolBar1);

    ElMainPageControl = new QTabWidget(ElPanel5);
    ElMainPageControl->setObjectName(QStringLiteral("ElMainPageControl"));
    clientLayout->addWidget(ElMainPageControl, 1);
    ElTabHome = AddPage(ElMainPageControl, QStringLiteral("ElTabHome"), QStringLiteral("Start"));
    ElTabEditor = AddPage(ElMainPageControl, QStringLiteral("ElTabEditor"), QStringLiteral("Editor"));
    ElTabHtml = AddPage(ElMainPageControl, QStringLiteral("ElTabHtml"), QStringLiteral("Preview"));
    ElTabFirefox = AddPage(ElMainPageControl, QStringLiteral("ElTabFirefox"), QStringLiteral("Preview"));
    ElTabFTP = AddPage(ElMainPageControl, QStringLiteral("ElTabFTP"), QStringLiteral("Publish"));
    for (QWidget *page : {ElTabHome, ElTabHtml, ElTabFirefox, ElTabFTP}) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    auto *editorLayout = new QVBoxLayout(ElTabEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(2);
    etPageControl = new QTabWidget(ElTabEditor);
    etPageControl->setObjectName(QStringLiteral("etPageControl"));
    etPageControl->setDocumentMode(true);
    etPageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The quick bars' pages; the HTML feature fills their bars.
    const std::pair<const char *, const char *> quickPages[] = {
        {"etHtml", "HTML"}, {"etCSS", "CSS"}, {"etScript", "Script"}, {"etPHP", "PHP"}, {"etXSLT", "XSLT"}};
    for (const auto &[name, caption] : quickPages) {
        QWidget *page = AddPage(etPageControl, QString::fromLatin1(name), QString::fromLatin1(caption));
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QToolBar(page);
        bar->setObjectName(QString::fromLatin1(name) + QStringLiteral("ToolBar"));
        bar->setIconSize(QSize(16, 16));
        FCommandSet.AddToolButtons(bar);
        layout->addWidget(bar);
    }
    etHtml = etPageControl->widget(0);
    etCSS = etPageControl->widget(1);
    etScript = etPageControl->widget(2);
    etPHP = etPageControl->widget(3);
    etXSLT = etPageControl->widget(4);
    editorLayout->addWidget(etPageControl);

    PageControl = FTabs->Build(ElTabEditor);
    editorLayout->addWidget(PageControl, 1);

    // Message area: thin panel and the four message tabs.
    auto *messageArea = new QWidget(MessageSplitter);
    messageArea->setObjectName(QStringLiteral("MessageArea"));
    auto *messageLayout = new QVBoxLayout(messageArea);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(0);
    Panel15 = new QWidget(messageArea);
    Panel15->setObjectName(QStringLiteral("Panel15"));
    Panel15->setFixedHeight(3);
    messageLayout->addWidget(Panel15);
    ElMessagePageControl = new QTabWidget(messageArea);
    ElMessagePageControl->setObjectName(QStringLiteral("ElMessagePageControl"));
    ElMessagePageControl->setTabPosition(QTabWidget::South);
    ElMessagePageControl->setDocumentMode(true);
    messageLayout->addWidget(ElMessagePageControl);
    struct TMessagePage
    {
        const char *Name;
        const char *Caption;
        const char *PanelName;
        const char *ButtonName;
    };
    static const TMessagePage messagePages[] = {
        {"ElMessageTab", "Messages", "ElPanelMessage", "ElPopupButton1"},
        {"ElAdvSearchTab", "Search results", "ElPanelSearch", "ElPopupButton2"},
        {"ElFindTab", "Find", "ElPanelFind", "ElPopupButton3"},
        {"ElSymbolsTab", "HTML characters", "ElPanelSymbols", "ElPopupButton4"},
    };
    for (const TMessagePage &m : messagePages) {
        QWidget *page = AddPage(ElMessagePageControl, QString::fromLatin1(m.Name), QString::fromLatin1(m.Caption));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Caption panel with its close button.
        auto *captionPanel = new QWidget(page);
        captionPanel->setObjectName(QString::fromLatin1(m.PanelName) + QStringLiteral("Bar"));
        captionPanel->setAutoFillBackground(true);
        captionPanel->setBackgroundRole(QPalette::Midlight);
        auto *captionLayout = new QHBoxLayout(captionPanel);
        captionLayout->setContentsMargins(4, 1, 1, 1);
        auto *caption = new QLabel(QLatin1Char(' ') + QString::fromLatin1(m.Caption), captionPanel);
        caption->setObjectName(QString::fromLatin1(m.PanelName));
        captionLayout->addWidget(caption, 1);
        auto *close = new QToolButton(captionPanel);
        close->setObjectName(QString::fromLatin1(m.ButtonName));
        close->setAutoRaise(true);
        close->setIcon(StyleIcon(QStyle::SP_TitleBarCloseButton));
        close->setIconSize(QSize(10, 10));
        connect(close, &QToolButton::clicked, this, [this] { FViewTabs->ShowMessagePanel(false); });
        captionLayout->addWidget(close);
        layout->addWidget(captionPanel);
    }
    ElMessageTab = ElMessagePageControl->widget(0);
    ElAdvSearchTab = ElMessagePageControl->widget(1);
    ElFindTab = ElMessagePageControl->widget(2);
    ElSymbolsTab = ElMessagePageControl->widget(3);
    MessageListBox = new QListWidget(ElMessageTab);
    // Console output can run to millions of one-line rows.
    MessageListBox->setUniformItemSizes(true);
    MessageListBox->setObjectName(QStringLiteral("MessageListBox"));
    ElMessageTab->layout()->addWidget(MessageListBox);
    for (QWidget *page : {ElAdvSearchTab, ElFindTab, ElSymbolsTab})
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);

    MessageSplitter->setStretchFactor(0, 1);
    MessageSplitter->setStretchFactor(1, 0);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    KeepFTPAliveTimer = new QTimer(this);
    KeepFTPAliveTimer->setObjectName(QStringLiteral("KeepFTPAliveTimer"));
    KeepFTPAliveTimer->setInterval(90 * 1000);
}

void TMainForm::BindHandlers()
{
    auto bind = [this](const char *name, auto handler) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    auto bindItem = [this](const char *name, auto handler) {
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, handler);
        }
    };
    BindCommandHandlers();
    bindItem("HelpAbout", [this] {
        if (FQtPrompts && FSettingsIni)
            FQtPrompts->SetAboutLinks(FSettingsIni->InstallValue(QString::fromLatin1(install::WebPage)),
                                      FSettingsIni->InstallValue(QString::fromLatin1(install::SupportAddress)));
        FPrompts->ShowAbout();
    });
    bindItem("OptionsLayout", &TMainForm::OptionsLayoutClick);
    if (auto *item = findChild<QAction *>(QStringLiteral("OptionsSettings"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { FOptionsCommands->OpenOptions(false); });
    }
    bindItem("ToolsCfg", [this] { FOptionsCommands->OpenOptions(true); });
    bind(cmd::NextEditorTab, [this] { FTabs->SelectNeighbourTab(1); });
    bind(cmd::PreviousEditorTab, [this] { FTabs->SelectNeighbourTab(-1); });

    BindViewCommands();
    BindBrowserHandlers();

    FTabs->BindTabs();
    BindEditorActions();
    FTabs->BindDocumentCommands();
    connect(PageSideControl, &QTabWidget::currentChanged, this, &TMainForm::PageSideControlChange);
    // The print preview item runs the print controller's preview.
    if (auto *item = findChild<QAction *>(QStringLiteral("FilePrintPreview")))
        connect(item, &QAction::triggered, this, [this] { FPrinting->PrintPreviewClick(); });
    connect(ElMainSidePageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            FPanels->Panel(panels::FileCommanderBarForm);
    });
    connect(ElMessagePageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 3)
            FPanels->Panel(panels::HtmlCharsForm);
    });

    // Enabled states of the commands this window handles itself, refreshed when idle.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(250);
    connect(FUpdateTimer, &QTimer::timeout, this, &TMainForm::UpdateActions);
    FUpdateTimer->start();
}

void TMainForm::BindCommandHandlers()
{
    for (const TCommand &command : CommandTable()) {
        QAction *action = Action(command.Spec.Id);
        if (command.Handler)
            connect(action, &QAction::triggered, this, [this, handler = command.Handler] { handler(*this); });
        else if (command.OnText || command.OnHex)
            connect(action, &QAction::triggered, this, [this, &command] {
                // A command that runs on the active text editor or hex view.
                if (TQxMemo *memo = ActiveMemo()) {
                    if (command.OnText)
                        command.OnText(*memo);
                } else if (TQxHexView *hex = FTabs->ActiveHex(); hex && command.OnHex) {
                    command.OnHex(*hex);
                }
            });
    }
    for (const TQxCommandSpec *command : FCommandSet.Commands().Commands())
        if (command->Enabled == TQxEnabledWhen::Bound)
            Action(command->Id)->setEnabled(true);
}

void TMainForm::UpdateEditCommands()
{
    FEditCommands->Update();
}

void TMainForm::UpdateActions()
{
    ForEachFeature(&IQxFeature::UpdateActions);
    FTabs->UpdateSaveCommands();
    FTabs->UpdateSaveEncrypted();
    UpdateEditCommands();
    const bool print = FPrinting->CanPrint();
    for (QAction *item : {Action(cmd::Print), findChild<QAction *>(QStringLiteral("FilePrintPreview"))})
        if (item)
            item->setEnabled(print);
    if (FBrowsersMenu)
        FBrowsersMenu->Update();
    // The side tool bar's Load acts only where a neighbour offers a file.
    IQxRemoteFeature *remote = FServices.Find<IQxRemoteFeature>();
    const int page = PageSideControl->currentIndex();
    const bool load = (page == 0 && FPanels->Exists(panels::ExplorerForm1) && !FDocuments->SideOpenFile().isEmpty())
                      || (page == 1 && FPanels->Exists(panels::ExplorerForm2) && !FDocuments->SideOpenFile().isEmpty())
                      || (page == 3 && remote && !remote->SelectedRemoteFile().isEmpty())
                      || (page == 4 && FPanels->Exists(panels::ProjectForm) && !FDocuments->SideOpenFile().isEmpty());
    Action(cmd::SBOpen)->setEnabled(load);
    // Uploading needs a document on the documents page, and remote sites.
    const bool upload = remote && DocumentsShown();
    for (const char *name : {"umUpload", "umSave"})
        if (QAction *item = FCommandSet.MenuItem(QString::fromLatin1(name)))
            item->setEnabled(upload);
    for (const char *name : {"omOpen", "omAsASCII", "omAsAnsi", "omAsUTF8", "omAsUnicode", "omAsUnicodeBE", "omAsBinary"})
        if (QAction *item = FCommandSet.MenuItem(QString::fromLatin1(name)))
            item->setEnabled(load);
}

// ---------------------------------------------------------------- panels

void TMainForm::InstallFeatures()
{
    FFeatureWindow = std::make_unique<TFeatureWindow>(*this);
    for (const std::unique_ptr<IQxFeature> &feature : FOptions.Features)
        feature->Install(*FFeatureWindow);
}

void TMainForm::ForEachFeature(void (IQxFeature::*hook)())
{
    for (const std::unique_ptr<IQxFeature> &feature : FOptions.Features)
        (*feature.*hook)();
}

void TMainForm::AddPanelPages()
{
    FPanels->SetPlace(TQxPanelPlace::MainPages, ElMainPageControl);
    FPanels->SetPlace(TQxPanelPlace::SideTabs, PageSideControl);
    FPanels->SetPlace(TQxPanelPlace::SideBarPages, ElMainSidePageControl);
    FPanels->SetPlace(TQxPanelPlace::MessagePages, ElMessagePageControl);
    const std::pair<const QString &, QWidget *> pages[] = {
        {panels::WebForm, ElTabHome},           {panels::PreviewForm, ElTabHtml},
        {panels::MozillaPreviewForm, ElTabFirefox}, {panels::HtmlCharsForm, ElSymbolsTab},
        {panels::ExplorerForm1, SideTabExplorer}, {panels::ExplorerForm2, SideTabExplorer2},
        {panels::ClipForm, TabMenu},            {panels::ProjectForm, TabProject},
        {panels::FavoritesForm, TabFavorites},  {panels::FtpPanelForm, TabFTP},
        {panels::FileCommanderForm, ElTabFTP},  {panels::FileCommanderBarForm, AdvTabSheet1},
        {panels::FindForm, ElFindTab},          {panels::SearchResultsForm, ElAdvSearchTab},
    };
    for (const auto &[id, page] : pages)
        FPanels->AddPage(id, page);
    FPanels->SetPrepare([this](const QString &id, IQxPanel &panel) {
        panel.ApplyLanguage();
        // A panel made after ApplySettings takes its colours now.
        if (FAppliedSettings->ColorsDerived())
            panel.ApplyColors(FAppliedSettings->PanelColors(id));
    });
    FPanels->SetShowMessages([this] { FViewTabs->ShowMessagePanel(true); });
}

// ---------------------------------------------------------------- life cycle

void TMainForm::FormCreate()
{
    FDataFolder = FOptions.DataFolder.isEmpty() ? platform::UserDataFolder() : FOptions.DataFolder;
    // The plain text of encrypted documents' previews that a run which died
    // (a crash, a kill) could not remove.
    platform::RemoveAbandonedPrivateFolders(QString::fromLatin1(kPreviewFolderPrefix));
    FSettingsIni = std::make_unique<TSettingsIni>(SettingsFilePath(FDataFolder));
    if (!FSettingsIni->LoadError().isEmpty())
        qWarning("Scrivo.ini: %s; using the defaults", qPrintable(FSettingsIni->LoadError()));
    LangIni().Clear();
    FStatus.SetSimple(true);
    const QString keyboardFile = FDataFolder + QStringLiteral("/Data/Scrivo.kbd");
    FOptionsCommands->SetKeyboardFile(keyboardFile);
    if (!QFileInfo::exists(keyboardFile)) {
        // A fresh file holds the second keys too; an existing one keeps
        // what its user set.
        for (const TQxCommandSpec *command : FCommandSet.Commands().Commands())
            if (*command->SecondKey)
                AddShortcutAction(this, Action(command->Id), ShortcutFromText(QString::fromLatin1(command->SecondKey)));
        WriteDefaultShortcuts(keyboardFile, this);
    }
    LoadShortcuts(keyboardFile, this);
    ResolveMenuAccelerators(ElMenuBar, this);
    RestorePlacement();
    FTabs->MergeShippedSyntaxSettings();

    ElMainPageControl->setCurrentIndex(1);
    SelectVisiblePage(PageSideControl, 0);
    TWindowLayout stored;
    stored.Load(*FSettingsIni);
    if (!stored.Sidebar)
        FViewTabs->ToggleSideBar();
    else
        Action(cmd::ToggleSidebar)->setChecked(true);
    Action(cmd::ToggleMessagebar)->setChecked(true);
    FPanelsReady = true;
    // A start without files shows the start page: its panel is made before
    // the window exists, whose surface its web view needs (Qt would make a
    // shown window again for it, in a new place). A start with files brings
    // a document to the front and loads no browser.
    TWindowLookSettings look;
    look.Load(*FSettingsIni);
    if (FOptions.CommandLine.isEmpty() && look.ShowStart)
        MakeStartPagePanel();
    if (etPageControl->isTabVisible(0))
        etPageControl->setCurrentIndex(0);
    ForEachFeature(&IQxFeature::Startup);
    FDocuments->SetSaveUploadChoice(TQxSaveTarget::Local);

    // The window is findable by later starts from here on; their files are
    // opened once the window has been shown.
    if (FOptions.ListenForInstances) {
        FInstanceServer = new TInstanceServer(this);
        FInstanceServer->SetHandler([this](quint32 message, quint32 kind, const QByteArray &data) -> quint32 {
            if (message == WM_COPYDATA_MSG)
                return WMCopyData(kind, data);
            if (message == WM_BRINGTOFRONT_MSG) {
                WMBringToFront();
                return 1;
            }
            return 0;
        });
        if (!FInstanceServer->Listen() && HoldsInstanceMarker())
            qWarning("Scrivo: cannot receive files from later starts (%s)", qPrintable(InstanceSocketPath()));
    }
}

void TMainForm::setVisible(bool visible)
{
    // The window is set up before it is first shown: the colours' style
    // sheets, the panels and the documents are then styled in the one pass
    // that shows them (set up from the show event, the style sheets
    // repolished every bar and tab bar a second time).
    if (visible && !FShownOnce) {
        FShownOnce = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FSplitsApplied) {
        FSplitsApplied = true;
        ApplyStoredSplits();
        if (FInstanceServer)
            FInstanceServer->SetAccepting(true);
        emit Shown();
        // Said over the window once it is up: the terminal is rarely seen.
        if (!FOptions.StartupProblem.isEmpty())
            QTimer::singleShot(0, this, [this] {
                FPrompts->InfoBox(QStringLiteral("Qx Scrivo"), std::exchange(FOptions.StartupProblem, QString()));
            });
    }
}

bool TMainForm::event(QEvent *event)
{
    // The commands' enabled states follow the document in a pass every
    // quarter of a second; a shortcut pressed sooner after an edit or a
    // change of focus (Ctrl+S right after typing) would meet a state of
    // before it and do nothing. A key with a modifier, or a function key,
    // that no widget below took for itself refreshes the states before the
    // window's shortcuts are matched against it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                             || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if (command && !key->isAutoRepeat())
            UpdateActions();
    }
    return QMainWindow::event(event);
}

void TMainForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (!FPainted) {
        FPainted = true;
        // Once this pass has painted the whole window and handed it on.
        QTimer::singleShot(0, this, &TMainForm::AfterFirstPaint);
    }
}

void TMainForm::AfterFirstPaint()
{
    // Also when the page left the front meanwhile: it is filled in once.
    if (std::exchange(FStartPageDue, false))
        RefreshStartPage();
}

void TMainForm::MakeStartPagePanel()
{
    if (std::exchange(FStartPageMade, true))
        return;
    FPanels->Panel(panels::WebForm);
    if (IQxBrowserFeature *browser = FServices.Find<IQxBrowserFeature>())
        browser->SetStartPageLocal(QStringLiteral("local: home.xml"));
}

void TMainForm::RestorePlacement()
{
    TWindowLayout stored;
    stored.Load(*FSettingsIni);
    const QSize size(qMax(stored.Width, minimumWidth()), qMax(stored.Height, minimumHeight()));
    const QPoint frame = VisiblePlacement(QRect(QPoint(stored.Left, stored.Top), size));
    // Left and Top are where the frame was (pos() includes it). Placed before
    // the window exists, the window manager puts the frame there; placed
    // later (when shown), Qt would take the point for the inner window while
    // the frame is still unknown, and each start would put the title bar
    // higher.
    move(frame);
    resize(size);
}

void TMainForm::ApplyStoredSplits()
{
    TWindowLayout stored;
    stored.Load(*FSettingsIni);
    const int leftWidth = qMax(stored.LeftWidth, 0);
    const int messageHeight = qMax(stored.MessageHeight, 0);
    // The splitters divide what the window finally has: apply their sizes
    // now (the layout is active once the window is shown) and again once
    // the new window size has been laid out.
    auto applySplits = [this, leftWidth, messageHeight] {
        auto split = [](QSplitter *splitter, int fixed, bool fixedFirst) {
            const QList<int> sizes = splitter->sizes();
            int total = 0;
            for (int size : sizes)
                total += size;
            if (total <= 0)
                total = fixedFirst ? splitter->width() : splitter->height();
            const int rest = qMax(total - fixed, 1);
            splitter->setSizes(fixedFirst ? QList<int>{fixed, rest} : QList<int>{rest, fixed});
        };
        split(Splitter1, leftWidth, true);
        split(MessageSplitter, messageHeight, false);
    };
    applySplits();
    QTimer::singleShot(0, this, applySplits);
}

void TMainForm::FormShow()
{
    TWindowLayout stored;
    stored.Load(*FSettingsIni);
    if (stored.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (stored.Minimized)
        setWindowState(windowState() | Qt::WindowMinimized);
    FShownHeight = height();

    // Recent files from the registry store.
    FDocuments->RecentFiles().Load(FOptions.RegistryFile);
    FTabs->RebuildRecentMenu();

    ApplySettings();
    FPanelsReady = true;
    FStarting = true;
    if (ElMainPageControl->isTabVisible(0))
        ElMainPageControl->setCurrentIndex(0);
    // Re-select the current side tab, so that its panel is made.
    emit PageSideControl->currentChanged(PageSideControl->currentIndex());
    FTabs->BuildSyntaxMenu();

    const QStringList &arguments = FOptions.CommandLine;
    TSessionSettings session;
    session.Load(*FSettingsIni);
    if (arguments.isEmpty() && session.ReopenLastDoc) {
        FOpening->ReopenOpenFiles();
    } else if (arguments.isEmpty() && session.BlankAtStartup) {
        const auto [encoding, bom] = FDocuments->DefaultEncoding();
        FTabs->NewDocument(QStringLiteral("New") + FDocuments->DefaultExt(), encoding, bom);
    }
    for (const QString &file : AbsoluteFileNames(arguments, platform::CurrentFolder()))
        FOpening->OpenFileIfExists(file);
    FStarting = false;
    // The start page in front lists the recent files read above once the
    // window has been painted.
    if (ElMainPageControl->currentWidget() == ElTabHome) {
        MakeStartPagePanel();
        FStartPageDue = true;
        if (FPainted)
            AfterFirstPaint();
    }

    // The commands' enabled states for the documents just opened, before
    // the first paint: the idle pass would change the tool bars a moment
    // after the window came up.
    UpdateActions();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (FClosed || FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMainForm::FormClose()
{
    // Ask first: a cancelled close leaves the program as it was (no dropped
    // connection, no emptied temporary folder).
    if (!FOpening->QueryCloseAll())
        return false;
    FClosed = true;

    IQxWorkspaceFeature *workspace = FServices.Find<IQxWorkspaceFeature>();
    IQxRemoteFeature *remote = FServices.Find<IQxRemoteFeature>();
    if (remote)
        remote->DisconnectAndCleanup();
    CleanTempFolder(FDataFolder);
    TSettingsIni &ini = *FSettingsIni;
    TSettingWriter out(ini);
    if (FPanels->Exists(panels::ExplorerForm1))
        out.String(keys::window::ExplPath1, workspace ? workspace->ExplorerPath(1) : QString());
    if (FPanels->Exists(panels::ExplorerForm2))
        out.String(keys::window::ExplPath2, workspace ? workspace->ExplorerPath(2) : QString());
    if (FPanels->Exists(panels::FileCommanderForm)) {
        out.String(keys::window::ExplPathLeft, remote ? remote->FileCommanderPath(false) : QString());
        out.String(keys::window::ExplPathRight, remote ? remote->FileCommanderPath(true) : QString());
    }
    TSessionSettings session;
    session.Load(ini);
    if (session.SaveLayout)
        OptionsLayoutClick();
    if (session.ReopenLastDoc)
        FOpening->SaveOpenFilesList();
    ForEachFeature(&IQxFeature::SaveSettings);
    const QString recentError = FDocuments->RecentFiles().Save(FOptions.RegistryFile);
    if (!recentError.isEmpty())
        qWarning("Scrivo: the recent-files list was not stored: %s", qPrintable(recentError));
    const QString error = ini.UpdateFile();
    if (!error.isEmpty())
        MsgBox(Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
               Text(QStringLiteral("Messages"), QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                   + QStringLiteral("\n\n") + ini.FileName() + QStringLiteral("\n") + error,
               mbOK);

    ForEachFeature(&IQxFeature::Shutdown);
    FSettingsIni.reset();
    LangIni().Clear();
    setAcceptDrops(false);
    FBrowsing->RemovePreviewCopy();
    return true;
}

void TMainForm::CreateStartupDialogs()
{
    IQxRemoteFeature *remote = FServices.Find<IQxRemoteFeature>();
    FTransferDialog = remote ? remote->CreateTransferDialog(this) : nullptr;
    if (FTransferDialog)
        FTransferDialog->hide();
    // The keyboard dialog is made when first asked for (CustomizeKeyboard):
    // its lists and fonts are not the start's work.
}

void TMainForm::OptionsLayoutClick()
{
    if (!FSettingsIni)
        return;
    TWindowLayout current;
    current.Maximized = isMaximized();
    current.Minimized = isMinimized();
    current.Left = x();
    current.Top = y();
    current.Width = width();
    current.Height = height();
    current.Sidebar = Action(cmd::ToggleSidebar)->isChecked();
    current.LeftWidth = ElMainSidePageControl->width();
    current.MessageHeight = MessageSplitter->sizes().value(1, ElMessagePageControl->height());
    current.Save(*FSettingsIni, std::abs(height() - FShownHeight) > 10);
}

// ---------------------------------------------------------------- documents

QWidget *TMainForm::ActiveEditor() const
{
    TDocumentTab *document = ActiveDocument();
    return document ? document->Editor() : nullptr;
}

// ---------------------------------------------------------------- services

QString TMainForm::Text(const QString &section, const QString &key, const QString &def) const
{
    return LangText(section, key, def);
}

int TMainForm::MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons)
{
    return FPrompts->MsgBox(title, text, buttons);
}

// ---------------------------------------------------------------- single instance

quint32 TMainForm::WMCopyData(quint32 kind, const QByteArray &data)
{
    // The sender waits for this reply: a question asked here (a password, a
    // message) would hold it, and the question's event loop could end its
    // connection under the reader.
    if (kind != CopyDataKind) {
        QTimer::singleShot(0, this, [this] {
            MsgBox(QStringLiteral("Qx Scrivo"),
                   QStringLiteral("Another start of Scrivo sent data that this version cannot read"), mbOK);
        });
        return 0;
    }
    FHandedFiles += DecodeFileList(data);
    QTimer::singleShot(0, this, &TMainForm::OpenHandedFiles);
    return 1;
}

void TMainForm::OpenHandedFiles()
{
    if (FOpeningHandedFiles)
        return;
    QScopedValueRollback<bool> busy(FOpeningHandedFiles, true);
    if (FHandedFiles.isEmpty())
        return;
    while (!FHandedFiles.isEmpty())
        FOpening->OpenFileIfExists(FHandedFiles.takeFirst());
    // The user turns to the window to work in what they just opened: it
    // takes the keys, as a document opened from the window does.
    WMBringToFront();
    if (QWidget *editor = ActiveEditor())
        editor->setFocus(Qt::OtherFocusReason);
}

void TMainForm::WMBringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- status bar and views

} // namespace qx

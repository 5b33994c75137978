// The window's controllers: what each gets of the window, and the commands
// the window hands them.

#include "app/shell/Main.h"
#include "app/api/WindowCommands.h"
#include "app/settings/SettingKeys.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/EditCommands.h"
#include "app/shell/PanelSet.h"
#include "app/shell/ViewTabs.h"
#include "app/documents/ExportController.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/previews/BrowserController.h"
#include "app/printing/PrintController.h"

#include <QAction>
#include <QMenu>
#include <QFileInfo>
#include <QTabWidget>

namespace qx {

// Builds the controllers in the order they depend on each other: FDocuments takes the tabs,
// FSaving takes FDocuments, and the opening, exporting and file-watch controllers take FSaving, so
// moving one up would dereference an empty pointer. FTabs also needs the controllers that are
// built from it; it is made without them and gets them in the last statement.
void TMainForm::MakeControllers()
{
    // Made before the tabs because their services keep a plain pointer to it. Its view of the
    // window's widgets comes separately, from AttachSettingsWindow.
    FAppliedSettings = std::make_unique<TSettingsController>();
    TDocumentTabs::TServices tabs;
    tabs.Window = this;
    tabs.Main = this;
    tabs.Features = &FServices;
    tabs.FileDialogs = FFileDialogs;
    tabs.Syntax = FSyntax.get();
    tabs.AppliedSettings = FAppliedSettings.get();
    tabs.ShowNewFile = FOptions.ShowNewFile;
    tabs.Command = [this](const char *id) { return Action(id); };
    FTabs = std::make_unique<TDocumentTabs>(std::move(tabs));
    FEditCommands = new TEditCommands(*this);
    FDocuments = std::make_unique<TDocumentController>(*this, FTabs.get());
    FSaving = std::make_unique<TSaveController>(*this, *FDocuments, *FTabs);
    FOpening = std::make_unique<TOpenController>(*this, *FDocuments, *FSaving, *FTabs);
    FExporting = std::make_unique<TExportController>(*this, *FDocuments, *FSaving, *FTabs);
    FFileWatch = std::make_unique<TFileWatchController>(*this, *FDocuments, *FSaving, *FTabs);

    TPrintHost print;
    print.Services = this;
    print.Window = this;
    // Asked anew on each call, so the print source follows the page in front at that moment. A
    // page that is none of these three gives None.
    print.Source = [this] {
        const QWidget *page = ElMainPageControl->currentWidget();
        if (page == ElTabEditor)
            return TPrintSource::Documents;
        if (page == ElTabHome)
            return TPrintSource::StartPage;
        if (page == ElTabHtml)
            return TPrintSource::Preview;
        return TPrintSource::None;
    };
    print.ActiveDocument = [this] { return ActiveDocument(); };
    print.DocumentCount = [this] { return PageControl->count(); };
    print.Browser = FServices.Find<IQxBrowserFeature>();
    FPrinting = std::make_unique<TPrintController>(std::move(print));

    TBrowserWindow browsing;
    browsing.Services = this;
    browsing.Browser = FServices.Find<IQxBrowserFeature>();
    browsing.ActiveMemo = [this] { return ActiveMemo(); };
    browsing.DocumentCount = [this] { return PageControl->count(); };
    // FSaving is read when the function runs, not when it is stored; the same holds for the other
    // members these functions reach through `this`.
    browsing.SaveActiveDocument = [this] { FSaving->SaveActiveDocument(); };
    browsing.SetStatusText = [this](const QString &text) { SetStatusText(text); };
    browsing.Encrypted = [this](const TQxMemo &memo) { return FDocuments->EncryptedWithoutPassword(memo); };
    FBrowsing = std::make_unique<TBrowserController>(std::move(browsing));
    // Closes the circle: the tabs' slots and editor handlers call these controllers, so no
    // document may be opened or clicked in before this line has run.
    FTabs->SetControllers({FDocuments.get(), FOpening.get(), FSaving.get(), FFileWatch.get(), FBrowsing.get()});
}

// Needs FAppliedSettings from MakeControllers. The widgets are stored here as pointers and so must
// exist already, while FViewTabs, FPanels and FOptionsCommands are reached through functions and
// need to exist only when those are called.
void TMainForm::AttachSettingsWindow()
{
    TSettingsWindow window;
    window.Window = this;
    window.MainPages = ElMainPageControl;
    window.MainSidePages = ElMainSidePageControl;
    window.SidePages = PageSideControl;
    window.QuickPages = etPageControl;
    window.MessagePages = ElMessagePageControl;
    window.DocumentPages = PageControl;
    namespace c = keys::customize;
    window.SidePageFlags = {{c::ViewFavorites, TabFavorites}, {c::ViewFTP, TabFTP},
                            {c::ViewUser, TabMenu},           {c::ViewProject, TabProject},
                            {c::ViewExp2, SideTabExplorer2},  {c::ViewExp1, SideTabExplorer}};
    // The key and the text beside it are given separately because they do not always match: the
    // script page pairs ViewQuickScript with "ViewQuickJavascript".
    window.QuickPageFlags = {{c::ViewQuickHtml, QStringLiteral("ViewQuickHtml"), etHtml},
                             {c::ViewQuickCSS, QStringLiteral("ViewQuickCSS"), etCSS},
                             {c::ViewQuickScript, QStringLiteral("ViewQuickJavascript"), etScript},
                             {c::ViewQuickPHP, QStringLiteral("ViewQuickPHP"), etPHP},
                             {c::ViewQuickXSLT, QStringLiteral("ViewQuickXSLT"), etXSLT}};
    window.MenuBar = ElMenuBar;
    window.SyntaxMenu = ElSyntaxMenu;
    window.MenuStyle = FMenuStyle;
    window.Splitters = {Splitter1, MessageSplitter};
    window.QuickBar = Panel15;
    window.Menus = [this] { return FCommandSet.StyledMenus(); };
    window.SelectVisiblePage = [](QTabWidget *tabs, int index) { SelectVisiblePage(tabs, index); };
    window.VisibleQuickTabCount = [this] { return FViewTabs->VisibleQuickTabCount(); };
    window.MozillaControlInstalled = [] { return IsMozillaControlInstalled(); };
    window.FindPanel = [this](const QString &id) { return FPanels->Find(id); };
    window.Editors = [this] { return FTabs->DocumentEditors(); };
    // The last argument is the tabs' `oem` flag: a syntax chosen again from here does not ask for
    // OEM treatment, and the status label comes back through `label`.
    window.ChooseSyntax = [this](const QString &extension, TQxMemo &memo, QString &label) {
        FTabs->ChooseSyntax(extension, memo, label, false);
    };
    // Dereferences FSettingsIni, so it may run only once the settings are loaded; ApplySettings
    // checks that before it starts a pass.
    window.ReadDocumentSettings = [this] { FDocuments->ReadSettings(*FSettingsIni); };
    window.ApplyAutoSaveSettings = [this] { FFileWatch->ApplyAutoSaveSettings(); };
    window.LoadLanguage = [this] { LoadLanguage(); };
    window.BuildToolsMenu = [this] { FOptionsCommands->BuildToolsMenu(); };
    FAppliedSettings->SetWindow(std::move(window));
}

// Does nothing until the settings are loaded, so an early call is harmless but also leaves no
// trace: it has to be made again after loading.
void TMainForm::ApplySettings()
{
    if (FSettingsIni)
        FAppliedSettings->Apply(*FSettingsIni, FDataFolder);
}

} // namespace qx

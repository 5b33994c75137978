// The window's controllers: what each gets of the window, and the commands
// the window hands them.

#include "app/shell/Main.h"
#include "app/api/WindowCommands.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/PanelSet.h"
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

void TMainForm::MakeControllers()
{
    FAppliedSettings = std::make_unique<TSettingsController>();
    TDocumentWindow documents;
    documents.Window = this;
    documents.FileDialogs = FFileDialogs;
    documents.Services = &FServices;
    documents.DocumentParent = [this] { return static_cast<QWidget *>(PageControl); };
    documents.ActiveDocument = [this] { return ActiveDocument(); };
    documents.Documents = [this] { return Documents(); };
    documents.NewDocument = [this](const QString &name, platform::TTextEncoding encoding, bool writeBom) {
        return NewDocument(name, encoding, writeBom);
    };
    documents.InsertDocumentTab = [this](TDocumentTab *document, const QString &caption) {
        InsertDocumentTab(document, caption);
    };
    documents.CloseDocumentTab = [this](TDocumentTab *document) { CloseDocumentTab(document); };
    documents.ShowTabName = [this](TDocumentTab *document, const QString &fileName) {
        const int tab = PageControl->indexOf(document);
        PageControl->setTabText(tab, document->Caption());
        PageControl->setTabToolTip(tab, fileName);
    };
    documents.SetUpEditor = [this](TQxMemo &memo) { SetUpMemo(memo); };
    documents.ColumnMode = [this] { return Action(cmd::ColumnMode)->isChecked(); };
    documents.ChooseSyntax = [this](const QString &extension, TQxMemo &memo, QString &label) {
        ChooseSyntax(extension, memo, label);
    };
    documents.SetSyntaxButton = [this](const QString &caption, bool enabled) { SetSyntaxButton(caption, enabled); };
    documents.LineEndName = [this](platform::TLineBreak lineBreak) { return LineEndName(lineBreak); };
    documents.SetStatusPanel = [this](int index, const QString &text) { SetStatusPanel(index, text); };
    documents.RecentFilesChanged = [this] { RebuildRecentMenu(); };
    documents.SidePage = [this] { return PageSideControl->currentIndex(); };
    documents.EditorPageShown = [this] { return ElMainPageControl->currentWidget() == ElTabEditor; };
    documents.DocumentChanged = [this] { UpdateDocumentPanels(); };
    documents.ShowEncodingStatus = [this] { ShowEncodingStatus(); };
    documents.ShowConversionItems = [this](platform::TLineBreak lineBreak) { SetConversionItems(lineBreak); };
    documents.ShowLineEnds = [this](TDocumentTab *document, platform::TLineBreak lineBreak) {
        SetConversionItems(lineBreak);
        SetStatusPanel(0, StatusLabel(document));
    };
    documents.ShowFileName = [this](TDocumentTab *document, const QString &fileName) {
        PageControl->setTabToolTip(PageControl->indexOf(document), fileName);
        SetStatusPanel(4, fileName);
    };
    documents.ShowNewFile = FOptions.ShowNewFile;
    FDocuments = std::make_unique<TDocumentController>(*this, documents);
    FSaving = std::make_unique<TSaveController>(*this, *FDocuments, documents);
    FOpening = std::make_unique<TOpenController>(*this, *FDocuments, *FSaving, documents);
    FExporting = std::make_unique<TExportController>(*this, *FDocuments, *FSaving, documents);
    FFileWatch = std::make_unique<TFileWatchController>(*this, *FDocuments, *FSaving, std::move(documents));

    TPrintHost print;
    print.Services = this;
    print.Window = this;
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
    browsing.SaveActiveDocument = [this] { FSaving->SaveActiveDocument(); };
    browsing.SetStatusText = [this](const QString &text) { SetStatusText(text); };
    browsing.Encrypted = [this](const TQxMemo &memo) { return FDocuments->EncryptedWithoutPassword(memo); };
    FBrowsing = std::make_unique<TBrowserController>(std::move(browsing));
}

void TMainForm::BindPrintActions()
{
    if (auto *item = findChild<QAction *>(QStringLiteral("FilePrintPreview")))
        connect(item, &QAction::triggered, this, [this] { FPrinting->PrintPreviewClick(); });
}

void TMainForm::UpdatePrintActions()
{
    const bool enabled = FPrinting->CanPrint();
    if (QAction *action = Action(cmd::Print))
        action->setEnabled(enabled);
    if (auto *item = findChild<QAction *>(QStringLiteral("FilePrintPreview")))
        item->setEnabled(enabled);
}

QList<QMenu *> TMainForm::MenuList() const
{
    QList<QMenu *> menus;
    for (const char *name : {"PopupMenu",
                             "HexPopupMenu",
                             "ElPopupMenuNew",
                             "ElPopupMenuSpell",
                             "PopupMenuBook",
                             "PopupMenuGotoBook",
                             "ElPopupMenuQuickTags",
                             "ElPopupMenuTextTags",
                             "ElPopupMenuParagraphTags",
                             "ElPopupMenuListTags",
                             "ElPopupMenuTableTags",
                             "ElPopupMenuFrameTags",
                             "ElPopupOpenMenu",
                             "ElPopupUploadMenu",
                             "ElPopupMenuMacro",
                             "ElPopupRecent",
                             "ElSyntaxMenu",
                             "ElphpDocMenu",
                             "ElPhpBraceMenu",
                             "ElPhpToMenu",
                             "ElPopupBrowsers"})
        if (QMenu *menu = FPopupMenus.value(QString::fromLatin1(name)))
            menus.append(menu);
    if (ElSyntaxMenu && !menus.contains(ElSyntaxMenu))
        menus.append(ElSyntaxMenu);
    return menus;
}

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
    window.SidePageFlags = {{QStringLiteral("ViewFavorites"), TabFavorites}, {QStringLiteral("ViewFTP"), TabFTP},
                            {QStringLiteral("ViewUser"), TabMenu},           {QStringLiteral("ViewProject"), TabProject},
                            {QStringLiteral("ViewExp2"), SideTabExplorer2},  {QStringLiteral("ViewExp1"), SideTabExplorer}};
    window.QuickPageFlags = {{QStringLiteral("ViewQuickHtml"), QStringLiteral("ViewQuickHtml"), etHtml},
                             {QStringLiteral("ViewQuickCSS"), QStringLiteral("ViewQuickCSS"), etCSS},
                             {QStringLiteral("ViewQuickScript"), QStringLiteral("ViewQuickJavascript"), etScript},
                             {QStringLiteral("ViewQuickPHP"), QStringLiteral("ViewQuickPHP"), etPHP},
                             {QStringLiteral("ViewQuickXSLT"), QStringLiteral("ViewQuickXSLT"), etXSLT}};
    window.MenuBar = ElMenuBar;
    window.SyntaxMenu = ElSyntaxMenu;
    window.MenuStyle = FMenuStyle;
    window.Splitters = {Splitter1, MessageSplitter};
    window.QuickBar = Panel15;
    window.Menus = [this] { return MenuList(); };
    window.SelectVisiblePage = [this](QTabWidget *tabs, int index) { SelectVisiblePage(tabs, index); };
    window.VisibleQuickTabCount = [this] { return VisibleQuickTabCount(); };
    window.FindPanel = [this](const QString &id) { return FPanels->Find(id); };
    window.Editors = [this] { return DocumentEditors(); };
    window.ChooseSyntax = [this](const QString &extension, TQxMemo &memo, QString &label) {
        ChooseSyntax(extension, memo, label);
    };
    window.ReadDocumentSettings = [this] { FDocuments->ReadSettings(*FSettingsIni); };
    window.ApplyAutoSaveSettings = [this] { FFileWatch->ApplyAutoSaveSettings(); };
    window.LoadLanguage = [this] { LoadLanguage(); };
    window.BuildToolsMenu = [this] { BuildToolsMenu(); };
    FAppliedSettings->SetWindow(std::move(window));
}

void TMainForm::ApplySettings()
{
    if (FSettingsIni)
        FAppliedSettings->Apply(*FSettingsIni, FDataFolder);
}

} // namespace qx

// The main window's side panels and views: which side, quick and message
// tabs show, the Load drop-down per side page, quick-tab navigation, the
// HTML sub-menus and the Environment menu's installer and dialogs.

#include "app/shell/Main.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/PanelSet.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace qx {

namespace {

// A View menu item and the page it shows or hides.
struct TViewTab
{
    const char *Item;
    const char *Page;
};

const TViewTab SideViews[] = {
    {"ViewExp1", "SideTabExplorer"}, {"ViewExp2", "SideTabExplorer2"}, {"ViewUser", "TabMenu"},
    {"ViewFavorites", "TabFavorites"}, {"ViewFTP", "TabFTP"},        {"ViewProject", "TabProject"}};

const TViewTab QuickViews[] = {{"ViewQuickHtml", "etHtml"},
                               {"ViewQuickCSS", "etCSS"},
                               {"ViewQuickJavascript", "etScript"},
                               {"ViewQuickPHP", "etPHP"},
                               {"ViewQuickXSLT", "etXSLT"}};

// The page of `tabs` named `name`, or null.
QWidget *PageNamed(const QTabWidget *tabs, const char *name)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == QLatin1String(name))
            return tabs->widget(i);
    return nullptr;
}

int VisibleTabCount(const QTabWidget *tabs)
{
    int shown = 0;
    for (int i = 0; i < tabs->count(); ++i)
        shown += tabs->isTabVisible(i) ? 1 : 0;
    return shown;
}

// The next shown page after `from`, forwards or backwards with wrap-around;
// `from` itself when it is the only one, -1 when none shows.
int NextVisibleTab(const QTabWidget *tabs, int from, int step)
{
    const int count = tabs->count();
    for (int i = 1; i <= count; ++i) {
        const int candidate = ((from + step * i) % count + count) % count;
        if (tabs->isTabVisible(candidate))
            return candidate;
    }
    return -1;
}

} // namespace

int TMainForm::VisibleSideTabCount() const
{
    return VisibleTabCount(PageSideControl);
}

int TMainForm::VisibleQuickTabCount() const
{
    return VisibleTabCount(etPageControl);
}

void TMainForm::BindViewCommands()
{
    for (const TViewTab &view : SideViews)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(view.Item))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this,
                    [this, name = item->objectName()] { ViewSideTabClick(name); });
        }
    for (const TViewTab &view : QuickViews)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(view.Item))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this,
                    [this, name = item->objectName()] { ViewQuickTabClick(name); });
        }
    // Leaving a page while a macro records asks first; a "no" goes back.
    FMainPage = ElMainPageControl->currentIndex();
    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (FRevertingMainPage)
            return;
        if (FMainPage >= 0 && index != FMainPage && !ElMainPageControlChanging()) {
            FRevertingMainPage = true;
            ElMainPageControl->setCurrentIndex(FMainPage);
            FRevertingMainPage = false;
            return;
        }
        FMainPage = index;
        if (index == 1)
            EnableHtmlMenus(true);
    });
    // Opening or closing documents on the documents page changes them too.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (ElMainPageControl->currentIndex() == 1)
            EnableHtmlMenus(true);
    });
}

void TMainForm::ViewSideTabClick(const QString &itemName)
{
    QAction *item = findChild<QAction *>(itemName);
    QWidget *tab = nullptr;
    for (const TViewTab &view : SideViews)
        if (itemName == QLatin1String(view.Item))
            tab = PageNamed(PageSideControl, view.Page);
    if (!item || !tab)
        return;
    const int index = PageSideControl->indexOf(tab);
    // The menu item toggled itself; the tab tells what was shown before.
    const bool wasShown = PageSideControl->isTabVisible(index);
    if (wasShown && VisibleSideTabCount() <= 1) {
        item->setChecked(true); // the last shown side tab stays
        return;
    }
    item->setChecked(!wasShown);
    PageSideControl->setTabVisible(index, !wasShown);
    const int next = NextVisibleTab(PageSideControl, PageSideControl->currentIndex(), 1);
    if (next >= 0)
        PageSideControl->setCurrentIndex(next);
    SaveSideTabFlags();
}

void TMainForm::ViewQuickTabClick(const QString &itemName)
{
    QAction *item = findChild<QAction *>(itemName);
    QWidget *tab = nullptr;
    for (const TViewTab &view : QuickViews)
        if (itemName == QLatin1String(view.Item))
            tab = PageNamed(etPageControl, view.Page);
    if (!item || !tab)
        return;
    if (VisibleQuickTabCount() == 0)
        etPageControl->show();
    const int index = etPageControl->indexOf(tab);
    const bool show = !etPageControl->isTabVisible(index);
    item->setChecked(show);
    etPageControl->setTabVisible(index, show);
    const int next = NextVisibleTab(etPageControl, etPageControl->currentIndex(), 1);
    if (next >= 0)
        etPageControl->setCurrentIndex(next);
    SaveQuickTabFlags();
    // Unlike the side tabs, the last quick tab can go: then the bar goes too.
    if (VisibleQuickTabCount() == 0)
        etPageControl->hide();
}

void TMainForm::NextQuickTabActionExecute()
{
    const int next = NextVisibleTab(etPageControl, etPageControl->currentIndex(), 1);
    if (next >= 0)
        etPageControl->setCurrentIndex(next);
}

void TMainForm::PrevQuickTabActionExecute()
{
    const int prev = NextVisibleTab(etPageControl, etPageControl->currentIndex(), -1);
    if (prev >= 0)
        etPageControl->setCurrentIndex(prev);
}

void TMainForm::PageSideControlChange()
{
    FDocuments->SetSideOpenFile(QString());
    if (!FPanelsReady)
        return;
    // The Load drop-down follows the page in UpdateActions: it opens files
    // from the explorer pages, never clips.
    switch (PageSideControl->currentIndex()) {
    case 0:
        Panel(panels::ExplorerForm1);
        break;
    case 1:
        Panel(panels::ExplorerForm2);
        break;
    case 2:
        Panel(panels::ClipForm);
        break;
    case 3:
        Panel(panels::FtpPanelForm);
        break;
    case 4:
        Panel(panels::ProjectForm);
        break;
    case 5:
        Panel(panels::FavoritesForm);
        break;
    default:
        break;
    }
}

bool TMainForm::ElMainPageControlChanging()
{
    return ConfirmStopMacroRecording();
}

void TMainForm::EnableHtmlMenus(bool enable)
{
    const bool on = enable && !Documents().isEmpty();
    for (const char *name :
         {"HtmlMenuText", "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames"})
        if (QMenu *menu = FPopupMenus.value(QString::fromLatin1(name)))
            menu->setEnabled(on);
}

void TMainForm::InstallNewClick(int kind)
{
    const bool open = FOptions.InstallWizard ? FOptions.InstallWizard(this, kind) : RunInstallWizard(kind);
    if (!open)
        return;
    if (kind == 4)
        ForEachFeature(&IQxFeature::DictionariesInstalled);
    else
        OptionsSettingsClick();
}

void TMainForm::ToolsCfgClick()
{
    OpenOptions(true);
}

void TMainForm::CenterFileCommanderPanes()
{
    // The file commander lays out its own panes; nothing to do until it exists.
}

// ---------------------------------------------------------------- resizing

void TMainForm::FormResize()
{
    // The clip library keeps its upper part at the stored share of the side
    // bar; the panel reads the height from its widget's "UpperHeight".
    if (!PanelExists(panels::ClipForm) || !FSettingsIni)
        return;
    const int upper = ClipUpperHeight(
        FSettingsIni->ReadString(QStringLiteral("Window"), QStringLiteral("CodeMenuHeight"), QString()),
        PageSideControl->height());
    if (QWidget *widget = FPanels->Find(panels::ClipForm)->Widget())
        widget->setProperty("UpperHeight", upper);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

} // namespace qx

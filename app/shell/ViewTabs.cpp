// The View menu's side and quick tabs: which show, the quick tabs'
// navigation and the flags the settings keep.

#include "app/shell/ViewTabs.h"

#include "app/api/MainFormServices.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"

#include <QAction>
#include <QSplitter>
#include <QTabWidget>

namespace qx {

namespace {

// A View menu item and the page it shows or hides.
struct TViewTab
{
    const char *Item;
    const char *Page;
};

// Pages are found by object name, so the tabs may be reordered freely. Renaming an item or a page
// needs the same change here, or its toggle does nothing.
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

// Counts the tabs not hidden by setTabVisible. It does not matter whether the tab widget itself is
// on screen, so the count also holds while the quick bar is hidden.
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
        // The second modulo keeps the index in range when stepping back: with five tabs, from 0
        // and step -1, -1 becomes 4. The last round, i equal to count, comes back to `from`. With
        // no tabs the loop never runs, so nothing is divided by zero.
        const int candidate = ((from + step * i) % count + count) % count;
        if (tabs->isTabVisible(candidate))
            return candidate;
    }
    return -1;
}

} // namespace

// The window is also the QObject parent and deletes this object with itself. The parts are copied
// as plain pointers and stay owned elsewhere.
TViewTabs::TViewTabs(QWidget *window, IQxMainFormServices &services, const TParts &parts)
    : QObject(window)
    , FWindow(window)
    , FServices(services)
    , FParts(parts)
    , FSidePages(parts.SidePages)
    , FQuickPages(parts.QuickPages)
{
}

void TViewTabs::ToggleSideBar()
{
    // Asked relative to the window, so the answer is right even while the window itself is hidden
    // or minimised.
    const bool show = !FParts.SideBar->isVisibleTo(FWindow);
    FParts.SideBar->setVisible(show);
    FParts.SideBarCommand->setChecked(show);
}

void TViewTabs::ShowMessagePanel(bool show)
{
    FParts.MessageSplitter->widget(1)->setVisible(show);
    FParts.MessageBarCommand->setChecked(show);
}

void TViewTabs::ToggleMessagePanel()
{
    ShowMessagePanel(!FParts.MessageSplitter->widget(1)->isVisibleTo(FWindow));
}

void TViewTabs::ShowMessagePage(int index)
{
    FParts.MessagePages->setCurrentIndex(index);
}

int TViewTabs::SideBarHeight() const
{
    // The height of the tab widget with the side pages, not of FParts.SideBar.
    return FSidePages->height();
}

void TViewTabs::Bind()
{
    for (const TViewTab &view : SideViews)
        if (auto *item = FWindow->findChild<QAction *>(QString::fromLatin1(view.Item))) {
            item->setEnabled(true);
            // The triggered signal comes from the user's click, not from setChecked, so the
            // setChecked calls in the toggles do not lead back here.
            connect(item, &QAction::triggered, this,
                    [this, name = item->objectName()] { ToggleSideTab(name); });
        }
    for (const TViewTab &view : QuickViews)
        if (auto *item = FWindow->findChild<QAction *>(QString::fromLatin1(view.Item))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this,
                    [this, name = item->objectName()] { ToggleQuickTab(name); });
        }
}

int TViewTabs::VisibleSideTabCount() const
{
    return VisibleTabCount(FSidePages);
}

int TViewTabs::VisibleQuickTabCount() const
{
    return VisibleTabCount(FQuickPages);
}

void TViewTabs::ToggleSideTab(const QString &itemName)
{
    QAction *item = FWindow->findChild<QAction *>(itemName);
    QWidget *tab = nullptr;
    for (const TViewTab &view : SideViews)
        if (itemName == QLatin1String(view.Item))
            tab = PageNamed(FSidePages, view.Page);
    // An unknown name, a missing item or a missing page leaves everything as it is.
    if (!item || !tab)
        return;
    const int index = FSidePages->indexOf(tab);
    // The menu item toggled itself; the tab tells what was shown before.
    const bool wasShown = FSidePages->isTabVisible(index);
    if (wasShown && VisibleSideTabCount() <= 1) {
        item->setChecked(true); // the last shown side tab stays
        return;
    }
    // Set from the tab's state rather than left to the click, so the item is also right when this
    // is called from code.
    item->setChecked(!wasShown);
    FSidePages->setTabVisible(index, !wasShown);
    // The search starts after the current page even if that page still shows. With six pages shown
    // and page 2 in front, hiding page 4 brings page 3 to the front.
    const int next = NextVisibleTab(FSidePages, FSidePages->currentIndex(), 1);
    if (next >= 0)
        FSidePages->setCurrentIndex(next);
    // Has to come after the item is set, because the flags are read from the items' check marks.
    SaveSideTabFlags();
}

void TViewTabs::ToggleQuickTab(const QString &itemName)
{
    QAction *item = FWindow->findChild<QAction *>(itemName);
    QWidget *tab = nullptr;
    for (const TViewTab &view : QuickViews)
        if (itemName == QLatin1String(view.Item))
            tab = PageNamed(FQuickPages, view.Page);
    if (!item || !tab)
        return;
    // The bar was hidden along with its last tab, so it must come back before a tab is shown
    // again. The count is taken before this toggle changes it.
    if (VisibleQuickTabCount() == 0)
        FQuickPages->show();
    const int index = FQuickPages->indexOf(tab);
    const bool show = !FQuickPages->isTabVisible(index);
    item->setChecked(show);
    FQuickPages->setTabVisible(index, show);
    const int next = NextVisibleTab(FQuickPages, FQuickPages->currentIndex(), 1);
    // After the last tab is hidden the search gives -1, and the current page is left alone.
    if (next >= 0)
        FQuickPages->setCurrentIndex(next);
    SaveQuickTabFlags();
    // Unlike the side tabs, the last quick tab can go: then the bar goes too.
    if (VisibleQuickTabCount() == 0)
        FQuickPages->hide();
}

void TViewTabs::NextQuickTab()
{
    const int next = NextVisibleTab(FQuickPages, FQuickPages->currentIndex(), 1);
    // With a single shown tab the search returns that tab, so nothing changes; with none, the call
    // is skipped.
    if (next >= 0)
        FQuickPages->setCurrentIndex(next);
}

void TViewTabs::PrevQuickTab()
{
    // Step -1 wraps from the first shown tab to the last one.
    const int prev = NextVisibleTab(FQuickPages, FQuickPages->currentIndex(), -1);
    if (prev >= 0)
        FQuickPages->setCurrentIndex(prev);
}

void TViewTabs::SaveSideTabFlags()
{
    TSettingsIni *settings = FServices.Settings();
    // Without settings the tabs still switch; their state is just not kept.
    if (!settings)
        return;
    // Each flag's key is also its View item's name.
    namespace c = keys::customize;
    TSettingWriter out(*settings);
    // An item the window does not have is skipped, and nothing is written for its key.
    for (const TSettingKey key : {c::ViewExp1, c::ViewExp2, c::ViewUser, c::ViewFTP, c::ViewProject, c::ViewFavorites})
        if (auto *item = FWindow->findChild<QAction *>(key.NameText()))
            out.Bool(key, item->isChecked());
}

void TViewTabs::SaveQuickTabFlags()
{
    TSettingsIni *settings = FServices.Settings();
    if (!settings)
        return;
    namespace c = keys::customize;
    // Key and item are paired by hand because their names differ in one case: c::ViewQuickScript
    // belongs to the item ViewQuickJavascript. Looking items up by key, as the side tabs do, would
    // not suit this list.
    const std::pair<TSettingKey, const char *> flags[] = {
        {c::ViewQuickHtml, "ViewQuickHtml"}, {c::ViewQuickCSS, "ViewQuickCSS"},
        {c::ViewQuickScript, "ViewQuickJavascript"}, {c::ViewQuickPHP, "ViewQuickPHP"},
        {c::ViewQuickXSLT, "ViewQuickXSLT"}};
    TSettingWriter out(*settings);
    for (const auto &[key, item] : flags)
        if (auto *action = FWindow->findChild<QAction *>(QString::fromLatin1(item)))
            out.Bool(key, action->isChecked());
}

} // namespace qx

#pragma once

#include <QObject>
#include <QString>

class QAction;
class QSplitter;
class QTabWidget;

namespace qx {

class IQxMainFormServices;

// The View menu's side tabs and quick tabs: which of them show, the quick
// tabs' navigation, and the flags the settings keep of them.
class TViewTabs : public QObject
{
public:
    // The window's tab rows and bars the View menu shows and hides.
    struct TParts
    {
        QTabWidget *SidePages = nullptr;
        QTabWidget *QuickPages = nullptr;
        QTabWidget *MessagePages = nullptr;
        QWidget *SideBar = nullptr;
        QSplitter *MessageSplitter = nullptr; // the message area is its second widget
        QAction *SideBarCommand = nullptr;
        QAction *MessageBarCommand = nullptr;
    };
    // `window` holds the View menu's items; the settings come from `services`.
    TViewTabs(QWidget *window, IQxMainFormServices &services, const TParts &parts);

    // Binds the View menu's side-tab and quick-tab items.
    void Bind();
    int VisibleSideTabCount() const;
    int VisibleQuickTabCount() const;
    // The View items by their name ("ViewExp1", "ViewQuickCSS"): the last
    // shown side tab stays; the quick bar goes with its last tab.
    void ToggleSideTab(const QString &itemName);
    void ToggleQuickTab(const QString &itemName);
    void NextQuickTab();
    void PrevQuickTab();
    // The side bar and the message area, shown or hidden.
    void ToggleSideBar();
    void ToggleMessagePanel();
    void ShowMessagePanel(bool show);
    // The message area's page `index` (0 messages, 1 search results, 2 find,
    // 3 characters) in front.
    void ShowMessagePage(int index);
    int SideBarHeight() const;
    // [Customize] keeps which tabs show.
    void SaveSideTabFlags();
    void SaveQuickTabFlags();

private:
    QWidget *FWindow;
    IQxMainFormServices &FServices;
    TParts FParts;
    QTabWidget *FSidePages;
    QTabWidget *FQuickPages;
};

} // namespace qx

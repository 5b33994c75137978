#pragma once

#include "app/api/Panels.h"

#include <functional>
#include <map>
#include <memory>

class QTabWidget;
class QWidget;

namespace qx {

// The panels on the window's tabs: the page each has, the factory a feature
// placed for it, and the panels made so far, each made on first use in its
// page, readied (language, colours) and kept until the window goes.
class TPanelSet
{
public:
    TPanelSet();
    ~TPanelSet();

    // The tab row of a place, where a panel the window has no page for gets one.
    void SetPlace(TQxPanelPlace place, QTabWidget *tabs);
    // The window's own page for the panel `id`.
    void AddPage(const QString &id, QWidget *page);
    // A feature's panel (IQxMainWindow::PlacePanel): the first placing of an
    // id counts; an id without a page gets one at `place` under `caption`.
    void Place(TQxPanelPlace place, const QString &id, const QString &caption, TQxPanelFactory factory);

    // The page of the panel `id`; null when it has none.
    QWidget *Page(const QString &id) const;
    // The panel `id` when it has been made; null before.
    IQxPanel *Find(const QString &id) const;
    bool Exists(const QString &id) const { return FPanels.count(id) != 0; }
    // Makes the panel `id` in its page, by the factory placed for it, or as
    // an empty page when none was; null when it has no page.
    IQxPanel *Make(const QString &id);

    // What readies a panel the first time it is made (its language and colours).
    void SetPrepare(std::function<void(const QString &id, IQxPanel &panel)> prepare) { FPrepare = std::move(prepare); }
    // What opens the message area when a panel of its pages is shown.
    void SetShowMessages(std::function<void()> show) { FShowMessages = std::move(show); }
    // The panel `id`, made and readied the first time it is asked for.
    IQxPanel *Panel(const QString &id);
    // Brings the tab of a panel to the front, making the panel first.
    void Show(const QString &id);
    // The tab of a panel is the current one of its tab row.
    bool Shown(const QString &id) const;

private:
    // The tab row that holds `page`, or null.
    QTabWidget *TabsOf(QWidget *page) const;

    std::function<void(const QString &id, IQxPanel &panel)> FPrepare;
    std::function<void()> FShowMessages;
    std::map<TQxPanelPlace, QTabWidget *> FPlaces;
    std::map<QString, QWidget *> FPages;
    std::map<QString, TQxPanelFactory> FFactories;
    std::map<QString, std::unique_ptr<IQxPanel>> FPanels;
};

// Shows page `index` of `tabs` when it is visible, else the next visible one.
void SelectVisiblePage(QTabWidget *tabs, int index);

} // namespace qx

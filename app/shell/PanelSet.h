#pragma once

#include "app/api/Panels.h"

#include <map>
#include <memory>

class QTabWidget;
class QWidget;

namespace qx {

// The panels on the window's tabs: the page each has, the factory a feature
// placed for it, and the panels made so far, each made on first use in its
// page and kept until the window goes.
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

private:
    std::map<TQxPanelPlace, QTabWidget *> FPlaces;
    std::map<QString, QWidget *> FPages;
    std::map<QString, TQxPanelFactory> FFactories;
    std::map<QString, std::unique_ptr<IQxPanel>> FPanels;
};

} // namespace qx

/*
 * Keeps tab pages, factories and finished panels under one panel id and builds a panel's content
 * the first time it is asked for. Place only stores the factory and, if the id has no page yet,
 * adds a blank tab; Make later calls the factory with that page as host, and Panel adds the
 * prepare hook on top. Tab rows and the window's own pages have to be registered before features
 * place their panels, since Place looks both up at once.
 */
#include "app/shell/PanelSet.h"

#include <QLayout>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace qx {

namespace {

// A tab no feature fills: an empty page.
class TEmptyPanel : public IQxPanel
{
public:
    TEmptyPanel(QWidget *host, const QString &id) : FWidget(new QWidget(host)) { FWidget->setObjectName(id); }
    QWidget *Widget() override { return FWidget; }

private:
    // The host page owns the widget and may delete it before this panel goes; the guarded pointer
    // then reads null instead of dangling.
    QPointer<QWidget> FWidget;
};

} // namespace

TPanelSet::TPanelSet() = default;

TPanelSet::~TPanelSet() = default;

void TPanelSet::SetPlace(TQxPanelPlace place, QTabWidget *tabs)
{
    FPlaces[place] = tabs;
}

void TPanelSet::AddPage(const QString &id, QWidget *page)
{
    FPages[id] = page;
}

void TPanelSet::Place(TQxPanelPlace place, const QString &id, const QString &caption, TQxPanelFactory factory)
{
    if (FFactories.count(id) != 0)
        return;
    // The factory is kept even when no tab row is known for the place; Make then gives null until
    // AddPage supplies a page for the id.
    FFactories.emplace(id, std::move(factory));
    if (FPages.count(id) != 0)
        return;
    const auto row = FPlaces.find(place);
    if (row == FPlaces.end() || !row->second)
        return;
    auto *page = new QWidget(row->second);
    page->setObjectName(id + QStringLiteral("Page"));
    row->second->addTab(page, caption);
    FPages.emplace(id, page);
}

QWidget *TPanelSet::Page(const QString &id) const
{
    const auto it = FPages.find(id);
    return it == FPages.end() ? nullptr : it->second;
}

IQxPanel *TPanelSet::Find(const QString &id) const
{
    const auto it = FPanels.find(id);
    return it == FPanels.end() ? nullptr : it->second.get();
}

IQxPanel *TPanelSet::Make(const QString &id)
{
    if (IQxPanel *panel = Find(id))
        return panel;
    QWidget *host = Page(id);
    if (!host)
        return nullptr;
    const auto factory = FFactories.find(id);
    // A factory may also return null; that case gets the empty panel too, so a page that exists
    // yields a panel in either case.
    std::unique_ptr<IQxPanel> panel = factory != FFactories.end() ? factory->second(host) : nullptr;
    if (!panel)
        panel = std::make_unique<TEmptyPanel>(host, id);
    if (QWidget *widget = panel->Widget()) {
        if (!host->layout()) {
            auto *layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(widget);
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        widget->show();
    }
    return FPanels.emplace(id, std::move(panel)).first->second.get();
}

// A null page is in no tab row, so Show and Shown get null here for an unknown id and do nothing
// more.
QTabWidget *TPanelSet::TabsOf(QWidget *page) const
{
    for (const auto &[place, tabs] : FPlaces)
        if (tabs->indexOf(page) >= 0)
            return tabs;
    return nullptr;
}

IQxPanel *TPanelSet::Panel(const QString &id)
{
    // Has to be read before Make, which adds the panel to the map; afterwards the first call could
    // not be told from later ones.
    const bool made = Exists(id);
    IQxPanel *panel = Make(id);
    if (panel && !made && FPrepare)
        FPrepare(id, *panel);
    return panel;
}

void TPanelSet::Show(const QString &id)
{
    Panel(id);
    QWidget *host = Page(id);
    QTabWidget *tabs = TabsOf(host);
    const auto messages = FPlaces.find(TQxPanelPlace::MessagePages);
    if (tabs && messages != FPlaces.end() && tabs == messages->second && FShowMessages)
        FShowMessages();
    if (tabs)
        tabs->setCurrentWidget(host);
}

bool TPanelSet::Shown(const QString &id) const
{
    QWidget *host = Page(id);
    QTabWidget *tabs = TabsOf(host);
    return tabs && tabs->currentWidget() == host;
}

void SelectVisiblePage(QTabWidget *tabs, int index)
{
    if (index >= 0 && index < tabs->count() && tabs->isTabVisible(index)) {
        tabs->setCurrentIndex(index);
        return;
    }
    // Walks to the right and wraps round: with 4 tabs and index 2 hidden it tries 3, 0, 1, 2. A
    // negative index counts as 0, so the search then starts at tab 1. With no visible tab the
    // current one stays, and with no tabs the loop, and so the division by zero, is not reached.
    for (int step = 1; step <= tabs->count(); ++step) {
        const int candidate = (qMax(index, 0) + step) % tabs->count();
        if (tabs->isTabVisible(candidate)) {
            tabs->setCurrentIndex(candidate);
            return;
        }
    }
}

} // namespace qx

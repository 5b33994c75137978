#include "app/shell/PanelSet.h"

#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace qx {

namespace {

// A tab no feature fills: an empty page.
class TEmptyPanel : public IQxPanel
{
public:
    TEmptyPanel(QWidget *host, TQxPanelKind kind) : FWidget(new QWidget(host))
    {
        FWidget->setObjectName(PanelObjectName(kind));
    }
    QWidget *Widget() override { return FWidget; }

private:
    QPointer<QWidget> FWidget;
};

} // namespace

TPanelSet::TPanelSet(THostOf hostOf, TMaker maker, TPrepare prepare)
    : FHostOf(std::move(hostOf)), FMaker(std::move(maker)), FPrepare(std::move(prepare))
{
}

TPanelSet::~TPanelSet() = default;

IQxPanel &TPanelSet::Get(TQxPanelKind kind)
{
    if (IQxPanel *panel = Find(kind))
        return *panel;
    QWidget *host = FHostOf(kind);
    std::unique_ptr<IQxPanel> panel = FMaker(kind, host);
    if (!panel)
        panel = std::make_unique<TEmptyPanel>(host, kind);
    if (QWidget *widget = panel->Widget()) {
        if (!host->layout()) {
            auto *layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(widget);
        widget->show();
    }
    FPrepare(kind, *panel);
    return *FPanels.emplace(kind, std::move(panel)).first->second;
}

IQxPanel *TPanelSet::Find(TQxPanelKind kind) const
{
    const auto it = FPanels.find(kind);
    return it == FPanels.end() ? nullptr : it->second.get();
}

} // namespace qx

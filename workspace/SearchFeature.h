#pragma once

// Find and replace as a feature of the main window: the find panel and the
// results tree on the message area's pages, and the Search menu's commands.

#include "app/api/Feature.h"

#include <QPointer>

#include <memory>

namespace qx {

class TQxSearchCommands;

class TQxSearchFeature : public IQxFeature
{
public:
    TQxSearchFeature();
    ~TQxSearchFeature() override;

    // IQxFeature
    void Install(IQxMainWindow &window) override;
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
    void UpdateActions() override;

    // The commands, made at Install.
    TQxSearchCommands *Commands() const;

private:
    class THost;

    IQxMainWindow *FWindow = nullptr;
    std::unique_ptr<THost> FHost;
    QPointer<TQxSearchCommands> FCommands;
    // The message area's pages the panel and the tree go on.
    QWidget *FFindPage = nullptr;
    QWidget *FResultsPage = nullptr;
};

} // namespace qx

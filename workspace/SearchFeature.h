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
    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
    void UpdateActions() override;

    // The commands, made at Install.
    TQxSearchCommands *Commands() const;

private:
    class THost;

    // The panel that claims a page of the message area for the commands.
    static std::unique_ptr<IQxPanel> ClaimPage(QWidget *&page, QWidget *host);

    IQxMainWindow *FWindow = nullptr;
    std::unique_ptr<THost> FHost;
    QPointer<TQxSearchCommands> FCommands;
    // The message area's pages the panel and the tree go on.
    QWidget *FFindPage = nullptr;
    QWidget *FResultsPage = nullptr;
};

} // namespace qx

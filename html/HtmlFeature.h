#pragma once

// The HTML tools as a feature of the main window: the clean-up, validation
// and text commands, the tag dialogs and inserts, the quick menus, and the
// HTML character panel.

#include "app/api/Feature.h"
#include "app/api/TagDialogs.h"

#include <functional>
#include <memory>

namespace qx {

class TQxHtmlFeature : public IQxFeature, public IQxTagDialogs
{
public:
    void RegisterServices(TQxServices &services) override;
    const char *TagDialogCommand(TQxTagDialog dialog) const override;
    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
    void UpdateActions() override;

private:
    // The commands' enabled states, set with the window's own: each set of
    // commands refreshes them on its own timer too, whose first pass comes
    // a moment after the window's first paint.
    std::function<void()> FUpdateActions;
};

} // namespace qx

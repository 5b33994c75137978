#pragma once

// The HTML tools as a feature of the main window: the clean-up, validation
// and text commands, the tag dialogs and inserts, the quick menus, and the
// HTML character panel.

#include "app/api/Feature.h"
#include "app/api/TagDialogs.h"

#include <memory>

namespace qx {

class TQxHtmlFeature : public IQxFeature, public IQxTagDialogs
{
public:
    void RegisterServices(TQxServices &services) override;
    const char *TagDialogCommand(TQxTagDialog dialog) const override;
    void RegisterCommands(TQxCommandRegistry &commands) override;
    void Install(IQxMainWindow &window) override;
};

} // namespace qx

#pragma once

#include <QObject>

class QMenu;

namespace qx {

class TMainForm;

// The Browsers button and its menu (the internal preview and the browsers of
// the settings), the mail and help commands, and their states. The commands
// themselves are the browser controller's (app/previews/BrowserController.h).
class TBrowsersMenu : public QObject
{
public:
    // Makes the menu and binds the button and the commands.
    explicit TBrowsersMenu(TMainForm &form);

    // The browsers' captions and which show, as the menu opens.
    void Fill();
    // The commands' enabled states (the idle pass).
    void Update();

private:
    TMainForm &FForm;
    QMenu *FMenu;
};

} // namespace qx

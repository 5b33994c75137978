// The Browsers button and menu, and the mail and help commands.

#include "app/shell/BrowsersMenu.h"

#include "app/api/WindowCommands.h"
#include "app/previews/BrowserController.h"
#include "app/settings/BrowserSettings.h"
#include "app/settings/Settings.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qx {

// Looks up the form's actions and the button by name once, here, so they must exist before this
// object is made; those not found are skipped. The handlers call FForm.Browsing() only when
// triggered, so construction itself does not use the controller.
TBrowsersMenu::TBrowsersMenu(TMainForm &form) : QObject(&form), FForm(form), FMenu(nullptr)
{
    // The Browsers button and its menu.
    FMenu = new QMenu(&FForm);
    FMenu->setObjectName(QStringLiteral("ElPopupBrowsers"));
    QAction *internalIE = FForm.Action(cmd::InternalIE);
    QAction *internalFF = FForm.Action(cmd::InternalFirefox);
    if (internalIE) {
        internalIE->setObjectName(QString::fromLatin1(cmd::InternalIE));
        // The menu shows the form's own action without owning it, so the text and enabled state
        // set on the action appear here too.
        FMenu->addAction(internalIE);
        connect(internalIE, &QAction::triggered, this, [this] { FForm.Browsing().pmInternalIEClick(); });
    }
    if (internalFF) {
        internalFF->setObjectName(QString::fromLatin1(cmd::InternalFirefox));
        FMenu->addAction(internalFF);
        connect(internalFF, &QAction::triggered, this, [this] { FForm.Browsing().pmInternalFFClick(); });
    }
    FMenu->addSeparator();
    // Four empty, hidden slots, numbered from 1. Fill finds them by object name and gives them
    // their text and visibility.
    for (int i = 1; i <= 4; ++i) {
        QAction *item = FMenu->addAction(QString());
        item->setObjectName(QStringLiteral("pmBrowser%1").arg(i));
        item->setVisible(false);
        // The number is captured by value, so each item keeps its own slot.
        connect(item, &QAction::triggered, this, [this, i] { FForm.Browsing().OpenConfiguredBrowser(i); });
    }
    // Refilling at each opening lets changed settings or language texts show the next time the
    // menu opens.
    connect(FMenu, &QMenu::aboutToShow, this, &TBrowsersMenu::Fill);
    if (auto *button = FForm.findChild<QToolButton *>(QStringLiteral("tbBrowsers"))) {
        // Setting a default action copies its text to the button, so the "W" below must be set
        // afterwards.
        if (QAction *browsers = FForm.Action(cmd::Browsers))
            button->setDefaultAction(browsers);
        button->setMenu(FMenu);
        // In this mode only the arrow opens the menu and the main part triggers the default
        // action. The connection below makes that action open the menu as well.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setText(QStringLiteral("W"));
        if (QAction *browsers = FForm.Action(cmd::Browsers))
            connect(browsers, &QAction::triggered, button, &QToolButton::showMenu);
    }

    // Mail and help.
    auto bind = [this](const char *name, void (TBrowserController::*handler)()) {
        // Calls the given member function on the controller that the form returns at that moment.
        auto run = [this, handler] { (FForm.Browsing().*handler)(); };
        if (QAction *action = FForm.Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, run);
        else if (auto *item = FForm.findChild<QAction *>(QString::fromLatin1(name))) {
            // An action found only by name, outside the command lookup, is enabled here, now that
            // it has a handler.
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, run);
        }
    };
    bind("HelpContents", &TBrowserController::HelpContentsClick);
    bind("HelpKeys", &TBrowserController::HelpKeysClick);
    bind("mHelpBugReport", &TBrowserController::mHelpBugReportClick);
}

void TBrowsersMenu::Update()
{
    TQxMemo *memo = FForm.ActiveMemo();
    // There may be no active memo; the test on the left keeps the file name from being read
    // through a null pointer.
    const bool browsable = memo && IsBrowsableFile(memo->Core().FileState().FileName);
    auto set = [this](const char *name, bool on) {
        // Commands the form does not have are passed over.
        if (QAction *action = FForm.Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    set(cmd::InternalIE, FForm.StartPageHidden() && browsable);
    set(cmd::InternalFirefox, FForm.StartPageHidden() && browsable && TMainForm::IsMozillaControlInstalled());
    set(cmd::Browsers, FForm.DocumentsShown());
    set(cmd::SendMailAsAttachment, memo != nullptr);
    set(cmd::SendMailAsText, memo != nullptr);
}

void TBrowsersMenu::Fill()
{
    if (QAction *ie = FForm.Action(cmd::InternalIE))
        ie->setText(FForm.Text(QStringLiteral("Misc"), QStringLiteral("052"), QStringLiteral("Internal preview")));
    if (QAction *ff = FForm.Action(cmd::InternalFirefox))
        ff->setText(FForm.Text(QStringLiteral("Misc"), QStringLiteral("053"), QStringLiteral("Internal preview (WebKit)")));
    // Fixed names for the first three slots; the last slot takes its name from the settings.
    static const char *const captions[] = {"Internet Explorer", "Firefox", "Opera"};
    TBrowserSettings browsers;
    if (FForm.Settings())
        browsers.Load(*FForm.Settings());
    for (int i = 1; i <= TBrowserSettings::Count; ++i) {
        // QMenu::addAction made the menu the parent of these items, so findChild on the menu
        // reaches them.
        auto *item = FMenu->findChild<QAction *>(QStringLiteral("pmBrowser%1").arg(i));
        if (!item)
            continue;
        // A slot with no program set stays hidden. Slots count from 1 and the arrays from 0, so
        // slot 3 reads Programs[2] and shows "Opera".
        item->setVisible(!browsers.Programs[i - 1].isEmpty());
        item->setText(i < TBrowserSettings::Count ? QString::fromLatin1(captions[i - 1]) : browsers.FourthName);
    }
}

} // namespace qx

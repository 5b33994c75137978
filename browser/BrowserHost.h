#pragma once

// What the browser panels need of the main window. The browser feature
// fills it in from the window it joins; panel tests pass a small fake.

#include <QString>
#include <QtGlobal>

namespace qx {

class IQxBrowserHost
{
public:
    virtual ~IQxBrowserHost() = default;
    // Text from the language file with an English default.
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    // The per-user data folder.
    virtual QString DataFolder() const = 0;
    // The main window's status bar, as simple text.
    virtual void SetStatusText(const QString &text) = 0;
    // The main window shows its first page, the start page.
    virtual bool HomePageShown() const = 0;
    // Brings the start page to the front.
    virtual void ShowHomePage() = 0;
    // Opens a file in a new document tab.
    virtual void OpenFile(const QString &path) = 0;
    // Rewrites the start page files and shows them again.
    virtual void RefreshStartPage() = 0;
    // Opens an ftp:// address in the file commander.
    virtual void ConnectFtpUrl(const QString &url) = 0;
    // Shows the help (an empty topic: its contents page).
    virtual void OpenHelp(const QString &topic) = 0;
    // Hands a mailto: address to the mail program.
    virtual void OpenMailUrl(const QString &url) = 0;
    // The address of the update server's version file; empty when none is set.
    virtual QString UpdateCheckUrl() const = 0;
    // The program's version tag ("VER" and the version's digits).
    virtual QString VersionTag() const = 0;
    // Shows a message box with `text`.
    virtual void ShowMessage(const QString &text) = 0;
    // The start page: the title and address box of the page it shows, and
    // showing an address there.
    virtual QString StartPageTitle() const { return {}; }
    virtual QString StartPageAddress() const { return {}; }
    virtual void NavigateStartPage(const QString &address) { Q_UNUSED(address); }
    // A one-line input box; false when cancelled (value unchanged).
    virtual bool AskText(const QString &caption, const QString &prompt, QString &value)
    {
        Q_UNUSED(caption); Q_UNUSED(prompt); Q_UNUSED(value); return false;
    }
    // Shows a folder in the file manager.
    virtual void OpenFolder(const QString &path) { Q_UNUSED(path); }
    // The skin is switched on in the settings; and on and active, so that
    // the panels' bars are drawn flat.
    virtual bool SkinEnabled() const { return true; }
    virtual bool SkinShown() const { return false; }
};

} // namespace qx

/*
 * Stands in for the main window behind the browser panels: requests are appended to lists or
 * counted, and questions are answered from fields the test fills in beforehand. A test sets those
 * fields, drives a panel, then reads the records, which keep the order of the calls and are not
 * cleared between steps.
 */
#pragma once

// A browser host that records what the panels ask of the main window.

#include "browser/BrowserHost.h"

#include <QStringList>

#include <optional>

namespace qxtest {

class TFakeBrowserHost : public qx::IQxBrowserHost
{
public:
    QString Folder;
    QString UpdateUrl;
    QString Tag = QStringLiteral("VER3800");
    // Starts as shown; a test of the request to show the home page sets it to false first, and
    // ShowHomePage turns it back on.
    bool HomeShown = true;
    QStringList Status, Opened, Ftp, Help, Mail, Messages;
    int Refreshes = 0, HomeShows = 0;

    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    QString DataFolder() const override { return Folder; }
    void SetStatusText(const QString &text) override { Status.append(text); }
    bool HomePageShown() const override { return HomeShown; }
    void ShowHomePage() override { ++HomeShows; HomeShown = true; }
    void OpenFile(const QString &path) override { Opened.append(path); }
    void RefreshStartPage() override { ++Refreshes; }
    void ConnectFtpUrl(const QString &url) override { Ftp.append(url); }
    void OpenHelp(const QString &topic) override { Help.append(topic); }
    void OpenMailUrl(const QString &url) override { Mail.append(url); }
    QString UpdateCheckUrl() const override { return UpdateUrl; }
    QString VersionTag() const override { return Tag; }
    void ShowMessage(const QString &text) override { Messages.append(text); }
    QString StartPageTitle() const override { return Title; }
    QString StartPageAddress() const override { return Address; }
    void NavigateStartPage(const QString &address) override { Navigated.append(address); }
    bool AskText(const QString &, const QString &, QString &value) override
    {
        // The proposal is recorded before the answer is looked at, so a cancelled question leaves
        // its trace too. On cancel the caller's value stays untouched.
        Asked.append(value);
        if (!Answer.has_value())
            return false;
        if (!Answer->isEmpty())
            value = *Answer;
        return true;
    }

    QString Title, Address;
    QStringList Navigated, Asked;
    // Unset: the input box is cancelled; empty: its proposal is taken.
    std::optional<QString> Answer;
};

} // namespace qxtest

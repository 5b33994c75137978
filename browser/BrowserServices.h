#pragma once

// The browser panels as the main window's HTML services: the start page,
// the preview panel and free preview windows, printing their pages, and
// the main window as the panels' host.

#include "app/api/Services.h"
#include "browser/BrowserHost.h"
#include "browser/FavForm.h"
#include "browser/PreviewForm.h"
#include "browser/WebForm.h"

#include <QPointer>

#include <memory>

namespace qx {

class TMainForm;

// Sets what the web engine needs before the application object exists:
// without a GPU when there is no display, and without its sandbox for the
// superuser, which the engine refuses to run otherwise; and, unless
// SCRIVO_DEBUG is set, quiet: no start-up report of the engine on the
// terminal. Keeps values the environment already sets.
void PrepareWebEngineEnvironment();

class TQxBrowserServices : public IQxHtmlServices, public IQxBrowserHost
{
public:
    // Commands and panels these services do not provide go to `next`.
    explicit TQxBrowserServices(std::unique_ptr<IQxHtmlServices> next = nullptr);
    ~TQxBrowserServices() override;

    // IQxHtmlServices
    std::unique_ptr<IQxPanel> CreatePanel(TQxPanelKind kind, QWidget *host) override;
    void SetStartPageLocal(const QString &address) override;
    void ShowStartPageFile(const QString &path) override;
    QString UpdateCheckResult() const override;
    bool RunCommand(const QString &name) override;
    void PrintBrowser(TQxPanelKind kind, bool preview) override;
    bool CanPrintBrowser(TQxPanelKind kind) const override;
    void ShowPreview(TQxPanelKind kind, const QString &file, const QString &localServerFolder) override;
    bool OpenPreviewWindow(TQxPanelKind kind, const QString &file, int width, int height) override;
    QString StartPageTitle() const override;
    QString StartPageAddress() const override;
    void NavigateStartPage(const QString &address) override;

    // IQxBrowserHost
    QString Text(const QString &section, const QString &key, const QString &def) const override;
    QString DataFolder() const override;
    void SetStatusText(const QString &text) override;
    bool HomePageShown() const override;
    void ShowHomePage() override;
    void OpenFile(const QString &path) override;
    void RefreshStartPage() override;
    void ConnectFtpUrl(const QString &url) override;
    void OpenHelp(const QString &topic) override;
    void OpenMailUrl(const QString &url) override;
    QString UpdateCheckUrl() const override;
    QString VersionTag() const override;
    void ShowMessage(const QString &text) override;
    bool AskText(const QString &caption, const QString &prompt, QString &value) override;
    void OpenFolder(const QString &path) override;

    TQxWebForm *WebForm() const { return FWebForm; }
    TQxPreviewForm *PreviewForm() const { return FPreviewForm; }
    TQxFavForm *FavoritesForm() const { return FFavForm; }
    // Host (and port) of the local web server the preview panels map to.
    QString LocalServerHost;

private:
    TMainForm *Main() const;

    std::unique_ptr<IQxHtmlServices> FNext;
    QPointer<TQxWebForm> FWebForm;
    QPointer<TQxPreviewForm> FPreviewForm;
    QPointer<TQxFavForm> FFavForm;
};

} // namespace qx

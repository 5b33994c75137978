#pragma once

// The browser as a feature of the main window: the start page, the preview
// panel and free preview windows, the favourites, printing their pages, and
// the window (as IQxMainWindow) as the panels' host.

#include "app/api/Feature.h"
#include "browser/BrowserHost.h"
#include "browser/FavForm.h"
#include "browser/PreviewForm.h"
#include "browser/PreviewMozillaForm.h"
#include "browser/WebForm.h"

#include <QPointer>

#include <memory>

namespace qx {

// Sets what the web engine needs before the application object exists:
// without a GPU when there is no display, and without its sandbox for the
// superuser, which the engine refuses to run otherwise; and, unless
// SCRIVO_DEBUG is set, quiet: no start-up report of the engine on the
// terminal. Keeps values the environment already sets.
void PrepareWebEngineEnvironment();

class TQxBrowserFeature : public IQxBrowserFeature, public IQxBrowserHost
{
public:
    TQxBrowserFeature();
    ~TQxBrowserFeature() override;

    // IQxFeature
    void Install(IQxMainWindow &window) override;

    // IQxBrowserFeature
    std::unique_ptr<IQxPanel> CreatePage(const QString &id, QWidget *host) override;
    void SetStartPageLocal(const QString &address) override;
    void ShowStartPageFile(const QString &path) override;
    QString StartPageAddress() const override;
    QString UpdateCheckResult() const override;
    bool CanPrintPage(const QString &id) const override;
    void PrintPage(const QString &id, bool preview) override;
    void ShowPreview(const QString &id, const QString &file, const QString &localServerFolder) override;
    void OpenPreviewWindow(const QString &file, int width, int height) override;
    void OpenMozillaPreviewWindow(const QString &file, int width, int height) override;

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
    QString StartPageTitle() const override;
    void NavigateStartPage(const QString &address) override;
    bool SkinEnabled() const override;
    bool SkinShown() const override;

    TQxWebForm *WebForm() const { return FWebForm; }
    TQxPreviewForm *PreviewForm() const { return FPreviewForm; }
    TQxPreviewMozillaForm *MozillaPreviewForm() const { return FMozillaPreviewForm; }
    TQxFavForm *FavoritesForm() const { return FFavForm; }
    // Host (and port) of the local web server the preview panels map to.
    QString LocalServerHost;

private:
    IQxMainWindow *FWindow = nullptr;
    QPointer<TQxWebForm> FWebForm;
    QPointer<TQxPreviewForm> FPreviewForm;
    QPointer<TQxPreviewMozillaForm> FMozillaPreviewForm;
    QPointer<TQxFavForm> FFavForm;
};

} // namespace qx

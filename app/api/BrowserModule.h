#pragma once

// The browser feature lives in a module of its own (the web engine, Qt Quick
// and Qml come with it), loaded when the window first needs one of its pages,
// so that a start that shows no page never loads the engine.
//
// The module exports one C function, kBrowserModuleEntry, of the type
// TQxBrowserModuleEntry: given the interface version it was asked for, it
// makes the feature, or returns null when its version differs.

#include "app/api/Feature.h"

#include <QLibrary>
#include <QString>

#include <memory>

namespace qx {

// Changes whenever IQxBrowserFeature, IQxFeature or IQxMainWindow change,
// so that a module built against other interfaces is refused, not called.
inline constexpr int kBrowserModuleVersion = 4;
inline constexpr char kBrowserModuleEntry[] = "qx_create_browser_feature";
using TQxBrowserModuleEntry = IQxBrowserFeature *(*)(int version);

// Places the browser's panels on the window, made by `browser` (the loader,
// or the feature it loaded, whose placing then comes second and changes
// nothing).
void PlaceBrowserPanels(IQxMainWindow &window, IQxBrowserFeature &browser);

// The module's file: `lib/scrivo/` beside the program's `bin/`, in the build
// as in an installation.
QString BrowserModulePath();

// The browser feature as the window holds it: it keeps what the window hands
// it and loads the module when a panel of the browser or a preview window is
// asked for. Until then, the questions about pages answer "none". A module
// that cannot be loaded leaves a page that says why.
class TQxBrowserLoader : public IQxBrowserFeature
{
public:
    explicit TQxBrowserLoader(QString modulePath = BrowserModulePath());
    ~TQxBrowserLoader() override;

    // The module was loaded and made the feature.
    bool Loaded() const { return FFeature != nullptr; }
    // Why the module could not be loaded; empty while none failed.
    QString LoadError() const { return FError; }

    // IQxFeature
    void Install(IQxMainWindow &window) override;
    void Startup() override;
    void Shutdown() override;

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

private:
    // The feature, loading the module on the first call; null when it failed.
    IQxBrowserFeature *Load();
    // Tells the user the module could not be loaded, and why.
    void SayNotLoaded();

    QLibrary FLibrary;
    std::unique_ptr<IQxBrowserFeature> FFeature;
    IQxMainWindow *FWindow = nullptr;
    bool FStarted = false;
    bool FTried = false;
    QString FError;
};

} // namespace qx

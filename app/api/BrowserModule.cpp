#include "app/api/BrowserModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <iterator>
#include <utility>

// Qt's own, exported but not declared in its public headers: the context
// Qt::AA_ShareOpenGLContexts makes, which the web engine shares.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace qx {

namespace {

// The panels the browser shows.
struct TBrowserPanel
{
    TQxPanelPlace Place;
    const QString &Id;
    const char *Caption;
};
const TBrowserPanel BrowserPanels[] = {{TQxPanelPlace::MainPages, panels::WebForm, "Start"},
                                       {TQxPanelPlace::MainPages, panels::PreviewForm, "Preview"},
                                       {TQxPanelPlace::MainPages, panels::MozillaPreviewForm, "Preview"},
                                       {TQxPanelPlace::SideTabs, panels::FavoritesForm, "Favorites"}};

// The page in place of a browser panel when the module could not be loaded.
class TQxMissingBrowserPanel : public IQxPanel
{
public:
    TQxMissingBrowserPanel(QWidget *host, const QString &error) : FLabel(new QLabel(host))
    {
        FLabel->setObjectName(QStringLiteral("MissingBrowserPage"));
        FLabel->setWordWrap(true);
        FLabel->setAlignment(Qt::AlignCenter);
        FLabel->setTextFormat(Qt::PlainText);
        FLabel->setText(QStringLiteral("The web browser could not be loaded:\n%1").arg(error));
    }
    QWidget *Widget() override { return FLabel; }

private:
    QPointer<QLabel> FLabel;
};

QOpenGLContext *SharedContext = nullptr;

void DeleteSharedContext()
{
    if (qt_gl_global_share_context() == SharedContext)
        qt_gl_set_global_share_context(nullptr);
    delete std::exchange(SharedContext, nullptr);
}

// The engine draws through the application's shared OpenGL context and
// refuses it (with warnings on the terminal) when there is none. Asked for
// with Qt::AA_ShareOpenGLContexts before the application object exists, the
// context would be made at every start, OpenGL drivers and all; made here, it
// is made only when a page is first shown.
void ProvideSharedOpenGLContext()
{
    if (qt_gl_global_share_context())
        return;
    SharedContext = new QOpenGLContext;
    SharedContext->setFormat(QSurfaceFormat::defaultFormat());
    SharedContext->create();
    qt_gl_set_global_share_context(SharedContext);
    // Before the application's platform goes, which the context needs.
    qAddPostRoutine(DeleteSharedContext);
}

} // namespace

void PlaceBrowserPanels(IQxMainWindow &window, IQxBrowserFeature &browser)
{
    for (const TBrowserPanel &panel : BrowserPanels)
        window.PlacePanel(panel.Place, panel.Id, QString::fromLatin1(panel.Caption),
                          [&browser, id = panel.Id](QWidget *host) { return browser.CreatePage(id, host); });
}

QString BrowserModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/scrivo/scrivo-browser.so"));
}

TQxBrowserLoader::TQxBrowserLoader(QString modulePath) : FLibrary(std::move(modulePath))
{
}

// The module stays loaded: the web engine cannot be unloaded.
TQxBrowserLoader::~TQxBrowserLoader() = default;

IQxBrowserFeature *TQxBrowserLoader::Load()
{
    if (FFeature || FTried)
        return FFeature.get();
    FTried = true;
    ProvideSharedOpenGLContext();
    if (!FLibrary.load()) {
        FError = FLibrary.errorString();
    } else if (auto entry = reinterpret_cast<TQxBrowserModuleEntry>(FLibrary.resolve(kBrowserModuleEntry)); !entry) {
        FError = QStringLiteral("%1 has no entry %2").arg(FLibrary.fileName(), QString::fromLatin1(kBrowserModuleEntry));
    } else {
        FFeature.reset(entry(kBrowserModuleVersion));
        if (!FFeature)
            FError = QStringLiteral("%1 was built for another version of the program").arg(FLibrary.fileName());
    }
    if (!FFeature) {
        qWarning("Scrivo: the web browser could not be loaded: %s", qPrintable(FError));
        return nullptr;
    }
    if (FWindow)
        FFeature->Install(*FWindow);
    if (FStarted)
        FFeature->Startup();
    return FFeature.get();
}

void TQxBrowserLoader::Install(IQxMainWindow &window)
{
    FWindow = &window;
    // Placed now, the pages load the module when one is first made.
    PlaceBrowserPanels(window, *this);
    if (FFeature)
        FFeature->Install(window);
}

std::unique_ptr<IQxPanel> TQxBrowserLoader::CreatePage(const QString &id, QWidget *host)
{
    // Asked for another panel, the loader answers without loading the module.
    const auto browsers = [&id](const TBrowserPanel &panel) { return panel.Id == id; };
    if (std::none_of(std::begin(BrowserPanels), std::end(BrowserPanels), browsers))
        return nullptr;
    if (IQxBrowserFeature *feature = Load())
        return feature->CreatePage(id, host);
    return std::make_unique<TQxMissingBrowserPanel>(host, FError);
}

void TQxBrowserLoader::Startup()
{
    FStarted = true;
    if (FFeature)
        FFeature->Startup();
}

void TQxBrowserLoader::Shutdown()
{
    FStarted = false;
    if (FFeature)
        FFeature->Shutdown();
}

// What follows acts on pages the module made, so it never loads the module
// itself.

void TQxBrowserLoader::SetStartPageLocal(const QString &address)
{
    if (FFeature)
        FFeature->SetStartPageLocal(address);
}

void TQxBrowserLoader::ShowStartPageFile(const QString &path)
{
    if (FFeature)
        FFeature->ShowStartPageFile(path);
}

QString TQxBrowserLoader::StartPageAddress() const
{
    return FFeature ? FFeature->StartPageAddress() : QString();
}

QString TQxBrowserLoader::UpdateCheckResult() const
{
    return FFeature ? FFeature->UpdateCheckResult() : QString();
}

bool TQxBrowserLoader::CanPrintPage(const QString &id) const
{
    return FFeature && FFeature->CanPrintPage(id);
}

void TQxBrowserLoader::PrintPage(const QString &id, bool preview)
{
    if (FFeature)
        FFeature->PrintPage(id, preview);
}

void TQxBrowserLoader::ShowPreview(const QString &id, const QString &file, const QString &localServerFolder)
{
    if (FFeature)
        FFeature->ShowPreview(id, file, localServerFolder);
}

void TQxBrowserLoader::OpenPreviewWindow(const QString &file, int width, int height)
{
    if (IQxBrowserFeature *feature = Load())
        feature->OpenPreviewWindow(file, width, height);
    else
        SayNotLoaded();
}

void TQxBrowserLoader::OpenMozillaPreviewWindow(const QString &file, int width, int height)
{
    if (IQxBrowserFeature *feature = Load())
        feature->OpenMozillaPreviewWindow(file, width, height);
    else
        SayNotLoaded();
}

void TQxBrowserLoader::SayNotLoaded()
{
    if (FWindow)
        FWindow->MsgBox(QString(), QStringLiteral("The web browser could not be loaded:\n%1").arg(FError), mbOK);
}

} // namespace qx

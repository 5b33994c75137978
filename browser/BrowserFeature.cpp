/*
 * Links the browser panels to the main window. Pages are created on request by panel id, and a
 * pointer to each form is kept, through which later calls to show, navigate or print reach it. In
 * the other direction, the forms get this object and their requests for texts, messages, files or
 * help pass on to the window given to Install. Calls that find no form or no window do nothing or
 * return a neutral value. The web engine's environment is prepared separately and must be ready
 * before the engine starts.
 */
#include "browser/BrowserFeature.h"

#include "app/api/BrowserModule.h"
#include "app/api/WindowFront.h"

#include "browser/LocalServer.h"
#include "browser/PreviewForm.h"
#include "browser/QxBrowser.h"
#include "browser/WebForm.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>
#include <QStatusBar>
#include <QTabWidget>

#include <type_traits>

#include <unistd.h>

namespace qx {

// Chromium reads these variables once, when the engine starts, so a later call has no effect.
// Flags are added to those the user has set, not put in their place. For example, on the offscreen
// platform with no flags and no SCRIVO_DEBUG the result is "--disable-gpu --log-level=3".
void PrepareWebEngineEnvironment()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform == "offscreen" || platform == "minimal") && !flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    // The engine's start-up report (sandbox, GL context, Chromium's log) is
    // for developers: SCRIVO_DEBUG shows it. Otherwise Chromium reports only
    // fatal errors and the engine's categories are off; the user's
    // QT_LOGGING_RULES still come after these rules and win.
    if (qEnvironmentVariableIsEmpty("SCRIVO_DEBUG")) {
        // A log level the user has already given is kept.
        if (!flags.contains("--log-level"))
            flags += " --log-level=3";
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false\n"
                                                        "js=false\n"
                                                        "default.info=false"));
    }
    // Chromium refuses to start as root with its sandbox on. A value already set is left alone.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The trimming removes the space that the first added flag brings along; with no flags at all
    // the variable is not touched.
    if (!flags.trimmed().isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

namespace {

// The favourites and the preview take the bar's two colours; the start page
// also its text and title colours.
template <class TForm>
std::unique_ptr<IQxPanel> BrowserPanel(TForm *form)
{
    // The choice is made at compile time, so the preview and favourites forms need only the
    // two-colour ApplyColors; a plain if would not compile for them.
    return std::make_unique<TQxFormPanel<TForm>>(form, [](TForm &f, const TQxPanelColors &colors) {
        if constexpr (std::is_same_v<TForm, TQxWebForm>)
            f.ApplyColors(colors.StartColor, colors.EndColor, colors.Color, colors.TitleColor);
        else
            f.ApplyColors(colors.StartColor, colors.EndColor);
    });
}

} // namespace

// Each preview form or window is given this host as it is created.
TQxBrowserFeature::TQxBrowserFeature() : LocalServerHost(QString::fromLatin1(kLocalServerHost))
{
}

TQxBrowserFeature::~TQxBrowserFeature() = default;

void TQxBrowserFeature::Install(IQxMainWindow &window)
{
    // The window is stored before the panels are placed, so that a page created during placing can
    // already ask for the data folder.
    FWindow = &window;
    PlaceBrowserPanels(window, *this);
}

// An id not handled here gives null. Creating a page again for the same id replaces the stored
// pointer, so later calls reach the newer form.
std::unique_ptr<IQxPanel> TQxBrowserFeature::CreatePage(const QString &id, QWidget *host)
{
    if (id == panels::WebForm) {
        auto *form = new TQxWebForm(this, host);
        FWebForm = form;
        return BrowserPanel(form);
    }
    if (id == panels::PreviewForm) {
        auto *form = new TQxPreviewForm(this, host);
        form->LocalServerHost = LocalServerHost;
        FPreviewForm = form;
        return BrowserPanel(form);
    }
    if (id == panels::FavoritesForm) {
        // The path is fixed when the form is created, and DataFolder() is empty until Install has
        // run, so the window has to be known by now.
        auto *form = new TQxFavForm(this, DataFolder() + QStringLiteral("/Favorites"), host);
        FFavForm = form;
        return BrowserPanel(form);
    }
    if (id == panels::MozillaPreviewForm) {
        auto *form = new TQxPreviewMozillaForm(this, host);
        form->LocalServerHost = LocalServerHost;
        FMozillaPreviewForm = form;
        return BrowserPanel(form);
    }
    return nullptr;
}

// Changes the address text without calling Navigate; the flag is set first so that it already
// holds when the text changes.
void TQxBrowserFeature::SetStartPageLocal(const QString &address)
{
    if (!FWebForm)
        return;
    FWebForm->FOwnNavigation = true;
    FWebForm->txtAddress->setText(address);
}

void TQxBrowserFeature::ShowStartPageFile(const QString &path)
{
    if (FWebForm)
        FWebForm->ShowLocal(path);
}

QString TQxBrowserFeature::UpdateCheckResult() const
{
    return FWebForm ? FWebForm->UpdateResult : QString();
}

// Only the start page and the preview can be printed; another id, or a form not yet created, ends
// quietly without a dialog.
void TQxBrowserFeature::PrintPage(const QString &id, bool preview)
{
    TQxBrowser *browser = id == panels::WebForm ? (FWebForm ? FWebForm->Browser() : nullptr)
                          : id == panels::PreviewForm ? (FPreviewForm ? FPreviewForm->Browser() : nullptr)
                                                              : nullptr;
    if (!browser)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Shared by both ways of printing, so a failure shows the browser's own error text in either
    // case.
    auto print = [this, browser](QPrinter *target) {
        if (!browser->Print(target) && FWindow)
            FWindow->MsgBox(QString(), browser->PrintError(), mbOK);
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, FWindow ? FWindow->Window() : nullptr);
        // The dialog asks for painting again whenever its layout changes, so print can run several
        // times for one preview. With browser as the context object, the connection ends if the
        // browser is destroyed.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, browser, print);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, FWindow ? FWindow->Window() : nullptr);
    if (dialog.exec() == QDialog::Accepted)
        print(&printer);
}

// Accepts the same two ids as PrintPage; a new printable page has to be added to both.
bool TQxBrowserFeature::CanPrintPage(const QString &id) const
{
    return (id == panels::WebForm && FWebForm) || (id == panels::PreviewForm && FPreviewForm);
}

// The home address and the server folder are set before Navigate, so that the form has them when
// loading begins. Nothing happens if the form for the id has not been created.
void TQxBrowserFeature::ShowPreview(const QString &id, const QString &file, const QString &localServerFolder)
{
    if (id == panels::MozillaPreviewForm && FMozillaPreviewForm) {
        FMozillaPreviewForm->HomeAddress = file;
        FMozillaPreviewForm->SetPreviewFile(localServerFolder);
        FMozillaPreviewForm->Navigate(file);
        return;
    }
    if (id != panels::PreviewForm || !FPreviewForm)
        return;
    FPreviewForm->HomeAddress = file;
    FPreviewForm->LocalServerFolder = localServerFolder;
    FPreviewForm->Navigate(file);
}

// A separate top-level window that is not stored in FPreviewForm, so ShowPreview and PrintPage
// keep working on the docked page.
void TQxBrowserFeature::OpenPreviewWindow(const QString &file, int width, int height)
{
    auto *window = new TQxPreviewForm(this, nullptr);
    window->LocalServerHost = LocalServerHost;
    window->LocalServerFolder = FWindow ? FWindow->LocalServerPath() : QString();
    window->HomeAddress = file;
    window->resize(width, height);
    // Opened from a modal dialog (its Help), it must not open behind it.
    ShowInFront(window);
    window->Navigate(file);
}

void TQxBrowserFeature::OpenMozillaPreviewWindow(const QString &file, int width, int height)
{
    auto *window = new TQxPreviewMozillaForm(this, nullptr);
    window->LocalServerHost = LocalServerHost;
    window->SetPreviewFile(FWindow ? FWindow->LocalServerPath() : QString());
    window->HomeAddress = file;
    window->resize(width, height);
    window->show();
    window->Navigate(file);
}

QString TQxBrowserFeature::StartPageTitle() const
{
    return FWebForm ? FWebForm->PageTitle : QString();
}

QString TQxBrowserFeature::StartPageAddress() const
{
    return FWebForm ? FWebForm->txtAddress->text() : QString();
}

void TQxBrowserFeature::NavigateStartPage(const QString &address)
{
    if (FWebForm)
        FWebForm->Navigate(address);
}

// Falls back to the caller's default text while there is no window.
QString TQxBrowserFeature::Text(const QString &section, const QString &key, const QString &def) const
{
    return FWindow ? FWindow->Text(section, key, def) : def;
}

QString TQxBrowserFeature::DataFolder() const
{
    return FWindow ? FWindow->DataFolderPath() : QString();
}

void TQxBrowserFeature::SetStatusText(const QString &text)
{
    if (FWindow)
        FWindow->SetStatusText(text);
}

bool TQxBrowserFeature::HomePageShown() const
{
    return FWindow && FWindow->PanelShown(panels::WebForm);
}

void TQxBrowserFeature::ShowHomePage()
{
    if (FWindow)
        FWindow->ShowPanel(panels::WebForm);
}

void TQxBrowserFeature::OpenFile(const QString &path)
{
    if (FWindow)
        FWindow->OpenFile(path);
}

void TQxBrowserFeature::RefreshStartPage()
{
    if (FWindow)
        FWindow->RefreshStartPage();
}

void TQxBrowserFeature::ConnectFtpUrl(const QString &url)
{
    if (FWindow)
        FWindow->ConnectFtpUrl(url);
}

void TQxBrowserFeature::OpenHelp(const QString &topic)
{
    if (FWindow)
        FWindow->OpenHelpTopic(topic);
}

void TQxBrowserFeature::OpenMailUrl(const QString &url)
{
    if (FWindow)
        FWindow->OpenMailUrl(url);
}

QString TQxBrowserFeature::UpdateCheckUrl() const
{
    return FWindow ? FWindow->UpdateCheckUrl() : QString();
}

QString TQxBrowserFeature::VersionTag() const
{
    return FWindow ? FWindow->VersionTag() : QString();
}

// Without a window the answer is false and value stays as it was.
bool TQxBrowserFeature::AskText(const QString &caption, const QString &prompt, QString &value)
{
    return FWindow && FWindow->Prompts().WideInputQuery(caption, prompt, value, false);
}

// The path goes as one argument and through no shell, so spaces in it need no quoting. The started
// process is detached and does not end with the program.
void TQxBrowserFeature::OpenFolder(const QString &path)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
}

void TQxBrowserFeature::ShowMessage(const QString &text)
{
    if (FWindow)
        FWindow->MsgBox(QString(), text, mbOK);
}

// With no window the skin counts as enabled, while SkinShown reports false: the first tells of the
// setting, the second of what is on screen.
bool TQxBrowserFeature::SkinEnabled() const
{
    return !FWindow || FWindow->SkinEnabled();
}

bool TQxBrowserFeature::SkinShown() const
{
    return FWindow && FWindow->SkinShown();
}

} // namespace qx

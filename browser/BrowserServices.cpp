/*
 * Builds the browser panels for the main window and carries calls both ways between them. The
 * window asks for a panel by kind; CreatePanel makes the form, remembers it in a guarded pointer
 * and returns a thin wrapper. Later calls to show, preview or print act on the remembered form and
 * do nothing once it is gone. In the other direction the forms call this object as their host, and
 * it passes the calls to the main window, with a fallback when there is none.
 */
#include "browser/BrowserServices.h"

#include "app/settings/Language.h"
#include "app/shell/Main.h"
#include "app/settings/ScrivoConstants.h"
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

#include <unistd.h>

namespace qx {

void PrepareWebEngineEnvironment()
{
    // Added flags go behind those the user set. With QT_QPA_PLATFORM=offscreen, no flags and no
    // SCRIVO_DEBUG, the result is "--disable-gpu --log-level=3"; the trim at the end drops the
    // leading blank.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform == "offscreen" || platform == "minimal") && !flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    // The engine's start-up report (sandbox, GL context, Chromium's log) is
    // for developers: SCRIVO_DEBUG shows it. Otherwise Chromium reports only
    // fatal errors and the engine's categories are off; the user's
    // QT_LOGGING_RULES still come after these rules and win.
    if (qEnvironmentVariableIsEmpty("SCRIVO_DEBUG")) {
        if (!flags.contains("--log-level"))
            flags += " --log-level=3";
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext=false\n"
                                                        "js=false\n"
                                                        "default.info=false"));
    }
    // The effective user counts, so a program started through a set-uid or sudo route is treated
    // as the superuser too.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!flags.trimmed().isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

namespace {

// A browser panel as the main window holds it; the widget belongs to its tab.
template <class TForm>
class TBrowserPanel : public IQxPanel
{
public:
    // The wrapper does not own the form. When the tab deletes the widget, the guarded pointer
    // turns null, Widget() returns null and the two Apply methods do nothing.
    explicit TBrowserPanel(TForm *form) : FForm(form) {}
    QWidget *Widget() override { return FForm; }
    void ApplyLanguage() override
    {
        if (FForm)
            FForm->ApplyLanguage();
    }
    void ApplyColors(const TQxPanelColors &colors) override
    {
        if (!FForm)
            return;
        // The start page takes four colours and the other forms two. The choice must be made at
        // compile time, as a plain "if" would have to compile both calls for each form type.
        if constexpr (std::is_same_v<TForm, TQxWebForm>)
            FForm->ApplyColors(colors.StartColor, colors.EndColor, colors.Color, colors.TitleColor);
        else
            FForm->ApplyColors(colors.StartColor, colors.EndColor);
    }

private:
    QPointer<TForm> FForm;
};

} // namespace

// `next` may be null; CreatePanel and RunCommand test for it.
TQxBrowserServices::TQxBrowserServices(std::unique_ptr<IQxHtmlServices> next)
    : LocalServerHost(QString::fromLatin1(kLocalServerHost)), FNext(std::move(next))
{
}

TQxBrowserServices::~TQxBrowserServices() = default;

// Reads the global each time instead of keeping a copy, so these services can be created before
// the window exists. The result can be null, and callers must test it.
TMainForm *TQxBrowserServices::Main() const
{
    return MainForm;
}

// A second panel of the same kind replaces the first in the remembered pointer, and later calls
// then reach the newer one. A null result means the kind has no panel.
std::unique_ptr<IQxPanel> TQxBrowserServices::CreatePanel(TQxPanelKind kind, QWidget *host)
{
    switch (kind) {
    case TQxPanelKind::WebForm: {
        auto *form = new TQxWebForm(this, host);
        FWebForm = form;
        return std::make_unique<TBrowserPanel<TQxWebForm>>(form);
    }
    case TQxPanelKind::PreviewForm: {
        auto *form = new TQxPreviewForm(this, host);
        // Handed over at creation. Set LocalServerHost before the panels are created, as nothing
        // here passes a later change on to an existing panel.
        form->LocalServerHost = LocalServerHost;
        FPreviewForm = form;
        return std::make_unique<TBrowserPanel<TQxPreviewForm>>(form);
    }
    case TQxPanelKind::FavoritesForm: {
        auto *form = new TQxFavForm(this, DataFolder() + QStringLiteral("/Favorites"), host);
        FFavForm = form;
        return std::make_unique<TBrowserPanel<TQxFavForm>>(form);
    }
    case TQxPanelKind::MozillaPreviewForm:
        // The second browser control is not available here; its tab stays hidden.
        return nullptr;
    default:
        if (FNext)
            return FNext->CreatePanel(kind, host);
        return TQxNullHtmlServices().CreatePanel(kind, host);
    }
}

void TQxBrowserServices::SetStartPageLocal(const QString &address)
{
    if (!FWebForm)
        return;
    // The flag comes before the text because setText emits its change signal at once, and a slot
    // connected to it must already find the flag set.
    FWebForm->FOwnNavigation = true;
    FWebForm->txtAddress->setText(address);
}

void TQxBrowserServices::ShowStartPageFile(const QString &path)
{
    if (FWebForm)
        FWebForm->ShowLocal(path);
}

QString TQxBrowserServices::UpdateCheckResult() const
{
    return FWebForm ? FWebForm->UpdateResult : QString();
}

// These services have no commands of their own; without a next service the answer is false,
// meaning not handled.
bool TQxBrowserServices::RunCommand(const QString &name)
{
    return FNext && FNext->RunCommand(name);
}

// Kinds other than the start page and the preview panel have no browser here, so the call ends
// without a dialog.
void TQxBrowserServices::PrintBrowser(TQxPanelKind kind, bool preview)
{
    TQxBrowser *browser = kind == TQxPanelKind::WebForm ? (FWebForm ? FWebForm->Browser() : nullptr)
                          : kind == TQxPanelKind::PreviewForm ? (FPreviewForm ? FPreviewForm->Browser() : nullptr)
                                                              : nullptr;
    if (!browser)
        return;
    // Declared before either dialog, since both keep a pointer to it: locals are destroyed in
    // reverse order, so the printer outlives them.
    QPrinter printer(QPrinter::HighResolution);
    if (preview) {
        QPrintPreviewDialog dialog(&printer, Main());
        // The preview dialog asks for the pages by this signal, again whenever its page settings
        // change, so the browser must be able to print repeatedly. Naming the browser as context
        // drops the connection if it is destroyed.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, browser,
                         [browser](QPrinter *target) { browser->Print(target); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, Main());
    if (dialog.exec() == QDialog::Accepted)
        browser->Print(&printer);
}

// Tests that the form exists, while PrintBrowser also needs the form's browser.
bool TQxBrowserServices::CanPrintBrowser(TQxPanelKind kind) const
{
    return (kind == TQxPanelKind::WebForm && FWebForm) || (kind == TQxPanelKind::PreviewForm && FPreviewForm);
}

void TQxBrowserServices::ShowPreview(TQxPanelKind kind, const QString &file, const QString &localServerFolder)
{
    if (kind != TQxPanelKind::PreviewForm || !FPreviewForm)
        return;
    // Both values are set before Navigate, so that they already belong to the new file while it
    // loads.
    FPreviewForm->HomeAddress = file;
    FPreviewForm->LocalServerFolder = localServerFolder;
    FPreviewForm->Navigate(file);
}

bool TQxBrowserServices::OpenPreviewWindow(TQxPanelKind kind, const QString &file, int width, int height)
{
    if (kind != TQxPanelKind::PreviewForm)
        return false;
    // A window without parent, and not stored in FPreviewForm: ShowPreview and PrintBrowser keep
    // acting on the docked panel.
    auto *window = new TQxPreviewForm(this, nullptr);
    window->LocalServerHost = LocalServerHost;
    // Unlike ShowPreview, the folder comes from the main window. Without one it stays empty, and
    // LocalServerAddress maps nothing for an empty folder.
    window->LocalServerFolder = Main() ? Main()->LocalServerPath() : QString();
    window->HomeAddress = file;
    window->resize(width, height);
    window->show();
    window->Navigate(file);
    return true;
}

QString TQxBrowserServices::StartPageTitle() const
{
    return FWebForm ? FWebForm->PageTitle : QString();
}

QString TQxBrowserServices::StartPageAddress() const
{
    return FWebForm ? FWebForm->txtAddress->text() : QString();
}

void TQxBrowserServices::NavigateStartPage(const QString &address)
{
    if (FWebForm)
        FWebForm->Navigate(address);
}

QString TQxBrowserServices::Text(const QString &section, const QString &key, const QString &def) const
{
    return Main() ? Main()->Text(section, key, def) : LangText(section, key, def);
}

QString TQxBrowserServices::DataFolder() const
{
    // The qualifier is needed: inside the class the plain name finds this method, not the variable
    // of the namespace.
    return Main() ? Main()->DataFolderPath() : qx::DataFolder;
}

void TQxBrowserServices::SetStatusText(const QString &text)
{
    if (Main())
        Main()->SetStatusText(text);
}

// Page 0 of the main tabs is the start page; ShowHomePage relies on the same index, so both must
// change together.
bool TQxBrowserServices::HomePageShown() const
{
    return Main() && Main()->ElMainPageControl->currentIndex() == 0;
}

void TQxBrowserServices::ShowHomePage()
{
    if (Main())
        Main()->ElMainPageControl->setCurrentIndex(0);
}

void TQxBrowserServices::OpenFile(const QString &path)
{
    if (Main())
        Main()->OpenFile(path);
}

void TQxBrowserServices::RefreshStartPage()
{
    if (Main())
        Main()->RefreshStartPage();
}

void TQxBrowserServices::ConnectFtpUrl(const QString &url)
{
    if (Main())
        Main()->ConnectFtpUrl(url);
}

void TQxBrowserServices::OpenHelp(const QString &topic)
{
    if (Main())
        Main()->OpenHelpTopic(topic);
}

void TQxBrowserServices::OpenMailUrl(const QString &url)
{
    if (Main())
        Main()->OpenMailUrl(url);
}

QString TQxBrowserServices::UpdateCheckUrl() const
{
    // Qualified for the same reason as in DataFolder: the plain name would find this method.
    // Settings can be null, which gives an empty address.
    return Main() && Main()->Settings() ? qx::UpdateCheckUrl(*Main()->Settings()) : QString();
}

QString TQxBrowserServices::VersionTag() const
{
    return QString::fromLatin1(kVersionTag);
}

// `value` is both the text offered and the answer. Without a main window the result is false, just
// as when the user cancels.
bool TQxBrowserServices::AskText(const QString &caption, const QString &prompt, QString &value)
{
    return Main() && Main()->Prompts().WideInputQuery(caption, prompt, value, false);
}

void TQxBrowserServices::OpenFolder(const QString &path)
{
    // The address travels as one entry of an argument list with no shell between, so blanks in a
    // folder name do not split it. The call does not wait for the file manager.
    QProcess::startDetached(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(path).toString()});
}

void TQxBrowserServices::ShowMessage(const QString &text)
{
    if (Main())
        Main()->MsgBox(QString(), text, mbOK);
}

} // namespace qx

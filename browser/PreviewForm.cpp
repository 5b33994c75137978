/*
 * Shows a document in the first browser control under the two shared bars, either docked in a
 * parent or as a window of its own. Addresses from the buttons and the address edit go through
 * Navigate to the control, which asks BeforeNavigate2 before the main frame loads. That hook
 * refuses outside schemes, redirects files of the served folder to the loopback server and fills
 * the address edit. NavigateComplete2 ends the cycle by putting the title back in place of the
 * progress bar.
 */
#include "browser/PreviewForm.h"

#include "browser/BrowserBars.h"
#include "browser/PreviewBars.h"
#include "browser/BrowserHost.h"
#include "browser/LocalServer.h"
#include "browser/QxBrowser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

// The host is kept as a plain pointer: it may be null, and otherwise must outlive the form.
// LocalServerFolder starts empty, so nothing is mapped until the caller sets it.
TQxPreviewForm::TQxPreviewForm(IQxBrowserHost *host, QWidget *parent)
    : QWidget(parent), LocalServerHost(QString::fromLatin1(kLocalServerHost)), FHost(host)
{
    setObjectName(QStringLiteral("PreviewForm"));
    if (!parent) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlags(Qt::Window);
    }
    // Creates the buttons, title, progress bar and address edit that the connections below use, so
    // it has to run before them.
    QVBoxLayout *column = MakePreviewBars(*this);

    WebBrowserHtml = new TQxBrowser(this);
    WebBrowserHtml->setObjectName(QStringLiteral("WebBrowserHtml"));
    column->addWidget(WebBrowserHtml, 1);
    TntStatusBar1 = new QStatusBar(this);
    TntStatusBar1->setObjectName(QStringLiteral("TntStatusBar1"));
    TntStatusBar1->setSizeGripEnabled(!parent);
    column->addWidget(TntStatusBar1);

    connect(btnGo, &QToolButton::clicked, this, &TQxPreviewForm::btnGoClick);
    connect(txtAddress, &QLineEdit::returnPressed, this, &TQxPreviewForm::btnGoClick);
    connect(btnWindow, &QToolButton::clicked, this, &TQxPreviewForm::btnWindowClick);
    connect(btnSmall, &QToolButton::clicked, this, [this] { SetTestSize(640, 480); });
    connect(btnMedium, &QToolButton::clicked, this, [this] { SetTestSize(800, 600); });
    connect(btnLarge, &QToolButton::clicked, this, [this] { SetTestSize(1024, 768); });
    connect(ElHomeBtnBack, &QToolButton::clicked, WebBrowserHtml, &TQxBrowser::GoBack);
    connect(ElHomeBtnFrw, &QToolButton::clicked, WebBrowserHtml, &TQxBrowser::GoForward);
    connect(ElHomeBtnRefresh, &QToolButton::clicked, WebBrowserHtml, &TQxBrowser::Refresh);
    connect(ElHomeBtnStop, &QToolButton::clicked, WebBrowserHtml, &TQxBrowser::Stop);
    connect(ElHomeBtnHome, &QToolButton::clicked, this, [this] { Navigate(HomeAddress); });

    // The control reads cancel as soon as this callback returns, so the decision must be made
    // inside it.
    WebBrowserHtml->OnBeforeNavigate2 = [this](const QUrl &url, bool &cancel) { BeforeNavigate2(url, cancel); };
    WebBrowserHtml->OnNewWindow2 = [this] { return NewWindow2(); };
    connect(WebBrowserHtml, &TQxBrowser::NavigateComplete2, this, &TQxPreviewForm::NavigateComplete2);
    // The bar runs from 0 to 1000 and the control sends ten times the engine's percentage: 45
    // percent arrives as 450.
    FollowNavigation(WebBrowserHtml, this, ProgressBar1, ElHomeBtnBack, ElHomeBtnFrw);
    // In a docked form showEvent hides the own status bar, so the address of a hovered link goes
    // to the host instead.
    connect(WebBrowserHtml, &TQxBrowser::StatusTextChange, this, [this](const QString &text) {
        if (TntStatusBar1->isVisible())
            TntStatusBar1->showMessage(text);
        else if (FHost)
            FHost->SetStatusText(text);
    });
    connect(WebBrowserHtml, &TQxBrowser::TitleChange, lblTitle, &QLabel::setText);
    ApplyLanguage();
}

void TQxPreviewForm::ApplyLanguage()
{
    if (!FHost)
        return;
    const QString hints = QStringLiteral("Hints");
    ElHomeBtnBack->setToolTip(FHost->Text(hints, QStringLiteral("201"), QStringLiteral("Back")));
    ElHomeBtnFrw->setToolTip(FHost->Text(hints, QStringLiteral("202"), QStringLiteral("Forward")));
    ElHomeBtnStop->setToolTip(FHost->Text(hints, QStringLiteral("203"), QStringLiteral("Stop")));
    ElHomeBtnRefresh->setToolTip(FHost->Text(hints, QStringLiteral("204"), QStringLiteral("Refresh")));
    ElHomeBtnHome->setToolTip(FHost->Text(hints, QStringLiteral("205"), QStringLiteral("Home")));
    btnGo->setToolTip(FHost->Text(hints, QStringLiteral("206"), QStringLiteral("Go")));
}

void TQxPreviewForm::ApplyColors(const QColor &startColor, const QColor &endColor)
{
    const bool raised = !FHost || !FHost->SkinShown();
    SetToolbarGradient(ElToolbar10, startColor, endColor, raised);
    SetToolbarGradient(ElToolbarHtml, startColor, endColor, raised);
}

void TQxPreviewForm::Navigate(const QString &address)
{
    // The control interprets the text: blank does nothing, an existing path that starts with "/"
    // opens as a file, and text with a scheme is taken as it stands.
    WebBrowserHtml->Navigate(address);
}

void TQxPreviewForm::btnGoClick()
{
    Navigate(txtAddress->text());
}

void TQxPreviewForm::btnWindowClick()
{
    TQxPreviewForm *window = NewFreeWindow();
    window->Navigate(txtAddress->text());
}

void TQxPreviewForm::SetTestSize(int width, int height)
{
    if (FreeWindow())
        resize(width, height);
}

void TQxPreviewForm::showEvent(QShowEvent *event)
{
    // Test sizes and the own status bar belong to free windows; docked, the
    // address edit takes their room.
    const bool free = FreeWindow();
    for (QToolButton *button : {btnSmall, btnMedium, btnLarge})
        button->setVisible(free);
    TntStatusBar1->setVisible(free);
    QWidget::showEvent(event);
}

void TQxPreviewForm::BeforeNavigate2(const QUrl &url, bool &cancel)
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblTitle->hide();
    txtAddress->clear();
    const QString reported = url.toString(QUrl::FullyEncoded);
    const QString decoded = UrlDecode(reported);
    // Must follow the lines that show the progress bar, because a refusal hides it again. The
    // address edit then stays empty.
    if (RefuseOutsideScheme(*this, FHost, url)) {
        cancel = true;
        return;
    }
    const QString mapped = LocalServerAddress(reported, LocalServerFolder, LocalServerHost);
    if (mapped.isEmpty()) {
        txtAddress->setText(url.isLocalFile() ? url.toLocalFile() : decoded);
        txtAddress->setCursorPosition(0);
        return;
    }
    cancel = true;
    // The served address goes through this hook again, unchanged.
    QPointer<TQxBrowser> browser = WebBrowserHtml;
    // The zero timer starts the new load from the event loop, after the hook has returned its
    // refusal of the file address. Nothing runs if the form or the browser is gone by then.
    QTimer::singleShot(0, this, [browser, mapped] {
        if (browser)
            browser->Navigate(QUrl(mapped));
    });
}

// Leaves out the signal's arguments, so a failed load restores the title just as a successful one
// does.
void TQxPreviewForm::NavigateComplete2()
{
    ProgressBar1->hide();
    lblTitle->show();
}

// The control lets the engine open the requested page in the browser returned here, so this form
// keeps its own page.
TQxBrowser *TQxPreviewForm::NewWindow2()
{
    return NewFreeWindow()->WebBrowserHtml;
}

TQxPreviewForm *TQxPreviewForm::NewFreeWindow()
{
    // With no parent the window deletes itself on close, so callers need not keep the pointer. The
    // server settings are copied before it is returned, so its first navigation is already mapped.
    auto *window = new TQxPreviewForm(FHost, nullptr);
    window->LocalServerFolder = LocalServerFolder;
    window->LocalServerHost = LocalServerHost;
    window->HomeAddress = HomeAddress;
    window->resize(width(), height());
    window->setWindowTitle(windowTitle());
    window->show();
    return window;
}

} // namespace qx

/*
 * Shows a document in the second browser control, with the same bars and the same two modes,
 * docked or free, as the first preview. Construction runs in three steps: MakeBars creates the
 * widgets, ConnectBrowser wires them to the control, and ApplyLanguage sets the tooltips. A
 * navigation passes through BeforeNavigate2, which may refuse it, replace it with a loopback
 * server address or let it go on. Title, progress bar and address edit are the state that this
 * hook and NavigateComplete2 share.
 */
#include "browser/PreviewMozillaForm.h"

#include "browser/BrowserBars.h"
#include "browser/PreviewBars.h"
#include "browser/BrowserHost.h"
#include "browser/LocalServer.h"
#include "browser/WebKitBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qx {

TQxPreviewMozillaForm::TQxPreviewMozillaForm(IQxBrowserHost *host, QWidget *parent)
    : QWidget(parent), LocalServerHost(QString::fromLatin1(kLocalServerHost)), FHost(host)
{
    setObjectName(QStringLiteral("MozillaPreviewForm"));
    if (!parent) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlags(Qt::Window);
    }
    // The order matters: ConnectBrowser uses the widgets that MakeBars creates, and ApplyLanguage
    // writes to the buttons without checking them for null.
    MakeBars();
    ConnectBrowser();
    ApplyLanguage();
}

void TQxPreviewMozillaForm::MakeBars()
{
    QVBoxLayout *column = MakePreviewBars(*this);

    WebBrowserHtml = new TQxWebKitBrowser(this);
    WebBrowserHtml->setObjectName(QStringLiteral("WebBrowserHtml"));
    column->addWidget(WebBrowserHtml, 1);
    TntStatusBar1 = new QStatusBar(this);
    TntStatusBar1->setObjectName(QStringLiteral("TntStatusBar1"));
    // The grip is decided once from the parent given at construction, while showEvent decides the
    // bar's visibility anew at each show.
    TntStatusBar1->setSizeGripEnabled(FreeWindow());
    column->addWidget(TntStatusBar1);
}

void TQxPreviewMozillaForm::ConnectBrowser()
{
    connect(btnGo, &QToolButton::clicked, this, &TQxPreviewMozillaForm::btnGoClick);
    connect(txtAddress, &QLineEdit::returnPressed, this, &TQxPreviewMozillaForm::btnGoClick);
    connect(btnWindow, &QToolButton::clicked, this, &TQxPreviewMozillaForm::btnWindowClick);
    connect(btnSmall, &QToolButton::clicked, this, [this] { SetTestSize(640, 480); });
    connect(btnMedium, &QToolButton::clicked, this, [this] { SetTestSize(800, 600); });
    connect(btnLarge, &QToolButton::clicked, this, [this] { SetTestSize(1024, 768); });
    connect(ElHomeBtnBack, &QToolButton::clicked, WebBrowserHtml, &TQxWebKitBrowser::GoBack);
    connect(ElHomeBtnFrw, &QToolButton::clicked, WebBrowserHtml, &TQxWebKitBrowser::GoForward);
    connect(ElHomeBtnRefresh, &QToolButton::clicked, WebBrowserHtml, &TQxWebKitBrowser::Refresh);
    connect(ElHomeBtnStop, &QToolButton::clicked, WebBrowserHtml, &TQxWebKitBrowser::Stop);
    // HomeAddress is read at the click, so a value set after construction still takes effect.
    connect(ElHomeBtnHome, &QToolButton::clicked, this, [this] { Navigate(HomeAddress); });

    WebBrowserHtml->OnBeforeNavigate2 = [this](const QUrl &url, bool &cancel) { BeforeNavigate2(url, cancel); };
    WebBrowserHtml->OnNewWindow2 = [this] { return NewWindow2(); };
    connect(WebBrowserHtml, &TQxWebKitBrowser::NavigateComplete2, this, &TQxPreviewMozillaForm::NavigateComplete2);
    // Progress counts only while the bar is shown, that is between BeforeNavigate2 and the end of
    // the load. Values are held to the bar's range: 1200 becomes 1000 and -5 becomes 0.
    connect(WebBrowserHtml, &TQxWebKitBrowser::ProgressChange, this, [this](int progress, int) {
        if (ProgressBar1->isVisible())
            ProgressBar1->setValue(qBound(0, progress, 1000));
    });
    // Back and Forward start disabled in MakePreviewBars, so they stay grey until the control
    // reports that the command is available.
    connect(WebBrowserHtml, &TQxWebKitBrowser::CommandStateChange, this, [this](int command, bool enabled) {
        if (command == TQxWebKitBrowser::CSC_NAVIGATEFORWARD)
            ElHomeBtnFrw->setEnabled(enabled);
        else if (command == TQxWebKitBrowser::CSC_NAVIGATEBACK)
            ElHomeBtnBack->setEnabled(enabled);
    });
    connect(WebBrowserHtml, &TQxWebKitBrowser::StatusTextChange, this, [this](const QString &text) {
        if (TntStatusBar1->isVisible())
            TntStatusBar1->showMessage(text);
        else if (FHost)
            FHost->SetStatusText(text);
    });
    connect(WebBrowserHtml, &TQxWebKitBrowser::TitleChange, lblTitle, &QLabel::setText);
}

void TQxPreviewMozillaForm::ApplyLanguage()
{
    // Without a host the buttons keep the tooltips they were created with.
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

void TQxPreviewMozillaForm::ApplyColors(const QColor &startColor, const QColor &endColor)
{
    const bool raised = !FHost || !FHost->SkinShown();
    SetToolbarGradient(ElToolbar10, startColor, endColor, raised);
    SetToolbarGradient(ElToolbarHtml, startColor, endColor, raised);
}

void TQxPreviewMozillaForm::SetPreviewFile(const QString &folder)
{
    // The parameter is const and replace() works in place, so a copy is changed: "C:\site\docs" is
    // stored as "C:/site/docs".
    LocalServerFolder = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void TQxPreviewMozillaForm::Navigate(const QString &address)
{
    WebBrowserHtml->Navigate(address);
}

void TQxPreviewMozillaForm::btnGoClick()
{
    Navigate(txtAddress->text());
}

void TQxPreviewMozillaForm::btnWindowClick()
{
    // The address is read from this form's edit, while the new window brings its own empty
    // history.
    NewFreeWindow()->Navigate(txtAddress->text());
}

void TQxPreviewMozillaForm::SetTestSize(int width, int height)
{
    // A docked form gets its size from its parent, so the call does nothing there. In a free
    // window the size includes the bars, not just the page.
    if (FreeWindow())
        resize(width, height);
}

void TQxPreviewMozillaForm::showEvent(QShowEvent *event)
{
    // Test sizes and the own status bar belong to free windows; docked, the
    // address edit takes their room.
    const bool free = FreeWindow();
    // Checked at each show and not once, so a form that gained or lost its parent in between gets
    // the right buttons.
    for (QToolButton *button : {btnSmall, btnMedium, btnLarge})
        button->setVisible(free);
    TntStatusBar1->setVisible(free);
    QWidget::showEvent(event);
}

// Runs before a page loads and leaves cancel untouched when the navigation may go on. Progress
// starts again at zero and takes the title's place in the row.
void TQxPreviewMozillaForm::BeforeNavigate2(const QUrl &url, bool &cancel)
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblTitle->hide();
    txtAddress->clear();
    const QString reported = url.toString(QUrl::FullyEncoded);
    // Comes before the server mapping, so a mail address or another outside scheme never reaches
    // it. The call has already restored the title when it returns true.
    if (RefuseOutsideScheme(*this, FHost, url)) {
        cancel = true;
        return;
    }
    // The served address keeps the rest of the decoded address.
    const QString mapped = LocalServerAddress(reported, LocalServerFolder, LocalServerHost);
    if (mapped.isEmpty()) {
        // A local file appears as a plain path and anything else as the decoded address. The
        // cursor then goes to the start, so that a long address shows its beginning.
        txtAddress->setText(url.isLocalFile() ? url.toLocalFile() : UrlDecode(reported));
        txtAddress->setCursorPosition(0);
        return;
    }
    cancel = true;
    // Ends the display for the cancelled request. The server address brings the progress bar back
    // when it passes through the hook.
    ProgressBar1->hide();
    lblTitle->show();
    // The served address goes through this hook again, unchanged.
    QPointer<TQxWebKitBrowser> browser = WebBrowserHtml;
    // The load waits for the event loop, so the hook first returns with cancel set. The QPointer
    // covers a browser deleted before the timer fires.
    QTimer::singleShot(0, this, [browser, mapped] {
        if (browser)
            browser->Navigate(QUrl(mapped));
    });
}

void TQxPreviewMozillaForm::NavigateComplete2()
{
    ProgressBar1->hide();
    lblTitle->show();
}

// Never returns null, so a page's request for a new window is not refused here.
TQxWebKitBrowser *TQxPreviewMozillaForm::NewWindow2()
{
    return NewFreeWindow()->WebBrowserHtml;
}

TQxPreviewMozillaForm *TQxPreviewMozillaForm::NewFreeWindow()
{
    // The new form belongs to no parent and frees itself on close. It takes over the folder, host
    // and home address as they are now; later changes in this form do not reach it.
    auto *window = new TQxPreviewMozillaForm(FHost, nullptr);
    window->LocalServerFolder = LocalServerFolder;
    window->LocalServerHost = LocalServerHost;
    window->HomeAddress = HomeAddress;
    window->resize(width(), height());
    window->setWindowTitle(windowTitle());
    window->show();
    return window;
}

} // namespace qx

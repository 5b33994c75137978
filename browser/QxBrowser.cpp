#include "browser/QxBrowser.h"

#include "platform/AtomicFile.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageRanges>
#include <QPaintEngine>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace qx {

// The page hands navigation requests and new-window requests to its control.
class TQxBrowserPage : public QWebEnginePage
{
public:
    TQxBrowserPage(TQxBrowser *owner) : QWebEnginePage(owner), FOwner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        if (!isMainFrame)
            return true;
        return FOwner->BeforeNavigate(url);
    }

    QWebEnginePage *createWindow(WebWindowType type) override
    {
        Q_UNUSED(type);
        if (!FOwner->OnNewWindow2)
            return nullptr;
        TQxBrowser *target = FOwner->OnNewWindow2();
        return target ? target->FPage : nullptr;
    }

private:
    TQxBrowser *FOwner;
};

TQxBrowser::TQxBrowser(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QWebEngineView(this);
    FPage = new TQxBrowserPage(this);
    // Local pages (the start page, previews of documents) load their style
    // sheets, pictures and XSL from beside them.
    FPage->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    FPage->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    FView->setPage(FPage);
    layout->addWidget(FView);
    setFocusProxy(FView);

    connect(FPage, &QWebEnginePage::loadStarted, this, [this] {
        FBusy = true;
        UpdateCommandStates();
    });
    connect(FPage, &QWebEnginePage::loadProgress, this,
            [this](int progress) { emit ProgressChange(progress * 10, 1000); });
    connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        FBusy = false;
        UpdateCommandStates();
        emit NavigateComplete2(FPage->url(), ok);
    });
    connect(FPage, &QWebEnginePage::urlChanged, this, [this] { UpdateCommandStates(); });
    connect(FPage, &QWebEnginePage::titleChanged, this, &TQxBrowser::TitleChange);
    connect(FPage, &QWebEnginePage::linkHovered, this, &TQxBrowser::StatusTextChange);
    for (QWebEnginePage::WebAction action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(FPage->action(action), &QAction::changed, this, &TQxBrowser::UpdateCommandStates);
}

TQxBrowser::~TQxBrowser()
{
    // The view goes before its page, which the engine expects.
    delete FView;
    FView = nullptr;
    delete FPage;
    FPage = nullptr;
}

void TQxBrowser::Navigate(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return;
    // A path of an existing file is shown as that file; anything else as an address.
    // An address that names its scheme ("command:checkupdate", "mailto:")
    // is taken as it stands; other text as a user would type it.
    const QUrl url(text);
    if (text.startsWith(QLatin1Char('/')) && QFileInfo::exists(text))
        Navigate(QUrl::fromLocalFile(text));
    else if (url.isValid() && url.scheme().size() > 1 && !url.isRelative())
        Navigate(url);
    else
        Navigate(QUrl::fromUserInput(text));
}

void TQxBrowser::Navigate(const QUrl &url)
{
    if (!url.isValid())
        return;
    // The engine asks before it loads the schemes it knows; for any other
    // (mailto:, ftp:, the program's own command: links) it would not ask
    // when the address is typed, so the hook hears of it here.
    static const QStringList engineSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                              QStringLiteral("file"), QStringLiteral("data"),
                                              QStringLiteral("about"), QStringLiteral("qrc")};
    if (!engineSchemes.contains(url.scheme().toLower()) && !BeforeNavigate(url))
        return;
    FPage->load(url);
}

void TQxBrowser::GoBack()
{
    FPage->triggerAction(QWebEnginePage::Back);
}

void TQxBrowser::GoForward()
{
    FPage->triggerAction(QWebEnginePage::Forward);
}

void TQxBrowser::Refresh()
{
    FPage->triggerAction(QWebEnginePage::Reload);
}

void TQxBrowser::Stop()
{
    FPage->triggerAction(QWebEnginePage::Stop);
}

QUrl TQxBrowser::Url() const
{
    return FPage->url();
}

QString TQxBrowser::Title() const
{
    return FPage->title();
}

bool TQxBrowser::CanGoBack() const
{
    return FPage->history()->canGoBack();
}

bool TQxBrowser::CanGoForward() const
{
    return FPage->history()->canGoForward();
}

QWidget *TQxBrowser::InputWidget() const
{
    return FView->focusProxy() ? FView->focusProxy() : FView;
}

bool TQxBrowser::BeforeNavigate(const QUrl &url)
{
    if (!OnBeforeNavigate2)
        return true;
    bool cancel = false;
    OnBeforeNavigate2(url, cancel);
    return !cancel;
}

void TQxBrowser::UpdateCommandStates()
{
    const bool back = CanGoBack();
    const bool forward = CanGoForward();
    if (back != FCanBack) {
        FCanBack = back;
        emit CommandStateChange(CSC_NAVIGATEBACK, back);
    }
    if (forward != FCanForward) {
        FCanForward = forward;
        emit CommandStateChange(CSC_NAVIGATEFORWARD, forward);
    }
}

QByteArray TQxBrowser::PdfOfPage(const QPageLayout &layout, const QPageRanges &ranges, int timeoutMs)
{
    // The engine may answer after the wait gave up: the answer then lands in
    // what the callback shares, not on this stack.
    struct TAnswer
    {
        bool Done = false;
        QByteArray Pdf;
    };
    const auto answer = std::make_shared<TAnswer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    FPage->printToPdf(
        [answer, waiting](const QByteArray &pdf) {
            answer->Done = true;
            answer->Pdf = pdf;
            if (waiting)
                waiting->quit();
        },
        layout, ranges);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answer->Done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer->Done ? answer->Pdf : QByteArray();
}

QString TQxBrowser::WritePdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges,
                             int timeoutMs)
{
    const QByteArray pdf = PdfOfPage(layout, ranges, timeoutMs);
    if (pdf.isEmpty())
        return QStringLiteral("The page could not be laid out for printing.");
    return platform::WriteFileAtomically(filePath, pdf);
}

bool TQxBrowser::PrintToPdf(const QString &filePath, int timeoutMs)
{
    return WritePdf(filePath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {}, timeoutMs)
        .isEmpty();
}

bool TQxBrowser::Print(QPrinter *printer, int timeoutMs)
{
    // The engine prints onto a printer as one picture per page; a PDF file
    // gets its own PDF instead, with the text in it. The preview of a print
    // draws on a picture engine and takes the pictures.
    const bool previewing = printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
    if (!previewing && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        FPrintError = WritePdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges(), timeoutMs);
        return FPrintError.isEmpty();
    }
    FPrintError.clear();
    QEventLoop loop;
    bool finished = false, ok = false;
    auto connection = connect(FView, &QWebEngineView::printFinished, &loop, [&](bool success) {
        finished = true;
        ok = success;
        loop.quit();
    });
    FView->print(printer);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(connection);
    if (!(finished && ok))
        FPrintError = QStringLiteral("The page could not be printed.");
    return finished && ok;
}

void FollowNavigation(TQxBrowser *browser, QWidget *context, QProgressBar *bar, QWidget *back, QWidget *forward)
{
    QObject::connect(browser, &TQxBrowser::ProgressChange, context, [bar](int progress, int) {
        if (bar->isVisible())
            bar->setValue(qBound(0, progress, 1000));
    });
    QObject::connect(browser, &TQxBrowser::CommandStateChange, context, [back, forward](int command, bool enabled) {
        if (command == TQxBrowser::CSC_NAVIGATEFORWARD)
            forward->setEnabled(enabled);
        else if (command == TQxBrowser::CSC_NAVIGATEBACK)
            back->setEnabled(enabled);
    });
}

} // namespace qx

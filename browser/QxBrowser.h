#pragma once

// The embedded browser control: one web view with the operations and events
// the preview panels, the start page and the favourites rely on. Everything
// that knows the web engine stays behind this class.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPageLayout;
class QPageRanges;
class QPrinter;
class QProgressBar;
class QWebEngineView;

namespace qx {

class TQxBrowserPage;

class TQxBrowser : public QWidget
{
    Q_OBJECT
public:
    // Command numbers of CommandStateChange.
    enum { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    explicit TQxBrowser(QWidget *parent = nullptr);
    ~TQxBrowser() override;

    void Navigate(const QString &address);
    void Navigate(const QUrl &url);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // True while a page is loading.
    bool Busy() const { return FBusy; }
    QUrl Url() const;
    QString Title() const;
    bool CanGoBack() const;
    bool CanGoForward() const;

    // Called before every navigation of the main frame (links, typed
    // addresses, history, redirects); setting cancel stops it. The handler
    // may start another navigation.
    std::function<void(const QUrl &url, bool &cancel)> OnBeforeNavigate2;
    // The page asks for a new window; return the browser that shows it, or
    // null to refuse.
    std::function<TQxBrowser *()> OnNewWindow2;

    // Printing: the page as a PDF file on A4 (false when it could not be
    // written within timeoutMs), and onto a printer (waits for the engine;
    // a printer that writes a PDF file gets the page's text, laid out on the
    // printer's paper and pages). A failed print says why in PrintError.
    bool PrintToPdf(const QString &filePath, int timeoutMs = 20000);
    bool Print(QPrinter *printer, int timeoutMs = 30000);
    QString PrintError() const { return FPrintError; }

    // The web view and its input widget: keys and clicks go there.
    QWebEngineView *View() const { return FView; }
    QWidget *InputWidget() const;

signals:
    void NavigateComplete2(const QUrl &url, bool ok);
    void CommandStateChange(int command, bool enabled);
    void ProgressChange(int progress, int progressMax);
    void StatusTextChange(const QString &text);
    void TitleChange(const QString &title);

private:
    friend class TQxBrowserPage;
    bool BeforeNavigate(const QUrl &url);
    void UpdateCommandStates();
    // The engine's PDF of the page, empty when none came within timeoutMs.
    QByteArray PdfOfPage(const QPageLayout &layout, const QPageRanges &ranges, int timeoutMs);
    // Writes it in one piece over `filePath`; what failed, or empty.
    QString WritePdf(const QString &filePath, const QPageLayout &layout, const QPageRanges &ranges, int timeoutMs);

    QWebEngineView *FView = nullptr;
    TQxBrowserPage *FPage = nullptr;
    bool FBusy = false;
    bool FCanBack = false, FCanForward = false;
    QString FPrintError;
};

// Shows the browser's progress on `bar` while the bar is shown, and keeps
// `back` and `forward` enabled as the history allows.
void FollowNavigation(TQxBrowser *browser, QWidget *context, QProgressBar *bar, QWidget *back, QWidget *forward);

} // namespace qx

#pragma once

// The second browser control: a WebKit view that runs in the helper program
// scrivo-webkit (TQxWebKitProcess) and whose window this widget embeds, with
// the operations and events of the first control (TQxBrowser). It keeps the
// keyboard: keys reach the page through the helper after the main window's
// shortcuts had their turn, so that those work while the page has the focus;
// the page keeps the keys a page uses (typing, Tab, Enter, arrows, the
// clipboard's). A helper that cannot start or ends leaves a message in the
// widget's place.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace qx {

class TQxWebKitProcess;

class TQxWebKitBrowser : public QWidget
{
    Q_OBJECT
public:
    // Command numbers of CommandStateChange.
    enum { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    explicit TQxWebKitBrowser(QWidget *parent = nullptr);
    ~TQxWebKitBrowser() override;

    void Navigate(const QString &address);
    void Navigate(const QUrl &url);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // True while a page is loading.
    bool Busy() const { return FBusy; }
    QUrl Url() const { return FUrl; }
    QString Title() const { return FTitle; }
    bool CanGoBack() const { return FCanBack; }
    bool CanGoForward() const { return FCanForward; }
    // Runs a script in the page; nothing comes back.
    void RunScript(const QString &script);
    // Why the control shows no page (the helper is missing or ended); empty
    // while it works.
    QString Failure() const { return FFailure; }
    // The embedded window of the page, once the helper made it.
    QWidget *PageWidget() const { return FContainer; }

    // Called before every navigation of the page; setting cancel stops it.
    // The handler may start another navigation.
    std::function<void(const QUrl &url, bool &cancel)> OnBeforeNavigate2;
    // The page asks for a new window; return the control that shows it, or
    // null to refuse.
    std::function<TQxWebKitBrowser *()> OnNewWindow2;

signals:
    void NavigateComplete2(const QUrl &url, bool ok);
    void CommandStateChange(int command, bool enabled);
    void ProgressChange(int progress, int progressMax);
    void StatusTextChange(const QString &text);
    void TitleChange(const QString &title);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TQxWebKitProcess;
    // What the helper reports about this control's view.
    void Embed(quintptr window);
    bool BeforeNavigate(const QUrl &url);
    void SetBusy(bool busy);
    void SetProgress(int permille);
    void SetTitle(const QString &title);
    void SetStatus(const QString &text);
    void Complete(const QUrl &url, bool ok);
    void SetCommandStates(bool back, bool forward);
    // The page opened view `view`; false when nobody took it.
    bool NewWindow(int view, quintptr window);
    void Clicked();
    void HelperEnded(const QString &why);

    // The view, made in the helper on first use.
    int View();
    void Adopt(TQxWebKitProcess *process, int view, quintptr window);
    void Send(const QString &name, const QStringList &fields = {});
    void SendSize();
    void SendKey(QKeyEvent *event, bool press);
    void ShowFailure(const QString &text);

    QPointer<TQxWebKitProcess> FProcess;
    int FView = 0;
    QVBoxLayout *FLayout = nullptr;
    QWidget *FContainer = nullptr;
    QLabel *FMessage = nullptr;
    bool FBusy = false;
    bool FCanBack = false, FCanForward = false;
    QUrl FUrl;
    QString FTitle, FFailure;
};

} // namespace qx

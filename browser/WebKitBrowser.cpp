#include "browser/WebKitBrowser.h"

#include "browser/WebKitProcess.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

namespace qx {

namespace {

// Keys the page keeps even where the window has a shortcut for them: what
// a page's text and links are moved through and edited with.
bool PageKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(key->modifiers() & commands))
        return !(key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) && key->key() != Qt::Key_Escape;
    for (QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                             QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(editing))
            return true;
    return false;
}

} // namespace

TQxWebKitBrowser::TQxWebKitBrowser(QWidget *parent) : QWidget(parent)
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("WebKitMessage"));
    FMessage->setWordWrap(true);
    FMessage->setAlignment(Qt::AlignCenter);
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->hide();
    FLayout->addWidget(FMessage);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

TQxWebKitBrowser::~TQxWebKitBrowser()
{
    // Unmapped first: the embedded window goes back to the screen's root
    // when its container goes, and must not show there until the helper
    // has closed it.
    if (FContainer)
        FContainer->hide();
    if (FProcess && FView)
        FProcess->RemoveView(FView);
}

int TQxWebKitBrowser::View()
{
    if (FView || !FFailure.isEmpty())
        return FView;
    FProcess = TQxWebKitProcess::Shared();
    if (!FProcess->Failure().isEmpty()) {
        HelperEnded(FProcess->Failure());
        return 0;
    }
    FView = FProcess->AddView(this);
    SendSize();
    return FView;
}

void TQxWebKitBrowser::Adopt(TQxWebKitProcess *process, int view, quintptr window)
{
    FProcess = process;
    FView = view;
    FProcess->AdoptView(view, this);
    Embed(window);
}

void TQxWebKitBrowser::Send(const QString &name, const QStringList &fields)
{
    if (View() && FProcess)
        FProcess->Send(name, FView, fields);
}

void TQxWebKitBrowser::Navigate(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return;
    // A path of an existing file is shown as that file; an address that
    // names its scheme as it stands; other text as a user would type it.
    const QUrl url(text);
    if (text.startsWith(QLatin1Char('/')) && QFileInfo::exists(text))
        Navigate(QUrl::fromLocalFile(text));
    else if (url.isValid() && url.scheme().size() > 1 && !url.isRelative())
        Navigate(url);
    else
        Navigate(QUrl::fromUserInput(text));
}

void TQxWebKitBrowser::Navigate(const QUrl &url)
{
    if (url.isValid())
        Send(QStringLiteral("navigate"), {url.toString(QUrl::FullyEncoded)});
}

void TQxWebKitBrowser::GoBack()
{
    Send(QStringLiteral("back"));
}

void TQxWebKitBrowser::GoForward()
{
    Send(QStringLiteral("forward"));
}

void TQxWebKitBrowser::Refresh()
{
    Send(QStringLiteral("refresh"));
}

void TQxWebKitBrowser::Stop()
{
    Send(QStringLiteral("stop"));
}

void TQxWebKitBrowser::RunScript(const QString &script)
{
    Send(QStringLiteral("script"), {script});
}

// ---------------------------------------------------------------- the helper's reports

void TQxWebKitBrowser::Embed(quintptr window)
{
    if (FContainer || !window)
        return;
    QWindow *page = QWindow::fromWinId(WId(window));
    if (!page)
        return;
    // With the pointer over the page, the window system hands keys to the
    // embedded window, where Qt hears of them after its shortcuts had their
    // turn; they go on to the page from here as the others do.
    page->installEventFilter(this);
    FContainer = QWidget::createWindowContainer(page, this);
    FContainer->setObjectName(QStringLiteral("WebKitPage"));
    // The keyboard stays with this widget, which passes keys on.
    FContainer->setFocusPolicy(Qt::NoFocus);
    FLayout->addWidget(FContainer, 1);
    FContainer->show();
    SendSize();
}

bool TQxWebKitBrowser::BeforeNavigate(const QUrl &url)
{
    if (!OnBeforeNavigate2)
        return true;
    bool cancel = false;
    OnBeforeNavigate2(url, cancel);
    return !cancel;
}

void TQxWebKitBrowser::SetBusy(bool busy)
{
    FBusy = busy;
}

void TQxWebKitBrowser::SetProgress(int permille)
{
    emit ProgressChange(qBound(0, permille, 1000), 1000);
}

void TQxWebKitBrowser::SetTitle(const QString &title)
{
    FTitle = title;
    emit TitleChange(title);
}

void TQxWebKitBrowser::SetStatus(const QString &text)
{
    emit StatusTextChange(text);
}

void TQxWebKitBrowser::Complete(const QUrl &url, bool ok)
{
    FUrl = url;
    emit NavigateComplete2(url, ok);
}

void TQxWebKitBrowser::SetCommandStates(bool back, bool forward)
{
    if (back != FCanBack) {
        FCanBack = back;
        emit CommandStateChange(CSC_NAVIGATEBACK, back);
    }
    if (forward != FCanForward) {
        FCanForward = forward;
        emit CommandStateChange(CSC_NAVIGATEFORWARD, forward);
    }
}

bool TQxWebKitBrowser::NewWindow(int view, quintptr window)
{
    TQxWebKitBrowser *target = OnNewWindow2 ? OnNewWindow2() : nullptr;
    if (!target || target->FView)
        return false;
    target->Adopt(FProcess, view, window);
    return true;
}

void TQxWebKitBrowser::Clicked()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TQxWebKitBrowser::HelperEnded(const QString &why)
{
    FView = 0;
    FBusy = false;
    ShowFailure(QStringLiteral("The second browser stopped working: %1").arg(why));
}

void TQxWebKitBrowser::ShowFailure(const QString &text)
{
    FFailure = text;
    if (FContainer) {
        // The window went with the helper; what is left of it goes too.
        FContainer->hide();
        FContainer->deleteLater();
        FContainer = nullptr;
    }
    FMessage->setText(text);
    FMessage->show();
}

// ---------------------------------------------------------------- keys, focus, size

bool TQxWebKitBrowser::event(QEvent *event)
{
    // The page's own keys are the page's, before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && FContainer && PageKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool TQxWebKitBrowser::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (FContainer && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        SendKey(static_cast<QKeyEvent *>(event), type == QEvent::KeyPress);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TQxWebKitBrowser::keyPressEvent(QKeyEvent *event)
{
    if (!FContainer)
        return QWidget::keyPressEvent(event);
    SendKey(event, true);
}

void TQxWebKitBrowser::keyReleaseEvent(QKeyEvent *event)
{
    if (!FContainer)
        return QWidget::keyReleaseEvent(event);
    SendKey(event, false);
}

void TQxWebKitBrowser::SendKey(QKeyEvent *event, bool press)
{
    // The window system's own key: its symbol, code and modifier state.
    Send(QStringLiteral("key"), {press ? QStringLiteral("press") : QStringLiteral("release"),
                                 QString::number(event->nativeVirtualKey()), QString::number(event->nativeScanCode()),
                                 QString::number(event->nativeModifiers())});
}

bool TQxWebKitBrowser::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab move through the page's links, not out of the page.
    Q_UNUSED(next);
    return !FContainer && QWidget::focusNextPrevChild(next);
}

void TQxWebKitBrowser::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (FView)
        Send(QStringLiteral("focus"), {QStringLiteral("1")});
}

void TQxWebKitBrowser::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (FView)
        Send(QStringLiteral("focus"), {QStringLiteral("0")});
}

void TQxWebKitBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SendSize();
}

void TQxWebKitBrowser::SendSize()
{
    if (FView && FProcess)
        FProcess->Send(QStringLiteral("size"), FView, {QString::number(width()), QString::number(height())});
}

} // namespace qx

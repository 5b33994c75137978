// The main window's side of the browser commands: the main page change that
// shows previews, the Browsers menu and its actions' states, ftp:// addresses,
// and clips dropped into documents. The commands themselves are the browser
// controller's (app/previews/BrowserController.h).

#include "app/shell/MainBrowser.h"
#include "app/api/WindowCommands.h"

#include "app/documents/DocumentTab.h"
#include "app/settings/SettingsSections.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <stdexcept>

namespace qx {

// ---------------------------------------------------------------- binding

void TMainForm::BindBrowserHandlers()
{
    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // A page change the macro guard reverted arrives as the reverting one.
        if (index == ElMainPageControl->currentIndex()) {
            ElMainPageControlChange();
            // Keys shared with the new page (F3 is Find Next and New folder)
            // must not stay enabled twice until the idle refresh.
            UpdateActions();
        }
    });

    // The Browsers button and its menu.
    ElPopupBrowsers = new QMenu(this);
    ElPopupBrowsers->setObjectName(QStringLiteral("ElPopupBrowsers"));
    QAction *internalIE = Action(cmd::InternalIE);
    QAction *internalFF = Action(cmd::InternalFirefox);
    if (internalIE) {
        internalIE->setObjectName(QString::fromLatin1(cmd::InternalIE));
        ElPopupBrowsers->addAction(internalIE);
        connect(internalIE, &QAction::triggered, this, [this] { FBrowsing->pmInternalIEClick(); });
    }
    if (internalFF)
        ElPopupBrowsers->addAction(internalFF); // the second browser control is not available here
    ElPopupBrowsers->addSeparator();
    for (int i = 1; i <= 4; ++i) {
        QAction *item = ElPopupBrowsers->addAction(QString());
        item->setObjectName(QStringLiteral("pmBrowser%1").arg(i));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] { FBrowsing->OpenConfiguredBrowser(i); });
    }
    connect(ElPopupBrowsers, &QMenu::aboutToShow, this, &TMainForm::tbBrowsersArrowClick);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("tbBrowsers"))) {
        if (QAction *browsers = Action(cmd::Browsers))
            button->setDefaultAction(browsers);
        button->setMenu(ElPopupBrowsers);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setText(QStringLiteral("W"));
        if (QAction *browsers = Action(cmd::Browsers))
            connect(browsers, &QAction::triggered, button, &QToolButton::showMenu);
    }

    // Mail and help.
    auto bind = [this](const char *name, void (TBrowserController::*handler)()) {
        auto run = [this, handler] { (FBrowsing.get()->*handler)(); };
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, run);
        else if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, run);
        }
    };
    bind("HelpContents", &TBrowserController::HelpContentsClick);
    bind("HelpKeys", &TBrowserController::HelpKeysClick);
    bind("mHelpBugReport", &TBrowserController::mHelpBugReportClick);
}

bool TMainForm::StartPageHidden() const
{
    return ElMainPageControl->currentIndex() != 0;
}

void TMainForm::UpdateBrowserActions()
{
    if (!ElPopupBrowsers)
        return;
    TQxMemo *memo = ActiveMemo();
    const bool browsable = memo && IsBrowsableFile(memo->FileState().FileName);
    auto set = [this](const char *name, bool on) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    set(cmd::InternalIE, StartPageHidden() && browsable);
    set(cmd::InternalFirefox, false);
    set(cmd::Browsers, ElMainPageControl->currentWidget() == ElTabEditor && PageControl->count() > 0);
    set(cmd::SendMailAsAttachment, memo != nullptr);
    set(cmd::SendMailAsText, memo != nullptr);
}

// ---------------------------------------------------------------- page change

void TMainForm::ElMainPageControlChange()
{
    if (!FPanelsReady || !ElPopupBrowsers)
        return;
    FBrowsing->RemovePreviewCopy();
    QWidget *page = ElMainPageControl->currentWidget();
    if (page == ElTabHome) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        IQxBrowserFeature *browser = FServices.Find<IQxBrowserFeature>();
        if (!FStartPageMade) {
            if (!FStarting) {
                MakeStartPagePanel();
                RefreshStartPage();
            }
        } else if (browser && browser->StartPageAddress() == QLatin1String("local: home.xml")) {
            browser->SetStartPageLocal(QStringLiteral("local: home.xml"));
            RefreshStartPage();
        }
    } else if (page == ElTabEditor) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(true);
        SetStatusSimple(false);
        FFileWatch->CheckFileChanged();
        if (TQxMemo *memo = ActiveMemo(); memo && !memo->hasFocus() && memo->isVisible())
            memo->setFocus();
    } else if (page == ElTabHtml || page == ElTabFirefox) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        const QString &id = page == ElTabHtml ? panels::PreviewForm : panels::MozillaPreviewForm;
        IQxPanel *panel = Panel(id);
        QString file;
        try {
            file = FBrowsing->WritePreviewFile();
        } catch (const std::exception &error) {
            MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                   QString::fromUtf8(error.what()), mbOK);
            return;
        }
        if (IQxBrowserFeature *browser = FServices.Find<IQxBrowserFeature>();
            browser && QFileInfo(file).isFile() && panel->Widget() && panel->Widget()->isVisible())
            browser->ShowPreview(id, file, FAppliedSettings->LocalServerPath());
    } else if (page == ElTabFTP) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet1);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        Panel(panels::FileCommanderForm);
        Panel(panels::FtpPanelForm);
        StatusBar->showMessage(Text(QStringLiteral("FTP"), QStringLiteral("202"), QStringLiteral("Done")));
        CenterFileCommanderPanes();
    }
}

// ---------------------------------------------------------------- browsers

void TMainForm::tbBrowsersArrowClick()
{
    if (QAction *ie = Action(cmd::InternalIE))
        ie->setText(Text(QStringLiteral("Misc"), QStringLiteral("052"), QStringLiteral("Internal preview")));
    if (QAction *ff = Action(cmd::InternalFirefox))
        ff->setVisible(false);
    static const char *const captions[] = {"Internet Explorer", "Firefox", "Opera"};
    for (int i = 1; i <= 4; ++i) {
        auto *item = ElPopupBrowsers->findChild<QAction *>(QStringLiteral("pmBrowser%1").arg(i));
        if (!item)
            continue;
        const QString program =
            FSettingsIni ? FSettingsIni->ReadString(sCustomize, QStringLiteral("Browser%1").arg(i), QString()) : QString();
        item->setVisible(!program.isEmpty());
        item->setText(i < 4 ? QString::fromLatin1(captions[i - 1])
                            : (FSettingsIni ? FSettingsIni->ReadString(sCustomize, QStringLiteral("Browser4Name"), QString())
                                            : QString()));
    }
}

void TMainForm::ConnectFtpUrl(const QString &url)
{
    ElMainPageControl->setCurrentWidget(ElTabFTP);
    if (IQxRemoteFeature *remote = FServices.Find<IQxRemoteFeature>())
        remote->ConnectFtpUrl(url);
}

void TMainForm::SetStatusText(const QString &text)
{
    StatusBar->showMessage(text);
}

// ---------------------------------------------------------------- clip drops

TClipDropFilter::TClipDropFilter(TQxMemo *memo, IQxClipLibrary *clips) : QObject(memo), FMemo(memo), FClips(clips)
{
    memo->viewport()->setAcceptDrops(true);
    memo->viewport()->installEventFilter(this);
}

bool TClipDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drag = static_cast<QDropEvent *>(event);
    const QMimeData *data = drag->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kClipMimeType))) {
        // Files and text go to the window's own drop handling.
        event->ignore();
        return true;
    }
    const QPoint point = drag->position().toPoint();
    if (type == QEvent::Drop) {
        // The clip panel drags the clip's library path ("category\menu\clip").
        const QString path = QString::fromUtf8(data->data(QString::fromLatin1(kClipMimeType)));
        if (FClips && FClips->DropClip(FMemo, point, path))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    // The caret shows where the clip will go.
    FMemo->MoveCaretToPoint(point.x(), point.y());
    drag->acceptProposedAction();
    return true;
}

bool TMainForm::DropClipText(TQxMemo &memo, const QPoint &pos, const QString &text)
{
    if (text.isEmpty() || memo.EditOptions().ReadOnly)
        return false;
    memo.MoveCaretToPoint(pos.x(), pos.y());
    memo.InsertText(text);
    memo.setFocus();
    return true;
}

} // namespace qx

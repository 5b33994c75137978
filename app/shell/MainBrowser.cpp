// The main window's side of the browser commands: the main page change that
// shows previews, the Browsers menu and its actions' states, ftp:// addresses,
// and clips dropped into documents. The commands themselves are the browser
// controller's (app/previews/BrowserController.h).

#include "app/shell/MainBrowser.h"
#include "app/api/WebKitHelper.h"
#include "app/api/WindowCommands.h"

#include "app/documents/DocumentTab.h"
#include "app/settings/SettingsSections.h"
#include "app/shell/BrowsersMenu.h"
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

bool TMainForm::IsMozillaControlInstalled()
{
    return WebKitControlInstalled();
}

// Index 0 counts as the start page. A tab widget with no current page reports -1, which also reads
// as hidden.
bool TMainForm::StartPageHidden() const
{
    return ElMainPageControl->currentIndex() != 0;
}

// ---------------------------------------------------------------- page change

void TMainForm::BindBrowserHandlers()
{
    // The signal carries the index it was raised for, while currentIndex() is the page in front
    // now. If a nested change has already moved page 2 back to 0, the outer call still holds 2 and
    // is dropped, so the page work runs only for the page that stays.
    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // A page change the macro guard reverted arrives as the reverting one.
        if (index == ElMainPageControl->currentIndex()) {
            ElMainPageControlChange();
            // Keys shared with the new page (F3 is Find Next and New folder)
            // must not stay enabled twice until the idle refresh.
            UpdateActions();
        }
    });
    FBrowsersMenu = new TBrowsersMenu(*this);
}

// Fits the window to the page now in front: side page, HTML menus and status bar first, then the
// page's own work. It returns early until the panels are ready and BindBrowserHandlers has made
// the Browsers menu.
void TMainForm::ElMainPageControlChange()
{
    if (!FPanelsReady || !FBrowsersMenu)
        return;
    // Comes before the branches, so the copy of an earlier preview is dropped before
    // WritePreviewFile is asked for the next one.
    FBrowsing->RemovePreviewCopy();
    QWidget *page = ElMainPageControl->currentWidget();
    if (page == ElTabHome) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        FStatus.SetSimple(true);
        IQxBrowserFeature *browser = FServices.Find<IQxBrowserFeature>();
        // While FStarting is set the start page is not built; a later change to this page tries
        // again.
        if (!FStartPageMade) {
            if (!FStarting) {
                MakeStartPagePanel();
                RefreshStartPage();
            }
        } else if (browser && browser->StartPageAddress() == QLatin1String("local: home.xml")) {
            // Only the local home page is set and refreshed again on return; a browser standing at
            // another address is left alone.
            browser->SetStartPageLocal(QStringLiteral("local: home.xml"));
            RefreshStartPage();
        }
    } else if (page == ElTabEditor) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(true);
        FStatus.SetSimple(false);
        FFileWatch->CheckFileChanged();
        if (TQxMemo *memo = ActiveMemo(); memo && !memo->hasFocus() && memo->isVisible())
            memo->setFocus();
    } else if (page == ElTabHtml || page == ElTabFirefox) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        FStatus.SetSimple(true);
        // The two preview pages differ only in this id, which picks the panel and tells
        // ShowPreview where the file goes.
        const QString &id = page == ElTabHtml ? panels::PreviewForm : panels::MozillaPreviewForm;
        IQxPanel *panel = FPanels->Panel(id);
        QString file;
        // Writing the preview can throw. The user then sees the message and the browser gets
        // nothing, but the side page, menus and status bar have already switched.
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
        FStatus.SetSimple(true);
        FPanels->Panel(panels::FileCommanderForm);
        FPanels->Panel(panels::FtpPanelForm);
        StatusBar->showMessage(Text(QStringLiteral("FTP"), QStringLiteral("202"), QStringLiteral("Done")));
    }
}

// ---------------------------------------------------------------- browsers

void TMainForm::ConnectFtpUrl(const QString &url)
{
    // The page is switched first, so the change handler has asked for the commander and FTP panels
    // before the address is passed on.
    ElMainPageControl->setCurrentWidget(ElTabFTP);
    if (IQxRemoteFeature *remote = FServices.Find<IQxRemoteFeature>())
        remote->ConnectFtpUrl(url);
}

// ---------------------------------------------------------------- clip drops

TClipDropFilter::TClipDropFilter(TQxMemo *memo, IQxClipLibrary *clips) : QObject(memo), FMemo(memo), FClips(clips)
{
    // A scroll area receives its drags on the viewport, so the filter sits there. The memo is the
    // filter's parent and deletes it, so FMemo stays valid; the clip library may be null.
    memo->viewport()->setAcceptDrops(true);
    memo->viewport()->installEventFilter(this);
}

bool TClipDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // One cast serves the three event types, because Qt derives the drag enter and drag move
    // events from QDropEvent.
    auto *drag = static_cast<QDropEvent *>(event);
    const QMimeData *data = drag->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kClipMimeType))) {
        // Files and text go to the window's own drop handling.
        event->ignore();
        // True keeps the editor from handling the drag itself, while the ignored state lets Qt
        // offer it to the parent widgets.
        return true;
    }
    const QPoint point = drag->position().toPoint();
    if (type == QEvent::Drop) {
        // The clip panel drags the clip's library path ("category\menu\clip").
        const QString path = QString::fromUtf8(data->data(QString::fromLatin1(kClipMimeType)));
        // A missing library or a failed DropClip leaves the drop ignored, yet it is still kept
        // from the editor.
        if (FClips && FClips->DropClip(FMemo, point, path))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    // The caret shows where the clip will go.
    FMemo->Core().EditView().MoveCaretToPoint(point.x(), point.y());
    // Accepted even without a clip library: whether the clip can go in is decided only at the
    // drop.
    drag->acceptProposedAction();
    return true;
}

bool DropClipText(TQxMemo &memo, const QPoint &pos, const QString &text)
{
    // Both refusals come before the caret moves, so a false result leaves the editor as it was.
    if (text.isEmpty() || memo.Core().EditOptions().ReadOnly)
        return false;
    memo.Core().EditView().MoveCaretToPoint(pos.x(), pos.y());
    TQxEditOps::SetSelText(memo.Core(), text);
    memo.setFocus();
    return true;
}

} // namespace qx

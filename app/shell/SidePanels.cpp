// The main window's side panels: the main page's recording guard, the panel
// each side page makes, the HTML sub-menus, the Environment menu's installer
// and the clip library's share of the side bar. The View menu's tabs are
// TViewTabs (ViewTabs.h).

#include "app/shell/ViewTabs.h"
#include "app/shell/Main.h"

#include "app/documents/DocumentTab.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/shell/PanelSet.h"

#include <QAction>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace qx {

void TMainForm::BindViewCommands()
{
    FViewTabs->Bind();
    // Leaving a page while a macro records asks first; a "no" goes back.
    FMainPage = ElMainPageControl->currentIndex();
    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (FRevertingMainPage)
            return;
        if (FMainPage >= 0 && index != FMainPage && !qx::ConfirmStopMacroRecording(&FServices)) {
            FRevertingMainPage = true;
            ElMainPageControl->setCurrentIndex(FMainPage);
            FRevertingMainPage = false;
            return;
        }
        FMainPage = index;
        if (index == 1)
            EnableHtmlMenus(true);
    });
    // Opening or closing documents on the documents page changes them too.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (ElMainPageControl->currentIndex() == 1)
            EnableHtmlMenus(true);
    });
}

void TMainForm::PageSideControlChange()
{
    FDocuments->SetSideOpenFile(QString());
    if (!FPanelsReady)
        return;
    // The Load drop-down follows the page in UpdateActions: it opens files
    // from the explorer pages, never clips.
    switch (PageSideControl->currentIndex()) {
    case 0:
        FPanels->Panel(panels::ExplorerForm1);
        break;
    case 1:
        FPanels->Panel(panels::ExplorerForm2);
        break;
    case 2:
        FPanels->Panel(panels::ClipForm);
        break;
    case 3:
        FPanels->Panel(panels::FtpPanelForm);
        break;
    case 4:
        FPanels->Panel(panels::ProjectForm);
        break;
    case 5:
        FPanels->Panel(panels::FavoritesForm);
        break;
    default:
        break;
    }
}

void TMainForm::EnableHtmlMenus(bool enable)
{
    const bool on = enable && !Documents().isEmpty();
    for (const char *name :
         {"HtmlMenuText", "HtmlMenuParagraph", "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames"})
        if (QMenu *menu = Menu(QString::fromLatin1(name)))
            menu->setEnabled(on);
}

// ---------------------------------------------------------------- resizing

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The clip library keeps its upper part at the stored share of the side
    // bar; the panel reads the height from its widget's "UpperHeight".
    if (!FPanels->Exists(panels::ClipForm) || !FSettingsIni)
        return;
    // Resizing sends many events: read the one key, not the whole layout.
    const QString share = TSettingReader(*FSettingsIni).String(keys::window::CodeMenuHeight);
    const int upper = ClipUpperHeight(share, PageSideControl->height());
    if (QWidget *widget = FPanels->Find(panels::ClipForm)->Widget())
        widget->setProperty("UpperHeight", upper);
}

} // namespace qx

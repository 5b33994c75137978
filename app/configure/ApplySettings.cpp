// Pushing the settings into the running main window: flags, tabs, the
// auto-save timer, the skin, menu fonts and styles, the language and the
// colours of bars, tabs, panels and open documents.

#include "app/configure/SettingsController.h"

#include "app/configure/EditorConfig.h"
#include "app/configure/HexSettings.h"
#include "app/settings/HexViewSettings.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "app/settings/SystemColors.h"
#include "app/settings/MenuStyles.h"
#include "app/settings/SplitterStyle.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace qx {

namespace {

QString Css(const QColor &colour)
{
    return colour.toRgb().name(QColor::HexRgb);
}

QString Gradient(const QColor &from, const QColor &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(Css(from), Css(to));
}

// A menu takes the menu style as it opens: polishing the window's hundreds
// of menus up front cost more than building them, before a first paint that
// shows none of them. It opens (aboutToShow) before it measures its items.
void StyleWhenShown(QMenu *menu, QStyle *style)
{
    static const char *const due = "qxMenuStyleDue";
    if (menu->style() == style || menu->property(due).toBool())
        return;
    menu->setProperty(due, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, style] {
        menu->setProperty(due, false);
        if (menu->style() != style)
            menu->setStyle(style);
    }, Qt::SingleShotConnection);
}

} // namespace

QList<QMenu *> TSettingsController::AllMenus() const
{
    QList<QMenu *> menus = FWindow.Menus();
    for (QAction *top : FWindow.MenuBar->actions())
        if (QMenu *menu = top->menu())
            menus.append(menu);
    return menus;
}

void TSettingsController::Apply(TSettingsIni &ini, const QString &dataFolder)
{
    // A menu font size that is no number reads as the key's default.
    TWindowLookSettings look;
    look.Load(ini);

    FWindow.ReadDocumentSettings();
    SetEditorsStartFont(ini);
    ReadServer(look);
    ApplyTabs(ini, look);

    // Auto-save: when off the timer is left alone, its handler checks the setting.
    FWindow.ApplyAutoSaveSettings();

    LoadSkin(ini, look, dataFolder);
    ApplyMenuFonts(look.MenuFont, look.MenuFontSize, look.SystemFont);
    FWindow.LoadLanguage();

    ReadMenuStyle(look);
    FWindow.MenuStyle->SetDrawStyle(MenuDrawStyleFromSetting(MenuStyleSetting()));

    ApplyColors(ini);
    FWindow.BuildToolsMenu();
}

void TSettingsController::ApplyTabs(const TSettingsIni &ini, const TWindowLookSettings &look)
{
    QTabWidget *mainPages = FWindow.MainPages;
    QTabWidget *sidePages = FWindow.SidePages;
    QTabWidget *quickPages = FWindow.QuickPages;

    // Main tabs; the documents tab shows only beside another one, the second
    // browser control's only where that control can be shown.
    const bool secondBrowser = FWindow.MozillaControlInstalled && FWindow.MozillaControlInstalled();
    mainPages->setTabVisible(0, look.ShowStart);
    mainPages->setTabVisible(2, look.ShowPreview);
    mainPages->setTabVisible(3, look.ShowFirefoxPreview && secondBrowser);
    mainPages->setTabVisible(4, look.ShowPublish);
    bool others = false;
    for (int i : {0, 2, 3, 4})
        others = others || mainPages->isTabVisible(i);
    mainPages->setTabVisible(1, true);
    mainPages->tabBar()->setVisible(others);
    if (!mainPages->isTabVisible(mainPages->currentIndex()) || !others)
        mainPages->setCurrentIndex(1);

    // Side tabs; the window names their flags, each a key of the table.
    const TSettingReader flags(ini);
    for (const auto &[key, page] : FWindow.SidePageFlags) {
        const bool shown = flags.Bool(key);
        if (auto *item = FWindow.Window->findChild<QAction *>(key.NameText()))
            item->setChecked(shown);
        sidePages->setTabVisible(sidePages->indexOf(page), shown);
    }
    FWindow.SelectVisiblePage(sidePages, sidePages->currentIndex());

    // Quick-tool tabs; the bar hides when none is left (the view commands show it again).
    for (const auto &[key, itemName, page] : FWindow.QuickPageFlags) {
        const bool shown = flags.Bool(key);
        if (auto *item = FWindow.Window->findChild<QAction *>(itemName))
            item->setChecked(shown);
        quickPages->setTabVisible(quickPages->indexOf(page), shown);
    }
    FWindow.SelectVisiblePage(quickPages, quickPages->currentIndex());
    if (FWindow.VisibleQuickTabCount() == 0)
        quickPages->hide();

    // Message tabs: the pages stay, only their tabs show or hide.
    FWindow.MessagePages->tabBar()->setVisible(look.ShowMessageTabs);
}

void TSettingsController::ApplyMenuFonts(const QString &font, int size, bool systemFont)
{
    QFont menuFontValue = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!systemFont) {
        menuFontValue = QFont(font);
        if (size > 0)
            menuFontValue.setPointSize(size);
    }
    for (QMenu *menu : AllMenus()) {
        menu->setFont(menuFontValue);
        for (QMenu *sub : menu->findChildren<QMenu *>())
            sub->setFont(menuFontValue);
    }
    FWindow.MenuBar->setFont(menuFontValue);
}

void TSettingsController::ApplyColors(TSettingsIni &ini)
{
    DeriveColors();
    ApplyMenuColors();
    ApplyTabColors();

    // Side panels that exist take their colours through their hooks, in this order.
    for (const QString &id :
         {panels::FileCommanderBarForm, panels::FileCommanderForm,
          panels::ProjectForm, panels::PreviewForm, panels::MozillaPreviewForm,
          panels::ExplorerForm1, panels::ExplorerForm2, panels::FavoritesForm,
          panels::ClipForm, panels::WebForm})
        if (IQxPanel *panel = FWindow.FindPanel(id))
            panel->ApplyColors(PanelColors(id));

    // Every open document takes the theme colours and the settings again.
    TEditorOptions options;
    options.Load(ini);
    THexViewSettings hexSettings;
    hexSettings.Load(ini);
    for (QWidget *editor : FWindow.Editors()) {
        if (auto *memo = qobject_cast<TQxMemo *>(editor)) {
            ApplyMemoTheme(*memo);
            QString label;
            FWindow.ChooseSyntax(
                QLatin1Char('.') + QFileInfo(memo->Core().FileState().FileName).suffix().toLower(),
                *memo, label);
            ApplyEditorOptions(*memo, options);
            memo->update();
        } else if (auto *hex = qobject_cast<TQxHexView *>(editor)) {
            ApplyHexSettings(*hex, hexSettings);
        }
    }
}

void TSettingsController::ApplyMenuColors()
{
    const TQxSkin &skin = FSkin;
    const bool skinned = skin.Active();
    const TColorRoles &c = FColorRoles;

    // The window's palette: the skin's colours, or the system's.
    QPalette palette = QApplication::palette();
    if (skinned) {
        palette.setColor(QPalette::Window, c.FormColor);
        palette.setColor(QPalette::Button, c.FormColor);
        palette.setColor(QPalette::Highlight, skin.Hilight());
        palette.setColor(QPalette::HighlightedText, skin.HilightText());
    }
    FWindow.Window->setPalette(palette);

    // Menus: background and frame, the bar and its captions.
    TMenuColors menu;
    menu.Background = c.FormColor;
    menu.Frame = c.BorderColor;
    menu.Band = skinned ? c.LightColor : SystemColor(sys::clBtnFace).lighter(104);
    if (skinned) {
        menu.BarFill = c.MenuBarColor;
        menu.BarPicture = skin.MenuBarPicture();
        menu.BarText = skin.MenuBarText();
        menu.Hilight = skin.Hilight();
        menu.HilightFrame = DarkMenuHighlight();
        menu.HilightText = skin.HilightText();
    } else {
        menu.BarFill = c.MenuBarColor;
        menu.BarGradientEnd = c.TabColor;
        menu.BarText = SystemColor(sys::clWindowText);
        menu.Hilight = SystemColor(sys::clMenuHighlight);
        menu.HilightFrame = SystemColor(sys::clHotLight);
        menu.HilightText = SystemColor(sys::clHighlightText);
    }
    TQxMenuStyle *style = FWindow.MenuStyle;
    style->SetColors(menu);
    // The colours live in the style: a widget that has it already only
    // repaints (setting it again would polish it anew).
    if (FWindow.MenuBar->style() != style)
        FWindow.MenuBar->setStyle(style);
    for (QMenu *m : AllMenus()) {
        // The syntax menu keeps its own look.
        if (m == FWindow.SyntaxMenu)
            continue;
        StyleWhenShown(m, style);
        for (QMenu *sub : m->findChildren<QMenu *>())
            StyleWhenShown(sub, style);
    }
    FWindow.MenuBar->update();

    // Bevels: raised unless a skin paints light and mid colours apart.
    const bool raised = c.MidColor == c.LightColor || !skinned;
    const QString bevel =
        raised ? QStringLiteral("border-top: 1px solid %1; border-bottom: 1px solid %2;")
                     .arg(Css(QColor(Qt::white)), Css(SystemColor(sys::clBtnShadow)))
               : QStringLiteral("border: none;");
    for (QToolBar *bar : FWindow.Window->findChildren<QToolBar *>())
        bar->setStyleSheet(QStringLiteral("QToolBar { background: %1; %2 }")
                               .arg(Gradient(c.LightColor, c.MidColor), bevel));
    for (QSplitter *splitter : FWindow.Splitters) {
        auto *handles = qobject_cast<TSplitterStyle *>(splitter->style());
        if (!handles) {
            handles = new TSplitterStyle;
            handles->setParent(splitter);
            splitter->setStyle(handles);
        }
        handles->SetColor(c.MidColor);
        for (int i = 0; i < splitter->count(); ++i)
            splitter->handle(i)->update();
    }
}

void TSettingsController::ApplyTabColors()
{
    const TColorRoles &c = FColorRoles;

    // Page controls: flat sheets with a gray border.
    const QString white = Css(QColor(Qt::white));
    // Only the tab bars take style sheets: a sheet on a page control would
    // reach every editor on its pages. The pages take the sheet colour.
    auto tabSheet = [&](QTabWidget *tabs, const QString &selected, const QString &other,
                        const QColor &border, const QColor &sheet) {
        tabs->tabBar()->setStyleSheet(
            QStringLiteral("QTabBar::tab { background: %1; border: 1px solid %2; "
                           "padding: 3px 8px; margin-right: 1px; }"
                           "QTabBar::tab:selected { background: %3; }")
                .arg(other, Css(border), selected));
        QPalette pages = tabs->palette();
        pages.setColor(QPalette::Window, sheet);
        tabs->setPalette(pages);
    };
    tabSheet(FWindow.MainPages, Gradient(c.MidColor, Qt::white), white, c.BorderColor, c.FormColor);
    tabSheet(FWindow.MessagePages, Css(c.TabColor), white, c.BorderColor, c.FormColor);
    tabSheet(FWindow.MainSidePages, Css(c.FormColor), white, c.BorderColor, c.FormColor);
    tabSheet(FWindow.SidePages, Gradient(c.FormColor, Qt::white), white, c.BorderColor, c.FormColor);
    tabSheet(FWindow.DocumentPages, Gradient(Qt::white, QColor(236, 236, 236)), white, c.BorderColor,
             QColor(236, 236, 236));
    for (QTabWidget *tabs : {FWindow.MainPages, FWindow.MainSidePages, FWindow.SidePages})
        tabs->setDocumentMode(false);
    QWidget *quickBar = FWindow.QuickBar;
    quickBar->setAutoFillBackground(true);
    QPalette light = quickBar->palette();
    light.setColor(QPalette::Window, c.LightColor);
    quickBar->setPalette(light);
    for (const char *name :
         {"ElPanelMessageBar", "ElPanelSearchBar", "ElPanelFindBar", "ElPanelSymbolsBar"})
        if (auto *bar = FWindow.Window->findChild<QWidget *>(QString::fromLatin1(name)))
            bar->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }")
                                   .arg(bar->objectName(), Gradient(c.LightColor, c.MidColor)));
}

} // namespace qx

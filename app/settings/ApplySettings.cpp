// Pushing the settings into the running main window: flags, tabs, the
// auto-save timer, the skin, menu fonts and styles, the language and the
// colours of bars, tabs, panels and open documents.

#include "app/settings/HexSettings.h"
#include "app/settings/SettingsController.h"
#include "app/shell/Main.h"
#include "app/shell/PanelSet.h"

#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/shell/MenuStyles.h"
#include "app/settings/SystemColors.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace qx {

namespace {

// Carries the stored settings into the live main window. ApplySettings reads the ini, sets tabs
// and menu checks, then loads the skin, fonts, language and menu style before ApplyColors paints
// the result. That order matters, because ApplyColors derives its colours from the skin held in
// FAppliedSettings. MenuList supplies the popup menus to both the font and the colour pass, which
// add the menu bar's own menus. FormResize works apart from this, recomputing the clip panel's
// upper height whenever the window is resized.
const QString sCustomize = QStringLiteral("Customize");
const QString sAutoSave = QStringLiteral("AutoSave");
const QString sWindow = QStringLiteral("Window");

QString Css(const QColor &colour)
{
    // Style sheets read the "#rrggbb" form; any transparency in the colour is dropped.
    return colour.toRgb().name(QColor::HexRgb);
}

QString Gradient(const QColor &from, const QColor &to)
{
    // The coordinates are fractions of the painted area, so the blend runs from top to bottom at
    // any height.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(Css(from), Css(to));
}

} // namespace

// Collects the popup menus that exist; a name without an entry in FPopupMenus is skipped. Menus
// hanging from the menu bar are not looked up here, so callers append those themselves.
QList<QMenu *> TMainForm::MenuList() const
{
    QList<QMenu *> menus;
    for (const char *name : {"PopupMenu",
                             "HexPopupMenu",
                             "ElPopupMenuNew",
                             "ElPopupMenuSpell",
                             "PopupMenuBook",
                             "PopupMenuGotoBook",
                             "ElPopupMenuQuickTags",
                             "ElPopupMenuTextTags",
                             "ElPopupMenuParagraphTags",
                             "ElPopupMenuListTags",
                             "ElPopupMenuTableTags",
                             "ElPopupMenuFrameTags",
                             "ElPopupOpenMenu",
                             "ElPopupUploadMenu",
                             "ElPopupMenuMacro",
                             "ElPopupRecent",
                             "ElSyntaxMenu",
                             "ElphpDocMenu",
                             "ElPhpBraceMenu",
                             "ElPhpToMenu",
                             "ElPopupBrowsers"})
        if (QMenu *menu = FPopupMenus.value(QString::fromLatin1(name)))
            menus.append(menu);
    // The syntax menu may also be registered by name above, so the check keeps it from being
    // listed twice.
    if (ElSyntaxMenu && !menus.contains(ElSyntaxMenu))
        menus.append(ElSyntaxMenu);
    return menus;
}

void TMainForm::ApplySettings()
{
    // Without an ini nothing is applied and the window stays as it is.
    if (!FSettingsIni)
        return;
    TSettingsIni &ini = *FSettingsIni;

    // Menu font. A size that is no number reads as the key's default.
    const QString menuFont =
        ini.ReadString(sCustomize, QStringLiteral("Font"), QStringLiteral("Tahoma"));
    const int menuFontSize =
        ini.ReadNumberText(sCustomize, QStringLiteral("FontSize"), QStringLiteral("8"));
    const bool systemFont = ini.ReadBool(sCustomize, QStringLiteral("SystemFont"), true);

    FDocuments->ReadSettings(ini);
    FAppliedSettings->ReadServer(ini);

    // Main tabs; the documents tab shows only beside another one. The second
    // browser control is not available here, so its tab stays hidden.
    ElMainPageControl->setTabVisible(
        0, !ini.ReadBool(sCustomize, QStringLiteral("DoNotShowStart"), false));
    ElMainPageControl->setTabVisible(
        2, !ini.ReadBool(sCustomize, QStringLiteral("DoNotShowPreview"), false));
    ElMainPageControl->setTabVisible(3, false);
    ElMainPageControl->setTabVisible(
        4, !ini.ReadBool(sCustomize, QStringLiteral("DoNotShowPublish"), false));
    bool others = false;
    for (int i : {0, 2, 3, 4})
        others = others || ElMainPageControl->isTabVisible(i);
    // Tab 1 is kept visible so that there is a page to fall back on. When tabs 0, 2 and 4 are all
    // switched off, `others` is false, the tab bar disappears and tab 1 becomes current.
    ElMainPageControl->setTabVisible(1, true);
    ElMainPageControl->tabBar()->setVisible(others);
    // The current page may have just been hidden, or the bar that would let the user leave it may
    // be gone; both cases lead to tab 1.
    if (!ElMainPageControl->isTabVisible(ElMainPageControl->currentIndex()) || !others)
        ElMainPageControl->setCurrentIndex(1);

    // Side tabs.
    const std::pair<const char *, QWidget *> sideFlags[] = {
        {"ViewFavorites", TabFavorites}, {"ViewFTP", TabFTP},
        {"ViewUser", TabMenu},           {"ViewProject", TabProject},
        {"ViewExp2", SideTabExplorer2},  {"ViewExp1", SideTabExplorer}};
    // Each key names both the ini entry and the menu action. A missing entry counts as shown, and
    // a missing action doesn't stop the tab from being set.
    for (const auto &[key, page] : sideFlags) {
        const bool shown = ini.ReadBool(sCustomize, QString::fromLatin1(key), true);
        if (auto *item = findChild<QAction *>(QString::fromLatin1(key)))
            item->setChecked(shown);
        // The tab is found by its page, so this doesn't depend on the order of the tabs.
        PageSideControl->setTabVisible(PageSideControl->indexOf(page), shown);
    }
    // Runs after the loop because any pass may hide the current page; choosing earlier could pick
    // a tab that a later flag hides.
    SelectVisiblePage(PageSideControl, PageSideControl->currentIndex());

    // Quick-tool tabs; the bar hides when none is left (the view commands show it again).
    const std::tuple<const char *, const char *, QWidget *> quickFlags[] = {
        {"ViewQuickHtml", "ViewQuickHtml", etHtml},
        {"ViewQuickCSS", "ViewQuickCSS", etCSS},
        {"ViewQuickScript", "ViewQuickJavascript", etScript},
        {"ViewQuickPHP", "ViewQuickPHP", etPHP},
        {"ViewQuickXSLT", "ViewQuickXSLT", etXSLT}};
    // The ini key and the action name are separate here because they differ for one entry:
    // ViewQuickScript is stored, while the action is ViewQuickJavascript.
    for (const auto &[key, itemName, page] : quickFlags) {
        const bool shown = ini.ReadBool(sCustomize, QString::fromLatin1(key), true);
        if (auto *item = findChild<QAction *>(QString::fromLatin1(itemName)))
            item->setChecked(shown);
        etPageControl->setTabVisible(etPageControl->indexOf(page), shown);
    }
    SelectVisiblePage(etPageControl, etPageControl->currentIndex());
    if (VisibleQuickTabCount() == 0)
        etPageControl->hide();

    // Message tabs: the pages stay, only their tabs show or hide.
    ElMessagePageControl->tabBar()->setVisible(
        ini.ReadBool(sCustomize, QStringLiteral("ShowMessageTabs"), false));

    // Auto-save: when off the timer is left alone, its handler checks the setting.
    FFileWatch->ApplyAutoSaveSettings();

    // Must precede ApplyColors, which reads the loaded skin to derive its colours.
    FAppliedSettings->LoadSkin(ini, FDataFolder);
    ApplyMenuFonts(menuFont, menuFontSize, systemFont);
    LoadLanguage();

    FAppliedSettings->ReadMenuStyle(ini);
    // Set before ApplyColors hands this style object to the menu bar and menus, so they are drawn
    // in the chosen way from the start.
    FMenuStyle->SetDrawStyle(MenuDrawStyleFromSetting(FAppliedSettings->MenuStyleSetting()));

    ApplyColors();
    BuildToolsMenu();
}

void TMainForm::ApplyMenuFonts(const QString &font, int size, bool systemFont)
{
    QFont menuFontValue = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // With the system font on, both the stored name and size are ignored. Otherwise a size of 0 or
    // less leaves QFont's default size, since setPointSize needs a positive value.
    if (!systemFont) {
        menuFontValue = QFont(font);
        if (size > 0)
            menuFontValue.setPointSize(size);
    }
    QList<QMenu *> menus = MenuList();
    for (QAction *top : ElMenuBar->actions())
        if (QMenu *menu = top->menu())
            menus.append(menu);
    for (QMenu *menu : menus) {
        menu->setFont(menuFontValue);
        // Submenus are windows of their own and don't inherit the parent's font. findChildren
        // searches recursively, so nested levels are reached as well.
        for (QMenu *sub : menu->findChildren<QMenu *>())
            sub->setFont(menuFontValue);
    }
    ElMenuBar->setFont(menuFontValue);
}

// Repaints the window from the current skin, or from system colours without one. The skin has to
// be loaded, and FSettingsIni has to be set when hex documents are open, since their settings are
// read from it.
void TMainForm::ApplyColors()
{
    // Must come first: the colour roles read below are its result.
    FAppliedSettings->DeriveColors();
    const TQxSkin &skin = FAppliedSettings->Skin();
    const bool skinned = skin.Active();
    const TColorRoles &c = FAppliedSettings->ColorRoles();

    // The window's palette: the skin's colours, or the system's.
    QPalette palette = QApplication::palette();
    // Starting from the application's palette, not the window's present one, lets a switch back to
    // no skin drop the four colours set here.
    if (skinned) {
        palette.setColor(QPalette::Window, c.FormColor);
        palette.setColor(QPalette::Button, c.FormColor);
        palette.setColor(QPalette::Highlight, skin.Hilight());
        palette.setColor(QPalette::HighlightedText, skin.HilightText());
    }
    setPalette(palette);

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
        menu.HilightFrame = FAppliedSettings->DarkMenuHighlight();
        menu.HilightText = skin.HilightText();
    } else {
        // Without a skin the bar gets two colours to blend and no picture; BarPicture keeps its
        // default, as BarGradientEnd does in the skinned case.
        menu.BarFill = c.MenuBarColor;
        menu.BarGradientEnd = c.TabColor;
        menu.BarText = SystemColor(sys::clWindowText);
        menu.Hilight = SystemColor(sys::clMenuHighlight);
        menu.HilightFrame = SystemColor(sys::clHotLight);
        menu.HilightText = SystemColor(sys::clHighlightText);
    }
    FMenuStyle->SetColors(menu);
    // setStyle doesn't take ownership, and this one object is shared by the bar and the menus, so
    // it must outlive them.
    ElMenuBar->setStyle(FMenuStyle);
    QList<QMenu *> menus = MenuList();
    for (QAction *top : ElMenuBar->actions())
        if (QMenu *topMenu = top->menu())
            menus.append(topMenu);
    // Skipping the syntax menu here also skips its submenus, though ApplyMenuFonts still gives
    // them the menu font.
    for (QMenu *m : menus) {
        // The syntax menu keeps its own look.
        if (m == ElSyntaxMenu)
            continue;
        m->setStyle(FMenuStyle);
        // A style set on a widget doesn't pass to its children, so each submenu needs it set
        // separately.
        for (QMenu *sub : m->findChildren<QMenu *>())
            sub->setStyle(FMenuStyle);
    }
    ElMenuBar->update();

    // Bevels: raised unless a skin paints light and mid colours apart.
    const bool raised = c.MidColor == c.LightColor || !skinned;
    // A skin whose light and mid colours are equal gives a flat fill, so white and shadow lines
    // mark the edges. With two different shades the gradient does that and the border is left out.
    const QString bevel =
        raised ? QStringLiteral("border-top: 1px solid %1; border-bottom: 1px solid %2;")
                     .arg(Css(QColor(Qt::white)), Css(SystemColor(sys::clBtnShadow)))
               : QStringLiteral("border: none;");
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setStyleSheet(QStringLiteral("QToolBar { background: %1; %2 }")
                               .arg(Gradient(c.LightColor, c.MidColor), bevel));
    // The object name in the selector confines the rule to this splitter's handle, leaving
    // splitters nested in its panes alone.
    for (QSplitter *splitter : {Splitter1, MessageSplitter})
        splitter->setStyleSheet(QStringLiteral("QSplitter#%1::handle { background: %2; }")
                                    .arg(splitter->objectName(), Css(c.MidColor)));

    // Page controls: flat sheets with a gray border.
    const QString white = Css(QColor(Qt::white));
    // Only the tab bars take style sheets: a sheet on a page control would
    // reach every editor on its pages. The pages take the sheet colour.
    auto tabSheet = [&](QTabWidget *tabs, const QString &selected, const QString &other,
                        const QColor &border, const QColor &sheet) {
        // The arguments are not in parameter order: %1 is the unselected fill, %2 the border and
        // %3 the selected fill.
        tabs->tabBar()->setStyleSheet(
            QStringLiteral("QTabBar::tab { background: %1; border: 1px solid %2; "
                           "padding: 3px 8px; margin-right: 1px; }"
                           "QTabBar::tab:selected { background: %3; }")
                .arg(other, Css(border), selected));
        // Pages without a Window colour of their own inherit this one from the tab widget.
        QPalette pages = tabs->palette();
        pages.setColor(QPalette::Window, sheet);
        tabs->setPalette(pages);
    };
    tabSheet(ElMainPageControl, Gradient(c.MidColor, Qt::white), white, c.BorderColor, c.FormColor);
    tabSheet(ElMessagePageControl, Css(c.TabColor), white, c.BorderColor, c.FormColor);
    tabSheet(ElMainSidePageControl, Css(c.FormColor), white, c.BorderColor, c.FormColor);
    tabSheet(PageSideControl, Gradient(c.FormColor, Qt::white), white, c.BorderColor, c.FormColor);
    // This control is given fixed white and gray, so a skin changes only its border colour.
    tabSheet(PageControl, Gradient(Qt::white, QColor(236, 236, 236)), white, c.BorderColor,
             QColor(236, 236, 236));
    for (QTabWidget *tabs : {ElMainPageControl, ElMainSidePageControl, PageSideControl})
        tabs->setDocumentMode(false);
    // A plain child widget doesn't paint its Window colour unless this is on, and the palette
    // below would have no visible effect.
    Panel15->setAutoFillBackground(true);
    QPalette light = Panel15->palette();
    light.setColor(QPalette::Window, c.LightColor);
    Panel15->setPalette(light);
    // Bars that don't exist are passed over. The name selector keeps the gradient on the bar
    // itself and off the controls inside it.
    for (const char *name :
         {"ElPanelMessageBar", "ElPanelSearchBar", "ElPanelFindBar", "ElPanelSymbolsBar"})
        if (auto *bar = findChild<QWidget *>(QString::fromLatin1(name)))
            bar->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }")
                                   .arg(bar->objectName(), Gradient(c.LightColor, c.MidColor)));

    // Side panels that exist take their colours through their hooks, in this order.
    for (TQxPanelKind kind :
         {TQxPanelKind::FileCommanderBarForm, TQxPanelKind::FileCommanderForm,
          TQxPanelKind::ProjectForm, TQxPanelKind::PreviewForm, TQxPanelKind::MozillaPreviewForm,
          TQxPanelKind::ExplorerForm1, TQxPanelKind::ExplorerForm2, TQxPanelKind::FavoritesForm,
          TQxPanelKind::ClipForm, TQxPanelKind::WebForm})
        if (IQxPanel *panel = FPanels->Find(kind))
            panel->ApplyColors(FAppliedSettings->PanelColors(kind));

    // Every open document takes the theme colours and the settings again.
    for (TDocumentTab *document : Documents()) {
        // A tab holds either a text editor or a hex view here; one with neither is left untouched.
        if (TQxMemo *memo = document->Memo()) {
            FAppliedSettings->ApplyMemoTheme(*memo);
            QString label;
            // Only the last extension counts, in lower case: "Notes.TXT" gives ".txt", "a.tar.gz"
            // gives ".gz", and a name without one gives just ".". The label is required by the
            // call but not used here.
            ChooseSyntax(QLatin1Char('.') + QFileInfo(memo->FileState().FileName).suffix().toLower(), *memo,
                         label);
            ApplyEditorOptions(*memo);
            memo->update();
        } else if (TQxHexView *hex = document->Hex()) {
            ApplyHexSettings(*hex, *FSettingsIni);
        }
    }
}

void TMainForm::FormResize()
{
    // The clip library keeps its upper part at the stored share of the side
    // bar; the panel reads the height from its widget's "UpperHeight".
    if (!PanelExists(TQxPanelKind::ClipForm) || !FSettingsIni)
        return;
    // The stored share is turned into pixels again at each resize, because the side bar's height
    // may have changed. Without a stored entry an empty string is passed on.
    const int upper = ClipUpperHeight(
        FSettingsIni->ReadString(sWindow, QStringLiteral("CodeMenuHeight"), QString()),
        PageSideControl->height());
    // The panel was confirmed to exist above, so Find's result is used directly; its widget is
    // still checked.
    if (QWidget *widget = FPanels->Find(TQxPanelKind::ClipForm)->Widget())
        widget->setProperty("UpperHeight", upper);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Resize events arrive whether or not the clip panel and the ini exist yet, which is why
    // FormResize checks for both itself.
    FormResize();
}

} // namespace qx

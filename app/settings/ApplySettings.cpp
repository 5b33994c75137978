// Pushing the settings into the running main window: flags, tabs, the
// auto-save timer, the skin, menu fonts and styles, the language and the
// colours of bars, tabs, panels and open documents.

#include "app/settings/HexSettings.h"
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

const QString sCustomize = QStringLiteral("Customize");
const QString sEditorMisc = QStringLiteral("EditorMisc");
const QString sAutoSave = QStringLiteral("AutoSave");
const QString sWindow = QStringLiteral("Window");

QString Css(const QColor &colour)
{
    return colour.toRgb().name(QColor::HexRgb);
}

QString Gradient(const QColor &from, const QColor &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(Css(from), Css(to));
}

} // namespace

TColorRoles DeriveColorRoles(const TQxSkin *skin)
{
    TColorRoles roles;
    if (skin && skin->Active()) {
        roles.FormColor = skin->ButtonFace();
        roles.MenuBarColor = skin->Menubar();
        roles.TabColor = skin->ButtonFace();
        roles.LightColor = skin->CustomColor(0);
        roles.MidColor = skin->CustomColor(1);
        roles.BorderColor = skin->CustomColor(2);
        return roles;
    }
    const QColor face = SystemColor(sys::clBtnFace);
    roles.FormColor = roles.MenuBarColor = roles.TabColor = roles.LightColor = roles.MidColor =
        face;
    roles.BorderColor = SystemColor(sys::clBtnShadow);
    return roles;
}

QColor ThemeLightFor(const TColorRoles &roles)
{
    return roles.MidColor == roles.LightColor ? QColor(Qt::white) : roles.LightColor;
}

QColor ThemeDarkFor(const TColorRoles &roles, bool midIsButtonFace)
{
    return midIsButtonFace ? SystemColor(sys::clGradientInactiveCaption) : roles.MidColor;
}

int ClipUpperHeight(const QString &storedRatio, int height)
{
    const auto ratio = StrToFloatAnySeparator(storedRatio);
    const double upper = ratio ? *ratio * height : -1.0;
    if (upper < 20 || upper > height - 50)
        return int(0.3 * height);
    return int(upper);
}

QColor TMainForm::DarkMenuHighlight() const
{
    return qx::DarkMenuHighlight(FSkin.Hilight());
}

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
    if (ElSyntaxMenu && !menus.contains(ElSyntaxMenu))
        menus.append(ElSyntaxMenu);
    return menus;
}

void TMainForm::ApplySettings()
{
    if (!FSettingsIni)
        return;
    TSettingsIni &ini = *FSettingsIni;

    // Menu font. A size that is no number reads as the key's default.
    const QString menuFont =
        ini.ReadString(sCustomize, QStringLiteral("Font"), QStringLiteral("Tahoma"));
    const int menuFontSize =
        ini.ReadNumberText(sCustomize, QStringLiteral("FontSize"), QStringLiteral("8"));
    const bool systemFont = ini.ReadBool(sCustomize, QStringLiteral("SystemFont"), true);

    FWarnChange = ini.ReadBool(sEditorMisc, QStringLiteral("WarnChange"), false);
    FDefaultExt = ini.ReadString(sEditorMisc, QStringLiteral("DefaultExt"), QStringLiteral(".txt"));
    FLocalServerPath = ini.ReadBool(sCustomize, QStringLiteral("Localhost"), false)
                           ? ini.ReadString(sCustomize, QStringLiteral("LocalhostPath"), QString())
                           : QString();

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
    ElMainPageControl->setTabVisible(1, true);
    ElMainPageControl->tabBar()->setVisible(others);
    if (!ElMainPageControl->isTabVisible(ElMainPageControl->currentIndex()) || !others)
        ElMainPageControl->setCurrentIndex(1);

    // Side tabs.
    const std::pair<const char *, QWidget *> sideFlags[] = {
        {"ViewFavorites", TabFavorites}, {"ViewFTP", TabFTP},
        {"ViewUser", TabMenu},           {"ViewProject", TabProject},
        {"ViewExp2", SideTabExplorer2},  {"ViewExp1", SideTabExplorer}};
    for (const auto &[key, page] : sideFlags) {
        const bool shown = ini.ReadBool(sCustomize, QString::fromLatin1(key), true);
        if (auto *item = findChild<QAction *>(QString::fromLatin1(key)))
            item->setChecked(shown);
        PageSideControl->setTabVisible(PageSideControl->indexOf(page), shown);
    }
    SelectVisiblePage(PageSideControl, PageSideControl->currentIndex());

    // Quick-tool tabs; the bar hides when none is left (the view commands show it again).
    const std::tuple<const char *, const char *, QWidget *> quickFlags[] = {
        {"ViewQuickHtml", "ViewQuickHtml", etHtml},
        {"ViewQuickCSS", "ViewQuickCSS", etCSS},
        {"ViewQuickScript", "ViewQuickJavascript", etScript},
        {"ViewQuickPHP", "ViewQuickPHP", etPHP},
        {"ViewQuickXSLT", "ViewQuickXSLT", etXSLT}};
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
    ApplyAutoSaveSettings();

    ApplySkin(ini);
    ApplyMenuFonts(menuFont, menuFontSize, systemFont);
    LoadLanguage();

    FMenuStyleSetting = ini.ReadInteger(sCustomize, QStringLiteral("MenuStyle"), 2);
    FMenuStyle->SetDrawStyle(MenuDrawStyleFromSetting(FMenuStyleSetting));

    ApplyColors();
    BuildToolsMenu();
}

void TMainForm::ApplySkin(TSettingsIni &ini)
{
    const bool enabled = ini.ReadBool(sCustomize, QStringLiteral("SkinEnabled"), true);
    const QString name = ini.ReadString(sCustomize, QStringLiteral("Skin"),
                                        QStringLiteral("Skin blue (default).skn"));
    // Older settings name the skin with its folder (".\Skins\x.skn").
    QString fileName = name;
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = QFileInfo(fileName).fileName();
    const QString path = fileName.isEmpty()
                             ? QString()
                             : platform::DataPath(FDataFolder + QStringLiteral("/skins"), fileName);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QString error = FSkin.Load(path);
        if (!error.isEmpty())
            qWarning("Scrivo: skin %s: %s", qPrintable(path), qPrintable(error));
        FSkin.SetActive(enabled && error.isEmpty());
        ini.WriteString(sCustomize, QStringLiteral("Skin"), name);
        const QString flushError = ini.UpdateFile();
        if (!flushError.isEmpty())
            qWarning("Scrivo.ini: %s", qPrintable(flushError));
    } else {
        FSkin.SetActive(false);
    }
}

void TMainForm::ApplyMenuFonts(const QString &font, int size, bool systemFont)
{
    QFont menuFontValue = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
        for (QMenu *sub : menu->findChildren<QMenu *>())
            sub->setFont(menuFontValue);
    }
    ElMenuBar->setFont(menuFontValue);
}

void TMainForm::ApplyColors()
{
    const bool skinned = FSkin.Active();
    FColorRoles = DeriveColorRoles(&FSkin);
    const TColorRoles &c = FColorRoles;

    // The window's palette: the skin's colours, or the system's.
    QPalette palette = QApplication::palette();
    if (skinned) {
        palette.setColor(QPalette::Window, c.FormColor);
        palette.setColor(QPalette::Button, c.FormColor);
        palette.setColor(QPalette::Highlight, FSkin.Hilight());
        palette.setColor(QPalette::HighlightedText, FSkin.HilightText());
    }
    setPalette(palette);

    // Menus: background and frame, the bar and its captions.
    TMenuColors menu;
    menu.Background = c.FormColor;
    menu.Frame = c.BorderColor;
    menu.Band = skinned ? c.LightColor : SystemColor(sys::clBtnFace).lighter(104);
    if (skinned) {
        menu.BarFill = c.MenuBarColor;
        menu.BarPicture = FSkin.MenuBarPicture();
        menu.BarText = FSkin.MenuBarText();
        menu.Hilight = FSkin.Hilight();
        menu.HilightFrame = DarkMenuHighlight();
        menu.HilightText = FSkin.HilightText();
    } else {
        menu.BarFill = c.MenuBarColor;
        menu.BarGradientEnd = c.TabColor;
        menu.BarText = SystemColor(sys::clWindowText);
        menu.Hilight = SystemColor(sys::clMenuHighlight);
        menu.HilightFrame = SystemColor(sys::clHotLight);
        menu.HilightText = SystemColor(sys::clHighlightText);
    }
    FMenuStyle->SetColors(menu);
    ElMenuBar->setStyle(FMenuStyle);
    QList<QMenu *> menus = MenuList();
    for (QAction *top : ElMenuBar->actions())
        if (QMenu *topMenu = top->menu())
            menus.append(topMenu);
    for (QMenu *m : menus) {
        // The syntax menu keeps its own look.
        if (m == ElSyntaxMenu)
            continue;
        m->setStyle(FMenuStyle);
        for (QMenu *sub : m->findChildren<QMenu *>())
            sub->setStyle(FMenuStyle);
    }
    ElMenuBar->update();

    // Bevels: raised unless a skin paints light and mid colours apart.
    const bool raised = c.MidColor == c.LightColor || !skinned;
    const QString bevel =
        raised ? QStringLiteral("border-top: 1px solid %1; border-bottom: 1px solid %2;")
                     .arg(Css(QColor(Qt::white)), Css(SystemColor(sys::clBtnShadow)))
               : QStringLiteral("border: none;");
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setStyleSheet(QStringLiteral("QToolBar { background: %1; %2 }")
                               .arg(Gradient(c.LightColor, c.MidColor), bevel));
    for (QSplitter *splitter : {Splitter1, MessageSplitter})
        splitter->setStyleSheet(QStringLiteral("QSplitter#%1::handle { background: %2; }")
                                    .arg(splitter->objectName(), Css(c.MidColor)));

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
    tabSheet(ElMainPageControl, Gradient(c.MidColor, Qt::white), white, c.BorderColor, c.FormColor);
    tabSheet(ElMessagePageControl, Css(c.TabColor), white, c.BorderColor, c.FormColor);
    tabSheet(ElMainSidePageControl, Css(c.FormColor), white, c.BorderColor, c.FormColor);
    tabSheet(PageSideControl, Gradient(c.FormColor, Qt::white), white, c.BorderColor, c.FormColor);
    tabSheet(PageControl, Gradient(Qt::white, QColor(236, 236, 236)), white, c.BorderColor,
             QColor(236, 236, 236));
    for (QTabWidget *tabs : {ElMainPageControl, ElMainSidePageControl, PageSideControl})
        tabs->setDocumentMode(false);
    Panel15->setAutoFillBackground(true);
    QPalette light = Panel15->palette();
    light.setColor(QPalette::Window, c.LightColor);
    Panel15->setPalette(light);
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
            panel->ApplyColors(PanelColors(kind));

    // Every open document takes the theme colours and the settings again.
    for (TDocumentTab *document : Documents()) {
        if (TQxMemo *memo = document->Memo()) {
            ApplyMemoTheme(*memo);
            QString label;
            ChooseSyntax(QLatin1Char('.') + QFileInfo(memo->FileName).suffix().toLower(), *memo,
                         label);
            ApplyEditorOptions(*memo);
            memo->update();
        } else if (TQxHexView *hex = document->Hex()) {
            ApplyHexSettings(*hex, *FSettingsIni);
        }
    }
}

TQxPanelColors TMainForm::PanelColors(TQxPanelKind kind) const
{
    const TColorRoles &c = FColorRoles;
    switch (kind) {
    case TQxPanelKind::FileCommanderBarForm:
        return {c.LightColor, c.MidColor, {}, c.BorderColor};
    case TQxPanelKind::FileCommanderForm:
        return {{}, {}, c.FormColor, {}};
    case TQxPanelKind::PreviewForm:
    case TQxPanelKind::MozillaPreviewForm:
        return {c.LightColor, c.MidColor, c.FormColor, {}};
    case TQxPanelKind::ExplorerForm1:
    case TQxPanelKind::ExplorerForm2:
        return {c.LightColor, {}, c.FormColor, {}};
    case TQxPanelKind::WebForm:
        return {c.LightColor, c.MidColor, c.FormColor, c.BorderColor};
    case TQxPanelKind::ProjectForm:
    case TQxPanelKind::FavoritesForm:
    case TQxPanelKind::ClipForm:
    case TQxPanelKind::HtmlCharsForm:
        return {c.LightColor, c.MidColor, {}, {}};
    case TQxPanelKind::FtpPanelForm:
        return {c.LightColor, c.MidColor, c.FormColor, c.BorderColor};
    }
    return {};
}

void TMainForm::ApplyMemoTheme(TQxMemo &memo)
{
    if (!FColorRoles.MidColor.isValid())
        return; // before the first ApplySettings
    memo.SetThemeLight(QColorToColour(ThemeLightFor(FColorRoles)));
    // Without a skin the mid colour is the button face: the editor keeps the
    // system colour value, so it follows the desktop's palette.
    memo.SetThemeDark(FSkin.Active() ? QColorToColour(FColorRoles.MidColor)
                                     : TColor(sys::clGradientInactiveCaption));
}

void TMainForm::FormResize()
{
    // The clip library keeps its upper part at the stored share of the side
    // bar; the panel reads the height from its widget's "UpperHeight".
    if (!PanelExists(TQxPanelKind::ClipForm) || !FSettingsIni)
        return;
    const int upper = ClipUpperHeight(
        FSettingsIni->ReadString(sWindow, QStringLiteral("CodeMenuHeight"), QString()),
        PageSideControl->height());
    if (QWidget *widget = FPanels->Find(TQxPanelKind::ClipForm)->Widget())
        widget->setProperty("UpperHeight", upper);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

} // namespace qx

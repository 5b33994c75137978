// The main window's menus as a user meets them: check items show their tick,
// Esc gives the editor its keys back, Word Wrap is a checked toggle, Paste
// wears a picture of its own, and the features' items sit among the window's
// where they always did. Each menu is drawn offscreen and looked at.

#include "MainWindowFixture.h"

#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "text/QxMemoStrings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>

using namespace qx;

// Each test builds its own main window through the fixture and finds actions, menus and tool bars
// by object name, so renaming one of them breaks the test that asks for it. The tests judge in two
// ways. For ticks, Shown() pops a menu up and hands its picture to Ink(), which counts the pixels
// that differ from the row's background; the count is then held against isChecked(). For order,
// ItemNames() turns a menu or tool bar into a list of names, which is compared with a table. Focus
// and icons are checked directly on the window's widgets and actions.
class tst_MainMenus : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the first init(), so the temporary config is in place
    // before any window is built.
    void initTestCase() { UseTemporaryConfig(); }
    // Qt Test calls this before every test function and every data row, on the same object, so the
    // folders and the default answer are set anew each time.
    void init()
    {
        InitFolders();
        FPrompts.DefaultAnswer = mrOk;
    }
    void cleanup() { CleanupFolders(); }

    void checkItemsShowTheirTick();
    void escapeGivesTheEditorItsKeysBack();
    void wordWrapIsACheckedToggle();
    void pasteHasAPictureOfItsOwn();
    void cutIsNoWasteBin();
    void featuresItemsTakeTheirPlaces_data();
    void featuresItemsTakeTheirPlaces();
    void mainToolBarKeepsItsButtonsInPlace();

private:
    // Pops `menu` up and draws it; the picture is kept in $QX_PICTURES as `name`.
    static QImage Shown(QMenu *menu, const QString &name);
    // How many pixels of the item's check box stand out from the box's
    // background: the tick's, or none.
    static int Ink(const QMenu *menu, const QImage &shown, const QAction *item);
};

// Returns a null image when the menu is not exposed within the wait.
QImage tst_MainMenus::Shown(QMenu *menu, const QString &name)
{
    // popup() returns at once, unlike exec(), so the test can go on and draw the open menu.
    menu->popup(QPoint(20, 20));
    if (!QTest::qWaitForWindowExposed(menu))
        return {};
    // The grab is made at the menu's device pixel ratio, which the image carries along; Ink()
    // needs it to find its pixels.
    const QImage image = menu->grab().toImage();
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty())
        image.save(QDir(folder).filePath(name));
    // Hidden again so that the open pop-up does not catch the mouse and keys of the steps that
    // follow.
    menu->hide();
    return image;
}

// Works from fixed offsets within the item's row, so it depends on where the style draws the check
// box. A change to that layout needs new offsets here.
int tst_MainMenus::Ink(const QMenu *menu, const QImage &shown, const QAction *item)
{
    // actionGeometry() takes a non-const pointer but only looks the action up, so casting the
    // const away changes nothing.
    const QRect row = menu->actionGeometry(const_cast<QAction *>(item));
    // Geometry is in logical pixels, the image in device pixels. At a ratio of 2 the point (6, 10)
    // is read at (12, 20).
    const qreal ratio = shown.devicePixelRatio();
    // Inside the frame the office look draws round a checked item's box.
    const int boxTop = row.top() + (row.height() - 16) / 2;
    // For a row at (0, 0) that is 22 high, boxTop is (22 - 16) / 2 = 3, so the box spans x 5 to 17
    // and y 5 to 16, 156 pixels in all.
    const QRect box(row.left() + 5, boxTop + 2, 13, 12);
    // Sampled one pixel inside the row, left of the box, so that the tick is measured against the
    // row's own colour whatever the palette.
    const QColor background = shown.pixelColor(QPoint(row.left() + 1, row.center().y()) * ratio);
    int ink = 0;
    // The loops include the last row and column, because QRect's bottom() and right() are top +
    // height - 1 and left + width - 1.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shown.pixelColor(QPoint(x, y) * ratio);
            // The three channel differences are added up, 765 at most. Against a background of
            // 240, 240, 240 the colour 180, 190, 200 gives 60 + 50 + 40 = 150 and does not count
            // yet; one step darker does.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 150)
                ++ink;
        }
    return ink;
}

void tst_MainMenus::checkItemsShowTheirTick()
{
    auto form = ShowForm(FormOptions());
    // One side tab hidden: its item is the unchecked one.
    form->findChild<QAction *>(QStringLiteral("ViewExp2"))->trigger();
    QMenu *tabs = form->Menu(QStringLiteral("ViewSidebarTabs"));
    const QImage shownTabs = Shown(tabs, QStringLiteral("menu-view-sidebar-tabs.png"));
    QVERIFY(!shownTabs.isNull());
    int checked = 0;
    for (const QAction *item : tabs->actions()) {
        const int ink = Ink(tabs, shownTabs, item);
        if (item->isChecked()) {
            ++checked;
            // A tick has to leave more than a few stray pixels, while an unchecked box must be
            // entirely empty.
            QVERIFY2(ink > 8, qPrintable(item->objectName()));
        } else {
            QVERIFY2(ink == 0, qPrintable(item->objectName()));
        }
    }
    // Exactly one item may be unchecked, the tab hidden above. Without this count the loop would
    // also pass if no item were checked and no tick were drawn.
    QCOMPARE(checked, tabs->actions().size() - 1);

    // Side bar and Messages are shown: ticked.
    QMenu *view = form->Menu(QStringLiteral("ViewMenu"));
    const QImage shownView = Shown(view, QStringLiteral("menu-view.png"));
    for (const char *name : {"ViewSideBar", "ViewMenuMessages"}) {
        const QAction *item = form->findChild<QAction *>(QString::fromLatin1(name));
        // The null test comes first, so a missing action fails under its name instead of crashing
        // in isChecked().
        QVERIFY2(item && item->isChecked(), name);
        QVERIFY2(Ink(view, shownView, item) > 8, name);
    }
}

void tst_MainMenus::escapeGivesTheEditorItsKeysBack()
{
    // A widget has the keyboard focus only while its window is active, so the focus checks need an
    // active window.
    auto form = ShowActiveForm(FormOptions());
    TQxMemo *memo = OpenTextFile(*form, QStringLiteral("a.txt"), QStringLiteral("one\ntwo\n"));
    QVERIFY(memo);
    QTRY_VERIFY(memo->hasFocus());
    // Serves as the probe: it is enabled while the editor has the focus and must be so again after
    // each menu closes.
    QAction *selectAll = form->Action(QStringLiteral("SelectAllAction"));
    QTRY_VERIFY(selectAll->isEnabled());
    QMenuBar *bar = form->menuBar();
    for (const char *name : {"EditMenu", "FormatMenu"}) {
        QMenu *menu = form->Menu(QString::fromLatin1(name));
        // Opened by a click, closed with Esc.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY2(menu->isVisible(), name);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY2(!menu->isVisible(), name);
        // The window is active again once its menu is gone, as a window manager makes it.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY2(memo->hasFocus(), qPrintable(QString::fromLatin1(name) + QStringLiteral(" focus: ") + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + QString::fromLatin1(QApplication::focusWidget()->metaObject()->className()) : QStringLiteral("none"))));
        // A menu bar that kept the focus would take the next keys itself.
        QVERIFY(!bar->hasFocus());
        QTRY_VERIFY2(selectAll->isEnabled(), name);
    }
    // The keys go into the text again.
    QTest::keyClick(memo, Qt::Key_X);
    // One key makes "one" into "xone": it arrived once, and the caret still stands at the start of
    // the text.
    QCOMPARE(memo->Core().CurrentLines()->Get(0), QStringLiteral("xone"));
}

void tst_MainMenus::wordWrapIsACheckedToggle()
{
    auto form = ShowActiveForm(FormOptions());
    TQxMemo *memo = OpenTextFile(*form, QStringLiteral("a.txt"), QStringLiteral("one\n"));
    QVERIFY(memo);
    QAction *item = form->findChild<QAction *>(QStringLiteral("FormatWrap"));
    QVERIFY(item);
    // It does its work at once: no "..." promising a dialog.
    QVERIFY2(!item->text().contains(QLatin1String("...")), qPrintable(item->text()));
    QVERIFY(item->isCheckable());
    QTRY_VERIFY(item->isEnabled());
    // The starting state is read, not assumed, so the test holds whichever way wrapping is set by
    // default.
    const bool before = item->isChecked();
    item->trigger();
    QTRY_COMPARE(item->isChecked(), !before);
    QMenu *format = form->Menu(QStringLiteral("FormatMenu"));
    const QImage shown = Shown(format, QStringLiteral("menu-format-wrap.png"));
    // Compares two booleans, so it asks for a tick when the item is checked and for none when it
    // is not.
    QCOMPARE(Ink(format, shown, item) > 8, item->isChecked());
    // The second trigger must lead back to the first state; an item that only switched wrapping on
    // would fail here.
    item->trigger();
    QTRY_COMPARE(item->isChecked(), before);
}

void tst_MainMenus::pasteHasAPictureOfItsOwn()
{
    auto form = ShowForm(FormOptions());
    const QIcon paste = form->Action(QStringLiteral("PasteAction"))->icon();
    // A null icon gives a null image, which differs from the tick as well and would pass the
    // comparison below.
    QVERIFY(!paste.isNull());
    // Not the style's tick of an OK button, which reads as "check".
    const QImage apply = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16).toImage();
    // Both pictures are rendered at 16 pixels, since images of different sizes are unequal
    // whatever they show.
    QVERIFY(paste.pixmap(16).toImage() != apply);
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty())
        paste.pixmap(32).save(QDir(folder).filePath(QStringLiteral("paste-icon.png")));
}

void tst_MainMenus::cutIsNoWasteBin()
{
    auto form = ShowForm(FormOptions());
    const QIcon cut = form->Action(QStringLiteral("CutAction"))->icon();
    QVERIFY(!cut.isNull());
    // The style's waste bins read as deleting.
    const QImage picture = cut.pixmap(16).toImage();
    for (const QStyle::StandardPixmap bin : {QStyle::SP_DialogDiscardButton, QStyle::SP_TrashIcon})
        QVERIFY(picture != QApplication::style()->standardIcon(bin).pixmap(16).toImage());
    // Cut and Delete must also differ from each other, not just from the style's pictures.
    QVERIFY(picture != form->Action(QStringLiteral("DeleteAction"))->icon().pixmap(16).toImage());
    if (const QString folder = qEnvironmentVariable("QX_PICTURES"); !folder.isEmpty())
        cut.pixmap(32).save(QDir(folder).filePath(QStringLiteral("cut-icon.png")));
}

// The names of a menu's items or a tool bar's buttons in order, "|" for a
// separator.
static QStringList ItemNames(QWidget *container)
{
    QStringList names;
    // Null for a menu, whose items go by their action's name. In a tool bar the button made for
    // the action gives the name, and an action without a widget falls back to its own.
    auto *bar = qobject_cast<QToolBar *>(container);
    // actions() lists hidden actions too, so a table has to name an item whether or not it is
    // visible.
    for (QAction *item : container->actions()) {
        if (item->isSeparator())
            names << QStringLiteral("|");
        else if (QWidget *button = bar ? bar->widgetForAction(item) : nullptr)
            names << button->objectName();
        else
            names << item->objectName();
    }
    return names;
}

void tst_MainMenus::featuresItemsTakeTheirPlaces_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("names");
    // Splits at single spaces, so each literal that continues on the next line must end in one, or
    // two names run together. "ToolsCmd | ToolsCfg" gives three entries, the middle one a
    // separator.
    const auto split = [](const char *text) { return QString::fromLatin1(text).split(u' '); };
    QTest::newRow("Search menu") << "SearchMenu"
                                 << split("SearchFind SearchReplace SearchAdvanced FindNextAction FindPreviousAction "
                                          "NextOccurrenceAction PreviousOccurrenceAction | mSearchBookmark1Item "
                                          "mSearchBookmark2Item | GotoLineAction MatchingBraceAction");
    QTest::newRow("Tools menu") << "ToolsMenu"
                                << split("ToolsSyntax ToolsConvert ToolsAscii ToolsColor ToolsCmd | ToolsCfg");
    QTest::newRow("Convert menu") << "ConvertMenu"
                                  << split("ConvertEncodingItem | ViewCodePageItem | ConvertToWindows ConvertToUnix "
                                           "ConvertToMac | FormatRmTags ConvertHtmlSyntax ConvertHtmlBW");
    QTest::newRow("editor pop-up") << "PopupMenu"
                                   << split("PopCut PopCopy CopyAsToClipItem PopPaste PopDelete | PopUpperCase "
                                            "PopLowerCase popCapitalize popSortAsc popSortDesc popStripTags "
                                            "popAddHtmlLineBreaks | PopFoldItem PopUnfoldItem RedrawAllFoldsAction | "
                                            "PopClose");
    QTest::newRow("Html menu") << "HtmlMenu"
                               << split("HtmlTitle HtmlBold HtmlItalics HtmlUnderline HtmlParagraph HtmlLinebreak "
                                        "HtmlComment | StripTagsAction AddHtmlLineBreaksAction | HtmlOpenImage "
                                        "HtmlOpenAnchor HtmlBody HtmlHR | HtmlMenuTextItem HtmlMenuParagraphItem "
                                        "HtmlMenuListItem HtmlMenuTableItem HtmlMenuFramesItem | HtmlCSS HtmlLorem");
    QTest::newRow("side tool bar") << "ElToolBar1"
                                   << split("LTBClose LTBOpen LTBInsert | LTBIndent LTBUnindent LTBSetBm LTBGotoBm "
                                            "LTBCommentBlock LTBSync | TBToggle");
    QTest::newRow("CSS quick bar") << "etCSSToolBar" << split("etCSSColor etCSSStyle etCSSTree etCSSFont");
}

void tst_MainMenus::featuresItemsTakeTheirPlaces()
{
    QFETCH(QString, container);
    QFETCH(QStringList, names);
    auto form = ShowForm(FormOptions());
    // The table does not say which kind a container is, so a menu of that name is tried first and
    // then a tool bar.
    QWidget *widget = form->findChild<QMenu *>(container);
    if (!widget)
        widget = form->findChild<QToolBar *>(container);
    QVERIFY(widget);
    // The whole list must match, so an item added to one of these containers has to be entered in
    // its row as well.
    QCOMPARE(ItemNames(widget), names);
}

void tst_MainMenus::mainToolBarKeepsItsButtonsInPlace()
{
    auto form = ShowForm(FormOptions());
    const QStringList names = ItemNames(form->findChild<QToolBar *>(QStringLiteral("ToolBar")));
    const QStringList start = QString::fromLatin1("TBNew TBOpen TBSave TBSaveAs | TBUndo TBRedo | TBCut TBCopy TBPaste | "
                                                  "TBFind TBCharmap tbChars tbBrowsers TBOptions |")
                                  .split(u' ');
    // Just the first 18 entries are compared, and buttons may follow them freely. A shorter bar
    // gives a shorter list and fails.
    QCOMPARE(names.mid(0, start.size()), start);
}

QTEST_MAIN(tst_MainMenus)
#include "tst_MainMenus.moc"

// The quick bar in a real main window drawn offscreen: the pop-up tag trees
// (one per kind, picks inserted with the caret placed, Ctrl and clicks
// elsewhere insert nothing), the current tab's tree by shortcut, the Html
// drop-down menus and their captions, the PHP conversion menu without its
// language keys, the character panel, the filler-text and object pickers.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/shell/Main.h"
#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/widget/QxMemo.h"
#include "html/EntityPicker.h"
#include "html/HtmlInsertCommands.h"
#include "html/PopupTree.h"
#include "html/QuickMenus.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

using qx::test::Controls;

using namespace qx;

// Drives the tag trees, drop-down menus, character panel and pickers through a real main form and
// compares the editor text afterwards. A new form is built before each test or data row and
// destroyed after it, so nothing carries over in the window. Tests open a document, refresh the
// actions with UpdateActions, trigger one and read the outcome, often through Marked, which shows
// the caret as a bar. Trees close through the event loop, so their end is awaited with QTRY_VERIFY
// before the text is compared. Dialogs are not run modally: a function put into ExecDialog
// operates them and returns the result code.
class TestQuickMenus : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachTreeOpensOncePerKind();
    void picksInsertWithTheCaretPlaced_data();
    void picksInsertWithTheCaretPlaced();
    void ctrlClosesWithoutInserting();
    void clickingElsewhereInsertsNothing();
    void categoryPickLeavesThePopupOpen();
    void currentToolTreeFollowsTheQuickBarTab();
    void dropDownMenusCarryTheirCaptions();
    void barButtonsSitWhereTheyBelong_data();
    void barButtonsSitWhereTheyBelong();
    void dropDownItemsRunTheirCommands();
    void editorCountsAsFocusedWhileNoWindowIsActive();
    void htmlMenuOrderAndAdvancedSubmenu();
    void editorPopupStripsTagsAndAddsLineBreaks();
    void phpMenuWithoutLanguageKeysStillWorks();
    void charsPanelInsertsEntitiesInTagMode();
    void charsPanelRecordsMacroKinds();
    void fillerTextCommandInsertsTheMemo();
    void objectPickerWithNoControls();
    void pictures();

private:
    TQxMemo *OpenText(const QString &name, const QString &text);
    // Looked up by object name on each call, because the form, and with it this child, is replaced
    // between tests. A pointer kept from an earlier test would dangle.
    THtmlQuickMenus *Menus() const { return FForm->findChild<THtmlQuickMenus *>(QStringLiteral("HtmlQuickMenus")); }
    // The document with "|" where the caret is.
    static QString Marked(TQxMemo &memo);
    // Opens a tree through its action, after the update pass enabled it.
    TTagTreeForm *Open(TTagTreeKind tree, const char *action);
    // The tree item with `text` under `parent` ("" at top level).
    static QTreeWidgetItem *Item(TTagTreeForm *form, const QString &parent, const QString &text);
    // Opens the panel through its action; null when the action is disabled after the update pass.
    THtmlCharsDialog *CharsPanel();
    void SavePicture(QWidget *widget, const QString &name);

    // Owns the main window. The menus, trees and panel are found through it, so pointers to them
    // are valid only until cleanup resets it.
    std::unique_ptr<TMainForm> FForm;
};

// Qt Test runs this once, ahead of the first init, so the configuration is redirected before any
// main form exists.
void TestQuickMenus::initTestCase()
{
    UseTemporaryConfig();
}

// Runs before each test and each data row. The order matters: the folders must exist before the
// language file in them can be edited, and the edit must be finished before the form is created
// with it.
void TestQuickMenus::init()
{
    InitFolders();
    // The string must equal the slot's name. If the slot is renamed and this is not, the section
    // stays in the file and that test stops at its check for an empty PHP text.
    if (QByteArray(QTest::currentTestFunction()) == "phpMenuWithoutLanguageKeysStillWorks") {
        // A language file whose [PHP] section is gone.
        const QString language = FData + QStringLiteral("/Language/eng.ini");
        QString text = QString::fromUtf8(ReadBytes(language));
        const int start = int(text.indexOf(QStringLiteral("[PHP]")));
        QVERIFY(start >= 0);
        // Finds the next section header, searching from one past the start. With start 10 and the
        // line break before the next header at 50, 41 characters are removed (10 to 50), so the
        // following "[" moves to position 10 and still begins a line. If PHP is the last section,
        // end is -1 and everything from start on goes.
        const int end = int(text.indexOf(QStringLiteral("\n["), start + 1));
        text.remove(start, end < 0 ? text.size() - start : end + 1 - start);
        QVERIFY(WriteBytes(language, text.toUtf8()));
    }
    FForm = ShowActiveForm(FormOptions());
}

// The form goes first, while the folders it was started with are still there.
void TestQuickMenus::cleanup()
{
    FForm.reset();
    CleanupFolders();
}

TQxMemo *TestQuickMenus::OpenText(const QString &name, const QString &text)
{
    return OpenTextFile(*FForm, name, text);
}

// Builds the text that results are compared with. The caret's line and column are turned into an
// offset in the document text, and a bar is inserted there: "<b></b>" with the caret at column 3
// becomes "<b>|</b>". One closing line break is dropped so that expected values can be written
// without it.
QString TestQuickMenus::Marked(TQxMemo &memo)
{
    auto &core = memo.Core();
    QString text = core.GetAllText();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    // The offset counts in the whole text, before the closing line break was cut. A caret on a
    // line after that break would lie past the end of the shortened string, and QString::insert
    // would then fill the gap with spaces, so such a result would not match.
    const qint64 caret = core.EditView().PosToOffset(
        {core.EditView().Selection().CaretLine, core.EditView().Selection().CaretCol});
    return text.insert(int(caret), QLatin1Char('|'));
}

// Returns null if the window cannot be activated or the action is missing or disabled, so callers
// check the pointer before using the tree. It goes through the action rather than calling
// OpenTree, which also tests that the action is enabled and connected.
TTagTreeForm *TestQuickMenus::Open(TTagTreeKind tree, const char *action)
{
    // The offscreen platform gives the activation back to no window when a
    // pop-up closes; a desktop gives it to the main window.
    if (!QApplication::activeWindow()) {
        FForm->activateWindow();
        if (!QTest::qWaitForWindowActive(FForm.get()))
            return nullptr;
        // Focus goes back to the editor before UpdateActions runs, since the state of the actions
        // may depend on the editor holding the caret.
        if (TQxMemo *memo = FForm->ActiveMemo())
            memo->setFocus();
    }
    Menus()->UpdateActions();
    QAction *a = FForm->Action(QString::fromLatin1(action));
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    return Menus()->TreeForm(tree);
}

// The search covers the whole tree, so one text can match at several places; the parent decides
// which is meant. With "a" and "href" only an href directly below a node called a is taken, and
// with an empty parent a top-level node is. The first match is returned, or null if there is none.
QTreeWidgetItem *TestQuickMenus::Item(TTagTreeForm *form, const QString &parent, const QString &text)
{
    const auto found = form->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : found)
        if ((parent.isEmpty() && !item->parent()) || (item->parent() && item->parent()->text(0) == parent))
            return item;
    return nullptr;
}

THtmlCharsDialog *TestQuickMenus::CharsPanel()
{
    Menus()->UpdateActions();
    QAction *chars = FForm->Action(QStringLiteral("HtmlCharsAction"));
    if (!chars->isEnabled())
        return nullptr;
    chars->trigger();
    return FForm->findChild<THtmlCharsDialog *>();
}

// Writes to the folder named by QX_PICTURE_DIR, or to the test's own folder when the variable is
// unset or empty. A failed save marks the test as failed, but QVERIFY only leaves this helper, so
// the calling test goes on.
void TestQuickMenus::SavePicture(QWidget *widget, const QString &name)
{
    QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    if (folder.isEmpty())
        folder = Path(QString());
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name));
}

void TestQuickMenus::eachTreeOpensOncePerKind()
{
    QVERIFY(OpenText(QStringLiteral("page.html"), QString()));
    TTagTreeForm *html = Open(TTagTreeKind::Html, "OpenHtmlTreeAction");
    QVERIFY(html);
    QVERIFY(html->isVisible());
    QVERIFY(qobject_cast<THtmlTreeForm *>(html));
    // Pins the number of top-level nodes; adding or removing an element in the HTML tree means
    // changing it.
    QCOMPARE(html->TreeView1->topLevelItemCount(), 108);
    // Placed 4 pixels below its tool button.
    auto *button = FForm->findChild<QToolButton *>(QStringLiteral("etHtmlTree"));
    // The position is in global coordinates, as the tree is a window of its own. For a button 22
    // pixels high the tree's top edge is 26 pixels below the button's.
    QCOMPARE(html->pos(), button->mapToGlobal(QPoint(0, button->height() + 4)));
    // A second click while it is open does nothing.
    Menus()->OpenTree(TTagTreeKind::Html);
    QCOMPARE(Menus()->TreeForm(TTagTreeKind::Html), html);
    QCOMPARE(FForm->findChildren<TTagTreeForm *>().size(), 1);
    // Another kind may be open at the same time.
    Menus()->OpenTree(TTagTreeKind::Css);
    QVERIFY(qobject_cast<TCSSTreeForm *>(Menus()->TreeForm(TTagTreeKind::Css)));
    QCOMPARE(Menus()->TreeForm(TTagTreeKind::Html), html);
    Menus()->TreeForm(TTagTreeKind::Css)->RequestClose();
    html->RequestClose();
    // RequestClose does not remove the form at once. The list of children becomes empty only after
    // events have been processed, hence the wait.
    QTRY_VERIFY(FForm->findChildren<TTagTreeForm *>().isEmpty());
    // Every kind opens its own form; the JavaScript tree by action and by button.
    const std::tuple<TTagTreeKind, const char *, const char *> kinds[] = {
        {TTagTreeKind::Php, "phpOpenTreeAction", "PHPTreeForm"},
        {TTagTreeKind::Script, "scriptOpenTreeAction", "ScriptTreeForm"},
        {TTagTreeKind::Xslt, "xslOpenTreeAction", "XSLTTreeForm"}};
    for (const auto &[kind, action, name] : kinds) {
        TTagTreeForm *form = Open(kind, action);
        QVERIFY2(form, action);
        QCOMPARE(form->objectName(), QString::fromLatin1(name));
        form->RequestClose();
        // Waits for this tree to be gone before the next kind is opened, so that each pass starts
        // without a pop-up on screen.
        QTRY_VERIFY(!Menus()->TreeForm(kind));
    }
    Controls(FForm).etPageControl()->setCurrentWidget(Controls(FForm).etScript());
    FForm->ActiveMemo()->setFocus();
    Menus()->UpdateActions();
    // QAbstractButton::click does nothing on a disabled button. That is why the Script tab is
    // chosen, the editor focused and the actions updated before it.
    FForm->findChild<QToolButton *>(QStringLiteral("etScriptTree"))->click();
    QVERIFY(Menus()->TreeForm(TTagTreeKind::Script));
}

void TestQuickMenus::picksInsertWithTheCaretPlaced_data()
{
    // The kind travels as an int and is cast back in the test, which saves declaring the enum as a
    // metatype.
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("result"); // the document, "|" at the caret
    // The attribute brings its element along: the selected x becomes the content of the new tag,
    // while the caret goes between the quotes to take the value.
    QTest::newRow("html attribute") << int(TTagTreeKind::Html) << "OpenHtmlTreeAction" << "a" << "href"
                                    << "<a href=\"|\">x</a>";
    // Here the caret ends up behind the wrapped text instead of inside an attribute.
    QTest::newRow("html element") << int(TTagTreeKind::Html) << "OpenHtmlTreeAction" << "" << "b" << "<b>x|</b>";
    QTest::newRow("css property") << int(TTagTreeKind::Css) << "OpenCSSTreeAction" << "" << "color" << "color: |;";
    QTest::newRow("php function") << int(TTagTreeKind::Php) << "phpOpenTreeAction" << "String Functions" << "strlen()"
                                  << "strlen(|)";
    // The inserted text is not just the node's label: "document." is put in front, and the caret
    // lands between the quotes of the argument.
    QTest::newRow("script member") << int(TTagTreeKind::Script) << "scriptOpenTreeAction" << "DOM Document"
                                   << "createElement(\"\")" << "document.createElement(\"|\")";
    QTest::newRow("xslt attribute") << int(TTagTreeKind::Xslt) << "xslOpenTreeAction" << "value-of /"
                                    << "select=\"\"" << "<xsl:value-of select=\"|\" />";
}

void TestQuickMenus::picksInsertWithTheCaretPlaced()
{
    QFETCH(int, tree);
    QFETCH(QString, action);
    QFETCH(QString, parent);
    QFETCH(QString, node);
    QFETCH(QString, result);
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("x"));
    QVERIFY(memo);
    memo->Core().EditView().SelectAll();
    // Tells the rows that wrap the selection from those that insert into nothing. Only the two
    // HTML results contain ">x"; in the others the x is deleted first, so the document is empty
    // when the tree opens. A new row that wraps must have ">x" in its result, or it will run on an
    // empty document.
    const bool wraps = result.contains(QLatin1String(">x"));
    if (!wraps)
        TQxEditOps::SetSelText(memo->Core(), QString());
    TTagTreeForm *form = Open(TTagTreeKind(tree), qPrintable(action));
    QVERIFY(form);
    QTreeWidgetItem *item = Item(form, parent, node);
    QVERIFY(item);
    // Enter on the selected node acts as a double click.
    form->TreeView1->setCurrentItem(item);
    QTest::keyClick(form->TreeView1, Qt::Key_Return);
    // The tree has to be gone before the text is read, because the pick is completed as the pop-up
    // closes.
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind(tree)));
    QCOMPARE(Marked(*memo), result);
    // One undo step takes the whole insertion back.
    memo->Core().UndoList().Undo();
    QCOMPARE(memo->Core().GetAllText().remove(QStringLiteral("\r\n")),
             wraps ? QStringLiteral("x") : QString());
}

void TestQuickMenus::ctrlClosesWithoutInserting()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    TTagTreeForm *form = Open(TTagTreeKind::Html, "OpenHtmlTreeAction");
    QVERIFY(form);
    // A node is made current so that there is something that could be inserted; otherwise
    // unchanged text would prove nothing about Ctrl.
    form->TreeView1->setCurrentItem(Item(form, QString(), QStringLiteral("b")));
    QTest::keyClick(form->TreeView1, Qt::Key_Control);
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Html));
    QCOMPARE(memo->Core().GetAllText().remove(QStringLiteral("\r\n")), QStringLiteral("abc"));
    // A later click opens a fresh tree.
    memo->setFocus();
    TTagTreeForm *again = Open(TTagTreeKind::Html, "OpenHtmlTreeAction");
    QVERIFY(again);
    // ResultText and FClosing describe one run of a tree. If the closed form were reused with its
    // old state, the new pop-up could insert a stale pick or count as closing already.
    QVERIFY(again->ResultText.isEmpty());
    QVERIFY(!again->FClosing);
}

void TestQuickMenus::clickingElsewhereInsertsNothing()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    TTagTreeForm *form = Open(TTagTreeKind::Css, "OpenCSSTreeAction");
    QVERIFY(form);
    // A press outside a pop-up closes it.
    QTest::mousePress(form, Qt::LeftButton, {}, QPoint(-50, -50));
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Css));
    QCOMPARE(memo->Core().GetAllText().remove(QStringLiteral("\r\n")), QStringLiteral("abc"));
}

void TestQuickMenus::categoryPickLeavesThePopupOpen()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.php"), QString());
    QVERIFY(memo);
    TTagTreeForm *php = Open(TTagTreeKind::Php, "phpOpenTreeAction");
    QVERIFY(php);
    // PickItem is called directly, so the outcome depends only on the node. A PHP category only
    // groups functions and has nothing to insert, so the pop-up stays open for a choice below it.
    php->PickItem(Item(php, QString(), QStringLiteral("Array Functions")));
    QVERIFY(php->isVisible());
    QVERIFY(!php->FClosing);
    php->RequestClose();
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Php));
    // The XSLT functions group closes without inserting.
    memo->setFocus();
    TTagTreeForm *xslt = Open(TTagTreeKind::Xslt, "xslOpenTreeAction");
    QVERIFY(xslt);
    xslt->PickItem(Item(xslt, QString(), QStringLiteral("{Functions}")));
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Xslt));
    QVERIFY(memo->Core().GetAllText().remove(QStringLiteral("\r\n")).isEmpty());
}

void TestQuickMenus::currentToolTreeFollowsTheQuickBarTab()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.xsl"), QString());
    QVERIFY(memo);
    QAction *current = FForm->Action(QStringLiteral("OpenCurrentToolTreeAction"));
    // The page chosen here decides which tree the action opens: with the XSLT page in front it
    // must be the XSLT tree and not the HTML one.
    Controls(FForm).etPageControl()->setCurrentWidget(Controls(FForm).etXSLT());
    memo->setFocus();
    Menus()->UpdateActions();
    QVERIFY(current->isEnabled());
    current->trigger();
    QVERIFY(Menus()->TreeForm(TTagTreeKind::Xslt));
    QVERIFY(!Menus()->TreeForm(TTagTreeKind::Html));
    Menus()->TreeForm(TTagTreeKind::Xslt)->RequestClose();
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Xslt));
    // Through a keyboard shortcut given to the action, typed in the editor.
    FForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
    memo->setFocus();
    Menus()->UpdateActions();
    current->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+T")));
    QTest::keyClick(memo, Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier);
    QTRY_VERIFY(Menus()->TreeForm(TTagTreeKind::Xslt));
    Menus()->TreeForm(TTagTreeKind::Xslt)->RequestClose();
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Xslt));
    // A disabled tree button: nothing opens.
    Controls(FForm).etPageControl()->setCurrentWidget(Controls(FForm).etCSS());
    memo->setFocus();
    Menus()->UpdateActions();
    // Disabled after the update pass, since another pass could enable it again. The handler is
    // then called directly: it must respect the state of the CSS tree's own action, and it opens
    // the tree as soon as that is enabled again.
    FForm->Action(QStringLiteral("OpenCSSTreeAction"))->setEnabled(false);
    Menus()->OpenCurrentToolTreeActionExecute();
    QVERIFY(!Menus()->TreeForm(TTagTreeKind::Css));
    FForm->Action(QStringLiteral("OpenCSSTreeAction"))->setEnabled(true);
    Menus()->OpenCurrentToolTreeActionExecute();
    QVERIFY(Menus()->TreeForm(TTagTreeKind::Css));
}

void TestQuickMenus::barButtonsSitWhereTheyBelong_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    // Two buttons on different bars share HtmlStyleAction, so they have one state and one command
    // between them.
    QTest::newRow("style sheet on the Html tab") << "etHtmlToolBar" << "tbCSS" << "HtmlStyleAction";
    QTest::newRow("style sheet on the CSS tab") << "etCSSToolBar" << "etCSSStyle" << "HtmlStyleAction";
    QTest::newRow("colour picker on the Html tab") << "etHtmlToolBar" << "TBColor" << "OpenColorsAction";
    QTest::newRow("filler text on the Html tab") << "etHtmlToolBar" << "tbLorem" << "OpenLoremIpsumAction";
    QTest::newRow("character panel on the main bar") << "ToolBar" << "tbChars" << "HtmlCharsAction";
}

void TestQuickMenus::barButtonsSitWhereTheyBelong()
{
    QFETCH(QString, bar);
    QFETCH(QString, button);
    QFETCH(QString, action);
    const QList<QToolButton *> found = FForm->findChildren<QToolButton *>(button);
    // Exactly one button may carry the name. A duplicate on another bar would make a lookup by
    // name depend on the order of the children.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->parent()->objectName(), bar);
    QCOMPARE(found.first()->defaultAction(), FForm->Action(action));
}

void TestQuickMenus::dropDownMenusCarryTheirCaptions()
{
    QVERIFY(OpenText(QStringLiteral("page.html"), QString()));
    Menus()->UpdateActions();
    // The counts include separators, as QMenu::actions returns them as well. Adding a separator
    // therefore changes the number just as a new item does.
    const std::tuple<const char *, const char *, QMenu *, int> menus[] = {
        {"HtmlQuickMenuAction", "tbQuickHtml", Menus()->ElPopupMenuQuickTags, 13},
        {"HtmlTextMenuAction", "tbTextHtml", Menus()->ElPopupMenuTextTags, 10},
        {"HtmlListMenuAction", "tbListHtml", Menus()->ElPopupMenuListTags, 11},
        {"HtmlParagraphAction", "tbParagraphHtml", Menus()->ElPopupMenuParagraphTags, 16},
        {"HtmlTableMenuAction", "tbTableHtml", Menus()->ElPopupMenuTableTags, 7},
        {"HtmlFramesAction", "tbFrameHtml", Menus()->ElPopupMenuFrameTags, 15}};
    for (const auto &[action, button, menu, count] : menus) {
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), count);
        auto *b = FForm->findChild<QToolButton *>(QString::fromLatin1(button));
        // The button must drop the very menu object that the member points to, not another one
        // with the same items.
        QVERIFY2(b && b->menu() == menu, button);
        // Captions are set afresh each time the menu drops.
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                item->setText(QStringLiteral("stale"));
        FForm->Action(QString::fromLatin1(action))->trigger();
        QTRY_VERIFY2(menu->isVisible(), action);
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            QVERIFY2(!item->text().isEmpty() && item->text() != QLatin1String("stale"), qPrintable(item->objectName()));
        }
        menu->hide();
    }
    // The language file's own caption wins over the built-in one.
    QCOMPARE(Menus()->ElPopupMenuQuickTags->findChild<QAction *>(QStringLiteral("HtmlQuickTitle"))->text(),
             FForm->Text(QStringLiteral("Html"), QStringLiteral("101"), QStringLiteral("Title")));
    // The left-aligned paragraph item of the main menu and the paragraph item of the quick menu
    // must read the same.
    QCOMPARE(FForm->findChild<QAction *>(QStringLiteral("HtmlPLeft"))->text(),
             Menus()->ElPopupMenuParagraphTags->findChild<QAction *>(QStringLiteral("HtmlParaP"))->text());
}

void TestQuickMenus::dropDownItemsRunTheirCommands()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    const std::pair<const char *, const char *> items[] = {
        {"HtmlQuickBold", "<b>|</b>"},
        {"HtmlTextSup", "<sup>|</sup>"},
        {"HtmlParaPCenter", "<p align=\"center\">|</p>"},
        {"HtmlParaAbbr", "<abbr title=\"|\"></abbr>"},
        {"HtmlTableCell", "<td>|</td>"},
        {"HtmlFramesNoframe", "<noframes>|</noframes>"}};
    for (const auto &[name, result] : items) {
        // Empties the document before each item, so the compared text holds only what that item
        // inserted.
        memo->Core().EditView().SelectAll();
        TQxEditOps::SetSelText(memo->Core(), QString());
        memo->setFocus();
        Menus()->UpdateActions();
        // The insert commands have an update pass of their own besides that of the menus. Both are
        // run, because QAction::trigger has no effect on a disabled item.
        FForm->findChild<THtmlInsertCommands *>()->UpdateActions();
        auto *item = FForm->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(item, name);
        item->trigger();
        // Most items leave the caret between the tags; the abbr item leaves it in the title
        // attribute, which has to be filled in first.
        QCOMPARE(Marked(*memo), QString::fromUtf8(result));
    }
}

void TestQuickMenus::phpMenuWithoutLanguageKeysStillWorks()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.php"), QStringLiteral("abc"));
    QVERIFY(memo);
    // Confirms the setup made in init: with an empty default, an empty answer means that the key
    // is really missing.
    QVERIFY(FForm->Text(QStringLiteral("PHP"), QStringLiteral("001"), QString()).isEmpty());
    auto *commands = FForm->findChild<THtmlInsertCommands *>();
    QMenu *menu = commands->ElPhpToMenu;
    commands->ApplyPhpToCaptions();
    // Without the keys the captions are empty. The item is therefore found by object name below,
    // and its command must work without depending on the caption.
    for (QAction *item : menu->actions())
        QVERIFY(item->text().isEmpty());
    memo->Core().EditView().SelectAll();
    menu->findChild<QAction *>(QStringLiteral("phpToEcho"))->trigger();
    // The selected text is put in quotes, and the caret stays inside them, before the closing
    // quote.
    QCOMPARE(Marked(*memo), QStringLiteral("echo \"abc|\";"));
}

void TestQuickMenus::charsPanelInsertsEntitiesInTagMode()
{
    TQxMemo *html = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(html);
    QVERIFY(html->Core().Document().Syntax().TagMode);
    THtmlCharsDialog *panel = CharsPanel();
    QVERIFY(panel);
    QVERIFY(Controls(FForm).ElMessagePageControl()->isVisible());
    QCOMPARE(Controls(FForm).ElMessagePageControl()->currentIndex(), 3);
    QCOMPARE(panel->PageControl->currentIndex(), 0);
    QCOMPARE(panel->StringGrid(1)->columnCount(), 21);
    QCOMPARE(panel->StringGrid(5)->columnCount(), 28);
    // Clicks on the cells: © (1/13), À (1/36), € (4/10), a blank cell (1/38).
    auto click = [panel](int grid, int index) {
        QTableWidget *table = panel->StringGrid(grid);
        const int columns = table->columnCount();
        const QRect rect = table->visualRect(table->model()->index(index / columns, index % columns));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    };
    // The page holding the grid is brought to the front first, so that the cells are laid out and
    // can be clicked; grid 4 is on page 3.
    panel->PageControl->setCurrentIndex(0);
    click(1, 13);
    click(1, 36);
    click(1, 38);
    panel->PageControl->setCurrentIndex(3);
    click(4, 10);
    QCOMPARE(Marked(*html), QStringLiteral("&copy;&#192;&#8364;|"));
    // A click moves the focus into the panel, so it has to be handed back for typing to go on in
    // the editor.
    QVERIFY(html->hasFocus());

    TQxMemo *text = OpenText(QStringLiteral("notes.txt"), QString());
    QVERIFY(text);
    QVERIFY(!text->Core().Document().Syntax().TagMode);
    // SelectCell takes grid, column and row, in that order. Outside tag mode the characters
    // themselves are inserted instead of entities. The last call reaches cell 38 as column 17, row
    // 1.
    panel->SelectCell(1, 13, 0);
    panel->SelectCell(2, 0, 0);
    panel->SelectCell(1, 4, 0);
    panel->SelectCell(1, 38 % 21, 38 / 21);
    QCOMPARE(Marked(*text), QStringLiteral("\u00A9\u00C0 |"));
}

void TestQuickMenus::charsPanelRecordsMacroKinds()
{
    TQxMemo *html = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(html);
    THtmlCharsDialog *panel = CharsPanel();
    QVERIFY(panel);
    html->Core().Macros().Clear();
    // Only the three picks fall between switching recording on and off. The deletion before the
    // replay comes later and so does not become a step.
    html->Core().EditOptions().MacroRecording = true;
    panel->SelectCell(1, 13, 0); // tag mode: kind 1, the entity
    // Switches the mode in the same document, so the same cell is recorded once as an entity and
    // once as a plain character in one macro.
    html->Core().SetTagMode(false);
    panel->SelectCell(1, 13, 0); // grid 1 outside tag mode: kind 0
    panel->SelectCell(3, 0, 0);  // other grids: kind 1
    html->Core().EditOptions().MacroRecording = false;
    const std::tuple<int, QString> expected[] = {
        {1, QStringLiteral("&copy;")}, {0, QStringLiteral("\u00A9")}, {1, QStringLiteral("+")}};
    QCOMPARE(html->Core().Macros().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Kind and value start at -1, which is not expected for any step, so a GetStep that leaves
        // them untouched fails the comparison.
        int kind = -1;
        std::int32_t value = -1;
        QString stepText;
        html->Core().Macros().GetStep(i, kind, value, stepText);
        QCOMPARE(kind, std::get<0>(expected[i]));
        QCOMPARE(value, 0);
        QCOMPARE(stepText, std::get<1>(expected[i]));
    }
    // Played back, the steps make the same insertions.
    const QString recorded = html->Core().GetAllText();
    html->Core().EditView().SelectAll();
    TQxEditOps::SetSelText(html->Core(), QString());
    QVERIFY(TQxMacroPlayer::Replay(html->Core(), html->Core().Macros()));
    QCOMPARE(html->Core().GetAllText(), recorded);
    QCOMPARE(recorded.left(8), QStringLiteral("&copy;\u00A9+"));
}

void TestQuickMenus::fillerTextCommandInsertsTheMemo()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    QString shown;
    // Stands in for the modal run, which would block the test. The dialog is shown, set to three
    // words and filled by its Create button, and its text is kept for comparison with the
    // document.
    Menus()->ExecDialog = [&shown](QDialog &dialog) {
        dialog.show();
        auto *count = dialog.findChild<QSpinBox *>(QStringLiteral("Edit1"));
        count->setValue(3);
        dialog.findChild<QPushButton *>(QStringLiteral("btnCreate"))->click();
        shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
        // QVERIFY returns without a value and so cannot be used in a function returning int. A
        // wrong label is reported through the text instead, which then fails the check for the
        // "Lorem Ipsum" beginning.
        if (dialog.findChild<QLabel *>(QStringLiteral("TntLabel1"))->text() != QLatin1String("Words:"))
            shown = QStringLiteral("words label missing");
        return int(QDialog::Accepted);
    };
    Menus()->UpdateActions();
    QVERIFY(FForm->Action(QStringLiteral("HtmlLoremAction"))->isEnabled());
    FForm->Action(QStringLiteral("HtmlLoremAction"))->trigger();
    QVERIFY(shown.startsWith(QLatin1String("Lorem Ipsum ")));
    // Three words are separated by two spaces.
    QCOMPARE(shown.count(QLatin1Char(' ')), 2);
    QCOMPARE(memo->Core().GetAllText().remove(QStringLiteral("\r\n")), shown);
    // Cancel inserts nothing.
    Menus()->ExecDialog = [](QDialog &) { return int(QDialog::Rejected); };
    memo->setFocus();
    Menus()->UpdateActions();
    FForm->Action(QStringLiteral("OpenLoremIpsumAction"))->trigger();
    // The text is still the one from the first run, so the second dialog neither added to it nor
    // replaced it.
    QCOMPARE(memo->Core().GetAllText().remove(QStringLiteral("\r\n")), shown);
}

void TestQuickMenus::objectPickerWithNoControls()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    // The attribute lines in the expected text are indented by two spaces, in line with this tab
    // size.
    memo->Core().SetTabSize(2);
    int listed = -1;
    Menus()->ExecDialog = [&listed](QDialog &dialog) {
        listed = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count();
        dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        // Passes on what the OK button set, so the test also notices if the button does not accept
        // the dialog.
        return dialog.result();
    };
    Menus()->UpdateActions();
    QAction *action = FForm->Action(QStringLiteral("scriptOpenActiveXAction"));
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(listed, 0);
    // With nothing to choose from, OK still inserts the element: id is empty and classid holds
    // only its prefix.
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("<object\r\n  id=\"\"\r\n  classid=\"clsid:\"\r\n  width=\"120\"\r\n  "
                            "height=\"100\">\r\n</object>\r\n"));

    // A control registered in the window's store is listed and chosen.
    {
        // The store lives only in this block and is flushed in it, so the entry is written out
        // before the picker looks for controls.
        platform::TRegistryStore store(FRegistry);
        const QString key = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{1234}");
        store.WriteString(key, QStringLiteral("@"), QStringLiteral("Gauge"));
        store.WriteString(key + QStringLiteral("\\Control"), QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY(store.Flush().isEmpty());
    }
    memo->Core().EditView().SelectAll();
    TQxEditOps::SetSelText(memo->Core(), QString());
    Menus()->ExecDialog = [&listed](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        listed = list->count();
        list->setCurrentRow(0);
        // An emptied field leaves its attribute out altogether; the result has no height, not an
        // empty one.
        dialog.findChild<QLineEdit *>(QStringLiteral("txtHeight"))->clear();
        dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        return dialog.result();
    };
    memo->setFocus();
    Menus()->UpdateActions();
    action->trigger();
    QCOMPARE(listed, 1);
    // The registered name becomes the id, and the key {1234} gives clsid:1234, without the braces.
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("<object\r\n  id=\"Gauge\"\r\n  classid=\"clsid:1234\"\r\n  "
                            "width=\"120\">\r\n</object>\r\n"));
}

void TestQuickMenus::htmlMenuOrderAndAdvancedSubmenu()
{
    // Lists a menu as object names, with "-" for a separator. For a submenu the name of the QMenu
    // is used, since the entry in the parent is only the action that opens it. Order and grouping
    // are thus checked in one comparison.
    auto names = [](const QMenu *menu) {
        QStringList out;
        for (const QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
        return out;
    };
    QCOMPARE(names(Controls(FForm).HtmlMenu()),
             (QStringList{"HtmlTitle", "HtmlBold", "HtmlItalics", "HtmlUnderline", "HtmlParagraph", "HtmlLinebreak",
                          "HtmlComment", "-", "StripTagsAction", "AddHtmlLineBreaksAction", "-", "HtmlOpenImage",
                          "HtmlOpenAnchor", "HtmlBody", "HtmlHR", "-", "HtmlMenuText", "HtmlMenuParagraph",
                          "HtmlMenuList", "HtmlMenuTable", "HtmlMenuFrames", "-", "HtmlCSS", "HtmlLorem"}));
    auto *advanced = FForm->findChild<QMenu *>(QStringLiteral("HtmlMenuFrames"));
    // The object is named after frames, but its title is Advanced, and it also holds forms, meta
    // and validation. Look it up by name, not by title.
    QCOMPARE(advanced->title(), QStringLiteral("Advanced"));
    QCOMPARE(names(advanced),
             (QStringList{"HtmlFrameset", "HtmlFrame", "HtmlNoframes", "HtmlFrameEditor", "-", "HtmlForm", "HtmlInput",
                          "HtmlTextarea", "HtmlSelect", "HtmlButton", "-", "HtmlMeta", "-", "HtmlValidate",
                          "HtmlAdvTidy"}));
    QCOMPARE(names(FForm->findChild<QMenu *>(QStringLiteral("HtmlMenuText"))),
             (QStringList{"HtmlEmphasis", "HtmlStrongEmphasis", "HtmlCite", "HtmlSamp", "HtmlCode", "HtmlStrike",
                          "HtmlBig", "HtmlSmall", "HtmlSuper", "HtmlSub"}));
    QCOMPARE(names(FForm->findChild<QMenu *>(QStringLiteral("HtmlMenuParagraph"))),
             (QStringList{"HtmlPre", "-", "HtmlPLeft", "HtmlPCenter", "HtmlPRight", "-", "HtmlDiv", "HtmlDivCenter",
                          "HtmlDivRight", "-", "HtmlFont", "HtmlFontPlus", "HtmlFontMinus", "-", "HtmlAbbr",
                          "HtmlAcronym"}));
    QCOMPARE(names(FForm->findChild<QMenu *>(QStringLiteral("HtmlMenuList"))),
             (QStringList{"HtmlList", "-", "HtmlUL", "HtmlOL", "HtmlLI", "-", "Htmldeflist", "HtmlDT", "HtmlDD", "-",
                          "HtmlListMenus"}));
    QCOMPARE(names(FForm->findChild<QMenu *>(QStringLiteral("HtmlMenuTable"))),
             (QStringList{"HtmlTableEditor", "-", "HtmlTable", "HtmlCaption", "HtmlHeader", "HtmlRow", "HtmlCell"}));
    Controls(FForm).HtmlMenu()->popup(FForm->mapToGlobal(QPoint(200, 40)));
    // The menu must be on screen before it is grabbed for the picture.
    QTRY_VERIFY(Controls(FForm).HtmlMenu()->isVisible());
    SavePicture(Controls(FForm).HtmlMenu(), QStringLiteral("html-menu.png"));
    Controls(FForm).HtmlMenu()->hide();
}

void TestQuickMenus::editorPopupStripsTagsAndAddsLineBreaks()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("<p>one</p>\n<b>two</b>"));
    QVERIFY(memo);
    QMenu *popup = FForm->Menu(QStringLiteral("PopupMenu"));
    auto *strip = popup->findChild<QAction *>(QStringLiteral("popStripTags"));
    auto *breaks = popup->findChild<QAction *>(QStringLiteral("popAddHtmlLineBreaks"));
    QVERIFY(strip && breaks);
    // findChild also searches nested children, so this makes sure that both entries are in the
    // pop-up itself.
    QVERIFY(popup->actions().contains(strip) && popup->actions().contains(breaks));
    QCOMPARE(strip->text(), QStringLiteral("Strip Tags"));
    QCOMPARE(breaks->text(), QStringLiteral("Add HTML Line Breaks"));
    // They follow their commands: no selection, nothing to do.
    QTRY_VERIFY(!strip->isEnabled());
    memo->Core().EditView().SelectAll();
    // The items change state in a later update pass, not during SelectAll, so the test waits for
    // it.
    QTRY_VERIFY(strip->isEnabled() && breaks->isEnabled());
    popup->popup(memo->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY(popup->isVisible());
    SavePicture(popup, QStringLiteral("editor-popup.png"));
    popup->hide();
    breaks->trigger();
    // The break is added at the end of both lines, the last one included. The document was given
    // with a bare line feed but is read back with CR LF.
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("<p>one</p><br />\r\n<b>two</b><br />\r\n"));
    // Selects everything again so that the strip command also covers the breaks just added. They
    // are tags too and are gone from the next result.
    memo->Core().EditView().SelectAll();
    QTRY_VERIFY(strip->isEnabled());
    strip->trigger();
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("one\r\ntwo\r\n"));
}

void TestQuickMenus::pictures()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("<p>Some <b>bold</b> text</p>"));
    QVERIFY(memo);
    FForm->resize(1000, 700);
    // Lets the new size be laid out and painted before pictures are taken; the fixed size keeps
    // them comparable between runs.
    QTest::qWait(50);
    TTagTreeForm *tree = Open(TTagTreeKind::Script, "scriptOpenTreeAction");
    QVERIFY(tree);
    QTreeWidgetItem *document = Item(tree, QString(), QStringLiteral("DOM Document"));
    tree->TreeView1->expandItem(document);
    tree->TreeView1->setCurrentItem(document->child(2));
    QTest::qWait(50);
    SavePicture(tree, QStringLiteral("tag-tree.png"));
    // The tree is closed before the panel is opened, so it does not cover the window in the next
    // pictures.
    tree->RequestClose();
    QTRY_VERIFY(!Menus()->TreeForm(TTagTreeKind::Script));

    THtmlCharsDialog *panel = CharsPanel();
    QVERIFY(panel);
    QTest::qWait(50);
    SavePicture(FForm.get(), QStringLiteral("chars-window.png"));
    SavePicture(panel, QStringLiteral("chars-panel.png"));
    panel->PageControl->setCurrentIndex(4);
    QTest::qWait(20);
    SavePicture(panel, QStringLiteral("chars-panel-ascii.png"));

    // The panel may have taken the focus, so it is given back before the update pass that enables
    // the menu's action.
    memo->setFocus();
    Menus()->UpdateActions();
    FForm->Action(QStringLiteral("HtmlParagraphAction"))->trigger();
    QTRY_VERIFY(Menus()->ElPopupMenuParagraphTags->isVisible());
    SavePicture(Menus()->ElPopupMenuParagraphTags, QStringLiteral("quick-menu.png"));
    SavePicture(Controls(FForm).etPageControl(), QStringLiteral("quick-bar.png"));
    Menus()->ElPopupMenuParagraphTags->hide();
}

// A window that has come up but is not active yet (the window manager has
// not handed it the focus) shows its commands as they will stay: the editor
// its window gives the keys to counts as holding the caret, another does not;
// once a window of the program is active, only the real focus counts.
void TestQuickMenus::editorCountsAsFocusedWhileNoWindowIsActive()
{
    QWidget window;
    auto *focused = new TQxMemo(&window);
    auto *other = new TQxMemo(&window);
    focused->setFocus();
    window.show();
    // Brings about the state to be tested: the window is visible, but the application has no
    // active window.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::activeWindow());
    // A window remembers which of its widgets gets the keys even while it is inactive. This is
    // what lets the two editors be told apart here.
    QCOMPARE(window.focusWidget(), focused);
    QVERIFY(MemoHoldsCaret(*focused));
    QVERIFY(MemoFocusedInItsWindow(*focused));
    QVERIFY(!MemoHoldsCaret(*other));
    QVERIFY(!MemoFocusedInItsWindow(*other));

    QWidget front;
    front.show();
    // Once another window of the program is active, being first in line for the keys in its own
    // window is no longer enough.
    QApplication::setActiveWindow(&front);
    QVERIFY(QApplication::activeWindow() == &front);
    QVERIFY(!MemoFocusedInItsWindow(*focused));
}

// QTEST_MAIN creates a full application object, which the widgets and windows used here require.
QTEST_MAIN(TestQuickMenus)
#include "tst_QuickMenus.moc"

/*
 * Gives the Html quick bar its drop-down menus and runs the tag trees and pickers that put text
 * into the active editor. Install builds menus and buttons from static tables and connects the
 * host's actions, and has to run before the caption methods, which use the menus it makes. A
 * chosen menu item goes through RunItem to a host action or, failing that, to an insert command of
 * the same name. A tree's pick comes back through TreeClosed when its pop-up closes. A timer keeps
 * the enabled state of the actions in step with focus and editor state.
 */
#include "html/QuickMenus.h"
#include "html/HtmlCommandTable.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/widget/QxMemo.h"
#include "html/FillerText.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsert.h"
#include "html/HtmlInsertCommands.h"
#include "html/ObjectPicker.h"
#include "html/PopupTree.h"
#include "platform/Registry.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qx {

// One item of a drop-down menu: its name, the action or insert command it
// runs, its language key in section "Html" and its built-in caption. A row
// without a name is a separator.
struct THtmlQuickMenus::TMenuItem
{
    // Also the object name of the menu's QAction, by which captions and enabled states find it
    // again, so it must be unique within its menu.
    const char *Name;
    // Resolved by name when the item runs, so a row needs no pointer to an action.
    const char *Target;
    const char *Key;
    // Shown until the language texts are applied, and passed along as the default for that lookup.
    const char *Caption;
};

namespace {

using TItem = THtmlQuickMenus::TMenuItem;

// Tables by menu. Targets that are not actions are insert commands run by name.
const TItem QuickTags[] = {
    {"HtmlQuickTitle", cmd::html::InsertTitle, "101", "Title"},
    {"HtmlQuickBold", cmd::html::InsertBold, "102", "Bold"},
    {"HtmlQuickItalic", cmd::html::InsertItalics, "103", "Italics"},
    {"HtmlQuickUnderline", cmd::html::InsertUnderline, "104", "Underline"},
    {"HtmlQuickParagraph", cmd::html::InsertParagraph, "105", "Paragraph"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlQuickImage", cmd::html::OpenImage, "106", "Image..."},
    {"HtmlQuickAnchor", cmd::html::OpenAnchor, "107", "Anchor..."},
    {"HtmlQuickBody", cmd::html::OpenBody, "117", "Body Tag..."},
    {"HtmlQuickHR", cmd::html::OpenHR, "118", "HR Tag..."},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlQuickLinebreak", cmd::html::InsertLinebreak, "109", "Linebreak"},
    {"HtmlQuickComment", cmd::html::InsertComment, "110", "Comment"},
};

// Rows can be added or removed freely, since Install takes the count from the array itself.
const TItem TextTags[] = {
    {"HtmlTextEm", cmd::html::InsertEmphasis, "201", "Emphasis"},
    {"HtmlTextStrong", cmd::html::InsertStrongEmphasis, "202", "Emphasis (strong)"},
    {"HtmlTextCite", cmd::html::InsertCite, "203", "Cite"},
    {"HtmlTextSamp", cmd::html::InsertSample, "204", "Sample"},
    {"HtmlTextCode", cmd::html::InsertCode, "205", "Code"},
    {"HtmlTextStrike", cmd::html::InsertStrike, "206", "Strike"},
    {"HtmlTextBig", cmd::html::InsertBig, "207", "Big"},
    {"HtmlTextSmall", cmd::html::InsertSmall, "208", "Small"},
    {"HtmlTextSup", cmd::html::InsertSuperscript, "209", "Superscript"},
    {"HtmlTextSub", cmd::html::InsertSubscript, "210", "Subscript"},
};

const TItem ListTags[] = {
    {"HtmlListUL", cmd::html::InsertUL, "401", "Unordered list"},
    {"HtmlListOL", cmd::html::InsertOL, "402", "Ordered list"},
    {"HtmlListLI", cmd::html::InsertLI, "403", "List item"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlListDefinition", cmd::html::InsertDeflist, "404", "Definition list"},
    {"HtmlListDT", cmd::html::InsertDT, "405", "Term"},
    {"HtmlListDD", cmd::html::InsertDD, "406", "Definition"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlListMenus", cmd::html::InsertMENU, "407", "Menu"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlListList", cmd::html::OpenListEditor, "408", "List Editor..."},
};

// Constants and plain names such as "HtmlPCenter" mix here because RunItem treats both as names to
// look up.
const TItem ParagraphTags[] = {
    {"HtmlParaPre", cmd::html::InsertPre, "301", "Preformated text"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlParaP", cmd::html::InsertParagraph, "302", "Paragraph"},
    {"HtmlParaPCenter", "HtmlPCenter", "303", "Paragraph (align=center)"},
    {"HtmlParaPRight", "HtmlPRight", "304", "Paragraph (align=right)"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlParaDiv", cmd::html::InsertDiv, "305", "Div"},
    {"HtmlParaDivCenter", "HtmlDivCenter", "306", "Div (align=center)"},
    {"HtmlParaDivRight", "HtmlDivRight", "307", "Div (align=right)"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlParaFont", cmd::html::OpenFont, "308", "Font"},
    {"HtmlParaFontPlus", "HtmlFontPlus", "309", "Font (size +1)"},
    {"HtmlParaFontMinus", "HtmlFontMinus", "310", "Font (size -1)"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlParaAbbr", "HtmlAbbr", "311", "Abbreviation (title= )"},
    {"HtmlParaAkronym", "HtmlAcronym", "312", "Acronym (title= )"},
};

const TItem TableTags[] = {
    {"HtmlTableTable", cmd::html::InsertTable, "501", "Table"},
    {"HtmlTableCaption", cmd::html::InsertTableCaption, "502", "Caption"},
    {"HtmlTableHeader", cmd::html::InsertTableHeader, "503", "Header"},
    {"HtmlTableRow", cmd::html::InsertTableRow, "504", "Row"},
    {"HtmlTableCell", cmd::html::InsertTableCell, "505", "Cell"},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlTableTableEditor", cmd::html::OpenTableEditor, "506", "Table Editor..."},
};

// One menu holds three groups: frames (601 to 604), forms (610 to 614) and document tools (620 to
// 623). The row order sets the menu order, and the key is just a lookup, so 623 can stand before
// 622.
const TItem FrameTags[] = {
    {"HtmlFramesFrameset", cmd::html::InsertFrameset, "601", "Frameset"},
    {"HtmlFramesFrame", cmd::html::InsertFrame, "602", "Frame"},
    {"HtmlFramesNoframe", cmd::html::InsertNoframes, "603", "Noframes"},
    {"HtmlFramesFrameEditor", cmd::html::OpenFrame, "604", "Frame Editor..."},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlFormsForm", cmd::html::OpenForm, "610", "Form..."},
    {"HtmlFormsInput", cmd::html::OpenInput, "611", "Input..."},
    {"HtmlFormsTextarea", cmd::html::OpenTextarea, "612", "Textarea..."},
    {"HtmlFormsSelect", cmd::html::OpenSelect, "613", "Select..."},
    {"HtmlFormsButton", cmd::html::OpenButton, "614", "Button..."},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlAdvMeta", cmd::html::OpenMetaGenerator, "620", "Meta Generator..."},
    {nullptr, nullptr, nullptr, nullptr},
    {"HtmlAdvValidate", cmd::html::OpenValidate, "623", "Validate Document..."},
    {"HtmlAdvHtmlTidy", cmd::html::OpenFormat, "622", "Format/Repair Document..."},
};

// Ties a tree kind to the host action that opens it, the object name of its tool button and the
// object name of the quick-bar tab it belongs to.
struct TTreeBinding
{
    TTagTreeKind Tree;
    const char *Action;
    const char *Button;
    const char *Tab;
};

// In the order the current-tab shortcut checks the quick-bar tabs.
const TTreeBinding Trees[] = {
    {TTagTreeKind::Css, cmd::html::OpenCSSTree, "etCSSTree", "etCSS"},
    {TTagTreeKind::Html, cmd::html::OpenHtmlTree, "etHtmlTree", "etHtml"},
    {TTagTreeKind::Php, cmd::html::PhpOpenTree, "etPHPTree", "etPHP"},
    {TTagTreeKind::Script, cmd::html::ScriptOpenTree, "etScriptTree", "etScript"},
    {TTagTreeKind::Xslt, cmd::html::XslOpenTree, "etXSLTTree", "etXSLT"},
};

// Finds the row of a kind. The first row is returned for a kind the table doesn't hold, so the
// reference is always valid.
const TTreeBinding &BindingOf(TTagTreeKind tree)
{
    for (const TTreeBinding &b : Trees)
        if (b.Tree == tree)
            return b;
    return Trees[0];
}

} // namespace

THtmlQuickMenus::THtmlQuickMenus(IQxHtmlHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("HtmlQuickMenus"));
    // The default runs the dialog's own modal loop. Both pickers go through this function and
    // insert only when it returns Accepted.
    ExecDialog = [](QDialog &dialog) { return dialog.exec(); };
}

TQxMemo *THtmlQuickMenus::Memo() const
{
    // Asked anew at each use and not kept, because the active document can change between calls.
    // Callers have to expect null.
    return FHost.ActiveMemo();
}

// Makes one menu and, if the Html tool bar exists, its button. The connections keep the `items`
// pointer for as long as the menu lives, so the table must have static storage.
QMenu *THtmlQuickMenus::MakeMenu(const char *menuName, const char *buttonName, const char *shortCaption,
                                 const char *actionName, const TMenuItem *items, int count)
{
    QWidget *window = FHost.Window();
    // Owned by the window, so the menu lives as long as the window does, even if this object goes
    // earlier.
    auto *menu = new QMenu(window);
    menu->setObjectName(QString::fromLatin1(menuName));
    for (int i = 0; i < count; ++i) {
        if (!items[i].Name) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(QString::fromLatin1(items[i].Caption));
        item->setObjectName(QString::fromLatin1(items[i].Name));
        // Copied into the connection by value, since the loop's variables are gone by the time the
        // item is clicked.
        const QString target = QString::fromLatin1(items[i].Target);
        connect(item, &QAction::triggered, this, [this, target] { RunItem(target); });
    }
    // Runs each time the menu is about to show, by the button's arrow or by DropMenu, so a changed
    // language or command state shows without rebuilding the menu. Items whose target is no host
    // action keep their enabled state.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, items, count] {
        ApplyTexts(menu, items, count);
        // Items follow the enabled state of the command they run.
        for (int i = 0; i < count; ++i)
            if (items[i].Name)
                if (QAction *action = FHost.Action(QString::fromLatin1(items[i].Target)))
                    if (QAction *item = menu->findChild<QAction *>(QString::fromLatin1(items[i].Name)))
                        item->setEnabled(action->isEnabled());
    });

    // The drop-down button on the Html tab of the quick bar.
    QAction *action = FHost.Action(QString::fromLatin1(actionName));
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("etHtmlToolBar"));
    // Without the tool bar the menu is still made and returned. A button that already has this
    // name is kept and gets no twin.
    if (bar && !window->findChild<QToolButton *>(QString::fromLatin1(buttonName))) {
        // A short caption of its own (the action's caption is long); the
        // button runs the action and follows its enabled state.
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(QString::fromLatin1(shortCaption));
        button->setAutoRaise(true);
        button->setMenu(menu);
        // Splits the button in two: the arrow opens the menu directly, while the main part emits
        // clicked.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont font = button->font();
        // A 10 point font becomes 8.5 points.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        button->setFont(font);
        // The state is copied once here because the changed signal reports later changes only.
        if (action) {
            button->setToolTip(action->toolTip());
            button->setEnabled(action->isEnabled());
            // A click triggers the action, and the action's own connection below then drops the
            // menu. Mouse and shortcut thus take the same path.
            connect(button, &QToolButton::clicked, action, &QAction::trigger);
            // The button is the context object, so this connection ends with it and the captured
            // pointer can't outlive it.
            connect(action, &QAction::changed, button, [button, action] {
                button->setEnabled(action->isEnabled());
                button->setToolTip(action->toolTip());
            });
        }
        bar->addWidget(button);
    }
    // Connected even if no button was made. The name is captured instead of a pointer, and
    // DropMenu does nothing when it finds no button of that name.
    if (action) {
        const QString button = QString::fromLatin1(buttonName);
        connect(action, &QAction::triggered, this, [this, button] { DropMenu(button); });
    }
    return menu;
}

// To be called once: a second call would connect the actions again, make new menus and start
// another timer.
void THtmlQuickMenus::Install()
{
    QWidget *window = FHost.Window();
    if (auto *bar = window->findChild<QToolBar *>(QStringLiteral("etHtmlToolBar")))
        bar->addSeparator();
    ElPopupMenuQuickTags = MakeMenu("ElPopupMenuQuickTags", "tbQuickHtml", "Quick", cmd::html::HtmlQuickMenu, QuickTags,
                                    int(std::size(QuickTags)));
    ElPopupMenuTextTags = MakeMenu("ElPopupMenuTextTags", "tbTextHtml", "Text", cmd::html::HtmlTextMenu, TextTags,
                                   int(std::size(TextTags)));
    ElPopupMenuListTags = MakeMenu("ElPopupMenuListTags", "tbListHtml", "List", cmd::html::HtmlListMenu, ListTags,
                                   int(std::size(ListTags)));
    ElPopupMenuParagraphTags = MakeMenu("ElPopupMenuParagraphTags", "tbParagraphHtml", "Para", cmd::html::HtmlParagraph,
                                        ParagraphTags, int(std::size(ParagraphTags)));
    ElPopupMenuTableTags = MakeMenu("ElPopupMenuTableTags", "tbTableHtml", "Table", cmd::html::HtmlTableMenu, TableTags,
                                    int(std::size(TableTags)));
    ElPopupMenuFrameTags = MakeMenu("ElPopupMenuFrameTags", "tbFrameHtml", "Adv", cmd::html::HtmlFrames, FrameTags,
                                    int(std::size(FrameTags)));
    // The caption methods use the menu pointers unchecked, so they come after the last MakeMenu
    // call.
    ApplyQuickMenuTexts();
    ApplyTextMenuTexts();
    ApplyListMenuTexts();
    ApplyParagraphMenuTexts();
    ApplyTableMenuTexts();
    ApplyFramesMenuTexts();

    for (const TTreeBinding &b : Trees) {
        // A host that lacks an action just leaves that tree without its command.
        if (QAction *action = FHost.Action(QString::fromLatin1(b.Action))) {
            const TTagTreeKind tree = b.Tree;
            connect(action, &QAction::triggered, this, [this, tree] { OpenTree(tree); });
        }
    }
    // Connects a named host action to a method of this class and skips names the host doesn't
    // know.
    auto on = [this](const char *name, void (THtmlQuickMenus::*handler)()) {
        if (QAction *action = FHost.Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on(cmd::html::OpenCurrentToolTree, &THtmlQuickMenus::OpenCurrentToolTreeActionExecute);
    on(cmd::html::HtmlChars, &THtmlQuickMenus::tbCharsClick);
    on(cmd::html::OpenLoremIpsum, &THtmlQuickMenus::OpenLoremIpsumActionExecute);
    // Two commands share the filler-text dialog, so both lead to the same method.
    on(cmd::html::HtmlLorem, &THtmlQuickMenus::OpenLoremIpsumActionExecute);
    on(cmd::html::ScriptOpenActiveX, &THtmlQuickMenus::scriptOpenActiveXActionExecute);

    auto *timer = new QTimer(this);
    // UpdateActions reads focus and editor state by asking for them, so it has to be repeated.
    // Four passes a second keep the delay short.
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, &THtmlQuickMenus::UpdateActions);
    timer->start();
    // The first pass runs at once, otherwise the actions would show their old states until the
    // timer fires.
    UpdateActions();
}

// Sets the captions of a menu's items from the language texts, matching table rows to items by
// object name. Separator rows have no name and are passed over.
void THtmlQuickMenus::ApplyTexts(QMenu *menu, const TMenuItem *items, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!items[i].Name)
            continue;
        if (QAction *item = menu->findChild<QAction *>(QString::fromLatin1(items[i].Name)))
            item->setText(FHost.Text(QStringLiteral("Html"), QString::fromLatin1(items[i].Key),
                                     QString::fromLatin1(items[i].Caption)));
    }
}

void THtmlQuickMenus::ApplyQuickMenuTexts()
{
    ApplyTexts(ElPopupMenuQuickTags, QuickTags, int(std::size(QuickTags)));
}

void THtmlQuickMenus::ApplyTextMenuTexts()
{
    ApplyTexts(ElPopupMenuTextTags, TextTags, int(std::size(TextTags)));
}

void THtmlQuickMenus::ApplyListMenuTexts()
{
    ApplyTexts(ElPopupMenuListTags, ListTags, int(std::size(ListTags)));
}

void THtmlQuickMenus::ApplyParagraphMenuTexts()
{
    // Must come before the copy below, which takes over the caption this call has just set.
    ApplyTexts(ElPopupMenuParagraphTags, ParagraphTags, int(std::size(ParagraphTags)));
    // The Html menu's left-aligned paragraph shares the paragraph caption.
    if (auto *left = FHost.Window()->findChild<QAction *>(QStringLiteral("HtmlPLeft")))
        if (auto *item = ElPopupMenuParagraphTags->findChild<QAction *>(QStringLiteral("HtmlParaP")))
            left->setText(item->text());
}

void THtmlQuickMenus::ApplyTableMenuTexts()
{
    ApplyTexts(ElPopupMenuTableTags, TableTags, int(std::size(TableTags)));
}

void THtmlQuickMenus::ApplyFramesMenuTexts()
{
    ApplyTexts(ElPopupMenuFrameTags, FrameTags, int(std::size(FrameTags)));
}

// Opens the menu with its left edge at the button's lower left corner. popup() emits aboutToShow,
// which refreshes captions and enabled states first.
void THtmlQuickMenus::DropMenu(const QString &buttonName)
{
    auto *button = FHost.Window()->findChild<QToolButton *>(buttonName);
    // A button of that name made elsewhere may have no menu, so both are checked.
    if (!button || !button->menu())
        return;
    // Not the button's own modal showMenu(): the menu pops up and the call returns.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Runs a menu item's target by name, trying the host's actions first.
void THtmlQuickMenus::RunItem(const QString &target)
{
    if (QAction *action = FHost.Action(target)) {
        // Triggering a disabled action does nothing, and the return keeps such a command from
        // being run as an insert instead.
        action->trigger();
        return;
    }
    // The insert commands are found by object name below the window. If they aren't there, the
    // item has no effect.
    if (auto *commands = FHost.Window()->findChild<THtmlInsertCommands *>(QStringLiteral("HtmlInsertCommands")))
        commands->RunInsert(target);
}

TTagTreeForm *THtmlQuickMenus::TreeForm(TTagTreeKind tree) const
{
    // The kind's numeric value is the slot number, and at() throws for a value beyond the five
    // slots. The slot is null while no tree of that kind is open.
    return FTreeForms.at(std::size_t(tree));
}

void THtmlQuickMenus::OpenTree(TTagTreeKind tree)
{
    QPointer<TTagTreeForm> &slot = FTreeForms.at(std::size_t(tree));
    // A tree that is already open stays as it is, and its kind can be opened again once TreeClosed
    // has emptied the slot.
    if (slot)
        return;
    QWidget *window = FHost.Window();
    TTagTreeForm *form = CreateTagTreeForm(tree, window);
    slot = form;
    connect(form, &TTagTreeForm::Closed, this, &THtmlQuickMenus::TreeClosed);
    // Fallback position, used when the tree's button is missing or hidden, for instance on a tab
    // that isn't current: the window's upper left corner.
    QPoint at = window->mapToGlobal(QPoint(0, 0));
    if (auto *button = window->findChild<QToolButton *>(QString::fromLatin1(BindingOf(tree).Button));
        button && button->isVisible())
        at = button->mapToGlobal(QPoint(0, button->height() + 4));
    form->move(at);
    form->show();
    // The pop-up filters key presses of its tree widget, so Enter, Space and Ctrl work only while
    // that widget has the focus.
    form->TreeView1->setFocus();
}

// Takes the results of a closing tree, inserts them and releases the form. The pick goes into the
// document that is active now, which need not be the one that was active when the tree opened.
void THtmlQuickMenus::TreeClosed(TTagTreeForm *form)
{
    const QString text = form->ResultText;
    const int caret = form->ResultCaret;
    const int closeLength = form->ResultCloseLength;
    // The editor gets the focus back, with or without a pick.
    if (TQxMemo *memo = Memo()) {
        // Empty text means the tree closed without a pick, so nothing is inserted.
        if (!text.isEmpty())
            InsertMarkup(memo->Core(), text, closeLength, caret, msSnippet);
        memo->setFocus();
    }
    // Emptied right away, because the form lives on until deleteLater takes effect and would
    // otherwise block OpenTree until then.
    FTreeForms.at(std::size_t(form->Tree())) = nullptr;
    // This runs inside the form's own closeEvent, so deleting it directly would destroy an object
    // still in use.
    form->deleteLater();
}

// Opens the tree that belongs to the quick bar's current tab by clicking its button, which has the
// same effect as a mouse click. Does nothing unless the active editor holds the caret.
void THtmlQuickMenus::OpenCurrentToolTreeActionExecute()
{
    TQxMemo *memo = Memo();
    if (!memo || !MemoHoldsCaret(*memo))
        return;
    QWidget *window = FHost.Window();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("etPageControl"));
    if (!tabs)
        return;
    for (const TTreeBinding &b : Trees) {
        if (tabs->currentWidget() && tabs->currentWidget()->objectName() == QLatin1String(b.Tab)) {
            auto *button = window->findChild<QToolButton *>(QString::fromLatin1(b.Button));
            if (button && button->isEnabled())
                button->click();
            // The tab has been found, so the search ends even if its button is missing or
            // disabled.
            return;
        }
    }
}

void THtmlQuickMenus::tbCharsClick()
{
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (ShowCharsPanel)
        ShowCharsPanel();
}

void THtmlQuickMenus::OpenLoremIpsumActionExecute()
{
    // With no data folder set the form gets an empty path.
    TLoremIpsumForm form(DataFolder ? DataFolder() : QString(),
                         [this](const QString &s, const QString &k, const QString &d) { return FHost.Text(s, k, d); },
                         FHost.Window());
    if (ExecDialog(form) != QDialog::Accepted)
        return;
    // Fetched after the dialog has closed, so the text goes to the document active at that moment,
    // and nowhere if there is none.
    if (TQxMemo *memo = Memo())
        TQxEditOps::SetSelText(memo->Core(), form.Text());
}

void THtmlQuickMenus::scriptOpenActiveXActionExecute()
{
    const QString file = RegistryFile ? RegistryFile() : QString();
    // An empty file name, from an unset hook or returned by it, selects the default store.
    const platform::TRegistryStore store(file.isEmpty() ? platform::TRegistryStore::DefaultFileName() : file);
    TActiveXForm form(RegisteredControls(store),
                      [this](const QString &s, const QString &k, const QString &d) { return FHost.Text(s, k, d); },
                      FHost.Window());
    TQxMemo *before = Memo();
    // The dialog gets the active editor's tab size, or -1 if no editor is open.
    form.TabSize = before ? before->Core().EditOptions().TabSize : -1;
    if (ExecDialog(form) != QDialog::Accepted)
        return;
    // Asked for again because the active document may have changed while the dialog was open, so
    // `before` can't be relied on here.
    TQxMemo *memo = Memo();
    if (memo && !form.ResultText.isEmpty())
        TQxEditOps::SetSelText(memo->Core(), form.ResultText);
}

// Sets the enabled state of the quick-bar commands. The three conditions build on each other:
// `page` implies `focused`, and `writable` implies `page`.
void THtmlQuickMenus::UpdateActions()
{
    // While the clip list has the focus the states stay as they were, so moving there doesn't grey
    // the commands out.
    if (FHost.ClipListFocused())
        return;
    TQxMemo *memo = Memo();
    const bool focused = memo && MemoHoldsCaret(*memo);
    const bool page = focused && FHost.EditorPageShown();
    // `page` is true only with a memo, so the pointer can be used without a check of its own.
    const bool writable = page && !memo->Core().SyncState().SyncEditActive;
    auto set = [this](const char *name, bool on) {
        // QAction signals only a real change, so repeated passes with the same state cause no
        // work. A change reaches the drop-down buttons through their changed connection.
        if (QAction *action = FHost.Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    // These need only an editor that holds the caret. The object picker also needs the editor page
    // shown and no synchronised edit in progress, while the character panel needs just the editor
    // page.
    for (const char *name : {cmd::html::HtmlQuickMenu, cmd::html::HtmlTextMenu, cmd::html::HtmlListMenu, cmd::html::HtmlParagraph,
                             cmd::html::HtmlTableMenu, cmd::html::HtmlFrames, cmd::html::OpenLoremIpsum, cmd::html::HtmlLorem,
                             cmd::html::OpenHtmlTree, cmd::html::OpenCSSTree, cmd::html::ScriptOpenTree, cmd::html::PhpOpenTree,
                             cmd::html::XslOpenTree})
        set(name, focused);
    set(cmd::html::OpenCurrentToolTree, focused);
    set(cmd::html::ScriptOpenActiveX, writable);
    set(cmd::html::HtmlChars, FHost.EditorPageShown());
}

} // namespace qx

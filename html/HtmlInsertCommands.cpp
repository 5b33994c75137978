/*
 * Binds the markup insert commands to the host's actions and menu items by name, and runs them on
 * whichever editor is active at that moment. Install builds the three drop-down menus and connects
 * every target it finds. Most triggers then pass through RunInsert, which looks up the text in the
 * insert tables, while the definition list, DocBlock, colour and PHP conversion commands have
 * handlers of their own. A timer polls the editor's focus and edit state and sets the enabled
 * states from it. The active editor is fetched anew in each handler and can be null, so no handler
 * keeps it between calls.
 */
#include "html/HtmlInsertCommands.h"
#include "html/HtmlCommandTable.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/core/MacroHolder.h"
#include "syntax/QxMemoStyles.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsert.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace qx {

namespace {

// Enabled while the active document's editor holds the caret.
const char *const FocusedActions[] = {
    cmd::html::InsertTitle, cmd::html::InsertBold, cmd::html::InsertItalics, cmd::html::InsertUnderline,
    cmd::html::InsertParagraph, cmd::html::InsertLinebreak, cmd::html::InsertComment, cmd::html::InsertEmphasis,
    cmd::html::InsertStrongEmphasis, cmd::html::InsertCite, cmd::html::InsertSample, cmd::html::InsertCode,
    cmd::html::InsertStrike, cmd::html::InsertBig, cmd::html::InsertSmall, cmd::html::InsertSuperscript,
    cmd::html::InsertSubscript, cmd::html::InsertPre, cmd::html::InsertDiv, cmd::html::InsertUL, cmd::html::InsertOL,
    cmd::html::InsertLI, cmd::html::InsertDT, cmd::html::InsertDD, cmd::html::InsertMENU, cmd::html::InsertTable,
    cmd::html::InsertTableCaption, cmd::html::InsertTableHeader, cmd::html::InsertTableRow,
    cmd::html::InsertTableCell, cmd::html::InsertFrameset, cmd::html::InsertFrame, cmd::html::InsertNoframes,
    cmd::html::InsertDeflist,
};

// Enabled on the documents page while the editor holds the caret.
const char *const EditorPageActions[] = {cmd::html::OpenColors};

// As the editor page rule, and not while the editor is in synchronized edit.
const char *const WritableActions[] = {
    cmd::html::PhpCommentBlock, cmd::html::PhpDocumentor, cmd::html::PhpInserBrace, cmd::html::PhpLineComment,
    cmd::html::PhpToPHP, cmd::html::XsltValueOf, cmd::html::XsltForEach, cmd::html::XsltTemplate, cmd::html::ScriptWrite,
};

// The PHP conversion drop-down: item names in order, "" for a separator.
const char *const PhpToItems[] = {
    "phpToPrint", "phpToPrintEach", "phpToEcho", "phpToEchoEach", "",
    "phpToSingle", "phpToSingleEach", "phpToDouble", "phpToDoubleEach", "",
    "phpToSingleLinefeed", "phpToSingleLinefeedEach", "phpToDoubleLinefeed", "phpToDoubleLinefeedEach", "",
    "phpToSingleCR", "phpToSingleCREach", "phpToDoubleCR", "phpToDoubleCREach", "",
    "phpToSingleTab", "phpToSingleTabEach", "phpToDoubleTab", "phpToDoubleTabEach",
};

} // namespace

// Either sign is enough: the core's own caret flag, or the widget focus as MemoFocusedInItsWindow
// judges it.
bool MemoHoldsCaret(const TQxMemo &memo)
{
    return memo.Core().HasCaret() || MemoFocusedInItsWindow(memo);
}

bool MemoFocusedInItsWindow(const TQxMemo &memo)
{
    if (memo.hasFocus())
        return true;
    // activeWindow() is null only while no window of this program is active. If another of its
    // windows is active, such as a dialog, the answer is false even though the memo is still its
    // own window's focus widget.
    return !QApplication::activeWindow() && memo.window()->focusWidget() == &memo;
}

THtmlInsertCommands::THtmlInsertCommands(IQxHtmlHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("HtmlInsertCommands"));
    // The default picker is modal and gives an invalid colour on cancel, which
    // OpenColorsActionExecute takes as "change nothing". A replacement must keep to that.
    PickColor = [](QWidget *parent, const QColor &initial) {
        return QColorDialog::getColor(initial, parent);
    };
}

TQxMemo *THtmlInsertCommands::Memo() const
{
    return FHost.ActiveMemo();
}

// The menu is made a child of the host's window, so Install can later find its items by a search
// from that window. A missing button is no error: the menu is still made and returned, only
// without a button to open it.
QMenu *THtmlInsertCommands::NewMenu(const QString &name, const char *buttonName)
{
    QWidget *window = FHost.Window();
    auto *menu = new QMenu(window);
    menu->setObjectName(name);
    if (auto *button = window->findChild<QToolButton *>(QString::fromLatin1(buttonName))) {
        button->setMenu(menu);
        // In this mode only the arrow part opens the menu; a click on the button itself still
        // triggers the button's own action.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return menu;
}

// Meant to run once. A second call would connect every target again, and one click would then
// insert its markup twice. The brace and conversion menus have to be built before the tag tables
// are walked, because that walk finds only items that already exist.
void THtmlInsertCommands::Install()
{
    // The PHP tab's drop-downs; their items are tag rows, bound below.
    ElPhpBraceMenu = NewMenu(QStringLiteral("ElPhpBraceMenu"), "etPHPInsertBrace");
    const std::pair<const char *, const char *> braces[] = {
        {"phpBrace1", "<?php?>"}, {"phpBrace2", "<?...?>"}, {"phpBrace3", "<%...%>"},
        {"phpBrace4", "<script language=\"php\">...</script>"}};
    for (const auto &[name, caption] : braces) {
        QAction *item = ElPhpBraceMenu->addAction(QString::fromLatin1(caption));
        // The object name is the link to the tag tables: the walk below looks items up by it, so
        // renaming an item here cuts it off from its row.
        item->setObjectName(QString::fromLatin1(name));
    }

    ElPhpToMenu = NewMenu(QStringLiteral("ElPhpToMenu"), "etPHPto");
    for (const char *name : PhpToItems) {
        if (!*name) {
            ElPhpToMenu->addSeparator();
            continue;
        }
        QAction *item = ElPhpToMenu->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
    }
    // Captions are fetched again each time the menu opens, so a change in the language texts shows
    // at the next opening. The direct call after this fills them for the first time.
    connect(ElPhpToMenu, &QMenu::aboutToShow, this, &THtmlInsertCommands::ApplyPhpToCaptions);
    ApplyPhpToCaptions();

    QWidget *window = FHost.Window();
    // The tag rows: an action by that name, or a menu item of the window.
    for (std::span<const THtmlInsertEntry> table : {HtmlInsertEntries(), ScriptInsertEntries()}) {
        for (const THtmlInsertEntry &entry : table) {
            const QString name = QString::fromLatin1(entry.Name);
            // The host's action wins over a menu item of the same name. A row that matches neither
            // is passed over silently.
            QAction *target = FHost.Action(name);
            if (!target) {
                target = window->findChild<QAction *>(name);
                if (target)
                    target->setEnabled(true); // items without an action are always enabled
            }
            if (target)
                connect(target, &QAction::triggered, this, [this, name] { RunInsert(name); });
        }
    }
    // These four commands do not go through RunInsert, since each needs more than a fixed text
    // from a table: the editor's state, a dialog or a menu.
    if (QAction *action = FHost.Action(cmd::html::InsertDeflist))
        connect(action, &QAction::triggered, this, &THtmlInsertCommands::HtmldeflistClick);
    if (QAction *action = FHost.Action(cmd::html::PhpDocumentor))
        connect(action, &QAction::triggered, this, &THtmlInsertCommands::phpDocumentorActionExecute);
    if (QAction *action = FHost.Action(cmd::html::OpenColors))
        connect(action, &QAction::triggered, this, &THtmlInsertCommands::OpenColorsActionExecute);
    if (QAction *action = FHost.Action(cmd::html::PhpToPHP))
        connect(action, &QAction::triggered, this, &THtmlInsertCommands::phpToPHPActionExecute);

    ElphpDocMenu = NewMenu(QStringLiteral("ElphpDocMenu"), "etPHPDocumentor");
    QAction *docBlock = ElphpDocMenu->addAction(QStringLiteral("DocBlock"));
    docBlock->setObjectName(QStringLiteral("phpDoc1"));
    connect(docBlock, &QAction::triggered, this, &THtmlInsertCommands::phpDocumentorActionExecute);
    ElphpDocMenu->addSeparator();
    // Numbering starts at 2 because the DocBlock item above is phpDoc1; the first tag becomes
    // phpDoc2.
    int number = 2;
    for (const QString &tag : DocBlockTags()) {
        QAction *item = ElphpDocMenu->addAction(tag);
        item->setObjectName(QStringLiteral("phpDoc%1").arg(number++));
        // The tag is captured by value, as the loop's reference is gone by the time the item is
        // clicked. One handler serves all the tags.
        connect(item, &QAction::triggered, this, [this, tag] { phpDoc2Click(tag); });
    }

    FUpdateTimer = new QTimer(this);
    // The states are polled, so a change of focus or edit mode shows on the buttons after up to
    // about a quarter of a second. The direct UpdateActions call below sets them without waiting
    // for the first tick.
    FUpdateTimer->setInterval(250);
    connect(FUpdateTimer, &QTimer::timeout, this, &THtmlInsertCommands::UpdateActions);
    FUpdateTimer->start();
    UpdateActions();
}

void THtmlInsertCommands::ApplyPhpToCaptions()
{
    // No built-in texts: the captions are the language file's.
    int key = 1;
    for (const char *name : PhpToItems) {
        if (!*name)
            continue;
        // The key is the item's position padded to three digits, so phpToPrint reads "001" from
        // the PHP section.
        if (auto *item = ElPhpToMenu->findChild<QAction *>(QString::fromLatin1(name)))
            item->setText(FHost.Text(QStringLiteral("PHP"), QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0')),
                                     QString()));
        // Separators do not count: phpToSingle is the sixth entry of the list but has the key
        // "005". Adding or moving an item in PhpToItems therefore shifts the captions of those
        // after it.
        ++key;
    }
}

// The result tells only whether the name has a row. With a known name and no active editor it is
// still true, although nothing is inserted.
bool THtmlInsertCommands::RunInsert(const QString &name)
{
    const THtmlInsertEntry *entry = FindInsertEntry(name);
    if (!entry)
        return false;
    TQxMemo *memo = Memo();
    if (!memo)
        return true;
    const QString text = QString::fromUtf16(entry->Text);
    // EachLine selects the routine that treats the lines one by one; the arguments are the same
    // for both.
    if (entry->EachLine)
        InsertMarkupPerLine(memo->Core(), text, -entry->CloseLen, entry->Caret, msSnippet);
    else
        InsertMarkup(memo->Core(), text, -entry->CloseLen, entry->Caret, msSnippet);
    return true;
}

void THtmlInsertCommands::HtmldeflistClick()
{
    if (TQxMemo *memo = Memo())
        InsertDefinitionList(memo->Core());
}

void THtmlInsertCommands::phpDocumentorActionExecute()
{
    TQxMemo *memo = Memo();
    if (!memo)
        return;
    // The state is worked out at the time of the call and not taken from the action, whose enabled
    // state can be one timer interval old. The menu's DocBlock item comes here too.
    InsertDocBlock(memo->Core(), MemoHoldsCaret(*memo) && !memo->Core().SyncState().SyncEditActive);
}

void THtmlInsertCommands::phpDoc2Click(const QString &tag)
{
    if (TQxMemo *memo = Memo())
        InsertMarkup(memo->Core(), tag, 0, -1, msSnippet);
}

void THtmlInsertCommands::OpenColorsActionExecute()
{
    // The dialog takes the focus; whether the editor showed its caret is
    // decided before it opens.
    TQxMemo *before = Memo();
    // `before` is used only up to here. The dialog runs an event loop in which the active document
    // can change, so the editor is fetched again afterwards.
    const bool caret =
        before && (before->Core().EditView().PaintState().CaretShown || MemoHoldsCaret(*before));
    const QColor color = PickColor(FHost.Window(), FLastColor);
    if (!color.isValid())
        return;
    // Kept only after a real choice, so a cancelled dialog leaves the starting colour for the next
    // time as it was.
    FLastColor = color;
    TQxMemo *memo = Memo();
    if (!memo || memo->Core().SyncState().SyncEditActive)
        return;
    if (memo->Core().EditOptions().MacroRecording)
        memo->Core().RecordMacroStep(msColorDialog, 0);
    // Styles can be null and is tested before it is used. The syntax's own hex prefix is taken
    // only if the caret was there before the dialog opened or is shown now; otherwise the prefix
    // passed to ColorMarkup is empty.
    const QString prefix = memo->Core().Document().Syntax().Styles &&
                                   (caret || memo->Core().EditView().PaintState().CaretShown)
                               ? memo->Core().Document().Syntax().Styles->HexIdentifier
                               : QString();
    TQxEditOps::SetSelText(memo->Core(), ColorMarkup(color, prefix));
}

// Opens the conversion menu under its button. With the button missing or hidden there is no place
// to show it, and the command does nothing.
void THtmlInsertCommands::phpToPHPActionExecute()
{
    if (auto *button = FHost.Window()->findChild<QToolButton *>(QStringLiteral("etPHPto")); button && button->isVisible())
        button->showMenu();
}

void THtmlInsertCommands::UpdateActions()
{
    // A clip list keeps the commands as they were while it has the focus.
    if (FHost.ClipListFocused())
        return;
    TQxMemo *memo = Memo();
    const bool focused = memo && MemoHoldsCaret(*memo);
    // Each rule builds on the one before, so writable implies page and page implies focused. This
    // order also keeps a null memo from being used in the next line.
    const bool page = focused && FHost.EditorPageShown();
    const bool writable = page && !memo->Core().SyncState().SyncEditActive;
    auto set = [this](const char *name, bool on) {
        // Names the host has no action for are skipped, so the lists may name commands that are
        // absent.
        if (QAction *action = FHost.Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    for (const char *name : FocusedActions)
        set(name, focused);
    for (const char *name : EditorPageActions)
        set(name, page);
    for (const char *name : WritableActions)
        set(name, writable);
}

} // namespace qx

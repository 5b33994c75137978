// The window's editing, caret, selection, bookmark, folding and format
// commands: each calls the matching operation of the active editor, and the
// editing pass decides when it is enabled.

#include "app/api/WindowCommands.h"
#include "app/documents/DocumentTab.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/Settings.h"
#include "hexedit/HexView.h"
#include "app/shell/EditCommands.h"
#include "app/shell/Main.h"
#include "text/QxMemoStrings.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

namespace qx {

namespace {

// The margin dialog of "Insert line breaks...": a width, or the window's.
class TRemoveTags : public QDialog
{
public:
    // The controls are children of the dialog and go with it. InsertLineBreaks keeps the dialog on
    // its stack and reads Edit1 and cbWindow after exec returns, while they still exist.
    explicit TRemoveTags(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("RemoveTags"));
        setWindowTitle(QStringLiteral("Insert line breaks"));
        // The field has no validator, so it can hold text that is no number; InsertLineBreaks
        // parses it after the dialog closes and reports a bad value.
        Edit1 = new QLineEdit(QStringLiteral("70"), this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        cbWindow = new QCheckBox(QStringLiteral("Window Width"), this);
        cbWindow->setObjectName(QStringLiteral("cbWindow"));
        cbNoMargin = new QCheckBox(QStringLiteral("No right margin"), this);
        cbNoMargin->setObjectName(QStringLiteral("cbNoMargin"));
        cbNoMargin->setEnabled(false); // line-break mode
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *layout = new QFormLayout(this);
        layout->addRow(QStringLiteral("Right margin"), Edit1);
        layout->addRow(cbWindow);
        layout->addRow(cbNoMargin);
        layout->addRow(buttons);
    }
    QLineEdit *Edit1;
    QCheckBox *cbWindow;
    QCheckBox *cbNoMargin;
};

bool ClipboardHasText()
{
    // The clipboard may hand back no data object at all; that counts as no text.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// A name with no matching action is skipped, so the list may be shorter than the names but holds
// no null pointer. Update relies on that when it loops over the lists without a check.
QList<QAction *> Items(const QObject *owner, std::initializer_list<const char *> names)
{
    QList<QAction *> items;
    for (const char *name : names)
        if (auto *item = owner->findChild<QAction *>(QString::fromLatin1(name)))
            items.append(item);
    return items;
}

} // namespace

TEditCommands::TEditCommands(TMainForm &form) : QObject(&form), FForm(form)
{
}

// ---------------------------------------------------------------- conditions

bool TEditCommands::ClipGuard() const
{
    // When no clip library is registered the guard is false, and the editor alone decides the
    // states in Update.
    const IQxClipLibrary *clips = FForm.Services().Find<IQxClipLibrary>();
    return clips && clips->ListFocused();
}

int TEditCommands::RightMargin() const
{
    // Without a settings file, the table's default.
    const TSettingsIni none;
    TEditorOptions options;
    // The options are loaded anew on each call, so the result follows the settings as they are
    // now. `none` must stay alive until Load returns, since it is passed by reference.
    options.Load(FForm.Settings() ? *FForm.Settings() : none);
    return options.RightMargin;
}

// ---------------------------------------------------------------- binding

void TEditCommands::Bind()
{
    // Asking the clipboard on every update would be a round trip to its
    // owner each time; its change signal keeps the answer instead.
    FClipboardHasText = ClipboardHasText();
    // The signal reports only later changes, which is why the flag is first filled by a direct
    // query above.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { FClipboardHasText = ClipboardHasText(); });
    // The items are looked up once and kept as plain pointers, so Bind has to run after the form's
    // actions exist. A second call would connect the handlers twice.
    FHexCopyAsItems = Items(&FForm, {"HexCopyAsAnsi", "HexCopyAsC", "HexCopyAsHtml", "HexCopyAsPascal", "HexCopyAsVB"});
    FTextCopyAsItems = Items(&FForm, {"CopyAsHtmlToClip", "CopyAsHtmlToClipBW"});
    // Pairs each item with the member function that does its copy, so one loop can bind them with
    // a single lambda body.
    const std::pair<const char *, void (TQxHexView::*)()> hexCopies[] = {
        {"HexCopyAsAnsi", &TQxHexView::CopyHexAsText},   {"HexCopyAsC", &TQxHexView::CopyHexAsC},
        {"HexCopyAsHtml", &TQxHexView::CopyHexAsHtml},   {"HexCopyAsPascal", &TQxHexView::CopyHexAsPascal},
        {"HexCopyAsVB", &TQxHexView::CopyHexAsBasic}};
    for (const auto &[name, copy] : hexCopies)
        if (auto *item = FForm.findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, copy = copy] {
                // The view is looked up when the item fires, not when it is bound, so the copy
                // goes to whichever hex view is active then. The selection is checked again
                // because Update leaves these items' enabled state alone while a text selection is
                // active.
                if (TQxHexView *hex = FForm.DocumentTabs().ActiveHex(); hex && hex->HasSelection())
                    (hex->*copy)();
            });
    if (auto *item = FForm.findChild<QAction *>(QStringLiteral("CopyAsHtmlToClip")))
        connect(item, &QAction::triggered, this, [this] {
            if (TQxMemo *memo = FForm.ActiveMemo())
                memo->CopyAsHtml();
        });
    if (auto *item = FForm.findChild<QAction *>(QStringLiteral("CopyAsHtmlToClipBW")))
        connect(item, &QAction::triggered, this, [this] {
            if (TQxMemo *memo = FForm.ActiveMemo())
                memo->CopyAsPlainHtml();
        });
    // The hex pop-up's Delete runs the command whatever the action's state:
    // it is cut loose from the action and calls the handler itself.
    if (auto *item = FForm.findChild<QAction *>(QStringLiteral("HexPopDelete"))) {
        // Null receiver and method remove every connection of the item's triggered signal. This
        // has to come before the connect below, or the handler would be cut off as well.
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TEditCommands::Delete);
        // Changes that Update makes to the Delete command's action no longer reach the item
        // through this signal, so the item stays enabled as set above.
        if (QAction *target = FForm.Action(cmd::Delete))
            disconnect(target, &QAction::changed, item, nullptr);
    }

    // The side tool bar's bookmark buttons drop down the Set and Goto items.
    const std::pair<const char *, const char *> bookmarkButtons[] = {{"LTBSetBm", "mSearchBookmark1"},
                                                                     {"LTBGotoBm", "mSearchBookmark2"}};
    for (const auto &[button, menu] : bookmarkButtons)
        if (auto *tool = FForm.findChild<QToolButton *>(QString::fromLatin1(button))) {
            tool->setMenu(FForm.Menu(QString::fromLatin1(menu)));
            // With InstantPopup a press opens the menu at once and the button's own action is not
            // triggered.
            tool->setPopupMode(QToolButton::InstantPopup);
        }
    // A hex view's context menu is the hex pop-up.
    connect(FForm.DocumentTabs().Widget(), &QTabWidget::currentChanged, this, [this] {
        TQxHexView *hex = FForm.DocumentTabs().ActiveHex();
        // The custom policy doubles as the mark of a view that is already wired. Without this
        // test, each return to a hex tab would add another connection and the menu would be
        // requested several times per click.
        if (!hex || hex->contextMenuPolicy() == Qt::CustomContextMenu)
            return;
        hex->setContextMenuPolicy(Qt::CustomContextMenu);
        // The captured view is also the sender, so the connection ends when the view is destroyed
        // and the lambda cannot run with a dead pointer.
        connect(hex, &QWidget::customContextMenuRequested, this, [this, hex](const QPoint &pos) {
            if (QMenu *menu = FForm.Menu(QStringLiteral("HexPopupMenu")))
                menu->popup(hex->mapToGlobal(pos));
        });
    });
}

// ---------------------------------------------------------------- handlers

void TEditCommands::Delete()
{
    // The text editor is tried first and the hex view only when there is none. The enabled state
    // of the command is not consulted, since the hex pop-up's item calls this handler directly.
    if (TQxMemo *memo = FForm.ActiveMemo()) {
        // In column mode the block delete runs even with nothing selected; its last argument is
        // true in that case. Outside column mode the ordinary selection delete is used.
        if (memo->Core().EditView().Selection().ColumnMode)
            TQxEditOps::DeleteColumnBlock(memo->Core(), true, true, false,
                                          !memo->Core().EditView().HasSelection());
        else
            TQxEditOps::DeleteSelection(memo->Core(), true, true, false);
    } else if (TQxHexView *hex = FForm.DocumentTabs().ActiveHex()) {
        hex->DeleteSelection();
    }
}

void TEditCommands::ToggleColumnMode()
{
    QAction *action = FForm.Action(cmd::ColumnMode);
    // The action has flipped its check already; `was` is the switch before.
    const bool was = !action->isChecked();
    TQxMemo *memo = FForm.ActiveMemo();
    // Column mode is refused while rows are wrapped, and the check that the click flipped is put
    // back. Example: an unchecked item is clicked, isChecked() is now true, `was` is false, and
    // setChecked(false) restores it.
    if (memo && memo->Core().EditView().WrapRows().IsWrapped()) {
        action->setChecked(was);
        return;
    }
    // Without a text editor only the window's check and the column menu change; ToggleWrap reads
    // that check later when it unwraps a text.
    if (memo)
        memo->Core().EditView().Selection().ColumnMode = !was;
    action->setChecked(!was);
    if (QMenu *column = FForm.Menu(QStringLiteral("mEditColumn")))
        column->setEnabled(!was);
}

void TEditCommands::InsertTimeDate()
{
    TQxMemo *memo = FForm.ActiveMemo();
    if (!memo)
        return;
    // The step is recorded with an empty string, so the macro does not hold the date text inserted
    // below.
    if (memo->Core().EditOptions().MacroRecording)
        memo->Core().RecordMacroStep(msTimeDate, 0, QString());
    const QLocale locale = QLocale::system();
    // Date and time come from one reading of the clock, so they cannot fall on two sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    TQxEditOps::SetSelText(memo->Core(), locale.toString(now.date(), QLocale::ShortFormat) +
                                             QLatin1Char(' ') +
                                             locale.toString(now.time(), QLocale::LongFormat));
}

void TEditCommands::ToggleWrap()
{
    // Refusing to stop the recording cancels the toggle.
    if (!ConfirmStopMacroRecording(&FForm.Services())) {
        Update(); // the check mark goes back to the editor's state
        return;
    }
    TQxMemo *memo = FForm.ActiveMemo();
    if (!memo || memo->Core().SyncState().SyncEditActive)
        return;
    // The new state is derived from the editor's current wrap, not from the action's check, which
    // a click may already have flipped.
    const bool wrap = !memo->Core().EditView().WrapState().WordWrap;
    memo->Core().EditView().WrapRows().SetWordWrap(wrap);
    // Wrapping switches column mode off in the editor; unwrapping takes it from the column
    // action's check. With that check set, going from wrapped to unwrapped gives ColumnMode true.
    memo->Core().EditView().Selection().ColumnMode =
        wrap ? false : FForm.Action(cmd::ColumnMode)->isChecked();
    // The check is read back from the editor instead of being copied from `wrap`, so it shows the
    // state the editor really holds.
    FForm.Action(cmd::Wrap)->setChecked(memo->Core().EditView().WrapState().WordWrap);
}

void TEditCommands::FillColumn()
{
    QString value;
    if (!FForm.Prompts().WideInputQuery(FForm.Text(QStringLiteral("Menu"), QStringLiteral("1024"), QString()),
                                  FForm.Text(QStringLiteral("Misc"), QStringLiteral("051"), QString()), value, false))
        return;
    // The editor is fetched only after the prompt has closed. An empty entry that was confirmed is
    // still passed on, unlike in GotoLine, which stops on an empty value.
    if (TQxMemo *memo = FForm.ActiveMemo())
        TQxEditCommands::FillColumnBlock(memo->Core(), value);
}

void TEditCommands::GotoLine()
{
    // Without a text editor the user is not even asked for a number.
    if (!FForm.ActiveMemo())
        return;
    QByteArray value;
    if (!FForm.Prompts().AnsiInputQuery(FForm.Text(QStringLiteral("Messages"), QStringLiteral("074"), QString()),
                                  FForm.Text(QStringLiteral("Messages"), QStringLiteral("075"), QString()), value, false)
        || value.isEmpty())
        return;
    bool ok = false;
    // Surrounding blanks are dropped and the rest must be a whole number: " 12 " gives 12, while
    // "12a" or "1.5" clears `ok` and the command ends without a message.
    const int number = value.trimmed().toInt(&ok);
    if (ok)
        if (TQxMemo *memo = FForm.ActiveMemo())
            TQxEditCommands::GotoLine(memo->Core(), number);
}

void TEditCommands::RemoveLineBreaks()
{
    // Any answer other than Yes leaves the document as it was.
    if (FForm.Prompts().MsgBox(FForm.Text(QStringLiteral("Messages"), QStringLiteral("031"), QStringLiteral("Remove line breaks")),
                         FForm.Text(QStringLiteral("Messages"), QStringLiteral("032"),
                              QStringLiteral("Are you sure you want to remove all line breaks from your document?")),
                         mbYes | mbNo)
        != mrYes)
        return;
    if (TQxMemo *memo = FForm.ActiveMemo())
        TQxEditCommands::RemoveLineBreaks(memo->Core());
}

void TEditCommands::InsertLineBreaks()
{
    TRemoveTags dialog(&FForm);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TQxMemo *memo = FForm.ActiveMemo();
    int width = 0;
    // The window's width is used only if the box is checked and a text editor is active. A metric
    // of 81 gives a width of 80; a metric of 1 gives 0, which sends the code on to the typed
    // margin.
    if (memo && dialog.cbWindow->isChecked())
        width = memo->Core().EditView().VisibleMetric(2) - 1;
    // Zero or less means that no usable window width was found, so the typed margin decides. "70"
    // gives 70; "abc" shows the message with the text as typed and leaves the document untouched.
    if (width <= 0) {
        bool ok = false;
        width = dialog.Edit1->text().trimmed().toInt(&ok);
        if (!ok) {
            FForm.Prompts().MsgBox(FForm.windowTitle().trimmed(),
                             QStringLiteral("'%1' is not a valid integer value").arg(dialog.Edit1->text()), mbOK);
            return;
        }
    }
    if (memo) {
        TQxEditCommands::HardWrap(memo->Core(), width);
        memo->Core().SetModified(true);
    }
    // Only the action's check is cleared here. The next Update sets it again from the editor's own
    // wrap state if the wrap command is enabled.
    FForm.Action(cmd::Wrap)->setChecked(false);
}

void TEditCommands::SetBookmark(int n)
{
    // In a text the bookmark is tied to the caret's line, which is handed over here; a hex view is
    // given just the number and picks the position itself.
    if (TQxMemo *memo = FForm.ActiveMemo())
        memo->Core().BookmarkList().Set(n, memo->Core().EditView().Selection().CaretLine);
    else if (TQxHexView *hex = FForm.DocumentTabs().ActiveHex())
        hex->SetBookmark(n);
}

void TEditCommands::GotoBookmark(int n)
{
    // A negative line means that bookmark n is not set, and then no jump is made in the text.
    // Control falls to the second branch, which acts only if a hex view is active.
    if (TQxMemo *memo = FForm.ActiveMemo(); memo && memo->Core().BookmarkList().Get(n) >= 0)
        memo->Core().BookmarkList().Goto(n);
    else if (TQxHexView *hex = FForm.DocumentTabs().ActiveHex())
        hex->GotoBookmark(n);
}

// ---------------------------------------------------------------- update

void TEditCommands::Update()
{
    // An action that does not exist is passed over, so the pass below can name commands without
    // testing each one.
    auto set = [this](const char *name, bool enabled) {
        if (QAction *action = FForm.Action(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    };
    const bool documents = FForm.DocumentsShown();
    TQxMemo *memo = FForm.ActiveMemo();
    TQxHexView *hex = FForm.DocumentTabs().ActiveHex();
    const bool text = memo != nullptr;
    // True only when there is a text editor, so later conditions can use `caret` alone without
    // testing `text` again.
    const bool caret = text && memo->Core().HasCaret();
    const bool selection = text && memo->Core().EditView().HasSelection();
    // False during sync editing, but also when there is no text editor; `!noSync` therefore does
    // not prove that sync editing is on.
    const bool noSync = text && !memo->Core().SyncState().SyncEditActive;
    // Both kinds of wrapping must be off. Sync editing and indenting depend on this.
    const bool unwrapped = text && !memo->Core().EditView().WrapState().WordWrap &&
                           !memo->Core().EditView().WrapState().LongLineWrap;
    const bool focused = caret;
    const bool hexSelection = hex && hex->HasSelection();
    const bool hexUndo = hex && hex->CanUndo(), hexRedo = hex && hex->CanRedo();
    const bool guard = ClipGuard();
    const bool textSelection = text && selection && noSync;

    // Edit.
    set(cmd::Cut, documents && (textSelection || (hex && hexSelection)));
    set(cmd::Delete, documents && (textSelection || (hex && hexSelection)));
    if (documents && textSelection) {
        set(cmd::Copy, true);
        if (QMenu *copyAs = FForm.Menu(QStringLiteral("CopyAsToClip")))
            copyAs->setEnabled(true);
    } else {
        // Without a text selection, Copy and the hex Copy As items follow the hex view's
        // selection. The CopyAsToClip menu serves text only, so it is disabled here even when a
        // hex copy is possible.
        const bool hexCopy = documents && hex && hexSelection;
        set(cmd::Copy, hexCopy);
        for (QAction *item : std::as_const(FHexCopyAsItems))
            item->setEnabled(hexCopy);
        if (QMenu *copyAs = FForm.Menu(QStringLiteral("CopyAsToClip")))
            copyAs->setEnabled(false);
    }
    const bool clipText = FClipboardHasText;
    // The hex view counts as focused while its own pop-up menu is open.
    const QMenu *hexPopup = hex ? FForm.Menu(QStringLiteral("HexPopupMenu")) : nullptr;
    // The Paste condition asks TQxHexView::CanPaste only when this is true, so with a text editor
    // active that question is skipped.
    const bool hexFocused = hex && (hex->hasFocus() || (hexPopup && hexPopup->isVisible()));
    set(cmd::Paste, documents && ((text && clipText && caret) || (hexFocused && TQxHexView::CanPaste())));
    set(cmd::Undo,
        documents && ((text && memo->Core().UndoList().CanUndo() && noSync) || (hex && hexUndo)));
    set(cmd::Redo,
        documents && ((text && memo->Core().UndoList().CanRedo() && noSync) || (hex && hexRedo)));
    set(cmd::SelectAll, FForm.DocumentTabs().EditorPageShown() && focused);
    set(cmd::ColumnFill, text && memo->Core().EditView().Selection().ColumnMode);
    set(cmd::ColumnClear, text && memo->Core().EditView().Selection().ColumnMode);
    set(cmd::TimeDate, documents && text && memo->hasFocus() && noSync);
    // While a clip list has the focus these commands are skipped, not disabled: one that was
    // enabled before stays enabled. For a hex view only the bookmark commands can be on, as the
    // others need a text caret.
    if (!guard) {
        set(cmd::DupLine, caret && noSync);
        set(cmd::DelLine, caret && noSync);
        set(cmd::GotoLine, caret && noSync);
        set(cmd::SBSetBookmark, documents && ((caret && noSync) || hex));
        set(cmd::SBGotoBookmark, documents && ((caret && noSync) || hex));
    }
    if (QAction *sync = FForm.Action(cmd::SyncEdit)) {
        // A selection is needed to start sync editing, but not to leave it: with no selection and
        // a session active, `on` is still true in an unwrapped text, so the command can be used to
        // end the session.
        const bool on = text && (selection || memo->Core().SyncState().SyncEditActive) && unwrapped;
        sync->setEnabled(on);
        sync->setChecked(on && memo->Core().SyncState().SyncEditActive);
    }
    set(cmd::SmartPaste, FForm.DocumentTabs().EditorPageShown() && clipText && FForm.DocumentTabs().Widget()->count() > 0);
    set(cmd::InsertMode, focused);
    // The check means overwrite mode, despite the command's name: it is set while typing replaces
    // characters. Without a text editor it keeps its last state.
    if (QAction *insert = FForm.Action(cmd::InsertMode); insert && text)
        insert->setChecked(memo->Core().EditOptions().Overwrite);

    // Column mode follows the editor only for text documents.
    if (QAction *column = FForm.Action(cmd::ColumnMode); column && text) {
        // Wrapping and sync editing exclude column mode, so the editor's switch and the check are
        // cleared together; clearing one alone would let them disagree.
        if (memo->Core().EditView().WrapState().WordWrap ||
            memo->Core().EditView().WrapState().LongLineWrap ||
            memo->Core().SyncState().SyncEditActive) {
            memo->Core().EditView().Selection().ColumnMode = false;
            column->setChecked(false);
            column->setEnabled(false);
        } else {
            // Only the enabling is restored. The check is left as it stands, so an active column
            // mode survives the pass.
            column->setEnabled(true);
        }
    } else if (column && !text) {
        column->setEnabled(true);
    }
    // This must follow the block above, which may just have cleared the check that is read here.
    if (QMenu *columnMenu = FForm.Menu(QStringLiteral("mEditColumn")))
        columnMenu->setEnabled(FForm.Action(cmd::ColumnMode)->isChecked());

    // The caret, scrolling and folding keys, and the window's tab keys,
    // follow their rules in the command table.
    FForm.CommandSet().UpdateRules(FForm.DocumentsShown(), FForm.DocumentTabs().Widget()->count(), FForm.ActiveMemo());

    // Format.
    const bool caseOk = documents && caret && selection && noSync;
    set(cmd::Capitalize, caseOk);
    set(cmd::Uppercase, caseOk);
    set(cmd::Lowercase, caseOk);
    if (!guard) {
        const bool indent = documents && unwrapped && caret && noSync;
        set(cmd::Indent, indent);
        set(cmd::UnIndent, indent);
        // The order of the tests matters: Styles may be null and is tested before its fields are
        // read. One non-empty marker is enough, so a syntax with LineCommentA "//" and an empty
        // LineCommentB allows the command.
        const bool comments = text && memo->Core().Document().Syntax().Styles &&
                              (!memo->Core().Document().Syntax().Styles->LineCommentA.isEmpty() ||
                               !memo->Core().Document().Syntax().Styles->LineCommentB.isEmpty());
        set(cmd::Comment, comments && caret && noSync);
        set(cmd::SortLines, textSelection);
        set(cmd::SortLinesDesc, textSelection);
    }
    if (QAction *wrap = FForm.Action(cmd::Wrap)) {
        const bool on = documents && text && noSync;
        wrap->setEnabled(on);
        // The check is refreshed only while the command is enabled; otherwise it keeps its last
        // state, and reading the editor would not be possible without a text.
        if (on)
            wrap->setChecked(memo->Core().EditView().WrapState().WordWrap);
    }
    set(cmd::InsLineBreaks, text);
    set(cmd::DelLineBreaks, text);
    set(cmd::ReformatParagraph, documents && caret);
    set(cmd::ReformatBlock, documents && caret && selection);
    set(cmd::ReformatBlockIndent, documents && caret && selection);
    set(cmd::LeftAlignBlock, documents && caret);
    set(cmd::RightAlignBlock, documents && caret);
    set(cmd::CenterAlignBlock, documents && caret);
    // These items need only a text editor, not a selection, unlike the CopyAsToClip menu above.
    for (QAction *item : std::as_const(FTextCopyAsItems))
        item->setEnabled(text);
}

} // namespace qx

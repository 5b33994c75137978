// The main window's editing, caret, selection, bookmark, folding and format
// commands: each calls the matching operation of the active editor, and its
// update handler decides when it is enabled.

#include "app/commands/CustomKeyboard.h"
#include "app/documents/DocumentTab.h"
#include "app/settings/SettingsSections.h"
#include "hexedit/HexView.h"
#include "app/shell/InstallWizard.h"
#include "app/shell/Main.h"
#include "app/commands/Shortcuts.h"
#include "text/QxMemoStrings.h"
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
    // Only builds the widgets. The typed margin is not checked here: OK closes the dialog with
    // whatever text it holds, and InsLineBreaksActionExecute judges it afterwards.
    explicit TRemoveTags(QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("RemoveTags"));
        setWindowTitle(QStringLiteral("Insert line breaks"));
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
    // Public because the caller reads the margin and the window-width box after exec() has
    // returned.
    QLineEdit *Edit1;
    QCheckBox *cbWindow;
    QCheckBox *cbNoMargin;
};

bool ClipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The clipboard may give no data object at all, which counts as having no text.
    return data && data->hasText();
}

// Names that are not found are left out, so the list can be shorter than `names`. The actions
// still belong to their owner.
QList<QAction *> Items(const QObject *owner, std::initializer_list<const char *> names)
{
    QList<QAction *> items;
    for (const char *name : names)
        if (auto *item = owner->findChild<QAction *>(QString::fromLatin1(name)))
            items.append(item);
    return items;
}

} // namespace

// ---------------------------------------------------------------- conditions

bool TMainForm::DocumentsShown() const
{
    // The editor page can be in front with no tab open, so the count is tested as well.
    return ElMainPageControl->currentWidget() == ElTabEditor && PageControl->count() > 0;
}

bool TMainForm::ActiveMemoFocused() const
{
    TQxMemo *memo = ActiveMemo();
    return memo && memo->HasCaret();
}

// Null both when there is no document and when the document has no hex view, so callers need only
// one test.
TQxHexView *TMainForm::ActiveHex() const
{
    TDocumentTab *document = ActiveDocument();
    return document ? document->Hex() : nullptr;
}

// True while the clip library's list has the focus. UpdateEditCommands then leaves the line,
// bookmark, indent, comment and sort commands in their last state.
bool TMainForm::ClipGuard() const
{
    const IQxClipLibrary *clips = FServices.Find<IQxClipLibrary>();
    return clips && clips->ListFocused();
}

// 80 serves both when the settings are not loaded and when the key is absent. The value is read on
// every call, so a changed setting reaches the next format command.
int TMainForm::RightMargin() const
{
    return FSettingsIni ? FSettingsIni->ReadInteger(sEditorMisc, QStringLiteral("RMargin"), 80) : 80;
}

// ---------------------------------------------------------------- binding

void TMainForm::BindEditCommands()
{
    // Binds a command that needs nothing but the editor; it is a plain function pointer, so the
    // lambdas passed in cannot capture. The active editor is looked up when the action fires,
    // which lets one binding serve whichever tab is in front. Without a text editor nothing
    // happens.
    auto onMemo = [this](const char *name, void (*command)(TQxMemo &)) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this, command] {
                if (TQxMemo *memo = ActiveMemo())
                    command(*memo);
            });
    };
    // For handlers that need the window, its prompts or its settings. They may capture, and have
    // to find the active editor themselves.
    auto on = [this](const char *name, auto handler) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };

    // Asking the clipboard on every update would be a round trip to its
    // owner each time; its change signal keeps the answer instead.
    FClipboardHasText = ClipboardHasText();
    // The value read just above covers the clipboard as it stands now; the signal reports only
    // later changes.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { FClipboardHasText = ClipboardHasText(); });
    // Found once and kept, because UpdateEditCommands goes through both lists on its passes. The
    // menu items must therefore exist before this method runs.
    FHexCopyAsItems = Items(this, {"HexCopyAsAnsi", "HexCopyAsC", "HexCopyAsHtml", "HexCopyAsPascal", "HexCopyAsVB"});
    FTextCopyAsItems = Items(this, {"CopyAsHtmlToClip", "CopyAsHtmlToClipBW"});

    // Edit: the text editor's command, or the hex view's.
    auto onEither = [this](const char *name, void (*text)(TQxMemo &), void (*hex)(TQxHexView &)) {
        // The text editor comes first; the hex view gets the command only when there is no active
        // text editor.
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, [this, text, hex] {
                if (TQxMemo *memo = ActiveMemo())
                    text(*memo);
                else if (TQxHexView *view = ActiveHex())
                    hex(*view);
            });
    };
    onEither("CutAction", [](TQxMemo &m) { m.CutToClipboard(); }, [](TQxHexView &h) { h.CutToClipboard(); });
    onEither("CopyAction", [](TQxMemo &m) { m.CopyToClipboard(); }, [](TQxHexView &h) { h.CopyToClipboard(); });
    onEither("PasteAction", [](TQxMemo &m) { m.PasteFromClipboard(); },
             [](TQxHexView &h) { h.PasteFromClipboard(); });
    onEither("UndoAction", [](TQxMemo &m) { m.Undo(); }, [](TQxHexView &h) { h.Undo(); });
    onEither("RedoAction", [](TQxMemo &m) { m.Redo(); }, [](TQxHexView &h) { h.Redo(); });
    // Member pointers let one loop bind all the hex copy formats, each item keeping its own copy
    // of the pointer.
    const std::pair<const char *, void (TQxHexView::*)()> hexCopies[] = {
        {"HexCopyAsAnsi", &TQxHexView::CopyHexAsText},   {"HexCopyAsC", &TQxHexView::CopyHexAsC},
        {"HexCopyAsHtml", &TQxHexView::CopyHexAsHtml},   {"HexCopyAsPascal", &TQxHexView::CopyHexAsPascal},
        {"HexCopyAsVB", &TQxHexView::CopyHexAsBasic}};
    for (const auto &[name, copy] : hexCopies)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, copy = copy] {
                // The selection is tested again here, since the item's enabled state dates from
                // the last update and the selection may have gone since.
                if (TQxHexView *hex = ActiveHex(); hex && hex->HasSelection())
                    (hex->*copy)();
            });
    onMemo("SelectAllAction", [](TQxMemo &m) { m.SelectAll(); });
    on("ColumnFillAction", [this] {
        QString value;
        // The editor is fetched after the prompt, so no pointer to it is held while the dialog is
        // open. Only a refusal stops the command: an empty value confirmed with OK still goes to
        // FillColumnBlock.
        if (!FPrompts->WideInputQuery(Text(QStringLiteral("Menu"), QStringLiteral("1024"), QString()),
                                      Text(QStringLiteral("Misc"), QStringLiteral("051"), QString()), value, false))
            return;
        if (TQxMemo *memo = ActiveMemo())
            memo->FillColumnBlock(value);
    });
    onMemo("ColumnClearAction", [](TQxMemo &m) { m.ClearColumnBlock(); });
    onMemo("DupLineAction", [](TQxMemo &m) { m.DuplicateLine(); });
    onMemo("DelLineAction", [](TQxMemo &m) { m.DeleteLine(); });
    onMemo("SyncEditAction", [](TQxMemo &m) { m.SetSyncEditActive(!m.SyncState().SyncEditActive); });
    // Smart paste is switched on for this one paste and the earlier value put back afterwards, so
    // the editor's own option survives.
    onMemo("SmartPasteAction", [](TQxMemo &m) {
        const bool was = m.EditOptions().SmartPaste;
        m.SetSmartPaste(true);
        m.PasteFromClipboard();
        m.SetSmartPaste(was);
    });
    onMemo("InsertModeAction", [](TQxMemo &m) { m.ToggleOverwrite(); });
    if (auto *item = findChild<QAction *>(QStringLiteral("CopyAsHtmlToClip")))
        connect(item, &QAction::triggered, this, [this] {
            if (TQxMemo *memo = ActiveMemo())
                memo->CopyAsHtml();
        });
    if (auto *item = findChild<QAction *>(QStringLiteral("CopyAsHtmlToClipBW")))
        connect(item, &QAction::triggered, this, [this] {
            if (TQxMemo *memo = ActiveMemo())
                memo->CopyAsPlainHtml();
        });
    // The hex pop-up's Delete runs the command whatever the action's state:
    // it is cut loose from the action and calls the handler itself.
    if (auto *item = findChild<QAction *>(QStringLiteral("HexPopDelete"))) {
        // With no receiver and no slot named, this drops every handler of the item's signal. It
        // has to come before the new connection, or that one would be dropped too.
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TMainForm::DeleteActionExecute);
        // Otherwise a later change of DeleteAction could reach the item and disable it again.
        if (QAction *target = Action(QStringLiteral("DeleteAction")))
            disconnect(target, &QAction::changed, item, nullptr);
    }

    if (auto *item = findChild<QAction *>(QStringLiteral("OptionsKeyboard"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, &TMainForm::OptionsKeyboardClick);
    }

    // The number is the wizard kind that InstallNewClick receives; "mOptNewLanguage", for example,
    // passes 2.
    const std::pair<const char *, int> installers[] = {
        {"mOptNewSkin", 1}, {"mOptNewLanguage", 2}, {"mOptNewSyntax", 3}, {"mOptNewDictionary", 4}};
    for (const auto &[name, kind] : installers)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, kind = kind] { InstallNewClick(kind); });
        }

    // The side tool bar's bookmark buttons drop down the Set and Goto items.
    const std::pair<const char *, const char *> bookmarkButtons[] = {{"LTBSetBm", "mSearchBookmark1"},
                                                                     {"LTBGotoBm", "mSearchBookmark2"}};
    for (const auto &[button, menu] : bookmarkButtons)
        if (auto *tool = findChild<QToolButton *>(QString::fromLatin1(button))) {
            tool->setMenu(Menu(QString::fromLatin1(menu)));
            // With InstantPopup a click opens the menu at once and the button's own action is not
            // triggered.
            tool->setPopupMode(QToolButton::InstantPopup);
        }
    // A hex view's context menu is the hex pop-up.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        // A hex view comes with its document, so it is set up when its tab becomes the current one
        // and not at start.
        TQxHexView *hex = ActiveHex();
        // The policy also marks a view that is already set up. Without this test every return to
        // the tab would add another connection, and one right click would ask for the menu several
        // times.
        if (!hex || hex->contextMenuPolicy() == Qt::CustomContextMenu)
            return;
        hex->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the view's coordinates, while a pop-up is placed in screen
        // coordinates.
        connect(hex, &QWidget::customContextMenuRequested, this, [this, hex](const QPoint &pos) {
            if (QMenu *menu = Menu(QStringLiteral("HexPopupMenu")))
                menu->popup(hex->mapToGlobal(pos));
        });
    });

    // Caret and scrolling.
    onMemo("HomeAction", [](TQxMemo &m) { m.GotoLineHome(); });
    onMemo("EndAction", [](TQxMemo &m) { m.GotoLineEnd(); });
    onMemo("PreviousWordAction", [](TQxMemo &m) { m.WordLeft(); });
    onMemo("NextWordAction", [](TQxMemo &m) { m.WordRight(); });
    onMemo("TopOfPageAction", [](TQxMemo &m) { m.GotoViewTop(); });
    onMemo("BottomOfPageAction", [](TQxMemo &m) { m.GotoViewBottom(); });
    onMemo("ScrollLineDownAction", [](TQxMemo &m) { m.ScrollLineDown(); });
    onMemo("ScrollLineUpAction", [](TQxMemo &m) { m.ScrollLineUp(); });
    onMemo("ScrollPageDownAction", [](TQxMemo &m) { m.PageDown(); });
    onMemo("ScrollPageUpAction", [](TQxMemo &m) { m.PageUp(); });
    onMemo("DocumentBeginningAction", [](TQxMemo &m) { m.GotoDocumentStart(); });
    onMemo("DocumentEndAction", [](TQxMemo &m) { m.GotoDocumentEnd(); });
    onMemo("SelectLeftAction", [](TQxMemo &m) { m.SelectCharLeft(); });
    onMemo("SelectRightAction", [](TQxMemo &m) { m.SelectCharRight(); });
    onMemo("SelectUpAction", [](TQxMemo &m) { m.SelectLineUp(); });
    onMemo("SelectDownAction", [](TQxMemo &m) { m.SelectLineDown(); });
    onMemo("SelectPreviousWordAction", [](TQxMemo &m) { m.SelectWordLeft(); });
    onMemo("SelectNextWordAction", [](TQxMemo &m) { m.SelectWordRight(); });
    onMemo("SelectPageUpAction", [](TQxMemo &m) { m.SelectPageUp(); });
    onMemo("SelectPageDownAction", [](TQxMemo &m) { m.SelectPageDown(); });
    // SelectHome and SelectEnd reach to the ends of the document, unlike HomeAction and EndAction,
    // which stay in the line. The selecting counterparts for the line are SelectToBOL and
    // SelectToEOL below.
    onMemo("SelectHomeAction", [](TQxMemo &m) { m.SelectToDocumentStart(); });
    onMemo("SelectEndAction", [](TQxMemo &m) { m.SelectToDocumentEnd(); });
    onMemo("SelectToBOLAction", [](TQxMemo &m) { m.SelectToLineHome(); });
    onMemo("SelectToEOLAction", [](TQxMemo &m) { m.SelectToLineEnd(); });
    onMemo("MatchingBraceAction", [](TQxMemo &m) { m.GotoMatchingBracket(); });
    on("GotoLineAction", [this] {
        // Tested before asking, so that no prompt appears without an editor, and looked up anew
        // after it, because the prompt runs in between.
        if (!ActiveMemo())
            return;
        QByteArray value;
        if (!FPrompts->AnsiInputQuery(Text(QStringLiteral("Messages"), QStringLiteral("074"), QString()),
                                      Text(QStringLiteral("Messages"), QStringLiteral("075"), QString()), value,
                                      false)
            || value.isEmpty())
            return;
        bool ok = false;
        // Blanks around the number are dropped, so " 42 " gives 42. Text such as "4x", or a number
        // too large for an int, clears `ok` and the command ends without a message.
        const int number = value.trimmed().toInt(&ok);
        if (ok)
            if (TQxMemo *memo = ActiveMemo())
                memo->GotoLine(number);
    });

    // Folding.
    onMemo("FoldAllAction", [](TQxMemo &m) { m.CollapseAll(); });
    onMemo("UnfoldAllAction", [](TQxMemo &m) { m.ExpandAll(); });
    onMemo("FoldNearestNodeAction", [](TQxMemo &m) { m.CollapseRegionAtCaret(); });
    onMemo("UnfoldNearestNodeAction", [](TQxMemo &m) { m.ExpandRegionAtCaret(); });
    onMemo("FoldNearestRgnAction", [](TQxMemo &m) { m.CollapseRegion2AtCaret(); });
    onMemo("UnfoldNearestRgnAction", [](TQxMemo &m) { m.ExpandRegion2AtCaret(); });
    onMemo("FoldNestedNodesInCurrentAction", [](TQxMemo &m) { m.CollapseChildRegions(); });
    onMemo("FoldNestedRgnInCurrentAction", [](TQxMemo &m) { m.CollapseChildRegions2(); });
    // Folding is reset over the whole text, from 0 to the line count, and the text area is then
    // asked to repaint.
    onMemo("RedrawAllFoldsAction", [](TQxMemo &m) {
        m.ResetFolding(0, m.Lines()->Count());
        m.viewport()->update();
    });

    // Format.
    onMemo("CapitalizeAction", [](TQxMemo &m) { m.CapitalizeSelection(); });
    on("UppercaseAction", [this] {
        if (TQxMemo *memo = ActiveMemo(); memo && PageControl->count() > 0)
            memo->UpperCaseCommand();
    });
    on("LowercaseAction", [this] {
        if (TQxMemo *memo = ActiveMemo(); memo && PageControl->count() > 0)
            memo->LowerCaseCommand();
    });
    // Wraps a command so that a macro being recorded must be stopped first; if the user declines,
    // the text is not touched. The returned lambda holds copies of `this` and the command, so it
    // stays valid after this helper is gone.
    auto guarded = [this](void (*command)(TQxMemo &)) {
        return [this, command] {
            if (!ConfirmStopMacroRecording())
                return;
            if (TQxMemo *memo = ActiveMemo())
                command(*memo);
        };
    };
    on("IndentAction", guarded([](TQxMemo &m) { m.IndentCommand(); }));
    on("UnIndentAction", guarded([](TQxMemo &m) { m.UnindentCommand(); }));
    on("CommentAction", guarded([](TQxMemo &m) { m.ToggleComment(); }));
    on("DelLineBreaksAction", [this] {
        // The command works on the whole document and not on a selection, so it asks first; an
        // answer other than Yes changes nothing.
        if (FPrompts->MsgBox(Text(QStringLiteral("Messages"), QStringLiteral("031"), QStringLiteral("Remove line breaks")),
                             Text(QStringLiteral("Messages"), QStringLiteral("032"),
                                  QStringLiteral("Are you sure you want to remove all line breaks from your document?")),
                             mbYes | mbNo)
            != mrYes)
            return;
        if (TQxMemo *memo = ActiveMemo())
            memo->RemoveLineBreaks();
    });
    onMemo("SortLinesAction", [](TQxMemo &m) { m.SortLines(); });
    onMemo("SortLinesDescAction", [](TQxMemo &m) { m.SortLinesDescending(); });
    // The margin is read when the command fires, not at binding. With no setting stored the
    // paragraph is formatted between 0 and 80.
    on("ReformatParagraphAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->FormatParagraph(0, RightMargin());
    });
    // This and the next command differ only in the last argument of FormatSelectedLines.
    on("ReformatBlockAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->FormatSelectedLines(0, RightMargin(), false);
    });
    on("ReformatBlockIndentAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->FormatSelectedLines(0, RightMargin(), true);
    });
    on("LeftAlignBlockAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->AlignLinesLeft(0, RightMargin());
    });
    on("RightAlignBlockAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->AlignLinesRight(0, RightMargin());
    });
    on("CenterAlignBlockAction", [this] {
        if (TQxMemo *memo = ActiveMemo())
            memo->CenterLines(0, RightMargin());
    });
}

// ---------------------------------------------------------------- handlers

void TMainForm::DeleteActionExecute()
{
    // The hex pop-up's Delete calls this directly, even while DeleteAction is disabled, so the
    // kind of document is worked out here and no state is presumed.
    if (TQxMemo *memo = ActiveMemo()) {
        // A column block has its own delete. Its last argument is true when column mode is on but
        // nothing is selected.
        if (memo->Selection().ColumnMode)
            memo->DeleteColumnBlock(true, true, false, !memo->HasSelection());
        else
            memo->DeleteSelection(true, true, false);
    } else if (TQxHexView *hex = ActiveHex()) {
        hex->DeleteSelection();
    }
}

void TMainForm::ColumnModeActionExecute()
{
    QAction *action = Action(QStringLiteral("ColumnModeAction"));
    // The action has flipped its check already; `was` is the switch before.
    const bool was = !action->isChecked();
    TQxMemo *memo = ActiveMemo();
    // Column mode is refused in a wrapped editor. If the switch was off, the click has already
    // checked it, so false is written back. setChecked does not raise triggered, so this handler
    // is not entered again.
    if (memo && memo->IsWrapped()) {
        action->setChecked(was);
        return;
    }
    // Without an editor the switch still changes; WrapActionExecute reads it when it turns
    // wrapping off.
    if (memo)
        memo->SetColumnMode(!was);
    action->setChecked(!was);
    // UpdateEditCommands ties the menu to the same check mark; setting it here makes the change
    // show at once.
    if (QMenu *column = Menu(QStringLiteral("mEditColumn")))
        column->setEnabled(!was);
}

void TMainForm::TimeDateActionExecute()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    // The recorded step carries an empty text, so the macro does not hold the date and time
    // inserted now.
    if (memo->EditOptions().MacroRecording)
        memo->RecordMacroStep(25, 0, QString());
    const QLocale locale = QLocale::system();
    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    memo->InsertText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                     + locale.toString(now.time(), QLocale::LongFormat));
}

void TMainForm::WrapActionExecute()
{
    if (!ConfirmStopMacroRecording()) {
        UpdateEditCommands(); // the check mark goes back to the editor's state
        return;
    }
    TQxMemo *memo = ActiveMemo();
    if (!memo || memo->SyncState().SyncEditActive)
        return;
    const bool wrap = !memo->WrapState().WordWrap;
    memo->SetWordWrap(wrap);
    // Word wrap and column mode exclude each other. Turning wrap on ends column mode; turning it
    // off takes the mode from the ColumnModeAction check mark.
    memo->SetColumnMode(wrap ? false : Action(QStringLiteral("ColumnModeAction"))->isChecked());
    // Read back from the editor instead of using `wrap`, so the mark shows the state the editor
    // really took.
    Action(QStringLiteral("WrapAction"))->setChecked(memo->WrapState().WordWrap);
}

void TMainForm::InsLineBreaksActionExecute()
{
    TRemoveTags dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TQxMemo *memo = ActiveMemo();
    int width = 0;
    // One less than the visible metric: a value of 101 gives a width of 100.
    if (memo && dialog.cbWindow->isChecked())
        width = memo->VisibleMetric(2) - 1;
    // The typed margin is used when the window box is unchecked, when there is no editor, or when
    // the window is too narrow: a metric of 1 gives 0 and falls through to here.
    if (width <= 0) {
        bool ok = false;
        width = dialog.Edit1->text().trimmed().toInt(&ok);
        if (!ok) {
            FPrompts->MsgBox(windowTitle().trimmed(),
                             QStringLiteral("'%1' is not a valid integer value").arg(dialog.Edit1->text()), mbOK);
            return;
        }
    }
    if (memo) {
        memo->HardWrap(width);
        // Marks the document as modified whether or not a line was long enough to be broken.
        memo->SetModified(true);
    }
    Action(QStringLiteral("WrapAction"))->setChecked(false);
}

void TMainForm::SetBookmarkN(int n)
{
    // In a text editor the bookmark goes to the caret's line. The hex view is given only the
    // number and chooses the position itself.
    if (TQxMemo *memo = ActiveMemo())
        memo->SetBookmark(n, memo->Selection().CaretLine);
    else if (TQxHexView *hex = ActiveHex())
        hex->SetBookmark(n);
}

void TMainForm::GotoBookmarkN(int n)
{
    // A negative GetBookmark means that number is not set, so the editor is not asked to jump.
    if (TQxMemo *memo = ActiveMemo(); memo && memo->GetBookmark(n) >= 0)
        memo->GotoBookmark(n);
    else if (TQxHexView *hex = ActiveHex())
        hex->GotoBookmark(n);
}

// ---------------------------------------------------------------- keyboard

void TMainForm::CreateKeyboardDialog()
{
    // The dialog is made on first use and kept for later openings; the window is its parent.
    if (!FCustomKeyboard)
        FCustomKeyboard = new TfrmCustomKeyboard(this);
}

// The wizard itself; true after OK with "open" checked.
bool TMainForm::RunInstallWizard(int kind)
{
    TInstallWizardForm wizard(this, kind, *this);
    return wizard.exec() == QDialog::Accepted && wizard.cbOpen->isChecked();
}

void TMainForm::OptionsKeyboardClick()
{
    CreateKeyboardDialog();
    // The pointer is kept under a more general type. The cast rests on CreateKeyboardDialog having
    // stored a TfrmCustomKeyboard there.
    auto *dialog = static_cast<TfrmCustomKeyboard *>(FCustomKeyboard.data());
    // The dialog is reused, so its texts are applied at every opening; otherwise it would keep the
    // language it was first shown in.
    dialog->ApplyLanguage([this](const QString &section, const QString &key, const QString &def) {
        return Text(section, key, def);
    });
    const bool accepted = dialog->Execute(this);
    // Keys changed in the dialog act at once, also when it was cancelled: a
    // menu whose Alt key a command took underlines another letter.
    ResolveMenuAccelerators(ElMenuBar, this);
    if (!accepted)
        return;
    // An empty string means the file was written. After a failure the new keys stay in force in
    // the running program, and the message names the file and the error.
    const QString error = WriteDefaultShortcuts(FKeyboardFile, this);
    dialog->ClearLists();
    if (!error.isEmpty())
        FPrompts->MsgBox(windowTitle().trimmed(),
                         Text(QStringLiteral("Messages"), QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                             + QStringLiteral("\n\n") + FKeyboardFile + QStringLiteral("\n") + error,
                         mbOK);
}

// ---------------------------------------------------------------- update

void TMainForm::UpdateEditCommands()
{
    // A name without an action is passed over, so a rule for an absent command does no harm.
    auto set = [this](const char *name, bool enabled) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    };
    const bool documents = DocumentsShown();
    TQxMemo *memo = ActiveMemo();
    TQxHexView *hex = ActiveHex();
    const bool text = memo != nullptr;
    // The flags test `text` first, so the editor is not touched when the pointer is null, and a
    // flag that is true below proves there is an editor.
    const bool caret = text && memo->HasCaret();
    const bool selection = text && memo->HasSelection();
    // Also false when there is no editor, so a false value does not by itself mean that sync
    // editing is on.
    const bool noSync = text && !memo->SyncState().SyncEditActive;
    // Both kinds of wrapping count; sync editing and indenting need an editor with neither.
    const bool unwrapped = text && !memo->WrapState().WordWrap && !memo->WrapState().LongLineWrap;
    const bool focused = caret;
    const bool hexSelection = hex && hex->HasSelection();
    const bool hexUndo = hex && hex->CanUndo(), hexRedo = hex && hex->CanRedo();
    const bool guard = ClipGuard();
    const bool textSelection = text && selection && noSync;

    // Edit.
    set("CutAction", documents && (textSelection || (hex && hexSelection)));
    set("DeleteAction", documents && (textSelection || (hex && hexSelection)));
    if (documents && textSelection) {
        set("CopyAction", true);
        if (QMenu *copyAs = Menu(QStringLiteral("CopyAsToClip")))
            copyAs->setEnabled(true);
    } else {
        // Without a text selection Copy may still serve the hex view. Its own copy formats follow
        // the same condition, while the text Copy As menu is switched off.
        const bool hexCopy = documents && hex && hexSelection;
        set("CopyAction", hexCopy);
        for (QAction *item : std::as_const(FHexCopyAsItems))
            item->setEnabled(hexCopy);
        if (QMenu *copyAs = Menu(QStringLiteral("CopyAsToClip")))
            copyAs->setEnabled(false);
    }
    // This is the answer kept by the clipboard signal in BindEditCommands, so no update has to ask
    // the clipboard's owner.
    const bool clipText = FClipboardHasText;
    // The hex view counts as focused while its own pop-up menu is open.
    const QMenu *hexPopup = hex ? Menu(QStringLiteral("HexPopupMenu")) : nullptr;
    const bool hexFocused = hex && (hex->hasFocus() || (hexPopup && hexPopup->isVisible()));
    set("PasteAction", documents && ((text && clipText && caret) || (hexFocused && TQxHexView::CanPaste())));
    set("UndoAction", documents && ((text && memo->CanUndo() && noSync) || (hex && hexUndo)));
    set("RedoAction", documents && ((text && memo->CanRedo() && noSync) || (hex && hexRedo)));
    set("SelectAllAction", ElMainPageControl->currentWidget() == ElTabEditor && focused);
    set("ColumnFillAction", text && memo->Selection().ColumnMode);
    set("ColumnClearAction", text && memo->Selection().ColumnMode);
    set("TimeDateAction", documents && text && memo->hasFocus() && noSync);
    // Skipped as a whole while the clip list has the focus: the commands are not disabled, they
    // keep the state of the last update.
    if (!guard) {
        set("DupLineAction", caret && noSync);
        set("DelLineAction", caret && noSync);
        set("GotoLineAction", caret && noSync);
        set("SBSetBookmarkAction", documents && ((caret && noSync) || hex));
        set("SBGotoBookmarkAction", documents && ((caret && noSync) || hex));
    }
    if (QAction *sync = Action(QStringLiteral("SyncEditAction"))) {
        // Starting sync editing takes a selection. Once it is active the command stays available
        // without one, since the same action turns it off.
        const bool on = text && (selection || memo->SyncState().SyncEditActive) && unwrapped;
        sync->setEnabled(on);
        // `on` comes first because it is true only with an editor, which keeps a null pointer from
        // being read.
        sync->setChecked(on && memo->SyncState().SyncEditActive);
    }
    set("SmartPasteAction", ElMainPageControl->currentWidget() == ElTabEditor && clipText && PageControl->count() > 0);
    set("InsertModeAction", focused);
    // The check mark stands for overwrite mode, although the action is named after insert mode.
    if (QAction *insert = Action(QStringLiteral("InsertModeAction")); insert && text)
        insert->setChecked(memo->EditOptions().Overwrite);

    // Column mode follows the editor only for text documents.
    if (QAction *column = Action(QStringLiteral("ColumnModeAction")); column && text) {
        // Wrapping and sync editing rule out column mode, so the editor and the switch are both
        // turned off. The earlier check is not remembered: once wrapping ends, the switch is
        // enabled again but unchecked.
        if (memo->WrapState().WordWrap || memo->WrapState().LongLineWrap || memo->SyncState().SyncEditActive) {
            memo->SetColumnMode(false);
            column->setChecked(false);
            column->setEnabled(false);
        } else {
            column->setEnabled(true);
        }
    } else if (column && !text) {
        // With a hex view or no document the switch stays usable and keeps its check mark.
        column->setEnabled(true);
    }
    // Must follow the block above, which may just have cleared the check mark this reads.
    if (QMenu *columnMenu = Menu(QStringLiteral("mEditColumn")))
        columnMenu->setEnabled(Action(QStringLiteral("ColumnModeAction"))->isChecked());

    // The caret, scrolling and folding keys, and the window's tab keys,
    // follow their rules in the command table.
    UpdateCommandRules();

    // Format.
    const bool caseOk = documents && caret && selection && noSync;
    set("CapitalizeAction", caseOk);
    set("UppercaseAction", caseOk);
    set("LowercaseAction", caseOk);
    if (!guard) {
        // Indenting needs an unwrapped editor, whereas the comment command below is allowed in a
        // wrapped one.
        const bool indent = documents && unwrapped && caret && noSync;
        set("IndentAction", indent);
        set("UnIndentAction", indent);
        // The comment command needs a syntax with at least one of the two line comment marks. The
        // styles pointer can be null, so it is tested before the marks are read.
        const bool comments = text && memo->Syntax().Styles
                              && (!memo->Syntax().Styles->LineCommentA.isEmpty() || !memo->Syntax().Styles->LineCommentB.isEmpty());
        set("CommentAction", comments && caret && noSync);
        set("SortLinesAction", textSelection);
        set("SortLinesDescAction", textSelection);
    }
    if (QAction *wrap = Action(QStringLiteral("WrapAction"))) {
        const bool on = documents && text && noSync;
        wrap->setEnabled(on);
        // The mark is taken from the editor only while the command is usable, which also
        // guarantees that there is an editor to read.
        if (on)
            wrap->setChecked(memo->WrapState().WordWrap);
    }
    set("InsLineBreaksAction", text);
    set("DelLineBreaksAction", text);
    set("ReformatParagraphAction", documents && caret);
    set("ReformatBlockAction", documents && caret && selection);
    set("ReformatBlockIndentAction", documents && caret && selection);
    set("LeftAlignBlockAction", documents && caret);
    set("RightAlignBlockAction", documents && caret);
    set("CenterAlignBlockAction", documents && caret);
    // These need a text editor but no selection, unlike the CopyAsToClip menu above.
    for (QAction *item : std::as_const(FTextCopyAsItems))
        item->setEnabled(text);
}

} // namespace qx

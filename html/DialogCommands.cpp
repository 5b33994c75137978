/*
 * Connects the host's HTML actions to dialogs and writes their results into the active memo.
 * Install binds the actions, builds the two CSS menus and starts a timer that keeps the actions
 * enabled or disabled. A typical command fills a dialog, passes it to Run and, if that returns a
 * memo, inserts markup together with a macro step kind. The markup comes either from a builder
 * function fed with the dialog's fields or ready-made from the dialog's ResultText. The CSS
 * commands replace the selection instead, one of them after a round trip through an outside
 * editor.
 */
#include "html/DialogCommands.h"
#include "html/HtmlCommandTable.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/widget/QxMemo.h"
#include "html/CssMenus.h"
#include "html/FrameEditor.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsert.h"
#include "html/HtmlInsertCommands.h"
#include "html/ImageDialog.h"
#include "html/OutsideCssEditor.h"
#include "html/TagBuilders.h"
#include "html/TagDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace qx {

namespace {

// Action name and the command it runs.
using TCommand = void (THtmlDialogCommands::*)();
// Pairs an action name with a member function, so that Install and UpdateActions work from the
// same list.
struct TCommandBinding
{
    const char *Action;
    TCommand Handler;
};

// A new command needs just a row here to be connected and enabled. Two actions, OpenCSS and
// HtmlStyle, share one handler.
const TCommandBinding Bindings[] = {
    {cmd::html::OpenImage, &THtmlDialogCommands::HtmlOpenImageClick},
    {cmd::html::OpenAnchor, &THtmlDialogCommands::HtmlOpenAnchorClick},
    {cmd::html::OpenBody, &THtmlDialogCommands::HtmlQuickBodyClick},
    {cmd::html::OpenHR, &THtmlDialogCommands::HtmlQuickHRClick},
    {cmd::html::OpenFont, &THtmlDialogCommands::HtmlFontClick},
    {cmd::html::OpenListEditor, &THtmlDialogCommands::HtmlListClick},
    {cmd::html::OpenTableEditor, &THtmlDialogCommands::HtmlTableEditorClick},
    {cmd::html::OpenFrame, &THtmlDialogCommands::HtmlFrameEditorClick},
    {cmd::html::OpenForm, &THtmlDialogCommands::HtmlFormClick},
    {cmd::html::OpenInput, &THtmlDialogCommands::HtmlInputClick},
    {cmd::html::OpenTextarea, &THtmlDialogCommands::HtmlTextareaClick},
    {cmd::html::OpenSelect, &THtmlDialogCommands::HtmlSelectClick},
    {cmd::html::OpenButton, &THtmlDialogCommands::HtmlButtonClick},
    {cmd::html::OpenMetaGenerator, &THtmlDialogCommands::HtmlMetaClick},
    {cmd::html::OpenCSS, &THtmlDialogCommands::HtmlCSSClick},
    {cmd::html::HtmlStyle, &THtmlDialogCommands::HtmlCSSClick},
    {cmd::html::CSSFont, &THtmlDialogCommands::etCSSFontClick},
};

const QString FileFilter = QStringLiteral("All files (*)");
const QString PictureFilter = QStringLiteral("Pictures (*.gif *.png *.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;All files (*)");

} // namespace

// Sets up the default dialogs and pickers as replaceable function objects, then the services that
// the HTML dialogs receive. The services capture this object, so they must not be called after it
// is gone.
THtmlDialogCommands::THtmlDialogCommands(IQxHtmlHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("HtmlDialogCommands"));
    // 1 is QDialog::Accepted; any other result counts as cancelled.
    ExecDialog = [](QDialog &dialog) { return dialog.exec() == 1; };
    PickFile = [](QWidget *parent, bool picture) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), picture ? PictureFilter : FileFilter);
    };
    ShowNotice = [this] {
        // No download page: the link leads to the options page where the
        // outside editor is named.
        TNoTopStyleDlg notice(FServices.Text, FHost.Window());
        notice.exec();
        if (notice.LinkClicked)
            FHost.OpenProgramOptions();
    };
    // An empty optional means the font dialog was cancelled. Of the chosen font just the family
    // name is kept; size and style are dropped.
    PickFont = [](QWidget *parent) -> std::optional<QString> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, parent);
        if (!ok)
            return std::nullopt;
        return font.family();
    };
    FServices.Text = [this](const QString &section, const QString &key, const QString &def) {
        return FHost.Text(section, key, def);
    };
    // Looks up PickFile at the time of the call, so a picker replaced after construction is used
    // here too. Without a picker the result is an empty name, the same as a cancelled file dialog.
    FServices.PickFile = [this](QWidget *parent, bool picture) { return PickFile ? PickFile(parent, picture) : QString(); };
    FServices.EditStyleAttribute = [this](QString &text) { return EditStyleAttribute(text); };
    FServices.ShowError = [this](const QString &text) { FHost.ShowMessage(text); };
}

TQxMemo *THtmlDialogCommands::Memo() const
{
    return FHost.ActiveMemo();
}

QString THtmlDialogCommands::DocumentFolder(const TQxMemo &memo) const
{
    // An untitled document ("*name") has no folder: pickers keep full paths.
    if (memo.Core().FileState().FileName.isEmpty() ||
        memo.Core().FileState().FileName.startsWith(QLatin1Char('*')))
        return {};
    return QFileInfo(memo.Core().FileState().FileName).absolutePath();
}

// Runs the dialog and returns the memo to insert into, or null if the dialog was cancelled or the
// active memo is no longer the one from before. Callers must use this result and not a pointer
// they fetched earlier.
TQxMemo *THtmlDialogCommands::Run(QDialog &dialog)
{
    // The dialog runs its own event loop, in which the memo can be deleted; the QPointer then
    // turns null instead of dangling.
    QPointer<TQxMemo> before = Memo();
    if (!ExecDialog(dialog))
        return nullptr;
    TQxMemo *memo = Memo();
    // The first test is needed because with no memo before and none after, the two would compare
    // equal.
    return memo && memo == before ? memo : nullptr;
}

// Creates a menu owned by the main window and hangs it on the tool button with that object name.
// If there is no such button, the menu is still made and returned.
QMenu *THtmlDialogCommands::NewMenu(const QString &name, const char *buttonName)
{
    QWidget *window = FHost.Window();
    auto *menu = new QMenu(window);
    menu->setObjectName(name);
    if (auto *button = window->findChild<QToolButton *>(QString::fromLatin1(buttonName))) {
        button->setMenu(menu);
        // The button keeps its own click, and only the arrow beside it opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return menu;
}

// Call this once: the connections are not unique, so after a second call one trigger would run its
// command twice.
void THtmlDialogCommands::Install()
{
    for (const TCommandBinding &binding : Bindings)
        if (QAction *action = FHost.Action(QString::fromLatin1(binding.Action)))
            connect(action, &QAction::triggered, this, binding.Handler);

    ElCSSColorMenu = NewMenu(QStringLiteral("ElCSSColorMenu"), "etCSSColor");
    // The lambda copies the name, as the loop variable is gone by the time the item is chosen.
    for (const QString &name : CssColorNames())
        ElCSSColorMenu->addAction(name, this, [this, name] { CSSColorSelect(name); });
    ElCSSFontMenu = NewMenu(QStringLiteral("ElCSSFontMenu"), "etCSSFont");
    for (const QString &name : CssFontLists())
        ElCSSFontMenu->addAction(name, this, [this, name] { CSSFontSelect(name); });

    // The states are polled four times a second. The direct call at the end sets them at once
    // instead of after the first 250 ms.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(250);
    connect(FUpdateTimer, &QTimer::timeout, this, &THtmlDialogCommands::UpdateActions);
    FUpdateTimer->start();
    UpdateActions();
}

// Most commands need the caret in the active memo. The CSSFont action also needs the editor page
// shown and no synchronous edit, so during such an edit it is disabled while the others stay
// enabled.
void THtmlDialogCommands::UpdateActions()
{
    // While the clip list has the focus, the states are left as they were last set.
    if (FHost.ClipListFocused())
        return;
    TQxMemo *memo = Memo();
    const bool focused = memo && MemoHoldsCaret(*memo);
    const bool writable =
        focused && FHost.EditorPageShown() && !memo->Core().SyncState().SyncEditActive;
    for (const TCommandBinding &binding : Bindings) {
        if (QAction *action = FHost.Action(QString::fromLatin1(binding.Action))) {
            // Compares the characters, since equal names need not have the same address.
            const bool font = qstrcmp(binding.Action, cmd::html::CSSFont) == 0;
            action->setEnabled(font ? writable : focused);
        }
    }
}

// ---- Field dialogs: the command builds the tag ----

void THtmlDialogCommands::HtmlOpenImageClick()
{
    // The memo is fetched before the dialog for its folder, while the insertion goes to the one
    // Run returns. The anchor, body and frame commands follow the same pattern.
    TQxMemo *memo = Memo();
    if (!memo)
        return;
    THtmlImageDialog dialog(FServices, FHost.Window());
    dialog.DocumentFolder = DocumentFolder(*memo);
    if (TQxMemo *target = Run(dialog)) {
        const TTagMarkup m = ImageMarkup(dialog.Fields());
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msImageDialog);
    }
}

void THtmlDialogCommands::HtmlOpenAnchorClick()
{
    TQxMemo *memo = Memo();
    if (!memo)
        return;
    THtmlAnchorDialog dialog(FServices, FHost.Window());
    dialog.DocumentFolder = DocumentFolder(*memo);
    if (TQxMemo *target = Run(dialog)) {
        const TTagMarkup m = AnchorMarkup(dialog.Fields());
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msAnchorDialog);
    }
}

void THtmlDialogCommands::HtmlQuickBodyClick()
{
    TQxMemo *memo = Memo();
    if (!memo)
        return;
    THtmlBodyDialog dialog(FServices, FHost.Window());
    dialog.DocumentFolder = DocumentFolder(*memo);
    if (TQxMemo *target = Run(dialog)) {
        const TTagMarkup m = BodyMarkup(dialog.Fields());
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msSnippet);
    }
}

void THtmlDialogCommands::HtmlQuickHRClick()
{
    if (!Memo())
        return;
    THtmlHRDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog)) {
        const TTagMarkup m = HrMarkup(dialog.Fields());
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msSnippet);
    }
}

void THtmlDialogCommands::HtmlFontClick()
{
    // Nothing is asked of the memo beforehand, so the dialog opens even without one; Run then
    // returns null and nothing is inserted.
    THtmlFontDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog)) {
        const TTagMarkup m = FontMarkup(dialog.Fields());
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msFontDialog);
    }
}

void THtmlDialogCommands::HtmlListClick()
{
    if (!Memo())
        return;
    THtmlListDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog)) {
        // The builder needs the tab size only after the dialog, so it is read from the target memo
        // and not beforehand.
        const TTagMarkup m =
            ListMarkup(dialog.rbOrdered->isChecked(), dialog.cboType->currentText(), dialog.Items(),
                       target->Core().EditOptions().TabSize);
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msListDialog);
    }
}

void THtmlDialogCommands::HtmlTableEditorClick()
{
    if (!Memo())
        return;
    THtmlTableDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog)) {
        TTableFields fields;
        QString error;
        // Accepted fields can still be invalid. This is checked before the selection is cleared,
        // so on an error the memo stays untouched.
        if (!dialog.Fields(fields, error)) {
            FHost.ShowMessage(error);
            return;
        }
        // The table goes in at the caret; selected text stays.
        target->Core().EditView().ClearSelection(true);
        const TTagMarkup m = TableMarkup(fields, target->Core().EditOptions().TabSize);
        InsertMarkup(target->Core(), m.Text, m.CloseLen, m.Caret, msTableDialog);
    }
}

// ---- Text-building dialogs: the dialog builds ResultText ----

void THtmlDialogCommands::HtmlFrameEditorClick()
{
    TQxMemo *memo = Memo();
    if (!memo)
        return;
    THtmlFrameEd dialog(FServices, FHost.Window());
    dialog.DocumentFolder = DocumentFolder(*memo);
    // This dialog builds the text itself, so it has to know the tab size before it runs.
    dialog.TabSize = memo->Core().EditOptions().TabSize;
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 0, -1, msFrameDialog);
}

void THtmlDialogCommands::HtmlFormClick()
{
    // The 7 passed below takes the place of CloseLen in the commands above and equals the length
    // of "</form>". ResultText has to end in that tag for the number to fit.
    THtmlFormDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 7, -1, msFormDialog);
}

void THtmlDialogCommands::HtmlInputClick()
{
    // The memo is optional here: without one the dialog just gets no document folder.
    TQxMemo *memo = Memo();
    THtmlInputDialog dialog(FServices, FHost.Window());
    if (memo)
        dialog.DocumentFolder = DocumentFolder(*memo);
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 0, -1, msInputDialog);
}

void THtmlDialogCommands::HtmlTextareaClick()
{
    // Here the length is 11, as in "</textarea>".
    THtmlTextAreaDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 11, -1, msTextareaDialog);
}

void THtmlDialogCommands::HtmlSelectClick()
{
    THtmlSelectDialog dialog(FServices, FHost.Window());
    // This pointer is used for the tab size alone and goes out of scope before the dialog runs.
    if (TQxMemo *memo = Memo())
        dialog.TabSize = memo->Core().EditOptions().TabSize;
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 0, -1, msSnippet);
}

void THtmlDialogCommands::HtmlButtonClick()
{
    // The length 9 matches "</button>".
    THtmlButtonDialog dialog(FServices, FHost.Window());
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 9, -1, msButtonDialog);
}

void THtmlDialogCommands::HtmlMetaClick()
{
    THtmlMetaDialog dialog(FServices, FHost.Window());
    dialog.ShowHelp = [] {
        // The help pages beside the program; nothing when they are not installed.
        const QString page = QCoreApplication::applicationDirPath() + QStringLiteral("/help/Usehtmlshortcuts.htm");
        if (QFileInfo::exists(page))
            QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    };
    if (TQxMemo *target = Run(dialog))
        InsertMarkup(target->Core(), dialog.ResultText, 0, -1, msMetaDialog);
}

// ---- CSS ----

QString THtmlDialogCommands::CssEditor() const
{
    return FHost.ReadSetting(QString::fromLatin1(CssEditorSection), QString::fromLatin1(CssEditorKey), QString());
}

// Tells whether the setting yields a program to start; no particular editor is looked for here.
bool THtmlDialogCommands::IsTopStyleInstalled() const
{
    return !CssEditorCommand(CssEditor()).Program.isEmpty();
}

// Passes CSS through the outside editor and returns true when an edited text came back. Mode 0 is
// for the bare content of a style attribute, which is wrapped on the way out and unwrapped on the
// way back; any other mode passes the text unchanged. On false, the caller's text is as it was.
bool THtmlDialogCommands::EditCssExternally(QString &text, int mode)
{
    if (!IsTopStyleInstalled()) {
        if (ShowNotice)
            ShowNotice();
        return false;
    }
    TOutsideCssEditor editor(CssEditor());
    QString error;
    const std::optional<QString> edited =
        editor.Edit(mode == 0 ? WrapStyleAttribute(text) : text, FHost.Window(), error);
    // The error is shown independently of the result, so a message does not by itself mean that
    // the edit is dropped.
    if (!error.isEmpty())
        FHost.ShowMessage(error);
    if (!edited)
        return false;
    text = mode == 0 ? UnwrapStyleAttribute(*edited) : *edited;
    return true;
}

// Edits the selected text in the outside editor and puts the result in its place.
void THtmlDialogCommands::HtmlCSSClick()
{
    // Checked ahead of the memo, so the notice appears even when no document is open.
    if (!IsTopStyleInstalled()) {
        if (ShowNotice)
            ShowNotice();
        return;
    }
    QPointer<TQxMemo> memo = Memo();
    if (!memo)
        return;
    QString text = memo->Core().EditView().GetSelText();
    // Mode 1 sends the selection as it is. The memo is tested again because it may have been
    // closed while the editor was in use.
    if (!EditCssExternally(text, 1) || !memo)
        return;
    // The step holds only its kind and a 0; the edited text is not recorded with it.
    if (memo->Core().EditOptions().MacroRecording)
        memo->Core().RecordMacroStep(msCssDialog, 0);
    TQxEditOps::SetSelText(memo->Core(), text);
}

void THtmlDialogCommands::CSSColorSelect(const QString &name)
{
    // The menu lambda passes the item's own text, which replaces the selection; without an active
    // memo nothing happens.
    if (TQxMemo *memo = Memo())
        TQxEditOps::SetSelText(memo->Core(), name);
}

void THtmlDialogCommands::etCSSFontClick()
{
    const std::optional<QString> family = PickFont ? PickFont(FHost.Window()) : std::nullopt;
    if (!family)
        return;
    // The memo is fetched after the font picker has closed, as the active one may have changed
    // meanwhile. The synchronous edit is tested again too, because the action's enabled state
    // comes from a timer and can be out of date.
    TQxMemo *memo = Memo();
    if (memo && !memo->Core().SyncState().SyncEditActive)
        TQxEditOps::SetSelText(memo->Core(), *family);
}

void THtmlDialogCommands::CSSFontSelect(const QString &name)
{
    // The whole list goes in, with its quotes and commas, not just one family as from the font
    // picker.
    if (TQxMemo *memo = Memo())
        TQxEditOps::SetSelText(memo->Core(), name);
}

} // namespace qx

// The window's Options and Environment commands: the options dialog, the
// keyboard dialog, the add-on installer and the user's tools.

#include "app/shell/OptionsCommands.h"

#include "app/commands/CustomKeyboard.h"
#include "app/commands/Shortcuts.h"
#include "app/options/Options.h"
#include "app/shell/InstallWizard.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace qx {

namespace {

// Carries out the window's option commands through the form and the parts handed over at
// construction. Some parts are functions that, when set, take the place of a dialog, the wizard or
// the tool runner. Options and the add-on installer can lead into one another's work: a finished
// installation may open the options dialog, which on acceptance applies the settings and rebuilds
// the menus. Tools are read from a file into menu entries, and keyboard changes are written to a
// file of their own.
const char *const UserToolProperty = "userTool"; // marks the entries BuildToolsMenu made

} // namespace

// The form is the QObject parent, so it deletes this object with itself; the reference kept here
// relies on that lifetime.
TOptionsCommands::TOptionsCommands(TMainForm &form, TParts parts) : QObject(&form), FForm(form), FParts(std::move(parts))
{
}

void TOptionsCommands::OpenOptions(bool forTools, bool forPrograms)
{
    // The dialog is built on a reference to the settings, so without them there is nothing to
    // open.
    if (!FForm.Settings())
        return;
    TOptionDialogHost host;
    host.DataFolder = FForm.DataFolderPath();
    host.Skin = &FForm.AppliedSettings().Skin();
    host.MozillaControlInstalled = TMainForm::IsMozillaControlInstalled();
    host.CustomizeKeyboard = [this] { CustomizeKeyboard(); };
    host.ShowError = [this](const QString &text) {
        FForm.Prompts().MsgBox(FForm.Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
                         text, mbOK);
    };
    host.ShowMessage = [this](const QString &text) { FForm.Prompts().MsgBox(QString(), text, mbOK); };
    host.Confirm = [this](const QString &title, const QString &text) {
        // Only an explicit Yes counts as consent; any other result is taken as a refusal.
        return FForm.Prompts().MsgBox(title, text, mbYes | mbNo) == mrYes;
    };
    TOptionDialog dialog(*FForm.Settings(), std::move(host), &FForm);
    dialog.OpenedForTools = forTools;
    dialog.OpenedForPrograms = forPrograms;
    const int result = FParts.ShowOptions ? FParts.ShowOptions(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    FForm.ApplySettings();
    if (FForm.Panels().Exists(panels::WebForm))
        FForm.RefreshStartPage();
    FForm.DocumentTabs().BuildNewMenu(FParts.NewMenu);
    // The syntax menu is rebuilt round the button's caption: let it name the
    // syntax the active document has now (one the dialog added, say).
    if (TQxMemo *memo = FForm.ActiveMemo();
        memo && !memo->Core().Document().Syntax().SyntaxName.isEmpty())
        FParts.SyntaxButton->setText(memo->Core().Document().Syntax().SyntaxName);
    FForm.DocumentTabs().BuildSyntaxMenu();
}

void TOptionsCommands::BuildToolsMenu()
{
    if (!FParts.ToolsMenu)
        return;
    for (QAction *item : FParts.ToolsMenu->actions())
        if (item->property(UserToolProperty).isValid()) {
            FParts.ToolsMenu->removeAction(item);
            // removeAction only detaches the entry. Deletion waits for the event loop, so an entry
            // whose own handler led to this rebuild stays alive until that handler returns.
            item->deleteLater();
        }
    const TToolList tools = ReadToolsFile(ToolsFilePath(FForm.DataFolderPath()));
    // With no tools the menu keeps neither old entries nor a dangling separator, as the removal
    // above has already run.
    if (tools.empty())
        return;
    QAction *separator = FParts.ToolsMenu->addSeparator();
    separator->setProperty(UserToolProperty, -1);
    for (size_t i = 0; i < tools.size(); ++i) {
        QAction *item = FParts.ToolsMenu->addAction(tools[i].Title);
        item->setObjectName(QStringLiteral("UserTool%1").arg(i));
        item->setProperty(UserToolProperty, int(i));
        // The handler holds the tool by value, since the list read here is gone by the time the
        // entry is chosen. Changes to the file show only after another rebuild.
        connect(item, &QAction::triggered, this, [this, tool = tools[i]] { RunUserTool(tool); });
    }
}

void TOptionsCommands::RunUserTool(const TToolItem &tool)
{
    FUserToolCalls.push_back(tool);
    // The replacement function comes first; otherwise the workspace feature is looked up at each
    // call, and if it is absent nothing is run.
    if (FParts.RunUserTool)
        FParts.RunUserTool(tool);
    else if (IQxWorkspaceFeature *workspace = FForm.Services().Find<IQxWorkspaceFeature>())
        workspace->RunUserTool(
            {tool.Title, tool.Program, tool.Folder, tool.Parameters, tool.RunAsCommand, tool.Reload});
}

void TOptionsCommands::CreateKeyboardDialog()
{
    // Created once and kept for later openings, so CustomizeKeyboard must clear or refresh what
    // the dialog holds between uses.
    if (!FCustomKeyboard)
        FCustomKeyboard = new TfrmCustomKeyboard(&FForm);
}

// The wizard itself; true after OK with "open" checked.
bool TOptionsCommands::RunInstallWizard(int kind)
{
    TInstallWizardForm wizard(&FForm, kind, FForm);
    // The check box is read after exec returns, while the wizard still exists as a local; a
    // cancelled wizard gives false whatever the box says.
    return wizard.exec() == QDialog::Accepted && wizard.cbOpen->isChecked();
}

void TOptionsCommands::CustomizeKeyboard()
{
    CreateKeyboardDialog();
    auto *dialog = static_cast<TfrmCustomKeyboard *>(FCustomKeyboard.data());
    // Repeated at every opening because the dialog is reused, so its captions follow the form's
    // current texts.
    dialog->ApplyLanguage([this](const QString &section, const QString &key, const QString &def) {
        return FForm.Text(section, key, def);
    });
    const bool accepted = dialog->Execute(&FForm);
    // Keys changed in the dialog act at once, also when it was cancelled: a
    // menu whose Alt key a command took underlines another letter.
    ResolveMenuAccelerators(FParts.MenuBar, &FForm);
    // A cancelled dialog leaves the keyboard file as it was, even though the menu letters were
    // just resolved again.
    if (!accepted)
        return;
    // An empty result means success; otherwise the text is appended to the message below, after
    // the path of the file.
    const QString error = WriteDefaultShortcuts(FKeyboardFile, &FForm);
    dialog->ClearLists();
    if (!error.isEmpty())
        FForm.Prompts().MsgBox(FForm.windowTitle().trimmed(),
                         FForm.Text(QStringLiteral("Messages"), QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                             + QStringLiteral("\n\n") + FKeyboardFile + QStringLiteral("\n") + error,
                         mbOK);
}

void TOptionsCommands::InstallAddOn(int kind)
{
    const bool open = FParts.InstallWizard ? FParts.InstallWizard(&FForm, kind) : RunInstallWizard(kind);
    if (!open)
        return;
    // Kind 4 reports the new dictionaries, while the other kinds open the options dialog. For
    // example, kind 2 finished with the box checked goes to OpenOptions.
    if (kind == 4)
        FParts.DictionariesInstalled();
    else
        OpenOptions(false);
}

} // namespace qx

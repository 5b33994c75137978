// The main window's side of the options dialog and of the user's tools:
// opening the dialog, applying what it wrote, and the Tools menu entries.

#include "app/shell/Main.h"

#include "app/options/Options.h"
#include "editor/widget/QxMemo.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qx {

namespace {

// Connects the main window to the options dialog and to the user's own tools. An accepted dialog
// leads to the settings being applied and the menus that depend on them being rebuilt, while a
// cancelled one changes nothing here. The Tools menu entries come from the tools file in the data
// folder, and each entry hands its own copy of a tool to RunUserTool.
const char *const UserToolProperty = "userTool"; // marks the entries BuildToolsMenu made

} // namespace

void TMainForm::OptionsSettingsClick()
{
    OpenOptions(false);
}

void TMainForm::OpenProgramOptions()
{
    OpenOptions(false, true);
}

void TMainForm::OpenOptions(bool forTools, bool forPrograms)
{
    if (!FSettingsIni)
        return;
    TOptionDialogHost host;
    host.DataFolder = FDataFolder;
    host.Skin = &FAppliedSettings->Skin();
    host.MozillaControlInstalled = false;
    host.CustomizeKeyboard = [this] { OptionsKeyboardClick(); };
    host.ShowError = [this](const QString &text) {
        FPrompts->MsgBox(Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")),
                         text, mbOK);
    };
    host.ShowMessage = [this](const QString &text) { FPrompts->MsgBox(QString(), text, mbOK); };
    host.Confirm = [this](const QString &title, const QString &text) {
        return FPrompts->MsgBox(title, text, mbYes | mbNo) == mrYes;
    };
    TOptionDialog dialog(*FSettingsIni, std::move(host), this);
    dialog.OpenedForTools = forTools;
    dialog.OpenedForPrograms = forPrograms;
    // A ShowOptions function, when set, replaces the modal loop; it gets the fully prepared dialog
    // and must return QDialog::Accepted for the steps below to run.
    const int result = FOptions.ShowOptions ? FOptions.ShowOptions(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    ApplySettings();
    if (PanelExists(panels::WebForm))
        RefreshStartPage();
    BuildNewMenu();
    // The syntax menu is rebuilt round the button's caption: let it name the
    // syntax the active document has now (one the dialog added, say).
    if (TQxMemo *memo = ActiveMemo(); memo && !memo->Syntax().SyntaxName.isEmpty())
        tbSyntax->setText(memo->Syntax().SyntaxName);
    BuildSyntaxMenu();
}

void TMainForm::BuildToolsMenu()
{
    if (!ToolsMenu)
        return;
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // it. An unset property reads as invalid, which spares the menu's other items.
    for (QAction *item : ToolsMenu->actions())
        if (item->property(UserToolProperty).isValid()) {
            ToolsMenu->removeAction(item);
            item->deleteLater();
        }
    const TToolList tools = ReadToolsFile(ToolsFilePath(FDataFolder));
    if (tools.empty())
        return;
    QAction *separator = ToolsMenu->addSeparator();
    // Any value makes the property valid, so -1 is enough for the next rebuild to remove the
    // separator too; tool entries count from 0.
    separator->setProperty(UserToolProperty, -1);
    for (size_t i = 0; i < tools.size(); ++i) {
        QAction *item = ToolsMenu->addAction(tools[i].Title);
        item->setObjectName(QStringLiteral("UserTool%1").arg(i));
        item->setProperty(UserToolProperty, int(i));
        connect(item, &QAction::triggered, this, [this, tool = tools[i]] { RunUserTool(tool); });
    }
}

void TMainForm::RunUserTool(const TToolItem &tool)
{
    // Recorded before the dispatch, so a call is noted even when there is neither a replacement
    // function nor a workspace feature to run it.
    FUserToolCalls.push_back(tool);
    if (FOptions.RunUserTool)
        FOptions.RunUserTool(tool);
    else if (IQxWorkspaceFeature *workspace = FServices.Find<IQxWorkspaceFeature>())
        workspace->RunUserTool(
            {tool.Title, tool.Program, tool.Folder, tool.Parameters, tool.RunAsCommand, tool.Reload});
}

} // namespace qx

#pragma once

#include "app/commands/UserTools.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QMenu;
class QMenuBar;
class QToolButton;

namespace qx {

class TMainForm;
class TOptionDialog;

// The window's Options and Environment commands: the options dialog and what
// applying it rebuilds, the keyboard dialog and its file, the add-on
// installer, and the user's tools at the end of the Tools menu.
class TOptionsCommands : public QObject
{
public:
    struct TParts
    {
        QMenuBar *MenuBar = nullptr;
        QMenu *ToolsMenu = nullptr;
        QMenu *NewMenu = nullptr;           // the New button's pull-down
        QToolButton *SyntaxButton = nullptr;
        // Test hooks of the window's options (TMainFormOptions); unset: the real ones.
        std::function<int(TOptionDialog &dialog)> ShowOptions;
        std::function<bool(QWidget *parent, int kind)> InstallWizard;
        std::function<void(const TToolItem &tool)> RunUserTool;
        // The features hear of newly installed dictionaries.
        std::function<void()> DictionariesInstalled;
    };

    TOptionsCommands(TMainForm &form, TParts parts);

    // The options dialog, on the tools page when forTools, on the outside
    // programs' page when forPrograms; after OK the settings are applied and
    // the menus that depend on them rebuilt.
    void OpenOptions(bool forTools, bool forPrograms = false);
    // "Customize keyboard...": the dialog on the action list; OK writes the keyboard file.
    void CustomizeKeyboard();
    // The keyboard dialog, made once (at start-up).
    void CreateKeyboardDialog();
    void SetKeyboardFile(const QString &fileName) { FKeyboardFile = fileName; }
    // The add-on installer (1 skins, 2 languages, 3 syntax, 4 dictionaries).
    void InstallAddOn(int kind);
    // The user's tools at the end of the Tools menu, from the tools file.
    void BuildToolsMenu();
    void RunUserTool(const TToolItem &tool);
    // Tools run from the Tools menu.
    const TToolList &UserToolCalls() const { return FUserToolCalls; }

private:
    // The wizard itself; true after OK with "open" checked.
    bool RunInstallWizard(int kind);

    TMainForm &FForm;
    TParts FParts;
    QString FKeyboardFile;
    QPointer<QDialog> FCustomKeyboard;
    TToolList FUserToolCalls;
};

} // namespace qx

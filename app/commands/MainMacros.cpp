// Keyboard macros installed into the main window: the window as the macro
// commands' host, and the recording state the window's commands ask about.

#include "app/shell/Main.h"
#include "workspace/MacroCommands.h"
#include "workspace/MacroHost.h"

#include <QAction>

namespace qx {

namespace {

// The main window's commands that macro steps 12 to 23 and 26 run again.
const char *StepAction(int code)
{
    // Codes without an entry, 24 and 25 among them, give null, and RunMacroStep then does nothing
    // for them. Code 25 is dealt with there before this lookup.
    switch (code) {
    case 12: return "OpenButtonAction";
    case 13: return "OpenCSSAction";
    case 14: return "OpenFontAction";
    case 15: return "OpenFormAction";
    case 16: return "OpenFrameAction";
    case 17: return "OpenInputAction";
    case 18: return "OpenListEditorAction";
    case 19: return "OpenMetaGeneratorAction";
    case 20: return "OpenAnchorAction";
    case 21: return "OpenImageAction";
    case 22: return "OpenTableEditorAction";
    case 23: return "OpenTextareaAction";
    case 26: return "OpenColorsAction";
    default: return nullptr;
    }
}

// Lets the macro commands work on the main window without knowing its class. It is a child of the
// window, so Qt deletes it along with the window and InstallMacros needs to keep no pointer to it.
class TMainMacroHost : public QObject, public IQxMacroHost
{
public:
    explicit TMainMacroHost(TMainForm &form) : QObject(&form), FForm(form) {}

    QWidget *Window() override { return &FForm; }
    TQxMemo *ActiveMemo() const override { return FForm.ActiveMemo(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        return FForm.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void ShowError(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    QString MacroFolder() const override { return FForm.DataFolderPath() + QStringLiteral("/Data/Macros/"); }
    // Plays one recorded step back. Code 12, for example, is looked up as OpenButtonAction and
    // that action is triggered as if the user had chosen it. A code without a name, or a name
    // without an action in this window, is passed over silently.
    void RunMacroStep(int code, int value, const QString &text) override
    {
        Q_UNUSED(value);
        Q_UNUSED(text);
        if (code == 25) {
            // The date and time of playback, not the recorded one.
            FForm.TimeDateActionExecute();
            return;
        }
        const char *name = StepAction(code);
        if (!name)
            return;
        // The command runs again whatever its update pass decided last.
        if (QAction *action = FForm.Action(QString::fromLatin1(name))) {
            // QAction::trigger does nothing on a disabled action, so the action is enabled for the
            // call and its former state is put back afterwards.
            const bool enabled = action->isEnabled();
            action->setEnabled(true);
            action->trigger();
            action->setEnabled(enabled);
        }
    }

private:
    TMainForm &FForm;
};

} // namespace

void TMainForm::InstallMacros()
{
    // The host comes first because the commands take it by reference.
    auto *host = new TMainMacroHost(*this);
    FMacros = new TQxMacroCommands(*host, this);
    FMacros->Install();
}

// A recording can run in the window's own macro commands or in the workspace feature, and either
// one counts. Both pointers may be null: FMacros is until InstallMacros has run.
bool TMainForm::MacroRecording() const
{
    const IQxWorkspaceFeature *workspace = FOptions.Features.Workspace.get();
    return (FMacros && FMacros->MacroRecording()) || (workspace && workspace->MacroRecording());
}

void TMainForm::SetMacroRecording(bool on)
{
    if (FMacros)
        FMacros->SetMacroRecording(on);
}

// True means the caller may go on. The window's own recording is asked about first, and the
// workspace's only when the window has none. With no recording in either place the answer is true
// without a question.
bool TMainForm::ConfirmStopMacroRecording()
{
    if (FMacros && FMacros->MacroRecording())
        return FMacros->ConfirmStopMacroRecording();
    IQxWorkspaceFeature *workspace = FOptions.Features.Workspace.get();
    return !workspace || !workspace->MacroRecording() || workspace->ConfirmStopMacroRecording();
}

} // namespace qx

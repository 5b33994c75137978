#include "workspace/MacroFeature.h"
#include "app/api/WindowCommands.h"

#include "editor/widget/QxMemo.h"
#include "workspace/MacroCommands.h"
#include "workspace/MacroHost.h"

#include <QAction>

namespace qx {

namespace {

// The commands that macro steps 12 to 23, 25 and 26 run again: the HTML
// feature's dialogs (by the ids its table gives them) and the window's
// Insert Time/Date.
const char *StepAction(int code)
{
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
    case 25: return cmd::TimeDate; // the date and time of playback, not the recorded one
    case 26: return "OpenColorsAction";
    default: return nullptr;
    }
}

} // namespace

// The window as the macro commands' host.
class TQxMacroFeature::THost : public IQxMacroHost
{
public:
    explicit THost(IQxMainWindow &window) : FWindow(window) {}

    QWidget *Window() override { return FWindow.Window(); }
    void AddToolButton(QToolButton *button) override { FWindow.AddToolButton(button, TQxToolPlace::Commands); }
    TQxMemo *ActiveMemo() const override { return qobject_cast<TQxMemo *>(FWindow.ActiveEditor()); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.Text(section, key, def);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        return FWindow.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void ShowError(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    QString MacroFolder() const override { return FWindow.DataFolderPath() + QStringLiteral("/Data/Macros/"); }
    void RunMacroStep(int code, int value, const QString &text) override
    {
        Q_UNUSED(value);
        Q_UNUSED(text);
        const char *name = StepAction(code);
        if (!name)
            return;
        // The command runs again whatever its update pass decided last.
        if (QAction *action = FWindow.Action(QString::fromLatin1(name))) {
            const bool enabled = action->isEnabled();
            action->setEnabled(true);
            action->trigger();
            action->setEnabled(enabled);
        }
    }

private:
    IQxMainWindow &FWindow;
};

TQxMacroFeature::TQxMacroFeature() = default;

TQxMacroFeature::~TQxMacroFeature()
{
    // The commands live among the window's children; their host goes now.
    delete FCommands;
}

TQxMacroCommands *TQxMacroFeature::Commands() const
{
    return FCommands;
}

void TQxMacroFeature::RegisterServices(TQxServices &services)
{
    services.Add<IQxMacroRecording>(*this);
}

void TQxMacroFeature::Install(IQxMainWindow &window)
{
    FHost = std::make_unique<THost>(window);
    FCommands = new TQxMacroCommands(*FHost, window.Window());
    FCommands->Install();
}

bool TQxMacroFeature::Recording() const
{
    return FCommands && FCommands->MacroRecording();
}

void TQxMacroFeature::SetRecording(bool on)
{
    if (FCommands)
        FCommands->SetMacroRecording(on);
}

bool TQxMacroFeature::ConfirmStop()
{
    return !FCommands || FCommands->ConfirmStopMacroRecording();
}

} // namespace qx

/*
 * Connects the keyboard macros to the main window. RegisterServices offers the feature itself as
 * the recording service, and Install then makes the host adapter and the commands that use it;
 * until then the service answers as if nothing were recorded. During playback, a step the editor
 * does not replay goes through THost::RunMacroStep to StepCommand, which names a window command to
 * trigger.
 */
#include "workspace/MacroFeature.h"
#include "app/api/Services.h"
#include "app/api/TagDialogs.h"
#include "app/api/WindowCommands.h"

#include "editor/widget/QxMemo.h"
#include "editor/core/QxMacroSteps.h"
#include "workspace/MacroCommands.h"
#include "workspace/MacroHost.h"

#include <QAction>

#include <optional>

namespace qx {

namespace {

// The HTML tag dialogs that macro steps open again.
std::optional<TQxTagDialog> StepTagDialog(int code)
{
    using D = TQxTagDialog;
    // A new dialog step needs a case here, or playback skips it. msTimeDate has none because
    // StepCommand answers it before calling this.
    switch (code) {
    case msButtonDialog: return D::Button;
    case msCssDialog: return D::Css;
    case msFontDialog: return D::Font;
    case msFormDialog: return D::Form;
    case msFrameDialog: return D::Frame;
    case msInputDialog: return D::Input;
    case msListDialog: return D::ListEditor;
    case msMetaDialog: return D::MetaGenerator;
    case msAnchorDialog: return D::Anchor;
    case msImageDialog: return D::Image;
    case msTableDialog: return D::TableEditor;
    case msTextareaDialog: return D::Textarea;
    case msColorDialog: return D::Colors;
    default: return std::nullopt;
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
        // Any answer other than Yes counts as No.
        return FWindow.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void ShowError(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    QString MacroFolder() const override { return FWindow.DataFolderPath() + QStringLiteral("/Data/Macros/"); }
    void RunMacroStep(int code, int value, const QString &text) override
    {
        Q_UNUSED(value);
        Q_UNUSED(text);
        const char *name = StepCommand(code, FWindow.Services());
        // Nothing answers this step, so it is skipped without a message.
        if (!name)
            return;
        // The command runs again whatever its update pass decided last.
        if (QAction *action = FWindow.Action(QString::fromLatin1(name))) {
            // trigger() does nothing on a disabled action, so it is enabled for the call and gets
            // its earlier state back afterwards.
            const bool enabled = action->isEnabled();
            action->setEnabled(true);
            action->trigger();
            action->setEnabled(enabled);
        }
    }

private:
    IQxMainWindow &FWindow;
};

// A tag dialog of the HTML feature, or the window's Insert Time/Date (step
// 25: the date and time of playback, not the recorded one).
const char *TQxMacroFeature::StepCommand(int code, const TQxServices &services)
{
    // Answered before the service lookup, so the date and time work even when no feature offers
    // tag dialogs.
    if (code == msTimeDate)
        return cmd::TimeDate;
    const std::optional<TQxTagDialog> dialog = StepTagDialog(code);
    const IQxTagDialogs *dialogs = services.Find<IQxTagDialogs>();
    return dialog && dialogs ? dialogs->TagDialogCommand(*dialog) : nullptr;
}

// Defined here because the unique_ptr member needs the complete THost, which the header only
// declares.
TQxMacroFeature::TQxMacroFeature() = default;

// FCommands is a QPointer: if the window was destroyed first it is null and the delete does
// nothing. Otherwise the commands go here, before the members are destroyed and FHost with them.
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
    // The host comes first, as the commands keep a reference to it. Call this once: a second call
    // would destroy the host that the first commands still refer to.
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
    // Without commands there is no recording to stop, so the caller may go on.
    return !FCommands || FCommands->ConfirmStopMacroRecording();
}

} // namespace qx

#pragma once

// Keyboard macros as a feature of the main window: the macro buttons, the
// play menu, the shortcut hook, and the recording the window's commands ask
// about before they run (IQxMacroRecording).

#include "app/api/Feature.h"

#include <QPointer>

#include <memory>

namespace qx {

class TQxMacroCommands;

class TQxMacroFeature : public IQxFeature, public IQxMacroRecording
{
public:
    TQxMacroFeature();
    ~TQxMacroFeature() override;

    // IQxFeature
    void RegisterServices(TQxServices &services) override;
    void Install(IQxMainWindow &window) override;

    // IQxMacroRecording
    bool Recording() const override;
    void SetRecording(bool on) override;
    bool ConfirmStop() override;

    // The commands, made at Install.
    TQxMacroCommands *Commands() const;

    // The id of the command macro step `code` runs again (a tag dialog, the
    // colour dialog or the date and time), found among `services`; null for
    // other steps and for a tag dialog no feature answers.
    static const char *StepCommand(int code, const TQxServices &services);

private:
    class THost;

    std::unique_ptr<THost> FHost;
    QPointer<TQxMacroCommands> FCommands;
};

} // namespace qx

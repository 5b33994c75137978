#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace qx {

class TQxMemo;

// What the macro commands ask of the main window. The main window implements
// it; tests may pass a small one of their own.
class IQxMacroHost
{
public:
    virtual ~IQxMacroHost() = default;
    // The main window: owner of the dialogs and of the macro tool buttons.
    virtual QWidget *Window() = 0;
    // Puts a macro tool button on the window's tool bar.
    virtual void AddToolButton(QToolButton *button) = 0;
    // The editor control of the active document tab, or null (none, or a hex view).
    virtual TQxMemo *ActiveMemo() const = 0;
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
    // The macro folder ("<data>/Data/Macros/").
    virtual QString MacroFolder() const = 0;
    // Replays a step the editor control does not replay itself: the main
    // window's dialog commands (msButtonDialog to msTextareaDialog,
    // msColorDialog) and the date and time (msTimeDate), QxMacroSteps.h.
    virtual void RunMacroStep(int code, int value, const QString &text) = 0;
    // Hands a Ctrl+Alt key no macro took to the clip library; true when a
    // clip took it.
    virtual bool PlayClipShortcut(const QString &shortcutName) { Q_UNUSED(shortcutName); return false; }
};

} // namespace qx

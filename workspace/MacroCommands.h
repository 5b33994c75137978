#pragma once

// The main window's side of keyboard macros: recording under a name and a
// shortcut, stopping, the macro dialog, the play button's menu, playback on
// the active document, the application-wide shortcut hook that plays a macro
// by its Ctrl / Shift+Ctrl key before menus and actions see the key, and the
// question before a command would disturb a running recording.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace qx {

class IQxMacroHost;
class TMacroDialog;
class TMacroHolder;
class TQxMemo;

class TQxMacroCommands : public QObject
{
    Q_OBJECT
public:
    // The host outlives this object (it is a child of the host's window).
    TQxMacroCommands(IQxMacroHost &host, QObject *parent);

    // Makes the four macro buttons and the play button's menu, places the
    // buttons through the host and installs the shortcut hook on the
    // application.
    void Install();

    bool MacroRecording() const { return FMacroRecording; }
    QString MacroName() const { return FMacroName; }
    int MacroShortcut() const { return FMacroShortcut; }

    void SetMacroRecording(bool on);
    // True when no recording runs, or the user agreed to stop (and save) it.
    bool ConfirmStopMacroRecording();

    void tbMacroManageClick();
    void tbMacroRecClick();
    void tbMacroStopClick();
    // Plays the current macro of the active editor.
    void tbMacroPlayClick();
    // Rebuilds the play button's menu: the current macro, then the list.
    void tbMacroPlayArrowClick();
    void MacroMenuItemClick(QAction *item);
    bool PlayMacroByShortcut(int shortcut);
    // The hook: a key with its modifiers; true when it was taken (a macro
    // played or a clip was inserted). rightAlt: the right Alt key is down.
    bool ApplicationShortCut(int qtKey, Qt::KeyboardModifiers modifiers, bool rightAlt);

    // Shows a macro dialog modally; its result. Tests answer it here.
    std::function<int(TMacroDialog &dialog)> ExecDialog;

    QMenu *ElPopupMenuMacro = nullptr;
    QAction *mmCurrent = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *Button(const char *name) const;
    // Plays the steps of `holder` on `memo`; steps the control records are
    // recorded again while a recording runs.
    void PlaySteps(TQxMemo &memo, const TMacroHolder &holder);
    // Plays the macro `name` on the active editor: as the current macro, or
    // from a holder of its own while a recording runs.
    void PlayNamed(const QString &name, int shortcut);

    IQxMacroHost &FHost;
    bool FMacroRecording = false;
    QString FMacroName;
    int FMacroShortcut = 0;
    QPointer<TQxMemo> FRecordingMemo;
    // Key state of the hook.
    bool FRightAltDown = false;
    int FOverriddenKey = 0;  // the key whose shortcut override the hook saw
    int FSwallowKey = 0;     // the key press that belongs to a played macro
};

} // namespace qx

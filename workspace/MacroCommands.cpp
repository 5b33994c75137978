/*
 * Connects the macro tool buttons, the play menu and the application's keys to the macro holder
 * inside each editor. Recording is switched in SetMacroRecording, which also remembers the editor
 * that records. Named menu items and shortcuts meet in PlayNamed, which loads a macro and plays it
 * through PlaySteps; steps the editor does not replay go to the host. The event filter sees keys
 * before the widgets do and remembers a taken key, so that its key press is swallowed too.
 */
#include "workspace/MacroCommands.h"

#include "editor/core/MacroHolder.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/widget/QxMemo.h"
#include "workspace/MacroDialog.h"
#include "workspace/MacroHost.h"
#include "workspace/MacroList.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace qx {

namespace {

const char *const PlayButton = "tbMacroPlay";
const char *const RecordButton = "tbMacroRec";
const char *const StopButton = "tbMacroStop";
const char *const ManageButton = "tbMacroManage";

// The buttons with the pictures they show: play, record, stop, manage.
const std::pair<const char *, const char *> Buttons[] = {
    {PlayButton, "\u25B6"}, {RecordButton, "\u25CF"}, {StopButton, "\u25A0"}, {ManageButton, "M"}};

// A menu caption shows "&" as itself.
QString MenuText(const QString &name)
{
    // A single "&" would mark a keyboard mnemonic: "Trim & sort" becomes "Trim && sort" and shows
    // with one.
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TQxMacroCommands::TQxMacroCommands(IQxMacroHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("MacroCommands"));
    ExecDialog = [](TMacroDialog &dialog) { return dialog.exec(); };
}

QToolButton *TQxMacroCommands::Button(const char *name) const
{
    return FHost.Window()->findChild<QToolButton *>(QString::fromLatin1(name));
}

// Creates the menu and buttons before connecting the button handlers, because those find the
// buttons by name in the host's window. Calling it twice would add a second set.
void TQxMacroCommands::Install()
{
    ElPopupMenuMacro = new QMenu(FHost.Window());
    ElPopupMenuMacro->setObjectName(QStringLiteral("ElPopupMenuMacro"));
    mmCurrent = ElPopupMenuMacro->addAction(QStringLiteral("(None)"));
    mmCurrent->setObjectName(QStringLiteral("mmCurrent"));
    connect(mmCurrent, &QAction::triggered, this, &TQxMacroCommands::tbMacroPlayClick);
    connect(ElPopupMenuMacro, &QMenu::aboutToShow, this, &TQxMacroCommands::tbMacroPlayArrowClick);

    for (const auto &[name, text] : Buttons) {
        auto *button = new QToolButton(FHost.Window());
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(text));
        FHost.AddToolButton(button);
    }
    const std::pair<const char *, void (TQxMacroCommands::*)()> handlers[] = {
        {PlayButton, &TQxMacroCommands::tbMacroPlayClick},
        {RecordButton, &TQxMacroCommands::tbMacroRecClick},
        {StopButton, &TQxMacroCommands::tbMacroStopClick},
        {ManageButton, &TQxMacroCommands::tbMacroManageClick},
    };
    for (const auto &[name, handler] : handlers)
        connect(Button(name), &QToolButton::clicked, this, handler);
    if (QToolButton *play = Button(PlayButton)) {
        play->setMenu(ElPopupMenuMacro);
        play->setPopupMode(QToolButton::MenuButtonPopup);
        mmCurrent->setIcon(play->icon());
    }
    SetMacroRecording(false);
    qApp->installEventFilter(this);
}

// Recording starts in the active editor with an empty step list. Switching off goes to the editor
// that recorded, even if another is active by then, and falls back to the active one when none is
// remembered. The steps are not cleared at the end, so Play can run them.
void TQxMacroCommands::SetMacroRecording(bool on)
{
    FMacroRecording = on;
    TQxMemo *memo = on ? FHost.ActiveMemo() : FRecordingMemo.data();
    if (!on && !memo)
        memo = FHost.ActiveMemo();
    if (memo) {
        memo->Core().EditOptions().MacroRecording = on;
        if (on)
            memo->Core().Macros().Clear();
    }
    FRecordingMemo = on ? memo : nullptr;
    if (QToolButton *stop = Button(StopButton))
        stop->setEnabled(on);
    for (const char *name : {RecordButton, PlayButton})
        if (QToolButton *button = Button(name))
            button->setEnabled(!on);
}

// Returns true when nothing is being recorded, or when the user agreed and tbMacroStopClick ended
// the recording. On false the caller must drop its action.
bool TQxMacroCommands::ConfirmStopMacroRecording()
{
    if (!FMacroRecording)
        return true;
    const QString messages = QStringLiteral("Messages");
    if (!FHost.AskYesNo(FHost.Text(messages, QStringLiteral("070"), QStringLiteral("Macro recording alert!")),
                        FHost.Text(messages, QStringLiteral("071"),
                                   QStringLiteral("This action will stop the macro recording! Do you wish to "
                                                  "continue and stop the recording?"))))
        return false;
    tbMacroStopClick();
    return true;
}

void TQxMacroCommands::tbMacroManageClick()
{
    TMacroDialog dialog(FHost.Window(), [this](const QString &s, const QString &k, const QString &d) {
        return FHost.Text(s, k, d);
    });
    dialog.FMacroFolder = FHost.MacroFolder();
    dialog.FRecordMode = false;
    ExecDialog(dialog);
}

void TQxMacroCommands::tbMacroRecClick()
{
    if (TQxMemo *memo = FHost.ActiveMemo())
        memo->Core().EditView().HiddenRows().ExpandAll();
    TMacroDialog dialog(FHost.Window(), [this](const QString &s, const QString &k, const QString &d) {
        return FHost.Text(s, k, d);
    });
    dialog.FMacroFolder = FHost.MacroFolder();
    dialog.FRecordMode = true;
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    FMacroName = dialog.FRecordName;
    FMacroShortcut = dialog.FRecordShortcut;
    SetMacroRecording(true);
}

void TQxMacroCommands::tbMacroStopClick()
{
    // The editor that records keeps the steps, even when another tab is active
    // now; a recording started without an editor saves nothing.
    TQxMemo *memo = FRecordingMemo.data();
    // Saving must come before SetMacroRecording(false), which forgets the recording editor. A
    // failed save is shown, and the recording ends all the same.
    if (memo && !FMacroName.isEmpty()) {
        try {
            memo->Core().Macros().SaveMacro(FMacroName);
        } catch (const EQxMacroError &e) {
            FHost.ShowError(e.Message());
        }
    }
    SetMacroRecording(false);
}

// Plays the steps in order. A step that cannot be read ends the playback, with the earlier ones
// already carried out.
void TQxMacroCommands::PlaySteps(TQxMemo &memo, const TMacroHolder &holder)
{
    for (int i = 0; i < holder.GetCount(); ++i) {
        int code = 0;
        std::int32_t value = 0;
        QString text;
        try {
            holder.GetStep(i, code, value, text);
        } catch (const EQxMacroError &e) {
            FHost.ShowError(e.Message());
            return;
        }
        // Codes outside 0 to 43 are skipped without a message: 44 is passed over and the next step
        // still runs.
        if (code < 0 || code > 43)
            continue;
        if (!TQxMacroPlayer::ReplayStep(memo.Core(), code, value, text))
            FHost.RunMacroStep(code, value, text);
    }
}

void TQxMacroCommands::tbMacroPlayClick()
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return;
    // The steps are copied first: a step recorded while playing goes to the
    // holder's own list, never into the list being played.
    TMacroHolder steps(memo->Core().Macros().Folder);
    steps.Steps = memo->Core().Macros().Steps;
    PlaySteps(*memo, steps);
}

void TQxMacroCommands::PlayNamed(const QString &name, int shortcut)
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return;
    if (FMacroRecording) {
        // The recording keeps its steps and its name; the macro played is
        // recorded into it step by step.
        TMacroHolder other(memo->Core().Macros().Folder);
        try {
            other.LoadMacro(name);
        } catch (const EQxMacroError &e) {
            FHost.ShowError(e.Message());
            return;
        }
        PlaySteps(*memo, other);
        return;
    }
    try {
        // Loading into the editor's own holder makes this the current macro, which
        // tbMacroPlayClick then plays and the menu shows first.
        memo->Core().Macros().LoadMacro(name);
    } catch (const EQxMacroError &e) {
        FHost.ShowError(e.Message());
        return;
    }
    FMacroName = name;
    FMacroShortcut = shortcut;
    tbMacroPlayClick();
}

// Rebuilds the menu each time it is about to open, so it shows the active editor's current macro
// and list.
void TQxMacroCommands::tbMacroPlayArrowClick()
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return;
    // clear deletes the menu's own actions, the old mmCurrent among them, so the pointer must be
    // set anew.
    ElPopupMenuMacro->clear();
    const QString current = memo->Core().Macros().MacroName;
    if (current.isEmpty())
        FMacroShortcut = 0;
    mmCurrent = ElPopupMenuMacro->addAction(current.isEmpty() ? QStringLiteral("(None)") : MenuText(current));
    mmCurrent->setObjectName(QStringLiteral("mmCurrent"));
    // Name and shortcut travel with the item as a pair; MacroMenuItemClick ignores items without
    // exactly two values.
    mmCurrent->setData(QVariantList{current, FMacroShortcut});
    if (QToolButton *play = Button(PlayButton))
        mmCurrent->setIcon(play->icon());
    if (FMacroShortcut != 0)
        mmCurrent->setText(mmCurrent->text() + QLatin1Char('\t') + MacroShortcutName(FMacroShortcut));
    if (current.isEmpty())
        connect(mmCurrent, &QAction::triggered, this, &TQxMacroCommands::tbMacroPlayClick);
    else
        connect(mmCurrent, &QAction::triggered, this, [this, item = mmCurrent] { MacroMenuItemClick(item); });
    ElPopupMenuMacro->addSeparator();

    QStringList lines;
    memo->Core().Macros().LoadMacroList(lines);
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const TMacroListLine entry = ParseMacroListLine(line);
        QString caption = MenuText(entry.Name);
        if (entry.Shortcut != 0 && !MacroShortcutName(entry.Shortcut).isEmpty())
            caption += QLatin1Char('\t') + MacroShortcutName(entry.Shortcut);
        QAction *item = ElPopupMenuMacro->addAction(caption);
        item->setData(QVariantList{entry.Name, entry.Shortcut});
        connect(item, &QAction::triggered, this, [this, item] { MacroMenuItemClick(item); });
    }
}

void TQxMacroCommands::MacroMenuItemClick(QAction *item)
{
    const QVariantList data = item->data().toList();
    if (data.size() != 2)
        return;
    PlayNamed(data.at(0).toString(), data.at(1).toInt());
}

// The first line with the shortcut wins. True means the key is taken, even when PlayNamed could
// not load the macro and showed an error. 0 stands for no shortcut and must not match entries that
// have none.
bool TQxMacroCommands::PlayMacroByShortcut(int shortcut)
{
    if (shortcut == 0)
        return false;
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return false;
    QStringList lines;
    memo->Core().Macros().LoadMacroList(lines);
    for (const QString &line : lines) {
        const TMacroListLine entry = ParseMacroListLine(line);
        if (entry.HasBar && entry.Shortcut == shortcut) {
            PlayNamed(entry.Name, shortcut);
            return true;
        }
    }
    return false;
}

bool TQxMacroCommands::ApplicationShortCut(int qtKey, Qt::KeyboardModifiers modifiers, bool rightAlt)
{
    // The right Alt key types characters on many layouts and can arrive as Ctrl+Alt, so such keys
    // are not treated as shortcuts.
    if (rightAlt || (modifiers & Qt::GroupSwitchModifier))
        return false;
    if (!(modifiers & Qt::ControlModifier))
        return false;
    const int vk = VirtualKeyOf(qtKey);
    if (vk != 0) {
        // Alt is not part of this code, so Ctrl+Alt+K is first looked up as the macro for Ctrl+K,
        // and only without one goes on to the clips.
        const int shortcut = vk | ShortcutCtrl | ((modifiers & Qt::ShiftModifier) ? ShortcutShift : 0);
        if (PlayMacroByShortcut(shortcut))
            return true;
    }
    if (modifiers & Qt::AltModifier) {
        const QString name = KeyShortcutName(qtKey, modifiers);
        if (!name.isEmpty())
            return FHost.PlayClipShortcut(name);
    }
    return false;
}

// Qt sends a ShortcutOverride before the key press. If Ctrl+K plays a macro at the override,
// FSwallowKey holds K and the following press is eaten. If nothing takes it, FOverriddenKey holds
// K and the press passes without a second lookup. A press with no override before it is looked up
// on its own.
bool TQxMacroCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_AltGr) {
        // Tracked ahead of the other tests, so the state stays current while a dialog or menu is
        // open.
        FRightAltDown = type != QEvent::KeyRelease;
        return false;
    }
    if (type == QEvent::KeyRelease)
        return false;
    if (type == QEvent::KeyPress) {
        // Comes before the dialog test: the macro may have opened a dialog by now, and the press
        // of the taken key must still be dropped.
        if (FSwallowKey != 0 && key->key() == FSwallowKey) {
            FSwallowKey = 0;
            return true;
        }
        // The shortcut override of this key was seen already.
        if (FOverriddenKey == key->key()) {
            FOverriddenKey = 0;
            return false;
        }
    }
    // A modal dialog keeps its keys; the documents behind it are not played into.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // Plain typing leaves here without the macro list being loaded.
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    if (type == QEvent::ShortcutOverride)
        FOverriddenKey = key->key();
    if (!ApplicationShortCut(key->key(), key->modifiers(), FRightAltDown))
        return false;
    // Taken: no menu or action sees the key, and its key press goes nowhere.
    key->accept();
    if (type == QEvent::ShortcutOverride) {
        FOverriddenKey = 0;
        FSwallowKey = key->key();
    }
    return true;
}

} // namespace qx

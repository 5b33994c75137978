#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

namespace qx {

// The main window's action list and its keyboard file: every action carries
// a category and a tag. Tag -1: never listed, written or changed by the
// keyboard settings; tag -2: an added shortcut, an extra action that only
// carries one more key of another action (its hint is that action's name).
constexpr int tagNeverListed = -1;
constexpr int tagAddedShortcut = -2;

int ActionTag(const QAction *action);
QString ActionCategory(const QAction *action);
// The description shown for the action (its hint); an added shortcut's is
// its target's name.
QString ActionHint(const QAction *action);
// The caption the keyboard settings show for an action: its text without the
// underline mark and without a key in brackets ("Undo (Ctrl+Z)" is "Undo").
QString CommandCaption(const QAction *action);
// Gives a command's action the category the keyboard settings list it
// under, and leaves it out of them when it is not listed.
void TagCommand(QAction *action, const char *category, bool listed);

// Shortcut texts: modifiers then the key, joined with "+" ("Ctrl+Shift+A",
// "Shift+F3", "PgDn"). Written as Ctrl, Shift, Alt; read in any order and
// any case. An unknown text gives an empty sequence.
QString ShortcutToText(const QKeySequence &shortcut);
QString ShortcutToText(QKeyCombination key);
QKeySequence TextToShortcut(const QString &text);

// Keys the keyboard settings refuse as shortcuts: the ones that type text
// (letters, digits, keypad and punctuation keys) without a modifier or with
// Shift alone. Modifier keys on their own are no shortcut either.
bool IsRefusedShortcutKey(int key, Qt::KeyboardModifiers modifiers);
bool IsModifierKey(int key);

// "key" + the shortcut text with everything but ASCII letters and digits as "_".
QString ActionNameForShortcut(const QString &shortcutText);

// Replaces `fileName` with the current shortcuts of the owner's actions:
// [DEFAULT] action name = its key ("" for none), [DYNAMIC] key = action name
// for every added shortcut. Returns an empty string or why it failed.
QString WriteDefaultShortcuts(const QString &fileName, QWidget *owner);
// Applies the keyboard file to the owner's actions. Unknown names, unknown
// key texts, refused keys and lines whose added-shortcut name exists already
// are skipped. A key given to an action by a later line is taken from the
// action that had it, and an added shortcut never takes a key in use: no two
// actions ever share a key (Qt would run neither).
void LoadShortcuts(const QString &fileName, QWidget *owner);

// No two of the owner's keys alike, menu accelerators included: a menu-bar
// title whose Alt key a command or an earlier title holds, and a menu item
// whose letter an earlier item of its menu underlines, underline another
// letter of their text (none when every one is taken).
void ResolveMenuAccelerators(QMenuBar *bar, QWidget *owner);

// A new added-shortcut action of `owner` that runs `target`, named from the
// key; null when the key is empty or an action of that name exists.
QAction *AddShortcutAction(QWidget *owner, QAction *target, const QKeySequence &key);
// The owner's action whose object name is `name` (added shortcuts included).
QAction *FindAction(QWidget *owner, const QString &name);
// The owner's enabled-or-not action that holds `key` as its shortcut, or null.
QAction *ActionWithShortcut(QWidget *owner, const QKeySequence &key, const QAction *except = nullptr);

} // namespace qx

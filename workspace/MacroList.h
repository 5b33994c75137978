#pragma once

// The macro list file "_macrolist.txt" of the macro folder and the macro
// shortcut values. One line per macro: name, "|", the shortcut value in
// decimal (0 for none). A shortcut value is a virtual-key code in the low
// byte plus $2000 for Shift and $4000 for Ctrl; macros take Ctrl+F1 to
// Ctrl+F12 (16496 to 16507) and Shift+Ctrl+F1 to Shift+Ctrl+F12 (24688 to
// 24699).

#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

namespace qx {

constexpr int ShortcutShift = 0x2000;
constexpr int ShortcutCtrl = 0x4000;

struct TMacroListLine
{
    QString Name;
    int Shortcut = 0;      // 0: none, also for a part that is not a number
    bool HasBar = false;   // the line holds a "|"; others never play by shortcut
};

// Splits a list line at its first "|".
TMacroListLine ParseMacroListLine(const QString &line);
QString MacroListLine(const QString &name, int shortcut);

// The 24 shortcut values the macro dialog offers, in its order.
QList<int> MacroShortcutValues();
// The shortcut's name ("Ctrl+F5", "Shift+Ctrl+F5"); empty for 0 or a key
// without a name.
QString MacroShortcutName(int value);
// The value of a shortcut name (the inverse of MacroShortcutName); 0 for
// "None", an empty text or one that names no key.
int MacroShortcutValueOf(const QString &name);

// The virtual-key code of a Qt key (F1..F24, letters, digits, a few named
// keys); 0 for a key without one.
int VirtualKeyOf(int qtKey);
// The shortcut name of a key with modifiers as the clip library matches it
// ("Ctrl+Alt+F5", "Shift+Ctrl+Alt+A"); empty for a key without a name.
QString KeyShortcutName(int qtKey, Qt::KeyboardModifiers modifiers);

// Why `name` cannot name a macro, or empty when it can: it must be a file
// name inside the macro folder and fit on one list line.
QString CheckMacroListName(const QString &name);

// Writes the list sorted ignoring case as UTF-16 LE with a byte-order mark
// and CR LF after every line, creating the folder when missing. Empty string
// on success, else what failed.
QString WriteMacroList(const QString &folder, QStringList lines);

} // namespace qx

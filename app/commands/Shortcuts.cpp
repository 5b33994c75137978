/*
 * Turns key combinations into text and back, and keeps each command's tag, category and hint as
 * dynamic properties on its QAction. The owner widget's action list is the state everything
 * shares: lookups walk it, added shortcuts join it, and the keyboard file is written from it and
 * applied to it. Loading sets the commands' own keys first and then creates the added shortcuts,
 * so an added one gets only a key that is still free. Menu accelerators are settled against the
 * keys held at the moment of the call, so a later key change needs that step again.
 */
#include "app/commands/Shortcuts.h"

#include "platform/IniFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>

namespace qx {

namespace {

const QString sDefault = QStringLiteral("DEFAULT");
const QString sDynamic = QStringLiteral("DYNAMIC");
// Names of the dynamic properties the accessors below read. An action without them still works:
// its tag reads as 0 and its category as empty.
const char *const kTag = "ScrivoTag";
const char *const kCategory = "ScrivoCategory";
const char *const kHint = "ScrivoHint";

// Key names as the keyboard file spells them, and the Qt keys they stand for.
struct TKeyName
{
    const char *Name;
    int Key;
};
// Searched from the top in both directions and before Qt's own names. "Enter" has to be found
// here, since Qt's parser would turn that word into the keypad's Key_Enter instead of Key_Return.
const TKeyName KeyNames[] = {
    {"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},     {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},
    {"Space", Qt::Key_Space},    {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"End", Qt::Key_End},
    {"Home", Qt::Key_Home},      {"Left", Qt::Key_Left},   {"Up", Qt::Key_Up},         {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert},  {"Del", Qt::Key_Delete},
};

QString KeyName(int key)
{
    for (const TKeyName &entry : KeyNames)
        if (entry.Key == key)
            return QString::fromLatin1(entry.Name);
    if (key == Qt::Key_Enter)
        return QStringLiteral("Enter");
    // Qt reports Tab pressed with Shift as Key_Backtab, so the combination is written as
    // "Shift+Tab".
    if (key == Qt::Key_Backtab)
        return QStringLiteral("Tab");
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

// The Qt key named `name` (ours or Qt's spelling, any case); 0 for none.
int KeyFromName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    for (const TKeyName &entry : KeyNames)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Key;
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Exactly one plain key may come out: a chord list such as "A, B" has a count of 2 and is
    // turned down, and modifiers are the caller's business.
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier)
        return 0;
    const int key = sequence[0].key();
    return key == Qt::Key_unknown ? 0 : key;
}

// Decides which actions the keyboard file may address. Leaving out added shortcuts keeps them from
// being rebound by name or becoming the target of another added shortcut.
bool Listed(const QAction *action)
{
    const int tag = ActionTag(action);
    return !action->objectName().isEmpty() && tag != tagNeverListed && tag != tagAddedShortcut;
}

} // namespace

// A missing property converts to 0, so an action nobody tagged counts as an ordinary command.
int ActionTag(const QAction *action)
{
    return action->property(kTag).toInt();
}

QString ActionCategory(const QAction *action)
{
    return action->property(kCategory).toString();
}

// The tooltip stands in only when no hint was ever set; a hint set to an empty string is returned
// as it is. For an added shortcut this yields the target's object name, which the file writer
// depends on.
QString ActionHint(const QAction *action)
{
    const QVariant value = action->property(kHint);
    return value.isValid() ? value.toString() : action->toolTip();
}

QString CommandCaption(const QAction *action)
{
    QString caption;
    const QString text = action->text();
    caption.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the mark and then copying what follows turns "&Save" into "Save" and "A && B"
        // into "A & B". A lone "&" at the very end has nothing to mark and is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&x" shows x underlined, "&&" one ampersand
        caption += text.at(i);
    }
    // "Undo (Ctrl+Z)": the key is shown beside the caption anyway.
    if (caption.endsWith(QLatin1Char(')'))) {
        // Only brackets that parse as a shortcut are cut. In "Undo (Ctrl+Z)", 13 characters long,
        // open is 4, so the 6 characters from index 6 are tested: "Ctrl+Z". Requiring open above 0
        // keeps a caption from being cut down to nothing.
        const qsizetype open = caption.lastIndexOf(QLatin1String(" ("));
        if (open > 0 && !TextToShortcut(caption.mid(open + 2, caption.size() - open - 3)).isEmpty())
            caption.truncate(open);
    }
    return caption;
}

void TagCommand(QAction *action, const char *category, bool listed)
{
    action->setProperty(kCategory, QString::fromLatin1(category));
    action->setProperty(kTag, listed ? 0 : tagNeverListed);
}

// ---------------------------------------------------------------- codec

QString ShortcutToText(QKeyCombination key)
{
    const int code = key.key();
    if (code == 0 || code == Qt::Key_unknown)
        return QString();
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    // The keypad flag is written like a modifier, so Ctrl with the keypad's 5 becomes "Ctrl+Num+5"
    // and stays distinct from the main row's "Ctrl+5".
    if (modifiers & Qt::KeypadModifier)
        text += QStringLiteral("Num+");
    return text + KeyName(code);
}

// Only the first combination of a multi-step sequence is written.
QString ShortcutToText(const QKeySequence &shortcut)
{
    return shortcut.isEmpty() ? QString() : ShortcutToText(shortcut[0]);
}

QKeySequence TextToShortcut(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 64)
        return {};
    QString keyName;
    QString modifierPart;
    // "+" is both separator and key, so a plus as the key is picked out before splitting: "Ctrl++"
    // gives key "+" and modifiers "Ctrl". Otherwise the last "+" divides, and "Ctrl+Shift+A" gives
    // "A" and "Ctrl+Shift".
    if (trimmed == QLatin1String("+")) {
        keyName = trimmed;
    } else if (trimmed.endsWith(QLatin1String("++"))) {
        keyName = QStringLiteral("+");
        modifierPart = trimmed.left(trimmed.size() - 2);
    } else {
        const int plus = trimmed.lastIndexOf(QLatin1Char('+'));
        keyName = trimmed.mid(plus + 1);
        modifierPart = plus < 0 ? QString() : trimmed.left(plus);
    }
    Qt::KeyboardModifiers modifiers;
    if (!modifierPart.isEmpty()) {
        // One unknown part rejects the whole text, and an empty part counts as unknown, so
        // "Ctrl++A" fails. Naming a modifier twice changes nothing, as the flags are combined with
        // OR.
        for (const QString &part : modifierPart.split(QLatin1Char('+'))) {
            const QString name = part.trimmed().toLower();
            if (name == QLatin1String("ctrl") || name == QLatin1String("control"))
                modifiers |= Qt::ControlModifier;
            else if (name == QLatin1String("shift"))
                modifiers |= Qt::ShiftModifier;
            else if (name == QLatin1String("alt"))
                modifiers |= Qt::AltModifier;
            else if (name == QLatin1String("meta"))
                modifiers |= Qt::MetaModifier;
            else if (name == QLatin1String("num"))
                modifiers |= Qt::KeypadModifier;
            else
                return {};
        }
    }
    // "Ctrl+" ends here with an empty key name, and a modifier standing alone is rejected as well.
    const int key = KeyFromName(keyName.trimmed());
    if (key == 0 || IsModifierKey(key))
        return {};
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

bool IsRefusedShortcutKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (IsModifierKey(key))
        return true;
    // Shift is left out of this test on purpose: Shift+A still types a letter, whereas Ctrl+A does
    // not.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Without a modifier or with Shift alone these keys type text.
    if (modifiers & Qt::KeypadModifier)
        return key != Qt::Key_Enter && !(key >= Qt::Key_Escape && key <= Qt::Key_PageDown);
    // These are the printable ASCII and Latin-1 codes. Space, 0x20, lies just outside and passes,
    // as do function keys, whose Qt codes are far higher.
    return (key > 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xFF);
}

// "Ctrl+F5" becomes "keyCtrl_F5". Texts that differ only in punctuation share a name, "Ctrl++" and
// "Ctrl+-" both giving "keyCtrl__", and AddShortcutAction then accepts just the first.
QString ActionNameForShortcut(const QString &shortcutText)
{
    QString name = QStringLiteral("key");
    name.reserve(shortcutText.size() + 3);
    for (const QChar c : shortcutText) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        name += plain ? c : QLatin1Char('_');
    }
    return name;
}

// ---------------------------------------------------------------- actions

QAction *FindAction(QWidget *owner, const QString &name)
{
    // Actions without an object name hold an empty one, so an empty search would otherwise return
    // the first of them.
    if (name.isEmpty())
        return nullptr;
    for (QAction *action : owner->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QAction *ActionWithShortcut(QWidget *owner, const QKeySequence &key, const QAction *except)
{
    // The loop in LoadShortcuts that takes a key from its holders relies on this null to stop at
    // once when the key is empty.
    if (key.isEmpty())
        return nullptr;
    for (QAction *action : owner->actions())
        if (action != except && action->shortcuts().contains(key))
            return action;
    return nullptr;
}

// ---------------------------------------------------------------- menu accelerators

namespace {

// Where the underlined character of `text` is ("&&" is a plain "&"); -1 for none.
qsizetype MnemonicIndex(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return i + 1;
        // Steps over the second half of a pair. In "A &&&B" the pair at 2 and 3 is passed, and the
        // mark at 4 gives index 5.
        ++i;
    }
    return -1;
}

// Gives a marked `text` a mark whose key `taken` does not hold: the old
// letter when free, else the first free letter or digit from there on,
// wrapping round to the start; no mark when every one is taken. Returns the
// key it underlines (none: empty).
QKeySequence FreeMnemonic(QString &text, const QSet<QKeySequence> &taken)
{
    const qsizetype marked = MnemonicIndex(text);
    if (marked < 0)
        return {};
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty() && !taken.contains(key))
        return key;
    // The old mark goes first, or the text could end up with two. With Alt+F taken, "&File"
    // becomes "File", the search starts at 0, finds "F" taken and "i" free, and gives "F&ile".
    text.remove(marked - 1, 1);
    const qsizetype start = marked - 1;
    for (qsizetype step = 0; step < text.size(); ++step) {
        const qsizetype i = (start + step) % text.size();
        const QChar c = text.at(i);
        if (!c.isLetterOrNumber())
            continue;
        // Built by the same Qt call as the original mark's key, so it compares equal to the
        // entries in `taken`.
        const QKeySequence candidate = QKeySequence::mnemonic(QStringLiteral("&") + c);
        if (!candidate.isEmpty() && !taken.contains(candidate)) {
            text.insert(i, QLatin1Char('&'));
            return candidate;
        }
    }
    return {};
}

} // namespace

void ResolveMenuAccelerators(QMenuBar *bar, QWidget *owner)
{
    // The menu bar's Alt keys yield to the commands' keys and to earlier menus.
    QSet<QKeySequence> taken;
    for (const QAction *action : owner->actions())
        for (const QKeySequence &key : action->shortcuts())
            taken.insert(key);
    // Without a menu bar only the menus' own items are settled.
    if (bar) {
        for (QAction *menu : bar->actions()) {
            if (menu->isSeparator())
                continue; // hidden menus too: they may be shown later
            QString text = menu->text();
            const QKeySequence key = FreeMnemonic(text, taken);
            if (text != menu->text())
                menu->setText(text);
            if (!key.isEmpty())
                taken.insert(key);
        }
    }
    // Inside a menu a letter picks one item.
    for (QMenu *menu : owner->findChildren<QMenu *>()) {
        // A fresh set for each menu lets the same letter serve in different menus. The child
        // search is recursive, so submenus below the owner are covered too.
        QSet<QKeySequence> letters;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            QString text = item->text();
            const QKeySequence key = FreeMnemonic(text, letters);
            if (text != item->text())
                item->setText(text);
            if (!key.isEmpty())
                letters.insert(key);
        }
    }
}

// Does not check whether another action holds the key; the caller must do that first, as
// LoadShortcuts does.
QAction *AddShortcutAction(QWidget *owner, QAction *target, const QKeySequence &key)
{
    if (key.isEmpty())
        return nullptr;
    const QString name = ActionNameForShortcut(ShortcutToText(key));
    if (FindAction(owner, name))
        return nullptr;
    auto *added = new QAction(owner);
    added->setObjectName(name);
    added->setText(target->text());
    added->setProperty(kTag, tagAddedShortcut);
    added->setProperty(kCategory, ActionCategory(target));
    added->setProperty(kHint, target->objectName());
    added->setShortcut(key);
    added->setShortcutContext(target->shortcutContext());
    // Copied once here because the changed signal below reports only later changes.
    added->setEnabled(target->isEnabled());
    // The extra key runs its command and follows its enabled state.
    QObject::connect(added, &QAction::triggered, target, [target] { target->trigger(); });
    // Both connections name the other action as context, so Qt drops them when either one is
    // destroyed and the captured pointers are not used afterwards.
    QObject::connect(target, &QAction::changed, added, [added, target] { added->setEnabled(target->isEnabled()); });
    owner->addAction(added);
    return added;
}

// ---------------------------------------------------------------- keyboard file

QString WriteDefaultShortcuts(const QString &fileName, QWidget *owner)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    platform::TMemIniFile ini;
    ini.SetFileName(fileName);
    for (const QAction *action : owner->actions()) {
        const int tag = ActionTag(action);
        if (tag == tagNeverListed || action->objectName().isEmpty())
            continue;
        // Here the key is the entry's name and the command its value, the reverse of the other
        // section, since one command can have several added keys.
        if (tag == tagAddedShortcut)
            ini.WriteString(sDynamic, ShortcutToText(action->shortcut()), ActionHint(action));
        else
            ini.WriteString(sDefault, action->objectName(), ShortcutToText(action->shortcut()));
    }
    // The file is written anew: nothing of an older one survives.
    return ini.UpdateFile();
}

void LoadShortcuts(const QString &fileName, QWidget *owner)
{
    platform::TMemIniFile ini;
    // A non-empty result ends the load before any action is touched, so the current keys stay in
    // force.
    if (!ini.Load(fileName).isEmpty())
        return;

    for (const QString &name : ini.ReadSection(sDefault)) {
        QAction *action = FindAction(owner, name);
        if (!action || !Listed(action))
            continue;
        // An empty, unreadable or refused text leaves `key` empty. No holder is then looked for,
        // and the action ends up without a shortcut.
        QKeySequence key = TextToShortcut(ini.ReadString(sDefault, name, QString()));
        if (!key.isEmpty() && IsRefusedShortcutKey(key[0].key(), key[0].keyboardModifiers()))
            key = QKeySequence();
        // The later line wins: whoever held the key gives it up.
        while (QAction *holder = ActionWithShortcut(owner, key, action))
            holder->setShortcut(QKeySequence());
        action->setShortcut(key);
    }

    for (QString keyText : ini.ReadSection(sDynamic)) {
        QString targetName = ini.ReadString(sDynamic, keyText, QString());
        // "Ctrl+=" is read back as the name "Ctrl+" with a value "=...".
        if (keyText.endsWith(QLatin1Char('+')) && targetName.startsWith(QLatin1Char('='))) {
            // For a command named Save the file holds "Ctrl+==Save", read back as "Ctrl+" and
            // "=Save". Moving the sign across restores "Ctrl+=" and "Save".
            keyText += QLatin1Char('=');
            targetName.remove(0, 1);
        }
        QAction *target = FindAction(owner, targetName.trimmed());
        if (!target || !Listed(target))
            continue;
        const QKeySequence key = TextToShortcut(keyText);
        if (key.isEmpty() || IsRefusedShortcutKey(key[0].key(), key[0].keyboardModifiers()))
            continue;
        if (ActionWithShortcut(owner, key))
            continue; // a key in use stays with its action
        AddShortcutAction(owner, target, key);
    }
}

} // namespace qx

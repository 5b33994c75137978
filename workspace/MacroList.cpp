/*
 * Converts macro shortcuts between their forms, and reads, checks and writes the entries of the
 * macro list. A shortcut is a number with a virtual key in the low byte and modifier bits above
 * it, or a text such as "Shift+Ctrl+F5". An entry is a line with the name, a bar and the decimal
 * number. The functions that build or read shortcut texts must agree on the key names and on the
 * order Shift, Ctrl, Alt, or the texts no longer match.
 */
#include "workspace/MacroList.h"

#include "editor/core/MacroHolder.h"
#include "text/QxWideStrings.h"
#include "platform/AtomicFile.h"

#include <QDir>

#include <algorithm>

namespace qx {

namespace {

constexpr int VkF1 = 0x70;

// Names of the virtual keys besides letters, digits and F-keys.
struct TNamedKey
{
    int QtKey;
    int Vk;
    const char *Name;
};
// Return and Enter share one virtual key and one name, so a shortcut cannot tell them apart.
const TNamedKey NamedKeys[] = {
    {Qt::Key_Backspace, 0x08, "BkSp"}, {Qt::Key_Tab, 0x09, "Tab"},       {Qt::Key_Return, 0x0D, "Enter"},
    {Qt::Key_Enter, 0x0D, "Enter"},    {Qt::Key_Escape, 0x1B, "Esc"},    {Qt::Key_Space, 0x20, "Space"},
    {Qt::Key_PageUp, 0x21, "PgUp"},    {Qt::Key_PageDown, 0x22, "PgDn"}, {Qt::Key_End, 0x23, "End"},
    {Qt::Key_Home, 0x24, "Home"},      {Qt::Key_Left, 0x25, "Left"},     {Qt::Key_Up, 0x26, "Up"},
    {Qt::Key_Right, 0x27, "Right"},    {Qt::Key_Down, 0x28, "Down"},     {Qt::Key_Insert, 0x2D, "Ins"},
    {Qt::Key_Delete, 0x2E, "Del"},
};

// Gives F5 for 0x74, as 0x74 - 0x70 + 1 is 5. An empty result means the key has no name and cannot
// be part of a shortcut.
QString VirtualKeyName(int vk)
{
    if (vk >= VkF1 && vk < VkF1 + 24)
        return QStringLiteral("F%1").arg(vk - VkF1 + 1);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    for (const TNamedKey &key : NamedKeys)
        if (key.Vk == vk)
            return QString::fromLatin1(key.Name);
    return {};
}

} // namespace

// Splits at the first bar: "Tidy|116" gives the name "Tidy" and 116, which is 0x74 or F5. A line
// without a bar is all name. A missing, malformed or overflowing number gives 0, no shortcut.
TMacroListLine ParseMacroListLine(const QString &line)
{
    TMacroListLine result;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        result.Name = line;
        return result;
    }
    result.Name = line.left(bar);
    result.HasBar = true;
    bool ok = false;
    const int value = line.mid(bar + 1).trimmed().toInt(&ok);
    result.Shortcut = ok ? value : 0;
    return result;
}

QString MacroListLine(const QString &name, int shortcut)
{
    return name + QLatin1Char('|') + QString::number(shortcut);
}

// The 24 shortcuts on offer: Ctrl+F1 to Ctrl+F12, then the same keys with Shift+Ctrl.
QList<int> MacroShortcutValues()
{
    QList<int> values;
    for (int modifiers : {ShortcutCtrl, ShortcutCtrl | ShortcutShift})
        for (int i = 0; i < 12; ++i)
            values << (modifiers | (VkF1 + i));
    return values;
}

// Empty for 0, for values outside 16 bits and for keys without a name, so modifiers alone never
// make a shortcut.
QString MacroShortcutName(int value)
{
    if (value <= 0 || value > 0xFFFF)
        return {};
    const QString key = VirtualKeyName(value & 0xFF);
    if (key.isEmpty())
        return {};
    QString name;
    if (value & ShortcutShift)
        name += QStringLiteral("Shift+");
    if (value & ShortcutCtrl)
        name += QStringLiteral("Ctrl+");
    if (value & 0x8000)
        name += QStringLiteral("Alt+");
    return name + key;
}

// Reverses MacroShortcutName by trying each key code until its name matches. Prefixes are taken
// once each and in the fixed order: "Shift+Ctrl+F5" leaves "F5" and finds 0x74, but
// "Ctrl+Shift+F5" leaves "Shift+F5", matches no key and gives 0.
int MacroShortcutValueOf(const QString &name)
{
    QString rest = name;
    int modifiers = 0;
    const std::pair<const char *, int> prefixes[] = {
        {"Shift+", ShortcutShift}, {"Ctrl+", ShortcutCtrl}, {"Alt+", 0x8000}};
    for (const auto &[prefix, bit] : prefixes) {
        if (rest.startsWith(QLatin1String(prefix))) {
            modifiers |= bit;
            rest.remove(0, int(qstrlen(prefix)));
        }
    }
    if (rest.isEmpty())
        return 0;
    for (int vk = 1; vk < 0x100; ++vk)
        if (VirtualKeyName(vk) == rest)
            return modifiers | vk;
    return 0;
}

int VirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VkF1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // Qt's codes of these are their ASCII codes, as the virtual keys
    for (const TNamedKey &key : NamedKeys)
        if (key.QtKey == qtKey)
            return key.Vk;
    return 0;
}

// Spells a pressed key as MacroShortcutName spells a stored one, so the two texts can be compared.
// A modifier key pressed alone gives an empty text.
QString KeyShortcutName(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const QString key = VirtualKeyName(VirtualKeyOf(qtKey));
    if (key.isEmpty())
        return {};
    QString name;
    if (modifiers & Qt::ShiftModifier)
        name += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        name += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        name += QStringLiteral("Alt+");
    return name + key;
}

QString CheckMacroListName(const QString &name)
{
    const QString problem = TMacroHolder::CheckMacroName(name);
    if (!problem.isEmpty())
        return problem;
    // A bar would end the name early in ParseMacroListLine, and a line break would split the entry
    // in two.
    for (QChar c : name)
        if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("The macro name \"%1\" must not contain \"|\" or a line break.").arg(name);
    return {};
}

// Returns an error text, empty on success. The lines are a copy, so sorting them leaves the
// caller's order alone.
QString WriteMacroList(const QString &folder, QStringList lines)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create the folder %1").arg(folder);
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    TQxWideStringList file;
    file.Assign(lines);
    file.FileFormat = {platform::TTextEncoding::Utf16LE, true};
    return platform::WriteFileAtomically(QDir(folder).filePath(QStringLiteral("_macrolist.txt")), file.Encoded());
}

} // namespace qx

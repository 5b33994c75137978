/*
 * Keeps the clip library as folders and files below one root and puts a clip into an editor.
 * TClipLibrary holds nothing but the root path, so each read goes to disk and nothing needs
 * reloading after a write. Indexes and Keys.txt are read whole into string lists, changed in
 * memory by the free functions and written back whole. Clip files, index files and Keys.txt are
 * separate: changing one never updates another, so a caller that renames or deletes must bring the
 * others in line itself. Failed file writes are thrown as EQxClipError, while missing files read
 * as empty.
 */
#include "workspace/ClipLibrary.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/widget/QxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qx {

namespace {

// Stands for a line break inside an ini value, which has to stay on one line.
const QChar Sub(26);
const QString DataSection = QStringLiteral("Data");

// Every line break (CR LF, lone LF, lone CR) as CR LF.
QString CrLfOnly(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A CR takes a directly following LF with it, so CR LF gives one break and not two; LF CR
        // still counts as two.
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString Join(const QString &a, const QString &b)
{
    // The root may be "/" alone, which must not become "//".
    return a.endsWith(QLatin1Char('/')) ? a + b : a + QLatin1Char('/') + b;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    // The folder may not exist yet, for instance when the first index of a new category is
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = platform::WriteFileAtomically(path, bytes);
    if (!error.isEmpty())
        throw EQxClipError(QStringLiteral("Cannot write %1: %2").arg(path, error));
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // Index files hold names: anything beyond a few megabytes is no index.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return {};
    return file.readAll();
}

int CompareNames(const QString &a, const QString &b)
{
    // Both sides are case-folded first, so "HTML" and "html" compare as 0 and count as the same
    // name in the lists.
    const int folded = a.toCaseFolded().localeAwareCompare(b.toCaseFolded());
    return folded;
}

} // namespace

void WriteIniWide(platform::TMemIniFile &file, const QString &section, const QString &key,
                  const QString &text)
{
    // The order matters: once every break is CR LF, a single replace catches them all. "a\nb"
    // becomes "a\r\nb" and is stored as "a", character 26, "b".
    QString value = CrLfOnly(text);
    value.replace(QLatin1String("\r\n"), QString(Sub));
    file.WriteString(section, key, value);
}

bool ReadIniWide(const platform::TMemIniFile &file, const QString &section, const QString &key,
                 QString &text, const QString &def)
{
    const std::optional<QByteArray> raw = file.ReadRaw(section, key);
    QString value;
    if (raw) {
        bool ok = true;
        // `ok` is not consulted: text decoded before a bad byte is kept rather than thrown away.
        value = platform::Utf8ToUtf16(*raw, platform::TUtf8Mode::Reporting, &ok);
        value.replace(Sub, QLatin1String("\r\n"));
    }
    // A missing key and a stored empty value are treated alike; `text` is set in both cases.
    if (value.isEmpty()) {
        text = def;
        return false;
    }
    text = value;
    return true;
}

bool IsValidClipName(const QString &name)
{
    // ".." is refused anywhere in the name, so "a..b" fails too, while "a.b" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QStringList DecodeClipList(const QByteArray &bytes)
{
    bool ok = true;
    QString text = platform::Utf8ToUtf16(bytes, platform::TUtf8Mode::Reporting, &ok);
    if (!ok && !platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, text))
        text = QString::fromLatin1(bytes);
    // The byte order mark would otherwise become part of the first name or shortcut.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break that ends the last line leaves one empty piece after the split: "a\r\nb\r\n" gives
    // "a", "b", "". Only that piece goes; blank lines further up stay, and empty input gives an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray EncodeClipList(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        platform::AppendUtf16AsUtf8(line, out);
        out += "\r\n";
    }
    return out;
}

QString KeyLineShortcut(const QString &line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? line : line.left(bar);
}

QString KeyLinePath(const QString &line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : line.mid(bar + 1);
}

int FindKeyLine(const QStringList &keyLines, const QString &shortcut)
{
    // Lines without a shortcut may exist, and an empty search text must not match the first of
    // them.
    if (shortcut.isEmpty())
        return -1;
    for (int i = 0; i < keyLines.size(); ++i)
        if (KeyLineShortcut(keyLines.at(i)) == shortcut)
            return i;
    return -1;
}

void RemoveKeysUnder(QStringList &keyLines, const QString &prefix)
{
    // The added backslash limits the match to whole names: "Web" covers "Web\HTML\Bold" but not
    // "Website\HTML\Bold". Case counts here, unlike in the sorted name lists.
    const QString lead = prefix + QLatin1Char('\\');
    keyLines.removeIf([&](const QString &line) { return KeyLinePath(line).startsWith(lead); });
}

void RenameKeysUnder(QStringList &keyLines, const QString &oldPrefix, const QString &newPrefix)
{
    const QString lead = oldPrefix + QLatin1Char('\\');
    for (QString &line : keyLines) {
        const QString path = KeyLinePath(line);
        // Renaming "Web" to "Net" turns "Ctrl+Alt+W|Web\HTML\Bold" into
        // "Ctrl+Alt+W|Net\HTML\Bold"; the shortcut and the order of the lines stay as they were.
        if (line.contains(QLatin1Char('|')) && path.startsWith(lead))
            line = KeyLineShortcut(line) + QLatin1Char('|') + newPrefix + QLatin1Char('\\')
                   + path.mid(lead.size());
    }
}

QStringList ClipShortcutTexts()
{
    // The empty text comes first, so "no shortcut" is entry 0, Ctrl+Alt+0 is 1, Ctrl+Alt+A is 11
    // and Shift+Ctrl+Alt+0 is 37.
    QStringList texts{QString()};
    for (const char *mods : {"Ctrl+Alt+", "Shift+Ctrl+Alt+"}) {
        for (char c = '0'; c <= '9'; ++c)
            texts << QString::fromLatin1(mods) + QLatin1Char(c);
        for (char c = 'A'; c <= 'Z'; ++c)
            texts << QString::fromLatin1(mods) + QLatin1Char(c);
    }
    return texts;
}

void AddSortedName(QStringList &names, const QString &name)
{
    // The binary search needs `names` to be in CompareNames order already; use SortNames first on
    // a list from elsewhere.
    auto at = std::lower_bound(names.begin(), names.end(), name,
                               [](const QString &a, const QString &b) { return CompareNames(a, b) < 0; });
    // The spelling already in the list wins: adding "html" to a list with "HTML" changes nothing.
    if (at != names.end() && CompareNames(*at, name) == 0)
        return;
    names.insert(at, name);
}

void SortNames(QStringList &names)
{
    // Built by insertion so that sorting and dropping duplicates follow the same rule as a single
    // add; of several spellings the first one read survives.
    QStringList sorted;
    for (const QString &name : std::as_const(names))
        if (!name.isEmpty())
            AddSortedName(sorted, name);
    names = sorted;
}

// ---------------------------------------------------------------- TClipLibrary

TClipLibrary::TClipLibrary(QString root) : FRoot(std::move(root))
{
    // Stops at one character so that the root "/" is not emptied.
    while (FRoot.size() > 1 && FRoot.endsWith(QLatin1Char('/')))
        FRoot.chop(1);
}

QString TClipLibrary::FolderPath(const QString &category, const QString &menu) const
{
    QString path = FRoot;
    if (!category.isEmpty())
        path = Join(path, category);
    if (!menu.isEmpty())
        path = Join(path, menu);
    return path;
}

QString TClipLibrary::IndexPath(const QString &category, const QString &menu) const
{
    // Without names this is the root's own index, with a category that of its folder, with both
    // that of the menu's folder.
    return Join(FolderPath(category, menu), QStringLiteral("index.txt"));
}

QString TClipLibrary::ClipPath(const QString &category, const QString &menu, const QString &clip) const
{
    return Join(FolderPath(category, menu), clip + QStringLiteral(".ini"));
}

QString TClipLibrary::KeysPath() const
{
    return Join(FRoot, QStringLiteral("Keys.txt"));
}

QStringList TClipLibrary::ReadIndex(const QString &category, const QString &menu) const
{
    QStringList names = DecodeClipList(ReadBytes(IndexPath(category, menu)));
    // Sorted on every reading, so a file edited by hand still meets what AddSortedName expects.
    SortNames(names);
    return names;
}

void TClipLibrary::WriteIndex(const QStringList &names, const QString &category, const QString &menu) const
{
    WriteBytes(IndexPath(category, menu), EncodeClipList(names));
}

TClipText TClipLibrary::ReadClip(const QString &category, const QString &menu, const QString &clip) const
{
    TClipText text;
    // Names are checked before a path is built from them, which keeps the access inside the
    // library folder.
    if (!IsValidClipName(category) || !IsValidClipName(menu) || !IsValidClipName(clip))
        return text;
    const QString path = ClipPath(category, menu, clip);
    if (!QFileInfo(path).isFile())
        return text;
    platform::TMemIniFile ini(path);
    ReadIniWide(ini, DataSection, QStringLiteral("TextA"), text.Start, QString());
    ReadIniWide(ini, DataSection, QStringLiteral("TextB"), text.End, QString());
    text.Key = ini.ReadString(DataSection, QStringLiteral("Key"), QString());
    return text;
}

void TClipLibrary::WriteClip(const QString &category, const QString &menu, const QString &clip,
                             const TClipText &text) const
{
    // Unlike ReadClip, which answers a bad name with empty texts, writing throws, so the caller
    // learns that nothing was saved.
    if (!IsValidClipName(category) || !IsValidClipName(menu) || !IsValidClipName(clip))
        throw EQxClipError(QStringLiteral("Not a clip name: %1").arg(clip));
    const QString path = ClipPath(category, menu, clip);
    platform::TMemIniFile ini(path);
    WriteIniWide(ini, DataSection, QStringLiteral("TextA"), text.Start);
    WriteIniWide(ini, DataSection, QStringLiteral("TextB"), text.End);
    ini.WriteString(DataSection, QStringLiteral("Key"), text.Key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = ini.UpdateFile();
    if (!error.isEmpty())
        throw EQxClipError(QStringLiteral("Cannot write %1: %2").arg(path, error));
}

bool TClipLibrary::ClipExists(const QString &category, const QString &menu, const QString &clip) const
{
    return IsValidClipName(category) && IsValidClipName(menu) && IsValidClipName(clip)
           && QFileInfo(ClipPath(category, menu, clip)).isFile();
}

std::optional<TClipText> TClipLibrary::Clip(const QString &category, const QString &menu,
                                            const QString &clip) const
{
    // Tells a clip that is absent from one whose texts are empty; ReadClip alone returns the same
    // for both.
    if (!ClipExists(category, menu, clip))
        return std::nullopt;
    return ReadClip(category, menu, clip);
}

std::optional<TClipText> TClipLibrary::ClipByPath(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('\\'));
    // Exactly three parts are needed: "Web\Bold" and "Web\HTML\Bold\x" both give none. Bad names
    // within the parts are refused by ClipExists.
    if (parts.size() != 3)
        return std::nullopt;
    return Clip(parts.at(0), parts.at(1), parts.at(2));
}

bool TClipLibrary::KeysExist() const
{
    return QFileInfo(KeysPath()).isFile();
}

QStringList TClipLibrary::ReadKeyLines() const
{
    return DecodeClipList(ReadBytes(KeysPath()));
}

void TClipLibrary::WriteKeyLines(const QStringList &lines) const
{
    WriteBytes(KeysPath(), EncodeClipList(lines));
}

void TClipLibrary::EnsureRoot() const
{
    // Making the default category's folder creates its missing parents as well, the root among
    // them.
    QDir().mkpath(FolderPath(QString::fromLatin1(ClipDefaultCategory)));
}

bool TClipLibrary::DeleteFolder(const QString &path) const
{
    const QFileInfo info(path);
    // Links are tested first, so only the link goes and its target keeps its contents. A folder
    // that is already gone counts as deleted.
    if (info.isSymLink())
        return QFile::remove(path);
    return !info.exists() || QDir(path).removeRecursively();
}

bool TClipLibrary::RenameFolder(const QString &from, const QString &to) const
{
    return QDir().rename(from, to);
}

// ---------------------------------------------------------------- inserting

void InsertMarkupInto(TQxMemo &memo, QString text, int closeLen, int caretPos, int macroCode)
{
    // Only the size of closeLen counts, not its sign, and it is capped at the text's length so
    // that the split below stays in range.
    const int n = std::min<int>(std::abs(closeLen), int(text.size()));
    const QString selected = memo.Core().EditView().GetSelText();
    if (!selected.isEmpty())
        text = text.left(text.size() - n) + selected + text.right(n);
    // Measured after wrapping. For "<b></b>" with n = 4 the caret lands at 3; around the selection
    // "hi" the text has 9 characters and the caret lands at 5, right after "hi".
    if (caretPos < 0)
        caretPos = int(text.size()) - n;
    TQxEditOps::InsertSnippet(memo.Core(), text, caretPos, macroCode);
}

void InsertClip(TQxMemo &memo, const TClipText &clip)
{
    InsertMarkupInto(memo, clip.Start + clip.End, -int(clip.End.size()), -1, msSnippet);
}

} // namespace qx

#pragma once

// The clip library on disk: categories, menus and clips below one root
// folder, the clip files with their start and end texts, the shortcut file
// Keys.txt, and the insertion of a clip into an editor.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace qx {

class TQxMemo;

namespace platform {
class TMemIniFile;
}

// A clip file, an index file or Keys.txt could not be written.
class EQxClipError : public std::runtime_error
{
public:
    explicit EQxClipError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The two texts of a clip: Start goes before the caret, End after it.
struct TClipText
{
    QString Start;
    QString End;
    QString Key; // the shortcut text, "" for none
};

inline constexpr char ClipDefaultCategory[] = "(Default)";

// Encodes `text` as the value of `key`: line breaks become CR LF first (a
// lone LF or CR included), every CR LF becomes the character 26, and the
// result is stored as UTF-8.
void WriteIniWide(platform::TMemIniFile &file, const QString &section, const QString &key,
                  const QString &text);
// Reads a value written by WriteIniWide: 26 becomes CR LF again and UTF-8 is
// decoded up to the first invalid or incomplete byte sequence. An empty
// result gives `def` and false.
bool ReadIniWide(const platform::TMemIniFile &file, const QString &section, const QString &key,
                 QString &text, const QString &def);

// A category, menu or clip name that can stand as one folder or file name
// inside the library: not empty, no "/", "\", "..", no control characters,
// and not "." itself.
bool IsValidClipName(const QString &name);

// Lines of an index file or Keys.txt: UTF-8 when the bytes are valid UTF-8,
// else the system ANSI code page. Written as UTF-8 with CR LF after every line.
QStringList DecodeClipList(const QByteArray &bytes);
QByteArray EncodeClipList(const QStringList &lines);

// Keys.txt lines: "shortcut|category\menu\clip".
// The text before the first "|" (the whole line without one).
QString KeyLineShortcut(const QString &line);
// The text after the first "|" (empty without one).
QString KeyLinePath(const QString &line);
// Index of the first line whose shortcut equals `shortcut` exactly; -1 for
// an empty shortcut or none.
int FindKeyLine(const QStringList &keyLines, const QString &shortcut);
// Drops the lines whose path lies below `prefix` ("Web" or "Web\HTML").
void RemoveKeysUnder(QStringList &keyLines, const QString &prefix);
// Replaces the leading `oldPrefix` + "\" of the paths below it by `newPrefix` + "\".
void RenameKeysUnder(QStringList &keyLines, const QString &oldPrefix, const QString &newPrefix);

// The 73 texts of the shortcut list: "", Ctrl+Alt+0..9, A..Z, then the same with Shift+.
QStringList ClipShortcutTexts();

// Sorted, duplicate-free name list as the index files hold it: letter case
// ignored, locale order.
void AddSortedName(QStringList &names, const QString &name);
void SortNames(QStringList &names);

// The library below one root folder (the data folder + "/Data/Clips").
class TClipLibrary
{
public:
    explicit TClipLibrary(QString root);
    QString Root() const { return FRoot; }

    // Folders and files of the library ("" parts are left out).
    QString FolderPath(const QString &category, const QString &menu = {}) const;
    QString IndexPath(const QString &category = {}, const QString &menu = {}) const;
    QString ClipPath(const QString &category, const QString &menu, const QString &clip) const;
    QString KeysPath() const;

    // Reads an index file; a missing file gives an empty list.
    QStringList ReadIndex(const QString &category = {}, const QString &menu = {}) const;
    // Writes the whole list; throws EQxClipError.
    void WriteIndex(const QStringList &names, const QString &category = {},
                    const QString &menu = {}) const;

    // The texts of one clip; a missing file gives empty texts.
    TClipText ReadClip(const QString &category, const QString &menu, const QString &clip) const;
    // Writes TextA, TextB and Key; throws EQxClipError.
    void WriteClip(const QString &category, const QString &menu, const QString &clip,
                   const TClipText &text) const;
    bool ClipExists(const QString &category, const QString &menu, const QString &clip) const;

    // The clip at a Keys.txt path ("category\menu\clip"), or none when the
    // path is malformed, leaves the library or names no clip file. This is
    // how other parts of the program (clip drops, shortcuts) get a clip.
    std::optional<TClipText> ClipByPath(const QString &path) const;
    // The same by its three names.
    std::optional<TClipText> Clip(const QString &category, const QString &menu,
                                  const QString &clip) const;

    bool KeysExist() const;
    QStringList ReadKeyLines() const;
    // Throws EQxClipError.
    void WriteKeyLines(const QStringList &lines) const;

    // Makes the root and "(Default)" when missing.
    void EnsureRoot() const;
    // Deletes a folder with everything in it (links are removed, never followed).
    bool DeleteFolder(const QString &path) const;
    bool RenameFolder(const QString &from, const QString &to) const;

private:
    QString FRoot;
};

// Inserts markup into the editor: a selection is wrapped between the first
// length - |closeLen| characters of `text` and the last |closeLen|; a
// negative caretPos puts the caret just before the closing part. One
// undoable edit; macro step `macroCode` is recorded while recording.
void InsertMarkupInto(TQxMemo &memo, QString text, int closeLen, int caretPos, int macroCode);
// A clip as the library inserts it: Start + End with the caret between
// them, or around the selection.
void InsertClip(TQxMemo &memo, const TClipText &clip);

} // namespace qx

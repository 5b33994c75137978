#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qx::platform {

// Windows-style integer text: optional blanks, optional sign, decimal digits,
// or hexadecimal after "$" or "0x". Hex text wraps into 32 bits (so
// "$FF00000F" is -16777201); anything else, or a value outside 32 bits, is
// std::nullopt.
std::optional<int> StrToIntStrict(const QString &text);

// In-memory INI file with the Windows INI rules:
// - section and key names compare without regard to case and keep the
//   spelling they were first written with;
// - when a section or a key appears twice, the first one wins;
// - a value is the text after the first "=" of its line, kept verbatim;
// - comment lines, blank lines and lines we do not understand are kept, and
//   lines nobody changed are written back byte for byte.
// Text is stored as UTF-8; a line that is not valid UTF-8 is read in the
// Windows-1252 code page, so older files stay readable. A UTF-8 byte-order
// mark at the start is skipped. The writer ends lines with CR LF.
// Any bytes load without failing; files above MaxFileSize are not read.
class TMemIniFile
{
public:
    static constexpr qint64 MaxFileSize = 128 * 1024 * 1024;
    // A file with more lines is taken as damaged rather than held in memory.
    static constexpr qint64 MaxLines = 1000000;

    TMemIniFile() = default;
    // Loads `fileName`; a missing or unreadable file gives an empty object
    // (LastError() says why when the file exists but could not be read).
    explicit TMemIniFile(const QString &fileName);

    QString FileName() const { return FFileName; }
    // Points the object at another file without loading it.
    void SetFileName(const QString &fileName) { FFileName = fileName; }

    // Empties the object, points it at `fileName` and loads it. A missing
    // file is no error. Returns an empty string, or why the file could not
    // be read (the object is then empty).
    QString Load(const QString &fileName);
    // Why the last Load or UpdateFile failed; empty when it did not.
    QString LastError() const { return FLastError; }

    void Clear();
    // Replaces the image with the parsed `bytes` (the file name stays).
    // Returns an empty string, or why they were refused (the object is then empty).
    QString SetBytes(const QByteArray &bytes);
    QByteArray Bytes() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The value's bytes as they stand in the file, or nullopt when the key is missing.
    std::optional<QByteArray> ReadRaw(const QString &section, const QString &key) const;
    // A missing key or a value that is no integer gives `def`.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer: any non-zero value is true.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Written as "1" or "0".
    void WriteBool(const QString &section, const QString &key, bool value);

    // Section names in file order, each once.
    QStringList ReadSections() const;
    // Key names of a section in file order, each once.
    QStringList ReadSection(const QString &section) const;
    // "Key=Value" of each key of a section, first occurrence of each key.
    QStringList ReadSectionValues(const QString &section) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Removes the section with all its lines (every section of that name).
    void EraseSection(const QString &section);
    // Removes the key (every line of that key in the section).
    void DeleteKey(const QString &section, const QString &key);

    // Writes the whole image to FileName() beside the old file and renames it
    // into place. Returns an empty string, or why it failed (the file and the
    // memory image stay as they were).
    QString UpdateFile();

    bool Modified() const { return FModified; }

private:
    struct TEntry
    {
        QByteArray Raw;  // the line as read or written, without its line end
        QString Folded;  // folded key name; empty for a line that is no key
        QString Key;     // key name as spelled
        int ValueStart = -1; // offset of the value in Raw
    };
    struct TSection
    {
        QByteArray HeaderRaw; // empty for the lines before the first section
        QString Name;
        QString Folded;
        bool IsPreamble = false;
        std::vector<TEntry> Entries;
        QHash<QString, int> FirstKey; // folded key -> first entry
        void Reindex();
        int Find(const QString &folded) const;
    };

    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    const TEntry *FindEntry(const QString &section, const QString &key) const;
    void Reindex();
    static QString Fold(const QString &name);

    QString FFileName;
    QString FLastError;
    std::vector<TSection> FSections;
    QHash<QString, int> FFirstSection; // folded section name -> first section
    bool FModified = false;
};

} // namespace qx::platform

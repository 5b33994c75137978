#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace qx {

// A macro step line that does not parse, or a macro name that would leave the
// macro folder.
class EQxMacroError : public std::runtime_error
{
public:
    explicit EQxMacroError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// A recorded keyboard macro: one step line "code value text" per step.
// CR LF inside a step text is stored as U+0008 so that every step stays one
// line of the macro file; a lone CR or LF is stored the same way, because the
// file's own line breaks would otherwise split the step in two.
//
// Macro files are Folder + name + ".mcr": UTF-16 little-endian with the mark
// FF FE, every line ended by CR LF; any encoding with a mark, or ANSI text,
// reads back.
class TMacroHolder
{
public:
    // Creates the folder (one level) when it is missing; a failure is not
    // reported here, saving into it fails later.
    explicit TMacroHolder(const QString &folder);
    TMacroHolder(const TMacroHolder &) = delete;
    TMacroHolder &operator=(const TMacroHolder &) = delete;

    void AddStep(std::uint8_t kind, std::int32_t value, const QString &text);
    // Throws EQxMacroError for an index out of range or a malformed number.
    // When the line has no second space, value is left as it was.
    void GetStep(int index, int &kind, std::int32_t &value, QString &text) const;
    int GetCount() const { return int(Steps.size()); }
    void Clear();

    // Both throw EQxMacroError, before touching anything, for a name that could
    // leave the macro folder or names no file in it: empty, ".", "..", or one
    // holding "/", "\" or NUL.
    bool LoadMacro(const QString &name);
    // Writes beside the old file and renames; throws EQxMacroError on failure.
    void SaveMacro(const QString &name);
    // Folder + "_macrolist.txt", sorted; a missing file gives an empty list.
    void LoadMacroList(QStringList &list) const;

    // Empty string when name is acceptable, else the reason.
    static QString CheckMacroName(const QString &name);
    QString MacroFileName(const QString &name) const;

    QStringList Steps;
    QString MacroName;
    QString Folder;  // always ends in "/"
};

} // namespace qx

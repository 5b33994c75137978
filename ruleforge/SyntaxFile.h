#pragma once

#include "ruleforge/EditMenuList.h"
#include "syntax/QxOptionKeys.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace qx {

// Number of single option keys Ruleforge keeps, in the order it writes them
// (their places in syntax/QxOptionKeys.h).
constexpr int kRuleforgeOptionCount = kSingleOptionCount;
// Entries per block (name, on-line, as-string, start, end) and per fold rule
// (identifier, begin, end, section, no-parent-of-id).
constexpr int kBlockEntryCount = kRuleEntryCount;
constexpr int kFoldEntryCount = kRuleEntryCount;

// The Save As dialog's filter index of an encoding (1 ANSI, 2 UTF-8,
// 3 UTF-16, 4 UTF-16 big-endian), and the encoding of an index (any index
// out of range is UTF-16 big-endian).
int SaveFilterIndex(platform::TTextEncoding encoding);
platform::TTextEncoding EncodingOfSaveFilter(int index);

// A definition as its file states it, in the eleven lists the editor works on.
// Values are plain text: escapes, quotes and "#12" exist only in the file.
// Item texts hold line breaks as CR LF (read from a file) or U+000C (typed in
// the item dialog); both are kept.
struct TSyntaxLists
{
    QStringList Info;     // author-information lines
    QStringList Options;  // the thirty single keys by position; "" = not set
    QStringList Blocks;   // five entries per block
    QStringList Folds;    // five entries per fold rule
    QStringList Hints;
    QStringList Sample;   // raw lines
    TEditMenuList KeywordGroups;
    TEditMenuList TagGroups;
    TEditMenuList ClassCompletion;
    TEditMenuList TagCompletion;
    TEditMenuList UserMenu;  // one list named "0"

    TSyntaxLists() { Options.fill(QString(), kRuleforgeOptionCount); }
};

// The thirty single keys as written, in Ruleforge's order.
const QStringList &RuleforgeOptionKeys();
// Position of key-table entry k (0 to 39) in Ruleforge's order; -1 for the
// grouped block and fold keys.
int RuleforgeOptionPosition(int keyTableIndex);
// Whether the option at a Ruleforge position takes "Yes" or nothing.
bool IsYesNoOption(int position);

// The kind character of an image index: 0-9 "lvpemfotnc", 10-19 the digits,
// anything else "-".
QChar ImageIndexToKind(int imageIndex);

// Keyword groups keep each word as its file line states it (quotes and
// escapes included). KeywordLine gives the line for a word typed by the
// user that every reader reads back as that word; KeywordOfLine the word a
// reader makes of such a line.
QString KeywordLine(const QString &word);
QString KeywordOfLine(const QString &line);

// Reads fileName into lists (its Options must hold thirty entries; they are
// set, not cleared). A file without lines leaves the lists as they were.
// Throws EQxStringsError when the file cannot be read. Returns the file's
// encoding as its byte-order mark shows it.
platform::TTextEncoding LoadSyntaxForEditing(TSyntaxLists &lists, const QString &fileName);
// The same from lines already in memory (a definition without lines leaves
// the lists as they were).
void LoadSyntaxLines(TSyntaxLists &lists, const QStringList &lines);

// The lines the writer produces.
QStringList SyntaxFileLines(const TSyntaxLists &lists);
// Those lines as bytes in an encoding: CR LF after every line; UTF-8 and
// UTF-16 with their byte-order mark, ANSI without. lossy tells whether the
// ANSI code page had to replace characters.
QByteArray EncodeSyntax(const QStringList &lines, platform::TTextEncoding encoding, bool *lossy = nullptr);
// Writes lists to fileName beside the old file and renames it into place.
// Throws EQxStringsError when the file cannot be written.
void SaveSyntax(const TSyntaxLists &lists, const QString &fileName,
                platform::TTextEncoding encoding = platform::TTextEncoding::Ansi);

} // namespace qx

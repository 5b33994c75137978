#pragma once

// The keys of a definition file's [Options] section in one table: the reader
// of the styles, the definition editor's lists and its writer all take a
// key's spelling, its place and the kind of its value from here.

#include <array>
#include <cstddef>

namespace qx {

// Every option key, in the order of the reader's key table
// (TQxSyntax::OptionKeys).
enum class TQxOptionKey : int {
    LineCommentA, LineCommentB, CommentStartA, CommentEndA, CommentStartB, CommentEndB,
    BlockName, BlockOnLine, BlockAsString, BlockStart, BlockEnd,
    FoldId, FoldBegin, FoldEnd, FoldSection, FoldNoParentOfId,
    Char, String, StringOnLine, HexIdentifier, Escape, Symbols, Numbers,
    CaseSensitive, TagsCaseSensitive, NoTagsStart, NoTagsEnd, HighlightUrl,
    BlockEsc, CommentEsc, FoldOptAsBegin, FoldOptSeparators, FoldOptSections,
    FoldOptAutoIdExcludes, FoldOptCase, FoldOptFoldAllTags, RgnStart, RgnEnd,
    RgnCommentStart, AutoCompleteTags,
};
inline constexpr int kOptionKeyCount = 40;

// What an option sets: the definition as a whole, or the block or fold rule
// that the last BlockName or Fold_Id opened.
enum class TQxOptionGroup : unsigned char { Single, Block, Fold };

// The single options, in the order the definition editor lists and writes
// them; the entries of one block or fold rule, its name first.
inline constexpr int kSingleOptionCount = 30;
inline constexpr int kRuleEntryCount = 5;

struct TQxOptionRow
{
    TQxOptionKey Key;
    const char *Written;   // as files spell it
    TQxOptionGroup Group;
    int Place;             // among the single options, or the entry of its rule
    bool YesNo;            // a switch that "Yes" (or "Y") turns on
};

namespace option_rows {

using enum TQxOptionKey;
using enum TQxOptionGroup;

inline constexpr std::array<TQxOptionRow, kOptionKeyCount> kTable = {{
    {LineCommentA, "LineCommentA", Single, 0, false},
    {LineCommentB, "LineCommentB", Single, 1, false},
    {CommentStartA, "CommentStartA", Single, 2, false},
    {CommentEndA, "CommentEndA", Single, 3, false},
    {CommentStartB, "CommentStartB", Single, 4, false},
    {CommentEndB, "CommentEndB", Single, 5, false},
    {BlockName, "BlockName", Block, 0, false},
    {BlockOnLine, "BlockOnLine", Block, 1, true},
    {BlockAsString, "BlockAsString", Block, 2, true},
    {BlockStart, "BlockStart", Block, 3, false},
    {BlockEnd, "BlockEnd", Block, 4, false},
    {FoldId, "Fold_Id", Fold, 0, false},
    {FoldBegin, "Fold_Begin", Fold, 1, false},
    {FoldEnd, "Fold_End", Fold, 2, false},
    {FoldSection, "Fold_Section", Fold, 3, false},
    {FoldNoParentOfId, "Fold_NoParentOfId", Fold, 4, true},
    {Char, "Char", Single, 6, false},
    {String, "String", Single, 7, false},
    {StringOnLine, "StringOnLine", Single, 8, true},
    {HexIdentifier, "HexIdentifier", Single, 9, false},
    {Escape, "Escape", Single, 10, false},
    {Symbols, "Symbols", Single, 11, false},
    {Numbers, "Numbers", Single, 12, false},
    {CaseSensitive, "CaseSensitive", Single, 13, true},
    {TagsCaseSensitive, "TagsCaseSensitive", Single, 14, true},
    {NoTagsStart, "NoTagsStart", Single, 15, false},
    {NoTagsEnd, "NoTagsEnd", Single, 16, false},
    {HighlightUrl, "HighlightUrl", Single, 17, true},
    {BlockEsc, "BlockEsc", Single, 18, false},
    {CommentEsc, "CommentEsc", Single, 19, false},
    {FoldOptAsBegin, "FoldOpt_AsBegin", Single, 20, false},
    {FoldOptSeparators, "FoldOpt_Separators", Single, 21, false},
    {FoldOptSections, "FoldOpt_Sections", Single, 22, false},
    {FoldOptAutoIdExcludes, "FoldOpt_AutoIdExcludes", Single, 23, false},
    {FoldOptCase, "FoldOpt_Case", Single, 24, true},
    {FoldOptFoldAllTags, "FoldOpt_FoldAllTags", Single, 25, true},
    {RgnStart, "Rgn_Start", Single, 26, false},
    {RgnEnd, "Rgn_End", Single, 27, false},
    {RgnCommentStart, "Rgn_CommentStart", Single, 28, false},
    {AutoCompleteTags, "AutoCompleteTags", Single, 29, true},
}};

// Row k is key k; the single options take their places in table order, and
// each rule's keys follow its first key in the order of their entries.
constexpr bool TableIsOrdered()
{
    int single = 0;
    for (std::size_t k = 0; k < kTable.size(); ++k) {
        const TQxOptionRow &row = kTable[k];
        if (int(row.Key) != int(k))
            return false;
        if (row.Group == Single && row.Place != single++)
            return false;
        if (row.Group != Single && (row.Place >= kRuleEntryCount
                                    || (row.Place > 0 && (kTable[k - 1].Group != row.Group
                                                          || kTable[k - 1].Place != row.Place - 1))))
            return false;
    }
    return single == kSingleOptionCount;
}
static_assert(TableIsOrdered());

} // namespace option_rows

constexpr const TQxOptionRow &OptionRow(TQxOptionKey key)
{
    return option_rows::kTable[std::size_t(key)];
}

// The single option at `place`; null when place is out of range.
constexpr const TQxOptionRow *SingleOption(int place)
{
    for (const TQxOptionRow &row : option_rows::kTable) {
        if (row.Group == TQxOptionGroup::Single && row.Place == place)
            return &row;
    }
    return nullptr;
}

// The key of entry `entry` (0 to kRuleEntryCount - 1) of a block or fold rule.
constexpr TQxOptionKey RuleEntryKey(TQxOptionGroup group, int entry)
{
    const TQxOptionKey first = group == TQxOptionGroup::Block ? TQxOptionKey::BlockName
                                                               : TQxOptionKey::FoldId;
    return TQxOptionKey(int(first) + entry);
}

} // namespace qx

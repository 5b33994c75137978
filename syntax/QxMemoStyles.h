#pragma once

#include "syntax/Auto.h"
#include "text/UnicodeStrList.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace qx {

// Windows colour value $00BBGGRR; a high byte $FF marks a system colour.
using TColor = std::uint32_t;

// Font style set: bold, italic, underline, strike-out.
using TFontStyles = std::uint8_t;
enum TFontStyle : TFontStyles {
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
    fsStrikeOut = 0x08,
};

// The system tooltip background (clInfoBk), resolved at the edge.
constexpr TColor clInfoBk = 0xFF000018;

// Colour record of one style kind.
struct TCharStyle
{
    TColor TextColor = 0;
    TColor BkColor = 0;
    TFontStyles Style = 0;

    bool operator==(const TCharStyle &) const = default;
};

// Parameter-hint settings; [AutoHint] lines go to Parameters.
struct THintParameter
{
    TColor TextColor = 0;
    TColor BkColor = clInfoBk;
    char HintCharStart = '(';
    char HintCharEnd = ')';
    QChar HintCharDelimiter = QLatin1Char(';');
    QStringList Parameters;
    QChar HintCharWriteDelimiter = QLatin1Char(',');
};

// One keyword or tag group.
class TKeyWord
{
public:
    TKeyWord();
    TKeyWord(const TKeyWord &) = delete;
    TKeyWord &operator=(const TKeyWord &) = delete;

    QString Name;
    TWideHashedStringList Words;
    QString GroupId;  // "Keywords3", "Tags1": keys the colour settings
    TColor Color = 0xFF0000;
    TFontStyles Style = 0;
};

// One block rule.
struct TBlock
{
    QString Name;
    QString BlockStart;
    QString BlockEnd;  // empty: the block covers the identifier after the opener
    TColor Color = 0;
    TFontStyles Style = 0;
    bool AsString = false;
    bool OnLine = false;
};

// One fold rule.
struct TNodes
{
    QString Name;
    QString FoldBegin;
    QString FoldEnd;
    QString FoldSection;
    bool NoParentOfId = false;
};

// The open block of a lexer state.
struct TBlockStyle
{
    int Block = -1;             // 1-based index into Blocks; -1 or 0: none
    QList<int> OuterBlocks;     // enclosing open blocks, innermost last
    bool BlockAsString = false;
    bool BlockOnLine = false;

    bool operator==(const TBlockStyle &) const = default;
};

// One open fold node.
struct TNodeStyle
{
    int NodeIndex = 0;
    int FirstLine = 0;
    int OpenLine = -1;
    int LastLine = -1;
    int Depth = 0;
    QString TagName;

    bool operator==(const TNodeStyle &) const = default;
};

struct TRegionLines
{
    int FirstLine = 0;
    int LastLine = -1;  // -1 while the region is open

    bool operator==(const TRegionLines &) const = default;
};

// Lexer state at a line boundary. A value type: copies are deep, so a cached
// state never changes through a copy.
struct TStyle
{
    bool Valid = false;
    int FoldSectionIndex = -1;
    bool InComment = false;
    bool InLineComment = false;
    bool IsNumber = false;
    bool IsKeyWord = false;
    bool IsTagWord = false;
    bool InTag = false;
    bool InScript = false;
    bool IsSymbol = false;
    bool StringOnLineOpen = false;
    bool IsUrl = false;
    int StringKind = -1;  // -1 none, 0 char delimiter, 1 string delimiter
    bool StringOpened = false;
    bool StringClosed = false;
    int GroupIndex = -1;
    int TagGroup = 0;
    int CommentPair = 0;  // 0 none, 1 pair A, 2 pair B
    TBlockStyle BlockState;
    QList<TNodeStyle> FoldNodes;
    QList<TRegionLines> Regions;

    bool operator==(const TStyle &) const = default;
};

} // namespace qx
// Moved bytewise by the per-line state cache.
Q_DECLARE_TYPEINFO(qx::TStyle, Q_RELOCATABLE_TYPE);
namespace qx {

// The style model of one syntax. Built by TQxSyntax (or by hand for built-in
// styles) and shared through std::shared_ptr: every control that shows it
// holds a share, so a model is never freed while a control still refers to it.
class TQxCustomMemoStyles
{
public:
    TQxCustomMemoStyles();
    virtual ~TQxCustomMemoStyles();
    TQxCustomMemoStyles(const TQxCustomMemoStyles &) = delete;
    TQxCustomMemoStyles &operator=(const TQxCustomMemoStyles &) = delete;

    // Copies style into the slot of kind 1..7 (comments, numbers, attribute
    // names, attribute values, characters, strings, symbols); other kinds are
    // ignored. Slots are values, so no style object changes hands.
    virtual void SetStyle(int kind, const TCharStyle &style);
    // The slot of kind 1..7, nullptr for any other kind.
    TCharStyle *StyleOfKind(int kind);

    std::vector<std::unique_ptr<TKeyWord>> KeyWords;
    std::vector<std::unique_ptr<TKeyWord>> Tags;
    std::vector<TBlock> Blocks;
    std::vector<TNodes> Nodes;
    QStringList FoldAsBegin;
    QStringList FoldSections;
    bool FoldCase = false;
    bool FoldAllTags = false;
    QString FoldSeparators;
    QStringList FoldAutoIdExcludes;
    QString LineCommentA;
    QString LineCommentB;
    QString CommentStartA;
    QString CommentEndA;
    QString CommentStartB;
    QString CommentEndB;
    QString Symbols;
    QString Escape;
    QString BlockEscape;
    QString CommentEscape;
    QChar CharDelimiter;    // U+0000: none
    QChar StringDelimiter;  // U+0000: none
    TCharStyle CharLiteralStyle;
    TCharStyle StringStyle;
    TCharStyle SymbolStyle;
    TCharStyle CommentStyle;
    TCharStyle NumberStyle;
    // Names of the completion lists in reading order. Kept as UTF-16 so that no
    // name is mangled by a code page.
    QStringList CompletionListNames;
    THintParameter HintParameter;
    QString Numbers = QStringLiteral("0123456789");
    QString HexIdentifier;
    QString FileName;
    bool StringOnLine = false;
    QString NoTagsStart;
    QString NoTagsEnd;
    TCharStyle AttributeNameStyle;
    TCharStyle AttributeValueStyle;
    bool AutoCompleteTags = false;
    QString RegionCommentStart;
    QString RegionEnd;
    QString RegionStart;
    QString SyntaxName;  // empty: nothing is highlighted or scanned
    TMenuList UserMenu;
    TMenuList AutoCompleteLists;
    TMenuList TagCompleteLists;
    TWideHashedStringList FoldWords;  // sorted, duplicates ignored
};

using TQxMemoStylesPtr = std::shared_ptr<TQxCustomMemoStyles>;

} // namespace qx

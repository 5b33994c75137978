#pragma once

#include "syntax/QxScanner.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace qx {

// What decided a token's colour (the last rule of the colour table that applied).
enum class TQxTokenRole : std::uint8_t {
    Plain,
    Comment,
    AsStringBlock,
    AttributeValue,
    CharLiteral,
    StringLiteral,
    Block,
    Number,
    AttributeName,
    Symbol,
    TagName,
    Keyword,
    Url,
    Mark,  // grey tab or line-break mark
};
const char *TokenRoleName(TQxTokenRole role);

// One coloured piece of a display line. Background is the control's, except
// where the export takes the style slot's own (ExportBackground).
struct TQxToken
{
    int Start = 0;   // index into the display text (= display column)
    int Length = 0;
    TQxTokenRole Role = TQxTokenRole::Plain;
    int Group = -1;  // keyword or tag group, 1-based block index, literal kind
    TColor Color = 0;
    TFontStyles Style = 0;
    TColor Background = 0xFFFFFF;
    TColor ExportBackground = 0xFFFFFF;
    bool Complex = false;  // needs complex-script shaping
};

// A token's colour packed for comparing: text colour, the background the
// export takes and the font style. A system colour keeps its index and a
// flag (bit 25 of its field), a white background counts as none; equal keys
// are equal colours, and keys that differ only in system colours may still
// resolve alike.
inline std::uint64_t ColourKey(const TQxToken &t)
{
    auto field = [](TColor c) -> std::uint64_t {
        return (c & 0xFF000000u) ? (0x2000000u | (c & 0xFFu)) : (c & 0xFFFFFFu);
    };
    const TColor bk = t.ExportBackground;
    return (field(t.Color) << 36) | ((bk == 0xFFFFFF ? std::uint64_t(0x1000000) : field(bk)) << 8)
        | std::uint64_t(t.Style & (fsBold | fsItalic | fsUnderline));
}

// Neighbouring tokens of one colour as one piece (what a writer of coloured
// text needs); a link is always a piece of its own.
struct TQxColourRun
{
    int Start = 0;
    int Length = 0;
    std::uint64_t Key = 0;  // ColourKey
    bool Url = false;
};

// The control's colours that take part in colouring.
struct TQxColourSettings
{
    TColor FontColor = 0;
    TFontStyles FontStyle = 0;
    TColor BkColor = 0xFFFFFF;
    TCharStyle UrlStyle{0xFF0000, 0xFFFFFF, fsUnderline};
};

struct TQxTokenOptions
{
    // The display text carries tab marks (a tab character at the first
    // position of each tab) and/or a trailing pilcrow.
    bool ShowTabs = false;
    bool ShowLineBreak = false;
    // The line lies wholly inside the selection: one token.
    bool WholeLineSelected = false;
    // Stop once a token would start at or right of this column (-1: never).
    int StopColumn = -1;
};

// The painter's tokeniser, shared by screen, HTML export and print: cuts a
// display line into classified tokens and colours them from the styles.
class TQxLineTokenizer
{
public:
    TQxLineTokenizer(const TQxSyntaxIndex &index, const TQxColourSettings &colours);

    // Tokenises one display line; state is the start state on entry and the
    // tokeniser's state after the line on exit. Tokens are appended to out.
    void TokeniseLine(QStringView display, TStyle &state, const TQxTokenOptions &options,
                      std::vector<TQxToken> &out) const;

    // The same line as runs of one colour each (appended to out), with the
    // state carried as TokeniseLine does; no marks, selection or stop.
    void ColourRuns(QStringView display, TStyle &state, std::vector<TQxColourRun> &out) const;

    // Colour of a token classified with state (flags as set for the token).
    TQxToken Colour(const TStyle &state, bool url) const;
    // The same into a token that is default-built (position fields left alone).
    void ColourInto(TQxToken &token, const TStyle &state, bool url) const;

    // End of an exported line: an open line comment, on-line block or
    // on-line literal closes.
    static void CloseOnLineConstructs(TStyle &state, const TQxCustomMemoStyles *styles);

    // Length of the number at the start of text (0: none).
    int NumberLength(QStringView text) const;
    // Length of the word at the start of text: up to the first blank, cut
    // before a symbol, delimiter, comment opener, block start or end, or an
    // escape after the first character.
    int WordLength(QStringView text) const;

private:
    template <typename TSink>
    void Tokenise(QStringView display, TStyle &state, const TQxTokenOptions &options, TSink out) const;

    const TQxSyntaxIndex &FIx;
    TQxColourSettings FColours;
    bool NumberChar(char16_t upper, int bit) const;

public:
    // The colours of the most frequent tokens, outside any block, literal
    // or tag: plain text, a comment, a symbol (ColourInto's result), with
    // their colour keys.
    struct TFrequent
    {
        TQxToken Token[3];
        std::uint64_t Key[3] = {};
    };

private:
    TFrequent FFrequent;

    QString FNumbersUpper;
    QString FHexUpper;
    std::array<std::uint8_t, 256> FNumberLatin{};  // bit 1: a number character, bit 2: hex prefix
};

// Tabs expanded to blanks (tabSize columns per stop); with showTabs the first
// position of each tab keeps the tab character as a mark.
QString ExpandTabs(QStringView line, int tabSize, bool showTabs = false);

// The text needs complex-script shaping (right-to-left, combining marks,
// Indic and South-East Asian scripts, surrogates).
bool IsComplexText(QStringView text);

// Selection and line decorations the painter and printing share.
struct TQxPaintColours
{
    bool HighlightLine = true;
    TColor LineHighlightColor = 0xF0FBFF;
    TColor SelColor = 0xFFFFFF;
    TColor SelBkColor = 0x800000;
    TColor BraceHighlightColor = 0xC0C0C0;
};

// Background of a line: the current-line colour for the caret line without a
// selection when HighlightLine is on.
TColor LineBackground(const TQxPaintColours &paint, TColor bkColor, bool caretLine, bool hasSelection);

// Selected display columns [First, Last) of one line, First -1 when none.
// Points are (column, line) in display columns, in document order.
struct TQxSelectionSpan
{
    int First = -1;
    int Last = -1;
    bool WholeLine = false;  // strictly between the first and last line
};
TQxSelectionSpan SelectionOnLine(int line, int startCol, int startLine, int endCol, int endLine,
                                 bool columnMode, int lineDisplayLength);

// The three parts of a token against a selection span: lengths before,
// inside and after.
struct TQxTokenParts
{
    int Before = 0;
    int Selected = 0;
    int After = 0;
};
TQxTokenParts SplitBySelection(const TQxToken &token, const TQxSelectionSpan &span);

// Background of a bracket at a highlighted position: silver for a matched
// pair, RGB(255, 190, 170) for a bracket without partner.
TColor BracketBackground(const TQxPaintColours &paint, bool partnerKnown);

} // namespace qx

namespace qx {

// Text form of a lexer state: the fields that differ from the reset state.
QString DumpStyle(const TStyle &state);

// Golden-test form of a text: for each line the scanner's state after it and
// the painter's tokens (screen mode, started from the scanner's state after
// the line above), with roles, groups and colours.
QString DumpScanAndTokens(TQxLineScanner &scanner, const TQxColourSettings &colours, int tabSize = 4);

} // namespace qx

/*
 * Turns a grid number and a cell index into the text a click inserts. CharGridCell checks the
 * index against the size of the grid and hands it to one lookup function per grid, which reads a
 * constant table or computes the code point. CharGridText then picks the entity or the character
 * from that cell. An empty optional stands for a blank cell all the way up, and becomes an empty
 * string only in CharGridText.
 */
#include "html/CharGrid.h"

#include "editor/core/QxMacroSteps.h"

#include <iterator>

namespace qx {

namespace {

// The entity is stored in full, with ampersand and semicolon, because grid 1 mixes names with a
// decimal form such as "&#192;".
struct TNamed
{
    char32_t Code;
    const char *Entity;
};

// Grid 1: markup characters, the Latin-1 symbols and a few letter-like symbols.
const TNamed Symbols[] = {
    {0x22, "&quot;"},    {0x26, "&amp;"},    {0x3C, "&lt;"},     {0x3E, "&gt;"},     {0x20, "&nbsp;"},
    {0xA1, "&iexcl;"},   {0xA2, "&cent;"},   {0xA3, "&pound;"},  {0xA4, "&curren;"}, {0xA5, "&yen;"},
    {0xA6, "&brvbar;"},  {0xA7, "&sect;"},   {0xA8, "&uml;"},    {0xA9, "&copy;"},   {0xAA, "&ordf;"},
    {0xAB, "&laquo;"},   {0xAC, "&not;"},    {0xAD, "&shy;"},    {0xAE, "&reg;"},    {0xAF, "&macr;"},
    {0xB0, "&deg;"},     {0xB1, "&plusmn;"}, {0xB2, "&sup2;"},   {0xB3, "&sup3;"},   {0xB4, "&acute;"},
    {0xB5, "&micro;"},   {0xB6, "&para;"},   {0xB7, "&middot;"}, {0xB8, "&cedil;"},  {0xB9, "&sup1;"},
    {0xBA, "&ordm;"},    {0xBB, "&raquo;"},  {0xBC, "&frac14;"}, {0xBD, "&frac12;"}, {0xBE, "&frac34;"},
    {0xBF, "&iquest;"},  {0xC0, "&#192;"},
};
// Symbols fills cells 0 to 36 and cells 37 to 41 stay blank, so this table begins at 42, the first
// cell of the third row of 21.
const char32_t SymbolsTail[] = {0x2153, 0x2154, 0x215B, 0x215C, 0x215D, 0x215E,
                                0x2105, 0x2113, 0x2116, 0x2122, 0x2126, 0x212E}; // cells 42 to 53

// Grid 2: U+00C0 to U+00FF by their HTML 4.01 names.
const char *const Grid2Names[] = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",
    "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave",
    "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",
    "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",
    "divide", "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Grid 3: mathematical signs (cells 0 to 23), a blank (24), Greek small letters (42 to 66).
const char32_t MathSigns[] = {0x2B,   0x3C,   0x3D,   0x3E,   0xB1,   0xD7,   0xF7,   0x2202,
                              0x2206, 0x220F, 0x2211, 0x2212, 0x2215, 0x2219, 0x221A, 0x221E,
                              0x221F, 0x2229, 0x222B, 0x2248, 0x2260, 0x2261, 0x2264, 0x2265};

// Grid 4: currency signs.
const char32_t Currency[] = {0x24, 0xA2, 0xA3, 0xA4, 0xA5, 0x20A3, 0x20A4, 0x20A7, 0x20AA, 0x20AB, 0x20AC};

// Grid 5: the glyphs code page 437 shows for the bytes 1 to 31 and 174 to 254.
const char32_t Cp437Low[] = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
                             0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
                             0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
const char32_t Cp437High[] = {
    0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554,
    0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3,
    0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264,
    0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0};
// Grid5 uses the literal bounds 31 and 112 (31 + 81, which is also 28 columns by 4 rows). A table
// of another size would shift the cells or be read past its end.
static_assert(std::size(Cp437Low) == 31 && std::size(Cp437High) == 81);

// Builds a cell with a decimal entity: 0x2153 gives "&#8531;". The cast makes arg() format the
// code as a number.
TCharCell Decimal(char32_t code)
{
    return {code, QStringLiteral("&#%1;").arg(quint32(code))};
}

std::optional<TCharCell> Grid1(int index)
{
    if (index >= 0 && index < int(std::size(Symbols)))
        return TCharCell{Symbols[index].Code, QString::fromLatin1(Symbols[index].Entity)};
    if (index >= 42 && index < 42 + int(std::size(SymbolsTail)))
        return Decimal(SymbolsTail[index - 42]);
    return std::nullopt;
}

std::optional<TCharCell> Grid2(int index)
{
    if (index < 0 || index >= int(std::size(Grid2Names)))
        return std::nullopt;
    // The position in the table is the offset from U+00C0, so the names must stay in code order
    // without gaps: index 23 gives U+00D7 and "&times;".
    return TCharCell{char32_t(0xC0 + index), QLatin1Char('&') + QLatin1String(Grid2Names[index]) + QLatin1Char(';')};
}

std::optional<TCharCell> Grid3(int index)
{
    if (index >= 0 && index < int(std::size(MathSigns)))
        return Decimal(MathSigns[index]);
    // This cell looks empty but inserts a space, unlike the cells without an entry, which insert
    // nothing.
    if (index == 24)
        return Decimal(0x20);
    // Cell 42 is U+03B1 (alpha) and cell 66 is U+03C9 (omega). The run has 25 cells because
    // Unicode places the final sigma, U+03C2, among them at cell 59.
    if (index >= 42 && index <= 66)
        return Decimal(char32_t(0x03B1 + index - 42));
    return std::nullopt;
}

std::optional<TCharCell> Grid4(int index)
{
    if (index >= 0 && index < int(std::size(Currency)))
        return Decimal(Currency[index]);
    return std::nullopt;
}

std::optional<TCharCell> Grid5(int index)
{
    if (index >= 0 && index < 31)
        return Decimal(Cp437Low[index]);
    // Cell 31 continues with byte 174 and cell 111 ends with byte 254; the bytes between 31 and
    // 174 have no cell.
    if (index >= 31 && index < 112)
        return Decimal(Cp437High[index - 31]);
    return std::nullopt;
}

} // namespace

QString TCharCell::Character() const
{
    // The array has no terminating zero, so the length of 1 has to be passed along.
    const char32_t code[] = {Code};
    return QString::fromUcs4(code, 1);
}

int CharGridColumns(int grid)
{
    // A grid number outside 1 to 5 also gets 21 columns; CharGridCell turns it away in its switch.
    return grid == 5 ? 28 : 21;
}

std::optional<TCharCell> CharGridCell(int grid, int index)
{
    if (index < 0 || index >= CharGridColumns(grid) * CharGridRows)
        return std::nullopt;
    switch (grid) {
    case 1: return Grid1(index);
    case 2: return Grid2(index);
    case 3: return Grid3(index);
    case 4: return Grid4(index);
    case 5: return Grid5(index);
    default: return std::nullopt;
    }
}

QString CharGridText(int grid, int index, bool tagMode)
{
    const std::optional<TCharCell> cell = CharGridCell(grid, index);
    if (!cell)
        return QString();
    return tagMode ? cell->Entity : cell->Character();
}

int CharGridMacroKind(int grid, bool tagMode)
{
    // Depends on grid and mode alone, so a blank cell gets a kind as well; only the empty
    // CharGridText tells that there is nothing to insert.
    return grid == 1 && !tagMode ? msTyped : msInsertText;
}

} // namespace qx

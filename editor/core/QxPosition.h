#pragma once

// A place in the text and a selection, as values. Lines and columns are
// 0-based; a column counts the UTF-16 units of its line before it.

#include <algorithm>
#include <compare>

namespace qx {

struct TQxPos
{
    int Line = 0;
    int Col = 0;
    // Line first, then column: the order of the text.
    friend constexpr auto operator<=>(const TQxPos &, const TQxPos &) = default;
};

// A selection as a value: the anchor stays where it began, the caret is its
// moving end (before or after the anchor). In column mode the two are the
// corners of a block. (TQxSelection is the control's state group.)
struct TQxSelRange
{
    TQxPos Anchor;
    TQxPos Caret;
    bool ColumnMode = false;

    constexpr bool Empty() const { return Anchor == Caret; }
    constexpr TQxPos First() const { return std::min(Anchor, Caret); }
    constexpr TQxPos Last() const { return std::max(Anchor, Caret); }
    friend constexpr bool operator==(const TQxSelRange &, const TQxSelRange &) = default;
};

} // namespace qx

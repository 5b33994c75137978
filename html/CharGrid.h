#pragma once

// The five character grids of the HTML character panel: what each cell
// shows and what it inserts, as the character itself or as its entity.

#include <QString>

#include <optional>

namespace qx {

constexpr int CharGridCount = 5;
constexpr int CharGridRows = 4;

// Columns of grid 1 to 5 (21, or 28 for grid 5).
int CharGridColumns(int grid);

struct TCharCell
{
    char32_t Code = 0;
    QString Entity; // the text inserted in tag mode
    QString Character() const;
};

// The cell of `grid` (1 to 5) at `index` (column + row * columns); none for a
// blank cell or an index out of range.
std::optional<TCharCell> CharGridCell(int grid, int index);

// What a click on the cell inserts: the entity in tag mode, else the
// character; empty for a blank cell.
QString CharGridText(int grid, int index, bool tagMode);

// The macro step kind that replays the insertion: msTyped (a typed
// character) for grid 1 outside tag mode, msInsertText otherwise.
int CharGridMacroKind(int grid, bool tagMode);

} // namespace qx

#pragma once

#include "syntax/QxMemoStyles.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qx {

class TQxMemoCore;
class TQxMemoStrings;
class TQxLineScanner;
struct TQxToken;

// The colouring painted from the lexer states of the control's lines: the
// document's scanner (TQxDocumentScan) brought up to date, the painter's
// tokens of a row, and the states a paint could not reach yet, computed in
// slices. The control holds one (TQxMemoCore::States()).
//
// A row that starts a line starts with the document's state of that line.
// A row that continues a line (a soft break above it) starts with the state
// the row above ends with, that row scanned as a piece of its line that
// goes on: kept in a table of row start states, so that a paint deep inside
// a long line scans only the rows from the nearest known one. The view drops
// the table from a changed row on, and wholly when the rows are laid out
// again.
class TQxLineStates
{
public:
    explicit TQxLineStates(TQxMemoCore &memo);
    ~TQxLineStates();
    TQxLineStates(const TQxLineStates &) = delete;
    TQxLineStates &operator=(const TQxLineStates &) = delete;

    // The document's line-state scanner with its state cache, brought up
    // to date with the syntax and the lines; its hooks are the control's
    // fold and bracket code.
    TQxLineScanner &LineScanner();
    // The lexer state at the start of the document's line (the reset state
    // for line 0).
    TStyle LineStartState(int line);
    // The lexer state at the start of a row of the view.
    TStyle RowStartState(int row);
    // The start state of a row to paint, when the states up to it are at
    // most kPaintScanLimit lines (and as many rows of its line) away from a
    // known one: true, and they are computed. Farther away: false and the
    // reset state, the row is shown from that meanwhile (PaintGuessing:
    // nothing painted is stored), and CatchUpStates computes the states up
    // to it in slices.
    static constexpr int kPaintScanLimit = 20000;
    bool PaintStartState(int row, TStyle &state);
    // The state a painted row ends with, from the one it was painted with:
    // the start state of the row below when that continues the line (kept
    // when store is set), else the state after the line, the document's
    // (stored as a paint stores it).
    void PaintedRowEnd(int row, const TStyle &start, TStyle &state, bool store);
    // The rows from row on may have changed (text, the soft breaks among
    // them): their start states are dropped.
    void RowsChangedFrom(int row);
    // Rows of a laid-out line edited inside it: the rows from firstChanged
    // up to resync were laid out anew, those from resync on are the old
    // ones moved by delta rows. Their states come back without a scan once
    // the row at resync is found to start as it did.
    void RowsRelaidInPlace(int firstChanged, int resync, int delta);
    // The rows were laid out anew (wrap switched, another width): every
    // kept row start state is dropped.
    void RowsLaidOut();
    // Row start states kept in the table (tests).
    int KeptRowStates() const;
    // Computes line states towards the line a paint could not reach, for
    // about budgetMs; true when it is reached (the view wants a repaint
    // then) or nothing is pending.
    bool CatchUpStates(int budgetMs);
    bool StatesPending() const { return FStatesPendingLine >= 0 || FRowsPending >= 0; }
    // Lines painted from colour-only states (see TQxLineScanner::
    // ColourStatesApart) leave the full states, and the fold data built
    // with them, to follow: CatchUpFullStates brings them up to the
    // farthest such line for about budgetMs; true when done (the view
    // wants a repaint for the fold marks then) or nothing is pending.
    bool CatchUpFullStates(int budgetMs);
    bool FullStatesPending() const { return FFullStatesPendingLine >= 0; }
    // The painter's tokens of a row over its display text (tabs expanded,
    // the marks ShowTabs and ShowLineBreak ask for), from its start state;
    // display gets that text, endState the tokeniser's state after the row.
    void LineTokens(int row, std::vector<TQxToken> &tokens, QString *display = nullptr,
                    TStyle *endState = nullptr);
    // The full states wait up to line (at least).
    void FullStatesPendingUpTo(int line) { FFullStatesPendingLine = std::max(FFullStatesPendingLine, line); }
    // The bracket pair at the caret waits for the line states (see
    // TQxMemoBrackets::MatchBracketPair).
    bool BracketsPending = false;

private:
    // The document's store holds the rows themselves (a wrapped line split
    // into them), not whole lines.
    bool StoreHoldsRows() const;
    // The document's line a row starts, as its scanner counts lines (while
    // its store holds the rows, the row).
    int DocumentLineOf(int row) const;
    // A line longer than this ends its last row, while it is not known, with
    // the state its last piece ends with: scanning it whole at every key
    // would cost the key the line.
    static constexpr qsizetype kWholeScanLimit = qsizetype(1) << 16;
    // The document's state after `line` is known (-1: the start).
    static bool StateKnownAfter(TQxLineScanner &scanner, int line);
    // The start state of a line to paint (see PaintStartState).
    bool LineStartForPaint(int line, TStyle &state);
    // The start state of a row that continues a line, walked from the
    // nearest row above with a known one; with paint as PaintStartState.
    bool ContinuedRowState(int row, TStyle &state, bool paint);
    // The nearest row at or above row, in its line, whose start state is
    // kept (known set to it), else the line's first row (known null).
    int NearestKnownRow(int row, const TStyle *&known) const;
    // The kept start state of row, nullptr when none is.
    const TStyle *KeptRow(int row) const;
    // Keeps the start state of row; true when it is the checked row below
    // an edit and matched: the states behind hold again.
    bool KeepRow(int row, const TStyle &state);
    void DropRowsFrom(int row);
    // Scans up to the row below an edit, which settles it.
    void CheckReuse();
    // The table is of the scanner's present states; dropped otherwise.
    void CheckRowTable(const TQxLineScanner &scanner);
    // CatchUpStates for the lines, then for the rows of a long line.
    bool CatchUpLines(int budgetMs);
    bool CatchUpRows(int budgetMs);

    TQxMemoCore &FMemo;
    // Row start states: an id per row (0: not known, else one past its
    // index in FRowKept), each distinct state kept once.
    std::vector<std::uint32_t> FRowIds;
    std::vector<TStyle> FRowKept;
    std::unordered_multimap<std::size_t, std::uint32_t> FRowIndex;
    std::uint64_t FRowGeneration = 0;
    int FRowsPending = -1;  // a row a paint could not reach
    // The row below an in-place edit, its state from before it: the states
    // from it on wait for a scan to reach it (-1: none waits).
    int FReuseFrom = -1;
    int FStatesPendingLine = -1;
    int FFullStatesPendingLine = -1;
};

} // namespace qx

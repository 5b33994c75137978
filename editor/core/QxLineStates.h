#pragma once

#include "syntax/QxMemoStyles.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace qx {

class TQxMemoCore;
class TQxMemoStrings;
class TQxLineScanner;
struct TQxToken;

// The colouring painted from the lexer states of the control's lines: the
// document's scanner (TQxDocumentScan) brought up to date, the painter's
// tokens of a line, and the states a paint could not reach yet, computed in
// slices. The control holds one (TQxMemoCore::States()).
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
    // The lexer state at the start of line (the reset state for line 0).
    TStyle LineStartState(int line);
    // The start state of a line to paint, when the states up to it are at
    // most kPaintScanLimit lines away from a known one: true, and they are
    // computed. Farther away: false and the reset state, the line is shown
    // from that meanwhile (PaintGuessing: nothing painted is stored), and
    // CatchUpStates computes the states up to it in slices.
    static constexpr int kPaintScanLimit = 20000;
    bool PaintStartState(int line, TStyle &state);
    // Computes line states towards the line a paint could not reach, for
    // about budgetMs; true when it is reached (the view wants a repaint
    // then) or nothing is pending.
    bool CatchUpStates(int budgetMs);
    bool StatesPending() const { return FStatesPendingLine >= 0; }
    // Lines painted from colour-only states (see TQxLineScanner::
    // ColourStatesApart) leave the full states, and the fold data built
    // with them, to follow: CatchUpFullStates brings them up to the
    // farthest such line for about budgetMs; true when done (the view
    // wants a repaint for the fold marks then) or nothing is pending.
    bool CatchUpFullStates(int budgetMs);
    bool FullStatesPending() const { return FFullStatesPendingLine >= 0; }
    // The painter's tokens of line over its display text (tabs expanded, the
    // marks ShowTabs and ShowLineBreak ask for), from its start state;
    // display gets that text, endState the tokeniser's state after the line.
    void LineTokens(int line, std::vector<TQxToken> &tokens, QString *display = nullptr,
                    TStyle *endState = nullptr);
    // The full states wait up to line (at least).
    void FullStatesPendingUpTo(int line) { FFullStatesPendingLine = std::max(FFullStatesPendingLine, line); }
    // The bracket pair at the caret waits for the line states (see
    // TQxMemoBrackets::MatchBracketPair).
    bool BracketsPending = false;

private:
    TQxMemoCore &FMemo;
    int FStatesPendingLine = -1;
    int FFullStatesPendingLine = -1;
};

} // namespace qx

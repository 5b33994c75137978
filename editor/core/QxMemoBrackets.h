#pragma once

#include "editor/core/QxPosition.h"

#include <QPoint>

namespace qx {

class TQxMemoCore;
struct TStyle;

// Bracket matching at the caret, the jump to the partner and closing-tag
// completion, as functions over the control (QxMemoBrackets.cpp). The
// scanner's bracket hook (TQxMemoCore::CollectBrackets) fills the brackets
// of each line they read.
struct TQxMemoBrackets
{
    // kind 1 round, 2 curly, 3 square: whether such a bracket counts in
    // the given lexer state.
    static bool BracketCounts(const TQxMemoCore &memo, const TStyle &state, int kind);
    // What MatchBracket and UpdateBracketHighlight do when styles are set.
    static bool MatchBracketPair(TQxMemoCore &memo);
    // The pair at a place in the document's lines, as (column + 1, line)
    // points: None when no bracket or quote is there, Pending when the
    // states there are too far from any known one (the pair waits for them).
    enum class TMatch { None, Found, Pending };
    static TMatch MatchOnLines(TQxMemoCore &memo, TQxPos caret, QPoint &first, QPoint &second);
    static void UpdateBracketPair(TQxMemoCore &memo, int oldLine, int newLine, bool textChanged);
    // The caret on one of a highlighted pair goes to the other.
    static void GotoMatchingBracket(TQxMemoCore &memo);
    // ">" was just typed: closes the tag it ends.
    static void AutoCloseTag(TQxMemoCore &memo);
};

} // namespace qx

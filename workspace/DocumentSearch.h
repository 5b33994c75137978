#pragma once

// Find All and Replace All over one editor control, hits into the results tree.

#include "workspace/TextSearch.h"

namespace qx {

class TQxMemo;
class TSearchResultsView;

// The document's text as offsets count it: its lines (soft-wrapped rows
// joined) joined by CR LF.
QString DocumentText(const TQxMemo &memo);
// Selects from `start` to `end` (offsets), the caret at the end.
void SelectRange(TQxMemo &memo, qsizetype start, qsizetype end);

// Reports every hit. Throws EQxRegexError when a match limit is reached.
void FindAllInMemo(TQxMemo &memo, const TQxTextSearcher &searcher, TSearchResultsView &results);
// Replaces every hit in one change (one undo step) and reports the inserted
// pieces (length 0 when deleting); false when nothing was found. Throws
// EQxRegexError before anything changed.
bool ReplaceAllInMemo(TQxMemo &memo, const TQxTextSearcher &searcher, const QString &replacement,
                      bool deleting, TSearchResultsView &results);

} // namespace qx

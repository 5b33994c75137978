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

// Replace All in two halves, so that the first can run off the window's
// thread: the new text of the span from the first hit to the last, and
// where each inserted piece lands in the new document.
struct TQxReplaceAllPlace
{
    int Line = 0, Column = 0;
    QString LineText;
};
struct TQxReplaceAll
{
    qsizetype Start = 0, OldEnd = 0; // the span replaced, offsets of the old text
    QString Text;                    // what takes its place
    std::vector<TQxSearchHit> Hits;
    std::vector<TQxReplaceAllPlace> Places;
};
// Works on the text alone (DocumentText of the editor). No hits when
// nothing matched or `abort` was set. Throws EQxRegexError.
TQxReplaceAll ComputeReplaceAll(QString subject, const TQxTextSearcher &searcher, const QString &replacement,
                                bool deleting, const std::atomic<bool> *abort = nullptr);
// Puts the computed change into the editor (one undo step) and reports the hits.
void ApplyReplaceAll(TQxMemo &memo, TQxReplaceAll &change, bool deleting, TSearchResultsView &results);

} // namespace qx

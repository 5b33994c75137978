#include "workspace/DocumentSearch.h"

#include "editor/widget/QxMemo.h"
#include "workspace/SearchResults.h"

namespace qx {

QString DocumentText(const TQxMemo &memo)
{
    QString text = memo.GetAllText();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2); // the last line has no line break of its own
    return text;
}

void SelectRange(TQxMemo &memo, qsizetype start, qsizetype end)
{
    int c1 = 0, l1 = 0, c2 = 0, l2 = 0;
    memo.OffsetToPos(start, c1, l1);
    memo.OffsetToPos(end, c2, l2);
    memo.SetCaretPos(c1, l1);
    memo.ClearSelection(false);
    memo.SetCaretPos(c2, l2);
    memo.ExtendSelectionToCaret();
}

void FindAllInMemo(TQxMemo &memo, const TQxTextSearcher &searcher, TSearchResultsView &results)
{
    const QString subject = DocumentText(memo);
    const std::vector<TQxSearchHit> hits = searcher.FindAll(subject);
    TQxLineLocator locator(subject);
    int line = 0, column = 0;
    QString lineText;
    for (const TQxSearchHit &h : hits) {
        locator.Locate(h.Offset, line, column, lineText);
        results.AddSearchHit(memo.FileName, lineText, false, int(h.Length), column, line);
    }
}

bool ReplaceAllInMemo(TQxMemo &memo, const TQxTextSearcher &searcher, const QString &replacement,
                      bool deleting, TSearchResultsView &results)
{
    const QString subject = DocumentText(memo);
    std::vector<TQxSearchHit> hits;
    // Every hit is found in the text as it was; nothing inserted is searched again.
    const QString text = searcher.ReplaceAll(subject, deleting ? QString() : replacement, &hits);
    if (hits.empty())
        return false;
    // One change over the span from the first hit to the last: one undo step.
    const qsizetype start = hits.front().Offset;
    const qsizetype tail = text.size() - (hits.back().Offset + hits.back().Length);
    SelectRange(memo, start, subject.size() - tail);
    memo.SetSelText(text.mid(start, text.size() - tail - start));
    TQxLineLocator locator(text);
    int line = 0, column = 0;
    QString lineText;
    for (const TQxSearchHit &h : hits) {
        locator.Locate(h.Offset, line, column, lineText);
        results.AddSearchHit(memo.FileName, lineText, true, deleting ? 0 : int(h.Length), column, line);
    }
    return true;
}

} // namespace qx

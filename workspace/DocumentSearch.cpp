#include "workspace/DocumentSearch.h"

#include "editor/QxLogicalLines.h"
#include "editor/widget/QxMemo.h"
#include "workspace/SearchResults.h"

namespace qx {

QString DocumentText(const TQxMemo &memo)
{
    // Soft-wrapped rows are joined into their lines, as offsets count them:
    // a soft break is no character.
    const TQxLogicalLines lines(memo);
    QString text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n");
        text += lines.Text(i);
    }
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
    QString subject = DocumentText(memo);
    std::vector<TQxSearchHit> hits;
    // Every hit is found in the text as it was; nothing inserted is searched again.
    QString text = searcher.ReplaceAll(subject, deleting ? QString() : replacement, &hits);
    if (hits.empty())
        return false;
    // Where each hit lands, taken from the new text before it goes into the editor.
    struct TPlace
    {
        int Line, Column;
        QString LineText;
    };
    std::vector<TPlace> places;
    places.reserve(hits.size());
    TQxLineLocator locator(text);
    for (const TQxSearchHit &h : hits) {
        TPlace p;
        locator.Locate(h.Offset, p.Line, p.Column, p.LineText);
        places.push_back(std::move(p));
    }
    // One change over the span from the first hit to the last: one undo step.
    const qsizetype start = hits.front().Offset;
    const qsizetype tail = text.size() - (hits.back().Offset + hits.back().Length);
    const qsizetype oldEnd = subject.size() - tail;
    subject = QString(); // large documents: keep fewer copies alive
    text.truncate(text.size() - tail);
    text.remove(0, start);
    SelectRange(memo, start, oldEnd);
    memo.SetSelText(text);
    text = QString();
    for (size_t i = 0; i < hits.size(); ++i)
        results.AddSearchHit(memo.FileName, places[i].LineText, true, deleting ? 0 : int(hits[i].Length),
                             places[i].Column, places[i].Line);
    return true;
}

} // namespace qx

#include "workspace/DocumentSearch.h"

#include "editor/core/QxLogicalLines.h"
#include "editor/widget/QxMemo.h"
#include "workspace/SearchResults.h"

namespace qx {

QString DocumentText(const TQxMemo &memo)
{
    // Soft-wrapped rows are joined into their lines, as offsets count them:
    // a soft break is no character.
    const TQxLogicalLines lines(memo.Core());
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
    auto &core = memo.Core();
    core.EditView().SetCaretPos(core.EditView().OffsetToPos(start));
    core.EditView().ClearSelection(false);
    core.EditView().SetCaretPos(core.EditView().OffsetToPos(end));
    core.EditView().ExtendSelectionToCaret();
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
        results.AddSearchHit(memo.Core().FileState().FileName, lineText, false, int(h.Length),
                             column, line);
    }
}

TQxReplaceAll ComputeReplaceAll(QString subject, const TQxTextSearcher &searcher, const QString &replacement,
                                bool deleting, const std::atomic<bool> *abort)
{
    TQxReplaceAll change;
    // Every hit is found in the text as it was; nothing inserted is searched again.
    QString text = searcher.ReplaceAll(subject, deleting ? QString() : replacement, &change.Hits, abort);
    if (change.Hits.empty() || (abort && abort->load()))
        return {};
    // Where each hit lands, taken from the new text before it goes into the editor.
    change.Places.reserve(change.Hits.size());
    TQxLineLocator locator(text);
    for (const TQxSearchHit &h : change.Hits) {
        TQxReplaceAllPlace p;
        locator.Locate(h.Offset, p.Line, p.Column, p.LineText);
        change.Places.push_back(std::move(p));
    }
    // One change over the span from the first hit to the last: one undo step.
    change.Start = change.Hits.front().Offset;
    const qsizetype tail = text.size() - (change.Hits.back().Offset + change.Hits.back().Length);
    change.OldEnd = subject.size() - tail;
    subject = QString(); // large documents: keep fewer copies alive
    text.truncate(text.size() - tail);
    text.remove(0, change.Start);
    change.Text = std::move(text);
    return change;
}

void ApplyReplaceAll(TQxMemo &memo, TQxReplaceAll &change, bool deleting, TSearchResultsView &results)
{
    auto &core = memo.Core();
    {
        // The span is a run of text, not a column block.
        const bool columnMode = core.EditView().Selection().ColumnMode;
        core.EditView().Selection().ColumnMode = false;
        SelectRange(memo, change.Start, change.OldEnd);
        TQxEditOps::SetSelText(memo.Core(), change.Text);
        core.EditView().Selection().ColumnMode = columnMode;
    }
    change.Text = QString();
    for (size_t i = 0; i < change.Hits.size(); ++i) {
        const TQxReplaceAllPlace &p = change.Places[i];
        results.AddSearchHit(core.FileState().FileName, p.LineText, true,
                             deleting ? 0 : int(change.Hits[i].Length), p.Column, p.Line);
    }
}

bool ReplaceAllInMemo(TQxMemo &memo, const TQxTextSearcher &searcher, const QString &replacement,
                      bool deleting, TSearchResultsView &results)
{
    TQxReplaceAll change = ComputeReplaceAll(DocumentText(memo), searcher, replacement, deleting);
    if (change.Hits.empty())
        return false;
    ApplyReplaceAll(memo, change, deleting, results);
    return true;
}

} // namespace qx

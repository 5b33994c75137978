// The view's part of a document change: the count of rows shown follows the
// lines a change inserts or removes.

#include "editor/core/QxEditView.h"
#include "editor/core/QxLineStates.h"
#include "editor/core/QxMemoCore.h"
#include "editor/document/QxDocument.h"

namespace qx {

TQxEditView::TQxEditView(TQxMemoCore &memo) : FMemo(memo) {}

TQxEditView::~TQxEditView()
{
    Watch(nullptr);
}

void TQxEditView::Watch(TQxDocument *document)
{
    if (FWatched)
        FWatched->RemoveWatcher(this);
    FWatched = document;
    if (FWatched)
        FWatched->AddWatcher(this);
}

void TQxEditView::StoreChanging(const TQxStoreChange &change)
{
    if (change.Kind != TQxStoreChange::TKind::Text)
        return;
    // The shown-line count loses only the lines no collapsed fold hid.
    FHiddenRemoved = 0;
    for (int i = change.First; i < change.First + change.Removed; ++i)
        FHiddenRemoved += FHiddenRows.IsLineHidden(i) ? 1 : 0;
}

void TQxEditView::StoreChanged(const TQxStoreChange &change)
{
    if (change.Kind == TQxStoreChange::TKind::Format)
        return;
    ++FTextRevision;
    DropRowStates(change);
    // Wrapped rows have no fold: every row is shown (the layout followed
    // the change before anyone heard of it).
    if (FWrapRows.LayoutActive()) {
        FHiddenRows.VisibleCount = FRows.Count();
        return;
    }
    switch (change.Kind) {
    case TQxStoreChange::TKind::Format:
    case TQxStoreChange::TKind::Line:
        return;
    case TQxStoreChange::TKind::Reload:
        // A new text: nothing is folded yet.
        FHiddenRows.VisibleCount = FRows.Count();
        return;
    case TQxStoreChange::TKind::Text:
        break;
    }
    if (change.Appended) {
        // The line-change rebuild wraps lines added at the end.
        FHiddenRows.VisibleCount += change.Inserted;
        return;
    }
    if (change.Inserted > 0)
        FHiddenRows.VisibleCount += change.Inserted;
    if (change.Removed > 0) {
        FHiddenRows.VisibleCount -= change.Removed - FHiddenRemoved;
        if (FHiddenRows.VisibleCount < 0)
            FHiddenRows.VisibleCount = FHiddenRows.RowDistance(0, FRows.Count() - 1);
    }
}

void TQxEditView::DropRowStates(const TQxStoreChange &change)
{
    // The row start states the painter keeps go from the first row the
    // change can reach. Rows replaced one for one leave those behind where
    // they were: their states may come back.
    TQxLineStates &states = FMemo.States();
    using TKind = TQxStoreChange::TKind;
    if (change.Kind == TKind::Reload) {
        states.RowsLaidOut();
        return;
    }
    // Rows that are the lines themselves continue none: no row start state
    // is kept for them.
    if (!FWrapRows.LayoutActive()) {
        states.RowsChangedFrom(change.First);
        return;
    }
    // Rows of laid-out lines (the layout has followed the change already):
    // an edit inside a line reaches back at most a row or two before it,
    // and the rows the layout met again behind it may keep their states.
    TQxRowLayout &layout = FWrapRows.Layout();
    const TQxRowLayout::TEdit edit = layout.TakeLastEdit();
    if (change.Kind == TKind::Line && change.Column >= 0 && edit.Line == change.First) {
        states.RowsRelaidInPlace(edit.FirstChanged, edit.Resync, edit.Delta);
        return;
    }
    const int line = std::min(change.First, layout.LineCount());
    const int col = change.Kind == TKind::Line && change.Column >= 0 ? std::max(0, change.Column - 4096) : 0;
    states.RowsChangedFrom(layout.RowPos({line, col}).Line);
}

} // namespace qx

// The view's part of a document change: the row map follows the lines a
// change inserts or removes.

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
    // The row start states the painter keeps go from the changed line's
    // rows on: a line's first row is never above the row of its number, so
    // dropping from that row on drops them all. Rows replaced one for one
    // leave those behind where they were: their states may come back.
    switch (change.Kind) {
    case TQxStoreChange::TKind::Format:
        return;
    case TQxStoreChange::TKind::Line:
        FMemo.States().RowsEditedInPlace(change.First, 1);
        return;
    case TQxStoreChange::TKind::Reload:
        FMemo.States().RowsLaidOut();
        // A new text: nothing is folded yet, and a wrap under way was of the
        // old one.
        FHiddenRows.VisibleCount = FRows.Count();
        FWrapRows.StopWrap();
        return;
    case TQxStoreChange::TKind::Text:
        if (change.Removed == change.Inserted && !change.Appended)
            FMemo.States().RowsEditedInPlace(change.First, change.Inserted);
        else
            FMemo.States().RowsChangedFrom(change.First);
        break;
    }
    if (change.Appended) {
        // The line-change rebuild wraps lines added at the end.
        FHiddenRows.VisibleCount += change.Inserted;
        return;
    }
    if (change.Inserted > 0) {
        FWrapRows.WrapRowsShifted(change.First, change.Inserted);
        FHiddenRows.VisibleCount += change.Inserted;
    }
    if (change.Removed > 0) {
        if (change.First >= 0)
            FWrapRows.WrapRowsShifted(change.First, -change.Removed);
        FHiddenRows.VisibleCount -= change.Removed - FHiddenRemoved;
        if (FHiddenRows.VisibleCount < 0)
            FHiddenRows.VisibleCount = FHiddenRows.RowDistance(0, FRows.Count() - 1);
    }
}

} // namespace qx

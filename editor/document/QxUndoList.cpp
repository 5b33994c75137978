/*
 * Keeps undo records in a deque, newest first, with FUndoneCount as the cursor between undone and
 * done ones. Push drops the undone records before it adds a new one, while Undo and Redo move the
 * cursor by one through Replay, which hands the record to the applier. During that call Push
 * refuses records and Clear is put off.
 */
#include "editor/document/QxUndoList.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace qx {

bool TQxUndoRecord::Absorb(const TQxUndoRecord &)
{
    return false;
}

TQxUndoList::TQxUndoList() = default;

TQxUndoList::~TQxUndoList()
{
    Changed = nullptr;
    FItems.clear();
}

TQxUndoRecord *TQxUndoList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[size_t(index)].get();
}

TQxUndoRecord *TQxUndoList::NewestDone() const
{
    return GetItem(FUndoneCount);
}

int TQxUndoList::Push(std::unique_ptr<TQxUndoRecord> record)
{
    if (!record || FReplaying)
        return -1;
    if (!FItems.empty() && FUndoneCount == 0 && FItems.front()->Absorb(*record))
        return -1;
    FItems.erase(FItems.begin(), FItems.begin() + FUndoneCount);
    FUndoneCount = 0;
    FItems.push_front(std::move(record));
    while (Count() > FLimit)
        FItems.pop_back();
    TellChanged();
    return 0;
}

void TQxUndoList::Replay(bool undo)
{
    if (undo ? !CanUndo() : !CanRedo())
        return;
    // Redo steps before the lookup and undo after it, so both reach the same record: with two
    // undone, redo takes index 1, and so does the next undo.
    if (!undo)
        --FUndoneCount;
    TQxUndoRecord *record = FItems[size_t(FUndoneCount)].get();
    if (FApplier) {
        QScopedValueRollback<bool> replaying(FReplaying, true);
        FApplier->ApplyUndo(*record, undo);
    }
    if (undo)
        ++FUndoneCount;
    if (FClearPending) {
        FClearPending = false;
        Clear();
        return;
    }
    TellChanged();
}

void TQxUndoList::Undo()
{
    Replay(true);
}

void TQxUndoList::Redo()
{
    Replay(false);
}

void TQxUndoList::Clear()
{
    if (FReplaying) {
        // Clearing now would free the record the applier is still working on.
        FClearPending = true;
        return;
    }
    FItems.clear();
    FUndoneCount = 0;
    TellChanged();
}

void TQxUndoList::SetLimit(int value)
{
    value = std::clamp(value, 1, 100);
    if (value == FLimit)
        return;
    FLimit = value;
    Clear();
}

void TQxUndoList::Saved()
{
    if (FClearOnSave)
        Clear();
}

void TQxUndoList::TellChanged()
{
    if (Changed)
        Changed();
}

} // namespace qx

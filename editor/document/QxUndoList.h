#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace qx {

// One change of a document's text, as the list keeps it. What it holds and
// how it is taken back is its maker's: the list only orders, merges and
// drops records.
class TQxUndoRecord
{
public:
    TQxUndoRecord() = default;
    virtual ~TQxUndoRecord() = default;
    TQxUndoRecord(const TQxUndoRecord &) = delete;
    TQxUndoRecord &operator=(const TQxUndoRecord &) = delete;

    // Absorbs a newer record; the base never does.
    virtual bool Absorb(const TQxUndoRecord &newer);
    // Class name, for dumps and tests.
    virtual const char *ClassName() const = 0;
};

// Takes a record's change back (undo) or makes it again, on the editor
// that made it.
class IQxUndoApplier
{
public:
    virtual ~IQxUndoApplier() = default;
    virtual void ApplyUndo(TQxUndoRecord &record, bool undo) = 0;
};

// A document's undo list: a stack with a cursor. Index 0 is the newest
// record; the UndoneCount newest records are undone and wait for Redo.
class TQxUndoList
{
public:
    TQxUndoList();
    ~TQxUndoList();
    TQxUndoList(const TQxUndoList &) = delete;
    TQxUndoList &operator=(const TQxUndoList &) = delete;

    int Count() const { return int(FItems.size()); }
    int UndoneCount() const { return FUndoneCount; }
    bool CanUndo() const { return FUndoneCount < Count(); }
    bool CanRedo() const { return FUndoneCount > 0; }
    int Limit() const { return FLimit; }
    bool Replaying() const { return FReplaying; }
    // The record at `index` (0 newest), or nullptr.
    TQxUndoRecord *GetItem(int index) const;
    // The newest record not undone, or nullptr.
    TQxUndoRecord *NewestDone() const;

    // 0 when the record was added; -1 when it was merged into the newest
    // one or dropped (during replay): it is freed then.
    int Push(std::unique_ptr<TQxUndoRecord> record);
    void Undo();
    void Redo();
    // Frees every record. Asked while a record replays, the list empties
    // as soon as that record is done.
    void Clear();
    // Clamped to 1..100; a change of the limit clears the list.
    void SetLimit(int value);

    // Saving (the modified flag cleared) clears the list too.
    bool ClearOnSave() const { return FClearOnSave; }
    void SetClearOnSave(bool value) { FClearOnSave = value; }
    // The modified flag was cleared.
    void Saved();

    // Replays the records; set before the first Undo.
    void SetApplier(IQxUndoApplier *applier) { FApplier = applier; }
    // Told after every change of the list or of its cursor.
    std::function<void()> Changed;
    // On while a record takes its change back: the lines it changes count
    // one change fewer.
    bool Undoing = false;

private:
    void Replay(bool undo);
    void TellChanged();

    std::deque<std::unique_ptr<TQxUndoRecord>> FItems;
    IQxUndoApplier *FApplier = nullptr;
    int FUndoneCount = 0;
    int FLimit = 100;
    bool FReplaying = false;
    bool FClearPending = false;
    bool FClearOnSave = false;
};

} // namespace qx

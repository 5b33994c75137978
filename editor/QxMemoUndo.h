#pragma once

#include <functional>

namespace qx {

// The control's undo list, reduced to what the control core needs until the
// undo records exist: a record count, the undone count, the limit, and
// Clear, which reports the change through Changed (the control's
// UndoChanged). The records and their replay replace this class.
class TQxUndoList
{
public:
    TQxUndoList() = default;
    TQxUndoList(const TQxUndoList &) = delete;
    TQxUndoList &operator=(const TQxUndoList &) = delete;

    int Count() const { return FCount; }
    int UndoneCount() const { return FUndoneCount; }
    int Limit() const { return FLimit; }
    bool Replaying() const { return FReplaying; }

    void Clear()
    {
        FCount = 0;
        FUndoneCount = 0;
        if (Changed)
            Changed();
    }
    // A value equal to the current limit keeps the records; anything else is
    // clamped (0 or less gives 10, above 100 gives 100) and clears the list.
    void SetLimit(int value)
    {
        if (value == FLimit)
            return;
        FLimit = value <= 0 ? 10 : (value > 100 ? 100 : value);
        Clear();
    }
    void Undo() {}
    void Redo() {}

    // Stands in for a pushed record until the records exist (tests use it to
    // see that clearing really empties the list).
    void PushPlaceholder()
    {
        FUndoneCount = 0;
        if (FCount < FLimit)
            ++FCount;
        if (Changed)
            Changed();
    }

    std::function<void()> Changed;

private:
    int FCount = 0;
    int FUndoneCount = 0;
    int FLimit = 100;
    bool FReplaying = false;
};

} // namespace qx

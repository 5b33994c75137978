#pragma once

#include <QVector>

namespace qx {

class TQxMemoCore;

// The control's ten numbered bookmarks. Each slot holds the document line it
// marks (-1: none); the line's record carries a flag, which the gutter draws
// on the line's first row and which moves with the records.
class TQxBookmarks
{
public:
    static constexpr int kCount = 10;

    explicit TQxBookmarks(TQxMemoCore &memo);
    TQxBookmarks(const TQxBookmarks &) = delete;
    TQxBookmarks &operator=(const TQxBookmarks &) = delete;

    // The first row of the line bookmark `index` marks, or -1. A bad index
    // throws EQxMemoError.
    int Get(int index) const;
    // Marks the line of `row` with `index`, taking the mark off any other
    // index there; the same line again, or a negative row, takes it off.
    void Set(int index, int row);
    // Brings the marked row into view and puts the caret at its start.
    void Goto(int index);
    void Clear();
    // The first set slot's line still carries its flag.
    bool Any() const;
    bool HasFlag(int line) const;
    void SetFlag(int line, bool on);

    // `count` lines came in at `line`, or went from there: the marks
    // behind move along, a mark on a line gone goes.
    void LinesInserted(int line, int count);
    void LinesRemoved(int line, int count);

    // The slots, indexed by bookmark: document lines.
    QVector<int> &Slots() { return FSlots; }
    const QVector<int> &Slots() const { return FSlots; }

private:
    TQxMemoCore &FMemo;
    QVector<int> FSlots;
};

} // namespace qx

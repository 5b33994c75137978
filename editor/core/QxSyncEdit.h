#pragma once

#include <QString>
#include <QVector>

#include <vector>

namespace qx {

class TQxMemoCore;

// One line of a synchronised edit's range: the 1-based columns of the
// word's occurrences, ascending.
struct TSyncRow
{
    int Line = 0;
    int Count = 0;
    QVector<int> Columns;
    void AddColumn(int column)
    {
        Columns.append(column);
        Count = int(Columns.size());
    }
};

// A synchronised edit: one word edited at every whole-word occurrence in a
// range of lines, the whole edit one undo step. The control holds one; the
// steps that read or change the text take the control.
class TQxSyncEdit
{
public:
    bool SyncEditActive = false;
    bool SyncEdited = false;
    QString SyncOriginalText;
    int SyncStartCol = 0;
    int SyncStartLine = 0;
    int SyncEndCol = 0;
    int SyncEndLine = 0;
    QString SyncWord;
    QString SyncWordBefore;
    std::vector<TSyncRow> SyncRows;

    // Starts the edit over memo's selection, or ends it (one undo record
    // for the whole edit when a word changed).
    void Update(TQxMemoCore &memo);
    // The caret moved: outside the range the edit ends, inside it the
    // word under the caret and its occurrences are collected anew.
    void Refresh(TQxMemoCore &memo);
    void CollectOccurrences(const TQxMemoCore &memo);
    // Typing and deleting in the word at the caret change every occurrence.
    void InsertChar(TQxMemoCore &memo, QChar ch);
    void DeleteChar(TQxMemoCore &memo);

private:
    const TSyncRow *RowOf(int line) const;
    // The word's position at memo's caret, 1-based, or 0 past it.
    int PlaceInWord(const TQxMemoCore &memo) const;
    // SyncWordBefore replaced by SyncWord at every collected occurrence.
    void Apply(TQxMemoCore &memo);
    void Clear();
};

} // namespace qx

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace qx {

// The bytes of a hex document: a piece table over the loaded bytes (held
// once, never copied while they are not edited) and an append-only store of
// the bytes added since, with undo and redo of every edit. An edit records
// only the pieces it took out and put in, so deleting or undoing a large
// range costs no copy of its bytes.
class THexBuffer
{
public:
    // Replaces the whole content; no undo, unmodified.
    void Load(QByteArray bytes);
    qint64 Size() const { return FSize; }
    // The byte at `offset` (0 outside the data).
    quint8 ByteAt(qint64 offset) const;
    // Up to `count` bytes from `offset`, fewer at the end.
    QByteArray Read(qint64 offset, qint64 count) const;
    // All the bytes; shares the loaded bytes while they are unedited.
    QByteArray Bytes() const;

    // Replaces `count` bytes at `offset` with `bytes` as one undo step.
    // With `merge`, the step joins the last one when it rewrites exactly
    // the bytes that step put in (the second digit typed into a byte).
    void Replace(qint64 offset, qint64 count, QByteArrayView bytes, bool merge = false);
    void Insert(qint64 offset, QByteArrayView bytes) { Replace(offset, 0, bytes); }
    void Remove(qint64 offset, qint64 count) { Replace(offset, count, {}); }

    // The range an undo or redo restored, for the caret.
    struct TChange
    {
        qint64 Offset = 0;
        qint64 Length = 0;
    };
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    std::optional<TChange> Undo();
    std::optional<TChange> Redo();

    // Modified while the content differs from the last unmodified state by
    // the edit history (undoing back to it makes it unmodified again).
    bool Modified() const { return FSavedAt != qint64(FUndo.size()); }
    // False makes the current content the unmodified state and forgets the
    // undo and redo history; true marks it modified whatever is undone.
    void SetModified(bool modified);

    // Pieces in use, for tests of the table's upkeep.
    int PieceCount() const { return int(FPieces.size()); }

private:
    enum class TSource : quint8
    {
        Loaded,
        Added
    };
    struct TPiece
    {
        TSource Source;
        qint64 Start;
        qint64 Length;
    };
    using TPieces = std::vector<TPiece>;
    struct TStep
    {
        qint64 Offset;
        TPieces Removed;
        TPieces Inserted;
    };

    static qint64 LengthOf(const TPieces &pieces);
    const char *DataOf(const TPiece &piece) const;
    // Index of the piece holding `offset` (the piece count at the end).
    size_t PieceAt(qint64 offset) const;
    // Makes a piece start at `offset`; returns its index.
    size_t SplitAt(qint64 offset);
    // Takes `count` bytes at `offset` out and puts `pieces` in; returns what was taken.
    TPieces Splice(qint64 offset, qint64 count, const TPieces &pieces);
    void JoinAround(size_t first, size_t last);
    void Reindex();

    QByteArray FLoaded;
    QByteArray FAdded;
    TPieces FPieces;
    std::vector<qint64> FEnds; // end offset of each piece, for the lookup
    qint64 FSize = 0;
    std::vector<TStep> FUndo, FRedo;
    qint64 FSavedAt = 0; // undo depth of the unmodified state; -1 when out of reach
};

} // namespace qx

/*
 * Holds an editable byte sequence as an ordered table of pieces, each a span of either the loaded
 * bytes or a store that edits only append to. Every edit, undo and redo goes through one splice,
 * which cuts pieces at the borders of the range, exchanges those between and rebuilds the running
 * end offsets that reads search. Since a splice leaves the stored bytes alone, the pieces kept in
 * the undo and redo steps stay valid until a load replaces both stores and drops the history.
 */
#include "hexedit/HexBuffer.h"

#include <algorithm>

namespace qx {

void THexBuffer::Load(QByteArray bytes)
{
    FLoaded = std::move(bytes);
    FAdded.clear();
    FPieces.clear();
    if (!FLoaded.isEmpty())
        FPieces.push_back({TSource::Loaded, 0, FLoaded.size()});
    FUndo.clear();
    FRedo.clear();
    // The saved mark is a depth of the undo stack: 0 means unmodified with no steps done.
    FSavedAt = 0;
    Reindex();
}

qint64 THexBuffer::LengthOf(const TPieces &pieces)
{
    qint64 length = 0;
    for (const TPiece &piece : pieces)
        length += piece.Length;
    return length;
}

const char *THexBuffer::DataOf(const TPiece &piece) const
{
    return (piece.Source == TSource::Loaded ? FLoaded.constData() : FAdded.constData()) +
           piece.Start;
}

// Finds the first piece whose end lies beyond the offset. With ends 4 and 10, offset 3 gives piece
// 0, offset 4 gives piece 1, and offset 10 gives 2, one past the table.
size_t THexBuffer::PieceAt(qint64 offset) const
{
    return size_t(std::upper_bound(FEnds.begin(), FEnds.end(), offset) - FEnds.begin());
}

quint8 THexBuffer::ByteAt(qint64 offset) const
{
    if (offset < 0 || offset >= FSize)
        return 0;
    const size_t i = PieceAt(offset);
    const qint64 start = i == 0 ? 0 : FEnds[i - 1];
    return quint8(DataOf(FPieces[i])[offset - start]);
}

QByteArray THexBuffer::Read(qint64 offset, qint64 count) const
{
    offset = std::clamp<qint64>(offset, 0, FSize);
    // Needs the clamped offset, so that the upper bound cannot be negative: of 10 bytes, offset 8
    // and count 5 read 2.
    count = std::clamp<qint64>(count, 0, FSize - offset);
    QByteArray out(count, Qt::Uninitialized);
    char *to = out.data();
    for (size_t i = PieceAt(offset); count > 0 && i < FPieces.size(); ++i) {
        const qint64 start = i == 0 ? 0 : FEnds[i - 1];
        const qint64 skip = offset - start;
        const qint64 take = std::min(count, FPieces[i].Length - skip);
        std::copy_n(DataOf(FPieces[i]) + skip, take, to);
        to += take;
        offset += take;
        count -= take;
    }
    return out;
}

QByteArray THexBuffer::Bytes() const
{
    // While one piece spans everything loaded, the array itself is returned, shared rather than
    // copied.
    if (FPieces.size() == 1 && FPieces[0].Source == TSource::Loaded &&
        FPieces[0].Length == FLoaded.size())
        return FLoaded;
    return Read(0, FSize);
}

void THexBuffer::Reindex()
{
    FEnds.resize(FPieces.size());
    qint64 end = 0;
    for (size_t i = 0; i < FPieces.size(); ++i) {
        end += FPieces[i].Length;
        FEnds[i] = end;
    }
    FSize = end;
}

// Makes a piece begin at the offset and returns its index, or the table size at the end. Cutting a
// piece of 10 bytes at 4 leaves a head of 4 and a tail of 6 that starts 4 further into the same
// store.
size_t THexBuffer::SplitAt(qint64 offset)
{
    if (offset >= FSize)
        return FPieces.size();
    const size_t i = PieceAt(offset);
    const qint64 start = i == 0 ? 0 : FEnds[i - 1];
    if (start == offset)
        return i;
    const qint64 head = offset - start;
    TPiece tail = FPieces[i];
    tail.Start += head;
    tail.Length -= head;
    FPieces[i].Length = head;
    FPieces.insert(FPieces.begin() + qsizetype(i) + 1, tail);
    // The ends are kept right here because Splice searches them for its second cut before it
    // reindexes.
    FEnds.insert(FEnds.begin() + qsizetype(i), offset);
    return i + 1;
}

// Merges neighbours that are also contiguous in one store, such as added bytes 0 to 2 followed by
// added byte 3. The table must not be empty, or the size minus one would wrap around. Going from
// the back, an erase does not shift the pairs still to be compared.
void THexBuffer::JoinAround(size_t first, size_t last)
{
    // Typing and deleting next to an earlier edit keeps the table short.
    last = std::min(last, FPieces.size() - 1);
    for (size_t k = last; k > first && k < FPieces.size(); --k) {
        TPiece &before = FPieces[k - 1];
        const TPiece &after = FPieces[k];
        if (before.Source == after.Source && before.Start + before.Length == after.Start) {
            before.Length += after.Length;
            FPieces.erase(FPieces.begin() + qsizetype(k));
        }
    }
}

THexBuffer::TPieces THexBuffer::Splice(qint64 offset, qint64 count, const TPieces &pieces)
{
    const size_t first = SplitAt(offset);
    // The second cut is never before the first, so the index in first stays right.
    const size_t end = SplitAt(offset + count);
    TPieces removed(FPieces.begin() + qsizetype(first), FPieces.begin() + qsizetype(end));
    FPieces.erase(FPieces.begin() + qsizetype(first), FPieces.begin() + qsizetype(end));
    FPieces.insert(FPieces.begin() + qsizetype(first), pieces.begin(), pieces.end());
    if (!FPieces.empty())
        JoinAround(first == 0 ? 0 : first - 1, first + pieces.size());
    Reindex();
    return removed;
}

void THexBuffer::Replace(qint64 offset, qint64 count, QByteArrayView bytes, bool merge)
{
    offset = std::clamp<qint64>(offset, 0, FSize);
    count = std::clamp<qint64>(count, 0, FSize - offset);
    if (count == 0 && bytes.isEmpty())
        return;
    TPieces inserted;
    if (!bytes.isEmpty()) {
        // The piece starts at the store's size before the append.
        inserted.push_back({TSource::Added, FAdded.size(), bytes.size()});
        FAdded.append(bytes);
    }
    // A merge rewrites the last step when the range replaced is exactly what that step inserted.
    // Its removed pieces stay, so one undo goes back to before the first of the merged edits. A
    // step that ends at the saved state is not rewritten, as that depth would then stand for
    // different bytes.
    if (merge && FRedo.empty() && !FUndo.empty() && FSavedAt != qint64(FUndo.size()) &&
        FUndo.back().Offset == offset && LengthOf(FUndo.back().Inserted) == count) {
        Splice(offset, count, inserted);
        FUndo.back().Inserted = inserted;
        return;
    }
    TPieces removed = Splice(offset, count, inserted);
    // Saved at depth 3 and undone to 2, a new edit brings the depth to 3 again with other
    // contents, so the mark must go.
    if (FSavedAt > qint64(FUndo.size()))
        FSavedAt = -1; // the unmodified state was undone and is now dropped
    FRedo.clear();
    FUndo.push_back({offset, std::move(removed), std::move(inserted)});
}

std::optional<THexBuffer::TChange> THexBuffer::Undo()
{
    if (FUndo.empty())
        return std::nullopt;
    TStep step = std::move(FUndo.back());
    FUndo.pop_back();
    Splice(step.Offset, LengthOf(step.Inserted), step.Removed);
    // The range the restored bytes now take up, worked out before the step is moved to the redo
    // stack.
    const TChange change{step.Offset, LengthOf(step.Removed)};
    FRedo.push_back(std::move(step));
    return change;
}

std::optional<THexBuffer::TChange> THexBuffer::Redo()
{
    if (FRedo.empty())
        return std::nullopt;
    TStep step = std::move(FRedo.back());
    FRedo.pop_back();
    Splice(step.Offset, LengthOf(step.Removed), step.Inserted);
    const TChange change{step.Offset, LengthOf(step.Inserted)};
    FUndo.push_back(std::move(step));
    return change;
}

void THexBuffer::SetModified(bool modified)
{
    if (modified) {
        // No undo depth equals -1, so neither undo nor redo can reach an unmodified state.
        FSavedAt = -1;
        return;
    }
    // Without a history to keep, the edited bytes become the loaded ones
    // and the added store is let go.
    if (FAdded.isEmpty() && FPieces.size() <= 1) {
        FUndo.clear();
        FRedo.clear();
        FSavedAt = 0;
        return;
    }
    // Bytes returns its own array, flattened from both stores, before Load replaces them; the undo
    // history goes too.
    Load(Bytes());
}

} // namespace qx

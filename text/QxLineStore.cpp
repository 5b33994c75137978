/*
 * Keeps a text as a sequence of lines cut into blocks, each holding its lines end to end in one
 * buffer with the line ends as offsets, stored as one byte per unit until a unit above 0xFF forces
 * UTF-16. Reads go through Locate, which turns a line number into a block and a local line using
 * lazily computed block starts. Edits change one block's text with Splice, then correct its ends,
 * the totals and the cached starts, and finally split or merge blocks to hold their sizes in
 * bounds. TBuilder fills blocks in order for bulk loading and hands them over in Finish. Even
 * const reads write the caches, namely the starts, the last block found and the widened copies.
 */
#include "text/QxLineStore.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx {

namespace {

// Blocks at most this big result from a merge, below the split limit so
// that a merged block does not split again at the next keystroke.
constexpr qsizetype kMergedUnits = TQxLineStore::kBlockUnits * 3 / 2;
constexpr int kMergedLines = TQxLineStore::kBlockLines * 3 / 2;

// Gives empty views a non-null pointer to stand on, since a QStringView built on a null pointer
// counts as null.
const char16_t kNoText[1] = {0};

} // namespace

// ---------------------------------------------------------------- units and bytes

bool NarrowCopy(char *to, const char16_t *from, qsizetype size)
{
    // Returns whether every unit fit in a byte. When it returns false the bytes written are not
    // usable text, because the vector pack saturates and the tail loop truncates, so a caller must
    // write the text again from the source.
    qsizetype i = 0;
    unsigned high = 0;
#ifdef __SSE2__
    // Collects the bits of all units seen, so one test after the loop replaces a branch per 16
    // units.
    __m128i all = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 8));
        all = _mm_or_si128(all, _mm_or_si128(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(a, b));
    }
    // A high byte set in any unit: its mask bit shows in the odd positions.
    high = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128())) & 0xAAAA) != 0xAAAA ? 0x100 : 0;
#endif
    // Handles the last units, fewer than 16 with SSE2 and all of them without it. The OR of the
    // units exceeds 0xFF exactly when one of them does.
    for (; i < size; ++i) {
        high |= from[i];
        to[i] = char(from[i]);
    }
    return high <= 0xFF;
}

void WidenBytes(char16_t *to, const char *from, qsizetype size)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    // The cast through unsigned char matters where char is signed: byte 0xE9 must become 0x00E9,
    // not 0xFFE9.
    for (; i < size; ++i)
        to[i] = char16_t(static_cast<unsigned char>(from[i]));
}

qsizetype CountWide(const char16_t *text, qsizetype size)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i)
        n += text[i] > 0xFF;
    return n;
}

// ---------------------------------------------------------------- TBlock

TQxLineStore::TBlock::~TBlock()
{
    std::free(Data);
    std::free(Widened);
}

// Takes over both buffers and leaves the source an empty block without capacity. Being noexcept,
// it lets a vector of blocks relocate them by moving, so the text buffers stay at their addresses.
TQxLineStore::TBlock::TBlock(TBlock &&other) noexcept
    : Data(std::exchange(other.Data, nullptr)), Size(std::exchange(other.Size, 0)),
      Capacity(std::exchange(other.Capacity, 0)), WideUnits(std::exchange(other.WideUnits, 0)),
      Wide(std::exchange(other.Wide, false)), Ends(std::move(other.Ends)),
      Widened(std::exchange(other.Widened, nullptr))
{
    other.Ends.clear();
}

TQxLineStore::TBlock &TQxLineStore::TBlock::operator=(TBlock &&other) noexcept
{
    if (this != &other) {
        std::free(Data);
        std::free(Widened);
        Data = std::exchange(other.Data, nullptr);
        Size = std::exchange(other.Size, 0);
        Capacity = std::exchange(other.Capacity, 0);
        WideUnits = std::exchange(other.WideUnits, 0);
        Wide = std::exchange(other.Wide, false);
        Ends = std::move(other.Ends);
        other.Ends.clear();
        Widened = std::exchange(other.Widened, nullptr);
    }
    return *this;
}

// Makes room for a total of `units`, counted in units and not bytes, so Wide must already be right
// when this is called. Without `exact` the buffer grows by half: from 64 units a request for 70
// gives 96, which keeps repeated typing from reallocating each time. On failure the old buffer is
// still owned and intact.
void TQxLineStore::TBlock::Reserve(qsizetype units, bool exact)
{
    if (units <= Capacity)
        return;
    qsizetype capacity = units;
    if (!exact)
        capacity = std::max<qsizetype>({units, Capacity + Capacity / 2, 64});
    // realloc, not new[]: the units need no zero filling and a grown
    // buffer often stays in place.
    void *data = std::realloc(Data, size_t(capacity * UnitBytes()));
    if (!data)
        throw std::bad_alloc();
    Data = data;
    Capacity = capacity;
}

void TQxLineStore::TBlock::Shrink()
{
    // A block of one long line keeps room for the keys typed into it: the
    // first of them would otherwise move the whole line to a bigger buffer.
    const qsizetype slack = Lines() == 1 ? std::min<qsizetype>(Size / 16, qsizetype(1) << 16) : 0;
    // For a single line of 1600 units the slack is 100 and the target 1700. A capacity of 1763 is
    // then left alone and 1764 is cut, as gains under 64 units are not worth a realloc.
    const qsizetype target = std::max<qsizetype>(Size + slack, 8);
    if (Capacity - target < 64)
        return;
    // A failed shrink is harmless: the old, larger buffer stays valid and Capacity keeps
    // describing it.
    if (void *data = std::realloc(Data, size_t(target * UnitBytes()))) {
        Data = data;
        Capacity = target;
    }
}

void TQxLineStore::TBlock::DropWidened() const
{
    std::free(Widened);
    Widened = nullptr;
}

// Turns the bytes into UTF-16 with at least the same capacity in units, so room reserved before
// the call is still there after it. WideUnits is left to the caller, who knows which units are
// being added.
void TQxLineStore::TBlock::MakeWide()
{
    if (Wide)
        return;
    const qsizetype capacity = std::max<qsizetype>(Capacity, 8);
    auto *units = static_cast<char16_t *>(std::malloc(size_t(capacity) * sizeof(char16_t)));
    if (!units)
        throw std::bad_alloc();
    WidenBytes(units, Bytes(), Size);
    std::free(Data);
    Data = units;
    Capacity = capacity;
    Wide = true;
    DropWidened();
}

// Goes back to bytes once no unit needs more. It relies on WideUnits being exact: a count that is
// too low would cut real characters down to their low byte.
void TQxLineStore::TBlock::MakeNarrowIfAllFit()
{
    if (!Wide || WideUnits > 0)
        return;
    const qsizetype capacity = std::max<qsizetype>(Size, 8);
    auto *bytes = static_cast<char *>(std::malloc(size_t(capacity)));
    if (!bytes)
        return; // stays UTF-16: the text is whole either way
    NarrowCopy(bytes, Units(), Size);
    std::free(Data);
    Data = bytes;
    Capacity = capacity;
    Wide = false;
}

// Replaces units [from, to) by `text`, which must not lie in this block's buffers because they may
// be freed or moved before it is read. Ends is not touched, so callers have to correct it
// afterwards. Replacing [1, 3) of 6 units by 4 new ones gives size 8 and moves the last 3 units
// from offset 3 to 5.
void TQxLineStore::TBlock::Splice(qsizetype from, qsizetype to, const char16_t *text,
                                  qsizetype size)
{
    DropWidened();
    const qsizetype added = size ? CountWide(text, size) : 0;
    if (added)
        MakeWide();
    // Counted before the tail moves over the removed units, and after MakeWide so that Units()
    // matches the buffer.
    const qsizetype removed = Wide && to > from ? CountWide(Units() + from, to - from) : 0;
    const qsizetype newSize = Size - (to - from) + size;
    Reserve(std::max<qsizetype>(newSize, 8));
    // Read only now, since MakeWide may have changed the unit size and Reserve may have moved
    // Data.
    const qsizetype unit = UnitBytes();
    char *d = static_cast<char *>(Data);
    if (to != Size && from + size != to)
        std::memmove(d + (from + size) * unit, d + to * unit, size_t((Size - to) * unit));
    if (size) {
        if (Wide)
            std::memcpy(Units() + from, text, size_t(size) * sizeof(char16_t));
        else
            NarrowCopy(Bytes() + from, text, size);
    }
    Size = newSize;
    WideUnits += added - removed;
    // Only a removal can bring WideUnits down to zero, so other edits skip the attempt.
    if (removed)
        MakeNarrowIfAllFit();
}

// Appends a range of another block's text, converting when the two widths differ, and adds its
// wide units to the count. Line ends are left to the caller, who must shift them by the size this
// block had before.
void TQxLineStore::TBlock::AppendFrom(const TBlock &other, qsizetype from, qsizetype size)
{
    DropWidened();
    if (other.Wide && !Wide)
        MakeWide();
    Reserve(Size + size, true);
    if (size == 0)
        return;
    if (Wide == other.Wide)
        std::memcpy(static_cast<char *>(Data) + Size * UnitBytes(),
                    static_cast<const char *>(other.Data) + from * other.UnitBytes(), size_t(size * UnitBytes()));
    else
        WidenBytes(Units() + Size, other.Bytes() + from, size);
    if (other.Wide)
        WideUnits += CountWide(other.Units() + from, size);
    Size += size;
}

// ---------------------------------------------------------------- TQxLineStore

namespace {

// The units of text, copied into `copy` first when they lie in the block
// about to change.
template <typename TBlockType>
const char16_t *OutsideText(const TBlockType &block, QStringView text, QString &copy)
{
    // Text passed to an edit may be a view of the very line being edited, and Splice would free or
    // overwrite it before reading it. `copy` belongs to the caller so that the returned pointer
    // outlives this function.
    const auto *p = reinterpret_cast<const char16_t *>(text.utf16());
    if (text.isEmpty() || !block.Holds(p))
        return p;
    copy = text.toString();
    return reinterpret_cast<const char16_t *>(copy.utf16());
}

} // namespace

TQxLineStore::TQxLineStore() = default;
TQxLineStore::~TQxLineStore() = default;

TQxLineStore::TQxLineStore(TQxLineStore &&other) noexcept
{
    *this = std::move(other);
}

// Besides the buffers, all counters are reset in the source, which makes it a valid empty store
// that can be filled again.
TQxLineStore &TQxLineStore::operator=(TQxLineStore &&other) noexcept
{
    if (this == &other)
        return *this;
    FBlocks = std::move(other.FBlocks);
    FStarts = std::move(other.FStarts);
    FValid = std::exchange(other.FValid, 0);
    FLast = std::exchange(other.FLast, 0);
    FCount = std::exchange(other.FCount, 0);
    FUnits = std::exchange(other.FUnits, 0);
    FWidenedUnits = std::exchange(other.FWidenedUnits, 0);
    other.FBlocks.clear();
    other.FStarts.clear();
    return *this;
}

// Returns the block holding `line` and sets `local` to the line's index in it. The line must be in
// [0, FCount), so there must be at least one block. Only the first FValid entries of FStarts can
// be relied on; the rest are computed when a line behind them is asked for.
int TQxLineStore::Locate(int line, int &local) const
{
    const int blocks = int(FBlocks.size());
    // Walks go line by line: try the block found last and its successor.
    int b = FLast;
    // FLast may point past FValid after an edit; the bound makes this loop skip such a hint and
    // leaves the work to the search below.
    for (int tries = 0; tries < 2 && b < FValid; ++tries, ++b) {
        const int start = FStarts[size_t(b)];
        if (line >= start && line < start + FBlocks[size_t(b)].Lines()) {
            local = line - start;
            FLast = b;
            return b;
        }
    }
    if (FStarts.size() < size_t(blocks))
        FStarts.resize(size_t(blocks));
    if (FValid == 0) {
        FStarts[0] = 0;
        FValid = 1;
    }
    int end = FStarts[size_t(FValid - 1)] + FBlocks[size_t(FValid - 1)].Lines();
    while (line >= end && FValid < blocks) {
        FStarts[size_t(FValid)] = end;
        end += FBlocks[size_t(FValid)].Lines();
        ++FValid;
    }
    const auto first = FStarts.begin();
    // Finds the first start beyond the line and steps back one. In the example, starts 0 and 40
    // give block 1, and the local line is 15.
    b = int(std::upper_bound(first, first + FValid, line) - first) - 1;
    local = line - FStarts[size_t(b)];
    FLast = b;
    return b;
}

// The view points into the block's own buffer or its widened copy, so it must not be kept across a
// change to the store.
QStringView TQxLineStore::ViewSlow(int line) const
{
    int k;
    const TBlock &block = FBlocks[size_t(Locate(line, k))];
    const qsizetype s = block.Start(k);
    const qsizetype e = block.Ends[size_t(k)];
    // Never a null view: an empty line is an empty string, not a null one.
    if (s == e)
        return QStringView(kNoText, 0);
    return QStringView(WideText(block) + s, e - s);
}

// Gives UTF-16 for a line without touching the store's widened copies: stored units are returned
// as they are, bytes are expanded into `buffer`. In the second case the view lasts only until the
// buffer is next changed.
QStringView TQxLineStore::WidenInto(const TQxLineChars &chars, QString &buffer)
{
    if (chars.Units)
        return QStringView(chars.Units, chars.Size);
    if (chars.Size == 0)
        return QStringView(kNoText, 0);
    // resize keeps the capacity of an unshared string: no allocation once
    // the buffer has grown.
    buffer.resize(chars.Size);
    auto *to = reinterpret_cast<char16_t *>(buffer.data());
    WidenBytes(to, chars.Bytes, chars.Size);
    return QStringView(to, chars.Size);
}

// Widens the whole block at its first read and keeps the copy, so reading its other lines costs no
// further conversion. Several views may share the copy, which is why it is not freed here however
// large the total gets.
const char16_t *TQxLineStore::WideText(const TBlock &block) const
{
    if (block.Wide)
        return block.Units();
    if (!block.Widened) {
        auto *units = static_cast<char16_t *>(std::malloc(size_t(std::max<qsizetype>(block.Size, 1)) * sizeof(char16_t)));
        if (!units)
            throw std::bad_alloc();
        WidenBytes(units, block.Bytes(), block.Size);
        block.Widened = units;
        // A running total: blocks that drop their copy in an edit do not subtract from it, so it
        // may exceed what is really held until ReleaseWidened resets it.
        FWidenedUnits += block.Size;
    }
    return block.Widened;
}

void TQxLineStore::ReleaseWidened()
{
    // Views are good until a change: only now may copies still read go.
    if (FWidenedUnits <= kWidenedUnits)
        return;
    for (const TBlock &block : FBlocks)
        block.DropWidened();
    FWidenedUnits = 0;
}

// Counts the units in all lines before `line`, without any line separators. Lines out of range
// give 0 or the full total.
qint64 TQxLineStore::UnitsBefore(int line) const
{
    if (line <= 0)
        return 0;
    if (line >= FCount)
        return FUnits;
    int k;
    const int b = Locate(line, k);
    const int blocks = int(FBlocks.size());
    // From whichever end of the blocks is nearer.
    qint64 units = FBlocks[size_t(b)].Start(k);
    if (b <= blocks / 2) {
        for (int i = 0; i < b; ++i)
            units += FBlocks[size_t(i)].Size;
        return units;
    }
    // Takes the total and subtracts block b and those behind it. With sizes 10, 20, 30, 40 and a
    // line starting at 5 in the last block, 5 + 100 - 40 = 65, the same as 10 + 20 + 30 + 5.
    units += FUnits;
    for (int i = b; i < blocks; ++i)
        units -= FBlocks[size_t(i)].Size;
    return units;
}

// Answers for the storage of the whole block: a plain ASCII line reports false when a neighbour in
// its block holds a wide unit.
bool TQxLineStore::IsNarrow(int line) const
{
    int k;
    return !FBlocks[size_t(Locate(line, k))].Wide;
}

// Measures the text alone; spare capacity, line ends and widened copies are not in the sum.
qint64 TQxLineStore::TextBytes() const
{
    qint64 bytes = 0;
    for (const TBlock &block : FBlocks)
        bytes += block.Size * block.UnitBytes();
    return bytes;
}

void TQxLineStore::Insert(int line, QStringView text)
{
    line = std::clamp(line, 0, FCount);
    if (FBlocks.empty()) {
        FBlocks.emplace_back();
        FBlocks.back().Reserve(std::max<qsizetype>(text.size(), 64), true);
        FValid = 0;
    }
    int b;
    int k;
    // Locate accepts only existing lines, so appending is handled apart: the new line goes behind
    // the last line of the last block.
    if (line == FCount) {
        b = int(FBlocks.size()) - 1;
        k = FBlocks.back().Lines();
    } else {
        b = Locate(line, k);
    }
    TBlock &block = FBlocks[size_t(b)];
    QString copy;
    const char16_t *p = OutsideText(block, text, copy);
    const qsizetype n = text.size();
    // Taken before Ends changes, because Start depends on the ends of the lines before.
    const qsizetype pos = block.Start(k);
    block.Splice(pos, pos, p, n);
    block.Ends.insert(block.Ends.begin() + k, std::uint32_t(pos + n));
    for (size_t j = size_t(k) + 1; j < block.Ends.size(); ++j)
        block.Ends[j] += std::uint32_t(n);
    ++FCount;
    FUnits += n;
    // Block b still starts at the same line; only the blocks behind it have moved. The split must
    // come last, as it can reallocate FBlocks and leave `block` dangling.
    Invalidate(b + 1);
    SplitIfBig(b);
    ReleaseWidened();
}

// Replaces the text of an existing line. Unlike Replace it does no range check, so the line has to
// be valid.
void TQxLineStore::Put(int line, QStringView text)
{
    int k;
    const int b = Locate(line, k);
    const TBlock &block = FBlocks[size_t(b)];
    SpliceLine(b, k, 0, qsizetype(block.Ends[size_t(k)]) - block.Start(k), text);
}

void TQxLineStore::Replace(int line, qsizetype col, qsizetype count, QStringView text)
{
    if (!ClampRange(line, col, count) || (count == 0 && text.isEmpty()))
        return;
    int k;
    const int b = Locate(line, k);
    SpliceLine(b, k, col, count, text);
}

// Cuts the column to the line first and the count to what remains after it: column 8 and count 5
// in a line of 10 leave a count of 2.
bool TQxLineStore::ClampRange(int line, qsizetype &col, qsizetype &count) const
{
    if (line < 0 || line >= FCount)
        return false;
    const qsizetype length = Length(line);
    col = std::clamp<qsizetype>(col, 0, length);
    count = std::clamp<qsizetype>(count, 0, length - col);
    return true;
}

// Common path of Put and Replace, which have already found the block and limited the range. The
// number of lines per block does not change, so the cached starts stay good unless the split moves
// lines, and it invalidates them itself.
void TQxLineStore::SpliceLine(int b, int k, qsizetype col, qsizetype count, QStringView text)
{
    TBlock &block = FBlocks[size_t(b)];
    QString copy;
    const char16_t *p = OutsideText(block, text, copy);
    const qsizetype from = block.Start(k) + col;
    const qsizetype n = text.size();
    block.Splice(from, from + count, p, n);
    const qsizetype delta = n - count;
    // With equal lengths no end moves and the block cannot have outgrown its limit.
    if (delta) {
        for (size_t j = size_t(k); j < block.Ends.size(); ++j)
            block.Ends[j] = std::uint32_t(qsizetype(block.Ends[j]) + delta);
        FUnits += delta;
        SplitIfBig(b);
    }
    ReleaseWidened();
}

void TQxLineStore::InsertLines(int line, const QString *lines, qsizetype count)
{
    if (count <= 0)
        return;
    if (count == 1) {
        Insert(line, lines[0]);
        return;
    }
    // The new lines go into blocks of their own first, so that lines taken
    // from this store are copied before anything here moves.
    TBuilder builder;
    for (qsizetype i = 0; i < count; ++i)
        builder.AddLine(reinterpret_cast<const char16_t *>(lines[i].constData()), lines[i].size());
    TQxLineStore fresh = builder.Finish();
    line = std::clamp(line, 0, FCount);
    if (FBlocks.empty()) {
        *this = std::move(fresh);
        return;
    }
    int b = int(FBlocks.size());
    if (line < FCount) {
        int k;
        b = Locate(line, k);
        // Whole blocks can only go between blocks, so a position inside one is first made into a
        // boundary. At k == 0 the boundary already exists, and a split there would leave an empty
        // block.
        if (k > 0) {
            SplitAt(b, k);
            ++b;
        }
    }
    const int added = int(fresh.FBlocks.size());
    FBlocks.insert(FBlocks.begin() + b, std::make_move_iterator(fresh.FBlocks.begin()),
                   std::make_move_iterator(fresh.FBlocks.end()));
    FCount += fresh.FCount;
    FUnits += fresh.FUnits;
    Invalidate(b);
    // The block behind the insertion goes first: merging it changes no index up to b, while
    // merging at b first would shift it.
    MergeIfSmall(b + added);
    MergeIfSmall(b);
    ReleaseWidened();
}

// Removes up to `count` lines, fewer when the store ends sooner. Both ends are located before
// anything changes, as the line numbers stop matching the blocks after the first removal.
void TQxLineStore::Erase(int line, int count)
{
    if (line < 0 || line >= FCount || count <= 0)
        return;
    count = std::min(count, FCount - line);
    int k0;
    int k1;
    const int b0 = Locate(line, k0);
    const int b1 = Locate(line + count - 1, k1);
    if (b0 == b1) {
        RemoveLinesOf(b0, k0, k1 + 1);
    } else {
        RemoveLinesOf(b1, 0, k1 + 1);
        for (int b = b0 + 1; b < b1; ++b)
            FUnits -= FBlocks[size_t(b)].Size;
        FBlocks.erase(FBlocks.begin() + b0 + 1, FBlocks.begin() + b1);
        RemoveLinesOf(b0, k0, FBlocks[size_t(b0)].Lines());
    }
    FCount -= count;
    Invalidate(b0 + 1);
    // What was b1 now sits at b0 + 1. It is tidied first because removing or merging it cannot
    // change the index b0.
    if (b0 != b1)
        Tidy(b0 + 1);
    Tidy(b0);
    ReleaseWidened();
}

void TQxLineStore::Clear()
{
    FBlocks.clear();
    FStarts.clear();
    FValid = 0;
    FLast = 0;
    FCount = 0;
    FUnits = 0;
    FWidenedUnits = 0;
}

// Removes lines [from, to) of one block and lowers FUnits, but leaves FCount, the cached starts
// and a block that became empty to Erase.
void TQxLineStore::RemoveLinesOf(int b, int from, int to)
{
    TBlock &block = FBlocks[size_t(b)];
    const qsizetype s = block.Start(from);
    const qsizetype e = block.Start(to);
    block.Splice(s, e, nullptr, 0);
    block.Ends.erase(block.Ends.begin() + from, block.Ends.begin() + to);
    for (size_t j = size_t(from); j < block.Ends.size(); ++j)
        block.Ends[j] -= std::uint32_t(e - s);
    FUnits -= e - s;
    // Memory is given back only when the slack is large, so that small deletions do not reallocate
    // each time.
    if (block.Capacity > 2 * block.Size + kBlockUnits)
        block.Shrink();
}

// Moves the lines from k on into a new block at b + 1. k must be in [1, Lines() - 1], or one of
// the two blocks would have no lines. The totals of the store do not change.
void TQxLineStore::SplitAt(int b, int k)
{
    TBlock tail;
    {
        TBlock &block = FBlocks[size_t(b)];
        const qsizetype s = block.Start(k);
        const qsizetype units = block.Size - s;
        // Set before Reserve, which sizes the buffer by the width of a unit.
        tail.Wide = block.Wide;
        tail.Reserve(std::max<qsizetype>(units + units / 4, 64), true);
        tail.AppendFrom(block, s, units);
        block.DropWidened();
        block.WideUnits -= tail.WideUnits;
        tail.Ends.reserve(block.Ends.size() - size_t(k));
        // Ends are relative to their own block: ends 10, 25, 40 split at k = 1 leave 10 here and
        // give 15, 30 to the tail.
        for (size_t j = size_t(k); j < block.Ends.size(); ++j)
            tail.Ends.push_back(std::uint32_t(qsizetype(block.Ends[j]) - s));
        block.Size = s;
        block.Ends.resize(size_t(k));
        if (block.Capacity > block.Size + block.Size / 4 + 256)
            block.Shrink();
        // The wide units may all have gone to one side, and the other can then return to bytes.
        block.MakeNarrowIfAllFit();
        tail.MakeNarrowIfAllFit();
    }
    // May reallocate the vector, which is why the reference to the old block ends with the scope
    // above.
    FBlocks.insert(FBlocks.begin() + b + 1, std::move(tail));
    Invalidate(b + 1);
}

void TQxLineStore::SplitIfBig(int b)
{
    const TBlock &block = FBlocks[size_t(b)];
    // A line is never divided between blocks, so a single line may exceed the unit limit by any
    // amount.
    const bool bigUnits = block.Size > 2 * kBlockUnits && block.Lines() > 1;
    const bool bigLines = block.Lines() > 2 * kBlockLines;
    if (!bigUnits && !bigLines)
        return;
    int k = block.Lines() / 2;
    if (bigUnits) {
        const auto half = std::uint32_t(block.Size / 2);
        // Cuts at the line boundary at or before the middle. Ends 100, 900, 1000 give half 500 and
        // k = 1. For ends 900, 1000 the search gives 0, and the clamp makes it 1 so that both
        // sides get a line.
        k = int(std::upper_bound(block.Ends.begin(), block.Ends.end(), half) - block.Ends.begin());
        k = std::clamp(k, 1, block.Lines() - 1);
    }
    SplitAt(b, k);
    // One long line can leave either half too big, so both are checked again. The back half comes
    // first, since splitting it does not move block b.
    SplitIfBig(b + 1);
    SplitIfBig(b);
}

// Used after a removal. An empty block must go, since each block is expected to hold at least one
// line; otherwise merging is considered.
void TQxLineStore::Tidy(int b)
{
    if (b < 0 || b >= int(FBlocks.size()))
        return;
    if (FBlocks[size_t(b)].Lines() == 0) {
        FBlocks.erase(FBlocks.begin() + b);
        Invalidate(b);
        return;
    }
    MergeIfSmall(b);
}

void TQxLineStore::MergeIfSmall(int b)
{
    if (b < 0 || b >= int(FBlocks.size()))
        return;
    const TBlock &block = FBlocks[size_t(b)];
    // Only a block small in both units and lines is merged. One with little text but many lines
    // would still cost time in each walk over its ends.
    if (block.Size >= kBlockUnits / 4 || block.Lines() >= kBlockLines / 4)
        return;
    auto fits = [this](int a) {
        const TBlock &x = FBlocks[size_t(a)];
        const TBlock &y = FBlocks[size_t(a + 1)];
        return x.Size + y.Size <= kMergedUnits && x.Lines() + y.Lines() <= kMergedLines;
    };
    if (b > 0 && fits(b - 1))
        MergeInto(b - 1);
    else if (b + 1 < int(FBlocks.size()) && fits(b))
        MergeInto(b);
}

// Appends block a + 1 to block a and removes it. The starts up to a remain right, so only those
// behind are invalidated.
void TQxLineStore::MergeInto(int a)
{
    TBlock &x = FBlocks[size_t(a)];
    TBlock &y = FBlocks[size_t(a + 1)];
    // Remembered before AppendFrom raises x.Size: ends 4, 7 joined to a block of 10 units become
    // 14, 17.
    const qsizetype base = x.Size;
    x.AppendFrom(y, 0, y.Size);
    x.Ends.reserve(x.Ends.size() + y.Ends.size());
    for (const std::uint32_t e : y.Ends)
        x.Ends.push_back(std::uint32_t(qsizetype(e) + base));
    FBlocks.erase(FBlocks.begin() + a + 1);
    Invalidate(a + 1);
}

void TQxLineStore::AppendLines(TQxLineStore &&other)
{
    if (other.FCount == 0)
        return;
    FBlocks.reserve(FBlocks.size() + other.FBlocks.size());
    // Blocks move with their buffers and widened copies, so no text is copied, and the widened
    // total has to be carried over as well.
    for (TBlock &block : other.FBlocks)
        FBlocks.push_back(std::move(block));
    FCount += other.FCount;
    FUnits += other.FUnits;
    FWidenedUnits += other.FWidenedUnits;
    // The starts of the blocks before stay; the new ones are found lazily.
    other.Clear();
    ReleaseWidened();
}

// Keeps the text and sets new line boundaries from `lengths`. The lengths must add up to the units
// stored; otherwise it returns false with nothing changed. Blocks are reused where lines end in
// them, and only text of lines that cross a block boundary is carried over. For "abcd", "efgh" and
// lengths 3, 4, 1 the result is "abc" and "defgh", the latter with ends 4 and 5.
bool TQxLineStore::Rebreak(const std::uint32_t *lengths, qsizetype count)
{
    qint64 total = 0;
    for (qsizetype i = 0; i < count; ++i)
        total += lengths[i];
    if (total != FUnits || count > qsizetype(INT_MAX))
        return false;
    if (FBlocks.empty()) {
        // Nothing but empty lines.
        TBuilder builder;
        for (qsizetype i = 0; i < count; ++i)
            builder.EndLine();
        *this = builder.Finish();
        return true;
    }
    std::vector<TBlock> kept;
    kept.reserve(FBlocks.size() + FBlocks.size() / 4 + 1);
    // The text of a line begun in the blocks before, waiting for the block
    // where it ends.
    std::u16string carry;
    qsizetype next = 0;
    for (TBlock &block : FBlocks) {
        block.DropWidened();
        const qsizetype carried = qsizetype(carry.size());
        // Where the line that takes up the carry would end in this block.
        const qsizetype firstEnd = next < count ? qsizetype(lengths[next]) - carried : 0;
        // The lines ending here, counted first so that their ends take no
        // more room than they need.
        qsizetype pos = firstEnd;
        qsizetype last = next;
        // The comparison includes block.Size, so a line ending exactly at the block's end, and
        // empty lines right after it, stay in this block.
        while (last < count && pos <= block.Size)
            if (++last < count)
                pos += lengths[last];
        std::vector<std::uint32_t> ends;
        ends.reserve(size_t(last - next));
        for (pos = firstEnd; next < last;) {
            ends.push_back(std::uint32_t(pos + carried));
            if (++next < count)
                pos += lengths[next];
        }
        // [cut, Size) belongs to a line that ends in a block behind (one
        // that began before this block takes all of it).
        const qsizetype cut = next < count ? std::max<qsizetype>(0, pos - qsizetype(lengths[next])) : block.Size;
        std::u16string tail(size_t(block.Size - cut), u'\0');
        if (block.Wide)
            std::memcpy(tail.data(), block.Units() + cut, tail.size() * sizeof(char16_t));
        else
            WidenBytes(tail.data(), block.Bytes() + cut, block.Size - cut);
        // No line ends here: the whole block joins the carry and is not kept, as a block without
        // lines is not allowed.
        if (ends.empty()) {
            carry += tail;
            continue;
        }
        // The tail was copied out above and can be cut. The carried text then goes in front, which
        // matches the ends already counted with `carried` added.
        block.Splice(cut, block.Size, nullptr, 0);
        if (carried) {
            block.Reserve(block.Size + carried, true);
            block.Splice(0, 0, carry.data(), carried);
        }
        carry = std::move(tail);
        block.Ends = std::move(ends);
        kept.push_back(std::move(block));
    }
    FBlocks = std::move(kept);
    FCount = int(count);
    FStarts.clear();
    FValid = 0;
    FLast = 0;
    FWidenedUnits = 0;
    // Runs from the back so that blocks added by a split do not shift those still to be checked.
    for (int b = int(FBlocks.size()) - 1; b >= 0; --b)
        SplitIfBig(b);
    return true;
}

// Checks what the edits rely on: no block without lines or buffer, exact wide counts, ends that
// never decrease and finish at Size, size limits, correct starts below FValid, and matching
// totals. It recounts wide text, so its cost grows with the whole store.
bool TQxLineStore::CheckInvariants() const
{
    qint64 lines = 0;
    qint64 units = 0;
    for (size_t b = 0; b < FBlocks.size(); ++b) {
        const TBlock &block = FBlocks[b];
        if (block.Lines() == 0 || block.Size > block.Capacity || !block.Data)
            return false;
        const qsizetype wide = block.Wide ? CountWide(block.Units(), block.Size) : 0;
        if (wide != block.WideUnits || block.Wide != (wide > 0))
            return false;
        if (block.Lines() > 2 * kBlockLines)
            return false;
        if (block.Size > 2 * kBlockUnits && block.Lines() > 1)
            return false;
        std::uint32_t previous = 0;
        for (const std::uint32_t e : block.Ends) {
            if (e < previous)
                return false;
            previous = e;
        }
        if (qsizetype(previous) != block.Size)
            return false;
        if (int(b) < FValid && FStarts[b] != lines)
            return false;
        lines += block.Lines();
        units += block.Size;
    }
    return lines == FCount && units == FUnits && FValid <= int(FBlocks.size());
}

// ---------------------------------------------------------------- TBuilder

TQxLineStore::TBuilder::TBuilder() = default;
TQxLineStore::TBuilder::~TBuilder() = default;

// Adds text to the open line, opening one if needed. Line ends are recorded only when the line is
// ended, so the open line is the part of FCur from FLineStart on.
void TQxLineStore::TBuilder::AppendSlow(const char16_t *text, qsizetype size)
{
    if (FCur.Capacity == 0)
        FCur.Reserve(std::max(kBlockUnits, size), true);
    if (!FOpen) {
        FOpen = true;
        FLineStart = FCur.Size;
    }
    if (FCur.Size + size > FCur.Capacity) {
        // Finished lines stay behind and only the open part is copied, so that block can be closed
        // at its last line end. Without finished lines there is nothing to leave behind, and the
        // buffer grows for one long line, at least doubling so that many small appends stay cheap.
        if (FCur.Lines() > 0) {
            // The open line moves on to a new block.
            TBlock next;
            const qsizetype part = FCur.Size - FLineStart;
            next.Wide = FCur.Wide;
            next.Reserve(std::max(kBlockUnits, part + size), true);
            next.AppendFrom(FCur, FLineStart, part);
            FCur.Size = FLineStart;
            CloseBlock();
            FCur = std::move(next);
            FCur.Ends.reserve(FLinesHint + FLinesHint / 8 + 8);
            FLineStart = 0;
        }
        if (FCur.Size + size > FCur.Capacity)
            FCur.Reserve(std::max(FCur.Size + size, 2 * FCur.Capacity), true);
    }
    // WideUnits is not kept up here; CloseBlock counts it once for the finished block.
    if (FCur.Wide)
        std::memcpy(FCur.Units() + FCur.Size, text, size_t(size) * sizeof(char16_t));
    else if (!NarrowCopy(FCur.Bytes() + FCur.Size, text, size))
        WidenAndAppend(text, size);
    FCur.Size += size;
    FUnits += size;
}

// MakeWide converts only the first Size units, so the unusable bytes the failed narrow copy left
// behind them are ignored. The reserved capacity in units still holds.
void TQxLineStore::TBuilder::WidenAndAppend(const char16_t *text, qsizetype size)
{
    FCur.MakeWide();
    std::memcpy(FCur.Units() + FCur.Size, text, size_t(size) * sizeof(char16_t));
}

void TQxLineStore::TBuilder::EndLineSlow()
{
    // An empty first line reaches this point with no append before it, and the block still needs a
    // buffer.
    if (FCur.Capacity == 0)
        FCur.Reserve(kBlockUnits, true);
    if (FCur.Ends.capacity() == 0)
        FCur.Ends.reserve(FLinesHint + FLinesHint / 8 + 8);
    FCur.Ends.push_back(std::uint32_t(FCur.Size));
    FOpen = false;
    ++FLines;
    // Closing exactly at a line end means no open text has to move to the next block.
    if (FCur.Lines() >= kBlockLines || FCur.Size >= kBlockUnits)
        CloseBlock();
}

// A null view means no line is open, while an open but empty line gives an empty view. For narrow
// storage the view rests on FOpenCopy and lasts until the next call; for wide storage it points
// into the block and lasts until the builder changes.
QStringView TQxLineStore::TBuilder::OpenLine() const
{
    if (!FOpen)
        return QStringView();
    const qsizetype n = FCur.Size - FLineStart;
    if (FCur.Wide)
        return QStringView(FCur.Units() + FLineStart, n);
    FOpenCopy = QString::fromLatin1(FCur.Bytes() + FLineStart, n);
    return FOpenCopy;
}

void TQxLineStore::TBuilder::ReplaceOpenLine(QStringView text)
{
    if (!FOpen) {
        Append(text);
        return;
    }
    // Takes the old text out of both counts, then appends at the same start, with the line still
    // open.
    FUnits -= FCur.Size - FLineStart;
    FCur.Size = FLineStart;
    Append(text);
}

// Finishes FCur and starts an empty one. Text of an open line must have been ended or moved out
// before, as AppendSlow and Finish do.
void TQxLineStore::TBuilder::CloseBlock()
{
    if (FCur.Lines() == 0)
        return;
    if (FCur.Wide) {
        FCur.WideUnits = CountWide(FCur.Units(), FCur.Size);
        FCur.MakeNarrowIfAllFit();
    }
    FCur.Shrink();
    // The next block likely has a similar number of lines, so its ends can be reserved in one go.
    FLinesHint = FCur.Ends.size();
    if (FCur.Ends.capacity() > FCur.Ends.size() + FCur.Ends.size() / 8 + 16)
        FCur.Ends.shrink_to_fit();
    FBlocks.push_back(std::move(FCur));
    FCur = TBlock();
}

void TQxLineStore::TBuilder::Reset()
{
    FBlocks.clear();
    FCur = TBlock();
    FLineStart = 0;
    FOpen = false;
    FLines = 0;
    FUnits = 0;
}

// A line still open becomes the last line, but text whose last line was already ended gets no
// extra empty one. The builder is reset and can be used for another store.
TQxLineStore TQxLineStore::TBuilder::Finish()
{
    if (FOpen)
        EndLine();
    CloseBlock();
    TQxLineStore store;
    store.FBlocks = std::move(FBlocks);
    store.FCount = int(FLines);
    store.FUnits = FUnits;
    Reset();
    return store;
}

} // namespace qx

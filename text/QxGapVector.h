#pragma once

#include "platform/BulkBlock.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qx {

// True for a type whose default value is all zero bytes (specialise it
// beside such a type): its slots in a TQxGapVector come from zeroed memory
// and are not written when made, so the pages of elements never set are
// never touched (a large zeroed allocation is fresh pages of the system).
template <typename T>
struct TQxZeroDefault : std::false_type
{
};
// Plain ids and counts (the line states' ids among them): zero is their
// default, so a large table of them costs no page until written.
template <>
struct TQxZeroDefault<std::uint32_t> : std::true_type
{
};
// Offsets: zero is where they start.
template <>
struct TQxZeroDefault<long long> : std::true_type
{
};

namespace gap_p {
// Set while a gap vector frees storage whose elements it has destroyed
// itself (see TQxGapVector::ReleaseStorage).
inline thread_local bool SkipDestroy = false;
} // namespace gap_p

// Zeroed memory, and default construction that writes nothing: what the
// allocator hands out is zero, and so is every slot given back.
template <typename T>
struct TQxZeroAllocator
{
    using value_type = T;
    TQxZeroAllocator() = default;
    template <typename U>
    TQxZeroAllocator(const TQxZeroAllocator<U> &) noexcept
    {
    }
    // Tables of a few MiB (per-line tables of big files) come straight from
    // the system on huge pages: the heap may hand back touched memory it
    // has to clear, and a table filled line by line would fault every 4 KiB.
    static constexpr std::size_t kBulkBytes = platform::TBulkBlock::HugePage;
    T *allocate(std::size_t n)
    {
        const std::size_t bytes = (n ? n : 1) * sizeof(T);
        if (bytes >= kBulkBytes)
            return static_cast<T *>(platform::TakeBulk(bytes));
        if (void *p = std::calloc(n ? n : 1, sizeof(T)))
            return static_cast<T *>(p);
        throw std::bad_alloc();
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        const std::size_t bytes = (n ? n : 1) * sizeof(T);
        if (bytes >= kBulkBytes)
            platform::ReleaseBulk(p, bytes);
        else
            std::free(p);
    }
    template <typename U, typename... A>
    void construct(U *p, A &&...args)
    {
        if constexpr (sizeof...(A) != 0 || !TQxZeroDefault<U>::value)
            ::new (static_cast<void *>(p)) U(std::forward<A>(args)...);
    }
    // Room given back is zero again, for a default construction there later.
    template <typename U>
    void destroy(U *p)
    {
        if (gap_p::SkipDestroy)
            return;
        p->~U();
        if constexpr (TQxZeroDefault<U>::value)
            std::memset(static_cast<void *>(p), 0, sizeof(U));
    }
    template <typename U>
    bool operator==(const TQxZeroAllocator<U> &) const noexcept
    {
        return true;
    }
};

// The storage of a TQxGapVector<T>, and the vector it takes over whole.
template <typename T>
using TQxGapStorage =
    std::vector<T, std::conditional_t<TQxZeroDefault<T>::value, TQxZeroAllocator<T>, std::allocator<T>>>;

// A vector in blocks of 4096 slots, each a ring: inserting or erasing an
// element moves at most one block's worth of elements plus one element per
// block behind it, so a line inserted near the top of a document of
// millions of lines does not move every per-line table across the whole
// text. Indexing stays constant time. Large ranges go in and out in one
// linear pass. Slots past the end hold default values.
template <typename T>
class TQxGapVector
{
public:
    template <typename Owner, typename Ref>
    class TIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref> *;
        using reference = Ref;

        TIterator() = default;
        TIterator(Owner *owner, std::size_t index) : FOwner(owner), FIndex(index) {}
        Ref operator*() const { return (*FOwner)[FIndex]; }
        pointer operator->() const { return &(*FOwner)[FIndex]; }
        TIterator &operator++()
        {
            ++FIndex;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator old = *this;
            ++FIndex;
            return old;
        }
        bool operator==(const TIterator &other) const { return FIndex == other.FIndex; }
        bool operator!=(const TIterator &other) const { return FIndex != other.FIndex; }

    private:
        Owner *FOwner = nullptr;
        std::size_t FIndex = 0;
    };
    using iterator = TIterator<TQxGapVector, T &>;
    using const_iterator = TIterator<const TQxGapVector, const T &>;

    TQxGapVector() = default;
    TQxGapVector(const TQxGapVector &) = default;
    TQxGapVector(TQxGapVector &&other) noexcept
        : FData(std::move(other.FData)), FHead(std::move(other.FHead)), FFresh(std::move(other.FFresh)),
          FSize(std::exchange(other.FSize, 0))
    {
    }
    TQxGapVector &operator=(const TQxGapVector &other)
    {
        if (this != &other) {
            ReleaseStorage();
            FData = other.FData;
            FHead = other.FHead;
            FFresh = other.FFresh;
            FSize = other.FSize;
        }
        return *this;
    }
    TQxGapVector &operator=(TQxGapVector &&other) noexcept
    {
        if (this != &other) {
            ReleaseStorage();
            FData = std::move(other.FData);
            FHead = std::move(other.FHead);
            FFresh = std::move(other.FFresh);
            FSize = std::exchange(other.FSize, 0);
        }
        return *this;
    }
    ~TQxGapVector() { ReleaseStorage(); }
    TQxGapVector(std::vector<T> &&items) { *this = std::move(items); }
    TQxGapVector(TQxGapStorage<T> &&items)
        requires(!std::is_same_v<TQxGapStorage<T>, std::vector<T>>)
    {
        *this = std::move(items);
    }
    TQxGapVector &operator=(std::vector<T> &&items)
    {
        if constexpr (std::is_same_v<TQxGapStorage<T>, std::vector<T>>)
            return Take(std::move(items));
        else
            return Take(TQxGapStorage<T>(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())));
    }
    TQxGapVector &operator=(TQxGapStorage<T> &&items)
        requires(!std::is_same_v<TQxGapStorage<T>, std::vector<T>>)
    {
        return Take(std::move(items));
    }
    // Takes the elements over in place (the blocks start as the vector is).
    TQxGapVector &Take(TQxGapStorage<T> &&items)
    {
        ReleaseStorage();
        FData = std::move(items);
        FSize = FData.size();
        const std::size_t blocks = FSize / kBlock + 1;
        FData.resize(blocks * kBlock);
        FHead.assign(blocks, 0);
        FFresh.assign(blocks, 0);
        return *this;
    }

    std::size_t size() const { return FSize; }
    // Slot i (not necessarily below size) is in a block that no write has
    // reached since it was made from zeroed memory: it holds the default
    // value, and reading it needs no look at the block's pages.
    bool IsFresh(std::size_t i) const
    {
        const std::size_t block = i >> kShift;
        return block < FFresh.size() && FFresh[block];
    }
    bool empty() const { return FSize == 0; }

    // A slot handed out for writing leaves its block's fresh state.
    T &operator[](std::size_t i)
    {
        FFresh[i >> kShift] = 0;
        return FData[Slot(i)];
    }
    const T &operator[](std::size_t i) const { return FData[Slot(i)]; }
    T &back() { return (*this)[FSize - 1]; }
    const T &back() const { return (*this)[FSize - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void clear() { ReleaseStorage(); }

    void assign(std::size_t count, const T &value)
    {
        ReleaseStorage();
        const std::size_t blocks = count / kBlock + 1;
        FData.reserve(blocks * kBlock);
        FData.assign(count, value);
        FData.resize(blocks * kBlock);
        FHead.assign(blocks, 0);
        FFresh.assign(blocks, 0);
        FSize = count;
    }

    void resize(std::size_t count)
    {
        if (count > FSize) {
            // The slots past the end hold default values already.
            Grow(count);
            FSize = count;
        } else if (count < FSize) {
            erase(count, FSize);
        }
    }

    // count default values, in fresh storage.
    void AssignDefault(std::size_t count)
    {
        clear();
        resize(count);
    }

    void insert(std::size_t at, std::size_t count, const T &value)
    {
        if (count == 0)
            return;
        if (count * Cost() < FSize - at) {
            for (std::size_t k = 0; k < count; ++k)
                InsertOne(at + k, T(value));
            return;
        }
        // One pass: the tail moves up by count.
        Grow(FSize + count);
        for (std::size_t i = FSize; i-- > at;)
            (*this)[i + count] = std::move((*this)[i]);
        FSize += count;
        for (std::size_t k = 0; k < count; ++k)
            (*this)[at + k] = value;
    }

    void insert(std::size_t at, T &&value) { InsertOne(at, std::move(value)); }

    // Erases [first, last).
    void erase(std::size_t first, std::size_t last)
    {
        if (last <= first)
            return;
        const std::size_t count = last - first;
        if (count * Cost() < FSize - last) {
            for (std::size_t k = 0; k < count; ++k)
                EraseOne(first);
            return;
        }
        for (std::size_t i = last; i < FSize; ++i)
            (*this)[i - count] = std::move((*this)[i]);
        // The slots left behind give up what they hold now.
        for (std::size_t i = FSize - count; i < FSize; ++i)
            (*this)[i] = T();
        FSize -= count;
    }

    void pop_back()
    {
        (*this)[FSize - 1] = T();
        --FSize;
    }

private:
    static constexpr std::size_t kShift = 12;
    static constexpr std::size_t kBlock = std::size_t(1) << kShift;
    static constexpr std::size_t kMask = kBlock - 1;

    // Frees the storage. Blocks no write has reached hold default (zero)
    // elements with nothing to destroy: they are passed over unread, so
    // dropping a large array of records never written (a big file closed,
    // a new text) does not bring in pages it never touched.
    void ReleaseStorage()
    {
        if constexpr (TQxZeroDefault<T>::value) {
            const std::size_t blocks = (FData.size() + kMask) >> kShift;
            for (std::size_t b = 0; b < blocks; ++b) {
                if (b < FFresh.size() && FFresh[b])
                    continue;
                const std::size_t end = std::min(FData.size(), (b + 1) << kShift);
                for (std::size_t i = b << kShift; i < end; ++i)
                    FData[i].~T();
            }
            gap_p::SkipDestroy = true;
            TQxGapStorage<T>().swap(FData);
            gap_p::SkipDestroy = false;
        } else {
            TQxGapStorage<T>().swap(FData);
        }
        FHead.clear();
        FFresh.clear();
        FSize = 0;
    }

    std::size_t Slot(std::size_t i) const
    {
        const std::size_t block = i >> kShift;
        return (block << kShift) | ((FHead[block] + i) & kMask);
    }
    // Element moves of one insert or erase: a block and one per block.
    std::size_t Cost() const { return kBlock / 2 + FHead.size(); }

    // Room for `count` elements; whole blocks are added.
    void Grow(std::size_t count)
    {
        if (count < FHead.size() * kBlock)
            return;
        const std::size_t blocks = count / kBlock + 1;
        const std::size_t want = blocks + blocks / 8 + 1;
        FData.resize(want * kBlock);
        FHead.resize(want, 0);
        // Blocks of zeroed memory that nothing has written yet.
        FFresh.resize(want, TQxZeroDefault<T>::value ? 1 : 0);
    }

    // The slot of offset `offset` in block `block`.
    std::size_t At(std::size_t block, std::size_t offset) const
    {
        return (block << kShift) | ((FHead[block] + offset) & kMask);
    }

    void InsertOne(std::size_t at, T &&value)
    {
        Grow(FSize + 1);
        const std::size_t target = at >> kShift;
        const std::size_t last = FSize >> kShift;
        // Each full block in between hands its last element to the front of
        // the block behind it; that block's ring has the room.
        // Between fresh blocks the element handed on and the slot it goes
        // to both hold the default: only the ring turns, and their pages stay
        // untouched.
        for (std::size_t k = last; k > target; --k) {
            const std::size_t from = At(k - 1, kMask);
            FHead[k] = std::uint32_t((FHead[k] - 1) & kMask);
            if (FFresh[k - 1] && FFresh[k])
                continue;
            FFresh[k] = 0;
            FData[At(k, 0)] = std::move(FData[from]);
        }
        FFresh[target] = 0;
        // Within the target block: the shorter side moves.
        const std::size_t inBlock = target < last ? kBlock - 1 : FSize - (last << kShift);
        const std::size_t offset = at & kMask;
        if (offset < inBlock / 2) {
            FHead[target] = std::uint32_t((FHead[target] - 1) & kMask);
            for (std::size_t j = 0; j < offset; ++j)
                FData[At(target, j)] = std::move(FData[At(target, j + 1)]);
        } else {
            for (std::size_t j = inBlock; j > offset; --j)
                FData[At(target, j)] = std::move(FData[At(target, j - 1)]);
        }
        FData[At(target, offset)] = std::move(value);
        ++FSize;
    }

    void EraseOne(std::size_t at)
    {
        const std::size_t target = at >> kShift;
        const std::size_t last = (FSize - 1) >> kShift;
        const std::size_t inBlock = target < last ? kBlock : FSize - (last << kShift);
        const std::size_t offset = at & kMask;
        std::size_t freed;
        FFresh[target] = 0;
        if (offset < inBlock / 2 && target == last) {
            // The front moves up; the old front slot is left free.
            for (std::size_t j = offset; j > 0; --j)
                FData[At(target, j)] = std::move(FData[At(target, j - 1)]);
            freed = At(target, 0);
            FHead[target] = std::uint32_t((FHead[target] + 1) & kMask);
        } else {
            for (std::size_t j = offset; j + 1 < inBlock; ++j)
                FData[At(target, j)] = std::move(FData[At(target, j + 1)]);
            freed = At(target, inBlock - 1);
            // Each block behind hands its first element to the back of the
            // block in front of it.
            // Between fresh blocks both hold the default (see InsertOne).
            for (std::size_t k = target + 1; k <= last; ++k) {
                if (!(FFresh[k - 1] && FFresh[k])) {
                    FFresh[k - 1] = 0;
                    FData[freed] = std::move(FData[At(k, 0)]);
                }
                freed = At(k, 0);
                FHead[k] = std::uint32_t((FHead[k] + 1) & kMask);
            }
        }
        if (FFresh[freed >> kShift])
            return void(--FSize);
        FData[freed] = T();
        --FSize;
    }

    TQxGapStorage<T> FData;          // blocks of kBlock slots
    std::vector<std::uint32_t> FHead; // per block: the slot of its first element
    std::vector<std::uint8_t> FFresh; // per block: see IsFresh
    std::size_t FSize = 0;

public:
    std::size_t SlotCount() const { return FData.size(); }
    // The storage slots that hold every element before index (whole
    // blocks: a block holds the same run of indices whatever its ring).
    std::size_t SlotsBefore(std::size_t index) const
    {
        return std::min(FData.size(), ((index + kBlock - 1) >> kShift) << kShift);
    }
    // Calls f on the elements in the storage slots first..last - 1, in
    // storage order, not index order, spare slots (default values)
    // included: straight passes over the memory for work that treats every
    // element alike, one share of them a thread. Fresh blocks are passed
    // over unread: f must leave a default element as it is.
    template <typename F>
    void ForEachSlotIn(std::size_t first, std::size_t last, F &&f)
    {
        T *data = FData.data();
        last = std::min(last, FData.size());
        for (std::size_t i = first; i < last;) {
            const std::size_t blockEnd = std::min(last, ((i >> kShift) + 1) << kShift);
            if (FFresh[i >> kShift]) {
                i = blockEnd;
                continue;
            }
            for (; i < blockEnd; ++i)
                f(data[i]);
        }
    }
};

// Ascending offsets (of line starts) in a gap buffer. The entries behind the
// hole are kept less one common delta, so adding to every entry from an
// index on costs a move of the hole there and one addition.
class TQxOffsetGapVector
{
public:
    using value_type = long long;

    std::size_t size() const { return FBuf.size() - (FGapEnd - FGap); }
    value_type operator[](std::size_t i) const
    {
        return i < FGap ? FBuf[i] : FBuf[i + (FGapEnd - FGap)] + FTailDelta;
    }
    value_type back() const { return (*this)[size() - 1]; }

    void Set(std::size_t i, value_type value)
    {
        if (i < FGap)
            FBuf[i] = value;
        else
            FBuf[i + (FGapEnd - FGap)] = value - FTailDelta;
    }

    void Assign(std::size_t count, value_type value)
    {
        FBuf.assign(count + count / 8 + 16, 0);
        std::fill_n(FBuf.begin(), count, value);
        FGap = count;
        FGapEnd = FBuf.size();
        FTailDelta = 0;
    }

    // `count` zero entries from zeroed memory, none written: the gap is in
    // front of them, so a page is touched only once the gap moves over it.
    void AssignZeros(std::size_t count)
    {
        const std::size_t spare = count / 8 + 16;
        TBuffer().swap(FBuf);
        FBuf.resize(count + spare);
        FGap = 0;
        FGapEnd = spare;
        FTailDelta = 0;
    }

    // Adds delta to the entries from `from` on.
    void AddFrom(std::size_t from, value_type delta)
    {
        MoveGap(std::min(from, size()));
        FTailDelta += delta;
    }

    // `count` zero entries at `at`.
    void Insert(std::size_t at, std::size_t count)
    {
        if (count == 0)
            return;
        if (FGapEnd - FGap < count) {
            const std::size_t n = size();
            const std::size_t capacity = std::max(n + count + (n + count) / 8, n + count + 64);
            TBuffer buf(capacity);
            std::copy(FBuf.begin(), FBuf.begin() + std::ptrdiff_t(FGap), buf.begin());
            const std::size_t tail = FBuf.size() - FGapEnd;
            std::copy(FBuf.begin() + std::ptrdiff_t(FGapEnd), FBuf.end(), buf.end() - std::ptrdiff_t(tail));
            FGapEnd = capacity - tail;
            FBuf = std::move(buf);
        }
        MoveGap(at);
        std::fill_n(FBuf.begin() + std::ptrdiff_t(FGap), count, 0);
        FGap += count;
    }

    // Erases [first, last).
    void Erase(std::size_t first, std::size_t last)
    {
        if (last <= first)
            return;
        MoveGap(first);
        FGapEnd += last - first;
    }

    // The first index whose entry is above `offset` (size() when none).
    std::size_t UpperBound(value_type offset) const
    {
        std::size_t lo = 0, hi = size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if ((*this)[mid] <= offset)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

private:
    void MoveGap(std::size_t at)
    {
        value_type *buf = FBuf.data();
        if (at < FGap) {
            const std::size_t n = FGap - at;
            for (std::size_t k = n; k-- > 0;)
                buf[FGapEnd - n + k] = buf[at + k] - FTailDelta;
            FGapEnd -= n;
            FGap = at;
        } else if (at > FGap) {
            const std::size_t n = at - FGap;
            for (std::size_t k = 0; k < n; ++k)
                buf[FGap + k] = buf[FGapEnd + k] + FTailDelta;
            FGap += n;
            FGapEnd += n;
        }
        if (FGapEnd == FBuf.size()) {
            // Nothing behind the hole: the delta can start afresh.
            FTailDelta = 0;
        }
    }

    using TBuffer = std::vector<value_type, TQxZeroAllocator<value_type>>;
    TBuffer FBuf;
    std::size_t FGap = 0;
    std::size_t FGapEnd = 0;
    value_type FTailDelta = 0;
};

} // namespace qx

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace qx {

// A vector with a movable hole: inserting or erasing at an index moves only
// the elements between the hole and that index. Edits cluster around the
// caret, so per-line tables of a large document stay cheap to keep in step
// with line inserts and deletions. Slots inside the hole hold default values.
//
// Types declared relocatable (Q_DECLARE_TYPEINFO) whose default value owns
// nothing are moved bytewise, as Qt's own containers move them.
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
    TQxGapVector(std::vector<T> &&items) { *this = std::move(items); }
    // Spare capacity of `items` becomes the hole (no reallocation).
    TQxGapVector &operator=(std::vector<T> &&items)
    {
        FBuf = std::move(items);
        FGap = FBuf.size();
        FBuf.resize(std::min(FBuf.capacity(), FGap + Slack(FGap)));
        FGapEnd = FBuf.size();
        return *this;
    }

    std::size_t size() const { return FBuf.size() - (FGapEnd - FGap); }
    bool empty() const { return size() == 0; }

    T &operator[](std::size_t i) { return FBuf[i < FGap ? i : i + (FGapEnd - FGap)]; }
    const T &operator[](std::size_t i) const { return FBuf[i < FGap ? i : i + (FGapEnd - FGap)]; }
    T &back() { return (*this)[size() - 1]; }
    const T &back() const { return (*this)[size() - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void clear()
    {
        FBuf.clear();
        FGap = FGapEnd = 0;
    }

    // Whole-table fills leave a hole behind the contents, so that the first
    // insert does not reallocate the table.
    void assign(std::size_t count, const T &value)
    {
        FBuf.clear();
        FBuf.reserve(count + Slack(count));
        FBuf.assign(count, value);
        FBuf.resize(count + Slack(count));
        FGap = count;
        FGapEnd = FBuf.size();
    }

    void resize(std::size_t count)
    {
        const std::size_t n = size();
        if (count > n && FGapEnd == FBuf.size()) {
            // The hole is at the end: the new elements are its first slots.
            if (FBuf.size() < count)
                FBuf.resize(count + Slack(count));
            FGap = count;
            FGapEnd = FBuf.size();
        } else if (count > n && FGapEnd - FGap <= n / 2 + 64) {
            // Growing at the end leaves the hole where the edits are; the
            // buffer grows by a slack, not by doubling.
            const std::size_t grown = FBuf.size() + (count - n);
            if (grown > FBuf.capacity())
                FBuf.reserve(grown + Slack(grown));
            FBuf.resize(grown);
        } else if (count > n) {
            insert(n, count - n, T());
        } else if (count < n)
            erase(count, n);
    }

    void insert(std::size_t at, std::size_t count, const T &value)
    {
        if (count == 0)
            return;
        Reserve(size() + count);
        MoveGap(at);
        std::fill_n(FBuf.begin() + std::ptrdiff_t(FGap), count, value);
        FGap += count;
    }

    void insert(std::size_t at, T &&value)
    {
        Reserve(size() + 1);
        MoveGap(at);
        FBuf[FGap++] = std::move(value);
    }

    // Erases [first, last).
    void erase(std::size_t first, std::size_t last)
    {
        if (last <= first)
            return;
        MoveGap(first);
        // The erased elements join the hole; their resources go now.
        std::fill(FBuf.begin() + std::ptrdiff_t(FGapEnd), FBuf.begin() + std::ptrdiff_t(FGapEnd + (last - first)),
                  T());
        FGapEnd += last - first;
    }

    void pop_back()
    {
        // Without moving the hole: either the last slot goes, or the hole
        // (standing at the end) grows by one.
        if (FGapEnd < FBuf.size()) {
            FBuf.pop_back();
        } else {
            FBuf[--FGap] = T();
        }
    }

private:
    static constexpr bool Relocatable = QTypeInfo<T>::isRelocatable;

    static std::size_t Slack(std::size_t count) { return count / 8 + 16; }

    // Fresh default values over slots whose contents were moved elsewhere
    // bytewise (nothing to destroy there).
    void Renew(std::size_t first, std::size_t last)
    {
        for (std::size_t k = first; k < last; ++k)
            new (static_cast<void *>(&FBuf[k])) T();
    }

    void MoveGap(std::size_t at)
    {
        if constexpr (Relocatable) {
            const std::size_t hole = FGapEnd - FGap;
            if (at < FGap) {
                const std::size_t n = FGap - at;
                std::memmove(static_cast<void *>(&FBuf[FGapEnd - n]), static_cast<const void *>(&FBuf[at]),
                             n * sizeof(T));
                FGapEnd -= n;
                FGap = at;
                Renew(FGap, FGap + std::min(hole, n));
            } else if (at > FGap) {
                const std::size_t n = at - FGap;
                std::memmove(static_cast<void *>(&FBuf[FGap]), static_cast<const void *>(&FBuf[FGapEnd]),
                             n * sizeof(T));
                Renew(std::max(FGapEnd, FGap + n), FGapEnd + n);
                FGap += n;
                FGapEnd += n;
            }
            return;
        }
        if (at < FGap) {
            std::move_backward(FBuf.begin() + std::ptrdiff_t(at), FBuf.begin() + std::ptrdiff_t(FGap),
                               FBuf.begin() + std::ptrdiff_t(FGapEnd));
            FGapEnd -= FGap - at;
            FGap = at;
        } else if (at > FGap) {
            const std::size_t n = at - FGap;
            std::move(FBuf.begin() + std::ptrdiff_t(FGapEnd), FBuf.begin() + std::ptrdiff_t(FGapEnd + n),
                      FBuf.begin() + std::ptrdiff_t(FGap));
            FGap += n;
            FGapEnd += n;
        }
    }

    // Room for `count` elements; the hole grows with the contents.
    void Reserve(std::size_t count)
    {
        if (count <= size() || FGapEnd - FGap >= count - size())
            return;
        const std::size_t capacity = count + count / 4 + 64;
        std::vector<T> buf(capacity);
        const std::size_t tail = FBuf.size() - FGapEnd;
        if constexpr (Relocatable) {
            if (FGap)
                std::memcpy(static_cast<void *>(buf.data()), static_cast<const void *>(FBuf.data()),
                            FGap * sizeof(T));
            if (tail)
                std::memcpy(static_cast<void *>(buf.data() + (capacity - tail)),
                            static_cast<const void *>(FBuf.data() + FGapEnd), tail * sizeof(T));
            Renew(0, FGap);
            Renew(FGapEnd, FBuf.size());
        } else {
            std::move(FBuf.begin(), FBuf.begin() + std::ptrdiff_t(FGap), buf.begin());
            std::move(FBuf.begin() + std::ptrdiff_t(FGapEnd), FBuf.end(), buf.end() - std::ptrdiff_t(tail));
        }
        FGapEnd = capacity - tail;
        FBuf = std::move(buf);
    }

    std::vector<T> FBuf;
    std::size_t FGap = 0;    // first slot of the hole
    std::size_t FGapEnd = 0; // first slot behind it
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
            std::vector<value_type> buf(capacity);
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

    std::vector<value_type> FBuf;
    std::size_t FGap = 0;
    std::size_t FGapEnd = 0;
    value_type FTailDelta = 0;
};

} // namespace qx

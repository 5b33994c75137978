#pragma once

// The hits of a file as the results tree keeps them: places, not texts.

#include <QtGlobal>

#include <memory>
#include <vector>

namespace qx {

// One hit. `Where` at 0 or above is the byte offset of the hit's line in its
// file; below 0 it names the carried line text -Where - 1 of the file.
struct TQxHitSpot
{
    qint64 Where = -1;
    int Line = 0;
    int Column = 0;
    int Length : 31 = 0;
    unsigned Replaced : 1 = 0;
};

// A hit of a file whose hits all have one length and whose lines start in
// its first 4 GiB: half the room of a TQxHitSpot, which counts with millions.
struct TQxShortSpot
{
    quint32 Where = 0;
    int Line = 0;
    int Column = 0;
};

// A file's hits: either a run of them in memory shared with other files'
// (TQxSpotStore), kept alive by this list, or a vector of its own once the
// list is added to.
class TQxSpotList
{
public:
    TQxSpotList() = default;
    // A view of `count` hits at `data`, which `keep` holds.
    TQxSpotList(const TQxHitSpot *data, size_t count, std::shared_ptr<const void> keep)
        : FData(data), FSize(count), FKeep(std::move(keep))
    {
    }
    // A view of `count` short hits at `data`, each of `length` and `replaced`.
    TQxSpotList(const TQxShortSpot *data, size_t count, int length, bool replaced, std::shared_ptr<const void> keep)
        : FShort(data), FSize(count), FLength(length), FReplaced(replaced), FKeep(std::move(keep))
    {
    }
    TQxSpotList(const TQxSpotList &other) { *this = other; }
    TQxSpotList(TQxSpotList &&other) noexcept { *this = std::move(other); }
    TQxSpotList &operator=(const TQxSpotList &other)
    {
        if (this == &other)
            return *this;
        FKeep = other.FKeep;
        FOwn = other.FOwn;
        FData = FKeep ? other.FData : FOwn.data();
        FShort = other.FShort;
        FSize = other.FSize;
        FLength = other.FLength;
        FReplaced = other.FReplaced;
        return *this;
    }
    TQxSpotList &operator=(TQxSpotList &&other) noexcept
    {
        if (this == &other)
            return *this;
        // A moved vector keeps its buffer, so the view of it stays good.
        FKeep = std::move(other.FKeep);
        FOwn = std::move(other.FOwn);
        FData = other.FData;
        FShort = other.FShort;
        FSize = other.FSize;
        FLength = other.FLength;
        FReplaced = other.FReplaced;
        other.FData = nullptr;
        other.FShort = nullptr;
        other.FSize = 0;
        other.FKeep.reset();
        other.FOwn.clear();
        return *this;
    }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TQxHitSpot operator[](size_t i) const
    {
        if (!FShort)
            return FData[i];
        TQxHitSpot spot;
        spot.Where = FShort[i].Where;
        spot.Line = FShort[i].Line;
        spot.Column = FShort[i].Column;
        spot.Length = FLength;
        spot.Replaced = FReplaced;
        return spot;
    }
    TQxHitSpot front() const { return (*this)[0]; }

    void reserve(size_t count)
    {
        Own();
        FOwn.reserve(count);
        FData = FOwn.data();
    }
    void push_back(const TQxHitSpot &spot)
    {
        Own();
        FOwn.push_back(spot);
        FData = FOwn.data();
        FSize = FOwn.size();
    }

private:
    // Shared hits are copied out before any is added.
    void Own()
    {
        if (!FKeep)
            return;
        std::vector<TQxHitSpot> own;
        own.reserve(FSize);
        for (size_t i = 0; i < FSize; ++i)
            own.push_back((*this)[i]);
        FOwn = std::move(own);
        FShort = nullptr;
        FKeep.reset();
    }

    const TQxHitSpot *FData = nullptr;
    const TQxShortSpot *FShort = nullptr; // instead of FData
    size_t FSize = 0;
    int FLength = 0;        // of every short hit
    bool FReplaced = false; // of every short hit
    std::shared_ptr<const void> FKeep;
    std::vector<TQxHitSpot> FOwn;
};

} // namespace qx

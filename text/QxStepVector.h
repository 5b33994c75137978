#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qx {

// A vector of ints that mostly repeats the value in front: kept as the
// places where the value changes, so a per-line table of millions of lines
// whose values step up a few times (a running maximum) takes a few words.
// Reads and writes next to the last one touched take constant time; the
// interface is the part of std::vector the per-line tables use.
class TQxStepVector
{
public:
    class TRef
    {
    public:
        TRef(TQxStepVector &owner, std::size_t i) : FOwner(owner), FIndex(i) {}
        operator int() const { return FOwner.At(FIndex); }
        TRef &operator=(int value)
        {
            FOwner.Set(FIndex, value);
            return *this;
        }

    private:
        TQxStepVector &FOwner;
        std::size_t FIndex;
    };

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    int operator[](std::size_t i) const { return At(i); }
    TRef operator[](std::size_t i) { return TRef(*this, i); }
    int back() const { return At(FSize - 1); }

    void clear()
    {
        FSteps.clear();
        FSize = 0;
        FHint = 0;
        FRunCount = 0;
    }
    void assign(std::size_t count, int value)
    {
        clear();
        FSize = count;
        if (count)
            FSteps.push_back({0, value});
    }
    // The values of a plain table, kept as their steps.
    void assign(const std::vector<int> &values)
    {
        clear();
        FSize = values.size();
        for (std::size_t i = 0; i < values.size(); ++i)
            if (i == 0 || values[i] != values[i - 1])
                FSteps.push_back({i, values[i]});
    }
    // Edits that change the size come once per edit: a pass over the steps.
    void insert(std::size_t at, std::size_t count, int value)
    {
        if (count == 0)
            return;
        at = std::min(at, FSize);
        std::vector<TStep> out;
        out.reserve(FSteps.size() + 2);
        for (const TStep &s : FSteps)
            if (s.First < at)
                out.push_back(s);
        out.push_back({at, value});
        if (at < FSize)
            out.push_back({at + count, At(at)});
        for (const TStep &s : FSteps)
            if (s.First > at)
                out.push_back({s.First + count, s.Value});
        FSize += count;
        FSteps = std::move(out);
        Normalise();
    }
    void erase(std::size_t first, std::size_t last)
    {
        last = std::min(last, FSize);
        if (first >= last)
            return;
        const std::size_t count = last - first;
        std::vector<TStep> out;
        out.reserve(FSteps.size() + 1);
        for (const TStep &s : FSteps)
            if (s.First < first)
                out.push_back(s);
        if (last < FSize)
            out.push_back({first, At(last)});
        for (const TStep &s : FSteps)
            if (s.First > last)
                out.push_back({s.First - count, s.Value});
        FSize -= count;
        FSteps = std::move(out);
        Normalise();
    }

private:
    struct TStep
    {
        std::size_t First;  // the value holds from here to the next step
        int Value;
    };
    std::vector<TStep> FSteps;  // sorted by First, the first at 0 when not empty
    std::size_t FSize = 0;
    mutable std::size_t FHint = 0;
    // The step read last: entries FRunFirst.. (FRunCount of them) hold
    // FRunValue; emptied by every change.
    mutable std::size_t FRunFirst = 0, FRunCount = 0;
    mutable int FRunValue = 0;

    // Index of the first step that starts after i.
    std::size_t StepAfter(std::size_t i) const
    {
        const std::size_t n = FSteps.size();
        if (FHint < n && FSteps[FHint].First <= i && (FHint + 1 == n || FSteps[FHint + 1].First > i))
            return FHint + 1;
        if (FHint + 1 < n && FSteps[FHint + 1].First <= i && (FHint + 2 == n || FSteps[FHint + 2].First > i)) {
            ++FHint;
            return FHint + 1;
        }
        const auto it = std::upper_bound(FSteps.begin(), FSteps.end(), i,
                                         [](std::size_t v, const TStep &s) { return v < s.First; });
        const std::size_t k = std::size_t(it - FSteps.begin());
        FHint = k > 0 ? k - 1 : 0;
        return k;
    }
    int At(std::size_t i) const
    {
        if (i - FRunFirst < FRunCount)
            return FRunValue;
        const std::size_t k = StepAfter(i);
        if (k == 0)
            return 0;
        // The step read last, for the reads around it.
        FRunFirst = FSteps[k - 1].First;
        FRunCount = (k < FSteps.size() ? FSteps[k].First : FSize) - FRunFirst;
        FRunValue = FSteps[k - 1].Value;
        return FRunValue;
    }
    void Set(std::size_t i, int value)
    {
        if (i - FRunFirst < FRunCount && FRunValue == value)
            return;
        if (FHint + 1 < FSteps.size()) {
            // A recomputation writing forward moves a border entry by entry.
            TStep &border = FSteps[FHint + 1];
            const std::size_t end = FHint + 2 < FSteps.size() ? FSteps[FHint + 2].First : FSize;
            if (border.First == i && i + 1 < end && FSteps[FHint].Value == value && border.Value != value) {
                border.First = i + 1;
                FRunCount = 0;
                return;
            }
        }
        if (i >= FSize || At(i) == value)
            return;
        FRunCount = 0;
        std::size_t k = StepAfter(i);  // step k - 1 covers i
        TStep &own = FSteps[k - 1];
        if (own.Value == value)
            return;
        const std::size_t end = k < FSteps.size() ? FSteps[k].First : FSize;
        const bool joinsNext = k < FSteps.size() && i + 1 == end && FSteps[k].Value == value;
        if (own.First == i) {
            // The entry has a step of its own or starts one.
            const bool joinsPrev = k >= 2 && FSteps[k - 2].Value == value;
            if (joinsPrev && i + 1 < end) {
                // The step in front grows by one: a recomputation writing
                // forward moves a border this way line by line.
                own.First = i + 1;
                FHint = k - 2;
                return;
            }
            if (i + 1 < end) {
                // Split: i takes the value, i + 1 keeps the old one.
                const int old = own.Value;
                own.Value = value;
                FSteps.insert(FSteps.begin() + std::ptrdiff_t(k), {i + 1, old});
            } else {
                own.Value = value;
                if (joinsNext)
                    FSteps.erase(FSteps.begin() + std::ptrdiff_t(k));
            }
            if (joinsPrev)
                FSteps.erase(FSteps.begin() + std::ptrdiff_t(k - 1));
            FHint = 0;
            return;
        }
        if (joinsNext) {
            // The last entry of a step goes over to the next one.
            FSteps[k].First = i;
            return;
        }
        if (i + 1 < end)
            FSteps.insert(FSteps.begin() + std::ptrdiff_t(k), {{i, value}, {i + 1, own.Value}});
        else
            FSteps.insert(FSteps.begin() + std::ptrdiff_t(k), {i, value});
        FHint = k;
    }
    // Merges neighbouring steps of one value and drops empty ones.
    void Normalise()
    {
        std::vector<TStep> out;
        out.reserve(FSteps.size());
        for (const TStep &s : FSteps) {
            if (s.First >= FSize)
                break;
            if (!out.empty() && out.back().First == s.First)
                out.back().Value = s.Value;
            else if (out.empty() || out.back().Value != s.Value)
                out.push_back(s);
            if (out.size() >= 2 && out[out.size() - 2].Value == out.back().Value)
                out.pop_back();
        }
        FSteps = std::move(out);
        FHint = 0;
        FRunCount = 0;
    }
};

} // namespace qx

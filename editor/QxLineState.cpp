#include "editor/QxLineState.h"

#include <algorithm>
#include <cstring>

namespace qx {

TStyle ResetStyleValue()
{
    return TStyle();
}

void ResetStyle(TStyle &state)
{
    const int tagGroup = state.TagGroup;
    state = TStyle();
    state.TagGroup = tagGroup;
}

bool SameOpenState(const TStyle &a, const TStyle &b)
{
    return a.FoldSectionIndex == b.FoldSectionIndex && a.InComment == b.InComment
        && a.InLineComment == b.InLineComment && a.InTag == b.InTag && a.InScript == b.InScript
        && a.StringOnLineOpen == b.StringOnLineOpen && a.StringKind == b.StringKind
        && a.GroupIndex == b.GroupIndex && a.TagGroup == b.TagGroup
        && a.CommentPair == b.CommentPair && a.BlockState == b.BlockState
        && a.FoldNodes == b.FoldNodes && a.Regions == b.Regions;
}

void TQxLineStateCache::Resize(int lineCount)
{
    lineCount = std::max(0, lineCount);
    FStates.resize(std::size_t(lineCount));
    FValid.resize(std::size_t(lineCount), 0);
    FReusable.resize(std::size_t(lineCount), 0);
}

void TQxLineStateCache::Clear()
{
    FStates.clear();
    FValid.clear();
    FReusable.clear();
}

bool TQxLineStateCache::IsValid(int line) const
{
    return line >= 0 && line < Count() && FValid[std::size_t(line)];
}

bool TQxLineStateCache::GetCachedStyle(int line, TStyle &state) const
{
    if (!IsValid(line))
        return false;
    state = FStates[std::size_t(line)];
    state.Valid = true;
    return true;
}

const TStyle &TQxLineStateCache::Entry(int line) const
{
    static const TStyle reset;
    if (line < 0 || line >= Count())
        return reset;
    return FStates[std::size_t(line)];
}

void TQxLineStateCache::StoreStyle(int line, const TStyle &state, int lineCount)
{
    if (Count() < lineCount)
        Resize(lineCount);
    if (line < 0 || line >= Count())
        return;
    TStyle &slot = FStates[std::size_t(line)];
    const bool same = SameOpenState(slot, state);
    slot = state;
    slot.Valid = true;
    FValid[std::size_t(line)] = 1;
    FReusable[std::size_t(line)] = 0;
    const std::size_t next = std::size_t(line) + 1;
    if (next >= FStates.size() || !FReusable[next])
        return;
    // The run of reusable entries behind this one.
    const std::uint8_t *run = FReusable.data() + next;
    const void *stop = std::memchr(run, 0, FReusable.size() - next);
    const std::size_t count = stop ? std::size_t(static_cast<const std::uint8_t *>(stop) - run)
                                   : FReusable.size() - next;
    // They were computed from the old value: with the same value and the same
    // text they are right again; otherwise no longer usable.
    std::fill_n(FReusable.begin() + std::ptrdiff_t(next), count, std::uint8_t(0));
    if (same) {
        std::fill_n(FValid.begin() + std::ptrdiff_t(next), count, std::uint8_t(1));
        Revalidated += std::int64_t(count);
    }
}

void TQxLineStateCache::InvalidateAllStyles()
{
    std::fill(FValid.begin(), FValid.end(), 0);
    std::fill(FReusable.begin(), FReusable.end(), 0);
}

void TQxLineStateCache::InvalidateStylesFrom(int line)
{
    line = std::max(0, line);
    if (std::size_t(line) >= FStates.size())
        return;
    std::fill(FValid.begin() + line, FValid.end(), 0);
    std::fill(FReusable.begin() + line, FReusable.end(), 0);
}

void TQxLineStateCache::LinesEdited(int first, int last)
{
    first = std::max(0, first);
    last = std::max(first, last);
    const std::size_t n = FStates.size();
    for (std::size_t k = std::size_t(first); k < n && k <= std::size_t(last); ++k) {
        FReusable[k] = 0;
        FValid[k] = 0;
    }
    // Every keystroke comes here: the sweep over the rest goes a word at a
    // time, and skips words with nothing valid.
    std::uint8_t *valid = FValid.data();
    std::uint8_t *reusable = FReusable.data();
    std::size_t k = std::size_t(last) + 1;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t v;
        std::memcpy(&v, valid + k, 8);
        if (!v)
            continue;
        std::uint64_t r;
        std::memcpy(&r, reusable + k, 8);
        r |= v;
        std::memcpy(reusable + k, &r, 8);
        std::memset(valid + k, 0, 8);
    }
    for (; k < n; ++k) {
        reusable[k] |= valid[k];
        valid[k] = 0;
    }
}

void TQxLineStateCache::LinesInserted(int line, int count)
{
    if (count <= 0)
        return;
    line = std::clamp(line, 0, Count());
    FStates.insert(std::size_t(line), std::size_t(count), TStyle());
    FValid.insert(FValid.begin() + line, std::size_t(count), 0);
    FReusable.insert(FReusable.begin() + line, std::size_t(count), 0);
    InvalidateStylesFrom(line - 1);
}

void TQxLineStateCache::LinesRemoved(int line, int count)
{
    if (count <= 0 || line < 0 || line >= Count())
        return;
    const int end = std::min(Count(), line + count);
    FStates.erase(std::size_t(line), std::size_t(end));
    FValid.erase(FValid.begin() + line, FValid.begin() + end);
    FReusable.erase(FReusable.begin() + line, FReusable.begin() + end);
    InvalidateStylesFrom(line - 1);
}

int TQxLineStateCache::LastValidAtOrBefore(int line) const
{
    for (int k = std::min(line, Count() - 1); k >= 0; --k)
        if (FValid[std::size_t(k)])
            return k;
    return -1;
}

} // namespace qx

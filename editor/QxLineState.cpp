#include "editor/QxLineState.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

namespace {

void Mix(std::size_t &seed, std::size_t value)
{
    seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t TQxLineStateCache::THash::operator()(std::uint32_t id) const
{
    const TStyle &s = Cache->FDistinct[id];
    std::size_t h = 0;
    Mix(h, std::size_t(s.FoldSectionIndex));
    Mix(h, std::size_t(s.InComment) | std::size_t(s.InLineComment) << 1 | std::size_t(s.IsNumber) << 2
               | std::size_t(s.IsKeyWord) << 3 | std::size_t(s.IsTagWord) << 4 | std::size_t(s.InTag) << 5
               | std::size_t(s.InScript) << 6 | std::size_t(s.IsSymbol) << 7 | std::size_t(s.StringOnLineOpen) << 8
               | std::size_t(s.IsUrl) << 9 | std::size_t(s.StringOpened) << 10 | std::size_t(s.StringClosed) << 11
               | std::size_t(s.BlockState.BlockAsString) << 12 | std::size_t(s.BlockState.BlockOnLine) << 13
               | std::size_t(s.Valid) << 14);
    Mix(h, std::size_t(s.StringKind));
    Mix(h, std::size_t(s.GroupIndex));
    Mix(h, std::size_t(s.TagGroup));
    Mix(h, std::size_t(s.CommentPair));
    Mix(h, std::size_t(s.BlockState.Block));
    for (int b : s.BlockState.OuterBlocks)
        Mix(h, std::size_t(b));
    Mix(h, std::size_t(s.FoldNodes.size()));
    for (const TNodeStyle &n : s.FoldNodes) {
        Mix(h, std::size_t(n.NodeIndex));
        Mix(h, std::size_t(n.FirstLine));
        Mix(h, std::size_t(n.OpenLine));
        Mix(h, std::size_t(n.LastLine));
        Mix(h, std::size_t(n.Depth));
        Mix(h, qHash(n.TagName));
    }
    Mix(h, std::size_t(s.Regions.size()));
    for (const TRegionLines &r : s.Regions) {
        Mix(h, std::size_t(r.FirstLine));
        Mix(h, std::size_t(r.LastLine));
    }
    return h;
}

bool TQxLineStateCache::TEqual::operator()(std::uint32_t a, std::uint32_t b) const
{
    return Cache->FDistinct[a] == Cache->FDistinct[b];
}

TQxLineStateCache::TQxLineStateCache()
{
    ResetDistinct();
}

void TQxLineStateCache::ResetDistinct()
{
    FIds.clear();
    FDistinct.clear();
    FDistinct.emplace_back();
    FIds.insert(0);
}

std::uint32_t TQxLineStateCache::Intern(const TStyle &state)
{
    // The candidate goes in as the newest state; when an equal one exists
    // it comes out again.
    FDistinct.push_back(state);
    const auto id = std::uint32_t(FDistinct.size() - 1);
    const auto [it, added] = FIds.insert(id);
    if (!added)
        FDistinct.pop_back();
    return *it;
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
    // No entry refers to a state any more: the states that only edits long
    // gone used are dropped.
    ResetDistinct();
}

bool TQxLineStateCache::IsValid(int line) const
{
    return line >= 0 && line < Count() && FValid[std::size_t(line)];
}

bool TQxLineStateCache::GetCachedStyle(int line, TStyle &state) const
{
    if (!IsValid(line))
        return false;
    state = FDistinct[FStates[std::size_t(line)]];
    state.Valid = true;
    return true;
}

const TStyle &TQxLineStateCache::Entry(int line) const
{
    static const TStyle reset;
    if (line < 0 || line >= Count())
        return reset;
    return FDistinct[FStates[std::size_t(line)]];
}

void TQxLineStateCache::StoreStyle(int line, const TStyle &state, int lineCount)
{
    if (Count() < lineCount)
        Resize(lineCount);
    if (line < 0 || line >= Count())
        return;
    std::uint32_t &slot = FStates[std::size_t(line)];
    const TStyle &old = FDistinct[slot];
    const bool same = SameOpenState(old, state);
    // Neighbouring lines mostly end in the same state: the entry's own old
    // state and the one in front are tried before the table (held states
    // all have Valid set, and are compared with it set).
    // A scan that went on from a held state has Valid set already: no copy.
    std::optional<TStyle> marked;
    const TStyle *value = &state;
    if (!state.Valid) {
        marked.emplace(state);
        marked->Valid = true;
        value = &*marked;
    }
    const std::uint32_t before = line > 0 ? FStates[std::size_t(line) - 1] : 0;
    if (!(slot && old == *value)) {
        if (before && FDistinct[before] == *value)
            slot = before;
        else
            slot = Intern(*value);
    }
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
    // The old state in front of the line at `line`, which the moved lines
    // started from; it becomes the stale value of the last inserted line, so
    // that storing the same state there revalidates the lines behind.
    const std::uint32_t before = line > 0 ? FStates[std::size_t(line) - 1] : 0;
    FStates.insert(std::size_t(line), std::size_t(count), 0);
    FStates[std::size_t(line + count - 1)] = before;
    FValid.insert(FValid.begin() + line, std::size_t(count), 0);
    FReusable.insert(FReusable.begin() + line, std::size_t(count), 0);
    LinesEdited(std::max(0, line - 1), line + count - 1);
}

void TQxLineStateCache::LinesRemoved(int line, int count)
{
    if (count <= 0 || line < 0 || line >= Count())
        return;
    const int end = std::min(Count(), line + count);
    // The lines behind started from the state after the last removed line:
    // the line in front of them takes that as its stale value.
    const std::uint32_t last = FStates[std::size_t(end - 1)];
    FStates.erase(std::size_t(line), std::size_t(end));
    FValid.erase(FValid.begin() + line, FValid.begin() + end);
    FReusable.erase(FReusable.begin() + line, FReusable.begin() + end);
    if (line > 0)
        FStates[std::size_t(line - 1)] = last;
    // With nothing in front, the first line is scanned again and the rest
    // hold as long as it ends as it did.
    LinesEdited(std::max(0, line - 1), std::max(0, line - 1));
}

int TQxLineStateCache::LastValidAtOrBefore(int line) const
{
    // The flags are 0 or 1; the states computed in slices ask this across
    // millions of lines, so the search goes a word at a time.
    const int last = std::min(line, Count() - 1);
    if (last < 0)
        return -1;
    const void *found = memrchr(FValid.data(), 1, std::size_t(last) + 1);
    return found ? int(static_cast<const std::uint8_t *>(found) - FValid.data()) : -1;
}

} // namespace qx

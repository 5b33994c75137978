/*
 * Remembers the syntax state each line ends in and tracks which of those states still hold after
 * edits. FStates gives each line an id, which leads through FKept to shared plain fields in
 * FFields and to fold lists stored as linked chains in FNodes and FRegions. Separately, FRuns
 * marks stretches of lines as valid or reusable; a line in no run is unknown. StoreStyle updates
 * both sides. The edit methods shift ids and runs together but leave old ids in place, so that a
 * later store can compare against them and bring back the lines behind at once.
 */
#include "syntax/QxLineState.h"

#include <algorithm>
#include <type_traits>

namespace qx {

TStyle ResetStyleValue()
{
    return TStyle();
}

// The tag group outlives a reset, so it is read before the assignment overwrites it.
void ResetStyle(TStyle &state)
{
    const int tagGroup = state.TagGroup;
    state = TStyle();
    state.TagGroup = tagGroup;
}

namespace {

// SameOpenState without the fold lists.
bool SameOpenFields(const TStyle &a, const TStyle &b)
{
    return a.FoldSectionIndex == b.FoldSectionIndex && a.InComment == b.InComment
        && a.InLineComment == b.InLineComment && a.InTag == b.InTag && a.InScript == b.InScript
        && a.StringOnLineOpen == b.StringOnLineOpen && a.StringKind == b.StringKind
        && a.GroupIndex == b.GroupIndex && a.TagGroup == b.TagGroup
        && a.CommentPair == b.CommentPair && a.BlockState == b.BlockState;
}

// TStyle's == without the fold lists.
bool SameFields(const TStyle &a, const TStyle &b)
{
    return SameOpenFields(a, b) && a.Valid == b.Valid && a.IsNumber == b.IsNumber
        && a.IsKeyWord == b.IsKeyWord && a.IsTagWord == b.IsTagWord && a.IsSymbol == b.IsSymbol
        && a.IsUrl == b.IsUrl && a.StringOpened == b.StringOpened && a.StringClosed == b.StringClosed;
}
// A field added to TStyle must be compared above (and hashed below).
static_assert(sizeof(TStyle) == 128);

} // namespace

// Decides whether lines computed from one state would also be right when started from the other.
// StoreStyle asks the same question of a held id through HeldSameOpen.
bool SameOpenState(const TStyle &a, const TStyle &b)
{
    return SameOpenFields(a, b) && a.FoldNodes == b.FoldNodes && a.Regions == b.Regions;
}

namespace {

// The seed is shifted into itself at each step, so the order of the values matters: callers that
// must agree on a hash have to mix the same values in the same order.
void Mix(std::size_t &seed, std::size_t value)
{
    seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

namespace {

// Covers the fields that SameFields compares, so equal fields give equal hashes. A field hashed
// here but not compared there would make equal states miss each other in FFieldIds.
std::size_t FieldsHash(const TStyle &s)
{
    std::size_t h = 0;
    Mix(h, std::size_t(s.FoldSectionIndex));
    // The flags share one word, one bit each from 0 to 14. A state with only InTag and Valid set
    // gives 1 << 5 | 1 << 14 = 16416. A new flag needs a bit of its own.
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
    return h;
}

} // namespace

// Hash for the table in FIdSlots, which holds states without lists. States with lists are hashed
// differently, in InternMemo, and go to FRecent, so the two kinds of hash are not compared with
// each other.
std::size_t TQxLineStateCache::HashOf(const TStyle &s)
{
    std::size_t h = FieldsHash(s);
    // The length goes in ahead of the items, so that values moving between the node list and the
    // region list change the hash.
    Mix(h, std::size_t(s.FoldNodes.size()));
    for (const TNodeStyle &n : s.FoldNodes) {
        Mix(h, std::size_t(n.NodeIndex));
        Mix(h, std::size_t(n.FirstLine));
        Mix(h, std::size_t(n.OpenLine));
        Mix(h, std::size_t(n.LastLine));
        Mix(h, std::size_t(n.Depth));
        if (!n.TagName.isEmpty())
            Mix(h, qHash(n.TagName));
    }
    Mix(h, std::size_t(s.Regions.size()));
    for (const TRegionLines &r : s.Regions) {
        Mix(h, std::size_t(r.FirstLine));
        Mix(h, std::size_t(r.LastLine));
    }
    return h;
}

TQxLineStateCache::TQxLineStateCache()
{
    ResetDistinct();
}

// Drops the stored states and starts again with the fresh state as id 0. Ids handed out before
// mean nothing afterwards, so Clear empties FStates first.
void TQxLineStateCache::ResetDistinct()
{
    FKept.clear();
    FNodes.clear();
    FWideNodes.clear();
    FRegions.clear();
    FFields.clear();
    FFieldHashes.clear();
    FFieldIds.clear();
    FLastFields = 0;
    // Number 0 is taken by the empty name, which TagNumber returns without a lookup.
    FTagNames = QStringList{QString()};
    FTagNumbers.clear();
    FIdSlots.assign(16, kNoId);
    FTableCount = 0;
    ClearRecent();
    FMemoNodes.Clear();
    FMemoRegions.Clear();
    FMemoId = kNone;
    const TStyle fresh;
    FFields.push_back(fresh);
    FFieldHashes.push_back(FieldsHash(fresh));
    FFieldIds.insert(FFieldHashes.back(), 0);
    FKept.push_back(TKept{0, kNone, kNone, 0, 0});
    Remember(0, HashOf(fresh), false);
}

std::uint32_t TQxLineStateCache::TagNumber(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const auto it = FTagNumbers.constFind(name);
    if (it != FTagNumbers.constEnd())
        return *it;
    const auto number = std::uint32_t(FTagNames.size());
    FTagNames.append(name);
    FTagNumbers.insert(name, number);
    return number;
}

// Packs a node's three small values into 31 bits: index in bits 0 to 9, depth plus 512 in bits 10
// to 19, tag in bits 20 to 30. Index 5, depth 3 and tag 2 give 5 | 515 << 10 | 2 << 20 = 2624517.
// Values outside these ranges go to FWideNodes, and the result is kWideNode combined with their
// position there.
std::uint32_t TQxLineStateCache::PackSmall(int nodeIndex, int depth, std::uint32_t tag)
{
    if (nodeIndex >= 0 && nodeIndex < 0x400 && depth >= -512 && depth < 512 && tag < 0x800)
        return std::uint32_t(nodeIndex) | std::uint32_t(depth + 512) << 10 | tag << 20;
    FWideNodes.push_back(TNodeSmall{nodeIndex, depth, tag});
    return kWideNode | std::uint32_t(FWideNodes.size() - 1);
}

// Finds or adds the plain fields of a state. The id used last is tried first, because it costs one
// comparison and no hashing.
std::uint32_t TQxLineStateCache::FieldsId(const TStyle &state)
{
    if (SameFields(FFields[FLastFields], state))
        return FLastFields;
    const std::size_t h = FieldsHash(state);
    // Different fields can share a hash, so each entry under the key is compared in full before
    // its id is accepted.
    for (auto it = FFieldIds.constFind(h); it != FFieldIds.constEnd() && it.key() == h; ++it) {
        if (SameFields(FFields[*it], state)) {
            FLastFields = *it;
            return *it;
        }
    }
    TStyle kept = state;
    // The lists are emptied in the stored copy: they live in the chains, and SameFields does not
    // look at them, so one entry serves states with different lists.
    kept.FoldNodes = QList<TNodeStyle>();
    kept.Regions = QList<TRegionLines>();
    FFields.push_back(std::move(kept));
    FFieldHashes.push_back(h);
    FLastFields = std::uint32_t(FFields.size() - 1);
    FFieldIds.insert(h, FLastFields);
    return FLastFields;
}

// Rebuilds a full state from its parts. FKept points at the top item of each chain and Below leads
// downwards, so the lists are filled from the back: with three nodes, places 2, 1 and 0 are
// written in turn.
TStyle TQxLineStateCache::Held(std::uint32_t id) const
{
    const TKept &at = FKept[id];
    TStyle s = FFields[at.Fields];
    if (at.NodeCount) {
        s.FoldNodes.resize(at.NodeCount);
        std::uint32_t k = at.Nodes;
        for (std::uint32_t i = at.NodeCount; i > 0; --i) {
            const TKeptNode &n = FNodes[k];
            const TNodeSmall small = UnpackSmall(n.Small);
            s.FoldNodes[i - 1] = TNodeStyle{small.NodeIndex, n.FirstLine, n.OpenLine, n.LastLine, small.Depth,
                                            FTagNames.at(small.Tag)};
            k = n.Below;
        }
    }
    if (at.RegionCount) {
        s.Regions.resize(at.RegionCount);
        std::uint32_t k = at.Regions;
        for (std::uint32_t i = at.RegionCount; i > 0; --i) {
            const TKeptRegion &r = FRegions[k];
            s.Regions[i - 1] = TRegionLines{r.FirstLine, r.LastLine};
            k = r.Below;
        }
    }
    return s;
}

bool TQxLineStateCache::HeldListsEqual(std::uint32_t id, const TStyle &state) const
{
    const TKept &at = FKept[id];
    // Equal lengths are needed before the walk, which follows Below once per item and does not
    // test for the end of the chain.
    if (qsizetype(at.NodeCount) != state.FoldNodes.size() || qsizetype(at.RegionCount) != state.Regions.size())
        return false;
    // From the top down: neighbouring states mostly differ at the top.
    std::uint32_t k = at.Nodes;
    for (qsizetype i = state.FoldNodes.size(); i > 0; --i) {
        const TKeptNode &n = FNodes[k];
        if (!SameNode(n, state.FoldNodes.at(i - 1)))
            return false;
        k = n.Below;
    }
    k = at.Regions;
    for (qsizetype i = state.Regions.size(); i > 0; --i) {
        const TKeptRegion &r = FRegions[k];
        const TRegionLines &l = state.Regions.at(i - 1);
        if (r.FirstLine != l.FirstLine || r.LastLine != l.LastLine)
            return false;
        k = r.Below;
    }
    return true;
}

bool TQxLineStateCache::HeldEquals(std::uint32_t id, const TStyle &state) const
{
    return SameFields(FFields[FKept[id].Fields], state) && HeldListsEqual(id, state);
}

// Like HeldEquals but blind to Valid and the per-line flags; used to decide whether the lines
// behind a store can be kept.
bool TQxLineStateCache::HeldSameOpen(std::uint32_t id, const TStyle &state) const
{
    return SameOpenFields(FFields[FKept[id].Fields], state) && HeldListsEqual(id, state);
}

void TQxLineStateCache::ClearRecent()
{
    std::fill(std::begin(FRecent), std::end(FRecent), kNoId);
    std::fill(std::begin(FRecentNext), std::end(FRecentNext), std::uint8_t(0));
}

namespace {

// The set of the recent-states cache a hash falls in: bits the slot's
// kept half does not hold.
std::size_t RecentSet(std::size_t hash, std::size_t sets)
{
    return std::size_t(std::uint64_t(hash) >> 40) & (sets - 1);
}

} // namespace

// Looks a state up by linear probing. A slot keeps the low 32 bits of the hash in its upper half
// and the id in its lower half, so most mismatches are rejected without touching the state. The
// probe ends at an empty slot, which exists because Remember keeps the table at most half full.
std::uint32_t TQxLineStateCache::Find(const TStyle &state, std::size_t hash) const
{
    const std::uint32_t low = std::uint32_t(hash);
    const std::size_t mask = FIdSlots.size() - 1;
    for (std::size_t i = low & mask; FIdSlots[i] != kNoId; i = (i + 1) & mask) {
        const std::uint64_t slot = FIdSlots[i];
        if (std::uint32_t(slot >> 32) == low && HeldEquals(std::uint32_t(slot), state))
            return std::uint32_t(slot);
    }
    return kNone;
}

// Files an id under its hash in one of two places. States with lists go to a small set-associative
// cache that forgets; the others go to a table that keeps them until it is rebuilt.
void TQxLineStateCache::Remember(std::uint32_t id, std::size_t hash, bool lists)
{
    if (lists) {
        const std::size_t set = RecentSet(hash, kRecentSets);
        // The ways of a set are overwritten in turn, so an older state can drop out. If it turns
        // up again it may be kept a second time under a new id, which does no harm since states
        // are compared by content.
        FRecent[set * kWays + FRecentNext[set]] = SlotOf(id, hash);
        FRecentNext[set] = std::uint8_t((FRecentNext[set] + 1) % kWays);
        return;
    }
    // At most half full: the table doubles first, placing every id again
    // from the hash its slot keeps.
    if ((FTableCount + 1) * 2 > FIdSlots.size()) {
        std::vector<std::uint64_t> grown(FIdSlots.size() * 2, kNoId);
        const std::size_t mask = grown.size() - 1;
        for (std::uint64_t old : FIdSlots) {
            if (old == kNoId)
                continue;
            std::size_t i = std::size_t(old >> 32) & mask;
            while (grown[i] != kNoId)
                i = (i + 1) & mask;
            grown[i] = old;
        }
        FIdSlots.swap(grown);
    }
    const std::size_t mask = FIdSlots.size() - 1;
    std::size_t i = std::uint32_t(hash) & mask;
    while (FIdSlots[i] != kNoId)
        i = (i + 1) & mask;
    FIdSlots[i] = SlotOf(id, hash);
    ++FTableCount;
}

// Makes the memo describe this state's lists and returns true if it already did. Entries it has to
// take anew get the id kNone, so the caller must go on to InternMemo after a false result to give
// them ids.
bool TQxLineStateCache::MemoTake(const TStyle &state)
{
    // The part shared stays with its ids and hashes; the rest is taken anew.
    auto take = [](auto &memo, const auto &list, auto same, auto value, auto hash) {
        const std::size_t size = std::size_t(list.size());
        const std::size_t common = std::min(size, memo.Values.size());
        std::size_t k = 0;
        while (k < common && same(memo.Values[k], list.at(qsizetype(k))))
            ++k;
        // Both lengths must match. A new list that is only the start of the old one has k == size,
        // but the memo still has to be cut and the answer is false.
        if (k == size && k == memo.Values.size())
            return true;
        memo.Values.resize(k);
        memo.Ids.resize(k);
        memo.Hashes.resize(k);
        for (std::size_t i = k; i < size; ++i) {
            memo.Values.push_back(value(list.at(qsizetype(i))));
            // Each hash covers the items up to and including its own, so a changed top costs only
            // the items above the shared part. Going from A B C to A B D keeps two entries and
            // continues from the hash of B.
            std::size_t h = i ? memo.Hashes[i - 1] : std::size_t(0x51ED270B);
            hash(h, memo.Values.back());
            memo.Hashes.push_back(h);
            memo.Ids.push_back(kNone);
        }
        return false;
    };
    // Both lists are taken before the results are combined. Putting the second call behind &&
    // would skip it when the nodes differ and leave old regions in the memo.
    const bool sameNodes = take(
        FMemoNodes, state.FoldNodes, [this](const TMemoNode &m, const TNodeStyle &n) { return SameMemoNode(m, n); },
        [this](const TNodeStyle &n) {
            return TMemoNode{n.NodeIndex, n.FirstLine, n.OpenLine, n.LastLine, n.Depth, TagNumber(n.TagName)};
        },
        [](std::size_t &h, const TMemoNode &m) {
            Mix(h, std::size_t(m.NodeIndex));
            Mix(h, std::size_t(m.FirstLine));
            Mix(h, std::size_t(m.OpenLine));
            Mix(h, std::size_t(m.LastLine));
            Mix(h, std::size_t(m.Depth));
            Mix(h, std::size_t(m.Tag));
        });
    const bool sameRegions = take(
        FMemoRegions, state.Regions,
        [](const TRegionLines &m, const TRegionLines &r) { return m.FirstLine == r.FirstLine && m.LastLine == r.LastLine; },
        [](const TRegionLines &r) { return r; },
        [](std::size_t &h, const TRegionLines &r) {
            Mix(h, std::size_t(r.FirstLine));
            Mix(h, std::size_t(r.LastLine));
        });
    return sameNodes && sameRegions;
}

// Tells whether a kept state equals the given fields plus the memo's lists. Comparing ids of chain
// items lets it stop early, since two chains that meet at one item are the same from there down.
bool TQxLineStateCache::HeldAsMemo(std::uint32_t id, std::uint32_t fields) const
{
    const TKept &at = FKept[id];
    if (at.Fields != fields || at.NodeCount != FMemoNodes.Values.size() || at.RegionCount != FMemoRegions.Values.size())
        return false;
    // From the top down, up to an item the memo holds as the same kept one:
    // the chain under it is the memo's part under it.
    std::uint32_t k = at.Nodes;
    for (std::size_t i = at.NodeCount; i > 0 && FMemoNodes.Ids[i - 1] != k; --i) {
        const TKeptNode &n = FNodes[k];
        const TMemoNode &m = FMemoNodes.Values[i - 1];
        if (n.FirstLine != m.FirstLine || n.OpenLine != m.OpenLine || n.LastLine != m.LastLine)
            return false;
        const TNodeSmall small = UnpackSmall(n.Small);
        if (small.NodeIndex != m.NodeIndex || small.Depth != m.Depth || small.Tag != m.Tag)
            return false;
        k = n.Below;
    }
    k = at.Regions;
    for (std::size_t i = at.RegionCount; i > 0 && FMemoRegions.Ids[i - 1] != k; --i) {
        const TKeptRegion &r = FRegions[k];
        const TRegionLines &m = FMemoRegions.Values[i - 1];
        if (r.FirstLine != m.FirstLine || r.LastLine != m.LastLine)
            return false;
        k = r.Below;
    }
    return true;
}

// Gives the memo the chain ids of a state just found equal to it, stopping where the two already
// share an item. Call it only after HeldAsMemo has returned true, because it relies on the lengths
// matching.
void TQxLineStateCache::MemoIdsFrom(std::uint32_t id)
{
    const TKept &at = FKept[id];
    std::uint32_t k = at.Nodes;
    for (std::size_t i = at.NodeCount; i > 0 && FMemoNodes.Ids[i - 1] != k; --i) {
        FMemoNodes.Ids[i - 1] = k;
        k = FNodes[k].Below;
    }
    k = at.Regions;
    for (std::size_t i = at.RegionCount; i > 0 && FMemoRegions.Ids[i - 1] != k; --i) {
        FMemoRegions.Ids[i - 1] = k;
        k = FRegions[k].Below;
    }
}

// Finds or keeps the state made of these fields and the memo's lists. It tries the line's old id,
// then the id of the line in front, then the recent ones, and otherwise adds a new state. Each way
// out leaves the memo with ids for its items and FMemoId naming the result.
std::uint32_t TQxLineStateCache::InternMemo(std::uint32_t fields, std::uint32_t slot, std::uint32_t before)
{
    for (const std::uint32_t id : {slot, before}) {
        if (id && HeldAsMemo(id, fields)) {
            MemoIdsFrom(id);
            return FMemoId = id;
        }
    }
    // Built from hashes already at hand, so its cost does not grow with the length of the lists.
    std::size_t h = FFieldHashes[fields];
    Mix(h, FMemoNodes.Values.size());
    Mix(h, FMemoNodes.Hash());
    Mix(h, FMemoRegions.Values.size());
    Mix(h, FMemoRegions.Hash());
    const std::uint32_t low = std::uint32_t(h);
    const std::uint64_t *set = FRecent + RecentSet(h, kRecentSets) * kWays;
    for (std::size_t w = 0; w < kWays; ++w) {
        const std::uint64_t recent = set[w];
        if (recent != kNoId && std::uint32_t(recent >> 32) == low && HeldAsMemo(std::uint32_t(recent), fields)) {
            MemoIdsFrom(std::uint32_t(recent));
            return FMemoId = std::uint32_t(recent);
        }
    }
    // A new state: its chains grow from the items already kept.
    for (std::size_t i = 0; i < FMemoNodes.Ids.size(); ++i) {
        if (FMemoNodes.Ids[i] != kNone)
            continue;
        const TMemoNode &m = FMemoNodes.Values[i];
        FNodes.push_back(TKeptNode{m.FirstLine, m.OpenLine, m.LastLine, PackSmall(m.NodeIndex, m.Depth, m.Tag),
                                   i ? FMemoNodes.Ids[i - 1] : kNone});
        FMemoNodes.Ids[i] = std::uint32_t(FNodes.size() - 1);
    }
    for (std::size_t i = 0; i < FMemoRegions.Ids.size(); ++i) {
        if (FMemoRegions.Ids[i] != kNone)
            continue;
        const TRegionLines &m = FMemoRegions.Values[i];
        FRegions.push_back(TKeptRegion{m.FirstLine, m.LastLine, i ? FMemoRegions.Ids[i - 1] : kNone});
        FMemoRegions.Ids[i] = std::uint32_t(FRegions.size() - 1);
    }
    TKept at;
    at.Fields = fields;
    at.NodeCount = std::uint32_t(FMemoNodes.Values.size());
    at.RegionCount = std::uint32_t(FMemoRegions.Values.size());
    at.Nodes = at.NodeCount ? FMemoNodes.Ids.back() : kNone;
    at.Regions = at.RegionCount ? FMemoRegions.Ids.back() : kNone;
    FKept.push_back(at);
    const auto id = std::uint32_t(FKept.size() - 1);
    Remember(id, h, true);
    return FMemoId = id;
}

// Finds or adds a state without lists; the new entry is written with empty chains, so a state that
// has lists must go through InternMemo instead.
std::uint32_t TQxLineStateCache::Intern(const TStyle &state)
{
    const std::size_t h = HashOf(state);
    const std::uint32_t found = Find(state, h);
    if (found != kNone)
        return found;
    FKept.push_back(TKept{FieldsId(state), kNone, kNone, 0, 0});
    const auto id = std::uint32_t(FKept.size() - 1);
    Remember(id, h, false);
    return id;
}

void TQxLineStateCache::CompactWhenDue()
{
    // Live states are at most one a line; this many more leaves each copy
    // paid for by as many states added since the last one.
    if (FKept.size() > 2 * (FStates.size() + 1) + 65536)
        Compact();
}

// Copies the states that lines still refer to into new storage and renumbers them. Ids of lines
// marked unknown or reusable are carried over too, since a later store compares with them. FFields
// and the tag names stay as they are, so the numbers that refer to those remain right.
void TQxLineStateCache::Compact()
{
    TChunked<TKept> kept;
    TChunked<TKeptNode> nodes;
    TChunked<TKeptRegion> regions;
    std::vector<std::uint32_t> ids(FKept.size(), kNone);
    std::vector<std::uint32_t> nodeIds(FNodes.size(), kNone);
    std::vector<std::uint32_t> regionIds(FRegions.size(), kNone);
    // A chain is copied from the first of its nodes copied already (shared
    // with a state copied before) up to its top.
    // The wide parts of the nodes copied are copied with them.
    std::vector<TNodeSmall> wide;
    auto copyChain = [this, &wide](auto &from, auto &to, std::vector<std::uint32_t> &map, std::uint32_t top) {
        FPath.clear();
        // Collects the items not copied yet, from the top down. The loop below goes through them
        // in reverse, so that the new number of the item underneath is known when Below is
        // rewritten.
        for (std::uint32_t k = top; k != kNone && map[k] == kNone; k = from[k].Below)
            FPath.push_back(k);
        for (auto it = FPath.rbegin(); it != FPath.rend(); ++it) {
            auto item = from[*it];
            if (item.Below != kNone)
                item.Below = map[item.Below];
            if constexpr (std::is_same_v<decltype(item), TKeptNode>) {
                if (item.Small & kWideNode) {
                    // Small holds a position in FWideNodes here, and that position changes with
                    // the copy.
                    wide.push_back(FWideNodes[item.Small & ~kWideNode]);
                    item.Small = kWideNode | std::uint32_t(wide.size() - 1);
                }
            }
            to.push_back(item);
            map[*it] = std::uint32_t(to.size() - 1);
        }
        return top == kNone ? kNone : map[top];
    };
    kept.push_back(FKept[0]);
    ids[0] = 0;
    for (std::size_t line = 0; line < FStates.size(); ++line) {
        std::uint32_t &id = FStates[line];
        if (ids[id] == kNone) {
            TKept at = FKept[id];
            at.Nodes = copyChain(FNodes, nodes, nodeIds, at.Nodes);
            at.Regions = copyChain(FRegions, regions, regionIds, at.Regions);
            kept.push_back(at);
            ids[id] = std::uint32_t(kept.size() - 1);
        }
        // Lines with the same old id share one copy: the first makes it and the others only pick
        // up its new number.
        id = ids[id];
    }
    std::swap(FKept, kept);
    std::swap(FNodes, nodes);
    FWideNodes.swap(wide);
    std::swap(FRegions, regions);
    // The table, the recent set and the memo hold old ids, so they are emptied once the new
    // storage is in place.
    FIdSlots.assign(16, kNoId);
    FTableCount = 0;
    ClearRecent();
    FMemoNodes.Clear();
    FMemoRegions.Clear();
    FMemoId = kNone;
    for (std::uint32_t id = 0; id < FKept.size(); ++id) {
        const TKept &at = FKept[id];
        // Only states without lists are filed again. Those with lists can still be matched through
        // the ids of the line itself and the line in front.
        if (!at.NodeCount && !at.RegionCount)
            Remember(id, HashOf(Held(id)), false);
    }
}

std::size_t TQxLineStateCache::RunAfter(int line) const
{
    // Scans mostly ask about the same run or the next one.
    const std::size_t n = FRuns.size();
    if (FHint < n && FRuns[FHint].End > line && (FHint == 0 || FRuns[FHint - 1].End <= line))
        return FHint;
    if (FHint >= n && (n == 0 || FRuns[n - 1].End <= line))
        return n;  // behind every run, as a scan that extends the last one
    if (FHint + 1 < n && FRuns[FHint + 1].End > line && FRuns[FHint].End <= line)
        return ++FHint;
    const auto it = std::upper_bound(FRuns.begin(), FRuns.end(), line,
                                     [](int l, const TRun &r) { return l < r.End; });
    FHint = std::size_t(it - FRuns.begin());
    return FHint;
}

void TQxLineStateCache::MergeAround(std::size_t from, std::size_t to)
{
    // Joins touching runs with the same mark among from - 1 .. to.
    std::size_t i = from > 0 ? from - 1 : 0;
    std::size_t last = std::min(to + 1, FRuns.size());
    while (i + 1 < last) {
        TRun &a = FRuns[i];
        const TRun &b = FRuns[i + 1];
        if (a.End == b.First && a.Mark == b.Mark) {
            a.End = b.End;
            FRuns.erase(FRuns.begin() + std::ptrdiff_t(i) + 1);
            --last;
        } else {
            ++i;
        }
    }
    // Indexes may have shifted, so the hint starts over.
    FHint = 0;
}

// Gives lines first up to but not including end one mark, cutting the runs that overlap them. Runs
// stay sorted and do not overlap, and TMark::None is stored as a gap rather than as a run. The
// range is clamped to the current line count, so callers that change the count must mind the
// order.
void TQxLineStateCache::Mark(int first, int end, TMark mark)
{
    first = std::max(0, first);
    end = std::min(end, Count());
    if (first >= end)
        return;
    const std::size_t lo = RunAfter(first);
    // A store right behind a valid run only makes it longer.
    if (mark == TMark::Valid && lo > 0 && FRuns[lo - 1].End == first && FRuns[lo - 1].Mark == TMark::Valid
        && (lo == FRuns.size() || FRuns[lo].First >= end)) {
        FRuns[lo - 1].End = end;
        if (lo < FRuns.size() && FRuns[lo].First == end && FRuns[lo].Mark == TMark::Valid)
            MergeAround(lo, lo);
        return;
    }
    // Runs lo up to hi, exclusive, overlap the range and are replaced by at most three parts.
    std::size_t hi = lo;
    while (hi < FRuns.size() && FRuns[hi].First < end)
        ++hi;
    TRun parts[3];
    int count = 0;
    if (lo < hi && FRuns[lo].First < first)
        parts[count++] = {FRuns[lo].First, first, FRuns[lo].Mark};
    if (mark != TMark::None)
        parts[count++] = {first, end, mark};
    if (lo < hi && FRuns[hi - 1].End > end)
        parts[count++] = {end, FRuns[hi - 1].End, FRuns[hi - 1].Mark};
    const auto at = FRuns.begin() + std::ptrdiff_t(lo);
    FRuns.erase(at, FRuns.begin() + std::ptrdiff_t(hi));
    FRuns.insert(FRuns.begin() + std::ptrdiff_t(lo), parts, parts + count);
    MergeAround(lo, lo + std::size_t(count));
}

void TQxLineStateCache::Resize(int lineCount)
{
    lineCount = std::max(0, lineCount);
    // Must come before the resize: Mark clamps to Count(), so afterwards it could no longer reach
    // the runs past the new end.
    if (lineCount < Count())
        Mark(lineCount, Count(), TMark::None);
    FStates.resize(std::size_t(lineCount));
}

void TQxLineStateCache::Clear()
{
    FStates.clear();
    FRuns.clear();
    FHint = 0;
    // No entry refers to a state any more: the states that only edits long
    // gone used are dropped.
    ResetDistinct();
}

bool TQxLineStateCache::IsValid(int line) const
{
    // A scan asks about the line it is about to store, behind every run.
    if (line < 0 || line >= Count() || line >= KnownEnd())
        return false;
    const std::size_t i = RunAfter(line);
    // The run found can begin behind the line, in which case the line lies in a gap.
    return i < FRuns.size() && FRuns[i].First <= line && FRuns[i].Mark == TMark::Valid;
}

// True for reusable lines as well as valid ones.
bool TQxLineStateCache::IsKnown(int line) const
{
    if (line < 0 || line >= Count())
        return false;
    const std::size_t i = RunAfter(line);
    return i < FRuns.size() && FRuns[i].First <= line;
}

// On false the caller's state is left untouched.
bool TQxLineStateCache::GetCachedStyle(int line, TStyle &state) const
{
    if (!IsValid(line))
        return false;
    state = Held(FStates[std::size_t(line)]);
    state.Valid = true;
    return true;
}

// Ignores the marks, so the result may be stale; GetCachedStyle is the one that checks.
TStyle TQxLineStateCache::Entry(int line) const
{
    if (line < 0 || line >= Count())
        return TStyle();
    return Held(FStates[std::size_t(line)]);
}

// The end is exclusive. For a line that is not valid the line itself comes back, which reads as an
// empty run.
int TQxLineStateCache::ValidRunEnd(int line) const
{
    if (line < 0 || line >= Count())
        return line;
    const std::size_t i = RunAfter(line);
    if (i < FRuns.size() && FRuns[i].First <= line && FRuns[i].Mark == TMark::Valid)
        return std::min(FRuns[i].End, Count());
    return line;
}

// Records the state a line ends in, marks the line valid and settles what happens to the reusable
// lines right behind it. The cache grows to lineCount if it is shorter but is not shrunk here; a
// line outside it is ignored.
void TQxLineStateCache::StoreStyle(int line, const TStyle &state, int lineCount)
{
    if (Count() < lineCount)
        Resize(lineCount);
    if (line < 0 || line >= Count())
        return;
    // Held states all have Valid set, and are compared with it set; a scan
    // that went on from a held state has it set already.
    if (!state.Valid) {
        TStyle marked = state;
        marked.Valid = true;
        StoreStyle(line, marked, lineCount);
        return;
    }
    // Has to run before any id is read below, because compacting renumbers them and a copy such as
    // was would then name another state.
    CompactWhenDue();
    std::uint32_t &slot = FStates[std::size_t(line)];
    // Saved before slot is overwritten, since the choice at the end depends on what this line held
    // before.
    const std::uint32_t was = slot;
    // Neighbouring lines mostly end in the same state: the entry's own old
    // state and the one in front are tried before the table.
    const std::uint32_t before = line > 0 ? FStates[std::size_t(line) - 1] : 0;
    if (!state.FoldNodes.isEmpty() || !state.Regions.isEmpty()) {
        // A fold scan's states: matched through the memo of the last one,
        // their other fields mostly those of the line in front.
        const std::uint32_t near = FKept[before].Fields;
        const std::uint32_t fields = SameFields(FFields[near], state) ? near : FieldsId(state);
        // Lists the same as the last such state's, with its fields: that state.
        if (MemoTake(state) && FMemoId != kNone && FKept[FMemoId].Fields == fields)
            slot = FMemoId;
        else
            slot = InternMemo(fields, slot, before);
    } else if (!(slot && HeldEquals(slot, state))) {
        if (before && HeldEquals(before, state))
            slot = before;
        else
            slot = Intern(state);
    }
    // A scan from the top extends the last run, with nothing behind it.
    if (!FRuns.empty() && FRuns.back().End == line && FRuns.back().Mark == TMark::Valid) {
        FRuns.back().End = line + 1;
        return;
    }
    Mark(line, line + 1, TMark::Valid);
    // The run of reusable entries behind this one.
    const int next = line + 1;
    const std::size_t i = RunAfter(next);
    // Only a reusable run that starts exactly at the next line was computed from this one. Behind
    // a gap, the decision waits until the line in front of that run is stored.
    if (i >= FRuns.size() || FRuns[i].First != next || FRuns[i].Mark != TMark::Reusable)
        return;
    const int end = FRuns[i].End;
    // They were computed from the old value: with the same value and the same
    // text they are right again; otherwise no longer usable.
    if (HeldSameOpen(was, state)) {
        Mark(next, end, TMark::Valid);
        Revalidated += std::int64_t(end - next);
    } else {
        Mark(next, end, TMark::None);
    }
}

// Only the marks go. The ids stay in FStates, so storing the same states again matches them
// without a table lookup.
void TQxLineStateCache::InvalidateAllStyles()
{
    FRuns.clear();
    FHint = 0;
}

void TQxLineStateCache::InvalidateStylesFrom(int line)
{
    Mark(std::max(0, line), Count(), TMark::None);
}

// Makes the edited lines unknown and keeps the lines behind as candidates. The edited lines hold
// on to their old ids, which StoreStyle needs to judge those candidates.
void TQxLineStateCache::LinesEdited(int first, int last)
{
    first = std::max(0, first);
    last = std::max(first, last);
    Mark(first, last + 1, TMark::None);
    // Every valid entry behind the edited lines becomes reusable.
    const std::size_t from = RunAfter(last + 1);
    for (std::size_t i = from; i < FRuns.size(); ++i)
        FRuns[i].Mark = TMark::Reusable;
    // Runs that were valid and reusable side by side now carry the same mark and can be joined.
    MergeAround(from, FRuns.size());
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
    // The runs behind move down; one that spans the place is split.
    for (std::size_t i = RunAfter(line); i < FRuns.size(); ++i) {
        TRun &r = FRuns[i];
        if (r.First < line) {
            const TRun tail{line + count, r.End + count, r.Mark};
            // r is finished with before the insert, which may move the runs in memory. The extra
            // step past the tail keeps it from being shifted twice.
            r.End = line;
            FRuns.insert(FRuns.begin() + std::ptrdiff_t(i) + 1, tail);
            ++i;
            continue;
        }
        r.First += count;
        r.End += count;
    }
    FHint = 0;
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
    // Cleared while the old count still holds, so that no run overlaps the removed lines when
    // those behind are moved up.
    Mark(line, end, TMark::None);
    const std::size_t from = RunAfter(line);
    for (std::size_t i = from; i < FRuns.size(); ++i) {
        FRuns[i].First -= end - line;
        FRuns[i].End -= end - line;
    }
    MergeAround(from, from);
    FStates.erase(std::size_t(line), std::size_t(end));
    if (line > 0)
        FStates[std::size_t(line - 1)] = last;
    // With nothing in front, the first line is scanned again and the rest
    // hold as long as it ends as it did.
    LinesEdited(std::max(0, line - 1), std::max(0, line - 1));
}

int TQxLineStateCache::LastValidAtOrBefore(int line) const
{
    const int last = std::min(line, Count() - 1);
    if (last < 0)
        return -1;
    std::size_t i = RunAfter(last);
    if (i < FRuns.size() && FRuns[i].First <= last && FRuns[i].Mark == TMark::Valid)
        return last;
    while (i > 0) {
        --i;
        if (FRuns[i].Mark == TMark::Valid)
            return FRuns[i].End - 1;
    }
    return -1;
}

} // namespace qx

#pragma once

#include "platform/BulkBlock.h"
#include "text/QxGapVector.h"
#include "syntax/QxMemoStyles.h"

#include <QHash>

#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace qx {

// The lexer state at the start of line 0: nothing open. TagGroup is the one
// field a reset keeps, so callers that reset a live state use ResetStyle.
TStyle ResetStyleValue();
void ResetStyle(TStyle &state);

// Deep copy (QList members copy on write, so a plain assignment is enough;
// the name is kept for callers that expect it).
inline void CopyStyle(const TStyle &source, TStyle &dest) { dest = source; }

// True when two states describe the same open constructs. The cache flag and
// the per-token flags are left out: they say nothing about what is open.
bool SameOpenState(const TStyle &a, const TStyle &b);

// The per-line state cache of one control. Entry n holds the state after line
// n (the start state of line n + 1); its Valid flag says whether it was
// computed since the last invalidation. Invalidating keeps the stale data,
// which the fold code still reads.
//
// Besides the plain invalidation calls the cache takes in-place edits
// (LinesEdited). After one, the entries behind the edited lines are
// "reusable": their data was computed from the same text, so once the state
// at the end of the last edited line is stored with the same value as before,
// they are valid again without a rescan.
class TQxLineStateCache
{
public:
    int Count() const { return int(FStates.size()); }
    TQxLineStateCache();
    TQxLineStateCache(const TQxLineStateCache &) = delete;
    TQxLineStateCache &operator=(const TQxLineStateCache &) = delete;
    // Grows or shrinks to lineCount entries; new entries are invalid.
    void Resize(int lineCount);
    void Clear();

    bool IsValid(int line) const;
    // Valid, or reusable behind an edit: the line was scanned with its
    // present text.
    bool IsKnown(int line) const;
    // True and a copy of entry line when it exists and is valid.
    bool GetCachedStyle(int line, TStyle &state) const;
    // The entry whatever its flag (the stale value of an invalid one); the
    // reset state beyond the end. Its Valid field is not kept up to date:
    // ask IsValid.
    TStyle Entry(int line) const;
    // One past the last line of the run of valid entries that holds line
    // (line itself when it is not valid).
    int ValidRunEnd(int line) const;
    // Grows to lineCount when shorter, then stores a copy and sets Valid. A
    // value equal to the stale one revalidates the reusable entries behind it.
    void StoreStyle(int line, const TStyle &state, int lineCount);

    void InvalidateAllStyles();
    // Clears Valid on entry line (negative: 0) and all after it.
    void InvalidateStylesFrom(int line);
    // The text of lines first..last changed in place (no line count change):
    // invalidates from first and marks the valid entries after last reusable.
    void LinesEdited(int first, int last);
    // Lines inserted or removed at line: entries move with their lines and
    // everything from the line before on is invalid. The entries behind are
    // reusable: they come back without a scan once the state in front of
    // their lines is found to be what it was before.
    void LinesInserted(int line, int count);
    void LinesRemoved(int line, int count);

    // Nearest valid entry at or before line, -1 when none.
    int LastValidAtOrBefore(int line) const;
    // One past the last entry computed since the last whole invalidation,
    // valid or reusable (0: none): the lines behind were never scanned.
    int KnownEnd() const { return FRuns.empty() ? 0 : FRuns.back().End; }
    // Every entry is valid.
    bool AllValid() const
    {
        return FRuns.size() == 1 && FRuns[0].First == 0 && FRuns[0].End >= Count() && FRuns[0].Mark == TMark::Valid;
    }

    // How many entries the last stores made valid again without a scan.
    std::int64_t Revalidated = 0;
    // Distinct states held (each stored once, whatever the number of lines).
    int DistinctStates() const { return int(FKept.size()); }

private:
    static std::size_t HashOf(const TStyle &state);
    // The id of a state without fold lists equal to `state` (Valid set),
    // added when new.
    std::uint32_t Intern(const TStyle &state);
    // The kept state of id as a whole state.
    TStyle Held(std::uint32_t id) const;
    // The kept state of id equals state (all fields, or only those that say
    // what is open).
    bool HeldEquals(std::uint32_t id, const TStyle &state) const;
    bool HeldSameOpen(std::uint32_t id, const TStyle &state) const;
    bool HeldListsEqual(std::uint32_t id, const TStyle &state) const;
    void ResetDistinct();

    // Append-only storage in chunks that grow eightfold: nothing already
    // kept moves or is copied as it grows, a small text takes little, and
    // the chunks of a big one soon are bulk blocks on huge pages, so that
    // filling them (a state every few lines with folding on) costs a page
    // fault for every 2 MiB rather than for every 4 KiB. T must be
    // trivially copyable; the slots are raw until written.
    template <typename T>
    class TChunked
    {
    public:
        std::size_t size() const { return FSize; }
        T &operator[](std::size_t i) { return At(i); }
        const T &operator[](std::size_t i) const { return const_cast<TChunked *>(this)->At(i); }
        void push_back(const T &value)
        {
            if (FSize == FCapacity)
                Grow();
            At(FSize) = value;
            ++FSize;
        }
        void clear()
        {
            FChunks.clear();
            FSize = FCapacity = 0;
        }

    private:
        static_assert(std::is_trivially_copyable_v<T>);
        // Chunk k has kFirst * 8^k slots and starts at slot kFirst * (8^k - 1) / 7.
        static constexpr std::size_t kFirst = 256;
        static std::size_t ChunkStart(int k) { return kFirst * (((std::size_t(1) << (3 * k)) - 1) / 7); }
        T &At(std::size_t i)
        {
            const int k = (std::bit_width(7 * (i / kFirst) + 1) - 1) / 3;
            return FChunks[std::size_t(k)].Slots[i - ChunkStart(k)];
        }
        struct TChunk
        {
            std::unique_ptr<T[]> Small;
            std::unique_ptr<platform::TBulkBlock> Bulk;
            T *Slots = nullptr;
        };
        void Grow()
        {
            const std::size_t room = kFirst << (3 * FChunks.size());
            TChunk chunk;
            if (room * sizeof(T) >= platform::TBulkBlock::HugePage) {
                chunk.Bulk = std::make_unique<platform::TBulkBlock>(room * sizeof(T));
                chunk.Slots = static_cast<T *>(chunk.Bulk->Data());
            } else {
                chunk.Small.reset(new T[room]);
                chunk.Slots = chunk.Small.get();
            }
            FChunks.push_back(std::move(chunk));
            FCapacity += room;
        }
        std::vector<TChunk> FChunks;
        std::size_t FSize = 0, FCapacity = 0;
    };

    // Lines mostly share a handful of states: each distinct state is kept
    // once and a line holds the id of its own. Id 0 is the fresh entry.
    // With folding on, states carry line numbers and are mostly distinct
    // (one every few lines): a kept state is then a small record. Its
    // fields other than the fold lists are a handful of distinct values,
    // kept once in FFields; its fold nodes and regions are stacks kept as
    // chains from the top down, and a state shares the bottom of its stacks
    // with the last state stored with any (the one in front, mostly), so
    // that a new state mostly adds one node, not copies of all of them.
    // The ids are found through an open-addressing table over the hashes,
    // so growing it never reads the states again.
    static constexpr std::uint32_t kNone = ~std::uint32_t(0);
    struct TKept
    {
        std::uint32_t Fields, Nodes, Regions, NodeCount, RegionCount;  // Nodes, Regions: top (kNone: none)
    };
    // A fold node as kept: its tag name by number (0: none), Below the
    // node under it. A new state mostly adds a node, so a node is 20 bytes:
    // its rule, depth and tag share one word (TNodeSmall) where they fit,
    // which they do but in odd files; else the word numbers an entry of
    // FWideNodes.
    struct TKeptNode
    {
        int FirstLine, OpenLine, LastLine;
        std::uint32_t Small, Below;
    };
    struct TNodeSmall
    {
        int NodeIndex, Depth;
        std::uint32_t Tag;
    };
    static constexpr std::uint32_t kWideNode = 0x80000000u;
    std::vector<TNodeSmall> FWideNodes;
    std::uint32_t PackSmall(int nodeIndex, int depth, std::uint32_t tag);
    TNodeSmall UnpackSmall(std::uint32_t small) const
    {
        if (small & kWideNode)
            return FWideNodes[small & ~kWideNode];
        // Rule in 10 bits, depth + 512 in 10, tag in 11.
        return TNodeSmall{int(small & 0x3FF), int((small >> 10) & 0x3FF) - 512, small >> 20};
    }
    struct TKeptRegion
    {
        int FirstLine, LastLine;
        std::uint32_t Below;
    };
    TChunked<TKept> FKept;  // by id
    TChunked<TKeptNode> FNodes;
    TChunked<TKeptRegion> FRegions;
    std::vector<TStyle> FFields;  // the other fields, both lists empty
    std::vector<std::size_t> FFieldHashes;  // FieldsHash of each
    QMultiHash<std::size_t, std::uint32_t> FFieldIds;
    std::uint32_t FLastFields = 0;
    std::uint32_t FieldsId(const TStyle &state);
    std::vector<std::uint32_t> FPath;  // scratch: a chain from the top down
    bool SameNode(const TKeptNode &k, const TNodeStyle &n) const
    {
        if (k.FirstLine != n.FirstLine || k.OpenLine != n.OpenLine || k.LastLine != n.LastLine)
            return false;
        const TNodeSmall small = UnpackSmall(k.Small);
        return small.NodeIndex == n.NodeIndex && small.Depth == n.Depth
            && (small.Tag == 0 ? n.TagName.isEmpty() : FTagNames.at(small.Tag) == n.TagName);
    }
    QStringList FTagNames;  // by number; 0 is the empty name
    QHash<QString, std::uint32_t> FTagNumbers;
    std::uint32_t TagNumber(const QString &name);
    // The states without fold lists (a handful, met again and again all
    // over the text) are found through an open-addressing table: a power
    // of two of slots, kNoId when free, else an id in the low half and the
    // low half of its hash in the high one, so that a probe compares the
    // hash without reading the state and growing places ids from the slots.
    std::vector<std::uint64_t> FIdSlots;
    std::size_t FTableCount = 0;
    static constexpr std::uint64_t kNoId = ~std::uint64_t(0);
    static std::uint64_t SlotOf(std::uint32_t id, std::size_t hash)
    {
        return std::uint64_t(std::uint32_t(hash)) << 32 | id;
    }
    // A state with fold lists carries line numbers: it is mostly new, and
    // where it is not, it is one of the states stored shortly before (a
    // region closed again, the line rescanned). Those are found in a small
    // cache of the recent ones, sets of kWays slots by hash, rather than in
    // a table over all of them, which grew with the text and was read at
    // random. What this misses is kept twice; Compact bounds that.
    static constexpr std::size_t kRecentSets = 256, kWays = 4;
    std::uint64_t FRecent[kRecentSets * kWays];
    std::uint8_t FRecentNext[kRecentSets];
    void ClearRecent();
    // The id of a kept state without fold lists equal to state found in
    // the table, kNone when none.
    std::uint32_t Find(const TStyle &state, std::size_t hash) const;

    // The fold lists of the last state stored with any, level by level from
    // the bottom: each item's values, the kept item it is (kNone while not
    // kept yet) and a hash of the stack up to it. A fold scan's next line
    // mostly holds the same stacks, or ones changed at the top: compared
    // with these, a state's lists are hashed only where they differ, a kept
    // state is matched by the ids of its items where they are the same, and
    // a new state's chains grow from the kept items of the part shared.
    // Each Ids[i] heads a kept chain equal to Values[0..i].
    struct TMemoNode
    {
        int NodeIndex, FirstLine, OpenLine, LastLine, Depth;
        std::uint32_t Tag;
    };
    template <typename Value>
    struct TMemo
    {
        std::vector<Value> Values;
        std::vector<std::uint32_t> Ids;
        std::vector<std::size_t> Hashes;
        void Clear()
        {
            Values.clear();
            Ids.clear();
            Hashes.clear();
        }
        std::size_t Hash() const { return Hashes.empty() ? 0 : Hashes.back(); }
    };
    TMemo<TMemoNode> FMemoNodes;
    TMemo<TRegionLines> FMemoRegions;
    bool SameMemoNode(const TMemoNode &m, const TNodeStyle &n) const
    {
        return m.FirstLine == n.FirstLine && m.OpenLine == n.OpenLine && m.LastLine == n.LastLine
            && m.NodeIndex == n.NodeIndex && m.Depth == n.Depth
            && (m.Tag == 0 ? n.TagName.isEmpty() : FTagNames.at(m.Tag) == n.TagName);
    }
    // The memo takes state's lists, keeping the part it shares with them;
    // true when they are the lists it held.
    bool MemoTake(const TStyle &state);
    // The kept state whose lists the memo holds (kNone: none yet).
    std::uint32_t FMemoId = kNone;
    // The kept state id holds the fields `fields` and the lists of the memo.
    bool HeldAsMemo(std::uint32_t id, std::uint32_t fields) const;
    // The memo's items not kept yet take their ids from the chains of id.
    void MemoIdsFrom(std::uint32_t id);
    // The id of a kept state with the fields `fields` and the memo's lists:
    // slot or before where they hold it, else one stored shortly before,
    // else a new one.
    std::uint32_t InternMemo(std::uint32_t fields, std::uint32_t slot, std::uint32_t before);
    void Remember(std::uint32_t id, std::size_t hash, bool lists);
    // With many more states kept than there are lines (states no line
    // holds any more, or held twice), the kept states are copied afresh,
    // only those the lines hold.
    void CompactWhenDue();
    void Compact();
    TQxGapVector<std::uint32_t> FStates;

    // The valid and the reusable entries as runs of lines: states are
    // computed from a known line onwards and edits make everything behind
    // them reusable at once, so a document of millions of lines has a
    // handful of runs, and an edit or a store touches runs, never lines.
    enum class TMark : std::uint8_t { None, Valid, Reusable };
    struct TRun
    {
        int First, End;  // lines First..End - 1
        TMark Mark;
    };
    // Sorted, disjoint, never None, neighbours with the same mark merged.
    std::vector<TRun> FRuns;
    mutable std::size_t FHint = 0;
    // The index of the first run that ends after line (FRuns.size(): none).
    std::size_t RunAfter(int line) const;
    // Lines first..end - 1 get mark.
    void Mark(int first, int end, TMark mark);
    void MergeAround(std::size_t from, std::size_t to);
};

} // namespace qx

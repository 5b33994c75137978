#include "workspace/SpotStore.h"

#include "platform/BulkBlock.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qx {

namespace {

static_assert(std::is_trivially_copyable_v<TQxHitSpot>);
static_assert(sizeof(TQxShortSpot) == 12);

// A search with few hits takes little; blocks grow to a huge page as hits come.
constexpr size_t FirstBlockBytes = size_t(64) << 10;

} // namespace

TQxSpotList TQxSpotStore::Keep(const std::vector<TQxHitSpot> &spots)
{
    if (spots.empty())
        return {};
    // Hits of one length, on lines in the first 4 GiB, are kept short.
    const TQxHitSpot &first = spots.front();
    const bool brief = std::all_of(spots.begin(), spots.end(), [&first](const TQxHitSpot &spot) {
        return spot.Length == first.Length && spot.Replaced == first.Replaced && spot.Where >= 0
            && spot.Where <= qint64(std::numeric_limits<quint32>::max());
    });
    const size_t bytes = spots.size() * (brief ? sizeof(TQxShortSpot) : sizeof(TQxHitSpot));
    void *at = Room(bytes);
    if (!brief) {
        std::memcpy(at, spots.data(), bytes);
        return TQxSpotList(static_cast<const TQxHitSpot *>(at), spots.size(), FBlock);
    }
    auto *out = static_cast<TQxShortSpot *>(at);
    for (const TQxHitSpot &spot : spots)
        *out++ = TQxShortSpot{quint32(spot.Where), spot.Line, spot.Column};
    return TQxSpotList(static_cast<const TQxShortSpot *>(at), spots.size(), first.Length, first.Replaced, FBlock);
}

void *TQxSpotStore::Room(size_t bytes)
{
    // Runs start on eight bytes, as a TQxHitSpot must.
    FUsed = (FUsed + 7) & ~size_t(7);
    if (!FBlock || FUsed + bytes > FBlock->Size()) {
        // The rest of a block too small for this file is left unused: lists
        // are single runs, and a file's share is small beside a block.
        FNextBytes = std::clamp(FNextBytes * 2, FirstBlockBytes, platform::TBulkBlock::HugePage);
        FBlock = std::make_shared<platform::TBulkBlock>(std::max(FNextBytes, bytes));
        FUsed = 0;
    }
    void *at = static_cast<char *>(FBlock->Data()) + FUsed;
    FUsed += bytes;
    return at;
}

} // namespace qx

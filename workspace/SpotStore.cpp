#include "workspace/SpotStore.h"

#include "platform/BulkBlock.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qx {

namespace {

static_assert(std::is_trivially_copyable_v<TQxHitSpot>);

// A search with few hits takes little; blocks grow to a huge page as hits come.
constexpr size_t FirstBlockBytes = size_t(64) << 10;

} // namespace

TQxSpotList TQxSpotStore::Keep(const std::vector<TQxHitSpot> &spots)
{
    if (spots.empty())
        return {};
    const size_t capacity = FBlock ? FBlock->Size() / sizeof(TQxHitSpot) : 0;
    if (FUsed + spots.size() > capacity) {
        // The rest of a block too small for this file is left unused: lists
        // are single runs, and a file's share is small beside a block.
        FNextBytes = std::clamp(FNextBytes * 2, FirstBlockBytes, platform::TBulkBlock::HugePage);
        FBlock = std::make_shared<platform::TBulkBlock>(std::max(FNextBytes, spots.size() * sizeof(TQxHitSpot)));
        FUsed = 0;
    }
    auto *at = static_cast<TQxHitSpot *>(FBlock->Data()) + FUsed;
    std::memcpy(static_cast<void *>(at), spots.data(), spots.size() * sizeof(TQxHitSpot));
    FUsed += spots.size();
    return TQxSpotList(at, spots.size(), FBlock);
}

} // namespace qx

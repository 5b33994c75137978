#pragma once

// Room for the hits of many files, taken from the system a large block at a
// time. A search with millions of hits then faults in few pages, and the
// results tree lets them all go in a few calls when it is cleared.

#include "workspace/SpotList.h"

#include <memory>
#include <vector>

namespace qx {

namespace platform {
class TBulkBlock;
}

// Used by one thread; the lists it gives may go to any other.
class TQxSpotStore
{
public:
    // The hits of one file, copied into the store as one run.
    TQxSpotList Keep(const std::vector<TQxHitSpot> &spots);

private:
    // Room for `bytes` in the current block, or in a new one.
    void *Room(size_t bytes);

    std::shared_ptr<platform::TBulkBlock> FBlock;
    size_t FUsed = 0;      // bytes taken in FBlock
    size_t FNextBytes = 0; // the size of the next block
};

} // namespace qx

#include "platform/LargeLoadMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace qx::platform {

namespace {

constexpr qint64 kHugePage = qint64(2) << 20;
// Below this a load faults in few pages anyway.
constexpr qint64 kLargeLoad = qint64(16) << 20;
// Any limit set by hand ends glibc's own tuning of the two thresholds, so
// once the load is done they are left where that tuning takes them after
// large blocks come and go (its ceiling): blocks up to 32 MiB come from the
// heap, which gives memory back beyond 64 MiB free at its top.
constexpr int kMmapThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;
constexpr int kMmapMax = 65536;

} // namespace

TLargeLoadMemory::TLargeLoadMemory(qint64 bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    if (bytes < kLargeLoad || bytes > (qint64(1) << 40))
        return;
    // The room is grown at the heap's top (no separate mapping) and kept
    // there when given back, so the many small blocks of the load are cut
    // from it; the advice marks its pages for huge pages before any is
    // touched. The room itself takes no memory until written.
    mallopt(M_TRIM_THRESHOLD, int(std::min<qint64>(bytes + kHugePage, 1 << 30)));
    mallopt(M_MMAP_MAX, 0);
    void *room = std::malloc(size_t(bytes));
    mallopt(M_MMAP_MAX, kMmapMax);
    FActive = true;
    if (!room)
        return;
    const auto start = (reinterpret_cast<std::uintptr_t>(room) + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(room) + std::uintptr_t(bytes)) & ~std::uintptr_t(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    std::free(room);
#else
    Q_UNUSED(bytes);
#endif
}

TLargeLoadMemory::~TLargeLoadMemory()
{
#if defined(__GLIBC__)
    if (FActive) {
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    }
#endif
}

} // namespace qx::platform

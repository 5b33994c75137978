#pragma once

#include <cstddef>

namespace qx::platform {

// A block of memory taken from the system in one piece, for data that is
// kept a long time and let go all at once. A block of 2 MiB or more is laid
// on huge pages where the system grants them, so filling it costs a page
// fault for every 2 MiB rather than for every 4 KiB, and giving it back is
// one call. Its bytes read as zero until written.
// The same without an owner: `bytes` of zeroed memory taken from the
// system, given back with ReleaseBulk and the same size.
void *TakeBulk(size_t bytes);
void ReleaseBulk(void *data, size_t bytes) noexcept;

class TBulkBlock
{
public:
    // Throws std::bad_alloc when the system has no room.
    explicit TBulkBlock(size_t bytes);
    ~TBulkBlock();
    TBulkBlock(const TBulkBlock &) = delete;
    TBulkBlock &operator=(const TBulkBlock &) = delete;

    void *Data() const { return FData; }
    size_t Size() const { return FSize; }

    // The size of a huge page: blocks of a multiple of it waste none.
    static constexpr size_t HugePage = size_t(2) << 20;

private:
    void *FData = nullptr;
    size_t FSize = 0;
};

} // namespace qx::platform

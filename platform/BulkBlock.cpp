#include "platform/BulkBlock.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace qx::platform {

namespace {

size_t PageSize()
{
    static const size_t size = size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

size_t RoundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

void *Map(size_t bytes)
{
    void *at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    return at;
}

// The size a block of `bytes` is mapped with: whole pages, whole huge pages
// from 2 MiB.
size_t BulkSize(size_t bytes)
{
    const size_t size = RoundUp(bytes == 0 ? 1 : bytes, PageSize());
    return size < TBulkBlock::HugePage ? size : RoundUp(size, TBulkBlock::HugePage);
}

} // namespace

void *TakeBulk(size_t bytes)
{
    const size_t size = BulkSize(bytes);
    if (size < TBulkBlock::HugePage)
        return Map(size);
    // Huge pages need an aligned start: map a page more than asked and give
    // back the ends either side of the aligned part.
    char *raw = static_cast<char *>(Map(size + TBulkBlock::HugePage));
    const auto start = RoundUp(reinterpret_cast<std::uintptr_t>(raw), TBulkBlock::HugePage);
    char *aligned = reinterpret_cast<char *>(start);
    if (aligned > raw)
        ::munmap(raw, size_t(aligned - raw));
    const size_t tail = size_t(raw + size + TBulkBlock::HugePage - (aligned + size));
    if (tail > 0)
        ::munmap(aligned + size, tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return aligned;
}

void ReleaseBulk(void *data, size_t bytes) noexcept
{
    if (data)
        ::munmap(data, BulkSize(bytes));
}

TBulkBlock::TBulkBlock(size_t bytes) : FData(TakeBulk(bytes)), FSize(BulkSize(bytes)) {}

TBulkBlock::~TBulkBlock()
{
    ReleaseBulk(FData, FSize);
}

} // namespace qx::platform

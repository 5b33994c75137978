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

} // namespace

TBulkBlock::TBulkBlock(size_t bytes)
{
    FSize = RoundUp(bytes == 0 ? 1 : bytes, PageSize());
    if (FSize < HugePage) {
        FData = Map(FSize);
        return;
    }
    // Huge pages need an aligned start: map a page more than asked and give
    // back the ends either side of the aligned part.
    FSize = RoundUp(FSize, HugePage);
    char *raw = static_cast<char *>(Map(FSize + HugePage));
    const auto start = RoundUp(reinterpret_cast<std::uintptr_t>(raw), HugePage);
    char *aligned = reinterpret_cast<char *>(start);
    if (aligned > raw)
        ::munmap(raw, size_t(aligned - raw));
    const size_t tail = size_t(raw + FSize + HugePage - (aligned + FSize));
    if (tail > 0)
        ::munmap(aligned + FSize, tail);
    FData = aligned;
#if defined(MADV_HUGEPAGE)
    ::madvise(FData, FSize, MADV_HUGEPAGE);
#endif
}

TBulkBlock::~TBulkBlock()
{
    if (FData)
        ::munmap(FData, FSize);
}

} // namespace qx::platform

// Compiled only into AddressSanitizer builds (scripts/check-sanitize.sh), into
// every program that links the browser library.
//
// QtWebEngine's own library frees some of its objects through a sized delete
// whose size is not the one it allocated (both sides inside Qt's code), and
// the sanitizer stops the program there; it has no suppression for this kind
// of report. This sized delete lets a call from that library go on as an
// unsized one, which skips only the size comparison; every other caller,
// the project's code included, reaches the sanitizer's sized delete and its
// full check.

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct TCodeRange
{
    std::uintptr_t Low = 0;
    std::uintptr_t High = 0;
};

int FindWebEngineCode(dl_phdr_info *info, std::size_t, void *data)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt6WebEngineCore.so"))
        return 0;
    auto *range = static_cast<TCodeRange *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const std::uintptr_t low = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t high = low + segment.p_memsz;
        range->Low = range->Low ? std::min(range->Low, low) : low;
        range->High = std::max(range->High, high);
    }
    return 1;
}

// The library is a start-up dependency of the program: its place is known
// before any code runs and never changes.
const TCodeRange &WebEngineCode()
{
    static const TCodeRange range = [] {
        TCodeRange found;
        dl_iterate_phdr(FindWebEngineCode, &found);
        return found;
    }();
    return range;
}

using TSizedDelete = void (*)(void *, std::size_t) noexcept;

TSizedDelete SanitizerSizedDelete()
{
    static const auto next = reinterpret_cast<TSizedDelete>(dlsym(RTLD_NEXT, "_ZdlPvm"));
    return next;
}

} // namespace

// Only the sized form is replaced: the unsized one stays the sanitizer's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wsized-deallocation"
#endif

void operator delete(void *pointer, std::size_t size) noexcept
{
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    const TCodeRange &webEngine = WebEngineCode();
    if (caller >= webEngine.Low && caller < webEngine.High) {
        ::operator delete(pointer);
        return;
    }
    SanitizerSizedDelete()(pointer, size);
}

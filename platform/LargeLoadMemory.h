#pragma once

#include <QtGlobal>

namespace qx::platform {

// While one lives, the heap has room for a load of about `bytes` at its
// top, taken in huge pages where the system grants them: a big file's text
// then costs a page fault for every 2 MiB rather than for every 4 KiB. Small
// loads are left alone. Once it ends, the heap may shrink again as usual.
class TLargeLoadMemory
{
public:
    explicit TLargeLoadMemory(qint64 bytes);
    ~TLargeLoadMemory();
    TLargeLoadMemory(const TLargeLoadMemory &) = delete;
    TLargeLoadMemory &operator=(const TLargeLoadMemory &) = delete;

private:
    bool FActive = false;
};

} // namespace qx::platform

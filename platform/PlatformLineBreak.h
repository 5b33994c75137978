#pragma once

#include "platform/TextCodec.h"

namespace qx::platform {

// The break this system's own text files end their lines with: what a new
// document takes when nothing else gives it one.
inline TLineBreak PlatformLineBreak()
{
    return TLineBreak::Lf;
}

} // namespace qx::platform

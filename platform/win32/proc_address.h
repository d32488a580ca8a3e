#pragma once

#include <cstdint>

namespace platform {

// What wglGetProcAddress returned, kept only when it can be called. Some
// drivers answer a name they do not know with 1, 2, 3 or -1 instead of null;
// calling through such a value crashes, so it counts as no function at all.
inline void* usableProcAddress(void* address) {
    const auto value = reinterpret_cast<intptr_t>(address);
    const bool sentinel = value == 0 || value == 1 || value == 2 || value == 3 || value == -1;
    return sentinel ? nullptr : address;
}

}  // namespace platform

#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

struct ModeSize {
    int32_t width;
    int32_t height;
};

constexpr int maxDisplayModes = 4096;

// The sizes the setup dialog offers: the 32-bit modes (four bytes per pixel)
// in the platform's order, a size skipped when it repeats the entry just
// added (the same size at several refresh rates), at most maxDisplayModes.
std::vector<ModeSize> buildDisplayModeList(const std::vector<platform::DisplayMode>& modes);

// Whether the mode a fullscreen window ended up in is the one it asked for:
// the same size at 32 bits. A listed mode can still be refused when the
// window is shown; the window must not go on at another size.
bool fullscreenModeTaken(int requestedWidth, int requestedHeight, const platform::DisplayMode& current);

// The list entry selected when the dialog opens: the last 1280 x 720 entry if
// there is one, otherwise the last entry; -1 for an empty list.
int defaultModeSelection(const std::vector<ModeSize>& list);

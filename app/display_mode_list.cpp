/*
 * Builds the setup dialog's size list from the platform's display modes, picks the entry it opens
 * on, and checks whether fullscreen landed on the requested 32-bit size.
 */
#include "app/display_mode_list.h"

#include <cstddef>

std::vector<ModeSize> buildDisplayModeList(const std::vector<platform::DisplayMode>& modes) {
    std::vector<ModeSize> list;
    for (const platform::DisplayMode& mode : modes) {
        if (list.size() >= static_cast<size_t>(maxDisplayModes)) break;
        if (mode.bytesPerPixel != 4) continue;
        // Only a repeat of the entry just added is dropped, so a size that reappears later in the
        // platform's order is listed again.
        if (!list.empty() && list.back().width == mode.width && list.back().height == mode.height) continue;
        list.push_back({mode.width, mode.height});
    }
    return list;
}

int defaultModeSelection(const std::vector<ModeSize>& list) {
    int selection = static_cast<int>(list.size()) - 1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].width == 1280 && list[i].height == 720) selection = static_cast<int>(i);
    }
    return selection;
}

bool fullscreenModeTaken(int requestedWidth, int requestedHeight, const platform::DisplayMode& current) {
    return current.width == requestedWidth && current.height == requestedHeight && current.bytesPerPixel == 4;
}

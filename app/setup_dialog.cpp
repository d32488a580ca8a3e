#include "app/setup_dialog.h"

#include <cstdio>

#include "app/demo_window.h"
#include "core/screen_size.h"
#include "platform/platform.h"

void SetupDialog::open(const std::vector<platform::DisplayMode>& platformModes) {
    modes = buildDisplayModeList(platformModes);
    labels.clear();
    for (const ModeSize& mode : modes) {
        char text[500];
        std::snprintf(text, sizeof text, "%d * %d", mode.width, mode.height);
        labels.emplace_back(text);
    }
    // The default selection is only shown; the size stays as it was until the
    // viewer picks an entry.
    selection = defaultModeSelection(modes);
    fullscreenTicked = false;
    window_.fullscreen = false;
    vsyncTicked = true;
}

void SetupDialog::selectMode(int index) {
    if (index < 0 || index >= static_cast<int>(modes.size())) return;
    selection = index;
    screenWidth = static_cast<int16_t>(modes[index].width);
    screenHeight = static_cast<int16_t>(modes[index].height);
}

void SetupDialog::clickFullscreen(bool ticked) {
    fullscreenTicked = ticked;
    window_.fullscreen = ticked;
}

void SetupDialog::clickVsync(bool ticked) {
    vsyncTicked = ticked;
    window_.vsync = ticked;
}

int runSetupDialog(DemoWindow& window) {
    SetupDialog state(window);
    state.open(platform::displayModes());
    switch (platform::runSetupDialog(state)) {
        case platform::SetupResult::start: return setupStart;
        case platform::SetupResult::exit: return setupExit;
        case platform::SetupResult::unavailable: break;
    }
    return 0;
}

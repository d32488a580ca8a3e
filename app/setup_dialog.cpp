#include "app/setup_dialog.h"

#include <cstdio>

#include "app/demo_window.h"
#include "core/screen_size.h"
#include "platform/setup_dialog.h"
#include "platform/window.h"

void SetupDialog::open(const std::vector<platform::DisplayMode>& platformModes) {
    modes = buildDisplayModeList(platformModes);
    labels.clear();
    for (const ModeSize& mode : modes) {
        char text[500];
        std::snprintf(text, sizeof text, "%d * %d", mode.width, mode.height);
        labels.emplace_back(text);
    }
    // The entry shown as chosen is the size used when the viewer just
    // presses Start; with nothing listed the size stays as it was.
    selection = defaultModeSelection(modes);
    if (selection >= 0) selectMode(selection);
    fullscreenTicked = false;
    window_.fullscreen = false;
    vsyncTicked = true;
    focus = SetupControl::vsync;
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

namespace {

constexpr SetupControl kTemplateOrder[] = {SetupControl::vsync, SetupControl::sizeList, SetupControl::fullscreen,
                                           SetupControl::exitButton, SetupControl::startButton};
constexpr int kControls = 5;

bool isTabStop(SetupControl control) { return control != SetupControl::sizeList; }

int groupOf(SetupControl control) {
    return control == SetupControl::exitButton || control == SetupControl::startButton ? 1 : 0;
}

// The next control (step +1) or the previous one (step -1) in template order
// that passes `accept`, wrapping around; the control itself when none does.
template <typename Accept>
SetupControl stepFocus(SetupControl from, int step, Accept accept) {
    const int start = static_cast<int>(from);
    for (int i = 1; i <= kControls; ++i) {
        const SetupControl candidate = kTemplateOrder[((start + step * i) % kControls + kControls) % kControls];
        if (accept(candidate)) return candidate;
    }
    return from;
}

}  // namespace

bool SetupDialog::pressKey(platform::DialogKey key, platform::SetupResult& result) {
    using platform::DialogKey;
    using platform::SetupResult;
    // Ends the dialog with `choice`.
    auto leave = [&result](SetupResult choice) {
        result = choice;
        return true;
    };
    const bool forward = key == DialogKey::down || key == DialogKey::right;
    switch (key) {
        case DialogKey::tab: focus = stepFocus(focus, 1, isTabStop); return false;
        case DialogKey::backTab: focus = stepFocus(focus, -1, isTabStop); return false;
        case DialogKey::up:
        case DialogKey::down:
        case DialogKey::left:
        case DialogKey::right:
            if (focus == SetupControl::sizeList) {
                // A closed drop-down list keeps the arrows: they choose the
                // neighbouring size. At either end they choose the entry
                // shown, so that a list of one size can be chosen too.
                const int last = static_cast<int>(modes.size()) - 1;
                int next = selection + (forward ? 1 : -1);
                next = next < 0 ? 0 : (next > last ? last : next);
                if (last >= 0) selectMode(next);
            } else {
                const int group = groupOf(focus);
                focus = stepFocus(focus, forward ? 1 : -1, [group](SetupControl c) { return groupOf(c) == group; });
            }
            return false;
        case DialogKey::space:
            if (focus == SetupControl::vsync) clickVsync(!vsyncTicked);
            if (focus == SetupControl::fullscreen) clickFullscreen(!fullscreenTicked);
            if (focus == SetupControl::exitButton) return leave(SetupResult::exit);
            if (focus == SetupControl::startButton) return leave(SetupResult::start);
            return false;
        case DialogKey::enter:
            return leave(focus == SetupControl::exitButton ? SetupResult::exit : SetupResult::start);
        case DialogKey::escape: return leave(SetupResult::exit);
    }
    return false;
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

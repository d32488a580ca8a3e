#pragma once

#include <string>
#include <vector>

#include "app/display_mode_list.h"
#include "platform/dialog_window.h"

struct DemoWindow;

// What the setup dialog returns.
constexpr int setupStart = 1;
constexpr int setupExit = 2;

// The dialog's controls in their template order. The check boxes and
// buttons are tab stops, the size list is not; the first group runs from
// V-Sync to Fullscreen and holds the size list, the second holds the buttons.
enum class SetupControl { vsync, sizeList, fullscreen, exitButton, startButton };

// The dialog's state and the moments at which it writes its results: the
// size only when the viewer changes the selection, each flag whenever its
// box is clicked; opening the dialog clears fullscreen and ticks V-Sync.
class SetupDialog {
public:
    explicit SetupDialog(DemoWindow& window) : window_(window) {}

    void open(const std::vector<platform::DisplayMode>& platformModes);
    void selectMode(int index);
    void clickFullscreen(bool ticked);
    void clickVsync(bool ticked);

    // The keyboard, as a dialog box of the desktop answers it: Tab and
    // Shift+Tab move between the tab stops, the arrows move within a group
    // and, on the size list, through the sizes; Space clicks the focused box
    // or button; Enter presses the focused button, else Start; Escape
    // leaves. Returns setupStart or setupExit when the key ends the dialog,
    // else 0.
    int pressKey(platform::DialogKey key);
    SetupControl focus = SetupControl::vsync;  // the first tab stop

    std::vector<ModeSize> modes;
    std::vector<std::string> labels;  // "%d * %d" for each entry
    int selection = -1;
    bool fullscreenTicked = false;
    bool vsyncTicked = true;

private:
    DemoWindow& window_;
};

// Shows the dialog modally and returns setupStart or setupExit; 0 when it
// cannot be shown at all (the caller then carries on with the defaults).
int runSetupDialog(DemoWindow& window);

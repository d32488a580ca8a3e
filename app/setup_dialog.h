#pragma once

#include <string>
#include <vector>

#include "app/display_mode_list.h"
#include "platform/setup_dialog.h"
#include "platform/window.h"

struct DemoWindow;

// What the setup dialog returns.
constexpr int setupStart = 1;
constexpr int setupExit = 2;

using platform::SetupControl;

// The dialog's state and the moments at which it writes its results: the
// size of the entry it opens on and then whenever the viewer changes the
// selection, each flag whenever its box is clicked; opening the dialog clears
// fullscreen and ticks V-Sync.
// The platform draws the controls from it (platform::runSetupDialog).
class SetupDialog : public platform::SetupDialogModel {
public:
    explicit SetupDialog(DemoWindow& window) : window_(window) {}

    void open(const std::vector<platform::DisplayMode>& platformModes);
    void selectMode(int index) override;
    void clickFullscreen(bool ticked) override;
    void clickVsync(bool ticked) override;

    const std::vector<std::string>& modeLabels() const override { return labels; }
    int selectedMode() const override { return selection; }
    bool fullscreenChecked() const override { return fullscreenTicked; }
    bool vsyncChecked() const override { return vsyncTicked; }

    // The keyboard, as a dialog box of the desktop answers it: Tab and
    // Shift+Tab move between the tab stops, the arrows move within a group
    // and, on the size list, through the sizes; Space clicks the focused box
    // or button; Enter presses the focused button, else Start; Escape
    // leaves. True when the key ends the dialog, with the choice in
    // `result`.
    bool pressKey(platform::DialogKey key, platform::SetupResult& result) override;
    SetupControl focus = SetupControl::vsync;  // the first tab stop

    SetupControl focusedControl() const override { return focus; }
    void focusControl(SetupControl control) override { focus = control; }

    std::vector<ModeSize> modes;
    std::vector<std::string> labels;  // "%d * %d" for each entry
    int selection = -1;
    bool fullscreenTicked = false;
    bool vsyncTicked = true;

private:
    DemoWindow& window_;
};

// Opens the dialog's model on the platform's display modes, shows the dialog
// modally and returns setupStart or setupExit; 0 when it cannot be shown at
// all (the caller then carries on with the defaults).
int runSetupDialog(DemoWindow& window);

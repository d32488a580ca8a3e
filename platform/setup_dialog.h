#pragma once

// The setup dialog shown before the demo starts: Fullscreen and V-Sync
// boxes, the size list, Start and Exit. The application keeps its state (the
// model below); the platform draws the controls from it.

#include <string>
#include <vector>

namespace platform {

enum class SetupResult {
    start,        // Start (or Enter) was pressed
    exit,         // Exit, Escape or closing the dialog
    unavailable,  // the dialog could not be shown at all
};

// The keys a dialog answers, as pressed (auto-repeat included).
enum class DialogKey { tab, backTab, space, enter, escape, up, down, left, right };

// The dialog's controls in their template order. The check boxes and
// buttons are tab stops, the size list is not; the first group runs from
// V-Sync to Fullscreen and holds the size list, the second holds the buttons.
enum class SetupControl { vsync, sizeList, fullscreen, exitButton, startButton };

// The setup dialog's state as the application keeps it: the platform draws
// the controls from it and reports each click to it, and the model decides
// what a click writes. Labels and the selection index refer to the same list.
struct SetupDialogModel {
    virtual ~SetupDialogModel() = default;
    // The size list's entries, top to bottom ("1280 * 720").
    virtual const std::vector<std::string>& modeLabels() const = 0;
    // The entry shown as selected; -1 for none.
    virtual int selectedMode() const = 0;
    virtual bool fullscreenChecked() const = 0;
    virtual bool vsyncChecked() const = 0;
    // The viewer picked an entry of the size list.
    virtual void selectMode(int index) = 0;
    // The viewer clicked a box; `ticked` is the box's new state.
    virtual void clickFullscreen(bool ticked) = 0;
    virtual void clickVsync(bool ticked) = 0;

    // The keyboard, for a backend that draws its own controls (a backend
    // whose dialog manager answers the keyboard never calls these): the
    // control with the focus, a click that moves it, and what a key does.
    // pressKey is true when the key ends the dialog, with the choice in
    // `result`.
    virtual SetupControl focusedControl() const = 0;
    virtual void focusControl(SetupControl control) = 0;
    virtual bool pressKey(DialogKey key, SetupResult& result) = 0;
};

// Shows the setup dialog modally (Start the default) and returns when the
// viewer leaves it. Needs initialize() (window.h); the dialog's window is
// gone on return.
SetupResult runSetupDialog(SetupDialogModel& model);

}  // namespace platform

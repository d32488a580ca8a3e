// The setup dialog from the keyboard alone: tab stops, groups, Space, Enter
// and Escape, and a size chosen with the arrows.

#include <gtest/gtest.h>

#include <vector>

#include "app/demo_window.h"
#include "core/screen_size.h"
#include "app/setup_dialog.h"

namespace {

using platform::DialogKey;

// A named key sequence and the control that should hold focus after it is pressed on a freshly
// opened dialog.
struct KeyCase {
    const char* name;
    std::vector<DialogKey> keys;
    SetupControl focusAfter;
};

class SetupDialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 1280;
        screenHeight = 720;
        // Three sizes; the selection starts on the second, 1280 x 720, as the size-choosing test
        // asserts.
        dialog.open({{1920, 1080, 4}, {1280, 720, 4}, {1024, 768, 4}});
    }
    void TearDown() override {
        // Restored because the size-choosing test writes these globals through the dialog.
        screenWidth = 1280;
        screenHeight = 720;
    }
    // Presses every key; what the last one did: setupStart or setupExit when
    // it ended the dialog, else 0.
    int press(const std::vector<DialogKey>& keys) {
        // Overwritten on every key, so only the last key's outcome is returned; each sequence that
        // ends the dialog ends with the ending key.
        int result = 0;
        for (DialogKey key : keys) {
            // choice is read only when pressKey returns true; any result other than start counts
            // as setupExit.
            platform::SetupResult choice = platform::SetupResult::unavailable;
            result = !dialog.pressKey(key, choice) ? 0 : choice == platform::SetupResult::start ? setupStart : setupExit;
        }
        return result;
    }

    DemoWindow window;
    // The dialog writes the window's fullscreen and vsync flags when its boxes are ticked, as the
    // Space test checks.
    SetupDialog dialog{window};
};

TEST_F(SetupDialogKeys, FocusMovesLikeADesktopDialog) {
    const DialogKey tab = DialogKey::tab, back = DialogKey::backTab;
    // From the cases the Tab ring runs vsync, fullscreen, Exit, Start and back; the size list is
    // not on it and is reached only with Down.
    const KeyCase cases[] = {
        {"opening focuses the first tab stop", {}, SetupControl::vsync},
        {"Tab skips the size list", {tab}, SetupControl::fullscreen},
        {"Tab in template order", {tab, tab}, SetupControl::exitButton},
        {"then Start", {tab, tab, tab}, SetupControl::startButton},
        {"and round again", {tab, tab, tab, tab}, SetupControl::vsync},
        {"Shift+Tab goes back and wraps", {back}, SetupControl::startButton},
        {"Shift+Tab twice", {back, back}, SetupControl::exitButton},
        {"Down enters the size list", {DialogKey::down}, SetupControl::sizeList},
        {"Up wraps within the first group", {DialogKey::up}, SetupControl::fullscreen},
        {"the list keeps the arrows", {DialogKey::down, DialogKey::down, DialogKey::down}, SetupControl::sizeList},
        {"Tab leaves the list forwards", {DialogKey::down, tab}, SetupControl::fullscreen},
        {"Shift+Tab leaves it backwards", {DialogKey::down, back}, SetupControl::vsync},
        {"arrows stay among the buttons", {tab, tab, DialogKey::right}, SetupControl::startButton},
        {"and wrap there", {tab, tab, DialogKey::right, DialogKey::right}, SetupControl::exitButton},
        {"Space moves no focus", {tab, DialogKey::space}, SetupControl::fullscreen},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-opened before each case, so focus starts again on vsync as the first case requires.
        dialog.open({{1920, 1080, 4}, {1280, 720, 4}, {1024, 768, 4}});
        // None of these sequences ends the dialog, so press returns 0.
        EXPECT_EQ(press(c.keys), 0);
        EXPECT_EQ(dialog.focus, c.focusAfter);
    }
}

TEST_F(SetupDialogKeys, SpaceClicksTheFocusedBox) {
    press({DialogKey::tab, DialogKey::space});
    EXPECT_TRUE(window.fullscreen);
    EXPECT_TRUE(dialog.fullscreenTicked);
    // A second Space unticks the box: Space toggles it.
    press({DialogKey::space});
    EXPECT_FALSE(window.fullscreen);
    // Shift+Tab returns to vsync, which starts ticked, so this Space clears it.
    press({DialogKey::backTab, DialogKey::space});
    EXPECT_FALSE(window.vsync);
    EXPECT_FALSE(dialog.vsyncTicked);
    EXPECT_TRUE(dialog.fullscreenTicked == window.fullscreen);
}

TEST_F(SetupDialogKeys, WhichButtonEndsTheDialog) {
    struct Ending {
        const char* name;
        std::vector<DialogKey> keys;
        int result;
    };
    const DialogKey tab = DialogKey::tab;
    // Enter presses whichever button has focus and otherwise Start; Escape always exits; Space
    // acts only on a button.
    const Ending endings[] = {
        {"Enter presses the default button", {DialogKey::enter}, setupStart},
        {"also from a check box", {tab, DialogKey::enter}, setupStart},
        {"Enter on Exit presses Exit", {tab, tab, DialogKey::enter}, setupExit},
        {"Enter on Start", {tab, tab, tab, DialogKey::enter}, setupStart},
        {"Space on Exit", {tab, tab, DialogKey::space}, setupExit},
        {"Space on Start", {DialogKey::backTab, DialogKey::space}, setupStart},
        {"Escape leaves from anywhere", {tab, tab, tab, DialogKey::escape}, setupExit},
        {"Escape from the list", {DialogKey::down, DialogKey::escape}, setupExit},
        {"Space on the list does nothing", {DialogKey::down, DialogKey::space}, 0},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        dialog.open({{1920, 1080, 4}, {1280, 720, 4}, {1024, 768, 4}});
        EXPECT_EQ(press(e.keys), e.result);
    }
}

TEST_F(SetupDialogKeys, TheArrowsChooseASizeOnTheList) {
    ASSERT_EQ(dialog.selection, 1);  // 1280 x 720
    // 1 is no listed width, so any write by the dialog shows.
    screenWidth = 1;                 // so that a write of any size shows
    press({DialogKey::down});        // to the list: nothing is chosen yet
    EXPECT_EQ(dialog.selection, 1);
    EXPECT_EQ(screenWidth, 1);
    // Once in the list, each arrow moves the selection and writes its size at once: index 2 gives
    // 1024 x 768.
    press({DialogKey::down});
    EXPECT_EQ(dialog.selection, 2);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    // Up and Left both move back: 2 to 1, then 1 to 0, ending on 1920 x 1080.
    press({DialogKey::up, DialogKey::left});
    EXPECT_EQ(dialog.selection, 0);
    EXPECT_EQ(screenWidth, 1920);
    EXPECT_EQ(screenHeight, 1080);

    // At an end the shown entry is chosen again: a one-size list can be
    // chosen from the keyboard.
    screenWidth = 1;
    // Up at index 0 cannot move but writes the entry's size again.
    press({DialogKey::up});
    EXPECT_EQ(dialog.selection, 0);
    EXPECT_EQ(screenWidth, 1920);
    dialog.open({{800, 600, 4}});
    screenWidth = 1;
    screenHeight = 1;
    // With one entry, the first Down only moves focus to the list.
    press({DialogKey::down});
    EXPECT_EQ(screenWidth, 1) << "only focused";
    press({DialogKey::right});
    EXPECT_EQ(dialog.selection, 0);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);

    // An empty list has nothing to choose.
    dialog.open({});
    // An empty list leaves the selection at -1 and writes nothing, so the width stays 800.
    press({DialogKey::down, DialogKey::down, DialogKey::up});
    EXPECT_EQ(dialog.selection, -1);
    EXPECT_EQ(screenWidth, 800);
}

}  // namespace

#include <gtest/gtest.h>

#include "app/demo_window.h"
#include "app/display_mode_list.h"
#include "core/screen_size.h"
#include "app/setup_dialog.h"

namespace {

using platform::DisplayMode;

std::vector<ModeSize> sizes(const std::vector<DisplayMode>& modes) { return buildDisplayModeList(modes); }

TEST(DisplayModeList, KeepsFourByteModesAndDropsRepeatedNeighbours) {
    const std::vector<DisplayMode> modes = {
        {1920, 1080, 4}, {1920, 1080, 4}, {1920, 1080, 2},  // two refresh rates, then a 16-bit mode
        {1280, 720, 4},  {1280, 720, 3},  {1280, 720, 4},   // a 24-bit one in between does not break the run
        {1920, 1080, 4},                                    // a size coming back later is listed again
        {800, 600, 1},
    };
    const std::vector<ModeSize> list = sizes(modes);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].width, 1920);
    EXPECT_EQ(list[1].width, 1280);
    EXPECT_EQ(list[1].height, 720);
    EXPECT_EQ(list[2].width, 1920);
}

TEST(DisplayModeList, StopsAt4096Entries) {
    std::vector<DisplayMode> modes;
    for (int i = 0; i < 5000; ++i) modes.push_back({640 + i, 480, 4});
    const std::vector<ModeSize> list = sizes(modes);
    ASSERT_EQ(list.size(), 4096u);
    EXPECT_EQ(list.back().width, 640 + 4095);
}

TEST(DisplayModeList, DefaultSelection) {
    EXPECT_EQ(defaultModeSelection({}), -1);
    EXPECT_EQ(defaultModeSelection({{1920, 1080}, {1024, 768}, {800, 600}}), 2);
    EXPECT_EQ(defaultModeSelection({{1920, 1080}, {1280, 720}, {800, 600}}), 1);
    // The last 1280 x 720 entry wins.
    EXPECT_EQ(defaultModeSelection({{1280, 720}, {800, 600}, {1280, 720}, {640, 480}}), 2);
}

TEST(FullscreenMode, TheModeAfterShowingMustBeTheRequest) {
    struct Case {
        const char* name;
        platform::DisplayMode current;
        bool taken;
    };
    // A request for 1280 x 720 at 32 bits, and the mode the display is in
    // once the window shows.
    const Case cases[] = {
        {"switched", {1280, 720, 4}, true},
        {"refused: still the desktop size", {1920, 1080, 4}, false},
        {"only the width matches", {1280, 1024, 4}, false},
        {"only the height matches", {960, 720, 4}, false},
        {"the size at 16 bits", {1280, 720, 2}, false},
        {"nothing known", {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fullscreenModeTaken(1280, 720, c.current), c.taken);
    }
}

TEST(SetupDialog, WritesItsValuesOnlyWhenTheViewerActs) {
    screenWidth = 1280;
    screenHeight = 720;
    DemoWindow window;
    window.fullscreen = true;  // whatever came before, opening clears it
    window.vsync = true;

    SetupDialog dialog(window);
    dialog.open({{1920, 1080, 4}, {1024, 768, 4}, {640, 480, 4}});
    EXPECT_FALSE(window.fullscreen);
    EXPECT_TRUE(dialog.vsyncTicked);
    EXPECT_EQ(dialog.selection, 2);
    ASSERT_EQ(dialog.labels.size(), 3u);
    EXPECT_EQ(dialog.labels[0], "1920 * 1080");
    EXPECT_EQ(screenWidth, 640) << "the entry shown is the size used";
    EXPECT_EQ(screenHeight, 480);

    dialog.selectMode(0);
    EXPECT_EQ(screenWidth, 1920);
    EXPECT_EQ(screenHeight, 1080);

    dialog.clickFullscreen(true);
    dialog.clickFullscreen(false);
    EXPECT_FALSE(window.fullscreen);  // only the final state counts
    dialog.clickVsync(false);
    EXPECT_FALSE(window.vsync);

    dialog.selectMode(7);  // no such entry: nothing changes
    EXPECT_EQ(screenWidth, 1920);
    screenWidth = 1280;
    screenHeight = 720;
}

// Whatever the list, the size the dialog shows as chosen when it opens is the
// size the window gets if the viewer just presses Start.
TEST(SetupDialog, TheSizeShownWhenItOpensIsTheSizeUsed) {
    struct Case {
        const char* what;
        std::vector<platform::DisplayMode> modes;
        const char* shown;  // the selected entry's label, null for none
        int width, height;
    };
    const Case cases[] = {
        {"1280 x 720 listed", {{1920, 1080, 4}, {1280, 720, 4}, {1024, 768, 4}}, "1280 * 720", 1280, 720},
        {"an 800 x 600 screen", {{800, 600, 4}}, "800 * 600", 800, 600},
        {"no 1280 x 720: the last entry", {{1024, 768, 4}, {800, 600, 4}, {1920, 1080, 4}}, "1920 * 1080", 1920, 1080},
        {"1280 x 720 only at 16 bits", {{1280, 720, 2}, {800, 600, 4}}, "800 * 600", 800, 600},
        {"nothing listed: the defaults", {}, nullptr, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screenWidth = 1280;
        screenHeight = 720;
        DemoWindow window;
        SetupDialog dialog(window);
        dialog.open(c.modes);
        const int shown = dialog.selectedMode();
        if (c.shown == nullptr) {
            EXPECT_EQ(shown, -1);
        } else {
            ASSERT_GE(shown, 0);
            EXPECT_EQ(dialog.modeLabels()[shown], c.shown);
        }
        EXPECT_EQ(screenWidth, c.width);
        EXPECT_EQ(screenHeight, c.height);
    }
    screenWidth = 1280;
    screenHeight = 720;
}

TEST(SetupDialog, EmptyModeListKeepsTheDefaults) {
    screenWidth = 1280;
    screenHeight = 720;
    DemoWindow window;
    SetupDialog dialog(window);
    dialog.open({{800, 600, 2}});
    EXPECT_TRUE(dialog.modes.empty());
    EXPECT_EQ(dialog.selection, -1);
    dialog.selectMode(0);
    EXPECT_EQ(screenWidth, 1280);
    EXPECT_EQ(screenHeight, 720);
}

}  // namespace

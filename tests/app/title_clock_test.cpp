/*
 * Checks the window-title clock: the text formatTitleClock writes for a time in seconds and a
 * window size, and which frames titleClockDue picks for a title update. Ticks are taken as floor(t
 * * 60) mod 100, so they run past 59. The due check keeps its count in a caller-owned counter that
 * persists between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/title_clock.h"

namespace {

// Formats into a 128-byte buffer and copies the text out; the default size is 1280 x 720.
std::string title(float t, int w = 1280, int h = 720) {
    char text[128];
    formatTitleClock(t, w, h, text, sizeof text);
    return text;
}

TEST(TitleClock, FormatsMinutesSecondsAndSixtiethTicks) {
    struct Case {
        float t;
        const char* expected;
    };
    // 187.99 s is 3 minutes and 7 seconds; floor(187.99 * 60) = 11279, and 11279 mod 100 gives 79
    // ticks.
    const Case cases[] = {
        {75.3f, "Kalmerion - 01:15:18  (1280 x 720)"},  // floor(4518) mod 100
        {0.0f, "Kalmerion - 00:00:00  (1280 x 720)"},
        {1.0f, "Kalmerion - 00:01:60  (1280 x 720)"},  // ticks are sixtieths, not hundredths
        {100.0f, "Kalmerion - 01:40:00  (1280 x 720)"},
        {187.99f, "Kalmerion - 03:07:79  (1280 x 720)"},
    };
    for (const Case& c : cases) EXPECT_EQ(title(c.t), c.expected) << c.t;
    // With a 1920 x 1080 window, 3.0 s gives floor(180) mod 100 = 80 ticks.
    EXPECT_EQ(title(3.0f, 1920, 1080), "Kalmerion - 00:03:80  (1920 x 1080)");
}

TEST(TitleClock, EveryFourthWindowedFrame) {
    int32_t counter = 0;
    std::string pattern;
    // The counter is carried through all nine calls, so true comes on the 4th and 8th windowed
    // calls.
    for (int frame = 0; frame < 9; ++frame) pattern += titleClockDue(0.5f, false, counter) ? 'T' : '.';
    EXPECT_EQ(pattern, "...T...T.");
}

TEST(TitleClock, NeverInFullscreenOrBeforeTheClockStarts) {
    int32_t counter = 0;
    for (int frame = 0; frame < 12; ++frame) EXPECT_FALSE(titleClockDue(1.0f, true, counter));
    for (int frame = 0; frame < 12; ++frame) EXPECT_FALSE(titleClockDue(-0.5f, false, counter));
    EXPECT_EQ(counter, 0);  // skipped calls are not counted
}

}  // namespace

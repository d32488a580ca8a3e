/*
 * Formats the play-time clock for the window title and throttles how often the title is refreshed.
 */
#include "app/title_clock.h"

#include <cmath>
#include <cstdio>

void formatTitleClock(float t, int width, int height, char* out, size_t outSize) {
    const int minutes = static_cast<int>(std::floor(t / 60.0f));
    const int seconds = static_cast<int>(std::floor(t - static_cast<float>(minutes) * 60.0f));
    // For example, t = 2.5 gives 150 sixtieths, shown as 50.
    const int ticks = static_cast<int>(std::floor(t * 60.0f)) % 100;
    std::snprintf(out, outSize, "Kalmerion - %02d:%02d:%02d  (%d x %d)", minutes, seconds, ticks, width, height);
}

bool titleClockDue(float t, bool fullscreen, int32_t& frameCounter) {
    if (t < 0.0f || fullscreen) return false;
    ++frameCounter;
    return frameCounter % 4 == 0;
}

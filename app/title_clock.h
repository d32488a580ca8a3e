#pragma once

#include <cstddef>
#include <cstdint>

// The play-time clock shown in the window title while the demo runs windowed.

// Writes "Kalmerion - MM:SS:TT  (W x H)" for time t. TT counts sixtieths of
// a second wrapped at 100 (it is not hundredths).
void formatTitleClock(float t, int width, int height, char* out, size_t outSize);

// Whether this call should refresh the title: never for a negative time or in
// fullscreen; otherwise on every fourth call that gets this far, counted in
// frameCounter.
bool titleClockDue(float t, bool fullscreen, int32_t& frameCounter);

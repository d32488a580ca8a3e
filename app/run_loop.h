#pragma once

#include <cstdint>

#include "timeline/production_clock.h"

// Seconds since clockStart from a 32-bit millisecond clock: the unsigned
// difference survives the clock's wrap, and the count goes to float through
// double so that it is converted exactly before the one rounding.
inline float elapsedSeconds(uint32_t now, uint32_t clockStart) {
    const uint32_t elapsed = now - clockStart;
    return static_cast<float>(static_cast<double>(elapsed)) * 0.001f;
}

// Drives the frames until a quit request or the end of the production. A
// frame is still drawn, presented and titled in the iteration that took the
// quit request. Host supplies milliseconds(), pumpMessages(), frame(t),
// present() and updateTitle(t).
template <class Host>
void runDemoLoop(Host& host, uint32_t clockStart) {
    bool quit = false;
    while (!quit) {
        const float t = elapsedSeconds(host.milliseconds(), clockStart);
        quit = host.pumpMessages();
        host.frame(t);
        if (t > productionEndTime) quit = true;
        host.present();
        host.updateTitle(t);
    }
}

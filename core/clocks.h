#pragma once

#include <time.h>

#include <chrono>

// The two clocks the benchmarks and the studio's profile read, in
// milliseconds from an arbitrary start. On a software renderer the processor
// time of the whole process counts every rasteriser thread, so it says more
// than the wall time on a shared machine.

inline double wallMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double processMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

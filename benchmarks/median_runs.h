#pragma once

#include <vector>

#include "core/clocks.h"
#include "core/median.h"

// The median wall and processor time of a piece of work run again and again.
struct MedianTimes {
    double wall = 0.0, processor = 0.0;
};

// Runs `work` `runs` times, each after `prepare` (outside the clocks: what
// puts the work's starting point back). `finish` runs before each start of
// the clocks and after each run before they are read, so that a GL
// benchmark counts the GPU's work too (glFinish); a CPU benchmark leaves it
// out.
template <class Prepare, class Work, class Finish>
MedianTimes medianOfPreparedRuns(int runs, Prepare&& prepare, Work&& work, Finish&& finish) {
    std::vector<double> wall, processor;
    for (int run = 0; run < runs; ++run) {
        prepare();
        finish();
        const double w0 = wallMilliseconds(), p0 = processMilliseconds();
        work();
        finish();
        wall.push_back(wallMilliseconds() - w0);
        processor.push_back(processMilliseconds() - p0);
    }
    return MedianTimes{median(wall), median(processor)};
}

template <class Work, class Finish>
MedianTimes medianOfRuns(int runs, Work&& work, Finish&& finish) {
    return medianOfPreparedRuns(runs, [] {}, work, finish);
}

template <class Work>
MedianTimes medianOfRuns(int runs, Work&& work) {
    return medianOfRuns(runs, work, [] {});
}

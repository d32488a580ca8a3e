#pragma once

#include <cmath>

#include "timeline/demo.h"

// Runs the timeline forward at 60 frames per second, as the run loop would,
// from where the demo stands (from 0 for a demo that has not run yet) up to
// `end`, and finishes with one frame at exactly `end`.
inline void runTimelineTo(Demo& demo, float end) {
    int frame = 0;
    if (demo.sceneId != 0) frame = static_cast<int>(std::floor(demo.currentTime * 60.0f)) + 1;
    for (;; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        if (t >= end) break;
        demo.updateTimeline(t);
    }
    demo.updateTimeline(end);
}

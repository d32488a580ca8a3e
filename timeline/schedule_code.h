#pragma once

#include "timeline/timeline.h"

// The code that steps a Timeline: the three operations of Timeline its
// users call (initTimeline, updateTimeline, runTimelineTo), as functions. By
// default the Timeline's own, as this program was built; the studio puts the
// same operations of a schedule it compiled while running in their place,
// for the Demo and for its lanes. Every operation works on the caller's
// Timeline.
struct ScheduleCode {
    void (*init)(Timeline& timeline);
    void (*update)(Timeline& timeline, float t);
    void (*runTo)(Timeline& timeline, float end, float framesPerSecond);
};

// The Timeline's own operations, as this program was built.
ScheduleCode builtInScheduleCode();

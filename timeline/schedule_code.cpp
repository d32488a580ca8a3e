/*
 * Wraps Timeline's own initTimeline, updateTimeline and runTimelineTo as free functions, so that
 * builtInScheduleCode can return them as a ScheduleCode.
 */
#include "timeline/schedule_code.h"

namespace {

void initBuiltIn(Timeline& timeline) { timeline.initTimeline(); }
void updateBuiltIn(Timeline& timeline, float t) { timeline.updateTimeline(t); }
void runToBuiltIn(Timeline& timeline, float end, float framesPerSecond) {
    timeline.runTimelineTo(end, framesPerSecond);
}

}  // namespace

ScheduleCode builtInScheduleCode() { return {initBuiltIn, updateBuiltIn, runToBuiltIn}; }

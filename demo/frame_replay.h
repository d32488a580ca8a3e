#pragma once

#include "demo/demo.h"
#include "timeline/production_clock.h"

// A frame's picture depends on more than its time: the timeline carries its
// camera and parameters from frame to frame, and the scenes with trails mix
// in the previous frame's fringe image. Whoever wants the picture of a moment
// without having shown every frame before it (the capture tool, a seek in the
// studio) steps the frames before it with these, so that it gets exactly the
// picture a run on the same frame grid shows; Demo::replayTo does it for one
// moment.

// The frames drawn in full before a kept frame whose scene has trails, so
// that the feedback has built up as in a real run. Any other frame only
// steps the timeline: a scene without trails reads nothing an earlier frame
// drew.
constexpr int trailWarmUpFrames = 8;

// Whether the picture at t depends on the frames drawn before it.
bool frameReadsEarlierFrames(const Demo& demo, float t);

// One frame of a run at time t, `framesUntilKept` frames before the next one
// that will be looked at (0: this one), which is at `keptTime`: drawn in full
// when it is that frame or one of its warm-up frames, otherwise only the
// timeline moves.
void stepFrame(Demo& demo, float t, long framesUntilKept, float keptTime);

// What Demo::replayTo does, with the kept frame's drawing half given
// `keptFrame` (its passes measured, say): the same frames before it and the
// same picture at t.
void replayMoment(Demo& demo, float t, double framesPerSecond, const MomentOptions& keptFrame);

#pragma once

#include "demo/demo.h"

// A frame's picture depends on more than its time: the timeline carries its
// camera and parameters from frame to frame, and the scenes with trails mix
// in the previous frame's fringe image. Whoever wants the picture of a moment
// without having shown every frame before it (the capture tool, a seek in the
// studio) steps the frames before it with these, so that it gets exactly the
// picture a run on the same frame grid shows.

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

// The time of frame n on a grid of `framesPerSecond`, as every run on that
// grid computes it.
inline float frameTime(long frame, double framesPerSecond) {
    return static_cast<float>(static_cast<double>(frame) / framesPerSecond);
}

// Starts the Demo's timeline afresh at 0 and plays the frames of the grid
// before t, then draws the frame at t: the picture equals the one a run on
// this grid shows at t when t is a point of the grid (the capture tool's
// frame at that time). Costs the timeline of every earlier frame
// (microseconds each), one drawn frame, and trailWarmUpFrames more in the
// scenes with trails.
void replayDemoTo(Demo& demo, float t, double framesPerSecond);

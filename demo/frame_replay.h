#pragma once

#include "demo/demo.h"

// A frame's picture depends on more than its time: the trail feedback reads
// the previous frame's fringe image, and the timeline carries its camera and
// parameters from frame to frame. Whoever wants the picture of a moment
// without having shown every frame before it (the capture tool, a seek in the
// studio) steps the frames before it with these, so that it gets exactly the
// picture a run on the same frame grid shows.

// The frames drawn in full before the first one kept, so that the trail
// feedback has built up as in a real run; earlier frames only step the
// timeline.
constexpr int trailWarmUpFrames = 8;

// One frame of a run at time t, `framesUntilKept` frames before the next one
// that will be looked at (0: this one): drawn in full when it is that frame
// or one of the warm-up frames before it, otherwise only the timeline moves.
void stepFrame(Demo& demo, float t, long framesUntilKept);

// The time of frame n on a grid of `framesPerSecond`, as every run on that
// grid computes it.
inline float frameTime(long frame, double framesPerSecond) {
    return static_cast<float>(static_cast<double>(frame) / framesPerSecond);
}

// Starts the Demo's timeline afresh at 0 and plays the frames of the grid
// before t, then draws the frame at t: the picture equals the one a run on
// this grid shows at t when t is a point of the grid (the capture tool's
// frame at that time). Costs the timeline of every earlier frame
// (microseconds each) and trailWarmUpFrames + 1 drawn frames.
void replayDemoTo(Demo& demo, float t, double framesPerSecond);

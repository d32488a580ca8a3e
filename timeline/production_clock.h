#pragma once

// The production's clock, each fact named once: the picture's schedule, the
// run loop, the capture tool, the studio's transport and the tests all read
// these.

// Seconds of one beat: 125 beats a minute. The timeline keeps its own
// `beatLength` field set from this.
constexpr float productionBeatLength = 0.48f;

// The production ends on the first frame whose time passes this.
constexpr float productionEndTime = 188.0f;

// The beats of a bar as the music counts them.
constexpr int beatsPerBar = 4;

// The grid every exact seek and every replay lands on: 50 frames a second,
// so that a beat is a whole number of frames and beats, bars and section
// starts are all grid frames.
constexpr double seekFramesPerSecond = 50.0;
constexpr long seekFramesPerBeat = 24;
static_assert(static_cast<double>(productionBeatLength) * seekFramesPerSecond - seekFramesPerBeat < 1e-5 &&
                  seekFramesPerBeat - static_cast<double>(productionBeatLength) * seekFramesPerSecond < 1e-5,
              "a beat is a whole number of seek frames");

// The time of frame n on a grid of `framesPerSecond`, as every run on that
// grid computes it (single precision, as the timeline reads it).
inline float frameTime(long frame, double framesPerSecond) {
    return static_cast<float>(static_cast<double>(frame) / framesPerSecond);
}

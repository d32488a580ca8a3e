#pragma once

// Taking a profile: the exact frame at each moment, through the replay a
// seek uses, with its drawing half and each part of it timed. Each moment is
// replayed twice and the second time is measured (see measureNext).
//
// The clocks are read with the renderer's work done: it is made to finish
// before and after each part (glFinish), so each part's time is its own work
// and no more, and a part's time is never more than its frame's. Timer
// queries would disturb less on a graphics card, but Mesa's software
// renderer leaves most of a scene pass's rasterisation out of them, and that
// is where the production's time goes.

#include <cstddef>
#include <vector>

#include "demo/demo.h"
#include "studio/profile/profile.h"

// A profile taken a frame at a time, so that a window can go on answering
// between frames.
class ProfileRun {
public:
    explicit ProfileRun(std::vector<float> times) : times_(std::move(times)) {}

    // Renders and measures the next moment into the window's back buffer
    // (the Demo's timeline is left at that moment). False when none is left.
    bool measureNext(Demo& demo);

    bool finished() const { return frames_.size() == times_.size(); }
    size_t measured() const { return frames_.size(); }
    size_t total() const { return times_.size(); }
    const std::vector<ProfileFrame>& frames() const { return frames_; }

private:
    static void postPassCalled(void* context, const PostPassInfo& pass, bool starting);
    static void stageCalled(void* context, FrameStage stage, bool starting);
    void partStarts();
    void partEnds(int part);

    std::vector<float> times_;
    std::vector<ProfileFrame> frames_;
    ProfileFrame current_;
    bool frameStarted_ = false;
    ClockTimes frameStart_;
    ClockTimes partStart_;
};

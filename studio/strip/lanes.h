#pragma once

// The studio's lanes: every value a keyframe track may drive (each scene
// parameter, the sprite's position, the camera's position and target; the
// field of view is the fieldOfView parameter) as a curve over the whole
// production, sampled on the 50 fps seek grid by stepping a timeline from 0
// exactly as a seek does, with the key times of the tracks that drive each
// value. GL-free.

#include <cstddef>
#include <vector>

#include "timeline/driven_values.h"
#include "timeline/schedule_code.h"
#include "timeline/timeline.h"

// One lane: the value at every grid frame (NaN where no scene has written it
// yet), its finite range, and the times of the keys of the tracks that drive
// it, each where its track drives it (within a grid frame of the frames it
// drives), sorted, without repeats.
struct LaneCurve {
    std::vector<float> values;
    float lowest = 0.0f;
    float highest = 0.0f;
    std::vector<double> keyTimes;
};

// The number of the seek grid's frames in the production, 0 to the last.
long laneFrameCount();

class Lanes {
public:
    // Steps `code` (the one linked into the studio, or one the studio
    // loaded while it runs) from 0 over every grid frame and keeps what each
    // lane reads and which tracks drive it. Called once at the start and
    // again after every change of the schedule's code; the old curves go.
    void resample(const ScheduleCode& code = builtInScheduleCode());

    bool sampled() const { return !curves_.empty(); }
    // By driven value number (drivenValueIndex, drivenValueName).
    const LaneCurve& curve(int index) const { return curves_[static_cast<size_t>(index)]; }
    // How many times resample ran: a view redraws what it cached when this moves.
    int generation() const { return generation_; }

private:
    // A run of consecutive frames on which one track (the same keys, times
    // and values) drove a lane.
    struct TrackSpan {
        std::vector<float> keys;
        long first = 0;
        long last = 0;
    };
    static void trackCalled(void* context, DrivenValues driven, const float* keys, int keyCount);

    std::vector<LaneCurve> curves_;
    std::vector<std::vector<TrackSpan>> spans_;  // per lane, while sampling
    long frame_ = 0;                             // the frame being sampled
    int generation_ = 0;
};

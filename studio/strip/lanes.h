#pragma once

// The studio's lanes: every value a keyframe track may drive (each scene
// parameter, the sprite's position, the camera's position and target; the
// field of view is the fieldOfView parameter) as a curve over the whole
// production, sampled on the 50 fps seek grid by stepping a timeline from 0
// exactly as a seek does, with the key times of the tracks that drive each
// value. GL-free.

#include <cstddef>
#include <string>
#include <vector>

#include "timeline/driven_values.h"
#include "timeline/schedule_code.h"
#include "timeline/timeline.h"

// A key shown on a lane and whose it is: the track by its array's name in
// the schedule's source (empty when the code that evaluated it did not say)
// and the key's place in that array, so that the studio edits the key the
// mark stands for.
struct LaneKey {
    double time = 0.0;
    std::string function, array;
    int index = 0;
};

// A run of grid frames [first, last] on which one track drove a lane.
struct LaneDriver {
    std::string function, array;
    long first = 0;
    long last = 0;
};

// One lane: the value at every grid frame (NaN where no scene has written it
// yet), its finite range, and the times of the keys of the tracks that drive
// it, each where its track drives it (within a grid frame of the frames it
// drives), sorted, without repeats; the same keys with their tracks (one
// time may hold keys of two tracks), and the tracks' runs in frame order.
struct LaneCurve {
    std::vector<float> values;
    float lowest = 0.0f;
    float highest = 0.0f;
    std::vector<double> keyTimes;
    std::vector<LaneKey> keys;
    std::vector<LaneDriver> drivers;
};

// The number of the seek grid's frames in the production, 0 to the last.
long laneFrameCount();

class Lanes {
public:
    // Steps `code` (the one linked into the studio, or one the studio
    // loaded while it runs) from 0 over every grid frame and keeps what each
    // lane reads and which tracks drive it, with `edits` (the keys edited
    // by hand, when set) in place of the tracks' own. Called once at the
    // start and again after every change of the schedule's code or of the
    // edited keys; the old curves go.
    void resample(const ScheduleCode& code = builtInScheduleCode(), const TrackEdits& edits = TrackEdits{});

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
        std::string function, array;
    };
    static void trackCalled(void* context, DrivenValues driven, const float* keys, int keyCount);
    // Every track's name passes here before its keys reach trackCalled: it
    // notes the name and hands on to the edits.
    static const float* lookupCalled(const void* context, const TrackName& name, float beatLength, int& keyCount);

    std::vector<LaneCurve> curves_;
    std::vector<std::vector<TrackSpan>> spans_;  // per lane, while sampling
    long frame_ = 0;                             // the frame being sampled
    TrackEdits edits_;                           // while sampling
    TrackName named_;                            // the track being evaluated
    int generation_ = 0;
};

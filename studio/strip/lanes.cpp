/*
 * Samples the schedule at every seek-grid frame to draw each driven value as a lane: its curve,
 * its range, its keys and the tracks that drive it. resample runs the schedule from init through
 * every frame with two hooks installed. lookupCalled records which named track is being looked up
 * and passes the lookup on to the caller's edits. trackCalled then files that track's keys as a
 * span of frames on each lane it drives. After sampling, the spans become merged drivers and
 * sorted, de-duplicated keys for each lane, and generation_ counts each resample.
 */
#include "studio/strip/lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/production_clock.h"

// The frames run from 0 to the last whole grid frame at or before the end: a 100 s end at 50
// frames a second gives 5001.
long laneFrameCount() { return static_cast<long>(std::floor(productionEndTime * seekFramesPerSecond)) + 1; }

void Lanes::trackCalled(void* context, DrivenValues driven, const float* keys, int keyCount) {
    auto* lanes = static_cast<Lanes*>(context);
    const long frame = lanes->frame_;
    // Keys come in pairs whose first element is a time in seconds, so the float count is twice
    // keyCount.
    const size_t length = static_cast<size_t>(keyCount) * 2;
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        if ((driven & (DrivenValues{1} << lane)) == 0) continue;
        std::vector<TrackSpan>& spans = lanes->spans_[static_cast<size_t>(lane)];
        // A span grows when the same keys, under the same name, drove this lane up to the frame
        // before; a change of keys or name, or a gap, starts a new span.
        if (!spans.empty() && spans.back().last + 1 >= frame && spans.back().keys.size() == length &&
            std::equal(keys, keys + length, spans.back().keys.begin()) &&
            spans.back().function == lanes->named_.function && spans.back().array == lanes->named_.array) {
            spans.back().last = frame;
        } else {
            spans.push_back(TrackSpan{std::vector<float>(keys, keys + length), frame, frame, lanes->named_.function,
                                      lanes->named_.array});
        }
    }
    // The name from the lookup before this call is spent here, so a track reported without a
    // lookup gets an empty name.
    lanes->named_ = TrackName{};
}

const float* Lanes::lookupCalled(const void* context, const TrackName& name, float beatLength, int& keyCount) {
    // The lanes are sampled on the one thread that owns them; the hook's
    // context is const only because the edits' is.
    auto* lanes = const_cast<Lanes*>(static_cast<const Lanes*>(context));
    // The name is remembered for the trackCalled that follows.
    lanes->named_ = name;
    const TrackEdits& edits = lanes->edits_;
    // With no caller's edits the lookup yields null and leaves keyCount as it came.
    return edits.lookup != nullptr ? edits.lookup(edits.context, name, beatLength, keyCount) : nullptr;
}

void Lanes::resample(const ScheduleCode& code, const TrackEdits& edits) {
    // The curves are sampled in place: a resample after every change of
    // the schedule reuses the last one's memory.
    const long frames = laneFrameCount();
    curves_.resize(drivenValueCount);
    for (LaneCurve& curve : curves_) {
        curve.values.resize(static_cast<size_t>(frames));
        curve.lowest = curve.highest = 0.0f;
        curve.keyTimes.clear();
    }
    spans_.resize(drivenValueCount);
    for (std::vector<TrackSpan>& spans : spans_) spans.clear();

    Timeline timeline;
    timeline.trackHook = TrackHook{trackCalled, this};
    code.init(timeline);
    // The caller's edits are held only while sampling and are cleared after it; meanwhile the
    // timeline's lookups go through lookupCalled, so every name is seen.
    edits_ = edits;
    timeline.trackEdits = TrackEdits{lookupCalled, this};
    for (frame_ = 0; frame_ < frames; ++frame_) {
        code.update(timeline, frameTime(frame_, seekFramesPerSecond));
        for (int lane = 0; lane < drivenValueCount; ++lane) {
            curves_[static_cast<size_t>(lane)].values[static_cast<size_t>(frame_)] = drivenValueOf(timeline, lane);
        }
    }

    edits_ = TrackEdits{};

    for (int lane = 0; lane < drivenValueCount; ++lane) {
        LaneCurve& curve = curves_[static_cast<size_t>(lane)];
        curve.keys.clear();
        curve.drivers.clear();
        // Non-finite samples are skipped; a lane with none finite keeps its range at 0 to 0,
        // because lowest then stays above highest.
        float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
        for (float value : curve.values) {
            if (!std::isfinite(value)) continue;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        if (lowest <= highest) {
            curve.lowest = lowest;
            curve.highest = highest;
        }
        // A key counts where its track drives the lane, give or take a grid
        // frame: a section's first key sits on its start beat, which still
        // shows the section before (the thresholds are strict).
        for (const TrackSpan& span : spans_[static_cast<size_t>(lane)]) {
            LaneDriver* driver = curve.drivers.empty() ? nullptr : &curve.drivers.back();
            // Consecutive spans of the same function and array, with no frame between them, merge
            // into one driver.
            if (driver != nullptr && driver->function == span.function && driver->array == span.array &&
                driver->last + 1 >= span.first) {
                driver->last = span.last;
            } else {
                curve.drivers.push_back(LaneDriver{span.function, span.array, span.first, span.last});
            }
            for (size_t k = 0; k < span.keys.size(); k += 2) {
                // A key counts when its grid frame lies within one frame of its span: for frames
                // 100 to 149 at 50 fps, keys from 1.98 s to 3.0 s.
                const double frame = static_cast<double>(span.keys[k]) * seekFramesPerSecond;
                if (frame >= static_cast<double>(span.first - 1) - 1e-3 &&
                    frame <= static_cast<double>(span.last + 1) + 1e-3) {
                    const double time = static_cast<double>(span.keys[k]);
                    curve.keyTimes.push_back(time);
                    curve.keys.push_back(LaneKey{time, span.function, span.array, static_cast<int>(k / 2)});
                }
            }
        }
        // Key times are sorted and de-duplicated across every track of the lane.
        std::sort(curve.keyTimes.begin(), curve.keyTimes.end());
        curve.keyTimes.erase(std::unique(curve.keyTimes.begin(), curve.keyTimes.end()), curve.keyTimes.end());
        // A track that drives twice (its spans split by another's) shows
        // its keys once.
        auto order = [](const LaneKey& a, const LaneKey& b) {
            if (a.time != b.time) return a.time < b.time;
            if (a.function != b.function) return a.function < b.function;
            if (a.array != b.array) return a.array < b.array;
            return a.index < b.index;
        };
        auto same = [](const LaneKey& a, const LaneKey& b) {
            return a.time == b.time && a.function == b.function && a.array == b.array && a.index == b.index;
        };
        std::sort(curve.keys.begin(), curve.keys.end(), order);
        curve.keys.erase(std::unique(curve.keys.begin(), curve.keys.end(), same), curve.keys.end());
    }
    // The counter is bumped after every resample, so a holder of the curves can tell they were
    // replaced.
    ++generation_;
}

#include "studio/strip/lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/production_clock.h"

long laneFrameCount() { return static_cast<long>(std::floor(productionEndTime * seekFramesPerSecond)) + 1; }

void Lanes::trackCalled(void* context, DrivenValues driven, const float* keys, int keyCount) {
    auto* lanes = static_cast<Lanes*>(context);
    const long frame = lanes->frame_;
    const size_t length = static_cast<size_t>(keyCount) * 2;
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        if ((driven & (DrivenValues{1} << lane)) == 0) continue;
        std::vector<TrackSpan>& spans = lanes->spans_[static_cast<size_t>(lane)];
        if (!spans.empty() && spans.back().last + 1 >= frame && spans.back().keys.size() == length &&
            std::equal(keys, keys + length, spans.back().keys.begin())) {
            spans.back().last = frame;
        } else {
            spans.push_back(TrackSpan{std::vector<float>(keys, keys + length), frame, frame});
        }
    }
}

void Lanes::resample(const ScheduleCode& code) {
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
    for (frame_ = 0; frame_ < frames; ++frame_) {
        code.update(timeline, frameTime(frame_, seekFramesPerSecond));
        for (int lane = 0; lane < drivenValueCount; ++lane) {
            curves_[static_cast<size_t>(lane)].values[static_cast<size_t>(frame_)] = drivenValueOf(timeline, lane);
        }
    }

    for (int lane = 0; lane < drivenValueCount; ++lane) {
        LaneCurve& curve = curves_[static_cast<size_t>(lane)];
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
            for (size_t k = 0; k < span.keys.size(); k += 2) {
                const double frame = static_cast<double>(span.keys[k]) * seekFramesPerSecond;
                if (frame >= static_cast<double>(span.first - 1) - 1e-3 &&
                    frame <= static_cast<double>(span.last + 1) + 1e-3) {
                    curve.keyTimes.push_back(static_cast<double>(span.keys[k]));
                }
            }
        }
        std::sort(curve.keyTimes.begin(), curve.keyTimes.end());
        curve.keyTimes.erase(std::unique(curve.keyTimes.begin(), curve.keyTimes.end()), curve.keyTimes.end());
    }
    ++generation_;
}

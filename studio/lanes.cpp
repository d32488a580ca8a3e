/*
 * Samples the timeline code over the whole seek grid into one curve per driven value, recording
 * where tracks drive each lane so their keys can be shown. resample runs init, then update at
 * every grid frame on a fresh Timeline whose track hook calls trackCalled, with frame_ telling it
 * the current frame; afterwards the curves replace the old ones and generation_ rises so viewers
 * re-read.
 */
#include "studio/lanes.h"

#include <algorithm>
#include <cmath>

#include "timeline/production_clock.h"

// Counts both frame 0 and the frame at the production's end: an end of 10 s at 30 frames per
// second gives 301.
long laneFrameCount() { return static_cast<long>(std::floor(productionEndTime * seekFramesPerSecond)) + 1; }

void Lanes::trackCalled(void* context, DrivenValues driven, const float* keys, int keyCount) {
    auto* lanes = static_cast<Lanes*>(context);
    const long frame = lanes->frame_;
    const size_t length = static_cast<size_t>(keyCount) * 2;
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        if ((driven & (DrivenValues{1} << lane)) == 0) continue;
        std::vector<TrackSpan>& spans = lanes->spans_[static_cast<size_t>(lane)];
        // A lane's span grows while the same key array arrives on adjacent or repeated frames; a
        // gap or any different key starts a new span.
        if (!spans.empty() && spans.back().last + 1 >= frame && spans.back().keys.size() == length &&
            std::equal(keys, keys + length, spans.back().keys.begin())) {
            spans.back().last = frame;
        } else {
            spans.push_back(TrackSpan{std::vector<float>(keys, keys + length), frame, frame});
        }
    }
}

void Lanes::resample(const TimelineCode& code) {
    const long frames = laneFrameCount();
    std::vector<LaneCurve> curves(drivenValueCount);
    for (LaneCurve& curve : curves) curve.values.resize(static_cast<size_t>(frames));
    spans_.assign(drivenValueCount, {});

    Timeline timeline;
    timeline.trackHook = TrackHook{trackCalled, this};
    code.init(timeline);
    for (frame_ = 0; frame_ < frames; ++frame_) {
        code.update(timeline, frameTime(frame_, seekFramesPerSecond));
        for (int lane = 0; lane < drivenValueCount; ++lane) {
            curves[static_cast<size_t>(lane)].values[static_cast<size_t>(frame_)] = drivenValueOf(timeline, lane);
        }
    }

    for (int lane = 0; lane < drivenValueCount; ++lane) {
        LaneCurve& curve = curves[static_cast<size_t>(lane)];
        bool any = false;
        for (float value : curve.values) {
            if (!std::isfinite(value)) continue;
            // Non-finite samples are skipped; a lane with none finite keeps its default bounds.
            curve.lowest = any ? std::min(curve.lowest, value) : value;
            curve.highest = any ? std::max(curve.highest, value) : value;
            any = true;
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
        // Overlapping spans can record the same time twice; sorting then unique leaves each exact
        // time once.
        std::sort(curve.keyTimes.begin(), curve.keyTimes.end());
        curve.keyTimes.erase(std::unique(curve.keyTimes.begin(), curve.keyTimes.end()), curve.keyTimes.end());
    }
    spans_.clear();
    curves_ = std::move(curves);
    ++generation_;
}

#include "studio/profile/profile_run.h"

#include "core/clocks.h"
#include "demo/frame_replay.h"
#include "timeline/production_clock.h"

namespace {

ClockTimes now() { return ClockTimes{wallMilliseconds(), processMilliseconds()}; }

ClockTimes since(const ClockTimes& start) {
    const ClockTimes end = now();
    return ClockTimes{end.wall - start.wall, end.processor - start.processor};
}

}  // namespace

bool ProfileRun::measureNext(Demo& demo) {
    if (finished()) return false;
    current_ = ProfileFrame();
    current_.time = times_[frames_.size()];
    frameStarted_ = false;
    MomentOptions options;
    options.postPassHook = PostPassHook{postPassCalled, this};
    options.stageHook = FrameStageHook{stageCalled, this};
    // The renderer compiles a program's machine code for each new use on the
    // first draw that needs it (seconds for a scene's first frame, tenths for
    // a layer that appears later): the moment is replayed once first, so that
    // no figure counts that.
    demo.replayTo(current_.time, seekFramesPerSecond);
    replayMoment(demo, current_.time, seekFramesPerSecond, options);
    glFinish();
    current_.frame = since(frameStart_);
    current_.scene = demo.timeline().sceneId;
    frames_.push_back(current_);
    return true;
}

// The frame starts with its first part, the frames of the replay before it
// finished.
void ProfileRun::partStarts() {
    glFinish();
    partStart_ = now();
    if (!frameStarted_) {
        frameStart_ = partStart_;
        frameStarted_ = true;
    }
}

void ProfileRun::partEnds(int part) {
    glFinish();
    current_.parts[part] = since(partStart_);
}

void ProfileRun::postPassCalled(void* context, const PostPassInfo& pass, bool starting) {
    auto* run = static_cast<ProfileRun*>(context);
    if (starting) {
        run->partStarts();
    } else {
        run->partEnds(profilePostPart(pass.pass));
    }
}

void ProfileRun::stageCalled(void* context, FrameStage stage, bool starting) {
    auto* run = static_cast<ProfileRun*>(context);
    if (starting) {
        run->partStarts();
    } else {
        run->partEnds(stage == FrameStage::scenePass ? profileScenePart : profileLayersPart);
    }
}

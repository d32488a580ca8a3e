/*
 * Measures a profile. For each moment, measureNext replays it once to warm the renderer, then
 * replays it again with post-pass and frame-stage hooks, and records the frame with its scene. The
 * hooks lead to partStarts and partEnds, which finish the renderer's work before reading the
 * clocks; the first part to start fixes the frame's start. runProfileCommand drives this in a
 * hidden context: it checks the output can be written, measures every moment with a progress line
 * each, closes the context, then writes the CSV and prints a table by scene.
 */
#include "studio/profile_run.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/clocks.h"
#include "core/screen_size.h"
#include "demo/frame_replay.h"
#include "platform/window.h"
#include "studio/overlay.h"
#include "studio/session_file.h"
#include "studio/studio_options.h"
#include "timeline/production_clock.h"

namespace {

// Both readings are in milliseconds: wall time and the process's processor time.
ClockTimes now() { return ClockTimes{wallMilliseconds(), processMilliseconds()}; }

ClockTimes since(const ClockTimes& start) {
    const ClockTimes end = now();
    return ClockTimes{end.wall - start.wall, end.processor - start.processor};
}

}  // namespace

bool ProfileRun::measureNext(Demo& demo) {
    if (finished()) return false;
    // Each moment starts fresh: parts it never starts keep their default, and frameStarted_ is
    // reset so that the first part of this replay restarts the frame's clock.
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
    // The last part's work is finished before the frame's clocks are read.
    glFinish();
    // The frame is timed from its first part's start, so the earlier frames of the replay are not
    // counted.
    current_.frame = since(frameStart_);
    current_.scene = demo.timeline().sceneId;
    frames_.push_back(current_);
    return true;
}

// The frame starts with its first part, the frames of the replay before it
// finished.
void ProfileRun::partStarts() {
    // Earlier drawing is finished first, so none of it is charged to this part.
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
        // Every stage other than the scene pass is charged to the layers part.
        run->partEnds(stage == FrameStage::scenePass ? profileScenePart : profileLayersPart);
    }
}

int runProfileCommand(const StudioOptions& options) {
    std::string error;
    // Before minutes of rendering, not after them.
    if (!canWriteFile(options.profilePath, error)) {
        std::fprintf(stderr, "kalmerion-studio: %s\n", error.c_str());
        return 1;
    }
    // The screen size is set from the options before the Demo is made.
    screenWidth = static_cast<int16_t>(options.width);
    screenHeight = static_cast<int16_t>(options.height);
    platform::GLWindow* context = platform::openHiddenContext("Kalmerion studio profile", options.width, options.height);
    if (context == nullptr) {
        std::fprintf(stderr, "kalmerion-studio: cannot open a %d x %d OpenGL 3.3 context for the profile\n",
                     options.width, options.height);
        platform::shutdown();
        return 1;
    }
    ProfileRun run(profileTimes(options.profileEvery));
    {
        // The Demo lives only within this block, so it is destroyed before its context is closed.
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        while (run.measureNext(demo)) {
            const ProfileFrame& frame = run.frames().back();
            std::fprintf(stderr, "kalmerion-studio: profile %zu/%zu: %.2f s, %s, %.0f ms\n", run.measured(),
                         run.total(), static_cast<double>(frame.time), sceneName(frame.scene),
                         frame.frame.wall);
        }
    }
    platform::closeGLWindow(context);
    platform::shutdown();

    // The profile is written whole, only after every moment has been measured.
    if (!writeFileAtomically(options.profilePath, profileCsv(run.frames()), error)) {
        std::fprintf(stderr, "kalmerion-studio: %s\n", error.c_str());
        return 1;
    }
    std::printf("The profile at %d x %d, a frame every %g s from 0 to %g s: %zu frames, written to %s.\n"
                "Wall and processor time (CPU, every thread) with the renderer's work finished around each\n"
                "part, ms.\n",
                options.width, options.height, options.profileEvery, static_cast<double>(productionEndTime),
                run.total(), options.profilePath.c_str());
    std::fputs(profileTable(profileByScene(run.frames())).c_str(), stdout);
    return 0;
}

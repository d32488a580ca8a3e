// What the studio makes a developer wait for, at 1280 x 720 (or WxH):
//  - a seek: from the key to the new picture, i.e. the timeline re-stepped
//    from 0 and the warm-up frames and the frame itself drawn and finished,
//    for a jump to the start of every section and to 99.84 s;
//
//   studio_benchmark [RUNS] [WxH]
//
// Each figure is the median of RUNS (default 3) runs: the wall time with the
// work finished, and the processor time of the whole process (every
// rasteriser thread of a software renderer included). Needs an X server.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "median_runs.h"
#include "offscreen_benchmark.h"
#include "platform/window.h"
#include "studio/transport/transport.h"

namespace {

// The GPU's work counted in every run.
void finishGl() { glFinish(); }

}  // namespace

int main(int argc, char** argv) {
    OffscreenBenchmark bench;
    if (const int status = openOffscreenBenchmark(argc, argv, "studio_benchmark", 3, bench)) return status;
    const int runs = bench.runs, width = bench.width, height = bench.height;
    platform::GLWindow* window = bench.window;
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);
    // Every program compiled by the driver on first use before measuring.
    for (const SceneSection& section : sceneSections) demo.frame(seekFrameTime(sceneStartFrame(section.scene)) + 1.0f);

    std::printf("Seek to the new picture at %d x %d, median of %d runs, ms\n\n", width, height, runs);
    std::printf("| target | time | timeline from 0 (wall) | whole seek (wall) | whole seek (CPU) |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    struct Target {
        std::string name;
        long frame;
    };
    std::vector<Target> targets;
    for (const SceneSection& section : sceneSections) {
        targets.push_back({"start of scene " + std::to_string(static_cast<int>(section.scene)),
                           sceneStartFrame(section.scene)});
    }
    targets.push_back({"52 bars (the lattice)", 52 * beatsPerBar * seekFramesPerBeat});
    targets.push_back({"the last frame", static_cast<long>(productionEndTime * seekFramesPerSecond)});
    for (const Target& target : targets) {
        const float t = seekFrameTime(target.frame);
        const auto fromZero = [&] {
            Timeline fresh;
            fresh.initTimeline();
            fresh.runTimelineTo(t, static_cast<float>(seekFramesPerSecond));
        };
        const MedianTimes timeline = medianOfRuns(runs, fromZero, finishGl);
        const MedianTimes seek = medianOfRuns(runs, [&] { demo.replayTo(t, seekFramesPerSecond); }, finishGl);
        std::printf("| %s | %.2f s | %.2f | %.0f | %.0f |\n", target.name.c_str(), static_cast<double>(t),
                    timeline.wall, seek.wall, seek.processor);
        std::fflush(stdout);
    }
    platform::closeGLWindow(window);
    platform::shutdown();
    return 0;
}

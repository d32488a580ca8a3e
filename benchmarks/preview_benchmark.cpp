// Playing in the studio at each preview scale, at 1280 x 720 (or WxH):
// for every scene, the studio's way of playing is copied (the music's clock
// runs on in real time, each picture shows the moment the clock has reached
// when it starts, and a picture that took long is followed by a later
// moment, never by the ones it missed), at every pixel, at 1/2, 1/4 and 1/8
// of each side, and with auto choosing as it plays. Prints the pictures a
// second by scene and mode, and the median time of a frame by scene and
// scale (drawn, drawn up to the window and finished).
//
//   preview_benchmark [SECONDS] [WxH]
//
// SECONDS (default 5) of playing per scene and mode, from a beat into the
// scene's section, less where the section is shorter. Auto carries its
// choice from one scene to the next, as it does when the production plays
// through; it starts at every pixel in the first. Needs an X server.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "offscreen_benchmark.h"
#include "platform/window.h"
#include "demo/scene_table.h"
#include "studio/preview/preview_scale.h"
#include "studio/preview/preview_scale_gl.h"
#include "studio/transport/transport.h"
#include "timeline/production_clock.h"
#include "timeline/sections.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kModes = 5;  // every pixel, 1/2, 1/4, 1/8, auto
const char* const kModeNames[kModes] = {"every pixel", "1/2", "1/4", "1/8", "auto"};

struct Played {
    double picturesPerSecond = 0.0;
    double medianFrameMs = 0.0;
    int lastDivisor = 1;
};

// Plays from `start` for `seconds` at `divisor`, or with `automatic` choosing.
Played play(Demo& demo, PreviewPicture& preview, AutoPreview* automatic, int divisor, float start, double seconds,
            int width, int height) {
    const auto draw = [&](float t, bool replay) {
        preview.beginFrame();
        if (replay) {
            demo.replayTo(t, seekFramesPerSecond);
        } else {
            demo.stepTimeline(t);
            demo.drawMoment(t, MomentOptions{});
        }
        preview.endFrame(true);
        glFinish();
    };
    if (automatic != nullptr) divisor = automatic->divisor();
    preview.use(demo, divisor, width, height);
    draw(start, true);  // the jump to the start, as a seek while playing

    std::vector<double> frames;
    const Clock::time_point began = Clock::now();
    double elapsed = 0.0;
    while (elapsed < seconds * 1000.0) {
        const Clock::time_point frameStart = Clock::now();
        draw(start + static_cast<float>(elapsed * 0.001), false);
        const double ms = millisecondsSince(frameStart);
        frames.push_back(ms);
        if (automatic != nullptr && automatic->frameTook(ms)) preview.use(demo, automatic->divisor(), width, height);
        elapsed = millisecondsSince(began);
    }
    Played played;
    played.picturesPerSecond = static_cast<double>(frames.size()) / (elapsed * 0.001);
    played.medianFrameMs = median(frames);
    played.lastDivisor = preview.divisor();
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    OffscreenBenchmark bench;
    if (const int status = openOffscreenBenchmark(argc, argv, "preview_benchmark", 5, bench)) return status;
    const double seconds = bench.runs;
    const int width = bench.width, height = bench.height;
    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        PreviewPicture preview(platform::glProcAddress);
        AutoPreview automatic;
        // Every program compiled by the driver on first use before measuring.
        for (const SceneSection& section : sceneSections)
            demo.frame(seekFrameTime(sceneStartFrame(section.scene)) + 1.0f);

        std::printf("Playing at %d x %d, %g s per scene and mode\n\n", width, height, seconds);
        std::vector<std::string> pictureRows, frameRows;
        double worstGain = 1e9;
        for (size_t s = 0; s < sizeof sceneSections / sizeof sceneSections[0]; ++s) {
            const SceneSection& section = sceneSections[s];
            const double end = s + 1 < sceneCount ? sceneSections[s + 1].startBeat * productionBeatLength
                                                  : static_cast<double>(productionEndTime);
            const float start = seekFrameTime(sceneStartFrame(section.scene) + seekFramesPerBeat);
            const double length = std::min(seconds, end - start - 0.5);
            Played played[kModes];
            const int divisors[4] = {1, 2, 4, 8};
            for (int mode = 0; mode < 4; ++mode) {
                played[mode] = play(demo, preview, nullptr, divisors[mode], start, length, width, height);
            }
            played[4] = play(demo, preview, &automatic, 1, start, length, width, height);
            const char* name = sceneName(static_cast<int>(section.scene));
            char row[256];
            std::snprintf(row, sizeof row, "| %s | %.2f | %.2f | %.2f | %.2f | %.2f (1/%d) | %.1f |", name,
                          played[0].picturesPerSecond, played[1].picturesPerSecond, played[2].picturesPerSecond,
                          played[3].picturesPerSecond, played[4].picturesPerSecond, played[4].lastDivisor,
                          played[4].picturesPerSecond / played[0].picturesPerSecond);
            pictureRows.push_back(row);
            worstGain = std::min(worstGain, played[4].picturesPerSecond / played[0].picturesPerSecond);
            std::snprintf(row, sizeof row, "| %s | %.0f | %.0f | %.0f | %.0f |", name, played[0].medianFrameMs,
                          played[1].medianFrameMs, played[2].medianFrameMs, played[3].medianFrameMs);
            frameRows.push_back(row);
            std::fprintf(stderr, "%s\n", pictureRows.back().c_str());
        }
        std::printf("Pictures a second while playing (auto: the scale it ended at)\n\n");
        std::printf("| scene | %s | %s | %s | %s | %s | auto / every pixel |\n", kModeNames[0], kModeNames[1],
                    kModeNames[2], kModeNames[3], kModeNames[4]);
        std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
        for (const std::string& row : pictureRows) std::printf("%s\n", row.c_str());
        std::printf("\nauto / every pixel, the lowest of the scenes: %.1f\n", worstGain);
        std::printf("\nA frame's time at each scale, median, ms (drawn, drawn up to the window, finished)\n\n");
        std::printf("| scene | %s | %s | %s | %s |\n", kModeNames[0], kModeNames[1], kModeNames[2], kModeNames[3]);
        std::printf("|---|---:|---:|---:|---:|\n");
        for (const std::string& row : frameRows) std::printf("%s\n", row.c_str());
        std::fflush(stdout);
    }
    platform::closeGLWindow(bench.window);
    platform::shutdown();
    return 0;
}

// Editing a key by hand, at 1280 x 720 (or WxH), on a copy of the schedule's
// source in a temporary folder:
//  - a drag step: the key's literal rewritten, the file written atomically,
//    read back into its key arrays and the timelines' table rebuilt;
//  - the file's write alone, and the reading of its key arrays alone;
//  - from a drag step to the new picture, paused (the exact frame: replayed
//    from 0 on the seek grid and drawn) and playing (the next frame drawn).
// The key is the lattice's phase-c key at beat 224, at 99.84 s.
//
//   key_edit_benchmark [RUNS] [WxH]
//
// Each figure is the median of RUNS (default 20) runs: the wall time with the
// work finished, and the processor time of the whole process. Needs an X
// server.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/regular_file.h"
#include "demo/demo.h"
#include "median_runs.h"
#include "offscreen_benchmark.h"
#include "platform/window.h"
#include "studio/edit/key_edits.h"
#include "core/output_file.h"

namespace {

namespace fs = std::filesystem;

constexpr float kMoment = 99.84f;

void finishGl() { glFinish(); }

// The folders the schedule's source is made of, copied into a new folder.
fs::path copyOfTheTree() {
    std::random_device random;
    fs::path root;
    do {
        root = fs::temp_directory_path() / ("key-edit-benchmark-" + std::to_string(random()));
    } while (!fs::create_directory(root));
    for (const char* folder : {"timeline", "core", "assets"}) {
        fs::copy(fs::path(KALMERION_SOURCE_DIR) / folder, root / folder, fs::copy_options::recursive);
    }
    return root;
}

void row(const char* what, const MedianTimes& times) {
    std::printf("| %s | %.3f | %.3f |\n", what, times.wall, times.processor);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    OffscreenBenchmark bench;
    if (const int status = openOffscreenBenchmark(argc, argv, "key_edit_benchmark", 20, bench)) return status;
    const fs::path tree = copyOfTheTree();
    KeyEdits edits(tree.string());
    std::string report;
    if (!edits.load(report)) {
        std::fprintf(stderr, "key_edit_benchmark: %s\n", report.c_str());
        return 1;
    }
    const TrackName key{"updateLatticeScene", "phaseCMotion"};
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);
    demo.useTrackEdits(edits.trackEdits());
    demo.replayTo(kMoment, seekFramesPerSecond);

    // Every step moves the key, so that every step writes the file.
    int step = 0;
    auto dragStep = [&] {
        ++step;
        edits.dragTo(224.0 * static_cast<double>(productionBeatLength), -99.0f + static_cast<float>(step % 40));
    };
    if (!edits.beginDrag(key, 1).ok) return 1;

    std::printf("A key dragged to the new picture at %d x %d, median of %d runs, ms\n\n", bench.width, bench.height,
                bench.runs);
    std::printf("| step | wall | CPU |\n|---|---:|---:|\n");
    row("drag step (rewrite, atomic write, read back, table)", medianOfRuns(bench.runs, dragStep));

    const std::string schedule = (tree / "timeline/scene_schedule.cpp").string();
    std::string text;
    readRegularFile(schedule, text);
    std::string error;
    row("the file's atomic write alone",
        medianOfRuns(bench.runs, [&] { writeFileAtomically(schedule, text, error); }));
    row("reading its key arrays alone",
        medianOfRuns(bench.runs, [&] { parseKeySource(tree.string(), "timeline/scene_schedule.cpp", text); }));

    row("paused: drag step to the exact frame drawn", medianOfRuns(
                                                           bench.runs,
                                                           [&] {
                                                               dragStep();
                                                               demo.replayTo(kMoment, seekFramesPerSecond);
                                                           },
                                                           finishGl));
    float t = kMoment;
    row("playing: drag step to the next frame drawn", medianOfRuns(
                                                          bench.runs,
                                                          [&] {
                                                              dragStep();
                                                              t += 1.0f / 60.0f;
                                                              demo.frame(t);
                                                          },
                                                          finishGl));
    float u = kMoment + 1.0f;
    row("playing: a frame without an edit", medianOfRuns(
                                                bench.runs,
                                                [&] {
                                                    u += 1.0f / 60.0f;
                                                    demo.frame(u);
                                                },
                                                finishGl));
    edits.endDrag();
    fs::remove_all(tree);
    platform::closeGLWindow(bench.window);
    platform::shutdown();
    return 0;
}

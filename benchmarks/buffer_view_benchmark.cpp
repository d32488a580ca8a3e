// What the studio's buffer views cost, at 1280 x 720 (or WxH), on the frame
// at 99.84 s (the lattice):
//  - a switch to each view: from the key to the view drawn over the window
//    and the value under the pointer read back, finished (for the depth,
//    its range of distances found as well);
//  - before and after on the picture: the store (K) and the difference (X)
//    with its count of differing pixels.
//
//   buffer_view_benchmark [RUNS] [WxH]
//
// Each figure is the median of RUNS (default 5) runs: the wall time with the
// work finished, and the processor time of the whole process. Needs an X
// server.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "median_runs.h"
#include "offscreen_benchmark.h"
#include "platform/window.h"
#include "studio/views/held_picture_gl.h"
#include "studio/views/buffer_views_gl.h"
#include "studio/transport/transport.h"

int main(int argc, char** argv) {
    OffscreenBenchmark bench;
    if (const int status = openOffscreenBenchmark(argc, argv, "buffer_view_benchmark", 5, bench)) return status;
    const int runs = bench.runs, width = bench.width, height = bench.height;
    platform::GLWindow* window = bench.window;
    const float t = seekFrameTime(52 * beatsPerBar * seekFramesPerBeat);
    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        demo.replayTo(t, seekFramesPerSecond);
        HeldPicture held(platform::glProcAddress);
        held.resize(width, height);
        held.hold();
        StudioViews views(platform::glProcAddress);
        const ViewImage picture{held.texture(), width, height, false, demo.timeline().fovScale,
                                demo.timeline().cameraMatrix};
        const auto finishGl = [] { glFinish(); };
        auto show = [&](bool newFrame) {
            views.show(ViewSources{demo.renderTargets(), picture, width, height, t, newFrame, HeatMoment{}});
        };
        // The pointer in the middle of the window, over every view.
        views.pointerAt(width / 2, height / 2);
        // Each view drawn once, so that the driver has compiled what it needs.
        for (int view = 0; view < bufferViewCount; ++view) {
            views.choose(view);
            show(false);
        }

        std::printf("Buffer views at %d x %d on the frame at %.2f s, median of %d runs, ms\n\n", width, height,
                    static_cast<double>(t), runs);
        std::printf("| switch to | image | wall | CPU |\n|---|---|---:|---:|\n");
        for (int view = 0; view < bufferViewCount; ++view) {
            // From the view before it, on a frame just drawn: nothing of the
            // view is kept from an earlier switch (the depth's range).
            const MedianTimes cost = medianOfPreparedRuns(
                runs, [&] { views.choose(stepBufferView(view, -1)); show(true); },
                [&] {
                    views.selection().step(1);
                    show(false);
                },
                finishGl);
            std::printf("| %s | %d x %d | %.2f | %.2f |\n", bufferViewName(view), views.facts().width,
                        views.facts().height, cost.wall, cost.processor);
            std::fflush(stdout);
        }

        std::printf("\n| before and after (the picture) | wall | CPU |\n|---|---:|---:|\n");
        views.choose(pictureView);
        const MedianTimes store = medianOfRuns(
            runs,
            [&] {
                views.selection().askStore();
                show(false);
            },
            finishGl);
        std::printf("| K: store | %.2f | %.2f |\n", store.wall, store.processor);
        // A new frame each run, so that the difference is counted again.
        const MedianTimes difference = medianOfPreparedRuns(
            runs, [&] { views.choose(pictureView); show(false); },
            [&] {
                views.selection().compareWith(Comparison::difference);
                show(true);
            },
            finishGl);
        std::printf("| X: difference and its count | %.2f | %.2f |\n", difference.wall, difference.processor);
    }
    platform::closeGLWindow(window);
    platform::shutdown();
    return 0;
}

// What the studio's heat views cost, at 1280 x 720 (or WxH), for each
// marching scene at a moment of the production:
//  - the counted program's build: compile and link, finished;
//  - the first heat view of the scene: the build, then the first counted
//    frame, which is when the renderer compiles the program's machine code
//    (on a software renderer the larger half of the cost);
//  - a switch to the heat view with the program built: from the key to the
//    counted pass drawn, its statistics read back and the view drawn over
//    the window with the value under the pointer;
//  - beside them, the scene's own pass, for scale.
//
//   heat_view_benchmark [RUNS] [WxH]
//
// Each figure is the median of RUNS (default 3) runs: the wall time with the
// work finished, and the processor time of the whole process. Run it with
// MESA_SHADER_CACHE_DISABLE=true, or the builds after the first are cache
// reads. Needs an X server.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "median_runs.h"
#include "offscreen_benchmark.h"
#include "platform/window.h"
#include "studio/views/heat_view_gl.h"
#include "studio/views/held_picture_gl.h"
#include "demo/scene_table.h"
#include "studio/views/buffer_views_gl.h"
#include "studio/transport/transport.h"

namespace {

struct Moment {
    int scene;
    float time;
};
// On the seek grid: 50 frames a second.
constexpr Moment kMoments[] = {{3, 12.0f}, {5, 45.0f}, {4, 66.0f}, {6, 99.84f}, {1, 140.0f}};

}  // namespace

int main(int argc, char** argv) {
    OffscreenBenchmark bench;
    if (const int status = openOffscreenBenchmark(argc, argv, "heat_view_benchmark", 3, bench)) return status;
    const int runs = bench.runs, width = bench.width, height = bench.height;
    platform::GLWindow* window = bench.window;
    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        HeldPicture held(platform::glProcAddress);
        held.resize(width, height);
        const auto finishGl = [] { glFinish(); };

        std::printf("Heat views at %d x %d, median of %d runs, ms (wall / CPU)\n\n", width, height, runs);
        std::printf("| scene | at | compile and link | first view: build and first counted frame | switch to the heat view | the scene "
                    "pass | mean, most steps |\n|---|---:|---:|---:|---:|---:|---|\n");
        for (const Moment& moment : kMoments) {
            demo.replayTo(moment.time, seekFramesPerSecond);
            held.hold();
            const SceneView view = demo.scenePass().view;

            // A new HeatView each run builds its program afresh.
            std::unique_ptr<HeatView> heat;
            const MedianTimes first = medianOfPreparedRuns(
                runs, [&] { heat = std::make_unique<HeatView>(platform::glProcAddress, std::string()); },
                [&] { heat->draw(demo, moment.scene, moment.time, view); }, finishGl);
            // The compile and link alone, on the processor clock too.
            const MedianTimes compile = medianOfPreparedRuns(
                runs, [&] { heat = std::make_unique<HeatView>(platform::glProcAddress, std::string()); },
                [&] {
                    std::string vertex, fragment, problem;
                    const std::vector<ProgramInUse> programs = demo.programList();
                    for (const ProgramInUse& program : programs) {
                        if (std::string(program.source->name) != marchingSceneOf(moment.scene)->program) continue;
                        heat->countedTexts(*program.source, vertex, fragment, problem);
                        ShaderProgram built = 0;
                        buildProgramChecked(demo, built, vertex.c_str(), fragment.c_str(), nullptr);
                        demo.glDeleteProgram(built);
                    }
                },
                finishGl);

            StudioViews views(platform::glProcAddress);
            const ViewImage picture{held.texture(), width, height, false, view.fovScale, view.cameraMatrix};
            const auto show = [&](bool newFrame) {
                views.show(ViewSources{demo.renderTargets(), picture, width, height, moment.time, newFrame,
                                       HeatMoment{&demo, moment.scene, moment.time, view}});
            };
            views.pointerAt(width / 2, height / 2);
            views.choose(firstHeatView);
            show(true);  // builds the program and compiles its machine code
            const MedianTimes switchTo = medianOfPreparedRuns(
                runs, [&] { views.choose(firstHeatView - 1); show(true); },
                [&] {
                    views.selection().step(1);
                    show(false);
                },
                finishGl);
            const MedianTimes pass =
                medianOfRuns(runs, [&] { demo.drawSceneOf(moment.scene, moment.time); }, finishGl);
            std::printf("| %s | %.2f s | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.1f, %d |\n",
                        sceneName(moment.scene), static_cast<double>(moment.time), compile.wall, compile.processor,
                        first.wall, first.processor, switchTo.wall, switchTo.processor, pass.wall,
                        pass.processor, views.facts().steps.mean, views.facts().steps.maximum);
            std::fflush(stdout);
        }
    }
    platform::closeGLWindow(window);
    platform::shutdown();
    return 0;
}

// The start-up from the viewer's Start to the clock start, as the demo runs
// it, in a window that is never shown: the window with loading step 0, the
// 51 steps of building the resources (each with its loading-screen picture
// presented), the music file check and the wait for the decoded music. Each
// row is the median over the runs of the time from the end of the row before;
// the total is the median of whole runs. Every run is made twice: with the
// music and the catalogue's images decoding on worker threads, and with
// everything on this thread.
//
//   loading_benchmark [RUNS]
//
// RUNS (default 5) of each kind, alternating. Needs an X server. Programs are
// compiled from scratch on every run unless MESA_SHADER_CACHE_DISABLE is set
// to something other than true in the environment.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "app/loading_screen.h"
#include "audio/music_player.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "core/clocks.h"
#include "core/median.h"
#include "platform/window.h"

namespace {

constexpr int kSteps = 52;  // 0 to 51
constexpr const char* kRowNames[] = {"window, step 0", "music file check", "music ready"};

const char* stepName(int step) {
    static std::string name;
    if (step == 0) return kRowNames[0];
    if (step == 1) return "render targets";
    if (step == 2) return "full-screen triangle";
    if (step <= 19) return (name = "post program " + std::to_string(step - 2)).c_str();
    if (step == 20) return "post programs done";
    if (step == 21) return "text renderer";
    if (step <= 48) return (name = "catalogue texture " + std::to_string(step - 21)).c_str();
    if (step == 49) return "catalogue done";
    if (step == 50) return "particle systems";
    return "quad programs";
}

// One start-up: the cost of each step 0 to 51, then of the music file
// check and of the wait for the music; false when no window opened.
bool runStartUp(bool workers, std::vector<double>& rows, double& total) {
    rows.assign(kSteps + 2, 0.0);
    const double start = wallMilliseconds();
    double last = start;
    const auto rowDone = [&](size_t row) {
        const double now = wallMilliseconds();
        rows[row] = now - last;
        last = now;
    };

    MusicPlayer music;
    MusicLoadOptions musicLoading;
    musicLoading.onWorker = workers;
    std::future<int> musicLoad = startMusicLoad(music, MUSIC_PATH, musicLoading);

    platform::GLWindow* window = platform::openGLWindow(platform::offscreenSettings("loading", screenWidth, screenHeight));
    if (window == nullptr) return false;
    LoadingScreenGL gl;
    gl.bindFramebuffer = reinterpret_cast<void (*)(unsigned, unsigned)>(platform::glProcAddress("glBindFramebuffer"));
    gl.useProgram = reinterpret_cast<void (*)(unsigned)>(platform::glProcAddress("glUseProgram"));
    const auto drawStep = [&](int32_t step) {
        paintLoadingScreen(gl, screenWidth, screenHeight, step);
        platform::swapBuffers(window);
        rowDone(size_t(step));
    };
    drawStep(0);
    {
        Demo demo(platform::glProcAddress);
        PngDecodeOptions imageDecoding;
        imageDecoding.onWorkers = workers;
        demo.init(drawStep, imageDecoding);
        musicFileReadable(MUSIC_PATH);
        rowDone(kSteps);
        musicLoad.get();
        rowDone(kSteps + 1);
        total = wallMilliseconds() - start;
    }
    platform::closeGLWindow(window);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    if (!platform::initialize()) {
        std::fprintf(stderr, "loading_benchmark: no display\n");
        return 1;
    }

    // [0] workers on, [1] workers off: per run, per row.
    std::vector<std::vector<double>> rowSamples[2];
    std::vector<double> totals[2];
    for (auto& samples : rowSamples) samples.assign(kSteps + 2, {});
    for (int run = 0; run < runs; ++run) {
        for (int kind = 0; kind < 2; ++kind) {
            std::vector<double> rows;
            double total = 0.0;
            if (!runStartUp(kind == 0, rows, total)) {
                std::fprintf(stderr, "loading_benchmark: the window did not open\n");
                platform::shutdown();
                return 1;
            }
            for (size_t row = 0; row < rows.size(); ++row) rowSamples[kind][row].push_back(rows[row]);
            totals[kind].push_back(total);
        }
    }

    std::printf("Start-up at %d x %d, median of %d runs (MESA_SHADER_CACHE_DISABLE=%s)\n", screenWidth,
                screenHeight, runs, std::getenv("MESA_SHADER_CACHE_DISABLE"));
    std::printf("%4s  %-24s %14s %14s\n", "step", "task", "workers ms", "no workers ms");
    for (size_t row = 0; row < size_t(kSteps) + 2; ++row) {
        const char* name = row < size_t(kSteps) ? stepName(int(row)) : kRowNames[row - kSteps + 1];
        char step[8] = "";
        if (row < size_t(kSteps)) std::snprintf(step, sizeof step, "%zu", row);
        std::printf("%4s  %-24s %14.1f %14.1f\n", step, name, median(rowSamples[0][row]), median(rowSamples[1][row]));
    }
    std::printf("%4s  %-24s %14.1f %14.1f\n", "", "total", median(totals[0]), median(totals[1]));
    platform::shutdown();
    return 0;
}

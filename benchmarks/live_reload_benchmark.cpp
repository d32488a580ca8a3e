// Time from a saved shader file to the rebuilt program and to the first
// picture drawn with it, at 1280 x 720 during the lattice (100 s), printed
// as a table. The shader folders are copied to a temporary folder and each
// edit appends a comment line to one file there, as a save would; the live
// reload then waits for the files to settle (its settle time is part of the
// figures), splices and compiles every program that reads the file. The
// frame column is the first frame after the rebuild; a driver that compiles
// a program's machine code on first use (Mesa does) spends that there.
//
//   live_reload_benchmark [SAVES]
//
// SAVES (default 3) saves of each file; each figure is the median. Needs an
// X server.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "core/median.h"
#include "platform/platform.h"
#include "studio/live_shaders.h"

namespace {

namespace fs = std::filesystem;
using Clock = LiveShaders::Clock;

double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Edit {
    const char* label;
    const char* file;
};

const Edit edits[] = {
    {"lattice scene", "scenes/shaders/lattice.frag"},
    {"composite (3 variants)", "scenes/shaders/composite.frag"},
    {"shared block hash.glsl", "shaders/common/hash.glsl"},
    {"text", "text/shaders/text.frag"},
};

bool run(int saves) {
    screenWidth = 1280;
    screenHeight = 720;
    platform::GLWindow* window = platform::openGLWindow(platform::offscreenSettings("benchmark", 1280, 720));
    if (window == nullptr) return false;

    char pattern[] = "/tmp/live_reload_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const fs::path root = pattern;
    const fs::path tree = LiveShaders::sourceTreeRoot();
    std::error_code error;
    for (const char* folder : {"scenes/shaders", "effects/shaders", "text/shaders", "shaders/common"}) {
        fs::create_directories(root / folder, error);
        fs::copy(tree / folder, root / folder, fs::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s: %s\n", folder, error.message().c_str());
            return false;
        }
    }

    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        demo.runTimelineTo(100.0f, 30.0f);
        LiveShaders live(platform::glProcAddress, root.string());
        live.poll(demo);  // reads every file; nothing differs from the build
        demo.frame(100.0f);
        glFinish();

        std::printf("\nFrom a saved shader file to the rebuilt program and its first frame, 1280 x 720, "
                    "settle time 150 ms\n");
        std::printf("%-26s %9s %11s %11s %14s %14s %10s\n", "file saved", "programs", "splice ms", "compile ms",
                    "to program ms", "to picture ms", "frame ms");
        float t = 100.0f;
        // The same frame without a save, for comparison: what a new program
        // adds to its first frame is the driver's own work on first use.
        {
            std::vector<double> frame;
            for (int save = 0; save < saves; ++save) {
                const Clock::time_point start = Clock::now();
                live.poll(demo);
                t += 1.0f / 30.0f;
                demo.frame(t);
                glFinish();
                frame.push_back(millisecondsBetween(start, Clock::now()));
            }
            std::printf("%-26s %9d %11s %11s %14s %14s %10.1f\n", "(no save)", 0, "", "", "", "", median(frame));
        }
        for (const Edit& edit : edits) {
            std::vector<double> programs, splice, compile, toProgram, toPicture, frame;
            for (int save = 0; save < saves; ++save) {
                {
                    std::ofstream out(root / edit.file, std::ios::binary | std::ios::app);
                    out << "// save " << save << "\n";
                }
                const Clock::time_point saved = Clock::now();
                if (!live.waitForRebuild(demo, std::chrono::seconds(60))) {
                    std::fprintf(stderr, "%s: no rebuild\n", edit.file);
                    for (const LiveShaderMessage& m : live.messages()) std::fprintf(stderr, "  %s\n", m.describe().c_str());
                    return false;
                }
                const Clock::time_point rebuilt = Clock::now();
                t += 1.0f / 30.0f;
                demo.frame(t);
                glFinish();
                const Clock::time_point drawn = Clock::now();
                double spliceSum = 0, compileSum = 0;
                for (const LiveRebuild& r : live.lastRebuilds()) {
                    spliceSum += r.spliceMilliseconds;
                    compileSum += r.compileMilliseconds;
                }
                programs.push_back(double(live.lastRebuilds().size()));
                splice.push_back(spliceSum);
                compile.push_back(compileSum);
                toProgram.push_back(millisecondsBetween(saved, rebuilt));
                toPicture.push_back(millisecondsBetween(saved, drawn));
                frame.push_back(millisecondsBetween(rebuilt, drawn));
            }
            std::printf("%-26s %9.0f %11.2f %11.1f %14.1f %14.1f %10.1f\n", edit.label, median(programs),
                        median(splice), median(compile), median(toProgram), median(toPicture), median(frame));
        }
    }
    fs::remove_all(root, error);
    platform::closeGLWindow(window);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int saves = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 3;
    if (!platform::initialize()) return 1;
    const bool ok = run(saves);
    platform::shutdown();
    return ok ? 0 : 1;
}

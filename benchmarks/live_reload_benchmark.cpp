// Time from a saved shader file to the rebuilt program and to the first
// picture drawn with it, at 1280 x 720 during the lattice (100 s), printed
// as a table; then from a saved schedule file to the new picture (the live
// schedule: compile, link, load, and the moment replayed from 0, as the
// studio does paused). The shader folders are copied to a temporary folder and each
// edit appends a comment line to one file there, as a save would; the live
// reload then waits for the files to settle (its settle time is part of the
// figures), splices and compiles every program that reads the file. The
// frame column is the first frame after the rebuild; a driver that compiles
// a program's machine code on first use (Mesa does) spends that there.
//
// For the schedule, the schedule's folders are copied too and the live
// schedule is given the time to compile the build's schedule in the
// background first, as it does after the studio starts; each save then
// changes a key of the lattice's camera to a new value (or the code of the
// splines), and the figures run from the save to the new module's code in
// the Demo and to the picture at 99.84 s drawn with it (the new module first
// runs the whole seek grid in the checker, a process of its own: the check
// column, from starting it to its verdict); beside them, the
// processor time of the compiler and linker runs and of the replay (every
// rasteriser thread of a software renderer counted), which say more than
// wall times on a shared machine.
//
//   live_reload_benchmark [SAVES]
//
// SAVES (default 3) saves of each file; each figure is the median. Needs an
// X server.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/clocks.h"
#include "core/median.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "platform/window.h"
#include "studio/live/live_schedule.h"
#include "studio/live/live_shaders_gl.h"

namespace {

namespace fs = std::filesystem;
using Clock = LiveShaders::Clock;

// The processor time of every child process that has ended and been waited
// for (the compiler runs): on a shared machine, what they would take on an
// idle one.
double childrenMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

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

// A schedule save: the file and what replaces `from` in it (%d: the save's number).
struct ScheduleEdit {
    const char* label;
    const char* file;
    const char* from;
    const char* to;
};

const ScheduleEdit scheduleEdits[] = {
    {"a key (scene_schedule.cpp)", "timeline/scene_schedule.cpp", "beats(224), -99,", "beats(224), -%d,"},
    {"the splines (keyframe_track.cpp)", "timeline/keyframe_track.cpp", "void evaluateTrack(",
     "int keyframeTrackSaves() { return %d; }\n\nvoid evaluateTrack("},
};

constexpr float kScheduleMoment = 99.84f;

bool copyFolders(const fs::path& from, const fs::path& to, std::initializer_list<const char*> folders) {
    std::error_code error;
    for (const char* folder : folders) {
        fs::create_directories(to / folder, error);
        fs::copy(from / folder, to / folder, fs::copy_options::recursive, error);
        if (error) {
            std::fprintf(stderr, "cannot copy %s: %s\n", folder, error.message().c_str());
            return false;
        }
    }
    return true;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool measureSchedule(Demo& demo, const fs::path& root, int saves) {
    if (!copyFolders(LiveShaders::sourceTreeRoot(), root, {"timeline", "core", "assets"})) return false;
    LiveSchedule live(demo, root.string(), (root / "modules").string());
    live.poll();  // starts compiling the build's schedule
    while (live.building()) {
        live.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    demo.replayTo(kScheduleMoment, seekFramesPerSecond);
    glFinish();

    std::printf("\nFrom a saved schedule file to the new picture at %.2f s, 1280 x 720, settle time 150 ms\n",
                static_cast<double>(kScheduleMoment));
    std::printf("%-30s %10s %11s %8s %9s %8s %14s %10s %14s %16s %15s\n", "file saved", "settle ms", "compile ms",
                "link ms", "check ms", "load ms", "to code ms", "replay ms", "to picture ms", "compiler CPU ms",
                "replay CPU ms");
    int number = 60;
    for (const ScheduleEdit& edit : scheduleEdits) {
        const fs::path path = root / edit.file;
        const std::string original = readText(path);
        std::vector<double> settle, compile, link, check, load, toCode, replay, toPicture, compilerCpu, replayCpu;
        for (int save = 0; save < saves; ++save) {
            char to[128];
            std::snprintf(to, sizeof to, edit.to, number++);
            std::string text = original;
            const size_t at = text.find(edit.from);
            if (at == std::string::npos) {
                std::fprintf(stderr, "%s holds no '%s'\n", edit.file, edit.from);
                return false;
            }
            text.replace(at, std::string(edit.from).size(), to);
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << text;
            }
            const Clock::time_point saved = Clock::now();
            const double childrenBefore = childrenMilliseconds();
            if (!live.waitForSwap(std::chrono::seconds(120))) {
                std::fprintf(stderr, "%s: no new schedule\n", edit.file);
                for (const LiveMessage& m : live.messages()) std::fprintf(stderr, "  %s\n", m.describe().c_str());
                return false;
            }
            const Clock::time_point swapped = Clock::now();
            compilerCpu.push_back(childrenMilliseconds() - childrenBefore);
            const double processBefore = processMilliseconds();
            demo.replayTo(kScheduleMoment, seekFramesPerSecond);
            glFinish();
            const Clock::time_point drawn = Clock::now();
            replayCpu.push_back(processMilliseconds() - processBefore);
            const ScheduleSwapTimes& times = live.lastSwap();
            settle.push_back(millisecondsBetween(saved, times.buildStarted));
            compile.push_back(live.lastBuild().compileMilliseconds);
            link.push_back(live.lastBuild().linkMilliseconds);
            check.push_back(live.lastCheck().milliseconds);
            load.push_back(millisecondsBetween(times.built, times.loaded));
            toCode.push_back(millisecondsBetween(saved, swapped));
            replay.push_back(millisecondsBetween(swapped, drawn));
            toPicture.push_back(millisecondsBetween(saved, drawn));
        }
        std::printf("%-30s %10.0f %11.0f %8.0f %9.1f %8.1f %14.0f %10.0f %14.0f %16.0f %15.0f\n", edit.label,
                    median(settle), median(compile), median(link), median(check), median(load), median(toCode), median(replay),
                    median(toPicture), median(compilerCpu), median(replayCpu));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        live.waitForSwap(std::chrono::seconds(120));
    }
    return true;
}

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
                    for (const LiveMessage& m : live.messages()) std::fprintf(stderr, "  %s\n", m.describe().c_str());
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
        if (!measureSchedule(demo, root, saves)) return false;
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

// Time of every scene pass (at 640 x 360), of the thirteen post passes (at
// 1280 x 720) and of whole frames of every scene at three window sizes,
// printed as tables. Each figure is the median over the measured frames of
//  - the wall time with the work finished,
//  - the processor time the whole process spent on it (every rasteriser
//    thread of a software renderer included), which a machine shared with
//    other work disturbs far less than the wall time,
//  - and, for single passes, what a GL timer query reports (on Mesa's
//    software renderer the query misses part of the rasterisation, which
//    runs on worker threads).
//
//   gl_pass_benchmark [FRAMES] [scenes] [post] [frames] [scene=N]
//
// FRAMES (default 5) frames are measured after one to warm up; naming
// sections runs only those; scene=N keeps only scene N (sceneId 1 to 7) in
// the scene and whole-frame tables, for comparing builds on one scene.
// Needs an X server. Each pass is finished before and inside its
// measurement, so that no work is counted against the pass that flushes it.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "core/clocks.h"
#include "core/median.h"
#include "platform/window.h"

namespace {

// Per-frame samples of one measured piece of work.
struct Samples {
    std::vector<double> wall, processor, timerQuery;
};

struct Row {
    std::string name;
    double milliseconds;  // median wall time with the work finished
    double processor;     // median processor time of the process
    double timerQuery;    // median of what the GL timer query reports
    bool ran;             // false for a pass the frame left out
};

Row rowOf(const std::string& name, const Samples& s) {
    return {name, median(s.wall), median(s.processor), median(s.timerQuery), !s.wall.empty()};
}

void printTable(const char* title, const std::vector<Row>& rows, const Row* total = nullptr) {
    double cheapest = 1e30;
    for (const Row& r : rows) {
        if (r.ran) cheapest = std::min(cheapest, r.processor);
    }
    std::printf("\n%s\n%-34s %12s %12s %10s %14s\n", title, "pass", "ms / frame", "CPU ms", "relative",
                "timer query ms");
    for (const Row& r : rows) {
        if (!r.ran) {
            std::printf("%-34s %12s\n", r.name.c_str(), "not run");
            continue;
        }
        std::printf("%-34s %12.3f %12.3f %9.1fx %14.3f\n", r.name.c_str(), r.milliseconds, r.processor,
                    r.processor / cheapest, r.timerQuery);
    }
    if (total != nullptr) {
        std::printf("%-34s %12.3f %12.3f\n", total->name.c_str(), total->milliseconds, total->processor);
    }
}

// Brings a Demo up at the current screen size.
void prepare(Demo& demo) {
    demo.init(nullptr);
}

// Measures `work` with everything before it finished and itself finished.
void measure(Demo& demo, GLuint query, Samples& samples, const std::function<void()>& work) {
    glFinish();
    const double wall = wallMilliseconds(), processor = processMilliseconds();
    demo.glBeginQuery(GL_TIME_ELAPSED, query);
    work();
    glFinish();
    demo.glEndQuery(GL_TIME_ELAPSED);
    samples.wall.push_back(wallMilliseconds() - wall);
    samples.processor.push_back(processMilliseconds() - processor);
    GLuint64 nanoseconds = 0;
    demo.glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    samples.timerQuery.push_back(double(nanoseconds) / 1e6);
}

// Collects each post pass of a frame through the Demo's measuring hook.
struct PostTimes {
    Demo* demo;
    GLuint query;
    bool recording = false;
    double wallStart = 0, processorStart = 0;
    std::vector<Samples> passes = std::vector<Samples>(postPassCount);
    double frameWall = 0, frameProcessor = 0;  // the current frame's chain so far
};

void onPostPass(void* context, const PostPassInfo& pass, bool starting) {
    auto* times = static_cast<PostTimes*>(context);
    glFinish();
    if (starting) {
        times->wallStart = wallMilliseconds();
        times->processorStart = processMilliseconds();
        times->demo->glBeginQuery(GL_TIME_ELAPSED, times->query);
        return;
    }
    times->demo->glEndQuery(GL_TIME_ELAPSED);
    const double wall = wallMilliseconds() - times->wallStart;
    const double processor = processMilliseconds() - times->processorStart;
    GLuint64 nanoseconds = 0;
    times->demo->glGetQueryObjectui64v(times->query, GL_QUERY_RESULT, &nanoseconds);
    if (!times->recording) return;
    Samples& s = times->passes[size_t(pass.pass)];
    s.wall.push_back(wall);
    s.processor.push_back(processor);
    s.timerQuery.push_back(double(nanoseconds) / 1e6);
    times->frameWall += wall;
    times->frameProcessor += processor;
}

platform::GLWindow* openWindow(int width, int height) {
    return platform::openGLWindow(platform::offscreenSettings("benchmark", width, height));
}

struct Scene {
    const char* name;
    float time;
};

// In the order of the schedule, so that one timeline runs through them.
const Scene kScenes[] = {{"scene 3, volumetric tubes", 25}, {"scene 7, picture", 34},
                         {"scene 5, four spheres", 50},     {"scene 4, metaballs", 70},
                         {"scene 6, lattice", 100},         {"scene 1, rock tunnels", 145},
                         {"scene 2, endless zoom", 170}};
constexpr int kSceneCount = int(sizeof(kScenes) / sizeof(kScenes[0]));

int onlySceneId = 0;  // 0: every scene

bool measured(int sceneId) { return onlySceneId == 0 || sceneId == onlySceneId; }

bool sceneTable(int frames) {
    screenWidth = 640;
    screenHeight = 360;
    platform::GLWindow* window = openWindow(640, 360);
    if (window == nullptr) return false;
    std::vector<Row> rows;
    {
        Demo demo(platform::glProcAddress);
        prepare(demo);
        GLuint query = 0;
        demo.glGenQueries(1, &query);
        for (const Scene& scene : kScenes) {
            demo.runTimelineTo(scene.time, 30.0f);
            if (!measured(demo.timeline().sceneId)) continue;
            Samples samples, warmUp;
            for (int f = 0; f <= frames; ++f) {
                measure(demo, query, f > 0 ? samples : warmUp, [&] { demo.drawSceneOf(demo.timeline().sceneId, scene.time); });
            }
            rows.push_back(rowOf(scene.name, samples));
        }
        printTable("Scene passes at 640 x 360", rows);
    }
    platform::closeGLWindow(window);
    return true;
}

// The post chain at 1280 x 720, during the lattice.
bool postTable(int frames) {
    screenWidth = 1280;
    screenHeight = 720;
    platform::GLWindow* window = openWindow(1280, 720);
    if (window == nullptr) return false;
    {
        Demo demo(platform::glProcAddress);
        prepare(demo);
        demo.runTimelineTo(100.0f, 30.0f);
        PostTimes times;
        times.demo = &demo;
        demo.glGenQueries(1, &times.query);
        MomentOptions measured;
        measured.postPassHook = {onPostPass, &times};
        // A frame with the post passes timed: the timeline half, then the
        // drawing half with the hook.
        const auto frame = [&](float t) {
            demo.stepTimeline(t);
            demo.drawMoment(t, measured);
        };
        frame(100.0f);  // warm up
        times.recording = true;
        Samples chain;
        for (int f = 0; f < frames; ++f) {
            times.frameWall = times.frameProcessor = 0;
            frame(100.0f + float(f + 1) / 30.0f);
            chain.wall.push_back(times.frameWall);
            chain.processor.push_back(times.frameProcessor);
        }
        // The chain's own names, with the size of the half-size passes.
        std::vector<Row> rows;
        for (int pass = 0; pass < postPassCount; ++pass) {
            const PostPassInfo& info = postPassInfo(pass);
            std::string name = std::to_string(pass + 1) + " " + info.name;
            if (info.widthDivisor == 2 && info.heightDivisor == 2) name += " (half size)";
            rows.push_back(rowOf(name, times.passes[size_t(pass)]));
        }
        const Row total{"the whole chain", median(chain.wall), median(chain.processor), 0.0, true};
        printTable("Post passes at 1280 x 720", rows, &total);
    }
    platform::closeGLWindow(window);
    return true;
}

// Whole frames (timeline, scene pass, layers and the post chain) of every
// scene at three window sizes: the cost should follow the pixel count.
bool frameTable(int frames) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{640, 360}, {1280, 720}, {1920, 1080}};
    double wall[3][kSceneCount] = {}, processor[3][kSceneCount] = {};
    for (int i = 0; i < 3; ++i) {
        screenWidth = int16_t(sizes[i].width);
        screenHeight = int16_t(sizes[i].height);
        platform::GLWindow* window = openWindow(sizes[i].width, sizes[i].height);
        if (window == nullptr) return false;
        {
            Demo demo(platform::glProcAddress);
            prepare(demo);
            GLuint query = 0;
            demo.glGenQueries(1, &query);
            for (int k = 0; k < kSceneCount; ++k) {
                const float t = kScenes[k].time;
                demo.runTimelineTo(t, 30.0f);
                if (!measured(demo.timeline().sceneId)) continue;
                Samples samples, warmUp;
                for (int f = 0; f <= frames; ++f) {
                    measure(demo, query, f > 0 ? samples : warmUp,
                            [&] { demo.frame(t + float(f + 1) / 30.0f); });
                }
                wall[i][k] = median(samples.wall);
                processor[i][k] = median(samples.processor);
            }
        }
        platform::closeGLWindow(window);
    }
    for (int table = 0; table < 2; ++table) {
        const auto& values = table == 0 ? processor : wall;
        std::printf("\nWhole frames by scene and window size, %s\n", table == 0 ? "CPU ms" : "wall ms");
        std::printf("%-28s", "scene");
        for (const Size& size : sizes) std::printf(" %6d x %-5d", size.width, size.height);
        std::printf(" %13s %13s\n", "per Mpx 640", "per Mpx 1920");
        for (int k = 0; k < kSceneCount; ++k) {
            std::printf("%-28s", kScenes[k].name);
            for (int i = 0; i < 3; ++i) std::printf(" %14.1f", values[i][k]);
            const double small = 640.0 * 360.0 / 1e6, large = 1920.0 * 1080.0 / 1e6;
            std::printf(" %13.1f %13.1f\n", values[0][k] / small, values[2][k] / large);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 5;
    bool scenes = false, post = false, whole = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "scenes") == 0) {
            scenes = true;
        } else if (std::strcmp(argv[i], "post") == 0) {
            post = true;
        } else if (std::strcmp(argv[i], "frames") == 0) {
            whole = true;
        } else if (std::strncmp(argv[i], "scene=", 6) == 0) {
            onlySceneId = std::atoi(argv[i] + 6);
        } else if (std::atoi(argv[i]) > 0) {
            frames = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "usage: %s [FRAMES] [scenes] [post] [frames] [scene=N]\n", argv[0]);
            return 2;
        }
    }
    if (!scenes && !post && !whole) scenes = post = whole = true;
    if (!platform::initialize()) return 1;
    const bool ok = (!scenes || sceneTable(frames)) && (!post || postTable(frames)) && (!whole || frameTable(frames));
    platform::shutdown();
    return ok ? 0 : 1;
}

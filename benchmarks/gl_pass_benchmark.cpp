// Time of every scene pass (at 640 x 360) and of the thirteen post passes
// (at 1280 x 720) over several frames, printed as tables: milliseconds per
// frame with each pass finished, relative to the cheapest, and what a GL
// timer query reports for the same pass (on Mesa's software renderer the
// query misses most of the rasterisation, which runs on worker threads).
//
//   gl_pass_benchmark [FRAMES]
//
// Needs an X server. Each pass is finished before and inside its
// measurement, so that no work is counted against the pass that flushes it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "platform/platform.h"
#include "demo/demo.h"

namespace {

struct Row {
    std::string name;
    double milliseconds;  // wall time with the pass finished
    double timerQuery;    // what the GL timer query reports
};

void printTable(const char* title, const std::vector<Row>& rows) {
    double cheapest = 1e30;
    for (const Row& r : rows) cheapest = std::min(cheapest, r.milliseconds);
    std::printf("\n%s\n%-34s %12s %10s %14s\n", title, "pass", "ms / frame", "relative", "timer query ms");
    for (const Row& r : rows) {
        std::printf("%-34s %12.3f %9.1fx %14.3f\n", r.name.c_str(), r.milliseconds, r.milliseconds / cheapest,
                    r.timerQuery);
    }
}

// Brings a Demo up at the current screen size.
void prepare(Demo& demo) {
    demo.init(nullptr);
}

double timeGpu(Demo& demo, GLuint query, const std::function<void()>& work) {
    GLuint64 nanoseconds = 0;
    // Finish what came before, and finish the pass inside the query: a
    // software renderer otherwise defers the work into the next read.
    glFinish();
    demo.glBeginQuery(GL_TIME_ELAPSED, query);
    work();
    glFinish();
    demo.glEndQuery(GL_TIME_ELAPSED);
    demo.glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    return double(nanoseconds) / 1e6;
}

double timeWall(const std::function<void()>& work) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    work();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct PostTimes {
    Demo* demo;
    GLuint query;
    std::chrono::steady_clock::time_point start;
    std::vector<double> total = std::vector<double>(14, 0.0);
    std::vector<double> queried = std::vector<double>(14, 0.0);
};

void onPostPass(void* context, int pass, bool starting) {
    auto* times = static_cast<PostTimes*>(context);
    glFinish();
    if (starting) {
        times->start = std::chrono::steady_clock::now();
        times->demo->glBeginQuery(GL_TIME_ELAPSED, times->query);
        return;
    }
    times->demo->glEndQuery(GL_TIME_ELAPSED);
    times->total[size_t(pass)] +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - times->start).count();
    GLuint64 nanoseconds = 0;
    times->demo->glGetQueryObjectui64v(times->query, GL_QUERY_RESULT, &nanoseconds);
    times->queried[size_t(pass)] += double(nanoseconds) / 1e6;
}

platform::GLWindow* openWindow(int width, int height) {
    return platform::openGLWindow(platform::offscreenSettings("benchmark", width, height));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!platform::initialize()) return 1;

    // Scene passes at 640 x 360, each at a moment of its own scene.
    {
        screenWidth = 640;
        screenHeight = 360;
        platform::GLWindow* window = openWindow(640, 360);
        if (window == nullptr) return 1;
        struct Scene {
            const char* name;
            float time;
        };
        // In the order of the schedule, so that one timeline runs through them.
        const Scene scenes[] = {{"scene 3, volumetric tubes", 25}, {"scene 7, picture", 34},
                                {"scene 5, four spheres", 50},     {"scene 4, metaballs", 70},
                                {"scene 6, lattice", 100},         {"scene 1, rock tunnels", 145},
                                {"scene 2, endless zoom", 170}};
        std::vector<Row> rows;
        Demo demo(platform::glProcAddress);
        prepare(demo);
        GLuint query = 0;
        demo.glGenQueries(1, &query);
        for (const Scene& scene : scenes) {
            demo.timeline.runTimelineTo(scene.time, 30.0f);
            double total = 0, queried = 0;
            for (int f = 0; f <= frames; ++f) {
                double gpu = 0;
                const double ms = timeWall([&] {
                    gpu = timeGpu(demo, query, [&] { demo.drawSceneOf(demo.timeline.sceneId, scene.time); });
                });
                if (f > 0) {  // the first frame warms up
                    total += ms;
                    queried += gpu;
                }
            }
            rows.push_back({scene.name, total / frames, queried / frames});
        }
        printTable("Scene passes at 640 x 360", rows);
        platform::closeGLWindow(window);
    }

    // The post chain at 1280 x 720, during the lattice.
    {
        screenWidth = 1280;
        screenHeight = 720;
        platform::GLWindow* window = openWindow(1280, 720);
        if (window == nullptr) return 1;
        Demo demo(platform::glProcAddress);
        prepare(demo);
        demo.timeline.runTimelineTo(100.0f, 30.0f);
        PostTimes times;
        times.demo = &demo;
        demo.glGenQueries(1, &times.query);
        demo.postPassHook = {onPostPass, &times};
        demo.frame(100.0f);  // warm up
        std::fill(times.total.begin(), times.total.end(), 0.0);
        std::fill(times.queried.begin(), times.queried.end(), 0.0);
        for (int f = 0; f < frames; ++f) demo.frame(100.0f + f / 30.0f);
        const char* names[14] = {"",
                                 "1 bright pass (half size)",
                                 "2 chromatic fringe (half size)",
                                 "3 horizontal blur, level 1",
                                 "4 horizontal blur, level 2",
                                 "5 horizontal blur, level 3",
                                 "6 vertical blur, level 1",
                                 "7 vertical blur, level 2",
                                 "8 vertical blur, level 3",
                                 "9 ambient occlusion (half size)",
                                 "10 depth of field (half size)",
                                 "11 composite",
                                 "12 spectral distortion",
                                 "13 FXAA into the window"};
        std::vector<Row> rows;
        for (int pass = 1; pass <= 13; ++pass) rows.push_back({names[pass], times.total[size_t(pass)] / frames, times.queried[size_t(pass)] / frames});
        printTable("Post passes at 1280 x 720", rows);
        platform::closeGLWindow(window);
    }
    platform::shutdown();
    return 0;
}

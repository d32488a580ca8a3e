#pragma once

// The start of a GL benchmark run as `NAME [RUNS] [WxH]`: its arguments, the
// screen size and an offscreen OpenGL 3.3 window of that size.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/screen_size.h"
#include "platform/window.h"

struct OffscreenBenchmark {
    int runs = 0;
    int width = 1280, height = 720;
    platform::GLWindow* window = nullptr;
};

// 0 when the window is open; otherwise the status to end with, its line
// already written: 2 for arguments that do not read, 1 without an X server
// or an OpenGL 3.3 context.
inline int openOffscreenBenchmark(int argc, char** argv, const char* name, int defaultRuns, OffscreenBenchmark& out) {
    out.runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRuns;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &out.width, &out.height) != 2) {
        std::fprintf(stderr, "usage: %s [RUNS] [WxH]\n", argv[0]);
        return 2;
    }
    if (!platform::initialize()) {
        std::fprintf(stderr, "%s: needs an X server\n", name);
        return 1;
    }
    screenWidth = static_cast<int16_t>(out.width);
    screenHeight = static_cast<int16_t>(out.height);
    out.window = platform::openGLWindow(platform::offscreenSettings(name, out.width, out.height));
    if (out.window == nullptr) {
        std::fprintf(stderr, "%s: no OpenGL 3.3 context\n", name);
        return 1;
    }
    return 0;
}

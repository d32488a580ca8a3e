// Renders the real demo without a visible window or sound, at a fixed frame
// rate from t = 0, and writes chosen frames as PNG files (or every frame, for
// making a video).
//
//   capture WIDTH HEIGHT FPS OUTPUT_DIR TIME...   frames at those times (seconds)
//   capture WIDTH HEIGHT FPS OUTPUT_DIR --all     every frame up to 188 s
//
// The timeline runs through every frame, as in the demo. With chosen times,
// only the few frames before each one are drawn (enough for the trail
// feedback to build up), which keeps a capture quick. Needs an X server.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "platform/platform.h"
#include "demo/demo.h"
#include "tools/rgb_png_file.h"

namespace {

constexpr int kWarmUpFrames = 8;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FPS OUTPUT_DIR (TIME... | --all)\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const double fps = std::atof(argv[3]);
    const std::string outputDir = argv[4];
    if (width < 16 || height < 16 || width > 4096 || height > 4096 || !(fps > 0.0 && fps <= 240.0)) {
        std::fprintf(stderr, "capture: size or frame rate out of range\n");
        return 2;
    }
    const bool all = std::strcmp(argv[5], "--all") == 0;
    std::vector<long> wanted;  // frame numbers to write
    if (!all) {
        for (int i = 5; i < argc; ++i) {
            char* end = nullptr;
            const double t = std::strtod(argv[i], &end);
            if (end == argv[i] || *end != '\0' || t < 0.0 || t > 188.5) {
                std::fprintf(stderr, "capture: not a time within the demo: '%s'\n", argv[i]);
                return 2;
            }
            wanted.push_back(std::lround(t * fps));
        }
        std::sort(wanted.begin(), wanted.end());
    }
    const long lastFrame = all ? long(std::floor(188.0 * fps)) + 1 : wanted.back();

    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    if (!platform::initialize()) return 1;
    platform::GLWindow* window = platform::openGLWindow(platform::offscreenSettings("capture", width, height));
    if (window == nullptr) {
        std::fprintf(stderr, "capture: no OpenGL 3.3 context\n");
        return 1;
    }
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);

    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    size_t next = 0;
    int written = 0;
    for (long frame = 0; frame <= lastFrame; ++frame) {
        const float t = static_cast<float>(static_cast<double>(frame) / fps);
        const bool capture = all || (next < wanted.size() && wanted[next] == frame);
        const bool warmUp = !all && next < wanted.size() && wanted[next] - frame <= kWarmUpFrames;
        if (capture || warmUp) {
            demo.frame(t);
        } else {
            demo.timeline.updateTimeline(t);
        }
        if (!capture) continue;
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
        if (!writeRgbPngFile(outputDir + name, width, height, rgb, true)) {
            std::fprintf(stderr, "capture: cannot write %s%s\n", outputDir.c_str(), name);
            return 1;
        }
        std::printf("frame %ld at %.3f s: scene %d\n", frame, static_cast<double>(t), demo.timeline.sceneId);
        std::fflush(stdout);
        ++written;
        while (next < wanted.size() && wanted[next] <= frame) ++next;
    }
    platform::closeGLWindow(window);
    platform::shutdown();
    return written > 0 ? 0 : 1;
}

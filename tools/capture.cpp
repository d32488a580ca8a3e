// Renders the real demo without a visible window, at a fixed frame rate from
// t = 0, into a video with its soundtrack or into PNG files.
//
//   capture --video FILE [--size WxH] [--fps N] [--from S] [--to S] ...
//                                                 a video through ffmpeg
//   capture WIDTH HEIGHT FPS OUTPUT_DIR TIME...   frames at those times (seconds)
//   capture WIDTH HEIGHT FPS OUTPUT_DIR --all     every frame up to 188 s
//
// The timeline runs through every frame, as in the demo. Only the few frames
// before the first one kept are drawn (enough for the trail feedback to build
// up), which keeps a capture quick. With no display it renders in an
// off-screen context.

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
#include "demo/frame_replay.h"
#include "tools/capture/capture_context.h"
#include "tools/rgb_png_file.h"
#if KALMERION_CAPTURE_VIDEO
#include "tools/capture/video_capture.h"
#include "tools/capture/video_options.h"
#endif

namespace {

// The PNG modes' command line; the video mode has its own usage text.
constexpr const char* kPngUsage =
    "usage: %s WIDTH HEIGHT FPS OUTPUT_DIR (TIME... | --all)\n";

}  // namespace

int main(int argc, char** argv) {
#if KALMERION_CAPTURE_VIDEO
    // The video mode exists where ffmpeg can be started (the Linux build).
    if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--all") != 0) {
        VideoOptions options;
        std::string error;
        if (!parseVideoOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
            std::fprintf(stderr, "capture: %s (see %s --help)\n", error.c_str(), argv[0]);
            return captureBadArguments;
        }
        if (options.help) {
            std::fputs(videoUsage(argv[0]).c_str(), stdout);
            return captureSucceeded;
        }
        return runVideoCapture(options);
    }
    if (argc < 6) {
        std::fputs(videoUsage(argv[0]).c_str(), stderr);
        return 2;
    }
#else
    if (argc < 6) {
        std::fprintf(stderr, kPngUsage, argv[0]);
        return 2;
    }
#endif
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

    platform::GLWindow* window = openCaptureContext("capture", width, height);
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
        const long kept = all ? frame : wanted[next];
        stepFrame(demo, t, kept - frame, static_cast<float>(static_cast<double>(kept) / fps));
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
    closeCaptureContext(window);
    return written > 0 ? 0 : 1;
}

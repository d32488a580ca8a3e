// Renders each scene pass at a representative time of the real schedule
// (the timeline run from 0 to that time) and writes the seven pictures into
// one contact sheet, for people to review the scenes.
//
//   scene_sheet OUTPUT.png [WIDTH HEIGHT]
//
// The raw scene colour is shown through the same filmic tone curve the
// composite applies, without the rest of the post chain. Needs an X server.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "platform/window.h"
#include "demo/demo.h"
#include "png_writer/png_writer.h"

namespace {

struct SceneShot {
    int sceneId;
    float time;
};

// One moment of each scene, in the order the production plays them.
constexpr SceneShot kShots[] = {{3, 25.0f}, {7, 33.0f}, {5, 50.0f}, {4, 70.0f}, {6, 100.0f}, {1, 145.0f}, {2, 170.0f}};

float filmic(float x) {
    const float s = std::fmax(0.0f, x - 0.004f);
    return s * (6.2f * s + 0.5f) / (s * (6.2f * s + 1.7f) + 0.06f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 480;
    const int height = argc == 4 ? std::atoi(argv[3]) : 270;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "scene_sheet: bad size\n");
        return 2;
    }
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);

    if (!platform::initialize()) return 1;
    platform::GLWindow* window = platform::openGLWindow(platform::offscreenSettings("scene sheet", width, height));
    if (window == nullptr) return 1;

    Demo demo(platform::glProcAddress);
    demo.init(nullptr);

    const int columns = 4, rows = 2;
    std::vector<uint8_t> sheet(size_t(width) * columns * height * rows * 3, 16);
    std::vector<float> pixels(size_t(width) * height * 4);
    int index = 0;
    for (const SceneShot& shot : kShots) {
        // The timeline runs forward at 60 frames per second (the shots are in
        // the order of the schedule).
        demo.runTimelineTo(shot.time, 60.0f);
        if (demo.timeline().sceneId != shot.sceneId) std::fprintf(stderr, "scene_sheet: %g s is scene %d\n", shot.time, demo.timeline().sceneId);

        demo.drawSceneOf(shot.sceneId, shot.time);
        demo.glBindFramebuffer(GL_FRAMEBUFFER, demo.renderTargets().sceneTarget.framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());

        const int left = (index % columns) * width, top = (index / columns) * height;
        // The picture scene lays its image out from the bottom of the target;
        // the frame's copy into the layer turns it upright, and so does this.
        const bool upright = shot.sceneId == 7;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float* p = &pixels[(size_t(upright ? y : height - 1 - y) * width + x) * 4];
                uint8_t* out = &sheet[((size_t(top + y) * width * columns) + left + x) * 3];
                for (int c = 0; c < 3; ++c) {
                    const float v = shot.sceneId == 7 ? p[c] : filmic(p[c]);
                    out[c] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
                }
            }
        }
        std::printf("scene %d at %g s\n", shot.sceneId, static_cast<double>(shot.time));
        ++index;
    }
    platform::closeGLWindow(window);
    platform::shutdown();
    std::string error;
    if (!writeRgbPngFile(argv[1], width * columns, height * rows, sheet, RowOrder::topFirst, error)) {
        std::fprintf(stderr, "scene_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

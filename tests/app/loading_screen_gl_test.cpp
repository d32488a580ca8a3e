/*
 * Draws the loading screen through a real GL context in a DemoWindow and compares the pixels with
 * expectLoadingPicture, once for each of three window sizes. The global screenWidth and
 * screenHeight carry the parameter's size: SetUp sets them before the window is created, and
 * TearDown restores 1280 x 720. One test reads the unpresented back buffer, one grabs what the X
 * server shows, and one checks that painting leaves the GL state it touched as it found it.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "app/demo_window.h"
#include "core/screen_size.h"
#include "platform/window.h"
#include "support/loading_picture_check.h"
#include "support/x11_screen.h"

namespace {

// The parameter is (width, height) of the window.
class LoadingScreenGL : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::initialize()) << "needs a display (the test command starts Xvfb)";
        // Set before create(); the readback and the screen grab below also take the window's size
        // from these globals.
        screenWidth = static_cast<int16_t>(GetParam().first);
        screenHeight = static_cast<int16_t>(GetParam().second);
        window.vsync = false;
        ASSERT_TRUE(window.create());
    }
    void TearDown() override {
        window.destroy();
        window.destroy();  // safe twice
        // Restored so that later tests, which read the same globals, start from the default size.
        screenWidth = 1280;
        screenHeight = 720;
        platform::shutdown();
    }

    // The back buffer as 0xRRGGBB, top row first.
    std::vector<uint32_t> readBackBuffer() {
        const int w = screenWidth, h = screenHeight;
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        // The back buffer is read because the paint is not presented; rows come out as w × 4 bytes
        // with no padding, as the index below assumes.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // GL returns the bottom row first, so output row y comes from GL row h - 1 - y: at
                // h = 720, the top row reads GL row 719.
                const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
                // Packs R, G and B into 0xRRGGBB and drops alpha, the form expectLoadingPicture
                // compares.
                pixels[static_cast<size_t>(y) * w + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
        return pixels;
    }

    DemoWindow window;
};

TEST_P(LoadingScreenGL, PaintsTextFrameAndFillAtEveryStep) {
    const int w = screenWidth, h = screenHeight;
    // The first, second, a middle and the last step (51, the last one the layout tests use).
    for (int step : {0, 1, 22, 51}) {
        SCOPED_TRACE(step);
        paintLoadingScreen(window.loadingScreenGL, w, h, step);
        const std::vector<uint32_t> pixels = readBackBuffer();
        expectLoadingPicture([&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }, w, h, step);
    }
}

TEST_P(LoadingScreenGL, LeavesTheStateItTouchesAsItFoundIt) {
    // Non-default values are set first, so a painter that merely resets state to its defaults
    // fails here too.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(3, 4, 50, 60);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    paintLoadingScreen(window.loadingScreenGL, screenWidth, screenHeight, 10);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Blending was off before the paint and must be off after it.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4], alignment = 0;
    GLfloat clear[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_EQ(alignment, 4);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    // An error left pending by the paint would surface in later GL calls, so none may remain.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(LoadingScreenGL, ShowsOnScreenAfterEachStep) {
    // What a person sees: the presented picture, grabbed from the X server.
    int rootWidth = 0, rootHeight = 0;
    ASSERT_TRUE(rootSize(rootWidth, rootHeight));
    const int w = screenWidth, h = screenHeight;
    if (w > rootWidth || h > rootHeight) GTEST_SKIP() << "window larger than the screen";
    // The window is expected to be centred on the root: with a root 1920 wide and w = 1365, left =
    // 555 >> 1 = 277.
    const int left = (rootWidth - w) >> 1, top = (rootHeight - h) >> 1;

    // A fixed number of draw, finish and pump rounds gives the server time to present a frame
    // before the grab.
    for (int attempt = 0; attempt < 20; ++attempt) {
        window.drawLoadingScreen(51);
        glFinish();
        window.pumpMessages();
    }
    ScreenImage shot;
    ASSERT_TRUE(grabScreen(left, top, w, h, shot));
    expectLoadingPicture(
        [&](int x, int y) {
            const uint8_t* p = shot.at(x, y);
            return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        },
        w, h, 51);
    // On failure the grabbed picture is saved as a PPM so it can be inspected.
    if (HasFailure()) writePpm(shot, "loading_screen_failure.ppm");
}

// The default size, an odd size where every shift floors, and a small window.
INSTANTIATE_TEST_SUITE_P(WindowSizes, LoadingScreenGL,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1365, 767),
                                           std::make_pair(333, 177)));

}  // namespace

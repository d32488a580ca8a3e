// The studio, driven with xdotool as a developer would drive it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "demo_process.h"
#include "support/x11_screen.h"

namespace {

const std::string kStudio = STUDIO_PATH;
const std::string kCapture = CAPTURE_PATH;
constexpr int kWidth = 320, kHeight = 180;

// The largest difference of any channel of any pixel, or 256 when the sizes differ.
int largestDifference(const ScreenImage& screen, const std::vector<uint8_t>& rgba, int width, int height) {
    if (screen.width != width || screen.height != height) return 256;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* shown = screen.at(x, y);
            const uint8_t* expected = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(shown[c]) - int(expected[c])));
        }
    }
    return largest;
}

bool readPng(const std::string& path, std::vector<uint8_t>& rgba, unsigned& width, unsigned& height) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !file.empty() && decodePng(rgba, width, height, file.data(), file.size(), true) == 0;
}

class StudioEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        int rootWidth = 0, rootHeight = 0;
        ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
        for (const TopWindow& w : topWindows()) windowsBefore.push_back(w.id);
    }

    // Starts the studio in its own folder and waits for its window.
    void startStudio(const std::vector<std::string>& arguments) {
        workDir = makeWorkDir("");
        ASSERT_FALSE(workDir.empty());
        ASSERT_TRUE(studio.start(kStudio, workDir, {"SDL_AUDIODRIVER=dummy"}, arguments));
        window = waitForWindowNamed("^Kalmerion studio$", 60.0, windowsBefore);
        ASSERT_NE(window.id, 0u) << "no studio window; stderr: " << studio.standardError();
    }

    ScreenImage grabWindow() {
        const TopWindow now = findWindow(window.id);
        ScreenImage image;
        grabScreen(now.x, now.y, now.width, now.height, image);
        return image;
    }

    std::vector<unsigned long> windowsBefore;
    std::string workDir;
    TopWindow window;
    DemoProcess studio;
};

TEST_F(StudioEndToEnd, FiftyTwoBarsFromHomeShowTheCapturesFrameAndHoldIt) {
    // The capture tool's frame at 99.84 s on the 50 fps grid, the studio's seek grid.
    const std::string frames = makeWorkDir("");
    const std::string output = runCommand(kCapture + " " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
                                          " 50 '" + frames + "' 99.84 2>&1");
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(readPng(frames + "/frame-004992.png", expected, width, height)) << output;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    pressKey(window.id, "space");  // pause
    pressKey(window.id, "h");      // the demo's picture alone
    std::string keys = "--delay 20 Home";
    for (int i = 0; i < 52; ++i) keys += " shift+Right";
    pressKey(window.id, keys);

    // The studio replays the last frames before the new moment: wait for it.
    int difference = 256;
    ScreenImage shown;
    for (int attempt = 0; attempt < 120 && difference > 1; ++attempt) {
        sleepSeconds(0.5);
        shown = grabWindow();
        difference = largestDifference(shown, expected, int(width), int(height));
    }
    writePpm(shown, (workDir + "/studio-99.84.ppm").c_str());
    EXPECT_LE(difference, 1) << "the window after the seek differs from the capture's frame at 99.84 s; see "
                             << workDir << "; stderr: " << studio.standardError();

    // Paused, the picture stands: nothing feeds the trail again.
    sleepSeconds(2.0);
    const ScreenImage later = grabWindow();
    EXPECT_TRUE(later.rgb == shown.rgb) << "the paused picture changed";

    // H brings the overlays back over the same moment: the strip covers the bottom.
    pressKey(window.id, "h");
    sleepSeconds(1.0);
    const ScreenImage withOverlays = grabWindow();
    EXPECT_FALSE(withOverlays.rgb == shown.rgb) << "the overlays did not come back";

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << "Escape did not end the studio; stderr: " << studio.standardError();
}

}  // namespace

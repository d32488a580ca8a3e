// The capture tool, run as a person would run it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/png_file.h"

namespace {

// Runs the tool at 160x90 and 30 fps for a time of 100 s, so the line must name frame 3000 (100 ×
// 30); 2>&1 puts stderr into the captured output too.
TEST(CaptureTool, FrameAtOneHundredSecondsIsTheLattice) {
    const std::string dir = makeWorkDir("");
    const std::string output = runCommand(std::string(CAPTURE_PATH) + " 160 90 30 '" + dir + "' 100 2>&1");
    EXPECT_NE(output.find("frame 3000 at 100.000 s: scene 6"), std::string::npos) << output;

    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(readPngFile(dir + "/frame-003000.png", pixels, width, height));
    EXPECT_EQ(width, 160u);
    EXPECT_EQ(height, 90u);
    double brightness = 0;
    // Steps by 4 bytes per pixel and adds only the first three, so the mean over 160 × 90 × 3
    // channels must pass 20.
    for (size_t i = 0; i < pixels.size(); i += 4) brightness += pixels[i] + pixels[i + 1] + pixels[i + 2];
    EXPECT_GT(brightness / (160.0 * 90.0 * 3.0), 20.0) << "a lit picture, not a black frame";

    // 200 s lies past the 188 s end, so the same command is refused.
    EXPECT_NE(runCommand(std::string(CAPTURE_PATH) + " 160 90 30 '" + dir + "' 200 2>&1").find("not a time"),
              std::string::npos);
}

}  // namespace

// The Windows build draws the same pictures as the Linux build: the capture
// tool of each, on the same Mesa software renderer (the Windows one through
// Wine's WGL), at a few times of the demo; every channel of every pixel
// within 1/255.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/png_file.h"

namespace {

// Pixels as read by readPngFile, four bytes (RGBA) per pixel.
struct Picture {
    std::vector<uint8_t> rgba;
    unsigned width = 0, height = 0;
};

bool readPicture(const std::string& path, Picture& picture) {
    return readPngFile(path, picture.rgba, picture.width, picture.height);
}

// An unset variable gives an empty string, which the check below treats as missing.
std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

TEST(WindowsFrames, EqualTheLinuxBuildsWithinOneStep) {
    // One time in each of several scenes, at 30 frames a second.
    const std::vector<std::string> times = {"12", "45", "100", "150"};
    // Each file name is its time times 30 frames a second, to six digits: 12 s gives 360, so
    // "000360". It must stay in step with `times`.
    const std::vector<std::string> frames = {"000360", "001350", "003000", "004500"};
    std::string timeList;
    // Each time is preceded by a space, e.g. " 12 45 100 150", so the list can follow the folder
    // argument directly.
    for (const std::string& t : times) timeList += " " + t;

    const std::string linuxCapture = setting("KALMERION_LINUX_CAPTURE");
    const std::string windowsCapture = setting("KALMERION_WINDOWS_CAPTURE");
    ASSERT_FALSE(linuxCapture.empty() || windowsCapture.empty()) << "run by the Windows build's ctest";
    const std::string linuxDir = makeWorkDir(""), windowsDir = makeWorkDir("");
    const std::string linuxLog =
        runCommand("MESA_SHADER_CACHE_DISABLE=true '" + linuxCapture + "' 160 90 30 '" + linuxDir +
                   "'" + timeList + " 2>&1");
    // The Windows tool runs from its own folder and is given "." as its output folder. The logs
    // are shown only when a frame is missing.
    const std::string windowsLog =
        runCommand("cd '" + windowsDir + "' && MESA_SHADER_CACHE_DISABLE=true wine '" + windowsCapture +
                   "' 160 90 30 . " + timeList + " 2>&1");

    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("t = " + times[i] + " s");
        Picture linuxPicture, windowsPicture;
        ASSERT_TRUE(readPicture(linuxDir + "/frame-" + frames[i] + ".png", linuxPicture)) << linuxLog;
        ASSERT_TRUE(readPicture(windowsDir + "/frame-" + frames[i] + ".png", windowsPicture)) << windowsLog;
        // Both sizes must match before the loop indexes the Windows picture with the Linux
        // picture's size.
        ASSERT_EQ(windowsPicture.width, linuxPicture.width);
        ASSERT_EQ(windowsPicture.height, linuxPicture.height);
        int largest = 0;
        size_t differing = 0;
        double brightness = 0;
        for (size_t k = 0; k < linuxPicture.rgba.size(); ++k) {
            // Alpha is skipped; only red, green and blue are compared.
            if (k % 4 == 3) continue;
            const int d = std::abs(int(linuxPicture.rgba[k]) - int(windowsPicture.rgba[k]));
            largest = std::max(largest, d);
            // This counts channels, not pixels.
            differing += d > 0;
            brightness += linuxPicture.rgba[k];
        }
        std::printf("t = %s s: largest difference %d, %zu of %zu channels differ\n", times[i].c_str(), largest,
                    differing, linuxPicture.rgba.size() / 4 * 3);
        EXPECT_LE(largest, 1) << differing << " channels differ";
        // The mean Linux channel must exceed 5, so two black frames cannot pass the comparison
        // above.
        EXPECT_GT(brightness / (linuxPicture.rgba.size() * 0.75), 5.0) << "a lit picture, not two black ones";
    }
}

}  // namespace

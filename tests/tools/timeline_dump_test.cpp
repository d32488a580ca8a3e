/*
 * Feeds times to the timeline dump tool on its standard input and reads back one JSON object per
 * time on standard output. The checks cover the scene, the camera and the other parameters at
 * given times, null for parameters no scene has written yet, the camera start-up leaves in place,
 * status 2 with a line-numbered message on bad input, and empty or repeated times. runDump and
 * countLines are the only helpers: every test goes through runDump, and countLines counts '\n', so
 * a final line without a newline would not be counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"

namespace {

// Runs the dump tool with `input` on its standard input.
Finished runDump(const std::string& input) {
    ChildOptions options;
    options.input = input;
    // The dump tool gets no arguments and a 60 s limit.
    return runProgram(TIMELINE_DUMP_PATH, {}, options, 60.0);
}

int countLines(const std::string& s) {
    int lines = 0;
    for (char c : s) lines += c == '\n';
    return lines;
}

TEST(TimelineDump, PrintsOneJsonObjectPerTime) {
    // Four input lines give three objects, so the blank line produces nothing.
    const Finished run = runDump("0.05\n30.72\n\n100\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(countLines(run.output), 3);

    const std::string first = run.output.substr(0, run.output.find('\n'));
    // rfind(…, 0) == 0 checks a prefix. Times print at single precision, so 0.05 appears as
    // 0.0500000007.
    EXPECT_EQ(first.rfind("{\"t\":0.0500000007,\"sceneId\":3,", 0), 0u) << first;
    for (const char* key : {"\"motionValue\":", "\"sceneFade\":", "\"overlayAmount\":", "\"layerFade\":",
                            "\"fieldOfView\":160", "\"focalDepth\":5", "\"fstop\":50", "\"sceneControl\":",
                            "\"rotSpeed\":0", "\"trails\":0", "\"particleFade\":", "\"particleControl1\":50",
                            "\"particleControl2\":5.30000019", "\"particleControl3\":0",
                            "\"spritePosition\":[0,0,0]", "\"overlayTexture\":\"overlayTextureB\"", "\"fovScale\":",
                            "\"cameraPosition\":[0,0,5.30000019]", "\"cameraDirection\":[0,0,1000]",
                            "\"cameraRight\":[-1,-0,-0]", "\"cameraUp\":[0,1,0]", "\"cameraForward\":[0,0,1]",
                            "\"cameraEye\":[0,0,5.30000019]", "\"cameraMatrix\":[-1,0,-0,0,-0,1,-0,0,-0,0,-1,0,0,0,5.30000019,1]",
                            "\"viewMatrix\":["}) {
        EXPECT_NE(first.find(key), std::string::npos) << key << " missing in " << first;
    }
    // The first object must close on its own line with nothing after the brace.
    EXPECT_EQ(first.back(), '}');
    // 30.72 s is still the tube flight; 100 s is the lattice.
    EXPECT_NE(run.output.find("{\"t\":30.7199993,\"sceneId\":3,"), std::string::npos);
    // A whole time prints without a decimal point, as 100.
    EXPECT_NE(run.output.find("{\"t\":100,\"sceneId\":6,"), std::string::npos);
}

TEST(TimelineDump, UnwrittenParametersAreNull) {
    // Starting inside the picture scene: it writes only its fades and overlay.
    const Finished run = runDump("35\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\"sceneId\":7"), std::string::npos);
    EXPECT_NE(run.output.find("\"motionValue\":null"), std::string::npos);
    EXPECT_NE(run.output.find("\"fieldOfView\":null"), std::string::npos);
    EXPECT_NE(run.output.find("\"fovScale\":null"), std::string::npos);
    EXPECT_NE(run.output.find("\"overlayAmount\":0"), std::string::npos);
    EXPECT_NE(run.output.find("\"overlayTexture\":\"zoomTexture\""), std::string::npos);
}

TEST(TimelineDump, StartsFromTheDemosInitialCamera) {
    // The picture scene places no camera: the eye is still where start-up
    // put it, scene 3's camera position, as in the running demo.
    const Finished run = runDump("35\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\"sceneId\":7"), std::string::npos);
    EXPECT_NE(run.output.find("\"cameraEye\":[0.100000001,0.100000001,-10.1000004]"), std::string::npos)
        << run.output;
}

TEST(TimelineDump, RejectsBadInputWithStatusTwo) {
    struct Case {
        const char* input;
        const char* message;
    };
    // Each case must exit with 2 and name the offending line, counting from 1. Trailing
    // characters, nan, an overflowing 1e99 and a decreasing time are all refused.
    const Case cases[] = {
        {"1\nabc\n", "line 2: not a time"},
        {"1.5x\n", "line 1: not a time"},
        {"nan\n", "line 1: not a time"},
        {"1e99\n", "line 1: not a time"},
        {"5\n4.5\n", "line 2: time 4.5 is before the previous time 5"},
    };
    for (const Case& c : cases) {
        const Finished run = runDump(c.input);
        EXPECT_EQ(run.status, 2) << c.input;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.input << " -> " << run.errors;
    }
}

TEST(TimelineDump, EqualTimesAndEmptyInputAreFine) {
    // Empty input is a success and prints nothing.
    EXPECT_EQ(runDump("").status, 0);
    EXPECT_EQ(runDump("").output, "");
    // A repeated time is not counted as going backwards, and each occurrence prints its own line.
    const Finished run = runDump("2\n2\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(countLines(run.output), 2);
}

}  // namespace

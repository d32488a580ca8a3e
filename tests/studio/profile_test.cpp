// The profile's arithmetic: the moments it samples, its CSV, the table by
// scene, the slowest moments, and the command line that asks for it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "studio/profile/profile.h"
#include "support/csv_fields.h"
#include "studio/app/studio_options.h"
#include "timeline/production_clock.h"

namespace {

// Splits text at each '\n' and leaves the newline out of every piece, so "a\nb\n" gives {"a", "b"}
// and an empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Any text after the last newline is never pushed as a line, so this check is what catches
    // output that lacks its final newline.
    EXPECT_EQ(start, text.size()) << "the last line has no newline";
    return result;
}

// Times on both clocks; the processor's is made twice the wall's (two
// rasteriser threads busy), so that a mix-up of the clocks shows.
ClockTimes took(double wall) { return ClockTimes{wall, 2.0 * wall}; }

// Only the frame total and the scene pass are set; every other part keeps whatever ProfileFrame
// gives it by default.
ProfileFrame frameOf(float time, int scene, double frame, double scenePass) {
    ProfileFrame result;
    result.time = time;
    result.scene = scene;
    result.frame = took(frame);
    result.parts[profileScenePart] = took(scenePass);
    return result;
}

// The cases imply a grid frame of 0.02 s. A step of 2 over 188 s gives 188 / 2 + 1 = 95 samples,
// and a step of 5 stops at 185. A step of 0.07 gives floor(188 / 0.07) + 1 = 2686 samples, and its
// last, 2685 × 0.07 = 187.95 s, lies at 9397.5 grid frames, so it is rounded to a neighbouring
// frame.
TEST(Profile, SamplesEveryStepFromZeroToTheEndOnTheSeekGrid) {
    struct Case {
        double every;
        size_t count;
        float last;
    };
    const Case cases[] = {
        {2.0, 95, 188.0f},       // the default: 188 is a sample
        {47.0, 5, 188.0f},       // a step that divides the production
        {5.0, 38, 185.0f},       // one that does not: the end is not passed
        {188.0, 2, 188.0f},      // the longest step
        {0.02, 9401, 188.0f},    // every grid frame
        {0.07, 2686, 187.95f},   // 3.5 grid frames: each sample the nearest frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("every " + std::to_string(c.every));
        const std::vector<float> times = profileTimes(c.every);
        ASSERT_EQ(times.size(), c.count);
        EXPECT_EQ(times.front(), 0.0f);
        // Half a grid frame plus a little float slack: the most a sample may move when it is
        // rounded to its nearest grid frame.
        EXPECT_NEAR(times.back(), c.last, 0.5 / seekFramesPerSecond + 1e-4);
        for (size_t k = 0; k < times.size(); ++k) {
            // Turns the sample back into a grid frame number, which must be a whole number within
            // 1e-3.
            const double frame = static_cast<double>(times[k]) * seekFramesPerSecond;
            ASSERT_NEAR(frame, std::round(frame), 1e-3) << "sample " << k << " is off the seek grid";
            // The float must be exactly the one frameTime gives for that frame, so a seek to the
            // sample lands on the same time bit for bit.
            ASSERT_EQ(times[k], frameTime(std::lround(frame), seekFramesPerSecond)) << "not the grid's time of its frame";
            // Each sample is measured against k × every rather than against the previous sample,
            // so rounding errors cannot add up over thousands of samples.
            ASSERT_LE(std::fabs(static_cast<double>(times[k]) - static_cast<double>(k) * c.every),
                      0.5 / seekFramesPerSecond + 1e-4);
            if (k > 0) {
                // Strictly rising: no two samples may round to the same grid frame.
                ASSERT_GT(times[k], times[k - 1]);
            }
        }
        // Rounding to the nearest frame must never carry the last sample past the production's
        // end.
        EXPECT_LE(times.back(), productionEndTime);
    }
}

TEST(Profile, CsvNamesEveryPostPassOnBothClocksAndLeavesPassesNotRunEmpty) {
    const std::vector<std::string> header = csvFields(lines(profileCsvHeader()).at(0));
    constexpr size_t kBlock = 1 + 2 + postPassCount;  // the frame, the scene pass, the layers, the post passes
    // Three leading columns (time, scene, scene name), then one block of kBlock columns in wall
    // milliseconds and a second block in processor milliseconds.
    ASSERT_EQ(header.size(), 3 + 2 * kBlock);
    EXPECT_EQ(header[0], "time (s)");
    EXPECT_EQ(header[1], "scene");
    EXPECT_EQ(header[2], "scene name");
    // Each block's start column and the unit that every header in that block carries.
    const std::pair<size_t, std::string> blocks[] = {{3, "ms"}, {3 + kBlock, "CPU ms"}};
    for (const auto& block : blocks) {
        const size_t at = block.first;
        EXPECT_EQ(header[at], "frame (" + block.second + ")");
        EXPECT_EQ(header[at + 1], "scene pass (" + block.second + ")");
        EXPECT_EQ(header[at + 2], "layers (" + block.second + ")");
        for (int pass = 0; pass < postPassCount; ++pass) {
            // Some names hold a comma ("horizontal blur, level 1"): quoted, they stay one column.
            EXPECT_EQ(header[at + 3 + size_t(pass)], std::string(postPassInfo(pass).name) + " (" + block.second + ")");
        }
    }

    // The wall times are 812.5 and 640.25 ms; took doubles them on the processor clock to 1625 and
    // 1280.5, which are the values checked in the second block below.
    ProfileFrame frame = frameOf(99.84f, 6, 812.5, 640.25);
    frame.parts[profileLayersPart] = took(3.0);
    // The post parts are indexed from 2, after the scene pass and the layers. Pass k is given 1 +
    // k ms, so bright (pass 0) reads 1.000 and composite reads 11.000 wall and 22.000 processor.
    for (int pass = 0; pass < postPassCount; ++pass) frame.parts[2 + pass] = took(1.0 + pass);
    // partNotRun on both clocks must come out as an empty cell, not as a number.
    frame.parts[profilePostPart(PostPass::depthOfField)] = ClockTimes{partNotRun, partNotRun};
    frame.parts[profilePostPart(PostPass::fxaa)] = ClockTimes{partNotRun, partNotRun};
    const std::vector<std::string> row = csvFields(lines(profileCsvRow(frame)).at(0));
    // The row must keep the header's column count even where cells are empty.
    ASSERT_EQ(row.size(), header.size());
    // Times and milliseconds are written with three decimals, and the scene number is followed by
    // its name.
    EXPECT_EQ(row[0], "99.840");
    EXPECT_EQ(row[1], "6");
    EXPECT_EQ(row[2], "lattice");
    // A post pass's wall column: 3 leading columns, plus frame, scene pass and layers, plus the
    // pass index.
    const auto post = [](PostPass pass) { return size_t(3 + 3 + static_cast<int>(pass)); };
    EXPECT_EQ(row[3], "812.500");
    EXPECT_EQ(row[4], "640.250");
    EXPECT_EQ(row[5], "3.000");
    EXPECT_EQ(row[post(PostPass::bright)], "1.000");
    EXPECT_EQ(row[post(PostPass::composite)], "11.000");
    EXPECT_EQ(row[post(PostPass::depthOfField)], "");
    EXPECT_EQ(row[post(PostPass::fxaa)], "");
    EXPECT_EQ(row[3 + kBlock], "1625.000");
    EXPECT_EQ(row[4 + kBlock], "1280.500");
    EXPECT_EQ(row[post(PostPass::composite) + kBlock], "22.000");
    EXPECT_EQ(row[post(PostPass::fxaa) + kBlock], "");

    // Two frames give the header plus one row each; the first row must equal what profileCsvRow
    // writes on its own.
    const std::vector<std::string> whole = lines(profileCsv({frame, frameOf(100.0f, 6, 1.0, 1.0)}));
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[0] + "\n", profileCsvHeader());
    EXPECT_EQ(whole[1] + "\n", profileCsvRow(frame));
}

// Scene 3's frames take 100, 300 and 200 ms, so the median is 200 and the maximum 300, or 400 and
// 600 on the doubled processor clock. Its scene passes of 60, 80 and 70 ms give a median of 70.
// Scene 5's frames of 50 and 70 ms give 60, and its composites of 30 and 34 ms give 32.
TEST(Profile, BySceneTakesTheMedianAndMaximumOfThePassesThatRan) {
    std::vector<ProfileFrame> frames = {
        frameOf(0.0f, 3, 100.0, 60.0), frameOf(2.0f, 3, 300.0, 80.0), frameOf(4.0f, 3, 200.0, 70.0),
        frameOf(40.0f, 5, 50.0, 10.0), frameOf(42.0f, 5, 70.0, 20.0),
    };
    // The composite ran in the spheres' frames only, and there costs more than their scene pass.
    frames[3].parts[profilePostPart(PostPass::composite)] = took(30.0);
    frames[4].parts[profilePostPart(PostPass::composite)] = took(34.0);
    // The layers part is set in a single tubes frame, so its statistics rest on that one frame.
    frames[1].parts[profileLayersPart] = took(5.0);

    const std::vector<SceneProfile> scenes = profileByScene(frames);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].scene, 3);  // the order they first appear in
    EXPECT_EQ(scenes[1].scene, 5);

    EXPECT_EQ(scenes[0].frame.wall.frames, 3);
    EXPECT_DOUBLE_EQ(scenes[0].frame.wall.median, 200.0);
    EXPECT_DOUBLE_EQ(scenes[0].frame.wall.maximum, 300.0);
    EXPECT_DOUBLE_EQ(scenes[0].frame.processor.median, 400.0);
    EXPECT_DOUBLE_EQ(scenes[0].frame.processor.maximum, 600.0);
    EXPECT_DOUBLE_EQ(scenes[0].parts[profileScenePart].wall.median, 70.0);
    EXPECT_DOUBLE_EQ(scenes[0].parts[profileScenePart].processor.median, 140.0);
    // Frames where frameOf left the part unset are not counted as runs of it.
    EXPECT_EQ(scenes[0].parts[profileLayersPart].wall.frames, 1) << "a part counts only the frames that ran it";
    EXPECT_DOUBLE_EQ(scenes[0].parts[profileLayersPart].wall.median, 5.0);
    EXPECT_EQ(scenes[0].parts[profilePostPart(PostPass::composite)].wall.frames, 0);
    // The costliest part is chosen by wall median. For the tubes the scene pass at 70 beats the
    // layers at 5; for the spheres the composite at 32 beats the scene pass at 15.
    EXPECT_EQ(scenes[0].costliestPart(), profileScenePart);

    EXPECT_DOUBLE_EQ(scenes[1].frame.wall.median, 60.0);  // the mean of the middle two
    EXPECT_DOUBLE_EQ(scenes[1].parts[profilePostPart(PostPass::composite)].wall.median, 32.0);
    EXPECT_DOUBLE_EQ(scenes[1].parts[profilePostPart(PostPass::composite)].wall.maximum, 34.0);
    EXPECT_DOUBLE_EQ(scenes[1].parts[profilePostPart(PostPass::composite)].processor.maximum, 68.0);
    EXPECT_EQ(scenes[1].costliestPart(), profilePostPart(PostPass::composite));
    // A single frame also names its costliest part: frames[3] has a composite of 30 ms against a
    // scene pass of 10 ms.
    EXPECT_EQ(frames[3].costliestPart(), profilePostPart(PostPass::composite));

    const std::string table = profileTable(scenes);
    EXPECT_NE(table.find("scene 3, tubes: 3 frames, the costliest part scene pass"), std::string::npos) << table;
    EXPECT_NE(table.find("scene 5, spheres: 2 frames, the costliest part composite"), std::string::npos) << table;
    // The frame's line: wall median and maximum, then the processor's.
    EXPECT_NE(table.find("  frame                           200.0      300.0      400.0      600.0\n"),
              std::string::npos) << table;
    // Each scene lists every part, the ones that never ran as such.
    size_t composites = 0, notRun = 0;
    for (const std::string& line : lines(table)) {
        // find(...) == 0 means the line starts with the part's name; the leading spaces keep other
        // lines that merely contain the word from being counted.
        if (line.find("  composite ") == 0) ++composites;
        if (line.find("not run") != std::string::npos) ++notRun;
    }
    EXPECT_EQ(composites, 2u);
    // The tubes ran no post pass, the spheres no layers and every post pass but the composite.
    EXPECT_EQ(notRun, size_t(postPassCount + 1 + postPassCount - 1)) << table;
}

// The wall times 5, 9, 1, 9, 7, 3, 8 sort as indices 1 and 3 (both 9, the earlier first), then 6,
// 4 and 0. Asking for more frames than exist returns them all, and an empty list returns none.
TEST(Profile, SlowestFramesComeSlowestFirstTheEarlierOfEqualOnesFirst) {
    std::vector<ProfileFrame> frames;
    const double times[] = {5.0, 9.0, 1.0, 9.0, 7.0, 3.0, 8.0};
    // Each frame's time is its index, so every frame is distinct.
    for (double ms : times) frames.push_back(frameOf(float(frames.size()), 1, ms, ms));
    EXPECT_EQ(slowestFrames(frames, 5), (std::vector<size_t>{1, 3, 6, 4, 0}));
    EXPECT_EQ(slowestFrames(frames, 2), (std::vector<size_t>{1, 3}));
    EXPECT_EQ(slowestFrames(std::vector<ProfileFrame>(frames.begin(), frames.begin() + 3), 5),
              (std::vector<size_t>{1, 0, 2}));
    EXPECT_TRUE(slowestFrames({}, 5).empty());
}

TEST(StudioOptions, ProfileOptionsAndTheirMistakes) {
    {
        StudioOptions options;
        std::string error;
        // "640x360" is split into a width and a height.
        ASSERT_TRUE(parseStudioOptions({"--profile", "p.csv", "--every", "0.5", "--size", "640x360"}, options, error))
            << error;
        EXPECT_EQ(options.profilePath, "p.csv");
        EXPECT_DOUBLE_EQ(options.profileEvery, 0.5);
        EXPECT_EQ(options.width, 640);
    }
    {
        StudioOptions options;
        std::string error;
        ASSERT_TRUE(parseStudioOptions({"--profile", "p.csv"}, options, error)) << error;
        // Without --every, the step defaults to 2 s.
        EXPECT_DOUBLE_EQ(options.profileEvery, 2.0);
        // The same options object is reused: --every is accepted without --profile as well.
        ASSERT_TRUE(parseStudioOptions({"--every", "0.02"}, options, error)) << "the window's profile takes it too";
        // 188 s, the longest step, is accepted, while 189 and 0.01 are refused below. This bounds
        // the step between one grid frame and the production's length.
        ASSERT_TRUE(parseStudioOptions({"--every", "188"}, options, error));
    }
    // The refusals include a missing or empty value, trailing text ("2s"), nan and inf, a size the
    // option refuses, --shaders or --source combined with --profile, and an unknown option.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--profile"},
        {"--profile", ""},
        {"--profile", "p.csv", "--every"},
        {"--profile", "p.csv", "--every", "0"},
        {"--profile", "p.csv", "--every", "0.01"},  // less than a grid frame
        {"--profile", "p.csv", "--every", "189"},
        {"--profile", "p.csv", "--every", "-2"},
        {"--profile", "p.csv", "--every", "2s"},
        {"--profile", "p.csv", "--every", "nan"},
        {"--profile", "p.csv", "--every", "inf"},
        {"--profile", "p.csv", "--size", "10x10"},
        {"--profile", "p.csv", "--shaders", "/tmp"},
        {"--profile", "p.csv", "--source", "/tmp"},
        {"--profile", "p.csv", "--frobnicate"},
    };
    for (const std::vector<std::string>& arguments : mistakes) {
        std::string joined;
        for (const std::string& argument : arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        StudioOptions options;
        std::string error;
        EXPECT_FALSE(parseStudioOptions(arguments, options, error));
        EXPECT_FALSE(error.empty());
        // Each error must be one non-empty line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace

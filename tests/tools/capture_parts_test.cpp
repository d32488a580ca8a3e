// A render spread over parts: how the frames are split, what a part's
// command line accepts, the stamp each part carries, and which sets of parts
// the join accepts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/png_capture.h"
#include "tools/capture/video_options.h"
#include "tools/capture/video_parts.h"

namespace {

// Resets both outputs before each parse, so a value left by an earlier call in the same test
// cannot pass a later check.
bool parse(const std::vector<std::string>& arguments, VideoOptions& options, std::string& error) {
    options = VideoOptions{};
    error.clear();
    return parseVideoOptions(arguments, options, error);
}

TEST(CaptureParts, EveryFrameFallsInExactlyOnePart) {
    struct Case {
        long first, end;
        int parts;
    };
    // Counts that divide evenly and that do not, one frame per part, one
    // part, the whole demo at 60 fps in 7 and 64 parts.
    const Case cases[] = {{1000, 1020, 3}, {1000, 1020, 4}, {0, 7, 7}, {5, 6, 1}, {0, 11280, 7},
                          {0, 11280, 64}, {12, 13013, 10}, {1001, 1020, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.end) + " in " + std::to_string(c.parts));
        const FrameRange whole{c.first, c.end};
        // Counts how many parts hold each frame, indexed from the whole range's first frame.
        std::vector<int> seen(size_t(whole.count()), 0);
        long shortest = whole.count(), longest = 0;
        for (int k = 1; k <= c.parts; ++k) {
            const FrameRange part = partFrameRange(whole, k, c.parts);
            ASSERT_GE(part.first, whole.first);
            ASSERT_LE(part.end, whole.end);
            for (long n = part.first; n < part.end; ++n) ++seen[size_t(n - whole.first)];
            shortest = std::min(shortest, part.count());
            longest = std::max(longest, part.count());
        }
        // Each frame must fall in exactly one part, no part may be empty and part lengths may
        // differ by at most one.
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int times) { return times == 1; }));
        EXPECT_GE(shortest, 1);
        EXPECT_LE(longest - shortest, 1);
    }
}

TEST(CaptureParts, APartsCommandLineAndWhatItRefuses) {
    VideoOptions options;
    std::string error;
    // Part 2 of 3 of frames 1000 to 1020, which is 100 s to 102 s at 10 fps.
    ASSERT_TRUE(parse({"--video", "p2.mkv", "--part", "2/3", "--size", "160x90", "--fps", "10", "--from", "100",
                       "--to", "102"},
                      options, error))
        << error;
    // The part's own slice is 1006 to 1013, 7 frames, so the split is 6, 7, 7; wholeFrameRange
    // still gives all 20.
    EXPECT_EQ(videoFrameRange(options).first, 1006);
    EXPECT_EQ(videoFrameRange(options).end, 1013);
    EXPECT_EQ(wholeFrameRange(options).count(), 20);
    const std::vector<std::string> arguments = ffmpegArguments(options, "/music/x.mp3");
    // A part is written with ffv1 so no quality is lost before the join encodes the final file.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "ffv1"), arguments.end()) << "lossless";
    EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "-i"), 1) << "no sound in a part";

    // --join takes the output and then every other plain argument as a part, even after options;
    // they are kept in the order given.
    ASSERT_TRUE(parse({"--join", "out.mp4", "b.mkv", "a.mkv", "--quality", "18", "c.mkv"}, options, error)) << error;
    EXPECT_EQ(options.joinParts, (std::vector<std::string>{"b.mkv", "a.mkv", "c.mkv"}));
    EXPECT_EQ(options.quality, 18);

    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // The last case asks for 21 parts of the 20 frames from 100 s to 102 s at 10 fps.
    const Case cases[] = {
        {{"--video", "p.mkv", "--part", "0/3"}, "--part wants K/N"},
        {{"--video", "p.mkv", "--part", "4/3"}, "--part wants K/N"},
        {{"--video", "p.mkv", "--part", "3"}, "--part wants K/N"},
        {{"--video", "p.mkv", "--part", "1/x"}, "--part wants K/N"},
        {{"--video", "p.mp4", "--part", "1/3"}, "name it .mkv"},
        {{"--video", "p.mkv", "--part", "1/3", "--quality", "0"}, "--quality does not go with --part"},
        {{"--video", "p.mkv", "--part", "1/21", "--fps", "10", "--from", "100", "--to", "102"},
         "splits 20 frames into more parts than frames"},
        {{"--join", "out.mp4"}, "--join OUT needs the parts"},
        {{"--join", "out.mp4", "a.mkv", "--size", "160x90"}, "--size does not go with --join"},
        {{"--join", "out.mp4", "a.mkv", "--video", "b.mp4"}, "--video does not go with --join"},
        {{"--join", "out.avi", "a.mkv"}, "cannot tell the format"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    }
}

// ffprobe's report of the tags that `arguments` write.
std::string reportOf(const std::vector<std::string>& arguments) {
    // Mimics ffprobe: every "-metadata key=value" becomes a "TAG:key=value" line, after an encoder
    // tag the reader has to skip.
    std::string report = "TAG:ENCODER=Lavf\n";
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-metadata") report += "TAG:" + arguments[i + 1] + "\n";
    }
    return report;
}

// Stamps a part of frames 1000 to 1020 at 160x90 and 10 fps; the build id is set after parsing, so
// it goes into the stamp as given.
PartStamp stampOf(const std::string& part, const std::string& build = "1.0.0 abc") {
    VideoOptions options;
    std::string error;
    EXPECT_TRUE(parse({"--video", "p.mkv", "--part", part, "--size", "160x90", "--fps", "10", "--from", "100",
                       "--to", "102"},
                      options, error))
        << error;
    options.buildId = build;
    return partStampOf(options);
}

TEST(CaptureParts, TheStampSurvivesTheContainerAndDamageIsSeen) {
    // Writes the stamp as metadata arguments and reads it back from the report ffprobe would give.
    const PartStamp written = stampOf("3/3", "1.0.0 abc-dirty");
    PartStamp read;
    std::string reason;
    ASSERT_TRUE(readPartStamp(reportOf(partStampArguments(written)), read, reason)) << reason;
    EXPECT_EQ(read.width, 160);
    EXPECT_EQ(read.height, 90);
    EXPECT_EQ(read.framesPerSecond, 10);
    EXPECT_EQ(read.whole.first, 1000);
    EXPECT_EQ(read.whole.end, 1020);
    EXPECT_EQ(read.part, 3);
    EXPECT_EQ(read.partCount, 3);
    EXPECT_EQ(read.frames, 7);
    // The "-dirty" suffix and the space in the build id come back unchanged.
    EXPECT_EQ(read.build, "1.0.0 abc-dirty");

    // A report without stamp tags is not a part at all, which is a different error from a damaged
    // stamp.
    EXPECT_FALSE(readPartStamp("TAG:ENCODER=Lavf\n", read, reason));
    EXPECT_NE(reason.find("not a part"), std::string::npos);
    std::string damaged = reportOf(partStampArguments(written));
    // Cuts the height from the size tag, leaving "160x", which must be reported as damaged.
    damaged.replace(damaged.find("160x90"), 6, "160x");
    EXPECT_FALSE(readPartStamp(damaged, read, reason));
    EXPECT_NE(reason.find("damaged"), std::string::npos);
}

TEST(CaptureParts, TheJoinTakesOnlyOneCompleteRender) {
    struct Case {
        const char* what;
        std::vector<NamedPart> parts;
        const char* reason;  // null: accepted
    };
    // Each altered stamp differs from a good part 2/3 in one field only.
    PartStamp wider = stampOf("2/3");
    wider.width = 320;
    PartStamp faster = stampOf("2/3");
    faster.framesPerSecond = 30;
    PartStamp elsewhere = stampOf("2/3");
    elsewhere.whole.first = 990;
    PartStamp shortened = stampOf("2/3");
    shortened.frames = 6;
    const Case cases[] = {
        {"in any order", {{"c", stampOf("3/3")}, {"a", stampOf("1/3")}, {"b", stampOf("2/3")}}, nullptr},
        {"one missing", {{"c", stampOf("3/3")}, {"a", stampOf("1/3")}}, "part 2/3 is missing"},
        {"the last missing", {{"a", stampOf("1/3")}, {"b", stampOf("2/3")}}, "part 3/3 is missing"},
        {"one twice", {{"a", stampOf("1/3")}, {"b", stampOf("2/3")}, {"b2", stampOf("2/3")}, {"c", stampOf("3/3")}},
         "b and b2 are both part 2/3"},
        {"another size", {{"a", stampOf("1/3")}, {"w", wider}, {"c", stampOf("3/3")}}, "w was rendered at 320x90"},
        {"another rate", {{"a", stampOf("1/3")}, {"f", faster}, {"c", stampOf("3/3")}}, "f was rendered at 30 fps"},
        {"another range", {{"a", stampOf("1/3")}, {"e", elsewhere}, {"c", stampOf("3/3")}},
         "e belongs to frames 990-1020"},
        {"another split", {{"a", stampOf("1/3")}, {"q", stampOf("2/4")}, {"c", stampOf("3/3")}},
         "q is one of 4 parts"},
        {"another build", {{"a", stampOf("1/3")}, {"o", stampOf("2/3", "1.0.0 def")}, {"c", stampOf("3/3")}},
         "o comes from build '1.0.0 def'"},
        {"a wrong count", {{"a", stampOf("1/3")}, {"s", shortened}, {"c", stampOf("3/3")}},
         "s holds 6 frames where part 2/3 has 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied because orderParts reorders the list in place.
        std::vector<NamedPart> parts = c.parts;
        std::string reason;
        const bool accepted = orderParts(parts, reason);
        if (c.reason == nullptr) {
            ASSERT_TRUE(accepted) << reason;
            // Once accepted, the parts are sorted by part number, so the paths join to "abc" from
            // the order c, a, b.
            EXPECT_EQ(parts[0].path + parts[1].path + parts[2].path, "abc");
        } else {
            EXPECT_FALSE(accepted);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << "got: " << reason;
        }
    }
}

TEST(CapturePng, TimesUpToTheLastFrameTheDemoDraws) {
    // The demo stops after the first frame past its end: at 10 fps that is
    // frame 1881 (188.1 s), at 60 fps frame 11281.
    EXPECT_EQ(lastDrawnFrame(10.0), 1881);
    EXPECT_EQ(lastDrawnFrame(60.0), 11281);
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        std::vector<long> frames;
    };
    // Times become frames at the given fps and come back in ascending order: 100, 0 and 188.1 at
    // 10 fps give 0, 1000 and 1881. A time past the last drawn frame, a negative or malformed
    // time, 0 fps, and no time at all are refused, while --all is accepted with an empty list.
    const Case cases[] = {
        {{"160", "90", "10", "d", "100", "0", "188.1"}, true, {0, 1000, 1881}},
        {{"160", "90", "10", "d", "188.2"}, false, {}},
        {{"160", "90", "10", "d", "-0.1"}, false, {}},
        {{"160", "90", "10", "d", "1x"}, false, {}},
        {{"160", "90", "10", "d", "--all"}, true, {}},
        {{"160", "90", "0", "d", "1"}, false, {}},
        {{"160", "90", "10", "d"}, false, {}},
    };
    for (const Case& c : cases) {
        PngCaptureOptions options;
        std::string error;
        // The last argument is printed to tell the failing case apart.
        EXPECT_EQ(parsePngCaptureOptions(c.arguments, options, error), c.accepted) << c.arguments.back() << error;
        if (c.accepted) {
            EXPECT_EQ(options.frames, c.frames);
        }
    }
}

}  // namespace

// The capture tool's command line: what it accepts, what it refuses and why,
// and the frames and ffmpeg arguments it derives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/video_options.h"

namespace {

// Resets both outputs before each parse, so a value left by an earlier call in the same test
// cannot pass a later check.
bool parse(const std::vector<std::string>& arguments, VideoOptions& options, std::string& error) {
    options = VideoOptions{};
    error.clear();
    return parseVideoOptions(arguments, options, error);
}

TEST(CaptureOptions, DefaultsAreTheWholeDemoAt720pAndSixtyFrames) {
    VideoOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--video", "out.mp4"}, options, error)) << error;
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(options.height, 720);
    EXPECT_EQ(options.framesPerSecond, 60);
    EXPECT_EQ(options.quality, 20);
    EXPECT_FALSE(options.quiet);
    const FrameRange range = videoFrameRange(options);
    EXPECT_EQ(range.first, 0);
    // With no --from or --to the whole 188 s is rendered: 188 × 60 = 11280 frames from frame 0.
    EXPECT_EQ(range.count(), 188 * 60);

    ASSERT_TRUE(parse({"--video", "out.mp4", "--fps", "30"}, options, error)) << error;
    // The same 188 s at 30 fps gives 188 × 30 = 5640 frames.
    EXPECT_EQ(videoFrameRange(options).count(), 5640);
}

TEST(CaptureOptions, EveryOptionInBothSpellings) {
    VideoOptions options;
    std::string error;
    // Mixes the "--name=value" and "--name value" spellings, and gives the file an upper-case
    // extension.
    ASSERT_TRUE(parse({"--size=320x180", "--fps", "10", "--from=100", "--to", "102.5", "--quality=30", "--quiet",
                       "--music", "a.mp3", "--video=clip.WEBM"},
                      options, error))
        << error;
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 180);
    EXPECT_EQ(options.framesPerSecond, 10);
    EXPECT_DOUBLE_EQ(options.fromSeconds, 100.0);
    EXPECT_DOUBLE_EQ(options.toSeconds, 102.5);
    EXPECT_EQ(options.quality, 30);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.musicPath, "a.mp3");
    ASSERT_NE(options.format, nullptr);
    // The format comes from the extension without regard to case, so "clip.WEBM" maps to ".webm".
    EXPECT_STREQ(options.format->extension, ".webm");
    const FrameRange range = videoFrameRange(options);
    // From 100 s at 10 fps is frame 1000, and 102.5 − 100 = 2.5 s at 10 fps gives 25 frames.
    EXPECT_EQ(range.first, 1000);
    EXPECT_EQ(range.count(), 25);
}

TEST(CaptureOptions, RefusesWhatCannotBeRendered) {
    struct Case {
        std::vector<std::string> arguments;
        // Only this fragment is searched for, so the full message may say more around it.
        const char* reason;  // a piece of the one-line message
    };
    // Odd, too small and too large sizes all share the fragment "--size must be even"; for the
    // "closer than one frame" case, one frame at 10 fps is 0.1 s and 5 to 5.04 spans only 0.04 s.
    const Case cases[] = {
        {{}, "--video FILE is needed"},
        {{"--video"}, "--video needs a value"},
        {{"--video", "out.avi"}, "cannot tell the format"},
        {{"--video", "mp4"}, "cannot tell the format"},
        {{"--video", "out.mp4", "--size", "1280"}, "--size wants WIDTHxHEIGHT"},
        {{"--video", "out.mp4", "--size", "1280x"}, "--size wants WIDTHxHEIGHT"},
        {{"--video", "out.mp4", "--size", "161x90"}, "--size must be even"},
        {{"--video", "out.mp4", "--size", "8x8"}, "--size must be even"},
        {{"--video", "out.mp4", "--size", "8192x4320"}, "--size must be even"},
        {{"--video", "out.mp4", "--fps", "0"}, "--fps must be from 1 to 240"},
        {{"--video", "out.mp4", "--fps", "29.97"}, "--fps wants a whole number"},
        {{"--video", "out.mp4", "--from", "ten"}, "--from wants a time"},
        {{"--video", "out.mp4", "--from", "nan"}, "--from wants a time"},
        {{"--video", "out.mp4", "--from", "-1"}, "0 <= from < to <= 188"},
        {{"--video", "out.mp4", "--to", "189"}, "0 <= from < to <= 188"},
        {{"--video", "out.mp4", "--from", "5", "--to", "5"}, "0 <= from < to <= 188"},
        {{"--video", "out.mp4", "--fps", "10", "--from", "5", "--to", "5.04"}, "closer than one frame"},
        {{"--video", "out.mp4", "--quality", "52"}, "--quality for .mp4 must be from 0 to 51"},
        {{"--video", "out.webm", "--quality", "64"}, "--quality for .webm must be from 0 to 63"},
        {{"--video", "out.gif", "--quality", "5"}, "--quality does not apply to .gif"},
        {{"--video", "out.mp4", "--quiet=yes"}, "--quiet takes no value"},
        {{"--video", "out.mp4", "--colour"}, "unknown option '--colour'"},
        {{"--video", "out.mp4", "extra"}, "unknown option 'extra'"},
    };
    // Each case must be refused, its message must hold the fragment and must fit on one line.
    for (const Case& c : cases) {
        VideoOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(CaptureOptions, FormatsFromTheExtension) {
    struct Case {
        const char* path;
        const char* videoCodec;
        const char* audioCodec;  // null: no sound
    };
    // Covers a path with folders, an upper-case extension and each known format; a null video
    // codec checks nothing, a null audio codec asserts there is no sound.
    const Case cases[] = {
        {"a/b/demo.mp4", "libx264", "aac"},   {"DEMO.MP4", "libx264", "aac"},
        {"demo.mkv", "libx264", "flac"},      {"demo.webm", "libvpx-vp9", "libopus"},
        {"loop.webp", "libwebp_anim", nullptr}, {"loop.gif", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const VideoFormat* format = videoFormatOf(c.path);
        ASSERT_NE(format, nullptr) << c.path;
        // True when the argument list holds the item as one whole element.
        const auto has = [](const std::vector<std::string>& list, const char* item) {
            return std::find(list.begin(), list.end(), item) != list.end();
        };
        if (c.videoCodec != nullptr) {
            EXPECT_TRUE(has(format->videoCodec, c.videoCodec)) << c.path;
        }
        if (c.audioCodec != nullptr) {
            EXPECT_TRUE(has(format->audioCodec, c.audioCodec)) << c.path;
        } else {
            EXPECT_TRUE(format->audioCodec.empty()) << c.path;
        }
    }
    // What plays everywhere: 4:2:0 chroma for the video formats.
    for (const char* path : {"x.mp4", "x.mkv", "x.webm"}) {
        // The pixel format is the element right after "-pix_fmt" in the codec arguments.
        const std::vector<std::string>& codec = videoFormatOf(path)->videoCodec;
        const auto pixelFormat = std::find(codec.begin(), codec.end(), "-pix_fmt");
        ASSERT_NE(pixelFormat, codec.end()) << path;
        EXPECT_EQ(*(pixelFormat + 1), "yuv420p") << path;
    }
    // An unknown extension and a name made only of an extension both yield no format.
    EXPECT_EQ(videoFormatOf("demo.avi"), nullptr);
    EXPECT_EQ(videoFormatOf(".mp4"), nullptr);
}

// The value that follows an option in an argument vector, or "" without it.
std::string valueOf(const std::vector<std::string>& arguments, const std::string& option) {
    // Gives "" when the option is absent, and also when it is the last element and has no value
    // after it.
    const auto found = std::find(arguments.begin(), arguments.end(), option);
    return found == arguments.end() || found + 1 == arguments.end() ? "" : *(found + 1);
}

TEST(CaptureOptions, FfmpegReadsRawFramesAndCutsTheSoundAtTheFirstFrame) {
    VideoOptions options;
    std::string error;
    // 100.04 s at 10 fps falls on frame 1000: the sound starts at 100 s, the
    // time of the first frame, and lasts the 20 frames.
    ASSERT_TRUE(parse({"--video", "-odd:name.mp4", "--size", "160x90", "--fps", "10", "--from", "100.04", "--to",
                       "102", "--quality", "23"},
                      options, error))
        << error;
    // The music path holds a colon and the output starts with '-', so both test how the paths are
    // passed to ffmpeg.
    const std::vector<std::string> arguments = ffmpegArguments(options, "/music/x:y.mp3");
    EXPECT_EQ(valueOf(arguments, "-f"), "rawvideo");
    EXPECT_EQ(valueOf(arguments, "-pixel_format"), "rgb24");
    EXPECT_EQ(valueOf(arguments, "-video_size"), "160x90");
    EXPECT_EQ(valueOf(arguments, "-framerate"), "10");
    EXPECT_EQ(valueOf(arguments, "-crf"), "23");
    // atrim keeps the sound from 100 s to 102 s, asetpts moves its timestamps back to zero, and
    // apad pads it with silence up to the 2 s of video.
    EXPECT_EQ(valueOf(arguments, "-af"),
              "atrim=start=100.000000:end=102.000000,asetpts=PTS-STARTPTS,apad=whole_dur=2.000000");
    // -shortest ends the output with the shorter stream, so the padded sound cannot run past the
    // frames.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "-shortest"), arguments.end());
    // Paths stay paths, whatever their first character or colons.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "file:/music/x:y.mp3"), arguments.end());
    // The "file:" prefix stops ffmpeg reading a leading '-' as an option or the text before a
    // colon as a protocol.
    EXPECT_EQ(arguments.back(), "file:-odd:name.mp4");
    const auto inputs = std::count(arguments.begin(), arguments.end(), "-i");
    // Two inputs: the raw frames and the music.
    EXPECT_EQ(inputs, 2);

    ASSERT_TRUE(parse({"--video", "loop.webp", "--from", "80", "--to", "84"}, options, error)) << error;
    const std::vector<std::string> picture = ffmpegArguments(options, "/music/x.mp3");
    EXPECT_EQ(std::count(picture.begin(), picture.end(), "-i"), 1) << "no sound in an animated image";
    // With no --quality given, the animated WebP is written with -quality 75.
    EXPECT_EQ(valueOf(picture, "-quality"), "75");
}

}  // namespace

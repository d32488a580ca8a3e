// The capture tool's video mode, run as a person would run it: the file it
// leaves (streams, frames, sound) checked with ffprobe and ffmpeg against the
// PNG capture and the soundtrack; without a display; refusing bad input;
// stopped half way.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/png_file.h"

namespace {

// A small section of the lattice scene: 2 s at 10 fps, 160 x 90.
const std::vector<std::string> kSection = {"--size", "160x90", "--fps", "10", "--from", "100", "--to", "102"};
// The section runs from 100 s to 102 s at 10 fps, so 2 × 10 = 20 frames. Tests compare this count,
// as decimal text, with ffprobe's nb_read_frames.
constexpr int kSectionFrames = 20;

// The capture tool's options: its progress and messages on standard error,
// on a pipe as a terminal-less caller sees them.
ChildOptions captureOptions(const std::vector<std::string>& environment = {}) {
    // Standard output is thrown away. Only the error stream is kept, in Finished::errors, which is
    // where the tests look for progress lines and the one-line refusals.
    ChildOptions options;
    options.environment = environment;
    options.output = ChildStream::discarded;
    options.errors = ChildStream::pipe;
    return options;
}

// `seconds` is passed on to runProgram as its last argument. Runs that are expected to be refused
// quickly pass 30 or 60 instead of the default 100.
Finished runCapture(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                    double seconds = 100.0) {
    return runProgram(CAPTURE_PATH, arguments, captureOptions(environment), seconds);
}

// What a program (found on the PATH) writes to standard output.
std::vector<uint8_t> outputOf(const std::vector<std::string>& command) {
    // command[0] names the program and the rest are its arguments. Standard error is discarded, so
    // a program that fails usually gives few or no bytes here, and callers catch that with size
    // assertions.
    ChildOptions options;
    options.errors = ChildStream::discarded;
    const std::string output =
        runProgram(command[0], std::vector<std::string>(command.begin() + 1, command.end()), options).output;
    return std::vector<uint8_t>(output.begin(), output.end());
}

using Stream = std::map<std::string, std::string>;

// Every stream of a media file as ffprobe sees it, with decoded frame counts.
std::vector<Stream> probeStreams(const std::string& path) {
    // With compact=p=0, ffprobe writes one line per stream made of key=value fields separated by
    // '|'. Tags come out as tag:KEY. -count_frames makes it decode every frame to fill
    // nb_read_frames.
    const std::vector<uint8_t> text =
        outputOf({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                  "stream=codec_type,codec_name,pix_fmt,width,height,duration,nb_read_frames:stream_tags=DURATION",
                  "-of", "compact=p=0", path});
    std::vector<Stream> streams;
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::string line;
    while (std::getline(lines, line)) {
        Stream stream;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '|')) {
            const size_t equals = field.find('=');
            // Only the first '=' splits a field, so a value may itself contain '='. A field with
            // no '=' is skipped.
            if (equals != std::string::npos) stream[field.substr(0, equals)] = field.substr(equals + 1);
        }
        // A blank line gives an empty map and is dropped, so streams.size() counts only the
        // streams ffprobe reported.
        if (!stream.empty()) streams.push_back(stream);
    }
    return streams;
}

// A stream's duration in seconds: its own, or Matroska's DURATION tag.
double durationOf(const Stream& stream) {
    auto found = stream.find("duration");
    // When the stream has no numeric duration of its own, the Matroska tag is tried next.
    if (found != stream.end() && found->second != "N/A") return std::atof(found->second.c_str());
    found = stream.find("tag:DURATION");
    if (found == stream.end()) return -1.0;
    int hours = 0, minutes = 0;
    double seconds = 0.0;
    // The tag is read as hours:minutes:seconds. For example, "00:00:02.000000000" gives 0·3600 +
    // 0·60 + 2.0 = 2.0. With no tag at all the result is -1, which fails any EXPECT_NEAR around a
    // positive length.
    std::sscanf(found->second.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds);
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// One decoded frame of the video as 8-bit RGB, top row first.
std::vector<uint8_t> videoFrame(const std::string& path, int index) {
    // The comma inside select is escaped for ffmpeg's filter syntax. The output is raw rgb24, so a
    // 160 × 90 frame comes back as 160·90·3 = 43200 bytes, and a failure comes back as fewer
    // bytes.
    return outputOf({"ffmpeg", "-v", "error", "-i", path, "-vf", "select=eq(n\\," + std::to_string(index) + ")",
                     "-vsync", "0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
}

// The PNG capture's frame at one time, as 8-bit RGB, top row first.
std::vector<uint8_t> pngCaptureFrame(const std::string& dir, const std::string& time, long frame) {
    // This runs the capture tool with positional width, height, fps, directory and time, with the
    // size and rate matching kSection. It then reads the numbered PNG from that directory, so the
    // two captures can be compared pixel for pixel.
    runCommand(std::string(CAPTURE_PATH) + " 160 90 10 '" + dir + "' " + time + " 2>/dev/null");
    char name[64];
    // The frame number is zero-padded to six digits, so 1010 becomes "/frame-001010.png".
    std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
    std::vector<uint8_t> rgba, rgb;
    unsigned width = 0, height = 0;
    // An unreadable PNG gives an empty vector, and the caller's size assertion then fails.
    if (!readPngFile(dir + name, rgba, width, height)) return rgb;
    // Keeps the first three bytes of every four-byte RGBA pixel, so the alpha channel is dropped.
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);
    return rgb;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i) squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = squares / double(a.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Mono samples of 16-bit stereo PCM.
std::vector<float> mono(const uint8_t* pcm, size_t frames) {
    // Each stereo frame is 4 bytes: left, then right. For example, left 1000 and right -200 give
    // 400.
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        int16_t left, right;
        std::memcpy(&left, pcm + 4 * i, 2);
        std::memcpy(&right, pcm + 4 * i + 2, 2);
        samples[i] = 0.5f * (float(left) + float(right));
    }
    return samples;
}

// The normalised correlation of `a` with `b` shifted by `lag` samples.
double correlation(const std::vector<float>& a, const std::vector<float>& b, size_t offset, long lag) {
    // The caller must keep offset + i + lag inside `b` for every i. The assertion at the call site
    // reserves `search` samples on each side for this. The result lies in [-1, 1] and is 0 when
    // either side is silent.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double x = a[i], y = b[size_t(long(offset + i) + lag)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The frames of an animated WebP file (its ANMF chunks), or -1 when it is
// not one; ffmpeg does not decode these.
int webpAnimationFrames(const std::string& path) {
    // A missing or unreadable file gives an empty buffer, which fails the 12-byte header check and
    // returns -1.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(&file[8], "WEBP", 4) != 0) {
        return -1;
    }
    int frames = 0;
    bool animated = false;
    // Each chunk is a 4-byte tag and a 4-byte little-endian size, followed by its payload padded
    // to an even length. A size of 5, for example, advances 8 + 5 + 1 = 14 bytes.
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | uint32_t(file[at + 7]) << 24;
        animated = animated || std::memcmp(&file[at], "ANIM", 4) == 0;
        if (std::memcmp(&file[at], "ANMF", 4) == 0) ++frames;
        at += 8 + size + (size & 1);
    }
    // A WebP without an ANIM chunk counts as a still image and returns -1, even if ANMF tags were
    // seen.
    return animated ? frames : -1;
}

bool exists(const std::string& path) {
    // This is true for anything stat can see, directories included.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The PNG capture's frame at 101 s (frame 1010 at 10 fps) against video
// frame 10 of the section, which shows the same moment.
void expectFrameMatchesPngCapture(const std::string& video, const std::string& dir) {
    // Video frame 10 is 1 s into a section that starts at 100 s, so it shows 101 s. At 10 fps that
    // is PNG frame 1010.
    const std::vector<uint8_t> fromVideo = videoFrame(video, 10);
    const std::vector<uint8_t> fromPng = pngCaptureFrame(dir, "101", 1010);
    ASSERT_EQ(fromVideo.size(), size_t(160 * 90 * 3));
    ASSERT_EQ(fromPng.size(), fromVideo.size());
    EXPECT_GT(psnr(fromVideo, fromPng), 35.0);
    // And not any frame would do: a neighbour a second away differs.
    const std::vector<uint8_t> elsewhere = videoFrame(video, 0);
    ASSERT_EQ(elsewhere.size(), fromPng.size());
    EXPECT_LT(psnr(elsewhere, fromPng), psnr(fromVideo, fromPng) - 3.0);
}

TEST(CaptureVideo, TwoSecondSectionHasItsFramesAndTheSoundtrackFromItsStart) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/section.mp4";
    // --quiet goes before the section options, and kSection is appended after it.
    std::vector<std::string> arguments = {"--video", video, "--quiet"};
    arguments.insert(arguments.end(), kSection.begin(), kSection.end());
    const Finished run = runCapture(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;

    const std::vector<Stream> streams = probeStreams(video);
    ASSERT_EQ(streams.size(), 2u);
    // The test assumes no stream order and takes whichever stream is video as the picture.
    const bool videoFirst = streams[0].count("codec_type") != 0 && streams[0].at("codec_type") == "video";
    const Stream& picture = videoFirst ? streams[0] : streams[1];
    const Stream& sound = videoFirst ? streams[1] : streams[0];
    ASSERT_EQ(picture.at("codec_type"), "video");
    ASSERT_EQ(sound.at("codec_type"), "audio");
    EXPECT_EQ(picture.at("codec_name"), "h264");
    EXPECT_EQ(picture.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(picture.at("width"), "160");
    EXPECT_EQ(picture.at("height"), "90");
    EXPECT_EQ(picture.at("nb_read_frames"), std::to_string(kSectionFrames));
    EXPECT_NEAR(durationOf(picture), 2.0, 0.1);
    EXPECT_EQ(sound.at("codec_name"), "aac");
    EXPECT_NEAR(durationOf(sound), 2.0, 0.1);

    expectFrameMatchesPngCapture(video, dir);

    // The sound at video time 0 is the soundtrack at 100 s, as the demo
    // itself decodes it: the best match lies within a millisecond of there.
    const std::vector<uint8_t> pcm =
        outputOf({"ffmpeg", "-v", "error", "-i", video, "-map", "0:a:0", "-f", "s16le", "-ac", "2", "-ar", "44100",
                  "pipe:1"});
    // 4 bytes per stereo 16-bit frame × 44100 gives at least 1 s of decoded sound.
    ASSERT_GE(pcm.size(), size_t(4 * 44100));
    MusicPlayer soundtrack;
    ASSERT_EQ(soundtrack.load(MUSIC_PATH), musicLoaded);
    // At 44100 Hz, 22050 samples are 0.5 s, 100 s starts at sample 4410000, and 2205 samples are
    // 50 ms.
    const size_t window = 22050, from = 100 * 44100, search = 2205;  // half a second, 50 ms either way
    // This keeps every lag from -search to +search inside the soundtrack, as correlation requires.
    // The lower side is covered because `from` exceeds `search`.
    ASSERT_GT(soundtrack.pcmBytes / 4, from + window + search);
    const std::vector<float> captured = mono(pcm.data(), window);
    const std::vector<float> original = mono(soundtrack.pcmBuffer, soundtrack.pcmBytes / 4);
    double loudness = 0;
    for (float s : captured) loudness += double(s) * s;
    // Silence would correlate to 0 at every lag and leave the lag search without a meaningful
    // answer.
    EXPECT_GT(std::sqrt(loudness / window), 300.0) << "music, not silence";
    long bestLag = 0;
    double best = -1.0;
    // Every lag in ±2205 is tried. Only a strictly larger correlation replaces `best`, so on a tie
    // the earliest lag is kept.
    for (long lag = -long(search); lag <= long(search); ++lag) {
        const double c = correlation(captured, original, from, lag);
        if (c > best) {
            best = c;
            bestLag = lag;
        }
    }
    EXPECT_GT(best, 0.9);
    // 44 samples at 44100 Hz are about 0.998 ms.
    EXPECT_LE(std::labs(bestLag), 44L) << "the sound is " << bestLag << " samples off";
}

TEST(CaptureVideo, RendersWithoutADisplay) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/headless.mp4";
    std::vector<std::string> arguments = {"--video", video, "--quiet"};
    arguments.insert(arguments.end(), kSection.begin(), kSection.end());
    // The environment names DISPLAY and WAYLAND_DISPLAY with no values. The same frame count and
    // PNG comparison as a normal run are then expected.
    const Finished run = runCapture(arguments, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<Stream> streams = probeStreams(video);
    ASSERT_EQ(streams.size(), 2u);
    // Unlike the first test, this one takes streams[0] to be the video stream.
    EXPECT_EQ(streams[0].at("nb_read_frames"), std::to_string(kSectionFrames));
    expectFrameMatchesPngCapture(video, dir);
}

TEST(CaptureVideo, EachContainerGetsItsCodecs) {
    struct Case {
        const char* extension;
        const char* videoCodec;
        const char* audioCodec;  // null: picture only
    };
    // Each extension names the codecs ffprobe must report. A null audio codec means one stream and
    // no sound checks.
    const Case cases[] = {{".webm", "vp9", "opus"}, {".mkv", "h264", "flac"}, {".webp", "webp", nullptr}};
    const std::string dir = makeWorkDir("");
    for (const Case& c : cases) {
        const std::string video = dir + "/clip" + c.extension;
        SCOPED_TRACE(c.extension);
        // 40 s to 41 s at 10 fps is 10 frames, or 1 s of video and sound, at a smaller 96 × 54.
        const Finished run = runCapture(
            {"--video", video, "--size", "96x54", "--fps", "10", "--from", "40", "--to", "41", "--quiet"});
        ASSERT_EQ(run.status, 0) << c.extension << ": " << run.errors;
        const std::vector<Stream> streams = probeStreams(video);
        ASSERT_EQ(streams.size(), c.audioCodec != nullptr ? 2u : 1u) << c.extension;
        EXPECT_EQ(streams[0].at("codec_name"), c.videoCodec) << c.extension;
        if (c.audioCodec == nullptr) {
            // For the WebP case the 10 frames are counted from the file's own chunks, and
            // nb_read_frames and the durations are not checked.
            EXPECT_EQ(webpAnimationFrames(video), 10);
            continue;
        }
        EXPECT_EQ(streams[0].at("nb_read_frames"), "10") << c.extension;
        EXPECT_NEAR(durationOf(streams[0]), 1.0, 0.1) << c.extension;
        EXPECT_EQ(streams[1].at("codec_name"), c.audioCodec) << c.extension;
        EXPECT_NEAR(durationOf(streams[1]), 1.0, 0.1) << c.extension;
    }
}

// Status 2 is expected for malformed options and names, and 1 for a missing tool, unwritable path
// or unreadable soundtrack. All the cases share never.mp4 as their target.
TEST(CaptureVideo, BadInputIsOneLineAndAStatusBeforeAnyRendering) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/never.mp4";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--video", video, "--size", "161x90"}, {}, 2, "--size must be even"},
        {{"--video", video, "--from", "50", "--to", "40"}, {}, 2, "--from and --to must satisfy 0 <= from < to"},
        {{"--video", video, "--fps", "many"}, {}, 2, "--fps wants a whole number"},
        {{"--video", dir + "/never.avi"}, {}, 2, "cannot tell the format"},
        {{"--video", video, "--speed", "2"}, {}, 2, "unknown option '--speed'"},
        {{"--video", video}, {"PATH=" + dir}, 1, "ffmpeg is not on the PATH"},
        {{"--video", dir + "/no/such/folder.mp4"}, {}, 1, "cannot write " + dir + "/no/such/folder.mp4: No such file"},
        {{"--video", "/proc/never.mp4"}, {}, 1, "cannot write /proc/never.mp4"},
        {{"--video", dir}, {}, 2, "cannot tell the format"},
        {{"--video", video, "--music", dir + "/none.mp3"}, {}, 1, "cannot read the soundtrack"},
    };
    for (const Case& c : cases) {
        // Each refused run gets a 30 s limit.
        const Finished run = runCapture(c.arguments, c.environment, 30.0);
        EXPECT_EQ(run.status, c.status) << c.message << ": " << run.errors;
        EXPECT_NE(run.errors.find("capture: " + c.message), std::string::npos) << run.errors;
        // Exactly one newline on standard error means the message is all that was written, with no
        // progress line before or after it.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << "one line: " << run.errors;
    }
    // No case may create the shared target, not even an empty file.
    EXPECT_FALSE(exists(video));
}

// How many frames the capture said it wrote before it stopped.
long framesReported(const std::string& errors) {
    // atol stops at the first non-digit, so "interrupted after 37 of 300 frames" gives 37. Without
    // the phrase the result is -1, which fails the later range checks.
    const size_t at = errors.find("interrupted after ");
    return at == std::string::npos ? -1 : std::atol(errors.c_str() + at + std::strlen("interrupted after "));
}

// The file decodes to the end without a single error, holds `frames`, and
// its sound ends with the last of them.
void expectWholeFile(const std::string& video, long frames) {
    // The video stream is taken to be first. The sound must end within 0.1 s of the picture.
    const std::vector<Stream> streams = probeStreams(video);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("nb_read_frames"), std::to_string(frames));
    EXPECT_NEAR(durationOf(streams[1]), durationOf(streams[0]), 0.1);
    // ffmpeg decodes everything to the null muxer with its error stream merged into the captured
    // text. Any decoder complaint therefore makes the string non-empty.
    const std::string errors = runCommand("ffmpeg -v error -i '" + video + "' -f null - 2>&1");
    EXPECT_EQ(errors, "");
}

TEST(CaptureVideo, CtrlCStopsAndLeavesAPlayableFile) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/stopped.mp4";
    ChildProcess child;
    // 100 s to 130 s at 10 fps gives the 300 frames the progress lines count.
    ASSERT_TRUE(child.start(CAPTURE_PATH, {"--video", video, "--size", "160x90", "--fps", "10", "--from", "100",
                                           "--to", "130"},
                            captureOptions()));
    // Progress on a pipe comes as lines, every 5 percent of 300 frames.
    ASSERT_TRUE(child.waitForError("capture: frame 15 of 300", 90.0)) << child.standardError();
    child.signal(SIGINT);
    // The expected status is 128 plus the signal number, reported after the tool has finished the
    // file.
    EXPECT_EQ(child.waitForExit(60.0), 128 + SIGINT) << child.standardError();
    EXPECT_NE(child.standardError().find(" of 300 frames; " + video + " plays up to there"), std::string::npos)
        << child.standardError();
    const long frames = framesReported(child.standardError());
    // At least 15 frames, since the frame-15 line was already seen, and fewer than 300, since the
    // run was cut short.
    EXPECT_GE(frames, 15);
    EXPECT_LT(frames, 300);
    expectWholeFile(video, frames);
}

TEST(CaptureVideo, AClosedProgressPipeStopsAndLeavesAPlayableFile) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/unwatched.mp4";
    ChildProcess child;
    ASSERT_TRUE(child.start(CAPTURE_PATH, {"--video", video, "--size", "160x90", "--fps", "10", "--from", "100",
                                           "--to", "130"},
                            captureOptions()));
    ASSERT_TRUE(child.waitForError("capture: frame 15 of 300", 90.0)) << child.standardError();
    child.stopReadingErrors();  // as `capture ... 2>&1 | head -1` does
    // The next progress write goes to a pipe nobody reads, and the expected status is 128 plus
    // SIGPIPE.
    EXPECT_EQ(child.waitForExit(90.0), 128 + SIGPIPE);
    const std::vector<Stream> streams = probeStreams(video);
    ASSERT_EQ(streams.size(), 2u);
    // No interruption message can be read back, so the frame count comes from the file itself.
    const long frames = std::atol(streams[0].at("nb_read_frames").c_str());
    EXPECT_GE(frames, 16) << "it ran on until the next progress line";
    EXPECT_LT(frames, 300);
    expectWholeFile(video, frames);
}

// A short section rendered once whole, and as three parts run by GNU
// parallel and joined: lossless H.264 at --quality 0 makes every decoded
// frame comparable to the bit, and the joined sound must be the single
// render's, sample for sample.
TEST(CaptureVideo, PartsRunByParallelJoinIntoTheSingleRender) {
    const std::string dir = makeWorkDir("");
    // The leading space lets this string be appended straight onto the shell command below.
    const std::string section = " --size 96x54 --fps 10 --from 100 --to 102 --quiet";
    const Finished single = runCapture({"--video", dir + "/single.mkv", "--quality", "0", "--size", "96x54", "--fps",
                                        "10", "--from", "100", "--to", "102", "--quiet"});
    ASSERT_EQ(single.status, 0) << single.errors;
    // parallel substitutes 1, 2 and 3 for {}, runs all three at once, and stops them all on the
    // first failure. The trailing echo appends parallel's own exit status to the output so it can
    // be asserted.
    const std::string parallel = runCommand("parallel --halt now,fail=1 -j 3 '" + std::string(CAPTURE_PATH) +
                                            "' --video '" + dir + "/part{}.mkv' --part {}/3" + section +
                                            " ::: 1 2 3 2>&1; echo \"status $?\"");
    ASSERT_NE(parallel.find("status 0"), std::string::npos) << parallel;
    // The parts in any order.
    const std::string joined = dir + "/joined.mkv";
    // Listing part 3 first checks that the join orders parts by their number and not by argument
    // position.
    const Finished join = runCapture({"--join", joined, dir + "/part3.mkv", dir + "/part1.mkv", dir + "/part2.mkv",
                                      "--quality", "0", "--quiet"});
    ASSERT_EQ(join.status, 0) << join.errors;

    const auto frameHashes = [](const std::string& video) {
        // framemd5 writes one hash line per decoded frame. grep removes its '#' header lines, so
        // only frames are compared.
        return runCommand("ffmpeg -v error -i '" + video + "' -map 0:v -f framemd5 - | grep -v '^#'");
    };
    const std::string expected = frameHashes(dir + "/single.mkv");
    // Newlines plus one must equal 20, which expects the last hash line to come without a trailing
    // newline.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n') + 1, kSectionFrames) << expected;
    EXPECT_EQ(frameHashes(joined), expected);

    const auto sound = [](const std::string& video) {
        return outputOf({"ffmpeg", "-v", "error", "-i", video, "-map", "0:a:0", "-f", "s16le", "pipe:1"});
    };
    const std::vector<uint8_t> joinedSound = sound(joined);
    // 4 bytes × 44100 × 20 / 10 = 352800 bytes, which is 2 s of 16-bit stereo.
    EXPECT_EQ(joinedSound.size(), size_t(4 * 44100 * kSectionFrames / 10)) << "as long as the 2 s of video";
    EXPECT_TRUE(joinedSound == sound(dir + "/single.mkv")) << "the same samples as the single render";
}

TEST(CaptureVideo, AJoinRefusesPartsThatDoNotMakeOneRenderAndWritesNothing) {
    const std::string dir = makeWorkDir("");
    // Three parts of 6 frames, a part of another size, and a whole render.
    const std::vector<std::string> section = {"--fps", "10", "--from", "100", "--to", "100.6", "--quiet"};
    const std::vector<std::vector<std::string>> renders = {
        {"--video", dir + "/part1.mkv", "--part", "1/3", "--size", "64x36"},
        {"--video", dir + "/part2.mkv", "--part", "2/3", "--size", "64x36"},
        {"--video", dir + "/part3.mkv", "--part", "3/3", "--size", "64x36"},
        {"--video", dir + "/wide.mkv", "--part", "2/3", "--size", "96x54"},
        {"--video", dir + "/whole.mkv", "--size", "64x36"},
    };
    // The arguments are taken by value, so appending the section leaves `renders` unchanged for
    // the next iteration.
    for (std::vector<std::string> arguments : renders) {
        arguments.insert(arguments.end(), section.begin(), section.end());
        const Finished run = runCapture(arguments);
        ASSERT_EQ(run.status, 0) << arguments[1] << ": " << run.errors;
    }
    // part2 cut to half its bytes, as a copy that stopped early leaves it.
    runCommand("head -c $(( $(stat -c %s '" + dir + "/part2.mkv') / 2 )) '" + dir + "/part2.mkv' > '" + dir +
               "/cut.mkv'");
    struct Case {
        std::vector<std::string> parts;
        std::string message;
    };
    const Case cases[] = {
        {{"part1.mkv", "part3.mkv"}, "part 2/3 is missing"},
        {{"part1.mkv", "part2.mkv", "part2.mkv", "part3.mkv"}, "part2.mkv are both part 2/3"},
        {{"part1.mkv", "wide.mkv", "part3.mkv"}, "wide.mkv was rendered at 96x54"},
        {{"part1.mkv", "whole.mkv", "part3.mkv"}, "whole.mkv: not a part of a spread render"},
        {{"part1.mkv", "cut.mkv", "part3.mkv"}, "cut.mkv is damaged or cut short"},
        {{"part1.mkv", "gone.mkv", "part3.mkv"}, "cannot read the part " + dir + "/gone.mkv"},
    };
    const std::string joined = dir + "/joined.mp4";
    // Every case must exit with 1, name its problem, and leave neither the joined file nor any
    // file in the directory whose name contains "joining".
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--join", joined};
        for (const std::string& part : c.parts) arguments.push_back(dir + "/" + part);
        const Finished run = runCapture(arguments, {}, 60.0);
        EXPECT_EQ(run.status, 1) << c.message << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(exists(joined)) << c.message;
        EXPECT_EQ(runCommand("ls '" + dir + "' | grep joining"), "") << "no temporary file left: " << c.message;
    }
}

}  // namespace

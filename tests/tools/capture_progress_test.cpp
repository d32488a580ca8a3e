// Progress lines of a long capture, and the pipe to ffmpeg: where the frames
// go, what a closed pipe looks like, and that Ctrl+C reaches only the capture.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/capture/capture_progress.h"
#include "tools/capture/ffmpeg_pipe.h"

namespace {

TEST(CaptureProgress, FiguresOfOneLine) {
    // Durations are rounded to whole seconds, so 59.6 s shows as 1:00; hours appear only past
    // 59:59, as 3725 s = 1:02:05.
    EXPECT_EQ(formatDuration(0.4), "0:00");
    EXPECT_EQ(formatDuration(59.6), "1:00");
    EXPECT_EQ(formatDuration(3599.0), "59:59");
    EXPECT_EQ(formatDuration(3725.0), "1:02:05");
    // 282 frames in 282 s: one a second, 5358 s (1:29:18) to go.
    EXPECT_EQ(formatProgress(282, 5640, 282.0), "frame 282 of 5640 (5.0 %), 1.00 fps, 1:29:18 left");
    // 20 frames in 0.5 s is 40 fps, with nothing left.
    EXPECT_EQ(formatProgress(20, 20, 0.5), "frame 20 of 20 (100.0 %), 40.00 fps, 0:00 left");
    // With no frames done and no time gone, the line ends after the percentage.
    EXPECT_EQ(formatProgress(0, 20, 0.0), "frame 0 of 20 (0.0 %)");
}

// Everything written to a pipe's write end, once it is closed.
std::string drain(int readEnd) {
    // Reads until read returns 0, which happens once every write end is closed.
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(readEnd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(readEnd);
    return text;
}

TEST(CaptureProgress, LogGetsALineEveryFivePercent) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        // In log style 200 frames give one line per percentStep percent; at 0.5 s a frame the rate
        // is 2 fps.
        CaptureProgress progress(ends[1], ProgressStyle::log, 200);
        for (long done = 1; done <= 200; ++done) ASSERT_TRUE(progress.update(done, done * 0.5));
        progress.finish();
    }
    // The test closes the write end itself after the progress object is gone, so that drain
    // reaches end of file.
    close(ends[1]);
    const std::string text = drain(ends[0]);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100 / CaptureProgress::percentStep);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // At frame 10, 190 frames remain at 2 fps, which is 95 s, shown as 1:35; a log line carries a
    // "capture: " prefix.
    EXPECT_NE(text.find("capture: frame 10 of 200 (5.0 %), 2.00 fps, 1:35 left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 200 of 200 (100.0 %)"), std::string::npos) << text;
}

TEST(CaptureProgress, TerminalLineIsRewrittenInPlaceAFewTimesASecond) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        // 100 frames in one second: redrawn every 0.2 s, and at the end.
        CaptureProgress progress(ends[1], ProgressStyle::terminal, 100);
        for (long done = 1; done <= 100; ++done) ASSERT_TRUE(progress.update(done, done * 0.01));
        progress.finish();
    }
    close(ends[1]);
    const std::string text = drain(ends[0]);
    const auto redraws = std::count(text.begin(), text.end(), '\r');
    // Five to seven redraws leave room for where the 0.2 s marks fall, plus the one from finish().
    EXPECT_GE(redraws, 5);
    EXPECT_LE(redraws, 7);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line, ended by finish()";
    EXPECT_NE(text.find("\rframe 100 of 100 (100.0 %), 100.00 fps, 0:00 left\033[K\n"), std::string::npos) << text;
}

TEST(CaptureProgress, QuietWritesNothingAndAClosedReaderStopsTheCapture) {
    // With SIGPIPE ignored, a write to a pipe with no reader fails with an error instead of ending
    // the test process.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    // Quiet style writes nothing, so it succeeds even though the read end is closed; log style
    // tries to write, and update returns false.
    CaptureProgress quiet(ends[1], ProgressStyle::quiet, 10);
    EXPECT_TRUE(quiet.update(10, 1.0));
    CaptureProgress log(ends[1], ProgressStyle::log, 10);
    EXPECT_FALSE(log.update(10, 1.0));
    close(ends[1]);
}

// Makes a new folder under /tmp in its constructor and deletes it with everything inside when
// destroyed, ignoring any error.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kalmerion-capture-XXXXXX";
        // mkdtemp replaces the XXXXXX in the pattern and creates the folder.
        path = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    // chmod runs after the file is written, so the mode decides whether the file counts as
    // executable.
    chmod(path.c_str(), mode);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FfmpegPipe, FindsTheProgramOnThePathLikeTheShell) {
    TempFolder empty, notExecutable, executable;
    writeFile(notExecutable.path + "/ffmpeg", "#!/bin/sh\n", 0644);
    writeFile(executable.path + "/ffmpeg", "#!/bin/sh\n", 0755);
    const char* saved = std::getenv("PATH");
    const std::string original = saved != nullptr ? saved : "";

    // A file that is not executable is skipped, just as the shell skips it, so no folder on this
    // PATH gives a match.
    setenv("PATH", (empty.path + ":" + notExecutable.path).c_str(), 1);
    EXPECT_EQ(findOnPath("ffmpeg"), "");
    setenv("PATH", (empty.path + ":" + notExecutable.path + ":" + executable.path).c_str(), 1);
    EXPECT_EQ(findOnPath("ffmpeg"), executable.path + "/ffmpeg");
    // PATH is restored before the checks on paths with a slash, which are used as given but only
    // if they are executable.
    setenv("PATH", original.c_str(), 1);
    EXPECT_EQ(findOnPath("/bin/sh"), "/bin/sh");
    EXPECT_EQ(findOnPath(notExecutable.path + "/ffmpeg"), "");
}

TEST(FfmpegPipe, EveryByteReachesTheChildInItsOwnProcessGroup) {
    TempFolder folder;
    const std::string count = folder.path + "/count", group = folder.path + "/group";
    FfmpegPipe pipe;
    std::string error;
    // The child counts its input and notes its process group.
    ASSERT_TRUE(pipe.start("/bin/sh",
                           {"sh", "-c", "cut -d' ' -f5 /proc/$$/stat > \"$1\"; wc -c > \"$2\"", "sh", group, count}, error))
        << error;
    // 3 MiB + 7 bytes is more than a pipe buffers, so the write has to go out in several pieces
    // while the child reads.
    const std::vector<uint8_t> frame(3 * 1024 * 1024 + 7, 0x5a);  // more than a pipe holds
    EXPECT_EQ(pipe.write(frame.data(), frame.size()), FfmpegPipe::WriteResult::written);
    EXPECT_EQ(pipe.write(frame.data(), frame.size()), FfmpegPipe::WriteResult::written);
    // finish returns the child's exit status, and after that both files are complete.
    EXPECT_EQ(pipe.finish(), 0);
    EXPECT_EQ(std::atol(readFile(count).c_str()), long(2 * frame.size()));
    const long childGroup = std::atol(readFile(group).c_str());
    EXPECT_GT(childGroup, 0);
    EXPECT_NE(childGroup, long(getpgrp())) << "the terminal's Ctrl+C must not reach ffmpeg";
}

TEST(FfmpegPipe, AReaderThatStoppedIsAClosedPipeWithItsStatus) {
    signal(SIGPIPE, SIG_IGN);
    FfmpegPipe pipe;
    std::string error;
    // The child exits with status 3 without reading, so the writes fail once the pipe is closed.
    ASSERT_TRUE(pipe.start("/bin/sh", {"sh", "-c", "exit 3"}, error)) << error;
    const std::vector<uint8_t> frame(1024 * 1024, 1);
    FfmpegPipe::WriteResult result = FfmpegPipe::WriteResult::written;
    // Writes up to 64 MiB, stopping at the first result other than written.
    for (int i = 0; i < 64 && result == FfmpegPipe::WriteResult::written; ++i) {
        result = pipe.write(frame.data(), frame.size());
    }
    EXPECT_EQ(result, FfmpegPipe::WriteResult::closed);
    EXPECT_EQ(pipe.finish(), 3);

    FfmpegPipe missing;
    // A program that does not exist makes start fail with a message that names the path.
    EXPECT_FALSE(missing.start("/nonexistent/ffmpeg", {"ffmpeg"}, error));
    EXPECT_NE(error.find("/nonexistent/ffmpeg"), std::string::npos) << error;
}

}  // namespace

#include "tools/capture/video_capture.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/frame_replay.h"
#include "platform/platform.h"
#include "tools/capture/capture_context.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/ffmpeg_pipe.h"

namespace {

// The signal that asked the capture to stop, 0 while none has. A second
// Ctrl+C gets the default action back and ends the process at once; ffmpeg,
// in its own process group, still sees the pipe close and finishes the file.
volatile sig_atomic_t stopSignal = 0;

void requestStop(int signal) { stopSignal = signal; }

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void fail(const std::string& message) { std::fprintf(stderr, "capture: %s\n", message.c_str()); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The soundtrack of the build the program belongs to: the build puts it in
// music/ at its top, and the program sits there or in a folder below.
std::string builtSoundtrack() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "music/Meridian.mp3";
    self[length] = '\0';
    const std::string folder = folderOf(self);
    const std::string beside = folder + "/music/Meridian.mp3";
    const std::string above = folderOf(folder) + "/music/Meridian.mp3";
    return access(beside.c_str(), F_OK) != 0 && access(above.c_str(), F_OK) == 0 ? above : beside;
}

// Whether ffmpeg will be able to create or replace the file: tried for
// real, since permission bits say nothing to root (or on /proc). A file made
// for the trial is removed again.
bool outputWritable(const std::string& path, std::string& reason) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    const bool existed = stat(path.c_str(), &info) == 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    if (!existed) unlink(path.c_str());
    return true;
}

bool readable(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the back buffer (rows bottom first) into `frame` top row first, as
// video wants them.
void readFrame(int width, int height, std::vector<uint8_t>& rows, std::vector<uint8_t>& frame) {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::memcpy(frame.data() + size_t(y) * stride, rows.data() + size_t(height - 1 - y) * stride, stride);
    }
}

}  // namespace

int runVideoCapture(const VideoOptions& options) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        fail("ffmpeg is not on the PATH; install it (Debian package ffmpeg)");
        return captureFailed;
    }
    const bool sound = !options.format->audioCodec.empty();
    const std::string music = options.musicPath.empty() ? builtSoundtrack() : options.musicPath;
    if (sound && !readable(music)) {
        fail("cannot read the soundtrack " + music + " (build the music target, or name one with --music)");
        return captureFailed;
    }
    std::string reason;
    if (!outputWritable(options.outputPath, reason)) {
        fail("cannot write " + options.outputPath + ": " + reason);
        return captureFailed;
    }

    const FrameRange range = videoFrameRange(options);
    const int width = options.width, height = options.height;
    platform::GLWindow* context = openCaptureContext("capture", width, height);
    if (context == nullptr) {
        fail("no OpenGL 3.3 context");
        closeCaptureContext(context);
        return captureFailed;
    }
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);

    // A closed pipe is an error code from write(), never a signal.
    signal(SIGPIPE, SIG_IGN);
    catchStopSignals();
    FfmpegPipe encoder;
    if (!encoder.start(ffmpeg, ffmpegArguments(options, music), reason)) {
        fail(reason);
        closeCaptureContext(context);
        return captureFailed;
    }

    const ProgressStyle style = options.quiet               ? ProgressStyle::quiet
                                : isatty(STDERR_FILENO) != 0 ? ProgressStyle::terminal
                                                             : ProgressStyle::log;
    CaptureProgress progress(STDERR_FILENO, style, range.count());
    std::vector<uint8_t> rows(size_t(width) * height * 3), frame(rows.size());
    // The rate counts from the first frame kept: the steps before it, and the
    // driver's compiling of programs on their first use, are behind by then.
    auto start = std::chrono::steady_clock::now();
    long written = 0;
    int stopStatus = 0;  // 128 + the signal that ended the capture early
    bool encoderGone = false;
    for (long n = 0; n < range.end && stopStatus == 0; ++n) {
        if (stopSignal != 0) {
            stopStatus = 128 + stopSignal;
            break;
        }
        // The timeline runs from 0 on the frame grid, as in a real run.
        const float t = static_cast<float>(static_cast<double>(n) / options.framesPerSecond);
        if (n == range.first) start = std::chrono::steady_clock::now();
        const long kept = n < range.first ? range.first : n;
        stepFrame(demo, t, kept - n, static_cast<float>(static_cast<double>(kept) / options.framesPerSecond));
        if (n < range.first) continue;
        readFrame(width, height, rows, frame);
        const FfmpegPipe::WriteResult result = encoder.write(frame.data(), frame.size());
        if (result != FfmpegPipe::WriteResult::written) {
            encoderGone = true;
            break;
        }
        ++written;
        if (!progress.update(written, secondsSince(start))) stopStatus = 128 + SIGPIPE;
    }
    progress.finish();
    const double elapsed = secondsSince(start);
    const int ffmpegStatus = encoder.finish();
    closeCaptureContext(context);

    char figures[160];
    std::snprintf(figures, sizeof figures, "%ld of %ld frames", written, range.count());
    if (stopStatus != 0) {
        fail(std::string("interrupted after ") + figures + "; " + options.outputPath + " plays up to there");
        return stopStatus;
    }
    if (encoderGone || ffmpegStatus != 0) {
        fail("ffmpeg stopped with status " + std::to_string(ffmpegStatus) + " after " + figures);
        return captureFailed;
    }
    if (!options.quiet) {
        std::fprintf(stderr, "capture: %ld frames (%s of video) in %s, %.2f fps, to %s\n", written,
                     formatDuration(static_cast<double>(written) / options.framesPerSecond).c_str(),
                     formatDuration(elapsed).c_str(), written / (elapsed > 0.0 ? elapsed : 1.0),
                     options.outputPath.c_str());
    }
    return captureSucceeded;
}

/*
 * Runs the video mode. It checks for ffmpeg, the soundtrack and the output path before opening a
 * context, then steps the demo through every frame from 0 to the end of the range. From
 * range.first on, each frame is flipped to put the top row first and piped into an ffmpeg encoder.
 * A stop signal, a closed progress output or an encoder that stops reading ends the loop; the
 * encoder is then finished, and the exit status tells which of these happened. Progress goes to
 * standard error in a style chosen by quiet and by whether that stream is a terminal.
 */
#include "tools/capture/video_capture.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/output_file.h"
#include "core/regular_file.h"
#include "demo/demo.h"
#include "demo/frame_replay.h"
#include "platform/window.h"
#include "tools/capture/capture_context.h"
#include "tools/capture/capture_files.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/ffmpeg_pipe.h"

namespace {

// The steady clock keeps the rate and the time left unaffected by changes to the wall clock.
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
        // Video row y is GL row height-1-y: at a height of 720, video row 0 copies GL row 719.
        std::memcpy(frame.data() + size_t(y) * stride, rows.data() + size_t(height - 1 - y) * stride, stride);
    }
}

}  // namespace

int runVideoCapture(const VideoOptions& options) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty()) {
        reportFailure("ffmpeg is not on the PATH; install it (Debian package ffmpeg)");
        return captureFailed;
    }
    const bool sound = !options.format->audioCodec.empty();
    // The soundtrack is required only when the format has an audio codec; without --music, the
    // build's or package's own soundtrack is used.
    const std::string music = options.musicPath.empty() ? builtSoundtrack() : options.musicPath;
    if (sound && !regularFileReadable(music)) {
        reportFailure("cannot read the soundtrack " + music + " (build the music target, or name one with --music)");
        return captureFailed;
    }
    std::string reason;
    // The encoder writes the path itself; asked first so that a mistake
    // costs no rendering.
    if (!canWriteFile(options.outputPath, reason)) {
        reportFailure(reason);
        return captureFailed;
    }

    const FrameRange range = videoFrameRange(options);
    const int width = options.width, height = options.height;
    platform::GLWindow* context = openCaptureContext("capture", width, height);
    if (context == nullptr) {
        reportFailure("no OpenGL 3.3 context");
        closeCaptureContext(context);
        return captureFailed;
    }
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);

    // A closed pipe is an error code from write(), never a signal.
    signal(SIGPIPE, SIG_IGN);
    // Installed before the encoder starts; the encoder gets the default actions back through its
    // spawn attributes.
    catchStopSignals();
    FfmpegPipe encoder;
    if (!encoder.start(ffmpeg, ffmpegArguments(options, music), reason)) {
        reportFailure(reason);
        closeCaptureContext(context);
        return captureFailed;
    }

    // Quiet takes precedence; otherwise a terminal gets the line redrawn in place, and a file or
    // pipe gets log lines.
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
    // Starting at 0 even when range.first is later makes the demo reach range.first along the same
    // times as a full run; earlier frames are stepped but not read or encoded.
    for (long n = 0; n < range.end && stopStatus == 0; ++n) {
        // The flag is checked between frames, so each frame is either fully written or not written
        // at all.
        if (stopSignalReceived() != 0) {
            stopStatus = 128 + stopSignalReceived();
            break;
        }
        // The timeline runs from 0 on the frame grid, as in a real run.
        const float t = frameTime(n, options.framesPerSecond);
        if (n == range.first) start = std::chrono::steady_clock::now();
        // Before range.first, the step looks ahead to range.first: with first 600, at frame 100
        // the offset is 500.
        const long kept = n < range.first ? range.first : n;
        stepFrame(demo, t, kept - n, frameTime(kept, options.framesPerSecond));
        if (n < range.first) continue;
        readFrame(width, height, rows, frame);
        const FfmpegPipe::WriteResult result = encoder.write(frame.data(), frame.size());
        // Both closed and failed mean the encoder will take no more frames; its exit status
        // explains why.
        if (result != FfmpegPipe::WriteResult::written) {
            encoderGone = true;
            break;
        }
        ++written;
        // False only when the progress output's reader has gone; the loop condition then stops the
        // capture.
        if (!progress.update(written, secondsSince(start))) stopStatus = 128 + SIGPIPE;
    }
    // Ends the in-place line before the closing messages.
    progress.finish();
    const double elapsed = secondsSince(start);
    // Closing the pipe ends ffmpeg's input, and waiting lets it finish the file before anything is
    // reported.
    const int ffmpegStatus = encoder.finish();
    closeCaptureContext(context);

    char figures[160];
    std::snprintf(figures, sizeof figures, "%ld of %ld frames", written, range.count());
    // An interruption takes precedence over ffmpeg's status: Ctrl+C returns 130.
    if (stopStatus != 0) {
        reportFailure(std::string("interrupted after ") + figures + "; " + options.outputPath + " plays up to there");
        return stopStatus;
    }
    if (encoderGone || ffmpegStatus != 0) {
        reportFailure("ffmpeg stopped with status " + std::to_string(ffmpegStatus) + " after " + figures);
        return captureFailed;
    }
    if (!options.quiet) {
        // The rate divides by 1 when no time was measured, to avoid dividing by zero.
        std::fprintf(stderr, "capture: %ld frames (%s of video) in %s, %.2f fps, to %s\n", written,
                     formatDuration(static_cast<double>(written) / options.framesPerSecond).c_str(),
                     formatDuration(elapsed).c_str(), written / (elapsed > 0.0 ? elapsed : 1.0),
                     options.outputPath.c_str());
    }
    return captureSucceeded;
}

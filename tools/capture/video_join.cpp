/*
 * Joins the lossless part files of a spread render into one encoded video with its soundtrack.
 * Each named part is probed with ffprobe and its stamp read from the format tags. orderParts then
 * checks the parts against each other and sorts them, and joinedRender rebuilds the whole render's
 * options from the first stamp. One encoding ffmpeg is started on those options. Each part is
 * decoded in turn by its own ffmpeg into rgb24 frames, which are counted against the part's stamp
 * and copied into the encoder's input. Any failure stops the join, and a temporary output is
 * removed.
 */
#include "tools/capture/video_join.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/output_file.h"
#include "core/regular_file.h"
#include "tools/capture/capture_files.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/ffmpeg_arguments.h"
#include "tools/capture/ffmpeg_pipe.h"
#include "tools/capture/video_parts.h"

namespace {

// ffprobe's report of a file's format tags; false when it cannot read it.
bool probeTags(const std::string& ffprobe, const std::string& path, std::string& report) {
    FfmpegPipe probe;
    std::string error;
    if (!probe.start(ffprobe,
                     {"ffprobe", "-v", "quiet", "-show_entries", "format_tags", "-of", "default=noprint_wrappers=1",
                      "file:" + path},
                     error, FfmpegPipe::Stream::output)) {
        return false;
    }
    report.clear();
    // The report is accumulated in 4096-byte reads until the pipe gives zero or an error.
    uint8_t buffer[4096];
    long n;
    while ((n = probe.read(buffer, sizeof buffer)) > 0) report.append(reinterpret_cast<char*>(buffer), size_t(n));
    // A report read in full still counts as unreadable when ffprobe exits with a non-zero status.
    return probe.finish() == 0;
}

// OUT.ext becomes OUT.joining-<pid>.ext: beside it (so the rename stays on
// one file system) and with its extension, which tells ffmpeg the format.
std::string temporaryName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // The dot only counts when it lies after the last slash, so a dot in a folder name is not
    // taken for an extension; with no extension the suffix goes at the end. Example with pid 42:
    // dir.v/out.mp4 gives dir.v/out.joining-42.mp4, and dir.v/out gives dir.v/out.joining-42.
    const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    return path.substr(0, at) + ".joining-" + std::to_string(getpid()) + path.substr(at);
}

}  // namespace

int runVideoJoin(const VideoOptions& options) {
    const std::string ffmpeg = findOnPath("ffmpeg");
    const std::string ffprobe = findOnPath("ffprobe");
    // Both tools are needed: ffprobe reads the stamps, and ffmpeg both decodes the parts and
    // encodes the result.
    if (ffmpeg.empty() || ffprobe.empty()) {
        reportFailure("ffmpeg and ffprobe are not on the PATH; install them (Debian package ffmpeg)");
        return captureFailed;
    }
    // The parts are checked one at a time in command-line order. The first unreadable, unprobeable
    // or unstamped part stops the join before any encoder is started.
    std::vector<NamedPart> parts;
    for (const std::string& path : options.joinParts) {
        NamedPart named{path, {}};
        std::string report, reason;
        if (!regularFileReadable(path)) {
            reportFailure("cannot read the part " + path);
            return captureFailed;
        }
        if (!probeTags(ffprobe, path, report)) {
            reportFailure(path + ": not a video file ffprobe can read");
            return captureFailed;
        }
        if (!readPartStamp(report, named.stamp, reason)) {
            reportFailure(path + ": " + reason);
            return captureFailed;
        }
        parts.push_back(named);
    }
    std::string reason;
    if (!orderParts(parts, reason)) {
        reportFailure(reason);
        return captureFailed;
    }

    // The first part's stamp stands for all of them, because orderParts has already checked that
    // size, rate, range, part count and build agree. The command line's quality, music, quiet and
    // output path carry over into the rebuilt options.
    const VideoOptions render = joinedRender(parts.front().stamp, options);
    // Whether there is sound depends only on the target format. Formats with an empty audioCodec,
    // such as .gif, need no soundtrack, and none is checked.
    const bool sound = !render.format->audioCodec.empty();
    const std::string music = render.musicPath.empty() ? builtSoundtrack() : render.musicPath;
    if (sound && !regularFileReadable(music)) {
        reportFailure("cannot read the soundtrack " + music + " (build the music target, or name one with --music)");
        return captureFailed;
    }
    // A link is followed to its target; a FIFO or a device is the encoder's
    // to write through. A file is encoded under a temporary name beside it,
    // renamed only at the end.
    std::string target;
    bool replaced = false;
    // Both checks run before anything is started, so a bad output path fails with nothing written
    // and no process left running.
    if (!resolveOutputFile(options.outputPath, target, replaced, reason) || !canWriteFile(options.outputPath, reason)) {
        reportFailure(reason);
        return captureFailed;
    }
    VideoOptions encoding = render;
    // A temporary name is used only when resolveOutputFile reports replaced; otherwise the encoder
    // writes the resolved target directly.
    encoding.outputPath = replaced ? temporaryName(target) : target;

    // With SIGPIPE ignored, a write to an encoder that has already exited fails as an error
    // instead of ending the process. catchStopSignals lets the loop below notice an interrupt and
    // clean up.
    signal(SIGPIPE, SIG_IGN);
    catchStopSignals();
    FfmpegPipe encoder;
    if (!encoder.start(ffmpeg, ffmpegArguments(encoding, music), reason)) {
        reportFailure(reason);
        return captureFailed;
    }

    // After orderParts, the parts' frame counts add up to this whole-range count, so the progress
    // ends at 100% on a complete join.
    const long total = wholeFrameRange(render).count();
    const ProgressStyle style = options.quiet               ? ProgressStyle::quiet
                                : isatty(STDERR_FILENO) != 0 ? ProgressStyle::terminal
                                                             : ProgressStyle::log;
    CaptureProgress progress(STDERR_FILENO, style, total);
    // rgb24 is three bytes a pixel, so 1280x720 gives 2,764,800 bytes a frame. The decoders are
    // asked for exactly that pixel format, so each full read is one frame.
    const size_t frameBytes = size_t(render.width) * render.height * 3;
    std::vector<uint8_t> frame(frameBytes);
    std::string failure;
    long joined = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const NamedPart& part : parts) {
        FfmpegPipe decoder;
        const std::vector<std::string> decoding = {
            "ffmpeg", "-v", "quiet", "-nostdin", "-i", "file:" + part.path, "-map", "0:v:0",
            "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"};
        if (!decoder.start(ffmpeg, decoding, reason, FfmpegPipe::Stream::output)) {
            failure = reason;
            break;
        }
        long frames = 0;
        long n = 0;
        // Only a full frame continues the loop. A partial trailing frame or the end of the stream
        // stops it, and n keeps that last read for the damage check below.
        while (failure.empty() && (n = decoder.read(frame.data(), frameBytes)) == long(frameBytes)) {
            if (stopSignalReceived() != 0) {
                failure = "interrupted";
                break;
            }
            // A part that decodes to more frames than its stamp says stops here without writing
            // the extra frame; frames then exceeds the stamp, and the check below reports the
            // damage.
            if (++frames > part.stamp.frames) break;
            if (encoder.write(frame.data(), frameBytes) != FfmpegPipe::WriteResult::written) {
                failure = "ffmpeg stopped while encoding " + options.outputPath;
                break;
            }
            ++joined;
            progress.update(joined, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        // The decoder is finished before the failure check, so its process is reaped even after an
        // interrupt or an encoder error.
        const int decoded = decoder.finish();
        if (!failure.empty()) break;
        // A sound part ends with exit status 0, a final read of 0 bytes, and exactly its stamped
        // count. Example: a part stamped 500 that yields 499 frames and a partial one is reported
        // as 499 and a piece of the 500.
        if (decoded != 0 || n != 0 || frames != part.stamp.frames) {
            failure = part.path + " is damaged or cut short: it decodes to " + std::to_string(frames) +
                      (n > 0 ? " and a piece" : "") + " of the " + std::to_string(part.stamp.frames) +
                      " frames of part " + std::to_string(part.stamp.part) + "/" +
                      std::to_string(part.stamp.partCount);
            break;
        }
    }
    progress.finish();
    // The encoder is finished even after a failure, closing its input so it exits; its status only
    // matters when the parts all succeeded.
    const int encoded = encoder.finish();
    if (failure.empty() && encoded != 0) failure = "ffmpeg stopped with status " + std::to_string(encoded);
    // The rename happens only after every part and the encoder succeeded; the temporary name lies
    // beside the target, so the rename replaces it in one step.
    if (failure.empty() && replaced && std::rename(encoding.outputPath.c_str(), target.c_str()) != 0) {
        failure = "cannot name the result " + options.outputPath;
    }
    if (!failure.empty()) {
        if (replaced) std::remove(encoding.outputPath.c_str());
        reportFailure(failure + "; nothing written");
        // An interrupt exits with 128 plus the signal number, so SIGINT (2) gives 130.
        return stopSignalReceived() != 0 ? 128 + stopSignalReceived() : captureFailed;
    }
    if (!options.quiet) {
        // The video length is frames over rate: 11,280 frames at 60 fps gives 188 seconds.
        std::fprintf(stderr, "capture: %zu parts, %ld frames (%s of video), to %s\n", parts.size(), joined,
                     formatDuration(static_cast<double>(joined) / render.framesPerSecond).c_str(),
                     options.outputPath.c_str());
    }
    return captureSucceeded;
}

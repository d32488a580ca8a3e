#include "tools/capture/ffmpeg_arguments.h"

#include <cstdio>

#include "tools/capture/video_parts.h"

namespace {

std::string decimal(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// ffmpeg reads "name:rest" as a protocol and a leading '-' as an option;
// the file protocol's prefix makes any path just a path.
std::string filePath(const std::string& path) { return "file:" + path; }

}  // namespace

std::vector<std::string> ffmpegArguments(const VideoOptions& options, const std::string& musicPath) {
    const VideoFormat& format = *options.format;
    const bool sound = !format.audioCodec.empty();
    const double start = videoStartSeconds(options);
    const double duration = static_cast<double>(videoFrameRange(options).count()) / options.framesPerSecond;

    std::vector<std::string> arguments = {
        "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pixel_format", "rgb24",
        "-video_size", std::to_string(options.width) + "x" + std::to_string(options.height),
        "-framerate", std::to_string(options.framesPerSecond),
        "-i", "pipe:0",
    };
    if (sound) append(arguments, {"-i", filePath(musicPath)});
    append(arguments, {"-map", "0:v:0"});
    append(arguments, format.videoCodec);
    if (format.qualityOption != nullptr) append(arguments, {format.qualityOption, std::to_string(options.quality)});
    if (sound) {
        // Cut by decoding from the start rather than seeking, so the cut is
        // exact to the sample; -shortest ends the sound with the last frame
        // when a capture is interrupted.
        append(arguments, {"-map", "1:a:0", "-af",
                           "atrim=start=" + decimal(start) + ":end=" + decimal(start + duration) +
                               ",asetpts=PTS-STARTPTS,apad=whole_dur=" + decimal(duration),
                           "-shortest"});
        append(arguments, format.audioCodec);
    }
    append(arguments, format.containerOptions);
    if (options.renderingPart()) append(arguments, partStampArguments(partStampOf(options)));
    arguments.push_back(filePath(options.outputPath));
    return arguments;
}

#pragma once

// The command line of a video capture: what to render, at which size and
// rate, which part of the demo, and how ffmpeg should encode it.

#include <string>
#include <vector>

#include "timeline/production_clock.h"

// One output container, chosen by the file's extension, with the codecs that
// play everywhere in it and the meaning of --quality for its video codec.
struct VideoFormat {
    const char* extension;          // ".mp4"
    const char* description;        // for the usage text
    std::vector<std::string> videoCodec;  // ffmpeg's output options for the video stream
    const char* qualityOption;      // the ffmpeg option --quality sets; null when there is none
    const char* qualityMeaning;     // what its numbers mean, for the usage text
    int defaultQuality;
    int lowestQuality;              // the range ffmpeg accepts for qualityOption
    int highestQuality;
    std::vector<std::string> audioCodec;  // empty: the container holds the picture only
    std::vector<std::string> containerOptions;
};

// Every container the capture writes.
const std::vector<VideoFormat>& videoFormats();

// What a part of a spread render is written as: FFV1 (lossless, every frame
// a key frame, each slice with a checksum) in Matroska, picture only.
const VideoFormat& partFormat();

// The format of a path's extension (case-insensitive); null for any other.
const VideoFormat* videoFormatOf(const std::string& path);

struct VideoOptions {
    std::string outputPath;
    const VideoFormat* format = nullptr;
    std::string musicPath;  // empty: the soundtrack built beside the program
    int width = 1280;
    int height = 720;
    int framesPerSecond = 60;
    double fromSeconds = 0.0;
    double toSeconds = productionEndTime;
    int quality = 0;  // the format's default unless --quality was given
    bool quiet = false;
    bool help = false;
    // --part K/N: render only part K (1 to N) of the frames, losslessly and
    // without sound, for a later --join. 0/0 renders the whole range.
    int part = 0;
    int partCount = 0;
    // --join OUT PART...: no rendering; the parts, in any order, become OUT
    // (outputPath) with the soundtrack.
    std::vector<std::string> joinParts;
    // Which build renders: set by the program, never from the command line.
    std::string buildId;

    bool joining() const { return !joinParts.empty(); }
    bool renderingPart() const { return partCount > 0; }
};

// Reads the options that follow the program name. False with a one-line
// reason in `error` for anything unknown, malformed or out of range.
bool parseVideoOptions(const std::vector<std::string>& arguments, VideoOptions& options, std::string& error);

// The usage text of the video mode, one option a line.
std::string videoUsage(const char* program);

// The frames of the capture on the demo's own frame grid: frame n is drawn at
// t = n / fps, the video starts at frame `first` and ends before `end`.
struct FrameRange {
    long first = 0;
    long end = 0;
    long count() const { return end - first; }
};

// The frames between --from and --to, whatever part of them is rendered.
FrameRange wholeFrameRange(const VideoOptions& options);

// Part `part` (1 to `count`) of `whole`: the parts follow each other with
// no frame left out or repeated, and differ in length by one at most.
FrameRange partFrameRange(const FrameRange& whole, int part, int count);

// The frames this capture renders: the part's with --part, else the whole.
FrameRange videoFrameRange(const VideoOptions& options);

// Where video time 0 falls in the demo (and so in the soundtrack): the time
// of the first frame, within half a frame of --from.
double videoStartSeconds(const VideoOptions& options);

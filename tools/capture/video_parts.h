#pragma once

// A video render spread over machines: each part carries a stamp (in its
// container's tags) of what it was rendered with, and the join accepts a set
// of parts only when they belong to one render and make it whole.

#include <string>
#include <vector>

#include "tools/capture/video_options.h"

struct PartStamp {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    FrameRange whole;  // the frames of all the parts together
    int part = 0;      // 1 to partCount
    int partCount = 0;
    long frames = 0;   // how many this part holds
    std::string build;

    // The part's own frames within the whole.
    FrameRange range() const { return partFrameRange(whole, part, partCount); }
};

// The stamp of the part that `options` renders.
PartStamp partStampOf(const VideoOptions& options);

// ffmpeg's output options that write the stamp as container tags.
std::vector<std::string> partStampArguments(const PartStamp& stamp);

// The stamp from ffprobe's report of the format tags ("TAG:NAME=value"
// lines). False with the reason when a tag is missing or malformed.
bool readPartStamp(const std::string& probeReport, PartStamp& stamp, std::string& reason);

// The options of the whole render the parts make up, for its encoding.
VideoOptions joinedRender(const PartStamp& stamp, const VideoOptions& joinOptions);

struct NamedPart {
    std::string path;
    PartStamp stamp;
};

// Checks that the parts come from one render (size, rate, range, part count
// and build as the first one's) and that each of its parts is there exactly
// once with its frame count, then puts them in order. False with a one-line
// reason that names the file at fault (or the part that is missing).
bool orderParts(std::vector<NamedPart>& parts, std::string& reason);

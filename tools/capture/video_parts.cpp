/*
 * Writes and reads the stamp that ties a part file to its render, and checks a set of parts before
 * a join. On the render side, partStampOf collects a part's options and partStampArguments turns
 * them into ffmpeg -metadata tags stored in the file. On the join side, readPartStamp parses those
 * tags back out of ffprobe's report, orderParts checks every part against the first and sorts them
 * into a complete run from 1 to N, and joinedRender rebuilds the whole render's options from one
 * stamp.
 */
#include "tools/capture/video_parts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// The tag names; Matroska keeps them in capitals.
constexpr const char* sizeTag = "KALMERION_SIZE";
// The same names are used for writing and lookup. readPartStamp upper-cases each reported name
// before matching, so a container that changes their case still matches.
constexpr const char* rateTag = "KALMERION_FPS";
constexpr const char* rangeTag = "KALMERION_FRAMES";
constexpr const char* partTag = "KALMERION_PART";
constexpr const char* countTag = "KALMERION_PART_FRAMES";
constexpr const char* buildTag = "KALMERION_BUILD";

std::string sizeText(const PartStamp& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
std::string rangeText(const FrameRange& r) { return std::to_string(r.first) + "-" + std::to_string(r.end); }
std::string partText(const PartStamp& s) { return std::to_string(s.part) + "/" + std::to_string(s.partCount); }

// Whole numbers, all of the text.
bool readNumbers(const std::string& text, const char* separator, long& a, long& b) {
    const size_t at = text.find(separator);
    // The separator may be neither first nor last; "1280x720" passes, while "x720" and "1280x"
    // fail.
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return false;
    char* end = nullptr;
    a = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the separator, so "12ax720" fails. Negative values pass
    // here and are rejected by the range checks in readPartStamp.
    if (end != text.c_str() + at) return false;
    b = std::strtol(text.c_str() + at + 1, &end, 10);
    return *end == '\0';
}

bool readNumber(const std::string& text, long& value) {
    // The empty check is needed because strtol on "" leaves end at the terminator, which would
    // otherwise read as a valid 0.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

}  // namespace

PartStamp partStampOf(const VideoOptions& options) {
    PartStamp stamp;
    stamp.width = options.width;
    stamp.height = options.height;
    stamp.framesPerSecond = options.framesPerSecond;
    stamp.whole = wholeFrameRange(options);
    stamp.part = options.part;
    stamp.partCount = options.partCount;
    // frames counts only this part, while whole keeps the full range; the join checks the first
    // against the second.
    stamp.frames = videoFrameRange(options).count();
    stamp.build = options.buildId;
    return stamp;
}

std::vector<std::string> partStampArguments(const PartStamp& stamp) {
    // Each tag becomes the argument pair -metadata NAME=VALUE, in this fixed order.
    const std::pair<const char*, std::string> tags[] = {
        {sizeTag, sizeText(stamp)},
        {rateTag, std::to_string(stamp.framesPerSecond)},
        {rangeTag, rangeText(stamp.whole)},
        {partTag, partText(stamp)},
        {countTag, std::to_string(stamp.frames)},
        {buildTag, stamp.build},
    };
    std::vector<std::string> arguments;
    for (const auto& tag : tags) {
        arguments.push_back("-metadata");
        arguments.push_back(std::string(tag.first) + "=" + tag.second);
    }
    return arguments;
}

bool readPartStamp(const std::string& probeReport, PartStamp& stamp, std::string& reason) {
    std::map<std::string, std::string> tags;
    std::istringstream lines(probeReport);
    std::string line;
    while (std::getline(lines, line)) {
        // ffprobe's flat report gives one "TAG:name=value" line per tag; every other line is
        // skipped.
        if (line.rfind("TAG:", 0) != 0) continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = line.substr(4, equals - 4);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        tags[name] = line.substr(equals + 1);
    }
    // A missing part tag means the file was never a part and gets its own message. Any other
    // missing tag reads as empty through tags[], which the number readers reject as damage.
    if (tags.count(partTag) == 0) {
        reason = "not a part of a spread render (no part stamp; render parts with --part K/N)";
        return false;
    }
    long width = 0, height = 0, rate = 0, first = 0, end = 0, part = 0, count = 0, frames = 0;
    const bool wellFormed = readNumbers(tags[sizeTag], "x", width, height) && readNumber(tags[rateTag], rate) &&
                            readNumbers(tags[rangeTag], "-", first, end) && readNumbers(tags[partTag], "/", part, count) &&
                            readNumber(tags[countTag], frames) && tags.count(buildTag) != 0;
    // A count above end - first is rejected, matching the rule in parseVideoOptions that every
    // part has at least one frame.
    if (!wellFormed || width < 1 || height < 1 || rate < 1 || first < 0 || end <= first || count < 1 || part < 1 ||
        part > count || count > end - first || frames < 1) {
        reason = "its part stamp is damaged";
        return false;
    }
    stamp.width = int(width);
    stamp.height = int(height);
    stamp.framesPerSecond = int(rate);
    stamp.whole.first = first;
    stamp.whole.end = end;
    stamp.part = int(part);
    stamp.partCount = int(count);
    stamp.frames = frames;
    stamp.build = tags[buildTag];
    return true;
}

VideoOptions joinedRender(const PartStamp& stamp, const VideoOptions& joinOptions) {
    VideoOptions render = joinOptions;
    render.width = stamp.width;
    render.height = stamp.height;
    render.framesPerSecond = stamp.framesPerSecond;
    // Dividing by the rate returns the exact frame on re-rounding: first 600 at 60 fps gives 10.0
    // s, which wholeFrameRange turns back into 600.
    render.fromSeconds = static_cast<double>(stamp.whole.first) / stamp.framesPerSecond;
    render.toSeconds = static_cast<double>(stamp.whole.end) / stamp.framesPerSecond;
    // With the parts and part numbers cleared, the rebuilt options report neither joining() nor
    // renderingPart().
    render.joinParts.clear();
    render.part = render.partCount = 0;
    return render;
}

bool orderParts(std::vector<NamedPart>& parts, std::string& reason) {
    if (parts.empty()) {
        reason = "no parts to join";
        return false;
    }
    // The first part in the given order is the reference, and mismatch messages name its path.
    const NamedPart& reference = parts.front();
    const PartStamp& r = reference.stamp;
    for (const NamedPart& named : parts) {
        const PartStamp& s = named.stamp;
        std::string what;
        if (s.width != r.width || s.height != r.height) {
            what = "was rendered at " + sizeText(s) + ", " + reference.path + " at " + sizeText(r);
        } else if (s.framesPerSecond != r.framesPerSecond) {
            what = "was rendered at " + std::to_string(s.framesPerSecond) + " fps, " + reference.path + " at " +
                   std::to_string(r.framesPerSecond);
        } else if (s.whole.first != r.whole.first || s.whole.end != r.whole.end) {
            what = "belongs to frames " + rangeText(s.whole) + ", " + reference.path + " to " + rangeText(r.whole);
        } else if (s.partCount != r.partCount) {
            what = "is one of " + std::to_string(s.partCount) + " parts, " + reference.path + " one of " +
                   std::to_string(r.partCount);
        } else if (s.build != r.build) {
            what = "comes from build '" + s.build + "', " + reference.path + " from '" + r.build + "'";
        } else if (s.frames != s.range().count()) {
            what = "holds " + std::to_string(s.frames) + " frames where part " + partText(s) + " has " +
                   std::to_string(s.range().count());
        }
        if (!what.empty()) {
            reason = named.path + " " + what + ": not part of the same render";
            return false;
        }
    }
    // The sort puts duplicate part numbers next to each other for the check that follows.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const NamedPart& a, const NamedPart& b) { return a.stamp.part < b.stamp.part; });
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].stamp.part == parts[i - 1].stamp.part) {
            reason = parts[i - 1].path + " and " + parts[i].path + " are both part " + partText(parts[i].stamp);
            return false;
        }
    }
    // Once sorted and free of duplicates, part k must sit at index k - 1. With parts 1 and 3 of 3,
    // index 1 holds 3 instead of 2, so part 2 is reported missing.
    for (int k = 1; k <= r.partCount; ++k) {
        const bool present = size_t(k) <= parts.size() && parts[size_t(k) - 1].stamp.part == k;
        if (!present) {
            reason = "part " + std::to_string(k) + "/" + std::to_string(r.partCount) + " is missing";
            return false;
        }
    }
    return true;
}

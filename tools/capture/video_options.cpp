/*
 * Turns the video mode's arguments into VideoOptions and holds the table of output formats they
 * are checked against. parseVideoOptions first reads each argument in turn. It then validates the
 * combination: join versus render, the format a part requires, size, rate, time range, part count
 * and quality against the chosen format. The frame-range functions map --from and --to onto whole
 * frames at the chosen rate and split that range into parts. The part stamps and the join derive
 * their frame counts from these functions, so they agree on which frame belongs to which part.
 */
#include "tools/capture/video_options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// H.264 in yuv420p with AAC is what every player and browser plays; the
// constant rate factor keeps the quality even across calm and busy scenes.
// Matroska carries the same picture with lossless FLAC; WebM holds VP9 with
// Opus. The two image formats are for short loops without sound.
std::vector<VideoFormat> makeFormats() {
    // Fields in order: extension, description, video arguments, quality option, its meaning,
    // default, lowest, highest, audio arguments and container options. The GIF entry has a null
    // quality option, so --quality is rejected for it; its filter splits the stream so one copy
    // builds a palette that the other is mapped through.
    return {
        {".mp4", "H.264 + AAC", {"-c:v", "libx264", "-preset", "medium", "-pix_fmt", "yuv420p"}, "-crf", "the CRF, lower is finer", 20, 0, 51,
         {"-c:a", "aac", "-b:a", "192k"}, {"-movflags", "+faststart"}},
        {".mkv", "H.264 + FLAC", {"-c:v", "libx264", "-preset", "medium", "-pix_fmt", "yuv420p"}, "-crf", "the CRF, lower is finer", 20, 0, 51,
         {"-c:a", "flac"}, {}},
        {".webm", "VP9 + Opus",
         {"-c:v", "libvpx-vp9", "-b:v", "0", "-row-mt", "1", "-deadline", "good", "-cpu-used", "4", "-pix_fmt",
          "yuv420p"},
         "-crf", "the CRF, lower is finer", 32, 0, 63, {"-c:a", "libopus", "-b:a", "160k"}, {}},
        {".webp", "animated WebP, no sound", {"-c:v", "libwebp_anim", "-lossless", "0"}, "-quality", "higher is finer", 75, 0, 100, {},
         {"-loop", "0"}},
        {".gif", "animated GIF, no sound",
         {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer"},
         nullptr, nullptr, 0, 0, 0, {}, {"-loop", "0"}},
    };
}

bool endsWithIgnoringCase(const std::string& text, const char* suffix) {
    const std::string end(suffix);
    // The name must be longer than the suffix, so a bare ".mp4" has no format. Only the name's
    // characters are lowered, so the suffixes in the table must be lowercase; OUT.MP4 matches
    // ".mp4".
    if (text.size() <= end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[text.size() - end.size() + i]);
        if (std::tolower(c) != end[i]) return false;
    }
    return true;
}

bool parseNumber(const std::string& text, double& value) {
    // Leading space is rejected because strtod would skip it. The end check rejects trailing text,
    // and isfinite rejects "inf" and "nan".
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

bool parseInteger(const std::string& text, int& value) {
    // The first character must be a digit or a minus sign, which rejects "+5" and " 5" that strtol
    // would accept. The ±1,000,000 bound keeps the cast to int exact; the real limits are checked
    // later with clearer messages.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || parsed < -1000000 || parsed > 1000000) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x. "1280x720" gives 1280 and 720, while "1280x" fails because
    // parseInteger rejects the empty height.
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos && parseInteger(text.substr(0, x), width) &&
           parseInteger(text.substr(x + 1), height);
}

// Rounds to the nearest frame: 10.004 s at 60 fps is 600.24, which gives frame 600.
long frameAt(double seconds, int framesPerSecond) { return std::lround(seconds * framesPerSecond); }

}  // namespace

// This format is not in videoFormats, so videoFormatOf never returns it; only the --part check
// below puts it into options.format.
const VideoFormat& partFormat() {
    static const VideoFormat format = {
        ".mkv", "FFV1, lossless, no sound",
        {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slicecrc", "1", "-pix_fmt", "bgr0"},
        nullptr, nullptr, 0, 0, 0, {}, {}};
    return format;
}

const std::vector<VideoFormat>& videoFormats() {
    // Built once on first call, and kept for the whole program, so the pointers stored in
    // options.format stay valid.
    static const std::vector<VideoFormat> formats = makeFormats();
    return formats;
}

const VideoFormat* videoFormatOf(const std::string& path) {
    // The first extension that matches, in table order, wins.
    for (const VideoFormat& format : videoFormats()) {
        if (endsWithIgnoringCase(path, format.extension)) return &format;
    }
    return nullptr;
}

namespace {

// "K/N" with 1 <= K <= N.
bool parsePart(const std::string& text, int& part, int& count) {
    const size_t slash = text.find('/');
    // "2/3" is accepted; "0/3", "4/3" and "3" are all rejected.
    return slash != std::string::npos && parseInteger(text.substr(0, slash), part) &&
           parseInteger(text.substr(slash + 1), count) && count >= 1 && part >= 1 && part <= count;
}

}  // namespace

bool parseVideoOptions(const std::vector<std::string>& arguments, VideoOptions& options, std::string& error) {
    bool qualityGiven = false;
    std::vector<std::string> given;  // the options that were named
    bool joinGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        // Only "--name=value" is split, at the first '='; a value that holds further '=' keeps
        // them.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        // After --join, any word without a leading "--" is a part, so options may still follow or
        // sit between the parts.
        if (joinGiven && name.rfind("--", 0) != 0) {
            // Every plain word after --join OUT names a part.
            options.joinParts.push_back(arguments[i]);
            continue;
        }
        if (name == "--quiet" || name == "--help") {
            if (hasValue) {
                error = name + " takes no value";
                return false;
            }
            (name == "--quiet" ? options.quiet : options.help) = true;
            continue;
        }
        const bool known = name == "--video" || name == "--size" || name == "--fps" || name == "--from" ||
                           name == "--to" || name == "--quality" || name == "--music" || name == "--part" ||
                           name == "--join";
        if (!known) {
            error = "unknown option '" + arguments[i] + "'";
            return false;
        }
        // The next argument is taken as the value even when it starts with "--": "--video --fps"
        // names the output "--fps".
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        // given records every named option so that the render-only ones can be rejected with
        // --join below.
        given.push_back(name);
        double number = 0.0;
        if (name == "--video" || name == "--join") {
            options.outputPath = value;
            // --join writes outputPath too, so a later --video would overwrite it; that pairing is
            // rejected below anyway.
            joinGiven = joinGiven || name == "--join";
        } else if (name == "--music") {
            options.musicPath = value;
        } else if (name == "--size") {
            if (!parseSize(value, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, such as 1280x720, not '" + value + "'";
                return false;
            }
        } else if (name == "--fps") {
            if (!parseInteger(value, options.framesPerSecond)) {
                error = "--fps wants a whole number of frames per second, not '" + value + "'";
                return false;
            }
        } else if (name == "--part") {
            if (!parsePart(value, options.part, options.partCount) || options.partCount > 10000) {
                error = "--part wants K/N, part K of N parts with 1 <= K <= N <= 10000, not '" + value + "'";
                return false;
            }
        } else if (name == "--quality") {
            if (!parseInteger(value, options.quality)) {
                error = "--quality wants a whole number, not '" + value + "'";
                return false;
            }
            qualityGiven = true;
        } else if (!parseNumber(value, number)) {
            error = name + " wants a time in seconds, not '" + value + "'";
            return false;
        } else {
            (name == "--from" ? options.fromSeconds : options.toSeconds) = number;
        }
    }
    // --help skips all validation, so it works alongside any otherwise invalid options.
    if (options.help) return true;

    const auto named = [&given](const char* option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    if (joinGiven) {
        for (const char* option : {"--video", "--size", "--fps", "--from", "--to", "--part"}) {
            if (named(option)) {
                error = std::string(option) + " does not go with --join: the parts carry what they were rendered with";
                return false;
            }
        }
        if (options.joinParts.empty()) {
            error = "--join OUT needs the parts' files after it";
            return false;
        }
    } else if (options.outputPath.empty()) {
        error = "--video FILE is needed";
        return false;
    }
    options.format = videoFormatOf(options.outputPath);
    if (options.renderingPart()) {
        // A .mkv name first matches the H.264 + FLAC table entry; for a part it is replaced by
        // partFormat just below, so that entry's codecs never apply to --part.
        if (options.format == nullptr || std::string(options.format->extension) != partFormat().extension) {
            error = std::string("a part is written as lossless FFV1 in Matroska: name it ") + partFormat().extension +
                    ", not '" + options.outputPath + "'";
            return false;
        }
        if (qualityGiven) {
            error = "--quality does not go with --part: parts are lossless; give it to --join";
            return false;
        }
        options.format = &partFormat();
    }
    if (options.format == nullptr) {
        error = "cannot tell the format of '" + options.outputPath + "': name it .mp4, .mkv, .webm, .webp or .gif";
        return false;
    }
    // Even sizes: the 4:2:0 chroma of every video codec here halves both.
    if (options.width < 16 || options.height < 16 || options.width > 4096 || options.height > 4096 ||
        options.width % 2 != 0 || options.height % 2 != 0) {
        error = "--size must be even numbers from 16 to 4096, not " + std::to_string(options.width) + "x" +
                std::to_string(options.height);
        return false;
    }
    if (options.framesPerSecond < 1 || options.framesPerSecond > 240) {
        error = "--fps must be from 1 to 240, not " + std::to_string(options.framesPerSecond);
        return false;
    }
    const double end = productionEndTime;
    // Equal times fail !(from < to). Non-finite values were already rejected by parseNumber.
    if (options.fromSeconds < 0.0 || options.toSeconds > end || !(options.fromSeconds < options.toSeconds)) {
        char text[160];
        std::snprintf(text, sizeof text, "--from and --to must satisfy 0 <= from < to <= %g, not %g and %g", end,
                      options.fromSeconds, options.toSeconds);
        error = text;
        return false;
    }
    // Rounding can empty a short range: 0 to 0.005 s at 60 fps gives lround(0.3) = 0 frames, while
    // 0 to 0.01 s gives one frame.
    const long frames = wholeFrameRange(options).count();
    if (frames < 1) {
        error = "--from and --to are closer than one frame";
        return false;
    }
    // Each part needs at least one frame. Otherwise the floor in partFrameRange yields empty
    // parts: 5 frames in 6 parts puts boundary 1 at 5/6 = 0, so part 1 would be empty.
    if (options.partCount > frames) {
        error = "--part " + std::to_string(options.part) + "/" + std::to_string(options.partCount) +
                " splits " + std::to_string(frames) + " frames into more parts than frames";
        return false;
    }
    const VideoFormat& format = *options.format;
    // The default depends on the final format, so a join without --quality uses its target
    // format's default, not the part's.
    if (!qualityGiven) {
        options.quality = format.defaultQuality;
    } else if (format.qualityOption == nullptr) {
        error = std::string("--quality does not apply to ") + format.extension;
        return false;
    } else if (options.quality < format.lowestQuality || options.quality > format.highestQuality) {
        error = std::string("--quality for ") + format.extension + " must be from " +
                std::to_string(format.lowestQuality) + " to " + std::to_string(format.highestQuality) + ", not " +
                std::to_string(options.quality);
        return false;
    }
    return true;
}

std::string videoUsage(const char* program) {
    std::string text = std::string("usage: ") + program + " --video FILE [options]\n" +
                       "  renders the demo into a video with its soundtrack, through ffmpeg\n"
                       "  --size WxH      picture size, even numbers (default 1280x720)\n"
                       "  --fps N         frames per second (default 60)\n"
                       "  --from SECONDS  demo time at the start of the video (default 0)\n"
                       "  --to SECONDS    demo time at its end (default 188, the whole demo)\n"
                       "  --quality Q     the video codec's quality setting (defaults below)\n"
                       "  --music FILE    the soundtrack (default the build's music/Meridian.mp3)\n"
                       "  --quiet         no progress on standard error\n"
                       "  FILE's extension chooses the format:\n";
    // One line for each format, with its quality range and default appended when it has a quality
    // option.
    for (const VideoFormat& format : videoFormats()) {
        char line[160];
        std::snprintf(line, sizeof line, "    %-6s %s", format.extension, format.description);
        text += line;
        if (format.qualityOption != nullptr) {
            std::snprintf(line, sizeof line, "; quality %d..%d, %s (default %d)", format.lowestQuality,
                          format.highestQuality, format.qualityMeaning, format.defaultQuality);
            text += line;
        }
        text += "\n";
    }
    text += std::string("usage: ") + program + " --video PART.mkv --part K/N [options]\n" +
            "  renders part K of N of the frames (the same options on every part), losslessly, without sound\n" +
            "usage: " + program + " --join FILE PART.mkv... [--quality Q] [--music FILE] [--quiet]\n" +
            "  checks that the parts belong together and are complete, and joins them into FILE\n" +
            "  (its extension chooses the format, as above) with the soundtrack\n";
    return text;
}

FrameRange wholeFrameRange(const VideoOptions& options) {
    FrameRange range;
    range.first = frameAt(options.fromSeconds, options.framesPerSecond);
    range.end = frameAt(options.toSeconds, options.framesPerSecond);
    return range;
}

FrameRange partFrameRange(const FrameRange& whole, int part, int count) {
    // Boundary k lies at first + floor(k * frames / count): each frame falls
    // in exactly one part, and consecutive parts share their boundary.
    const auto boundary = [&whole, count](long k) { return whole.first + k * whole.count() / count; };
    FrameRange range;
    range.first = boundary(part - 1);
    range.end = boundary(part);
    return range;
}

FrameRange videoFrameRange(const VideoOptions& options) {
    const FrameRange whole = wholeFrameRange(options);
    // Only the render of a part is narrowed; joining does not change the range here.
    return options.renderingPart() ? partFrameRange(whole, options.part, options.partCount) : whole;
}

double videoStartSeconds(const VideoOptions& options) {
    // Part 2 of 3 over frames 0 to 10 at 60 fps starts at frame 3, which is 0.05 s.
    return static_cast<double>(videoFrameRange(options).first) / options.framesPerSecond;
}

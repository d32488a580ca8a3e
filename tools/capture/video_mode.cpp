/*
 * Parses the video command line and hands it to one of two runs: a join when --join named parts,
 * otherwise a capture. Parse errors and --help are answered here, before either run starts.
 */
#include "tools/capture/video_mode.h"

#include <cstdio>

#include "capture_build_id.h"
#include "tools/capture/png_capture.h"
#include "tools/capture/video_capture.h"
#include "tools/capture/video_join.h"
#include "tools/capture/video_options.h"

int runVideoMode(const std::vector<std::string>& arguments, const char* program) {
    VideoOptions options;
    std::string error;
    if (!parseVideoOptions(arguments, options, error)) {
        std::fprintf(stderr, "capture: %s (see %s --help)\n", error.c_str(), program);
        return captureBadArguments;
    }
    if (options.help) {
        // Help prints the video usage followed by the PNG mode's usage.
        std::fputs((videoUsage(program) + pngCaptureUsage(program)).c_str(), stdout);
        return captureSucceeded;
    }
    // buildId is set only after parsing, so no argument can supply it; parts carry it in their
    // stamps, and a join compares it.
    options.buildId = captureBuildId;
    return options.joining() ? runVideoJoin(options) : runVideoCapture(options);
}

std::string videoModeUsage(const char* program) { return videoUsage(program); }

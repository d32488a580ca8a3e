// Renders the real demo without a visible window, at a fixed frame rate from
// t = 0, into a video with its soundtrack or into PNG files.
//
//   capture --video FILE [--size WxH] [--fps N] [--from S] [--to S] ...
//                                                 a video through ffmpeg
//   capture --video PART.mkv --part K/N ...       one part of a spread render
//   capture --join FILE PART.mkv...               the parts joined into a video
//   capture WIDTH HEIGHT FPS OUTPUT_DIR TIME...   frames at those times (seconds)
//   capture WIDTH HEIGHT FPS OUTPUT_DIR --all     every frame the demo draws
//
// The timeline runs through every frame, as in the demo. Only the few frames
// before the first one kept are drawn (enough for the trail feedback to build
// up), which keeps a capture quick. With no display it renders in an
// off-screen context.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/capture/capture_status.h"
#include "tools/capture/png_capture.h"
#include "tools/capture/video_mode.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // An option first (other than the PNG mode's --all) means a video mode.
    const bool videoMode = !arguments.empty() && arguments[0].rfind("--", 0) == 0 && arguments[0] != "--all";
    if (videoMode) return runVideoMode(arguments, argv[0]);

    PngCaptureOptions options;
    std::string error;
    if (!parsePngCaptureOptions(arguments, options, error)) {
        std::fprintf(stderr, "capture: %s\n%s%s", error.c_str(), pngCaptureUsage(argv[0]).c_str(),
                     videoModeUsage(argv[0]).c_str());
        return captureBadArguments;
    }
    return runPngCapture(options);
}

#include "tools/capture/video_mode.h"

#include <cstdio>

#include "tools/capture/capture_status.h"

// The Windows build has the PNG mode only: its video modes would need ffmpeg
// started through POSIX process calls.
int runVideoMode(const std::vector<std::string>&, const char*) {
    std::fprintf(stderr, "capture: this build writes PNG frames only; the video modes are in the Linux build\n");
    return captureBadArguments;
}

std::string videoModeUsage(const char*) { return ""; }

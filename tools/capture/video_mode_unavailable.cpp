#include "tools/capture/video_mode.h"

#include <cstdio>

#include "tools/capture/capture_status.h"

// The Windows build has the PNG mode only: its video modes would need ffmpeg
// started through POSIX process calls.
int runVideoMode(const std::vector<std::string>&, const char* program) {
    std::fprintf(stderr, "capture: this build writes PNG frames only; the video modes are in the Linux build (see %s)\n",
                 program);
    return captureBadArguments;
}

std::string videoModeUsage(const char*) { return ""; }

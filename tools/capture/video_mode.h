#pragma once

// The capture's video modes (--video, --part, --join), where the build has
// them: they start ffmpeg, which only the Linux build does.

#include <string>
#include <vector>

// Runs the video command line (the arguments after the program name);
// returns the exit status (capture_status.h).
int runVideoMode(const std::vector<std::string>& arguments, const char* program);

// The usage lines of the video modes; empty where the build has none.
std::string videoModeUsage(const char* program);

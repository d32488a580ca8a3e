#pragma once

#include "tools/capture/video_options.h"

// Exit statuses of the capture tool.
constexpr int captureSucceeded = 0;
constexpr int captureFailed = 1;        // no ffmpeg, no soundtrack, an unwritable file, no GL, ffmpeg failed
constexpr int captureBadArguments = 2;  // usage errors, reported before anything else
// Interrupted by a signal: 128 + the signal, as a shell reports it (130 for
// Ctrl+C); 128 + SIGPIPE (141) when standard error was a pipe whose reader
// went away. The file then plays up to the last frame written.

// Renders the frames of `options` and hands them to ffmpeg, which encodes
// them with the soundtrack into the output file. Everything that can be
// checked beforehand (ffmpeg, the soundtrack, the output's folder) is checked
// before any rendering starts. Returns the exit status.
int runVideoCapture(const VideoOptions& options);

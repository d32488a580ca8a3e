#pragma once

#include <string>
#include <vector>

#include "tools/capture/video_options.h"

// ffmpeg's argument vector for a capture: raw RGB frames of the options' size
// and rate on standard input, top row first; the soundtrack from
// `musicPath` cut so that video time 0 is demo time videoStartSeconds(),
// padded with silence if it ends early and never longer than the picture;
// the format's codecs; a part's stamp; the output file, overwritten.
std::vector<std::string> ffmpegArguments(const VideoOptions& options, const std::string& musicPath);

#pragma once

#include <string>
#include <vector>

#include "studio/preview/preview_scale.h"

// The studio's command line.
struct StudioOptions {
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;  // --size: the window's size in place of the session's
    bool fresh = false;     // --fresh: neither start from the kept session nor keep this one
    // --source DIR (or --shaders DIR, the same): the tree whose shaders and
    // schedule to watch; empty: the source tree's, if there.
    std::string sourceDir;
    // --profile FILE: no window; the profile of the whole production at the
    // size written to FILE. --every: its step, and that of the profile the
    // window takes.
    std::string profilePath;
    double profileEvery = 2.0;
    // --preview: the scale the picture plays at, in place of the session's.
    PreviewSetting preview;
    bool previewGiven = false;
    bool help = false;
};

// Parses the arguments after the program's name. False with a one-line
// reason for anything it does not understand.
bool parseStudioOptions(const std::vector<std::string>& arguments, StudioOptions& options, std::string& error);

std::string studioUsage(const char* program);

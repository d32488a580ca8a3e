#pragma once

// The capture's PNG mode: frames of the real demo at chosen times, or every
// frame, as PNG files in a folder. Built in every build (the Windows build
// compares its frames with the Linux build's through it).
//
//   capture WIDTH HEIGHT FPS OUTPUT_DIR TIME...   frames at those times (seconds)
//   capture WIDTH HEIGHT FPS OUTPUT_DIR --all     every frame the demo draws

#include <string>
#include <vector>

struct PngCaptureOptions {
    int width = 0;
    int height = 0;
    double framesPerSecond = 0.0;
    std::string outputDir;
    bool all = false;
    std::vector<long> frames;  // the frames to write, ascending, when not all
};

// The last frame the demo draws at `framesPerSecond`: it stops after the
// first frame whose time passes the end.
long lastDrawnFrame(double framesPerSecond);

// Reads the arguments after the program name. False with a one-line reason.
bool parsePngCaptureOptions(const std::vector<std::string>& arguments, PngCaptureOptions& options,
                            std::string& error);

std::string pngCaptureUsage(const char* program);

// Renders and writes the frames; returns the exit status (capture_status.h).
int runPngCapture(const PngCaptureOptions& options);

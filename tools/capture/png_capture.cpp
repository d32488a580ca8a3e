/*
 * Parses the PNG mode's arguments into sorted frame numbers, then renders the demo from frame 0 up
 * to the last frame needed and saves the chosen ones as PNG files. Frames that are not saved are
 * still stepped, so the demo reaches each saved frame along the same sequence of times; each step
 * is given the distance to, and the time of, the next frame kept.
 */
#include "tools/capture/png_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "timeline/production_clock.h"
#include "demo/demo.h"
#include "demo/frame_replay.h"
#include "platform/window.h"
#include "tools/capture/capture_context.h"
#include "tools/capture/capture_status.h"
#include "png_writer/rgb_png_file.h"

// With a productionEndTime of 94 s at 60 fps, floor(5640) + 1 gives 5641.
long lastDrawnFrame(double framesPerSecond) {
    return static_cast<long>(std::floor(static_cast<double>(productionEndTime) * framesPerSecond)) + 1;
}

bool parsePngCaptureOptions(const std::vector<std::string>& arguments, PngCaptureOptions& options,
                            std::string& error) {
    if (arguments.size() < 5) {
        error = "WIDTH HEIGHT FPS OUTPUT_DIR and times (or --all) are needed";
        return false;
    }
    // atoi and atof give 0 for text that is not a number, and the range check below rejects that.
    options.width = std::atoi(arguments[0].c_str());
    options.height = std::atoi(arguments[1].c_str());
    options.framesPerSecond = std::atof(arguments[2].c_str());
    options.outputDir = arguments[3];
    // Written as !(... > 0 && ... <= 240) so that a NaN rate also fails, since comparisons with
    // NaN are false.
    if (options.width < 16 || options.height < 16 || options.width > 4096 || options.height > 4096 ||
        !(options.framesPerSecond > 0.0 && options.framesPerSecond <= 240.0)) {
        error = "size or frame rate out of range";
        return false;
    }
    // --all counts only as the first word after OUTPUT_DIR; anything after it is an error.
    options.all = arguments[4] == "--all";
    options.frames.clear();
    if (options.all) {
        if (arguments.size() > 5) {
            error = "--all takes no times";
            return false;
        }
        return true;
    }
    const long last = lastDrawnFrame(options.framesPerSecond);
    for (size_t i = 4; i < arguments.size(); ++i) {
        const char* text = arguments[i].c_str();
        char* end = nullptr;
        const double t = std::strtod(text, &end);
        // Times round to the nearest frame: at 30 fps, 1.02 s gives lround(30.6) = 31.
        const long frame = std::isfinite(t) ? std::lround(t * options.framesPerSecond) : -1;
        // Rejects text with no number, trailing characters, negative times and frames after the
        // last one drawn.
        if (end == text || *end != '\0' || t < 0.0 || frame > last) {
            error = "not a time within the demo: '" + arguments[i] + "'";
            return false;
        }
        options.frames.push_back(frame);
    }
    // Sorted ascending because the render loop walks the list with a single index; duplicates are
    // left in and skipped there.
    std::sort(options.frames.begin(), options.frames.end());
    return true;
}

std::string pngCaptureUsage(const char* program) {
    return std::string("usage: ") + program + " WIDTH HEIGHT FPS OUTPUT_DIR (TIME... | --all)\n" +
           "  writes PNG frames at those times (seconds), or every frame\n";
}

int runPngCapture(const PngCaptureOptions& options) {
    const int width = options.width, height = options.height;
    const double fps = options.framesPerSecond;
    const bool all = options.all;
    const std::vector<long>& wanted = options.frames;
    // In list mode rendering stops at the largest wanted frame; the parser never leaves the list
    // empty.
    const long lastFrame = all ? lastDrawnFrame(fps) : wanted.back();

    platform::GLWindow* window = openCaptureContext("capture", width, height);
    if (window == nullptr) {
        std::fprintf(stderr, "capture: no OpenGL 3.3 context\n");
        return captureFailed;
    }
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);

    // A single buffer is reused for every saved frame; PACK_ALIGNMENT 1 keeps the rows unpadded,
    // so width*height*3 is exact even when a row is not a multiple of 4 bytes.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    size_t next = 0;
    int written = 0;
    for (long frame = 0; frame <= lastFrame; ++frame) {
        const float t = frameTime(frame, fps);
        const bool capture = all || (next < wanted.size() && wanted[next] == frame);
        // kept is the next frame to save; with wanted {3, 10} at frame 5, kept is 10 and the step
        // looks 5 frames ahead.
        const long kept = all ? frame : wanted[next];
        stepFrame(demo, t, kept - frame, frameTime(kept, fps));
        if (!capture) continue;
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        char name[64];
        // Six zero-padded digits, so frame 42 becomes frame-000042.png and the names sort in frame
        // order.
        std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
        std::string error;
        // glReadPixels returns the bottom row first, hence RowOrder::bottomFirst.
        if (!writeRgbPngFile(options.outputDir + name, width, height, rgb, RowOrder::bottomFirst, error)) {
            std::fprintf(stderr, "capture: %s\n", error.c_str());
            closeCaptureContext(window);
            return captureFailed;
        }
        std::printf("frame %ld at %.3f s: scene %d\n", frame, static_cast<double>(t), demo.timeline().sceneId);
        // Flushed so that a reader on a pipe sees each line as its file is written.
        std::fflush(stdout);
        ++written;
        while (next < wanted.size() && wanted[next] <= frame) ++next;
    }
    closeCaptureContext(window);
    // Success needs at least one file written.
    return written > 0 ? captureSucceeded : captureFailed;
}

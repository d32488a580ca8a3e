/*
 * Turns the studio's command line into StudioOptions and builds its usage text. parseStudioOptions
 * walks the arguments once. A flag that takes a value consumes the next argument, and the first
 * bad argument ends the walk with a one-line reason in `error`. parseSize and parseEvery check the
 * values, and figure prints numbers for the messages and the usage. Fields for options not given
 * keep whatever the caller's StudioOptions already held.
 */
#include "studio/app/studio_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "studio/app/keymap.h"
#include "timeline/production_clock.h"

namespace {

// The bounds apply to each side separately, so 64x8192 passes.
constexpr int kSmallest = 64;
constexpr int kLargest = 8192;

bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // The 'x' needs digits on both sides, so "x720" and "1280x" fail.
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    // Only the first 'x' is exempt from the digit check, so "12x3x4" fails, as do signs and
    // spaces.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    }
    // Five digits at most on each side keeps atoi within int; "1280x720" has its x at 4 and three
    // digits after it.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    return width >= kSmallest && height >= kSmallest && width <= kLargest && height <= kLargest;
}

std::string figure(double value) {
    char text[32];
    // %g drops trailing zeros, so 2.0 prints as "2" in messages and usage.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Seconds between two frames of a profile: at least one frame of the seek
// grid, at most the whole production.
bool parseEvery(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    // end must reach the string's terminator, so "2s" or "2 " fail. The 1e-9 slack keeps a value
    // of exactly one frame from failing through rounding in the division.
    seconds = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(seconds) && seconds >= 1.0 / seekFramesPerSecond - 1e-9 &&
           seconds <= productionEndTime;
}

}  // namespace

bool parseStudioOptions(const std::vector<std::string>& arguments, StudioOptions& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // It is checked before any read of arguments[i + 1], so a flag given last fails with its
        // own message instead of reading past the end.
        const bool hasValue = i + 1 < arguments.size();
        // Help only sets a flag and parsing goes on, so a bad argument after --help still fails.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--size") {
            // ++i consumes the value here even when it is rejected, but the function returns at
            // once in that case.
            if (!hasValue || !parseSize(arguments[++i], options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, each 64 to 8192";
                return false;
            }
            options.sizeGiven = true;
        } else if (argument == "--fresh") {
            options.fresh = true;
        } else if (argument == "--source" || argument == "--shaders") {
            // An empty folder is rejected before it is consumed; sourceDir stays empty, which
            // elsewhere means the default tree.
            if (!hasValue || arguments[i + 1].empty()) {
                error = argument + " wants a folder";
                return false;
            }
            options.sourceDir = arguments[++i];
        } else if (argument == "--profile") {
            if (!hasValue || arguments[i + 1].empty()) {
                error = "--profile wants a file to write";
                return false;
            }
            options.profilePath = arguments[++i];
        } else if (argument == "--preview") {
            if (!hasValue || !parsePreviewSetting(arguments[++i], options.preview)) {
                error = "--preview wants auto, 1, 2, 4 or 8";
                return false;
            }
            options.previewGiven = true;
        } else if (argument == "--every") {
            if (!hasValue || !parseEvery(arguments[++i], options.profileEvery)) {
                error = "--every wants seconds, from " + figure(1.0 / seekFramesPerSecond) + " (a frame) to " +
                        figure(productionEndTime);
                return false;
            }
        } else {
            error = "unknown argument '" + argument + "'";
            return false;
        }
    }
    // This is checked after the loop, so the two flags clash in either order.
    if (!options.profilePath.empty() && !options.sourceDir.empty()) {
        error = "--source does not go with --profile (a profile renders the built-in shaders and schedule)";
        return false;
    }
    return true;
}

// The limits and defaults come from the same constants the parser checks and from a default
// StudioOptions, so the text matches the code. The key list comes from keymapHelp.
std::string studioUsage(const char* program) {
    return std::string("usage: ") + program +
           " [--size WxH] [--source DIR] [--fresh] [--preview auto|1|2|4|8] [--every SECONDS]\n"
           "       " + program + " --profile FILE [--every SECONDS] [--size WxH]\n"
           "  --size WxH        window size (default: the last run's, else 1280x720); the window can be\n"
           "                    resized\n"
           "  --source DIR      watch the shaders and the schedule (timeline/) of the source tree DIR\n"
           "                    and rebuild on every save (default: the tree the studio was built\n"
           "                    from, where it exists); --shaders DIR is the same\n"
           "  --fresh           start at 0 with nothing of the last run's session, and keep none of this\n"
           "                    one (the session: $XDG_CONFIG_HOME/kalmerion/studio-session.txt, else\n"
           "                    under ~/.config)\n"
           "  --preview SCALE   while playing, the demo renders at 1/SCALE of the window's width and\n"
           "                    height and is drawn up to the window (1 every pixel, 2, 4 or 8); auto\n"
           "                    (the default) picks the finest that keeps about ten pictures a second\n"
           "                    and says which; paused, stepped or seeked, every pixel, exactly the\n"
           "                    capture's frame; V steps through them (kept in the session)\n"
           "  --profile FILE    no window: render the exact frame every SECONDS (default " +
           figure(StudioOptions().profileEvery) + ") from 0 to\n"
           "                    " + figure(productionEndTime) +
           " s at --size (default 1280x720), write each frame's time and its passes'\n"
           "                    to FILE (CSV, wall and CPU ms), print the median and maximum by scene,\n"
           "                    and exit\n"
           "  --every SECONDS   the profile's step, " + figure(1.0 / seekFramesPerSecond) + " (one frame) to " +
           figure(productionEndTime) + ", in the window (P) too\n" +
           keymapHelp(studioKeymap()) +
           "mouse on the strip or the lanes: click or drag to seek, wheel to zoom, Shift+wheel to scroll;\n"
           "      right-click a lane to choose the lanes\n";
}

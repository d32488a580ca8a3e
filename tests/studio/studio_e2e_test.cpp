// The studio, driven with xdotool as a developer would drive it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "studio/strip/lanes.h"
#include "studio/views/buffer_views.h"
#include "studio/profile/profile_ui.h"
#include "studio/strip/strip_ui.h"
#include "support/child_process.h"
#include "support/key_drag.h"
#include "support/window_driving.h"
#include "support/png_file.h"
#include "support/schedule_slips.h"
#include "support/x11_screen.h"
#include "support/text_files.h"

namespace {

const std::string kStudio = STUDIO_PATH;
const std::string kCapture = CAPTURE_PATH;
// The capture tool built with the fixture's changed schedule.
const std::string kCaptureChanged = CAPTURE_CHANGED_PATH;
constexpr int kWidth = 320, kHeight = 180;

// The largest difference of any channel of any pixel, or 256 when the sizes differ.
int largestDifference(const ScreenImage& screen, const std::vector<uint8_t>& rgba, int width, int height) {
    if (screen.width != width || screen.height != height) return 256;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* shown = screen.at(x, y);
            const uint8_t* expected = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(shown[c]) - int(expected[c])));
        }
    }
    return largest;
}

class StudioEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        int rootWidth = 0, rootHeight = 0;
        ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
        windowsBefore = windowsBeforeRunOf("kalmerion-studio");
    }

    // Starts the studio in its own folder and waits for its window. Its
    // session is kept under `configHome` (XDG_CONFIG_HOME), by default a
    // folder of this run's own: never the user's; its cache folder (the
    // live schedule's modules) is in its own folder too.
    void startStudio(const std::vector<std::string>& arguments, const std::string& configHome = "") {
        if (started) windowsBefore = windowsBeforeRunOf("kalmerion-studio");
        started = true;
        workDir = makeWorkDir("");
        ASSERT_FALSE(workDir.empty());
        const std::string config = configHome.empty() ? workDir + "/config" : configHome;
        ASSERT_TRUE(studio.start(kStudio, arguments,
                                 inOwnFolder(workDir, {"SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + config,
                                                       "XDG_CACHE_HOME=" + workDir + "/cache"})));
        window = waitForWindowNamed("^Kalmerion studio$", 60.0, windowsBefore);
        // Without a window every later step would address window 0.
        ASSERT_NE(window.id, 0u) << "no studio window in 60 s (the studio "
                                 << (studio.running() ? "still runs" : "has ended") << "); stderr: "
                                 << studio.standardError();
    }

    ScreenImage grabWindow() { return ::grabWindow(window.id); }

    // The capture tool's frame at 99.84 s, frame 4992 of the 50 fps grid
    // (the studio's seek grid), at the size given, as RGBA.
    void captureTheLatticeFrame(int frameWidth, int frameHeight, std::vector<uint8_t>& rgba, unsigned& width,
                                unsigned& height, const std::string& capture = kCapture) {
        const std::string frames = makeWorkDir("");
        const std::string output = runCommand(capture + " " + std::to_string(frameWidth) + " " +
                                              std::to_string(frameHeight) + " 50 '" + frames + "' 99.84 2>&1");
        ASSERT_TRUE(readPngFile(frames + "/frame-004992.png", rgba, width, height)) << output;
    }

    // Types `first` (keys, may be empty), then Home and 52 bars: 99.84 s,
    // in the lattice.
    void seekToTheLattice(const std::string& first) {
        std::string keys = "--delay 20 " + (first.empty() ? std::string() : first + " ") + "Home";
        for (int i = 0; i < 52; ++i) keys += " shift+Right";
        pressKey(window.id, keys);
    }

    // Grabs the window every half second, for up to a minute, until it shows
    // `expected` (width x height, RGBA) within 1/255: a seek or a resize
    // replays frames before its picture appears. The last grab goes to
    // `shown`; returns the largest difference it had.
    int waitForPicture(const std::vector<uint8_t>& expected, unsigned width, unsigned height, ScreenImage& shown) {
        int difference = 256;
        for (int attempt = 0; attempt < 120 && difference > 1; ++attempt) {
            sleepSeconds(0.5);
            shown = grabWindow();
            difference = largestDifference(shown, expected, int(width), int(height));
        }
        return difference;
    }

    // The paused picture, once it stands.
    bool waitForStandingPicture(ScreenImage& settled) { return ::waitForStandingPicture(window.id, settled, 60.0); }

    std::vector<unsigned long> windowsBefore;
    bool started = false;
    std::string workDir;
    TopWindow window;
    ChildProcess studio;
};

TEST_F(StudioEndToEnd, FiftyTwoBarsFromHomeShowTheCapturesFrameAndHoldIt) {
    // The capture tool's frame at 99.84 s on the 50 fps grid, the studio's seek grid.
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    captureTheLatticeFrame(kWidth, kHeight, expected, width, height);
    if (HasFatalFailure()) return;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    if (HasFatalFailure()) return;
    pressKey(window.id, "space");  // pause
    pressKey(window.id, "h");      // the demo's picture alone
    seekToTheLattice("");

    // The studio replays the last frames before the new moment: wait for it.
    ScreenImage shown;
    const int difference = waitForPicture(expected, width, height, shown);
    writePpm(shown, (workDir + "/studio-99.84.ppm").c_str());
    EXPECT_LE(difference, 1) << "the window after the seek differs from the capture's frame at 99.84 s; see "
                             << workDir << "; stderr: " << studio.standardError();

    // Paused, the picture stands: nothing feeds the trail again.
    sleepSeconds(2.0);
    const ScreenImage later = grabWindow();
    EXPECT_TRUE(later.rgb == shown.rgb) << "the paused picture changed";

    // F12 writes that picture, named after the time.
    pressKey(window.id, "F12");
    std::vector<uint8_t> screenshot;
    unsigned shotWidth = 0, shotHeight = 0;
    for (int attempt = 0; attempt < 40 && screenshot.empty(); ++attempt) {
        sleepSeconds(0.25);
        readPngFile(workDir + "/kalmerion-099.840s.png", screenshot, shotWidth, shotHeight);
    }
    ASSERT_FALSE(screenshot.empty()) << "no kalmerion-099.840s.png; stdout: " << studio.standardOutput();
    EXPECT_EQ(screenshot, expected) << "the screenshot is not the frame shown";

    // H brings the overlays back over the same moment: the strip covers the bottom.
    pressKey(window.id, "h");
    sleepSeconds(1.0);
    const ScreenImage withOverlays = grabWindow();
    EXPECT_FALSE(withOverlays.rgb == shown.rgb) << "the overlays did not come back";

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << "Escape did not end the studio; stderr: " << studio.standardError();
}

// Played at a quarter of each side, then paused and sent to a moment: the
// picture is every pixel of the capture's frame again, not a preview.
TEST_F(StudioEndToEnd, PausedAfterPlayingAtAPreviewScaleTheCapturesFrameComesBack) {
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    captureTheLatticeFrame(kWidth, kHeight, expected, width, height);
    if (HasFatalFailure()) return;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--preview", "4"});
    if (HasFatalFailure()) return;
    pressKey(window.id, "h");
    sleepSeconds(3.0);
    // Playing at a quarter: each pixel of the picture is a block of 4 x 4.
    const ScreenImage playing = grabWindow();
    ASSERT_EQ(playing.width, kWidth);
    ASSERT_EQ(playing.height, kHeight);
    int mixedBlocks = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = (size_t(y) * kWidth + x) * 3, corner = (size_t(y / 4 * 4) * kWidth + x / 4 * 4) * 3;
            for (int c = 0; c < 3; ++c) mixedBlocks += playing.rgb[at + c] != playing.rgb[corner + c];
        }
    }
    EXPECT_EQ(mixedBlocks, 0) << "the picture played is not a quarter drawn up";
    seekToTheLattice("space");

    ScreenImage shown;
    const int difference = waitForPicture(expected, width, height, shown);
    writePpm(shown, (workDir + "/studio-preview-99.84.ppm").c_str());
    EXPECT_LE(difference, 1) << "paused after a preview, the window differs from the capture's frame; see "
                             << workDir << "; stderr: " << studio.standardError();
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// How far a window colour lies from the heat palette's curve (the stops
// blended linearly), in 8-bit steps of the farthest channel.
int distanceFromHeatPalette(const uint8_t* rgb) {
    int nearest = 256;
    for (int stop = 0; stop + 1 < heatPaletteSize; ++stop) {
        for (int i = 0; i <= 64; ++i) {
            const float blend = static_cast<float>(i) / 64.0f;
            int farthest = 0;
            for (int c = 0; c < 3; ++c) {
                const float value = heatPalette[stop][c] + (heatPalette[stop + 1][c] - heatPalette[stop][c]) * blend;
                farthest = std::max(farthest, std::abs(int(rgb[c]) - int(std::lround(value * 255.0f))));
            }
            nearest = std::min(nearest, farthest);
        }
    }
    return nearest;
}

TEST_F(StudioEndToEnd, PastTheImagesBShowsTheLatticesStepsInTheHeatPalette) {
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    captureTheLatticeFrame(kWidth, kHeight, expected, width, height);
    if (HasFatalFailure()) return;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    if (HasFatalFailure()) return;
    pressKey(window.id, "space");
    pressKey(window.id, "h");  // the view alone, without the overlays
    seekToTheLattice("");
    ScreenImage shown;
    ASSERT_LE(waitForPicture(expected, width, height, shown), 1) << "not at 99.84 s; stderr: " << studio.standardError();

    // B past the picture and every image of the frame: the trace's steps,
    // then the soft shadow's. Each fills the window with palette colours,
    // many of them, and is not the picture.
    std::string keys = "--delay 20";
    for (int i = 0; i < firstHeatView; ++i) keys += " b";
    pressKey(window.id, keys);
    ScreenImage previous = shown;
    for (const char* view : {"the trace", "the soft shadow"}) {
        SCOPED_TRACE(view);
        ScreenImage heat;
        int farthest = 256;
        for (int attempt = 0; attempt < 120 && (farthest > 2 || heat.rgb == previous.rgb); ++attempt) {
            sleepSeconds(0.5);
            heat = grabWindow();
            farthest = 0;
            for (int y = 0; y < heat.height; ++y) {
                for (int x = 0; x < heat.width; ++x) farthest = std::max(farthest, distanceFromHeatPalette(heat.at(x, y)));
            }
        }
        writePpm(heat, (workDir + "/heat.ppm").c_str());
        EXPECT_LE(farthest, 2) << "a colour off the heat palette; see " << workDir << "; stderr: "
                               << studio.standardError();
        std::vector<uint32_t> colours;
        for (size_t i = 0; i + 2 < heat.rgb.size(); i += 3) {
            colours.push_back(uint32_t(heat.rgb[i]) << 16 | uint32_t(heat.rgb[i + 1]) << 8 | heat.rgb[i + 2]);
        }
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 10) << "a picture of counts, not a fill";
        EXPECT_FALSE(heat.rgb == previous.rgb) << "the view before it is still shown";
        previous = heat;
        pressKey(window.id, "b");
    }
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

TEST_F(StudioEndToEnd, AResizedWindowRendersAtItsNewSize) {
    constexpr int kNewWidth = 400, kNewHeight = 224;
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    captureTheLatticeFrame(kNewWidth, kNewHeight, expected, width, height);
    if (HasFatalFailure()) return;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    if (HasFatalFailure()) return;
    seekToTheLattice("space h");
    ScreenImage settled, now;
    for (int attempt = 0; attempt < 120; ++attempt) {  // the seek's picture at the old size first
        sleepSeconds(0.5);
        now = grabWindow();
        if (!settled.rgb.empty() && now.rgb == settled.rgb) break;
        settled = now;
    }
    runCommand("xdotool windowsize --sync " + std::to_string(window.id) + " " + std::to_string(kNewWidth) + " " +
               std::to_string(kNewHeight));

    // Render targets, resolution and picture all follow the window, and
    // the moment is replayed at the new size.
    ScreenImage shown;
    const int difference = waitForPicture(expected, width, height, shown);
    writePpm(shown, (workDir + "/studio-resized.ppm").c_str());
    EXPECT_EQ(shown.width, kNewWidth);
    EXPECT_EQ(shown.height, kNewHeight);
    EXPECT_LE(difference, 1) << "the resized window differs from the capture's frame at that size; see " << workDir;

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

}  // namespace

namespace {

// The shader folders of the source tree, copied where the test may edit them.
std::string copyShaderFolders() {
    const std::string root = makeWorkDir("");
    for (const char* folder : {"scenes/shaders", "effects/shaders", "text/shaders", "shaders/common"}) {
        runCommand("mkdir -p '" + root + "/" + folder + "' && cp '" + std::string(SOURCE_DIR) + "/" + folder +
                   "/'* '" + root + "/" + folder + "/'");
    }
    return root;
}

// How many times `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST_F(StudioEndToEnd, ABrokenShaderKeepsThePictureAndNamesItsLineAMendedOneShowsAtOnce) {
    const std::string shaders = copyShaderFolders();
    const std::string lattice = shaders + "/scenes/shaders/lattice.frag";
    const std::string original = readText(lattice);
    ASSERT_NE(original.find("ColourOut = vec4(colour * fade, 1.0);"), std::string::npos);

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--shaders", shaders});
    if (HasFatalFailure()) return;
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    captureTheLatticeFrame(kWidth, kHeight, expected, width, height);
    if (HasFatalFailure()) return;

    seekToTheLattice("space h");  // paused, bare, then 99.84 s in the lattice
    ScreenImage before;
    const int difference = waitForPicture(expected, width, height, before);
    ASSERT_LE(difference, 1) << "the seek's picture never appeared";

    // A syntax error on line 12: the old program goes on, the line is named.
    std::string broken = original;
    size_t lineStart = 0;
    for (int line = 1; line < 12; ++line) lineStart = broken.find('\n', lineStart) + 1;
    broken.insert(lineStart, "this is not GLSL\n");
    saveText(lattice, broken);
    EXPECT_FALSE(studio.waitForErrorLine("scenes/shaders/lattice.frag:12:", 30.0).empty())
        << "no error at lattice.frag:12 on standard error: " << studio.standardError();
    ASSERT_TRUE(studio.running()) << "a broken shader ended the studio";
    EXPECT_TRUE(grabWindow().rgb == before.rgb) << "the picture changed though nothing built";
    EXPECT_EQ(readText(lattice), broken) << "the studio touched the developer's file";

    // Mended, with the colour channels swapped: that picture appears.
    std::string mended = original;
    mended.replace(mended.find("ColourOut = vec4(colour * fade, 1.0);"),
                   std::string("ColourOut = vec4(colour * fade, 1.0);").size(), "ColourOut = vec4(colour.bgr * fade, 1.0);");
    saveText(lattice, mended);
    const auto saved = std::chrono::steady_clock::now();
    ScreenImage after;
    bool changed = false;
    for (int attempt = 0; attempt < 240 && !changed; ++attempt) {
        sleepSeconds(0.1);
        after = grabWindow();
        changed = !after.rgb.empty() && after.rgb != before.rgb;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count();
    EXPECT_TRUE(changed) << "the mended shader's picture did not appear";
    std::printf("mended shader to new picture: %.2f s\n", seconds);
    // Swapped channels: where the old picture was clearly red, the new one is blue.
    int swapped = 0, reddish = 0;
    for (size_t i = 0; i + 2 < before.rgb.size(); i += 3) {
        if (before.rgb[i] > before.rgb[i + 2] + 40) {
            ++reddish;
            if (after.rgb[i + 2] > after.rgb[i] + 20) ++swapped;
        }
    }
    EXPECT_GT(reddish, 100) << "the lattice's start is warm-coloured";
    EXPECT_GT(swapped, reddish / 2) << "the new picture is not the one with the channels swapped";

    // A shared block rebuilds every program that includes it.
    const std::string block = shaders + "/shaders/common/sphere_tracer.glsl";
    int including = 0;
    for (const char* scene : {"tunnel", "zoom", "tubes", "metaballs", "spheres", "lattice", "picture"}) {
        including += occurrences(readText(shaders + "/scenes/shaders/" + scene + ".frag"),
                                 "#include \"common/sphere_tracer.glsl\"");
    }
    ASSERT_GT(including, 1);
    const int rebuiltBefore = occurrences(studio.standardError(), "rebuilt ");
    saveText(block, readText(block) + "\n// a comment is a change\n");
    int rebuilt = 0;
    for (int attempt = 0; attempt < 120 && rebuilt < including; ++attempt) {
        sleepSeconds(0.25);
        rebuilt = occurrences(studio.standardError(), "rebuilt ") - rebuiltBefore;
    }
    EXPECT_EQ(rebuilt, including) << studio.standardError();

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// Presses C and returns the time the studio printed with the camera
// ("19.20"), or an empty string when it printed none in 30 s.
std::string timeShown(ChildProcess& studio, unsigned long window) {
    const std::string mark = "at t = ";
    const int before = occurrences(studio.standardOutput(), mark);
    pressKey(window, "c");
    for (int attempt = 0; attempt < 120; ++attempt) {
        const std::string out = studio.standardOutput();
        if (occurrences(out, mark) > before) {
            const size_t at = out.rfind(mark) + mark.size();
            return out.substr(at, out.find(" s", at) - at);
        }
        sleepSeconds(0.25);
    }
    return "";
}

TEST_F(StudioEndToEnd, MarkersAndTheMomentSurviveARestartAndFreshIgnoresThem) {
    const std::string config = makeWorkDir("");
    const std::string session = config + "/kalmerion/studio-session.txt";
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    startStudio({"--size", size}, config);
    if (HasFatalFailure()) return;
    // Paused, with markers at bars 10 and 15 (19.2 s and 28.8 s).
    std::string keys = "--delay 20 space Home";
    for (int i = 0; i < 10; ++i) keys += " shift+Right";
    keys += " m";
    for (int i = 0; i < 5; ++i) keys += " shift+Right";
    keys += " m";
    pressKey(window.id, keys);
    EXPECT_EQ(timeShown(studio, window.id), "28.80");
    pressKey(window.id, "Escape");
    ASSERT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
    const std::string kept = readText(session);
    EXPECT_NE(kept.find("\nmarker 960\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\nmarker 1440\n"), std::string::npos) << kept;

    // The next run stands where this one stopped, with its markers to jump to.
    startStudio({"--size", size}, config);
    if (HasFatalFailure()) return;
    EXPECT_EQ(timeShown(studio, window.id), "28.80");
    pressKey(window.id, "bracketleft");
    EXPECT_EQ(timeShown(studio, window.id), "19.20");
    pressKey(window.id, "bracketleft");  // none before the first
    EXPECT_EQ(timeShown(studio, window.id), "19.20");
    pressKey(window.id, "bracketright");
    EXPECT_EQ(timeShown(studio, window.id), "28.80");
    pressKey(window.id, "Escape");
    ASSERT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();

    // --fresh reads none of it and keeps none of its own.
    const std::string before = readText(session);
    startStudio({"--size", size, "--fresh"}, config);
    if (HasFatalFailure()) return;
    pressKey(window.id, "--delay 20 space Home bracketright m");
    EXPECT_EQ(timeShown(studio, window.id), "0.00");
    pressKey(window.id, "Escape");
    ASSERT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
    EXPECT_EQ(readText(session), before);
}

TEST_F(StudioEndToEnd, ADamagedSessionIsReportedInOneLineAndLeftAsItIs) {
    const std::string config = makeWorkDir("");
    const std::string session = config + "/kalmerion/studio-session.txt";
    runCommand("mkdir -p '" + config + "/kalmerion'");
    const std::string damaged = "kalmerion-studio-session 1\ntime 99.84\nplaying sometimes\n";
    saveText(session, damaged);
    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)}, config);
    if (HasFatalFailure()) return;
    const std::string errors = studio.standardError();
    EXPECT_EQ(occurrences(errors, "ignoring the session in " + session + " (line 3: 'playing sometimes'"), 1)
        << errors;
    // It runs as a first run does; a marker dropped now is not written over the file.
    pressKey(window.id, "--delay 20 space Home");
    EXPECT_EQ(timeShown(studio, window.id), "0.00");
    pressKey(window.id, "m Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
    EXPECT_EQ(readText(session), damaged);
}

}  // namespace

namespace {

TEST_F(StudioEndToEnd, ClickingTheSlowestMomentOfTheProfileShowsTheCapturesFrameThere) {
    // Room for the list of five above the strip and the lane.
    constexpr int kListWidth = 480, kListHeight = 270;
    startStudio({"--size", std::to_string(kListWidth) + "x" + std::to_string(kListHeight), "--every", "47"});
    if (HasFatalFailure()) return;
    // Paused at the lattice's start, which no moment of the profile is; the
    // inspector and the value lanes away from the list; then the profile.
    pressKey(window.id, "--delay 50 space Tab g 6 p");

    // The studio lists the slowest moments on standard output once it has them.
    const std::string marker = "profile: ";
    std::vector<std::string> rows;
    for (int attempt = 0; attempt < 480 && rows.size() < profileListedMoments; ++attempt) {
        sleepSeconds(0.5);
        rows.clear();
        const std::string output = studio.standardOutput();
        for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
            const std::string line = output.substr(at, output.find('\n', at) - at);
            if (line.find(" s ") != std::string::npos) rows.push_back(line);
        }
    }
    ASSERT_EQ(rows.size(), profileListedMoments) << "no profile in 4 minutes; stdout: " << studio.standardOutput();
    const double slowest = std::atof(rows[0].c_str() + marker.size());
    const long frame = std::lround(slowest * 50.0);
    ASSERT_NEAR(slowest * 50.0, double(frame), 1e-6) << rows[0];

    // The panel: the strip and the profile's lane under it.
    clickAt(window.id, int(profileListLeft + profileListWidth / 2),
            int(profileListRowCentre(0, profileListedMoments, float(kListHeight),
                                     timelineStripHeight + profileLaneHeight)));
    pressKey(window.id, "h");

    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    const std::string frames = makeWorkDir("");
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
    const std::string output = runCommand(kCapture + " " + std::to_string(kListWidth) + " " +
                                          std::to_string(kListHeight) + " 50 '" + frames + "' " +
                                          std::to_string(slowest) + " 2>&1");
    ASSERT_TRUE(readPngFile(frames + name, expected, width, height)) << output;
    ScreenImage shown;
    const int difference = waitForPicture(expected, width, height, shown);
    writePpm(shown, (workDir + "/studio-slowest.ppm").c_str());
    EXPECT_LE(difference, 1) << "after the click the window differs from the capture's frame at " << slowest
                             << " s; see " << workDir << "; stdout: " << studio.standardOutput();

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// The schedule's folders and the shader folders of the source tree, copied
// where the test may edit them: a tree for --source.
std::string copySourceTree() {
    const std::string root = copyShaderFolders();
    for (const char* folder : {"timeline", "core", "assets"}) {
        runCommand("cp -r '" + std::string(SOURCE_DIR) + "/" + folder + "' '" + root + "/'");
    }
    return root;
}

// `text` with `line` put in before line `number`.
std::string withLineAt(const std::string& text, int number, const std::string& line) {
    size_t at = 0;
    for (int i = 1; i < number; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at) + line + "\n" + text.substr(at);
}

// The pixels of two RGBA pictures of one size that differ by more than 8 in
// some channel.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > 8;
        count += differs ? 1 : 0;
    }
    return count;
}

// The files below a folder, by path relative to it.
std::string listing(const std::string& folder) {
    return runCommand("cd '" + folder + "' && find . | sort");
}

TEST_F(StudioEndToEnd, ASavedKeyShowsTheChangedSchedulesPictureAnErrorKeepsItAndTheMendedFileBringsBackTheOriginal) {
    const std::string tree = copySourceTree();
    const std::string schedule = tree + "/timeline/scene_schedule.cpp";
    const std::string original = readText(schedule);
    const std::string changed = readText(CHANGED_SCHEDULE);
    ASSERT_FALSE(original.empty());
    ASSERT_NE(changed, original);
    const std::string treeBefore = listing(tree);

    // The frame at 99.84 s as the build draws it, and as the capture tool
    // built from the changed schedule draws it: the change moves the camera.
    std::vector<uint8_t> expectedOriginal, expectedChanged;
    unsigned width = 0, height = 0, changedWidth = 0, changedHeight = 0;
    captureTheLatticeFrame(kWidth, kHeight, expectedOriginal, width, height);
    captureTheLatticeFrame(kWidth, kHeight, expectedChanged, changedWidth, changedHeight, kCaptureChanged);
    if (HasFatalFailure()) return;
    ASSERT_EQ(changedWidth, width);
    ASSERT_GT(differingPixels(expectedOriginal, expectedChanged), kWidth * kHeight / 10)
        << "the changed key hardly changes the picture at 99.84 s";

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--source", tree});
    if (HasFatalFailure()) return;
    seekToTheLattice("space h");  // paused, bare, then 99.84 s in the lattice
    ScreenImage before;
    ASSERT_LE(waitForPicture(expectedOriginal, width, height, before), 1) << "the seek's picture never appeared";

    // A changed key: the picture the changed schedule draws.
    saveText(schedule, changed);
    const auto saved = std::chrono::steady_clock::now();
    ScreenImage afterChange;
    const int difference = waitForPicture(expectedChanged, width, height, afterChange);
    writePpm(afterChange, (workDir + "/studio-changed-key.ppm").c_str());
    EXPECT_LE(difference, 1) << "the window differs from the changed schedule's frame; see " << workDir
                             << "; stderr: " << studio.standardError();
    std::printf("saved key to new picture: %.2f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count());

    // A syntax error: the picture stays, the file and line are named.
    saveText(schedule, withLineAt(changed, 150, "this is not C++"));
    EXPECT_FALSE(studio.waitForErrorLine("timeline/scene_schedule.cpp:150:", 60.0).empty())
        << "no error at scene_schedule.cpp:150 on standard error: " << studio.standardError();
    ASSERT_TRUE(studio.running()) << "a broken schedule ended the studio";
    EXPECT_TRUE(grabWindow().rgb == afterChange.rgb) << "the picture changed though nothing built";

    // Mended: the original picture, exactly.
    saveText(schedule, original);
    ScreenImage mended;
    EXPECT_LE(waitForPicture(expectedOriginal, width, height, mended), 1) << studio.standardError();
    EXPECT_TRUE(mended.rgb == before.rgb) << "the mended schedule's picture is not the original one";

    // The modules were made in the studio's own folder, and the tree was
    // only read; the studio takes its folder away when it ends.
    EXPECT_NE(listing(workDir + "/cache").find("/modules/schedule-1.so"), std::string::npos)
        << listing(workDir + "/cache");
    EXPECT_EQ(listing(tree), treeBefore);
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
    EXPECT_EQ(listing(workDir + "/cache"), ".\n./kalmerion-studio");
}

// The last line of standard error that holds `piece`.
std::string lastLineWith(const std::string& text, const std::string& piece) {
    const size_t at = text.rfind(piece);
    if (at == std::string::npos) return std::string();
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1));
}

TEST_F(StudioEndToEnd, EachSlipInTheScheduleKeepsThePictureSaysWhatHappenedAndTheMendedFileShowsAgain) {
    const std::string tree = copySourceTree();
    const std::string schedule = tree + "/timeline/scene_schedule.cpp";
    const std::string original = readText(schedule);
    const std::string changed = readText(CHANGED_SCHEDULE);
    ASSERT_FALSE(original.empty());
    std::vector<uint8_t> expectedOriginal, expectedChanged;
    unsigned width = 0, height = 0, changedWidth = 0, changedHeight = 0;
    captureTheLatticeFrame(kWidth, kHeight, expectedOriginal, width, height);
    captureTheLatticeFrame(kWidth, kHeight, expectedChanged, changedWidth, changedHeight, kCaptureChanged);
    if (HasFatalFailure()) return;

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--source", tree});
    if (HasFatalFailure()) return;
    seekToTheLattice("space h");  // paused, bare, then 99.84 s in the lattice
    ScreenImage shown;
    ASSERT_LE(waitForPicture(expectedOriginal, width, height, shown), 1) << "the seek's picture never appeared";

    // All slips in one session, one after another, each mended before the
    // next: the mends go back and forth between the changed key and the
    // original, so that each shows a picture of its own.
    const std::string stays = "; the running schedule stays";
    bool showingChanged = false;
    for (const ScheduleSlip& slip : scheduleSlips) {
        SCOPED_TRACE(slip.name);
        int line = 0;
        const std::string slipped = withSlip(original, slip.statement, line);
        ASSERT_FALSE(slipped.empty()) << "no anchor for the slips in the tubes' update";
        const int before = occurrences(studio.standardError(), stays);
        saveText(schedule, slipped);
        for (int attempt = 0; attempt < 240 && occurrences(studio.standardError(), stays) == before; ++attempt) {
            sleepSeconds(0.25);
        }
        const std::string said = lastLineWith(studio.standardError(), stays);
        ASSERT_EQ(occurrences(studio.standardError(), stays), before + 1) << studio.standardError();
        EXPECT_NE(said.find(slip.kind), std::string::npos) << said;
        EXPECT_NE(said.find(" in scene 3 (tubes) at 0.00 s"), std::string::npos) << said;
        if (slip.atItsLine) {
            EXPECT_NE(said.find("timeline/scene_schedule.cpp:" + std::to_string(line) + ": "), std::string::npos)
                << said;
        }
        ASSERT_TRUE(studio.running()) << "the slip ended the studio: " << studio.standardError();
        sleepSeconds(0.5);
        EXPECT_TRUE(grabWindow().rgb == shown.rgb) << "the picture changed though the slip was refused";

        if (&slip == &scheduleSlips[0]) {
            // The overlay names the fault: a picture of it for whoever reads
            // the run.
            pressKey(window.id, "h");
            sleepSeconds(1.0);
            const std::string screenshot = workDir + "/studio-schedule-fault.ppm";
            writePpm(grabWindow(), screenshot.c_str());
            std::printf("the overlay naming a fault: %s\n", screenshot.c_str());
            pressKey(window.id, "h");
            ScreenImage bare;
            ASSERT_LE(waitForPicture(showingChanged ? expectedChanged : expectedOriginal, width, height, bare), 1);
        }

        // Mended: the next good save is taken up as usual.
        showingChanged = !showingChanged;
        saveText(schedule, showingChanged ? changed : original);
        const auto saved = std::chrono::steady_clock::now();
        EXPECT_LE(waitForPicture(showingChanged ? expectedChanged : expectedOriginal, width, height, shown), 1)
            << "the mended file's picture never came; stderr: " << studio.standardError();
        std::printf("%-18s mended save to picture: %.2f s\n", slip.name,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count());
    }
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

TEST_F(StudioEndToEnd, AHeaderThatChangesTheTimelineIsRefusedWithTheRestartLineAndTheStudioRunsOn) {
    const std::string tree = copySourceTree();
    const std::string header = tree + "/timeline/timeline.h";
    const std::string text = readText(header);
    const std::string field = "    float deltaTime = 0.0f;\n";
    ASSERT_NE(text.find(field), std::string::npos);

    startStudio({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--source", tree});
    if (HasFatalFailure()) return;
    pressKey(window.id, "space h");  // paused, bare
    ScreenImage now;
    ASSERT_TRUE(waitForStandingPicture(now)) << "the paused picture never stood still";

    std::string widened = text;
    widened.insert(widened.find(field) + field.size(), "    float addedField = 0.0f;\n");
    saveText(header, widened);
    const std::string refusal = studio.waitForErrorLine("timeline/timeline.h changes", 30.0);
    ASSERT_FALSE(refusal.empty()) << "no refusal on standard error: " << studio.standardError();
    EXPECT_NE(refusal.find("restart"), std::string::npos) << refusal;
    EXPECT_EQ(occurrences(studio.standardError(), "timeline/timeline.h changes"), 1) << "not one line";
    EXPECT_EQ(studio.standardError().find("rebuilt"), std::string::npos) << studio.standardError();
    EXPECT_EQ(listing(workDir + "/cache").find("/modules/schedule-"), std::string::npos) << "a module was made";

    // The studio runs on, with the picture it had, and still answers keys.
    ASSERT_TRUE(studio.running());
    EXPECT_TRUE(grabWindow().rgb == now.rgb) << "the picture changed";
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// A key dragged on a lane changes the paused picture and exactly one line of
// the schedule's file; Ctrl+Z gives the file back byte for byte and the
// picture as it was.
TEST_F(StudioEndToEnd, ADraggedKeyChangesThePictureAndOneLineAndCtrlZGivesTheFileBack) {
    constexpr int kEditWidth = 640, kEditHeight = 480;
    const std::string tree = copySourceTree();
    const std::string schedule = tree + "/timeline/scene_schedule.cpp";
    const std::string original = readText(schedule);
    const DraggableKey target = findDraggableKey(tree, kEditWidth, kEditHeight);
    ASSERT_TRUE(target.found) << "no key on the first lanes to drag";

    startStudio({"--size", std::to_string(kEditWidth) + "x" + std::to_string(kEditHeight), "--source", tree});
    if (HasFatalFailure()) return;
    KeyDragRun run;
    std::string failure;
    ASSERT_TRUE(dragAKeyAndUndo(window.id, target, schedule, 60.0, workDir, run, failure)) << failure;
    expectOneLineDraggedAndUndone(run, original, target, "see " + workDir + "; stderr: " + studio.standardError());

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

}  // namespace

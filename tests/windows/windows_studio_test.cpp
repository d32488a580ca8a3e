// The Windows build's studio, kalmerion-studio.exe, under Wine on the test's
// X server, driven with xdotool as a developer would drive it: its window at
// the size asked for, the seeks by keys and the picture they show (the
// Linux capture tool's frame, both on Mesa's software renderer), F12, the
// live shaders, the music following the transport through wave-out, and the
// ways out.
//
// Runs inside the private Wine environment (tests/windows/with-wine.sh).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "studio/transport/transport.h"
#include "support/child_process.h"
#include "support/key_drag.h"
#include "support/png_file.h"
#include "support/window_driving.h"
#include "support/x11_screen.h"
#include "support/text_files.h"

namespace {

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
// Paths from the Windows build's test definitions; the changed schedule and
// the capture tool built from it come from this machine's build.
const std::string kStudio = setting("KALMERION_WINDOWS_STUDIO");
const std::string kRunner = setting("KALMERION_RUN_IN_WINE");
const std::string kMusic = setting("KALMERION_MUSIC");
const std::string kLinuxCapture = setting("KALMERION_LINUX_CAPTURE");
const std::string kDecodeReport = setting("KALMERION_MUSIC_REPORT");
const std::string kSourceDir = setting("KALMERION_SOURCE_DIR");
const std::string kCaptureChanged = setting("KALMERION_CAPTURE_CHANGED");
const std::string kChangedSchedule = setting("KALMERION_CHANGED_SCHEDULE");

// The same Mesa renders both pictures, one through Wine's WGL: a channel may
// differ by 2 % (5 of 255) on at most 0.5 % of the pixels.
constexpr int kChannelTolerance = 5;
constexpr double kPixelsWithin = 0.995;

// The share of the pixels whose every channel is within the tolerance of
// the expected picture's (RGBA, top row first); 0 when the sizes differ.
double shareWithin(const ScreenImage& screen, const std::vector<uint8_t>& rgba, unsigned width, unsigned height) {
    if (screen.width != int(width) || screen.height != int(height) || rgba.size() != size_t(width) * height * 4) {
        return 0.0;
    }
    size_t within = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const uint8_t* shown = screen.at(int(x), int(y));
            const uint8_t* expected = &rgba[(size_t(y) * width + x) * 4];
            bool close = true;
            for (int c = 0; c < 3; ++c) close = close && std::abs(int(shown[c]) - int(expected[c])) <= kChannelTolerance;
            within += close;
        }
    }
    return double(within) / (double(width) * height);
}

ScreenImage rgbaAsScreen(const std::vector<uint8_t>& rgba, unsigned width, unsigned height) {
    ScreenImage image;
    image.width = int(width);
    image.height = int(height);
    for (size_t i = 0; i < rgba.size(); ++i) {
        if (i % 4 != 3) image.rgb.push_back(rgba[i]);
    }
    return image;
}

// The time of a seek-grid frame as the capture tool's argument, and the
// name of the frame file it writes for it at 50 frames a second.
std::string timeArgument(long frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(frame) / seekFramesPerSecond);
    return text;
}
std::string frameFile(long frame) {
    char text[32];
    std::snprintf(text, sizeof text, "frame-%06ld.png", frame);
    return text;
}

// Moments the tests seek to with keys, and the keys that reach them from
// anywhere: a scene's number, or Home and a count of bars.
struct Moment {
    const char* name;
    std::string keys;
    long frame;
};

std::string barsFromHome(int bars) {
    std::string keys = "Home";
    for (int i = 0; i < bars; ++i) keys += " shift+Right";
    return keys;
}

const std::vector<Moment>& twoScenes() {
    static const std::vector<Moment> moments = {
        {"the picture scene's start (7)", "7", sceneStartFrame(Scene::picture)},
        {"52 bars from Home, in the lattice", barsFromHome(52), 52L * beatsPerBar * seekFramesPerBeat},
    };
    return moments;
}

class WindowsStudio : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test's X server";
        ASSERT_FALSE(kStudio.empty() || kRunner.empty() || kMusic.empty() || kLinuxCapture.empty() ||
                     kDecodeReport.empty() || kSourceDir.empty() || kCaptureChanged.empty() ||
                     kChangedSchedule.empty())
            << "run by the Windows build's ctest";
    }

    // Starts the studio with --fresh (no session of a developer's, none
    // kept) in a folder of its own, with the soundtrack there or not, and
    // waits for its window. With `recordMusic` the ALSA device Wine's
    // wave-out plays into writes every sample it gets to played.raw in that
    // folder.
    void startStudio(std::vector<std::string> arguments, bool withMusic, bool recordMusic = false) {
        windowsBefore = windowsBeforeRunOf("kalmerion-studio.exe");
        workDir = makeWorkDir(withMusic ? kMusic : "");
        ASSERT_FALSE(workDir.empty());
        environment = {"KALMERION_WINDOWS_PROGRAM=" + kStudio, "WINEDEBUG=fixme-all"};
        if (recordMusic) {
            const std::string home = workDir + "/home";
            mkdir(home.c_str(), 0755);
            std::ofstream(home + "/.asoundrc") << "pcm.!default { type file; slave.pcm \"null\"; file \"" << workDir
                                               << "/played.raw\"; format \"raw\" }\n";
            environment.push_back("HOME=" + home);
        }
        arguments.insert(arguments.begin(), "--fresh");
        ASSERT_TRUE(studio.start(kRunner, arguments, inOwnFolder(workDir, environment)));
        window = waitForWindowNamed("^Kalmerion studio$", 180.0, windowsBefore);
        ASSERT_NE(window.id, 0u) << "no studio window in 180 s (the studio "
                                 << (studio.running() ? "still runs" : "has ended") << "); stderr: "
                                 << studio.standardError();
    }

    ScreenImage grabWindow() { return ::grabWindow(window.id); }

    // The Linux capture tool's frames of the moments at 50 frames a second,
    // in a folder of their own; `capture` may be another build of it.
    std::string captureFrames(int width, int height, const std::vector<Moment>& moments,
                              const std::string& capture = kLinuxCapture) {
        const std::string frames = makeWorkDir("");
        std::string command = "MESA_SHADER_CACHE_DISABLE=true '" + capture + "' " + std::to_string(width) + " " +
                              std::to_string(height) + " 50 '" + frames + "'";
        for (const Moment& moment : moments) command += " " + timeArgument(moment.frame);
        captureLog = runCommand(command + " 2>&1");
        return frames;
    }

    // Grabs the window every tenth of a second, for up to `seconds`, until
    // it shows `expected` within the tolerance; the last grab goes to
    // `shown`, the time it took (from the call, as from a key) to `took`.
    double waitForPicture(const std::vector<uint8_t>& expected, unsigned width, unsigned height, ScreenImage& shown,
                          double* took = nullptr, double seconds = 180.0) {
        const auto start = std::chrono::steady_clock::now();
        double share = 0.0, waited = 0.0;
        while (waited < seconds && share < kPixelsWithin) {
            sleepSeconds(0.1);
            shown = grabWindow();
            share = shareWithin(shown, expected, width, height);
            waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (took != nullptr) *took = waited;
        return share;
    }

    // The paused picture, once it stands (Wine is slower to show it).
    bool waitForStandingPicture(ScreenImage& settled) { return ::waitForStandingPicture(window.id, settled, 120.0); }

    int rootWidth = 0, rootHeight = 0;
    std::vector<unsigned long> windowsBefore;
    std::vector<std::string> environment;
    std::string workDir;
    std::string captureLog;
    TopWindow window;
    ChildProcess studio;
};

// At 1280 x 720 (the size with no --size and no session) and at --size
// 960x540: the window's client area, the seeks' pictures, F12, the overlays
// back with H, and the two ways out. The second run has no soundtrack and
// runs silently.
TEST_F(WindowsStudio, AtItsSizeTheSeeksShowTheCapturesFramesF12WritesThemAndItEndsWithStatusZero) {
    struct Case {
        std::vector<std::string> arguments;
        int width, height;
        bool withMusic;
        const char* leaveBy;  // xdotool key
    };
    const std::vector<Case> cases = {
        {{}, 1280, 720, true, "Escape"},
        {{"--size", "960x540"}, 960, 540, false, "alt+F4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string frames = captureFrames(c.width, c.height, twoScenes());
        startStudio(c.arguments, c.withMusic);
        if (HasFatalFailure()) return;
        const TopWindow shownWindow = findWindow(window.id);
        EXPECT_EQ(shownWindow.width, c.width);
        EXPECT_EQ(shownWindow.height, c.height);
        if (!c.withMusic) {
            // No soundtrack in its working folder, but one beside the
            // program, as an unpacked zip has it: the studio finds that one
            // before its window opens instead of running silently.
            EXPECT_EQ(studio.standardError().find("running silently"), std::string::npos) << studio.standardError();
        }

        pressKey(window.id, "--delay 50 space h");  // paused, the demo's picture alone
        ScreenImage shown;
        std::vector<uint8_t> lastExpected;
        unsigned lastWidth = 0, lastHeight = 0;
        for (const Moment& moment : twoScenes()) {
            SCOPED_TRACE(moment.name);
            std::vector<uint8_t>& expected = lastExpected;
            unsigned& width = lastWidth;
            unsigned& height = lastHeight;
            ASSERT_TRUE(readPngFile(frames + "/" + frameFile(moment.frame), expected, width, height)) << captureLog;
            pressKey(window.id, "--delay 20 " + moment.keys);
            double took = 0.0;
            const double share = waitForPicture(expected, width, height, shown, &took);
            std::printf("seek to %s s at %d x %d under Wine: from the keys to the picture %.2f s\n",
                        timeArgument(moment.frame).c_str(), c.width, c.height, took);
            writePpm(shown, (workDir + "/studio-" + timeArgument(moment.frame) + ".ppm").c_str());
            EXPECT_GE(share, kPixelsWithin) << "the window after the seek is not the capture's frame; see " << workDir
                                            << "; stderr: " << studio.standardError();
        }

        // F12 writes the picture shown: 99.84 s.
        pressKey(window.id, "F12");
        const std::string shot = workDir + "/kalmerion-099.840s.png";
        std::vector<uint8_t> screenshot;
        unsigned shotWidth = 0, shotHeight = 0;
        for (int attempt = 0; attempt < 80 && screenshot.empty(); ++attempt) {
            sleepSeconds(0.25);
            readPngFile(shot, screenshot, shotWidth, shotHeight);
        }
        ASSERT_FALSE(screenshot.empty()) << "no kalmerion-099.840s.png; stdout: " << studio.standardOutput();
        EXPECT_GE(shareWithin(rgbaAsScreen(screenshot, shotWidth, shotHeight), lastExpected, lastWidth, lastHeight),
                  kPixelsWithin)
            << "the screenshot is not the capture's frame";
        EXPECT_TRUE(rgbaAsScreen(screenshot, shotWidth, shotHeight).rgb == shown.rgb)
            << "the screenshot is not the picture the window shows";

        // H brings the overlays back over the same moment.
        pressKey(window.id, "h");
        bool overlays = false;
        for (int attempt = 0; attempt < 60 && !overlays; ++attempt) {
            sleepSeconds(0.5);
            overlays = grabWindow().rgb != shown.rgb;
        }
        EXPECT_TRUE(overlays) << "the overlays did not come back";

        pressKey(window.id, c.leaveBy);
        EXPECT_EQ(studio.waitForExit(60.0), 0) << c.leaveBy << " did not end the studio; stderr: "
                                               << studio.standardError();
    }
}

// The shader folders of the source tree, copied where the test may edit them.
std::string copyShaderFolders() {
    const std::string root = makeWorkDir("");
    for (const char* folder : {"scenes/shaders", "effects/shaders", "text/shaders", "shaders/common"}) {
        runCommand("mkdir -p '" + root + "/" + folder + "' && cp '" + kSourceDir + "/" + folder + "/'* '" + root +
                   "/" + folder + "/'");
    }
    return root;
}

TEST_F(WindowsStudio, ABrokenShaderKeepsThePictureAndNamesItsLineTheMendedOneShows) {
    const std::string shaders = copyShaderFolders();
    const std::string lattice = shaders + "/scenes/shaders/lattice.frag";
    const std::string original = readText(lattice);
    const std::string colourLine = "ColourOut = vec4(colour * fade, 1.0);";
    ASSERT_NE(original.find(colourLine), std::string::npos);

    constexpr int kWidth = 320, kHeight = 180;
    const Moment& moment = twoScenes()[1];
    const std::string frames = captureFrames(kWidth, kHeight, {moment});
    std::vector<uint8_t> expected;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(readPngFile(frames + "/" + frameFile(moment.frame), expected, width, height)) << captureLog;

    startStudio({"--size", "320x180", "--shaders", shaders}, true);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(studio.waitForErrorLine("watching the shaders under " + shaders, 5.0).empty()) << studio.standardError();
    pressKey(window.id, "--delay 20 space h " + moment.keys);
    ScreenImage before;
    ASSERT_GE(waitForPicture(expected, width, height, before), kPixelsWithin) << "the seek's picture never appeared";
    // Once shown, it stands (the studio shows the frame it drew, paused).
    sleepSeconds(1.0);
    before = grabWindow();

    // A syntax error on line 12: the old program goes on, the line is named.
    std::string broken = original;
    size_t lineStart = 0;
    for (int line = 1; line < 12; ++line) lineStart = broken.find('\n', lineStart) + 1;
    broken.insert(lineStart, "this is not GLSL\n");
    saveText(lattice, broken);
    EXPECT_FALSE(studio.waitForErrorLine("scenes/shaders/lattice.frag:12:", 60.0).empty())
        << "no error at lattice.frag:12 on standard error: " << studio.standardError();
    ASSERT_TRUE(studio.running()) << "a broken shader ended the studio";
    EXPECT_TRUE(grabWindow().rgb == before.rgb) << "the picture changed though nothing built";

    // Mended, with the colour channels swapped: that picture appears.
    std::string mended = original;
    mended.replace(mended.find(colourLine), colourLine.size(), "ColourOut = vec4(colour.bgr * fade, 1.0);");
    saveText(lattice, mended);
    const auto saved = std::chrono::steady_clock::now();
    ScreenImage after;
    bool changed = false;
    for (int attempt = 0; attempt < 600 && !changed; ++attempt) {
        sleepSeconds(0.1);
        after = grabWindow();
        changed = !after.rgb.empty() && after.rgb != before.rgb;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count();
    ASSERT_TRUE(changed) << "the mended shader's picture did not appear; stderr: " << studio.standardError();
    std::printf("mended shader to new picture under Wine: %.2f s\n", seconds);
    // Where the old picture was clearly red, the new one is blue.
    int swapped = 0, reddish = 0;
    for (size_t i = 0; i + 2 < before.rgb.size(); i += 3) {
        if (before.rgb[i] > before.rgb[i + 2] + 40) {
            ++reddish;
            if (after.rgb[i + 2] > after.rgb[i] + 20) ++swapped;
        }
    }
    EXPECT_GT(reddish, 100) << "the lattice's start is warm-coloured";
    EXPECT_GT(swapped, reddish / 2) << "the new picture is not the one with the channels swapped";

    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// A copy of the source tree the studio edits: its shader folders and the
// schedule's folders.
std::string copySourceTree() {
    const std::string root = copyShaderFolders();
    for (const char* folder : {"timeline", "core", "assets"}) {
        runCommand("cp -r '" + kSourceDir + "/" + folder + "' '" + root + "/'");
    }
    return root;
}

// This build has no compiler to rebuild the schedule with, yet a save of the
// schedule's file with one key changed shows at once the picture that
// changed schedule draws (the capture tool built from it), and the file
// saved back brings back the build's own picture.
TEST_F(WindowsStudio, ASavedKeyShowsTheChangedSchedulesPictureWithNoCompiler) {
    const std::string tree = copySourceTree();
    const std::string schedule = tree + "/timeline/scene_schedule.cpp";
    const std::string original = readText(schedule);
    const std::string changed = readText(kChangedSchedule);
    ASSERT_FALSE(original.empty());
    ASSERT_NE(changed, original);

    constexpr int kWidth = 320, kHeight = 180;
    const Moment& moment = twoScenes()[1];  // 99.84 s, where the changed key moves the camera
    std::vector<uint8_t> expectedOriginal, expectedChanged;
    unsigned width = 0, height = 0, changedWidth = 0, changedHeight = 0;
    ASSERT_TRUE(readPngFile(captureFrames(kWidth, kHeight, {moment}) + "/" + frameFile(moment.frame),
                            expectedOriginal, width, height)) << captureLog;
    ASSERT_TRUE(readPngFile(captureFrames(kWidth, kHeight, {moment}, kCaptureChanged) + "/" + frameFile(moment.frame),
                            expectedChanged, changedWidth, changedHeight)) << captureLog;
    ASSERT_LT(shareWithin(rgbaAsScreen(expectedChanged, changedWidth, changedHeight), expectedOriginal, width, height),
              0.9) << "the changed key hardly changes the picture";

    startStudio({"--size", "320x180", "--source", tree}, true);
    if (HasFatalFailure()) return;
    pressKey(window.id, "--delay 20 space h " + moment.keys);
    ScreenImage shown;
    ASSERT_GE(waitForPicture(expectedOriginal, width, height, shown), kPixelsWithin)
        << "the seek's picture never appeared; stderr: " << studio.standardError();

    saveText(schedule, changed);
    double took = 0.0;
    const double share = waitForPicture(expectedChanged, changedWidth, changedHeight, shown, &took, 60.0);
    writePpm(shown, (workDir + "/studio-changed-key.ppm").c_str());
    EXPECT_GE(share, kPixelsWithin) << "the window is not the changed schedule's frame; see " << workDir
                                    << "; stderr: " << studio.standardError();
    std::printf("saved key to new picture under Wine, with no compiler: %.2f s\n", took);

    saveText(schedule, original);
    EXPECT_GE(waitForPicture(expectedOriginal, width, height, shown, nullptr, 60.0), kPixelsWithin)
        << "the file saved back did not bring back the build's picture; stderr: " << studio.standardError();
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

// A key dragged on a lane of the Windows studio changes the picture and one
// line of the tree's schedule; Ctrl+Z gives both back, Ctrl+Y the drag
// again, and the studio started anew shows the dragged key's picture.
TEST_F(WindowsStudio, ADraggedKeyChangesThePictureAndOneLineUndoRedoAndARestartKeepIt) {
    constexpr int kWidth = 640, kHeight = 480;
    const std::string tree = copySourceTree();
    const std::string schedule = tree + "/timeline/scene_schedule.cpp";
    const std::string original = readText(schedule);
    const DraggableKey target = findDraggableKey(tree, kWidth, kHeight);
    ASSERT_TRUE(target.found) << "no key on the first lanes to drag";
    const std::vector<std::string> arguments = {"--size", "640x480", "--source", tree};

    startStudio(arguments, true);
    if (HasFatalFailure()) return;
    KeyDragRun run;
    std::string failure;
    ASSERT_TRUE(dragAKeyAndUndo(window.id, target, schedule, 120.0, workDir, run, failure)) << failure;
    expectOneLineDraggedAndUndone(run, original, target, "see " + workDir + "; stderr: " + studio.standardError());

    pressKey(window.id, "ctrl+y");
    ScreenImage redone;
    ASSERT_TRUE(waitForStandingPicture(redone));
    EXPECT_TRUE(readText(schedule) == run.draggedText) << "the redone file is not the dragged one";
    EXPECT_TRUE(redone.rgb == run.dragged.rgb) << "the redone picture is not the dragged one";
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();

    // Started anew on the same tree: the keys as the file holds them.
    startStudio(arguments, true);
    if (HasFatalFailure()) return;
    pressKey(window.id, "--delay 20 " + keysToPauseAtBeatOf(target) + " h");
    ScreenImage restarted;
    ASSERT_TRUE(waitForStandingPicture(restarted));
    writePpm(restarted, (workDir + "/studio-restarted.ppm").c_str());
    EXPECT_TRUE(restarted.rgb == run.dragged.rgb)
        << "the restarted studio does not show the dragged key; see " << workDir;
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

constexpr size_t kFrameBytes = 4;  // 16-bit stereo

// Where `count` sample frames of `pcm` from `frame` on appear in the
// recording, as a byte offset; npos when they do not.
size_t findInRecording(const std::vector<uint8_t>& recording, const std::vector<uint8_t>& pcm, size_t frame,
                       size_t count) {
    const auto begin = pcm.begin() + long(frame * kFrameBytes);
    const auto found = std::search(recording.begin(), recording.end(), begin, begin + long(count * kFrameBytes));
    return found == recording.end() ? std::string::npos : size_t(found - recording.begin());
}

// The music follows the transport: a jump while playing starts wave-out
// again at the jump's sample, and a pause is silent. What wave-out played is
// what Wine handed the ALSA device, recorded to a file; the samples are the
// soundtrack as the Windows decoder (ACM) gives it.
TEST_F(WindowsStudio, AJumpWhilePlayingRestartsTheMusicAtItsSampleAndAPauseIsSilent) {
    startStudio({"--size", "320x180"}, true, true);
    if (HasFatalFailure()) return;
    const std::string recordingPath = workDir + "/played.raw";
    // Playing from 0: wait until a second of the track has been played.
    for (int attempt = 0; attempt < 240 && readBytes(recordingPath).size() < 2 * 176400; ++attempt) sleepSeconds(0.25);

    pressKey(window.id, "6");  // the lattice's start, playing on
    sleepSeconds(4.0);
    pressKey(window.id, "space");  // pause
    sleepSeconds(1.5);             // what Wine had queued already drains
    const size_t paused = readBytes(recordingPath).size();
    sleepSeconds(3.0);
    const std::vector<uint8_t> recording = readBytes(recordingPath);
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();

    const std::string decoded = runCommand("cd '" + workDir + "' && wine '" + kDecodeReport +
                                           "' music/Meridian.mp3 windows.pcm 2>&1");
    const std::vector<uint8_t> pcm = readBytes(workDir + "/windows.pcm");
    ASSERT_GT(pcm.size(), 100u * 176400) << decoded;
    ASSERT_GT(recording.size(), 2u * 176400) << "wave-out played nothing; stderr: " << studio.standardError();

    // From the start: a stretch at 1 s (past the track's silent lead-in).
    constexpr size_t kStretch = 2048;  // sample frames, 46 ms
    const size_t fromStart = findInRecording(recording, pcm, 44100, kStretch);
    EXPECT_NE(fromStart, std::string::npos) << "the track's first second was not played";

    // After the jump: the samples from the lattice's start on, and not
    // reached by playing on: the sample frame before them was another.
    const double jumpedTo = double(sceneStartFrame(Scene::lattice)) / seekFramesPerSecond;
    const size_t sample = musicSampleFrameAt(jumpedTo);
    const size_t afterJump = findInRecording(recording, pcm, sample, kStretch);
    ASSERT_NE(afterJump, std::string::npos) << "the samples from " << jumpedTo << " s (sample frame " << sample
                                            << ") were never played";
    EXPECT_GT(afterJump, fromStart);
    ASSERT_GE(afterJump, kFrameBytes);
    EXPECT_FALSE(std::equal(recording.begin() + long(afterJump - kFrameBytes), recording.begin() + long(afterJump),
                            pcm.begin() + long((sample - 1) * kFrameBytes)))
        << "the music came to the jump's sample by playing on, not by a jump";
    // It played on from there until the pause.
    EXPECT_NE(findInRecording(recording, pcm, sample + 44100, kStretch), std::string::npos)
        << "the second after the jump was not played";

    // Paused: whatever the device got after the queue drained is silence.
    ASSERT_GE(recording.size(), paused);
    const size_t loud = size_t(std::count_if(recording.begin() + long(paused), recording.end(),
                                             [](uint8_t byte) { return byte != 0; }));
    EXPECT_EQ(loud, 0u) << "wave-out played " << (recording.size() - paused) << " bytes while paused";
}

}  // namespace

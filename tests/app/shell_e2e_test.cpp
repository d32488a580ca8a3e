// The real executable in a real X server, driven with xdotool: the setup
// dialog, the window, the title clock, Escape, and the error messages.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "audio/music_player.h"
#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/loading_picture_check.h"
#include "support/x11_screen.h"
#include "support/not_regular_files.h"

namespace {

const std::string kExecutable = KALMERION_PATH;
const std::string kMusic = MUSIC_PATH;

// Minutes, seconds and ticks of a title clock as one count of sixtieths
// (ticks wrap at 100, so only a growing total is meaningful).
int titleClockTicks(const std::string& title) {
    static const std::regex pattern(R"(^Kalmerion - (\d\d):(\d\d):(\d\d)  \((\d+) x (\d+)\)$)");
    std::smatch m;
    if (!std::regex_match(title, m, pattern)) return -1;
    return (std::stoi(m[1]) * 60 + std::stoi(m[2])) * 100 + std::stoi(m[3]);
}

// Coordinates inside the 300 x 180 dialog.
constexpr int kFullscreenBox[2] = {37, 36};
constexpr int kSizeList[2] = {210, 38};
constexpr int kFirstListEntry[2] = {210, 64};
constexpr int kStartButton[2] = {80, 152};
constexpr int kExitButton[2] = {220, 152};

class ShellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
    }
    // Windows of this test's own demo process: anything already on the
    // server when it started is left out.
    TopWindow waitForDemoWindow(double seconds) {
        return waitForWindowNamed("^(KALMERION|Kalmerion - .*)$", seconds, windowsBefore);
    }
    TopWindow waitForErrorBox(double seconds) { return waitForWindowNamed("^Error$", seconds, windowsBefore); }
    unsigned long waitForDialog(double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.1) {
            for (const TopWindow& w : visibleWindowsOfClass("kalmerion")) {
                const bool old = std::find(windowsBefore.begin(), windowsBefore.end(), w.id) != windowsBefore.end();
                if (!old && w.name.empty() && w.width == 300) return w.id;
            }
            sleepSeconds(0.1);
        }
        return 0;
    }

    void startDemo(bool withMusic, const std::vector<std::string>& environment = {}) {
        windowsBefore = windowsBeforeRunOf("kalmerion");
        workDir = makeWorkDir(withMusic ? kMusic : "");
        ASSERT_FALSE(workDir.empty());
        ASSERT_TRUE(demo.start(kExecutable, {}, inOwnFolder(workDir, environment)));
        dialog = waitForDialog(30.0);
        ASSERT_NE(dialog, 0u) << "no setup dialog appeared; stderr: " << demo.standardError();
    }

    void quitAfterPointerBurst(const std::string& key);

    int rootWidth = 0, rootHeight = 0;
    std::vector<unsigned long> windowsBefore;
    std::vector<std::string> environment;  // kept alive for the child's putenv
    std::string workDir;
    unsigned long dialog = 0;
    ChildProcess demo;
};

TEST_F(ShellEndToEnd, EnterStartsAWindowedRunAndEscapeEndsIt) {
    startDemo(true);
    const TopWindow dialogPlace = findWindow(dialog);
    EXPECT_EQ(dialogPlace.width, 300);
    EXPECT_EQ(dialogPlace.height, 180);
    EXPECT_EQ(dialogPlace.x, (rootWidth - 300) / 2);

    // The test server lists only its own size, so the dialog opens on that
    // entry (on 1280 x 720 where it is listed), and that is the size used.
    const int width = rootWidth, height = rootHeight;
    pressKey(dialog, "Return");
    const TopWindow g = waitForDemoWindow(15.0);
    ASSERT_NE(g.id, 0u) << demo.standardError();
    const unsigned long window = g.id;
    EXPECT_EQ(g.width, width);
    EXPECT_EQ(g.height, height);
    EXPECT_EQ(g.x, (rootWidth - width) >> 1);
    EXPECT_EQ(g.y, (rootHeight - height) >> 1);
    EXPECT_EQ(findWindow(dialog).id, 0u) << "the dialog is gone";

    // The title clock takes over on the fourth frame and advances. (A
    // software renderer draws about one frame a second at 1280 x 720.)
    int first = -1;
    for (int i = 0; i < 900 && first < 0; ++i, sleepSeconds(0.1)) first = titleClockTicks(findWindow(window).name);
    ASSERT_GE(first, 0) << findWindow(window).name;
    const std::string sizeInTitle = "(" + std::to_string(width) + " x " + std::to_string(height) + ")";
    EXPECT_NE(findWindow(window).name.find(sizeInTitle), std::string::npos);
    int second = first;
    for (int i = 0; i < 900 && second == first; ++i, sleepSeconds(0.1)) second = titleClockTicks(findWindow(window).name);
    EXPECT_GT(second, first);

    pressKey(window, "Escape");
    EXPECT_EQ(demo.waitForExit(30.0), 0) << demo.standardError();
}

TEST_F(ShellEndToEnd, ExitAndEscapeInTheDialogEndWithoutAWindow) {
    for (const bool useButton : {false, true}) {
        SCOPED_TRACE(useButton ? "Exit button" : "Escape");
        startDemo(true);
        if (useButton) {
            clickAt(dialog, kExitButton[0], kExitButton[1]);
        } else {
            pressKey(dialog, "Escape");
        }
        EXPECT_EQ(demo.waitForExit(10.0), 0);
        EXPECT_EQ(waitForDemoWindow(0.5).id, 0u);
        EXPECT_EQ(demo.standardError(), "");
    }
}

TEST_F(ShellEndToEnd, MissingMusicIsReportedAfterLoadingAndEndsWithStatusZero) {
    startDemo(false);
    pressKey(dialog, "Return");
    const unsigned long box = waitForErrorBox(15.0).id;
    ASSERT_NE(box, 0u) << demo.standardError();
    EXPECT_EQ(demo.standardError(), "Error: MP3 file could not be loaded: 'music/Meridian.mp3'\n");

    // Meanwhile the demo window still shows its first title and the loading
    // picture of the last step the resources took.
    const TopWindow g = waitForWindowNamed("^KALMERION$", 2.0, windowsBefore);
    ASSERT_NE(g.id, 0u);
    ScreenImage shot;
    ASSERT_TRUE(grabScreen(g.x, g.y, g.width, g.height, shot));
    // The box may cover part of the window: check only the bar's left end
    // and the background corners, which it does not reach.
    const LoadingScreenLayout l = loadingScreenLayout(g.width, g.height, 0);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = shot.at(x, y);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    const int midY = (l.barTop + l.barBottom) / 2;
    EXPECT_EQ(pixel(2, 2), 0u);
    EXPECT_EQ(pixel(l.barLeft, midY), 0u);
    EXPECT_EQ(pixel(l.barLeft + 1, midY), 0xC8C8C8u) << "the bar has advanced";
    EXPECT_EQ(pixel(l.barLeft + 1, l.barTop), 0u);
    EXPECT_EQ(pixel(l.barLeft + 1, l.barTop + 1), 0xC8C8C8u);
    EXPECT_EQ(pixel(l.frameRight - 3, midY), 0x282828u) << "and is not full";
    if (HasFailure()) writePpm(shot, (workDir + "/loading.ppm").c_str());

    pressKey(box, "Return");
    EXPECT_EQ(demo.waitForExit(10.0), 0);
}

// Something that is not a file where the music belongs: reported as a file
// that cannot be loaded, after loading, never waited on. A FIFO without a
// writer would block a read forever; a directory opens on Linux but holds
// nothing to read.
TEST_F(ShellEndToEnd, MusicThatIsNotARegularFileIsReportedLikeAMissingFile) {
    for (const NotRegularFile& c : notRegularFiles) {
        SCOPED_TRACE(c.what);
        startDemo(false);
        if (HasFatalFailure()) return;
        ASSERT_EQ(mkdir((workDir + "/music").c_str(), 0755), 0);
        ASSERT_EQ(c.make((workDir + "/music/Meridian.mp3").c_str()), 0);
        pressKey(dialog, "Return");
        const unsigned long box = waitForErrorBox(30.0).id;
        ASSERT_NE(box, 0u) << demo.standardError();
        EXPECT_EQ(demo.standardError(), "Error: MP3 file could not be loaded: 'music/Meridian.mp3'\n");
        pressKey(box, "Return");
        EXPECT_EQ(demo.waitForExit(10.0), 0);
    }
}

// As over ssh: no X server and no Wayland compositor named, or one named
// that is not there (a stale DISPLAY, a server that refuses the
// connection). Nothing could show the dialog or the window, so the demo
// says so at once instead of waiting in a window nobody sees, which is what
// the video subsystem's fallback to a driver without a screen would give.
TEST(ShellWithoutDisplay, SaysSoAndEndsWithStatusOne) {
    // A display number no server listens on.
    int unused = 900;
    while (access(("/tmp/.X11-unix/X" + std::to_string(unused)).c_str(), F_OK) == 0) ++unused;
    const std::string absent = ":" + std::to_string(unused);
    const struct {
        std::vector<std::string> environment;
        std::string standardError;
    } cases[] = {
        {{"DISPLAY", "WAYLAND_DISPLAY"}, "Error: Problem initializing window: no display to show it on\n"},
        {{"DISPLAY=" + absent, "WAYLAND_DISPLAY"},
         "kalmerion: cannot reach the display " + absent + "\nError: Problem initializing window\n"},
    };
    for (const auto& c : cases) {
        const std::string workDir = makeWorkDir(kMusic);
        ASSERT_FALSE(workDir.empty());
        // Where no compositor listens, so that looking for one says nothing.
        std::vector<std::string> environment = c.environment;
        environment.push_back("XDG_RUNTIME_DIR=" + workDir);
        ChildProcess demo;
        ASSERT_TRUE(demo.start(kExecutable, {}, inOwnFolder(workDir, environment)));
        EXPECT_EQ(demo.waitForExit(10.0), 1) << c.environment[0] << ": " << demo.standardError();
        EXPECT_EQ(demo.standardError(), c.standardError) << c.environment[0];
    }
}

TEST_F(ShellEndToEnd, FullscreenAtTheScreenSize) {
    startDemo(true);
    clickAt(dialog, kFullscreenBox[0], kFullscreenBox[1]);
    clickAt(dialog, kSizeList[0], kSizeList[1]);
    clickAt(dialog, kFirstListEntry[0], kFirstListEntry[1]);  // the screen's own size
    clickAt(dialog, kStartButton[0], kStartButton[1]);

    const TopWindow g = waitForDemoWindow(15.0);
    ASSERT_NE(g.id, 0u) << demo.standardError();
    const unsigned long window = g.id;
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, rootWidth);
    EXPECT_EQ(g.height, rootHeight);
    sleepSeconds(1.0);
    EXPECT_EQ(findWindow(window).name, "KALMERION") << "no title clock in fullscreen";

    pressKey(window, "Escape");
    EXPECT_EQ(demo.waitForExit(60.0), 0) << demo.standardError();
    int width = 0, height = 0;
    ASSERT_TRUE(rootSize(width, height));
    EXPECT_EQ(width, rootWidth);
    EXPECT_EQ(height, rootHeight);
}

TEST_F(ShellEndToEnd, FullscreenAtASizeTheDisplayRefuses) {
    // Reached only where the dialog's size is one the display then refuses:
    // the default 1280 x 720 on a display that lists no 32-bit mode at all
    // (a 16-bit server). On a 24-bit test server the dialog opens on the
    // server's own size, which fullscreen takes.
    if (runCommand("xwininfo -root | sed -n 's/^ *Depth: *//p'") != "16") {
        GTEST_SKIP() << "the dialog opens on a size the display lists";
    }
    startDemo(true);
    clickAt(dialog, kFullscreenBox[0], kFullscreenBox[1]);
    clickAt(dialog, kStartButton[0], kStartButton[1]);

    const unsigned long box = waitForErrorBox(15.0).id;
    ASSERT_NE(box, 0u) << demo.standardError();
    EXPECT_NE(demo.standardError().find("Error: Problem initializing window\n"), std::string::npos)
        << demo.standardError();
    pressKey(box, "Return");
    EXPECT_EQ(demo.waitForExit(10.0), 1);
}

// Each queued event would take a frame of its own (a software renderer draws
// a few frames a second here): a backlog of 600 pointer moves would hold the
// key back for minutes. Nothing the demo ignores may be queued, so the key
// comes within a few frames.
void ShellEndToEnd::quitAfterPointerBurst(const std::string& key) {
    startDemo(true);
    pressKey(dialog, "Return");
    const TopWindow g = waitForDemoWindow(15.0);
    ASSERT_NE(g.id, 0u) << demo.standardError();
    // Running: the title clock has taken over. It is rewritten every fourth
    // frame, which gives the pace of frames on this machine.
    auto titleChange = [&](std::string& title) {
        const std::string before = title;
        for (int i = 0; i < 1200 && title == before; ++i, sleepSeconds(0.05)) title = findWindow(g.id).name;
        return std::chrono::steady_clock::now();
    };
    std::string title = findWindow(g.id).name;
    while (titleClockTicks(title) < 0) {
        const std::string before = title;
        titleChange(title);
        ASSERT_NE(title, before) << "no title clock";
    }
    const auto first = titleChange(title);
    const auto second = titleChange(title);
    const double framePeriod = std::chrono::duration<double>(second - first).count() / 4.0;

    std::string moves = "xdotool";
    for (int i = 0; i < 600; ++i) {
        moves += " mousemove --window " + std::to_string(g.id) + " " + std::to_string(100 + (i * 37) % 1000) + " " +
                 std::to_string(100 + (i * 53) % 500);
    }
    runCommand(moves + " 2>/dev/null");
    // A few frames for the key (and its modifier) and shutdown, not 600.
    const double allowed = 5.0 + 20.0 * framePeriod;
    pressKey(g.id, key);
    EXPECT_EQ(demo.waitForExit(allowed), 0) << "no exit within " << allowed << " s (20 frames of " << framePeriod
                                            << " s and 5 s) of " << key << "; stderr: " << demo.standardError();
}

TEST_F(ShellEndToEnd, EscapeEndsTheRunAtOnceAfterABurstOfPointerMotion) { quitAfterPointerBurst("Escape"); }

TEST_F(ShellEndToEnd, TheEscapeCharacterEndsTheRunAtOnceAfterABurstOfPointerMotion) {
    quitAfterPointerBurst("ctrl+bracketleft");  // Ctrl+[ types the Escape character
}

TEST_F(ShellEndToEnd, TheDialogWorksFromTheKeyboard) {
    // Down reaches the size list, Down again chooses the screen's own size
    // (the test server's only one), Tab moves on to Fullscreen, Space ticks
    // it, Enter starts. Unchosen, the size would stay 1280 x 720, which this
    // display refuses in fullscreen.
    startDemo(true);
    pressKey(dialog, "Down Down Tab space Return");
    const TopWindow g = waitForDemoWindow(15.0);
    ASSERT_NE(g.id, 0u) << demo.standardError();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, rootWidth);
    EXPECT_EQ(g.height, rootHeight);
    sleepSeconds(1.0);
    EXPECT_EQ(findWindow(g.id).name, "KALMERION") << "no title clock: the run is fullscreen";
    pressKey(g.id, "Escape");
    EXPECT_EQ(demo.waitForExit(90.0), 0) << demo.standardError();
}

TEST_F(ShellEndToEnd, EnterOnTheFocusedExitButtonLeaves) {
    // From V-Sync, Tab, Tab reaches Exit; Enter there presses Exit, not the
    // default Start.
    startDemo(true);
    pressKey(dialog, "Tab Tab Return");
    EXPECT_EQ(demo.waitForExit(10.0), 0);
    EXPECT_EQ(waitForDemoWindow(0.5).id, 0u);
}

TEST_F(ShellEndToEnd, TheMusicPlaysFromItsStartAndStopsOnEscape) {
    // SDL's disk driver writes what would be played to a file.
    environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + makeWorkDir("") + "/played.raw"};
    const std::string played = environment[1].substr(std::strlen("SDL_DISKAUDIOFILE="));
    startDemo(true, environment);
    pressKey(dialog, "Return");
    ASSERT_NE(waitForDemoWindow(15.0).id, 0u) << demo.standardError();
    sleepSeconds(2.5);
    const TopWindow window = waitForDemoWindow(1.0);
    pressKey(window.id, "Escape");
    ASSERT_EQ(demo.waitForExit(30.0), 0) << demo.standardError();

    std::ifstream in(played, std::ios::binary);
    const std::vector<uint8_t> audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MusicPlayer track;
    ASSERT_EQ(track.load(kMusic.c_str()), musicLoaded);
    // At least a second was played, and it is the start of the decoded track.
    ASSERT_GT(audio.size(), 176400u);
    EXPECT_TRUE(std::equal(audio.begin(), audio.begin() + 176400, track.pcmBuffer)) << "the first second, sample for sample";
    // Nothing more is written once the demo has stopped.
    sleepSeconds(0.5);
    std::ifstream again(played, std::ios::binary | std::ios::ate);
    EXPECT_EQ(size_t(again.tellg()), audio.size());
}

}  // namespace

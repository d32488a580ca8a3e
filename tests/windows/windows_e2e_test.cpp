// The Windows build's kalmerion.exe under Wine on the test's X server,
// driven with xdotool like the Linux build's end-to-end tests: the setup
// dialog (its resource and what it lists), the windowed run with its title
// clock, Escape, the error messages with their exit statuses, fullscreen;
// and its frames against the Linux build's.
//
// Runs inside the private Wine environment (tests/windows/with-wine.sh).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/x11_screen.h"
#include "support/not_regular_files.h"

namespace {

// Paths from the Windows build's test definitions.
std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
const std::string kProgram = setting("KALMERION_WINDOWS_PROGRAM");
const std::string kProbe = setting("KALMERION_DIALOG_PROBE");
const std::string kRunner = setting("KALMERION_RUN_IN_WINE");
const std::string kMusic = setting("KALMERION_MUSIC");
// The release archive and the version it should name (WindowsArchive only).
const std::string kArchive = setting("KALMERION_WINDOWS_ARCHIVE");
const std::string kVersion = setting("KALMERION_VERSION");

// Windows programs end their text lines with CR LF.
std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string probe(const std::string& arguments) {
    return withoutCarriageReturns(runCommand("wine '" + kProbe + "' " + arguments + " 2>/dev/null"));
}

int titleClockTicks(const std::string& title) {
    static const std::regex pattern(R"(^Kalmerion - (\d\d):(\d\d):(\d\d)  \((\d+) x (\d+)\)$)");
    std::smatch m;
    if (!std::regex_match(title, m, pattern)) return -1;
    return (std::stoi(m[1]) * 60 + std::stoi(m[2])) * 100 + std::stoi(m[3]);
}

// The dialog resource exactly as the program carries it.
TEST(WindowsSetupDialog, ResourceHundredHoldsTheSixControlsInTabOrder) {
    const std::string expected =
        "dialog style 0x9080084C exstyle 0x0 at 0,0 size 150x90 menu '' class '' title ''\n"
        "font 8 'Ms Shell Dlg'\n"
        "control 40000 Button 'V-Sync' at 16,34 size 39x8 style 0x50010003\n"
        "control 40002 ComboBox '' at 70,12 size 70x58 style 0x50200203\n"
        "control 40001 Button 'Fullscreen' at 16,14 size 48x8 style 0x50010003\n"
        "control 0 Static 'Window Size' at 84,3 size 42x8 style 0x50020000\n"
        "control 2 Button 'Exit' at 80,70 size 60x16 style 0x50010000\n"
        "control 1 Button 'Start' at 10,70 size 60x16 style 0x50010001";
    EXPECT_EQ(probe("template '" + kProgram + "'"), expected);
}

class WindowsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test's X server";
        ASSERT_FALSE(kProgram.empty() || kRunner.empty() || kMusic.empty()) << "run by the Windows build's ctest";
    }

    void startDemo(bool withMusic) {
        windowsBefore = windowsBeforeRunOf("kalmerion.exe");
        startProgramIn(kProgram, makeWorkDir(withMusic ? kMusic : ""));
    }

    // Starts `program` with `folder` as its working folder.
    void startProgramIn(const std::string& program, const std::string& folder) {
        workDir = folder;
        ASSERT_FALSE(workDir.empty());
        // Wine's own errors (not its notes on unimplemented parts) go to the
        // program's standard error, so that a failed start says why.
        environment = {"KALMERION_WINDOWS_PROGRAM=" + program, "WINEDEBUG=fixme-all"};
        ASSERT_TRUE(demo.start(kRunner, {}, inOwnFolder(workDir, environment)));
        dialog = waitForDialog(60.0);
        ASSERT_NE(dialog.id, 0u) << "no setup dialog appeared; stderr: " << demo.standardError() << windowList();
    }

    // The dialog: an unnamed top-level window of the program, larger than
    // the input-method helper windows Wine also makes.
    // A program that has ended will show none.
    TopWindow waitForDialog(double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.1) {
            for (const TopWindow& w : visibleWindowsOfClass("kalmerion.exe")) {
                if (w.name.empty() && w.width > 100) return w;
            }
            if (!demo.running()) break;
            sleepSeconds(0.1);
        }
        return TopWindow{};
    }
    static std::string windowList() {
        std::string list = "\nwindows on the server:";
        for (const TopWindow& w : topWindows()) {
            if (w.width < 2) continue;
            list += "\n  " + std::to_string(w.id) + " '" + w.name + "' " + w.className + " " + std::to_string(w.width) +
                    "x" + std::to_string(w.height) + (w.viewable ? " viewable" : "");
        }
        return list;
    }
    TopWindow waitForDemoWindow(double seconds) {
        return waitForWindowNamed("^(KALMERION|Kalmerion - .*)$", seconds, windowsBefore);
    }
    TopWindow waitForErrorBox(double seconds) { return waitForWindowNamed("^Error$", seconds, windowsBefore); }

    // A point of the dialog given in dialog units (150 x 90 in all).
    void clickDialogUnits(int x, int y) {
        clickAt(dialog.id, x * dialog.width / 150, y * dialog.height / 90);
    }

    int rootWidth = 0, rootHeight = 0;
    std::vector<unsigned long> windowsBefore;
    std::vector<std::string> environment;  // kept alive for the child's putenv
    std::string workDir;
    TopWindow dialog;
    ChildProcess demo;
};

TEST_F(WindowsEndToEnd, TheDialogListsTheScreenAndEnterStartsAWindowedRunThatEscapeEnds) {
    startDemo(true);
    if (HasFatalFailure()) return;
    // Centred, 150 x 90 dialog units.
    EXPECT_NEAR(dialog.x, (rootWidth - dialog.width) / 2, 1);
    EXPECT_NEAR(dialog.y, (rootHeight - dialog.height) / 2, 1);
    // The test server's one mode, shown selected because there is no
    // 1280 x 720; Fullscreen unticked, V-Sync ticked, no title.
    const std::string live = probe("live 10");
    EXPECT_EQ(live, "entry 0 '" + std::to_string(rootWidth) + " * " + std::to_string(rootHeight) +
                        "'\nselection 0\nfullscreen 0\nvsync 1\ntitle ''")
        << live;

    // The entry shown is the size used.
    const int width = rootWidth, height = rootHeight;
    pressKey(dialog.id, "Return");
    const TopWindow g = waitForDemoWindow(120.0);
    ASSERT_NE(g.id, 0u) << demo.standardError() << windowList();
    // The client area is the chosen size; the outer window (with its
    // caption) is centred, so the client sits that caption lower than the
    // middle.
    EXPECT_EQ(g.width, width);
    EXPECT_EQ(g.height, height);
    EXPECT_EQ(g.x, (rootWidth - width) >> 1);
    EXPECT_GT(g.y, (rootHeight - height) >> 1);
    EXPECT_LT(g.y, ((rootHeight - height) >> 1) + 30);
    EXPECT_EQ(findWindow(dialog.id).id, 0u) << "the dialog is gone";

    int first = -1;
    for (int i = 0; i < 600 && first < 0; ++i, sleepSeconds(0.1)) first = titleClockTicks(findWindow(g.id).name);
    ASSERT_GE(first, 0) << findWindow(g.id).name;
    const std::string sizeInTitle = "(" + std::to_string(width) + " x " + std::to_string(height) + ")";
    EXPECT_NE(findWindow(g.id).name.find(sizeInTitle), std::string::npos);
    int second = first;
    for (int i = 0; i < 300 && second == first; ++i, sleepSeconds(0.1)) second = titleClockTicks(findWindow(g.id).name);
    EXPECT_GT(second, first) << "the title clock runs";

    pressKey(g.id, "Escape");
    EXPECT_EQ(demo.waitForExit(120.0), 0) << demo.standardError();
}

TEST_F(WindowsEndToEnd, ExitAndEscapeInTheDialogEndWithoutAWindow) {
    for (const bool useButton : {false, true}) {
        SCOPED_TRACE(useButton ? "Exit button" : "Escape");
        startDemo(true);
        if (HasFatalFailure()) return;
        if (useButton) {
            clickDialogUnits(80 + 30, 70 + 8);  // the middle of Exit
        } else {
            pressKey(dialog.id, "Escape");
        }
        EXPECT_EQ(demo.waitForExit(20.0), 0);
        EXPECT_EQ(waitForDemoWindow(0.5).id, 0u);
    }
}

TEST_F(WindowsEndToEnd, MissingMusicShowsTheErrorBoxAndEndsWithStatusZero) {
    startDemo(false);
    if (HasFatalFailure()) return;
    pressKey(dialog.id, "Return");
    const TopWindow box = waitForErrorBox(90.0);
    ASSERT_NE(box.id, 0u) << demo.standardError() << windowList();
    EXPECT_EQ(probe("message 10"), "text 'MP3 file could not be loaded: 'music/Meridian.mp3'\\n'");
    const std::string standardError = withoutCarriageReturns(demo.standardError());
    EXPECT_NE(standardError.find("Error: MP3 file could not be loaded: 'music/Meridian.mp3'\n"), std::string::npos)
        << standardError;
    pressKey(box.id, "Return");
    EXPECT_EQ(demo.waitForExit(20.0), 0);
}

// Closing the window (Alt+F4 becomes WM_CLOSE in the window's default
// handling) ends the run like Escape: at once, with status 0.
TEST_F(WindowsEndToEnd, ClosingTheWindowEndsTheRun) {
    startDemo(true);
    if (HasFatalFailure()) return;
    pressKey(dialog.id, "Return");
    const TopWindow g = waitForDemoWindow(120.0);
    ASSERT_NE(g.id, 0u) << demo.standardError() << windowList();
    pressKey(g.id, "alt+F4");
    EXPECT_EQ(demo.waitForExit(120.0), 0) << demo.standardError();
    EXPECT_EQ(waitForDemoWindow(0.5).id, 0u);
}

// Something that is not a file where the music belongs is reported like a
// missing file, never waited on.
TEST_F(WindowsEndToEnd, MusicThatIsNotARegularFileIsReportedLikeAMissingFile) {
    for (const NotRegularFile& c : notRegularFiles) {
        SCOPED_TRACE(c.what);
        startDemo(false);
        if (HasFatalFailure()) return;
        ASSERT_EQ(mkdir((workDir + "/music").c_str(), 0755), 0);
        ASSERT_EQ(c.make((workDir + "/music/Meridian.mp3").c_str()), 0);
        pressKey(dialog.id, "Return");
        const TopWindow box = waitForErrorBox(90.0);
        ASSERT_NE(box.id, 0u) << demo.standardError() << windowList();
        EXPECT_EQ(probe("message 10"), "text 'MP3 file could not be loaded: 'music/Meridian.mp3'\\n'");
        pressKey(box.id, "Return");
        EXPECT_EQ(demo.waitForExit(20.0), 0);
    }
}

TEST_F(WindowsEndToEnd, FullscreenAtTheScreenSize) {
    startDemo(true);
    if (HasFatalFailure()) return;
    clickDialogUnits(16 + 4, 14 + 4);  // Fullscreen
    // Pick the screen's size from the opened list (the selection change is
    // what writes the size), then Start.
    clickDialogUnits(70 + 35, 12 + 6);
    clickDialogUnits(70 + 35, 12 + 18);  // the list's first entry, just below the box
    clickDialogUnits(10 + 30, 70 + 8);

    const TopWindow g = waitForDemoWindow(120.0);
    ASSERT_NE(g.id, 0u) << demo.standardError() << windowList();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, rootWidth);
    EXPECT_EQ(g.height, rootHeight);
    sleepSeconds(2.0);
    EXPECT_EQ(findWindow(g.id).name, "KALMERION") << "no title clock in fullscreen";

    // A full-screen frame takes seconds on a software renderer, and the
    // messages before the key are taken one a frame.
    pressKey(g.id, "Escape");
    EXPECT_EQ(demo.waitForExit(240.0), 0) << demo.standardError();
    int width = 0, height = 0;
    ASSERT_TRUE(rootSize(width, height));
    EXPECT_EQ(width, rootWidth);
    EXPECT_EQ(height, rootHeight);
}

TEST_F(WindowsEndToEnd, FullscreenAtASizeTheDisplayRefuses) {
    // Reached only where the dialog's size is one the display then refuses:
    // the default 1280 x 720 on a display that lists no 32-bit mode at all
    // (a 16-bit server). On a 24-bit test server the dialog opens on the
    // server's own size, which fullscreen takes.
    if (runCommand("xwininfo -root | sed -n 's/^ *Depth: *//p'") != "16") {
        GTEST_SKIP() << "the dialog opens on a size the display lists";
    }
    startDemo(true);
    if (HasFatalFailure()) return;
    clickDialogUnits(16 + 4, 14 + 4);  // Fullscreen, at the default 1280 x 720
    pressKey(dialog.id, "Return");

    const TopWindow box = waitForErrorBox(60.0);
    ASSERT_NE(box.id, 0u) << demo.standardError() << windowList();
    EXPECT_EQ(probe("message 10"), "text 'Problem initializing window'");
    EXPECT_NE(withoutCarriageReturns(demo.standardError()).find("Error: Problem initializing window\n"),
              std::string::npos)
        << demo.standardError();
    EXPECT_EQ(waitForDemoWindow(0.5).id, 0u);
    pressKey(box.id, "Return");
    EXPECT_EQ(demo.waitForExit(20.0), 1);
}

// The release archive as a user gets it: unpacked into a fresh folder, its
// program started there finds its music (the title clock only runs once
// the music plays) and runs as the build's own does.
class WindowsArchive : public WindowsEndToEnd {};

TEST_F(WindowsArchive, UnpackedItRunsFromItsFolderWithItsMusic) {
    ASSERT_FALSE(kArchive.empty() || kVersion.empty()) << "run by the WindowsArchive test";
    const std::string unpacked = makeWorkDir("");
    ASSERT_EQ(runCommand("unzip -q '" + kArchive + "' -d '" + unpacked + "' && echo unpacked"), "unpacked");
    const std::string folder = unpacked + "/kalmerion-" + kVersion + "-win64";
    std::ifstream readme(folder + "/README.txt");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("version " + kVersion + "\r\n"), std::string::npos) << "README.txt names the version";
    EXPECT_NE(text.find("OpenGL 3.3"), std::string::npos);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "Windows line ends";
    EXPECT_EQ(runCommand("cd '" + folder + "' && ls music"), "Meridian.mp3");
    // The studio beside the demo, named in the README, starts from there.
    EXPECT_NE(text.find("kalmerion-studio.exe"), std::string::npos) << "README.txt names the studio";
    const std::string usage =
        withoutCarriageReturns(runCommand("cd '" + folder + "' && wine kalmerion-studio.exe --help 2>/dev/null"));
    EXPECT_EQ(usage.rfind("usage: ", 0), 0u) << usage;

    startProgramIn(folder + "/kalmerion.exe", folder);
    if (HasFatalFailure()) return;
    pressKey(dialog.id, "Return");
    const TopWindow g = waitForDemoWindow(120.0);
    ASSERT_NE(g.id, 0u) << demo.standardError() << windowList();
    int first = -1;
    for (int i = 0; i < 600 && first < 0; ++i, sleepSeconds(0.1)) first = titleClockTicks(findWindow(g.id).name);
    ASSERT_GE(first, 0) << findWindow(g.id).name << "; " << demo.standardError();
    int second = first;
    for (int i = 0; i < 300 && second == first; ++i, sleepSeconds(0.1)) second = titleClockTicks(findWindow(g.id).name);
    EXPECT_GT(second, first) << "the title clock runs";
    EXPECT_EQ(waitForErrorBox(0.2).id, 0u) << "no missing-music box";
    pressKey(g.id, "Escape");
    EXPECT_EQ(demo.waitForExit(120.0), 0) << demo.standardError();
}

}  // namespace

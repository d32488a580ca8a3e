// The Debian package as made by scripts/package.sh, unpacked into a fresh
// root (never installed): where its files lie, the demo started through its
// launcher from there under the test's X server, the studio started from
// any folder, the capture tool rendering from there, and its declared
// dependencies against what the programs load.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/window_driving.h"
#include "support/png_file.h"
#include "support/x11_screen.h"

namespace {

const std::string kPackage = DEB_PATH;

bool isFile(const std::string& path, bool executable = false) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (!executable || (info.st_mode & 0111) != 0);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

class DebPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!isFile(kPackage)) return;
        root = makeWorkDir("");
        runCommand("dpkg-deb -x '" + kPackage + "' '" + root + "'");
    }
    void SetUp() override {
        ASSERT_TRUE(isFile(kPackage)) << kPackage << " is missing: run bash scripts/package.sh first";
        ASSERT_FALSE(root.empty());
    }
    static std::string root;
};
std::string DebPackage::root;

// The programs of the package, each as a path below the root.
const char* const kPrograms[] = {"usr/lib/games/kalmerion/kalmerion", "usr/bin/kalmerion-capture",
                                 "usr/bin/kalmerion-timeline-dump", "usr/bin/kalmerion-studio",
                                 "usr/bin/kalmerion-schedule-check"};

TEST_F(DebPackage, EachFileWhereTheSystemLooksForIt) {
    struct Entry {
        const char* path;
        bool executable;
    };
    const Entry entries[] = {
        {"usr/games/kalmerion", true},
        {"usr/lib/games/kalmerion/kalmerion", true},
        {"usr/share/games/kalmerion/music/Meridian.mp3", false},
        {"usr/share/applications/kalmerion.desktop", false},
        {"usr/share/icons/hicolor/256x256/apps/kalmerion.png", false},
        {"usr/bin/kalmerion-capture", true},
        {"usr/bin/kalmerion-timeline-dump", true},
        {"usr/bin/kalmerion-studio", true},
        {"usr/bin/kalmerion-schedule-check", true},
        {"usr/share/doc/kalmerion/copyright", false},
        {"usr/share/doc/kalmerion/changelog.gz", false},
    };
    for (const Entry& e : entries) EXPECT_TRUE(isFile(root + "/" + e.path, e.executable)) << e.path;

    // Nothing under names the system's own tools could have.
    const std::string tools = runCommand("ls '" + root + "/usr/bin'");
    for (const std::string& name : linesOf(tools)) EXPECT_EQ(name.rfind("kalmerion-", 0), 0u) << name;

    // The menu entry starts the launcher by name and shows the icon: a
    // 256 x 256 picture, not a blank one.
    std::ifstream entry(root + "/usr/share/applications/kalmerion.desktop");
    const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nExec=kalmerion\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=kalmerion\n"), std::string::npos) << text;
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    ASSERT_TRUE(readPngFile(root + "/usr/share/icons/hicolor/256x256/apps/kalmerion.png", pixels, width, height));
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 256u);
    const auto [darkest, brightest] = std::minmax_element(pixels.begin(), pixels.end());
    EXPECT_GT(*brightest - *darkest, 100) << "a picture, not a flat square";

    // Every tool explains itself.
    for (const char* tool : {"usr/bin/kalmerion-capture", "usr/bin/kalmerion-timeline-dump", "usr/bin/kalmerion-studio",
                             "usr/bin/kalmerion-schedule-check"}) {
        const std::string help = runCommand("'" + root + "/" + tool + "' --help 2>&1; echo \"status $?\"");
        EXPECT_NE(help.find("usage: "), std::string::npos) << tool << ": " << help;
        EXPECT_NE(help.find("status 0"), std::string::npos) << tool << ": " << help;
    }
}

TEST_F(DebPackage, TheLauncherRunsTheDemoWithItsMusicFromAnyFolder) {
    int rootWidth = 0, rootHeight = 0;
    ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
    const std::vector<unsigned long> before = windowsBeforeRunOf("kalmerion");
    // Started from an empty folder: the launcher must find the data itself.
    const std::string elsewhere = makeWorkDir("");
    ChildProcess demo;
    ASSERT_TRUE(demo.start(root + "/usr/games/kalmerion", {}, inOwnFolder(elsewhere)));
    // The dialog: an unnamed window of the program, 300 pixels wide. A
    // loaded machine can take a while to start it.
    unsigned long dialog = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (dialog == 0 && std::chrono::steady_clock::now() < deadline && demo.running()) {
        for (const TopWindow& w : visibleWindowsOfClass("kalmerion")) {
            const bool old = std::find(before.begin(), before.end(), w.id) != before.end();
            if (!old && w.name.empty() && w.width == 300) dialog = w.id;
        }
        if (dialog == 0) sleepSeconds(0.1);
    }
    if (dialog == 0) {
        std::string windows;
        for (const TopWindow& w : topWindows()) {
            if (w.width > 1) windows += " '" + w.name + "' " + w.className + " " + std::to_string(w.width) + ";";
        }
        FAIL() << "no setup dialog (" << (demo.running() ? "still running" : "ended") << "); windows:" << windows
               << " stderr: " << demo.standardError();
    }
    pressKey(dialog, "Return");
    const TopWindow window = waitForWindowNamed("^(KALMERION|Kalmerion - .*)$", 30.0, before);
    ASSERT_NE(window.id, 0u) << demo.standardError();
    // The clock starts only once the music is decoded and playing: without
    // it the demo shows its error box instead. The size is whatever the
    // dialog showed for this display.
    const std::regex clock(R"(^Kalmerion - \d\d:\d\d:\d\d  \(\d+ x \d+\)$)");
    bool ticking = false;
    for (int i = 0; i < 600 && !ticking; ++i, sleepSeconds(0.1)) {
        ticking = std::regex_match(findWindow(window.id).name, clock);
    }
    EXPECT_TRUE(ticking) << findWindow(window.id).name << "; stderr: " << demo.standardError();
    EXPECT_EQ(waitForWindowNamed("^Error$", 0.2, before).id, 0u) << demo.standardError();
    pressKey(window.id, "Escape");
    EXPECT_EQ(demo.waitForExit(60.0), 0) << demo.standardError();
}

// The studio, started from an empty folder, plays the package's soundtrack
// and, with no source tree anywhere near it, shows its built-in shaders and
// schedule: it never watches the tree the package was built from.
TEST_F(DebPackage, TheStudioFromAnyFolderPlaysThePackagesSoundtrackAndWatchesNoBuildTree) {
    int rootWidth = 0, rootHeight = 0;
    ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
    const std::vector<unsigned long> before = windowsBeforeRunOf("kalmerion-studio");
    const std::string elsewhere = makeWorkDir("");
    const std::string played = elsewhere + "/played.raw";
    ChildProcess studio;
    ASSERT_TRUE(studio.start(root + "/usr/bin/kalmerion-studio", {"--fresh", "--size", "320x180"},
                             inOwnFolder(elsewhere, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + played,
                                                     "HOME=" + elsewhere, "XDG_CONFIG_HOME=" + elsewhere})));
    const TopWindow window = waitForWindowNamed("^Kalmerion studio$", 90.0, before);
    ASSERT_NE(window.id, 0u) << studio.standardError();

    // Playing from the start: past the track's quiet lead-in, samples that
    // are not silence reach the sound device.
    constexpr size_t kSecondOfSound = 44100 * 4;
    bool sounding = false;
    for (int attempt = 0; attempt < 300 && !sounding; ++attempt) {
        sleepSeconds(0.1);
        std::ifstream in(played, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sounding = bytes.size() > 3 * kSecondOfSound &&
                   std::any_of(bytes.begin() + kSecondOfSound, bytes.end(), [](char b) { return b != 0; });
    }
    pressKey(window.id, "Escape");
    EXPECT_EQ(studio.waitForExit(60.0), 0) << studio.standardError();
    const std::string said = studio.standardError();
    EXPECT_TRUE(sounding) << "no sound reached the device; stderr: " << said;
    EXPECT_EQ(said.find("running silently"), std::string::npos) << said;
    EXPECT_NE(said.find("no source tree here"), std::string::npos) << said;
    EXPECT_EQ(said.find("watching"), std::string::npos) << said;
    EXPECT_EQ(said.find(SOURCE_DIR), std::string::npos) << "it names the tree the package was built from: " << said;
}

TEST_F(DebPackage, TheCaptureToolRendersWithTheSoundtrackFromThePackage) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/clip.mp4";
    const std::string output = runCommand("cd '" + dir + "' && env -u DISPLAY '" + root +
                                          "/usr/bin/kalmerion-capture' --video '" + video +
                                          "' --size 96x54 --fps 10 --from 40 --to 41 --quiet 2>&1; echo \"status $?\"");
    ASSERT_NE(output.find("status 0"), std::string::npos) << output;
    const std::string streams = runCommand("ffprobe -v error -count_frames -show_entries "
                                           "stream=codec_type,nb_read_frames -of csv=p=0 '" + video + "'");
    EXPECT_TRUE(std::regex_match(streams, std::regex("video,10\naudio,[1-9][0-9]*"))) << "ten frames and the sound: "
                                                                                      << streams;
}

// The package names a Depends-like field lists ("a (>= 1), b | c"); each
// alternative counts.
std::set<std::string> namesIn(const std::string& field) {
    std::set<std::string> names;
    const std::regex name(R"((^|[,|]\s*)([a-z0-9][a-z0-9+.-]*))");
    for (std::sregex_iterator m(field.begin(), field.end(), name), end; m != end; ++m) names.insert((*m)[2]);
    return names;
}

// The installed packages the given ones depend on, directly or not,
// themselves included.
std::set<std::string> dependencyClosure(std::set<std::string> packages) {
    std::vector<std::string> pending(packages.begin(), packages.end());
    while (!pending.empty()) {
        const std::string package = pending.back();
        pending.pop_back();
        const std::string fields =
            runCommand("dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' '" + package + "' 2>/dev/null");
        for (const std::string& next : namesIn(fields)) {
            if (packages.insert(next).second) pending.push_back(next);
        }
    }
    return packages;
}

// A library path as dpkg lists it, whichever spelling of merged /usr is used.
std::string withoutUsr(const std::string& path) { return path.rfind("/usr/", 0) == 0 ? path.substr(4) : path; }

TEST_F(DebPackage, TheDeclaredDependenciesCoverEveryLibraryTheProgramsLoad) {
    const std::string depends = runCommand("dpkg-deb -f '" + kPackage + "' Depends");
    ASSERT_FALSE(depends.empty());
    const std::set<std::string> declared = namesIn(depends);
    // Libraries the programs need through other libraries come with the
    // packages those belong to, through their own Depends.
    const std::set<std::string> covered = dependencyClosure(declared);

    // Every library ldd shows for each program: "name => /path (0x...)".
    const std::regex library(R"(^\s*(\S+ => )?(/\S+) \(0x[0-9a-f]+\)$)");
    std::map<std::string, std::string> users;  // library path -> a program that loads it
    for (const char* program : kPrograms) {
        for (const std::string& line : linesOf(runCommand("ldd '" + root + "/" + program + "'"))) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << program << ": " << line;
            std::smatch m;
            if (std::regex_match(line, m, library)) users[m[2]] = program;
        }
    }
    ASSERT_GT(users.size(), 10u) << "ldd listed the libraries";

    // Their owners, in one question to dpkg: "libfoo1:amd64, libbar: /path".
    std::string paths;
    for (const auto& user : users) paths += " '" + user.first + "' '/usr" + withoutUsr(user.first) + "'";
    std::map<std::string, std::set<std::string>> owners;
    for (const std::string& line : linesOf(runCommand("dpkg -S" + paths + " 2>/dev/null"))) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::istringstream names(line.substr(0, colon));
        std::string name;
        while (std::getline(names, name, ',')) {
            name.erase(0, name.find_first_not_of(' '));
            owners[withoutUsr(line.substr(colon + 2))].insert(name.substr(0, name.find(':')));
        }
    }
    for (const auto& user : users) {
        const std::set<std::string>& packages = owners[withoutUsr(user.first)];
        ASSERT_FALSE(packages.empty()) << user.first << " (of " << user.second << ") belongs to no Debian package";
        const bool declaredOrPulledIn = std::any_of(packages.begin(), packages.end(),
                                                    [&covered](const std::string& p) { return covered.count(p) != 0; });
        EXPECT_TRUE(declaredOrPulledIn) << user.second << " loads " << user.first << " from " << *packages.begin()
                                        << ", which nothing in Depends brings: " << depends;
    }
}

}  // namespace

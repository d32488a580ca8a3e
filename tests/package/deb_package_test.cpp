// The Debian package as made by scripts/package.sh, unpacked into a fresh
// root (never installed): where its files lie, the demo started through its
// launcher from there under the test's X server, the capture tool rendering
// from there, and its declared dependencies against what the programs load.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/png_decoder.h"
#include "e2e/demo_process.h"
#include "support/x11_screen.h"

namespace {

// DEB_PATH comes from the build as a macro giving the package file's path.
const std::string kPackage = DEB_PATH;

// True only for a regular file that stat can reach. When executable is requested, at least one of
// the three execute bits must also be set.
bool isFile(const std::string& path, bool executable = false) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (!executable || (info.st_mode & 0111) != 0);
}

// Splits on newlines, keeping a final line that has no newline. Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The package is unpacked once per suite with dpkg-deb -x into a fresh work directory. If the
// package file is absent, root stays empty and SetUp fails every test with a hint on how to build
// it.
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
                                 "usr/bin/kalmerion-timeline-dump"};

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
        {"usr/share/doc/kalmerion/copyright", false},
        {"usr/share/doc/kalmerion/changelog.gz", false},
    };
    for (const Entry& e : entries) EXPECT_TRUE(isFile(root + "/" + e.path, e.executable)) << e.path;

    // Nothing under names the system's own tools could have.
    const std::string tools = runCommand("ls '" + root + "/usr/bin'");
    // rfind(prefix, 0) == 0 is a starts-with test. Any file in usr/bin lacking the prefix fails.
    for (const std::string& name : linesOf(tools)) EXPECT_EQ(name.rfind("kalmerion-", 0), 0u) << name;

    // The menu entry starts the launcher by name and shows the icon: a
    // 256 x 256 picture, not a blank one.
    std::ifstream entry(root + "/usr/share/applications/kalmerion.desktop");
    const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The surrounding newlines make each key match a whole line. An Exec line with extra
    // arguments, or one that is the first line of the file, would not be found.
    EXPECT_NE(text.find("\nExec=kalmerion\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=kalmerion\n"), std::string::npos) << text;
    std::ifstream icon(root + "/usr/share/icons/hicolor/256x256/apps/kalmerion.png", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(icon)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    ASSERT_EQ(decodePng(pixels, width, height, file.data(), file.size(), true), 0u);
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 256u);
    // Takes the min and max over every channel byte. A flat icon gives a spread of 0, while 0 and
    // 255 give 255 and pass.
    const auto [darkest, brightest] = std::minmax_element(pixels.begin(), pixels.end());
    EXPECT_GT(*brightest - *darkest, 100) << "a picture, not a flat square";

    // Every tool explains itself.
    for (const char* tool : {"usr/bin/kalmerion-capture", "usr/bin/kalmerion-timeline-dump"}) {
        // The echoed status carries the tool's exit code, so "status 0" appears only if --help
        // exits 0.
        const std::string help = runCommand("'" + root + "/" + tool + "' --help 2>&1; echo \"status $?\"");
        EXPECT_NE(help.find("usage: "), std::string::npos) << tool << ": " << help;
        EXPECT_NE(help.find("status 0"), std::string::npos) << tool << ": " << help;
    }
}

TEST_F(DebPackage, TheLauncherRunsTheDemoWithItsMusicFromAnyFolder) {
    int rootWidth = 0, rootHeight = 0;
    ASSERT_TRUE(rootSize(rootWidth, rootHeight)) << "needs the test command's X server";
    // Windows that already exist are remembered so that only windows of this run are considered.
    std::vector<unsigned long> before;
    for (const TopWindow& w : topWindows()) before.push_back(w.id);
    // Started from an empty folder: the launcher must find the data itself.
    const std::string elsewhere = makeWorkDir("");
    DemoProcess demo;
    ASSERT_TRUE(demo.start(root + "/usr/games/kalmerion", elsewhere));
    unsigned long dialog = 0;
    // Polls for up to 300 rounds of 0.1 s, about 30 s. The dialog is a new, visible, unnamed
    // window of the class.
    for (int i = 0; i < 300 && dialog == 0; ++i, sleepSeconds(0.1)) {
        for (const TopWindow& w : visibleWindowsOfClass("kalmerion")) {
            if (std::find(before.begin(), before.end(), w.id) == before.end() && w.name.empty()) dialog = w.id;
        }
    }
    ASSERT_NE(dialog, 0u) << "no setup dialog; stderr: " << demo.standardError();
    // Return accepts the dialog's settings and starts the demo.
    pressKey(dialog, "Return");
    // Waits up to 30 s for either title form, ignoring windows that existed before the run.
    const TopWindow window = waitForWindowNamed("^(KALMERION|Kalmerion - .*)$", 30.0, before);
    ASSERT_NE(window.id, 0u) << demo.standardError();
    // The clock starts only once the music is decoded and playing: without
    // it the demo shows its error box instead.
    const std::regex clock(R"(^Kalmerion - \d\d:\d\d:\d\d  \(1280 x 720\)$)");
    bool ticking = false;
    // Polls for up to 600 rounds of 0.1 s, about 60 s.
    for (int i = 0; i < 600 && !ticking; ++i, sleepSeconds(0.1)) {
        ticking = std::regex_match(findWindow(window.id).name, clock);
    }
    EXPECT_TRUE(ticking) << findWindow(window.id).name << "; stderr: " << demo.standardError();
    // A brief 0.2 s look for a new window titled Error.
    EXPECT_EQ(waitForWindowNamed("^Error$", 0.2, before).id, 0u) << demo.standardError();
    // Escape must end the demo with exit code 0 within 60 s.
    pressKey(window.id, "Escape");
    EXPECT_EQ(demo.waitForExit(60.0), 0) << demo.standardError();
}

TEST_F(DebPackage, TheCaptureToolRendersWithTheSoundtrackFromThePackage) {
    const std::string dir = makeWorkDir("");
    const std::string video = dir + "/clip.mp4";
    // Unsetting DISPLAY makes the tool render with no X server. Frames from second 40 to 41 at 10
    // fps give 10 frames.
    const std::string output = runCommand("cd '" + dir + "' && env -u DISPLAY '" + root +
                                          "/usr/bin/kalmerion-capture' --video '" + video +
                                          "' --size 96x54 --fps 10 --from 40 --to 41 --quiet 2>&1; echo \"status $?\"");
    ASSERT_NE(output.find("status 0"), std::string::npos) << output;
    // ffprobe prints one codec_type,frame-count line per stream. The expectation is exactly a
    // video stream of 10 frames followed by an audio stream line.
    const std::string streams = runCommand("ffprobe -v error -count_frames -show_entries "
                                           "stream=codec_type,nb_read_frames -of csv=p=0 '" + video + "'");
    EXPECT_EQ(streams, "video,10\naudio,") << "ten frames and the sound";
}

// The Debian packages that provide a library path, as dpkg knows them.
std::set<std::string> packagesOwning(const std::string& path) {
    // The other spelling is asked for only if the first gives no owner. For example,
    // /usr/lib/x/libfoo.so becomes /lib/x/libfoo.so, and the reverse.
    std::set<std::string> owners;
    // Libraries of merged /usr are listed under either spelling.
    std::string other = path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path;
    for (const std::string& candidate : {path, other}) {
        for (const std::string& line : linesOf(runCommand("dpkg -S '" + candidate + "' 2>/dev/null"))) {
            // Lines look like "pkg1:arch, pkg2: /path". Lines without ": " are skipped.
            const size_t colon = line.find(": ");
            if (colon == std::string::npos) continue;
            std::istringstream names(line.substr(0, colon));
            std::string name;
            while (std::getline(names, name, ',')) {
                // Each name has its leading spaces stripped and any architecture after ':'
                // dropped.
                name.erase(0, name.find_first_not_of(' '));
                owners.insert(name.substr(0, name.find(':')));
            }
        }
        if (!owners.empty()) break;
    }
    return owners;
}

TEST_F(DebPackage, TheDeclaredDependenciesCoverEveryLibraryTheProgramsLoad) {
    // Depends: "libc6 (>= 2.34), libsdl2-2.0-0 (>= 2.0.12), a | b, ...".
    std::set<std::string> declared;
    const std::string depends = runCommand("dpkg-deb -f '" + kPackage + "' Depends");
    ASSERT_FALSE(depends.empty());
    // Each match is a package name, optionally followed by a parenthesised version that is
    // consumed with it. Group 1 keeps the name, so "libc6 (>= 2.34), a | b" yields libc6, a and b.
    const std::regex name(R"(([a-z0-9][a-z0-9+.-]*)(\s*\([^)]*\))?)");
    for (std::sregex_iterator m(depends.begin(), depends.end(), name), end; m != end; ++m) declared.insert((*m)[1]);

    // Two ldd line forms are accepted: "name => /path (0x...)" with the path in group 2, or "/path
    // (0x...)" with the path in group 3. Lines without an absolute path do not match and are
    // skipped.
    const std::regex library(R"(^\s*(\S+) => (/\S+) \(0x[0-9a-f]+\)$|^\s*(/\S+) \(0x[0-9a-f]+\)$)");
    int libraries = 0;
    for (const char* program : kPrograms) {
        const std::string listing = runCommand("ldd '" + root + "/" + program + "'");
        for (const std::string& line : linesOf(listing)) {
            std::smatch m;
            // Any unresolved library fails the test at once.
            ASSERT_EQ(line.find("not found"), std::string::npos) << program << ": " << line;
            if (!std::regex_match(line, m, library)) continue;
            const std::string path = m[2].matched ? m[2].str() : m[3].str();
            const std::set<std::string> owners = packagesOwning(path);
            ASSERT_FALSE(owners.empty()) << path << " (of " << program << ") belongs to no Debian package";
            // A library is covered if any one of its owning packages is named in Depends.
            const bool covered = std::any_of(owners.begin(), owners.end(),
                                             [&declared](const std::string& owner) { return declared.count(owner) != 0; });
            EXPECT_TRUE(covered) << program << " loads " << path << " from " << *owners.begin()
                                 << ", which Depends does not name: " << depends;
            ++libraries;
        }
    }
    // More than 10 matched lines across all programs shows that ldd really listed libraries, so
    // the checks above did not pass vacuously.
    EXPECT_GT(libraries, 10) << "ldd listed the libraries";
}

}  // namespace

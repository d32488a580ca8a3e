// Where a program finds what comes with it, on folders laid out as a build,
// an unpacked release, an installed package and a clone: the soundtrack
// wherever the program was started from, and a source tree to edit only
// where one really holds the program (never the build machine's, installed).

#include "core/program_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSoundtrack = "music/Meridian.mp3";
constexpr const char* kInstalledData = "../share/games/kalmerion";

class ProgramData : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        do {
            root = fs::temp_directory_path() / ("program-data-" + std::to_string(random()));
        } while (!fs::create_directory(root));
    }
    void TearDown() override { fs::remove_all(root); }

    // A file (and the folders on the way) below the root.
    void file(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    std::string at(const std::string& relative) const { return (root / relative).lexically_normal().string(); }

    fs::path root;
};

TEST_F(ProgramData, TheSoundtrackIsFoundBesideTheProgramAboveItOrInstalled) {
    struct Case {
        const char* what;
        const char* soundtrack;  // where it lies, "" for nowhere
        const char* program;     // the program's folder
        const char* expected;    // "" for not found
    };
    const Case cases[] = {
        {"an unpacked release", "release/music/Meridian.mp3", "release", "release/music/Meridian.mp3"},
        {"a build's tool folder", "build/music/Meridian.mp3", "build/tools", "build/music/Meridian.mp3"},
        {"an installed package", "usr/share/games/kalmerion/music/Meridian.mp3", "usr/bin",
         "usr/share/games/kalmerion/music/Meridian.mp3"},
        {"nothing anywhere", "", "usr/bin", ""},
        {"a folder where the file should be", "", "odd", ""},
    };
    fs::create_directories(root / "odd/music/Meridian.mp3");
    for (const Case& c : cases) {
        if (*c.soundtrack != '\0') file(c.soundtrack);
        fs::create_directories(root / c.program);
        const std::string found = findProgramData(at(c.program), kSoundtrack, kInstalledData);
        EXPECT_EQ(found, *c.expected == '\0' ? std::string() : at(c.expected)) << c.what;
        if (*c.soundtrack != '\0') fs::remove(root / c.soundtrack);
    }
}

TEST_F(ProgramData, ASourceTreeIsOneThatHoldsTheProgramOrItsOwnBuildsNeverTheBuildMachinesWhenInstalled) {
    file("clone/timeline/scene_schedule.cpp");
    file("elsewhere/timeline/scene_schedule.cpp");
    fs::create_directories(root / "clone/build/tools");
    fs::create_directories(root / "clone/a/b/c");
    fs::create_directories(root / "out-of-tree-build/tools");
    fs::create_directories(root / "usr/bin");
    struct Case {
        const char* what;
        const char* program;
        const char* builtFrom;
        const char* buildFolder;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"the program copied into a clone", "clone", "", "", "clone"},
        {"a build inside the tree", "clone/build", "", "", "clone"},
        {"a build's tool folder", "clone/build/tools", "", "", "clone"},
        {"too deep below a tree", "clone/a/b/c", "", "", ""},
        {"an out-of-tree build", "out-of-tree-build/tools", "elsewhere", "out-of-tree-build", "elsewhere"},
        {"installed, away from its build", "usr/bin", "elsewhere", "out-of-tree-build", ""},
        {"a build whose tree is gone", "out-of-tree-build/tools", "gone", "out-of-tree-build", ""},
    };
    for (const Case& c : cases) {
        const std::string builtFrom = *c.builtFrom == '\0' ? std::string() : at(c.builtFrom);
        const std::string buildFolder = *c.buildFolder == '\0' ? std::string() : at(c.buildFolder);
        const std::string found = findSourceTree(at(c.program), builtFrom, buildFolder);
        EXPECT_EQ(found, *c.expected == '\0' ? std::string() : at(c.expected)) << c.what;
    }
}

}  // namespace

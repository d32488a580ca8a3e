// kalmerion-studio --profile, run as a maker would run it, without a display.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scenes/post_passes.h"
#include "support/child_process.h"
#include "support/csv_fields.h"
#include "support/window_driving.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kStudio = STUDIO_PATH;
// No window system at all: the profile needs none.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

// The studio with `arguments`, run to its end in a folder of its own.
Finished runStudio(const std::vector<std::string>& arguments, double seconds) {
    ChildOptions options;
    options.workDir = makeWorkDir("");
    options.environment = kNoDisplay;
    return runProgram(kStudio, arguments, options, seconds);
}

TEST(StudioProfile, WithoutADisplayWritesARowForEveryMomentAndATableByScene) {
    // Every 8 s: 24 moments, each of the seven scenes among them (the title
    // picture shows from 30.72 to 38.88 s).
    constexpr int kMoments = 24;
    const std::string folder = makeWorkDir("");
    const std::string csv = folder + "/profile.csv";
    const Finished run = runStudio({"--profile", csv, "--every", "8", "--size", "96x64"}, 280.0);
    ASSERT_EQ(run.status, 0) << run.errors;

    const std::vector<std::string> lines = linesOf(readText(csv));
    ASSERT_EQ(lines.size(), size_t(kMoments + 1)) << readText(csv);
    // Time, scene, its name, then the frame and its parts on the wall clock,
    // then on the processor clock.
    const std::vector<std::string> header = csvFields(lines[0]);
    constexpr size_t kBlock = 3 + postPassCount;
    const std::pair<size_t, std::string> blocks[] = {{3, " (ms)"}, {3 + kBlock, " (CPU ms)"}};
    ASSERT_EQ(header.size(), 3 + 2 * kBlock) << lines[0];
    for (const auto& block : blocks) {
        EXPECT_EQ(header[block.first], "frame" + block.second);
        EXPECT_EQ(header[block.first + 1], "scene pass" + block.second);
        for (int pass = 0; pass < postPassCount; ++pass) {
            EXPECT_EQ(header[block.first + 3 + size_t(pass)], postPassInfo(pass).name + block.second);
        }
    }

    std::set<int> scenes;
    for (int k = 0; k < kMoments; ++k) {
        SCOPED_TRACE(lines[size_t(k + 1)]);
        const std::vector<std::string> row = csvFields(lines[size_t(k + 1)]);
        ASSERT_EQ(row.size(), header.size());
        EXPECT_DOUBLE_EQ(std::atof(row[0].c_str()), 8.0 * k);
        scenes.insert(std::atoi(row[1].c_str()));
        for (const auto& block : blocks) {
            const double frame = std::atof(row[block.first].c_str());
            EXPECT_GT(frame, 0.0) << header[block.first];
            for (size_t part = block.first + 1; part < block.first + kBlock; ++part) {
                if (row[part].empty()) continue;  // a pass the frame left out
                EXPECT_GE(std::atof(row[part].c_str()), 0.0) << header[part];
                EXPECT_LE(std::atof(row[part].c_str()), frame) << header[part] << " took longer than its frame";
            }
            // The scene pass, its layers, the bright pass and the fringe run in every frame.
            for (size_t part = block.first + 1; part < block.first + 5; ++part) {
                EXPECT_FALSE(row[part].empty()) << header[part];
            }
        }
    }
    EXPECT_EQ(scenes, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));

    // The table on standard output: each scene with the median and maximum of each part.
    for (const char* scene : {"scene 1, tunnels", "scene 2, zoom", "scene 3, tubes", "scene 4, metaballs",
                              "scene 5, spheres", "scene 6, lattice", "scene 7, picture"}) {
        EXPECT_NE(run.output.find(scene), std::string::npos) << scene << " missing from\n" << run.output;
    }
    EXPECT_NE(run.output.find("median ms"), std::string::npos);
    EXPECT_EQ(listing(folder), (std::set<std::string>{csv})) << "a temporary stayed beside the profile";
}

TEST(StudioProfile, MistakesSayOneLineAndLeaveNothingBehind) {
    const std::string folder = makeWorkDir("");
    std::ofstream(folder + "/a file") << "not a folder";
    fs::create_directory(folder + "/a folder");
    const std::set<std::string> before = listing(folder);
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--profile"}, 2},
        {{"--profile", folder + "/p.csv", "--every", "0"}, 2},
        {{"--profile", folder + "/p.csv", "--every", "two"}, 2},
        {{"--profile", folder + "/p.csv", "--size", "10x10"}, 2},
        {{"--profile", folder + "/p.csv", "--unknown"}, 2},
        // FILE cannot be written: said before anything is rendered.
        {{"--profile", folder + "/missing/p.csv", "--every", "94"}, 1},
        {{"--profile", folder + "/a file/p.csv", "--every", "94"}, 1},
        {{"--profile", folder + "/a folder", "--every", "94"}, 1},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& argument : c.arguments) joined += argument + " ";
        SCOPED_TRACE(joined);
        const Finished run = runStudio(c.arguments, 60.0);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(linesOf(run.errors).size(), 1u) << run.errors;
        EXPECT_EQ(run.errors.rfind("kalmerion-studio: ", 0), 0u) << run.errors;
        EXPECT_EQ(listing(folder), before) << "something was written";
    }
}

// Where a profile goes is what the path names: a link's target, written
// through the link; a device written through, whose failure is one line
// and status 1 with nothing left beside it.
TEST(StudioProfile, FollowsALinkAndReportsAFullDeviceInOneLine) {
    const std::string folder = makeWorkDir("");
    fs::create_directory(folder + "/real");
    const std::string link = folder + "/out.csv";
    fs::create_symlink("real/target.csv", link);
    const std::vector<std::string> quick = {"--every", "94", "--size", "96x64"};
    std::vector<std::string> arguments = {"--profile", link};
    arguments.insert(arguments.end(), quick.begin(), quick.end());
    const Finished linked = runStudio(arguments, 120.0);
    ASSERT_EQ(linked.status, 0) << linked.errors;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link was replaced by a file";
    const std::vector<std::string> lines = linesOf(readText(folder + "/real/target.csv"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("time (s),scene,", 0), 0u) << lines[0];
    for (size_t row = 1; row < lines.size(); ++row) EXPECT_EQ(csvFields(lines[row]).size(), csvFields(lines[0]).size());
    EXPECT_EQ(listing(folder), (std::set<std::string>{folder + "/real", folder + "/real/target.csv", link}));

    auto besideTheDevice = [] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("/dev")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("full", 0) == 0) names.insert(name);
        }
        return names;
    };
    const std::set<std::string> before = besideTheDevice();
    arguments = {"--profile", "/dev/full"};
    arguments.insert(arguments.end(), quick.begin(), quick.end());
    const Finished full = runStudio(arguments, 120.0);
    EXPECT_EQ(full.status, 1) << full.errors;
    // Besides the progress lines, one line that says why.
    std::vector<std::string> complaints;
    for (const std::string& line : linesOf(full.errors)) {
        if (line.rfind("kalmerion-studio: profile ", 0) != 0) complaints.push_back(line);
    }
    EXPECT_EQ(complaints, (std::vector<std::string>{"kalmerion-studio: cannot write /dev/full: " +
                                                    std::string(std::strerror(ENOSPC))}))
        << full.errors;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(besideTheDevice(), before) << "a temporary stayed beside the device";
}

}  // namespace

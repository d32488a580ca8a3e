// The live schedule on copies of the tree, without a display: what a reading
// of the tree refuses, a module of the build's own schedule stepping bit for
// bit as the build does, the changed key's values from a module, compiler
// errors at the edited line, and the studio's LiveSchedule taking saves into
// a Demo (its timeline half needs no GL context).

#include "studio/live/live_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/regular_file.h"
#include "timeline/keyframe_track.h"
#include "support/schedule_tree.h"
#include "support/text_files.h"
#include "support/timeline_state.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The rate the run loop steps at in these tests: frame f falls at frameTime(f, 50).
constexpr float kFramesPerSecond = 50.0f;
// 99.84 s, beat 208: the lattice's camera phase c, which the changed key moves.
constexpr float kChangedMoment = 99.84f;

// `text` with `line` put in before line `number`.
std::string withLineAt(const std::string& text, int number, const std::string& line) {
    size_t at = 0;
    for (int i = 1; i < number; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at) + line + "\n" + text.substr(at);
}

// Replaces only the first occurrence. If `from` is absent, the test fails and the text comes back
// unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Two ScheduleCodes match when all three of their entries are identical; this tells whether the
// Demo runs the built-in code or a module's.
bool sameCode(const ScheduleCode& a, const ScheduleCode& b) {
    return a.init == b.init && a.update == b.update && a.runTo == b.runTo;
}

// The lattice's phase-c motion with the fixture's key (beat 224: -60 for -99).
float changedMotion(float t) {
    const float beat = productionBeatLength;
    // Key time and value pairs: −4 at beat 192, −60 at beat 224, −100 at endKeyTime.
    const float motion[] = {192 * beat, -4, 224 * beat, -60, endKeyTime, -100};
    return evaluateTrack1(motion, t);
}

class ScheduleTree : public ::testing::Test {
protected:
    // Each test edits its own copy of the tree, so the source tree is never touched; the fixture's
    // changed schedule must differ from the copy's.
    void SetUp() override {
        tree = copyOfScheduleTree(SOURCE_DIR, "schedule-tree");
        schedule = tree / "timeline/scene_schedule.cpp";
        original = readText(schedule);
        changed = readText(CHANGED_SCHEDULE);
        ASSERT_FALSE(original.empty());
        ASSERT_NE(changed, original) << "the fixture's patch changes nothing";
    }
    void TearDown() override { fs::remove_all(tree); }

    fs::path tree;
    fs::path schedule;
    std::string original, changed;
};

TEST_F(ScheduleTree, AReadingRefusesAChangeToWhatTheStudioSharesWithAModule) {
    struct Case {
        const char* what;
        const char* file;
        std::string from, to;
        bool sameAsBuild;
        std::vector<std::string> sharedChanges;
    };
    const Case cases[] = {
        {"the tree as built", "timeline/timeline.h", "", "", true, {}},
        {"a comment in the Timeline's header", "timeline/timeline.h", "// The timeline half of a frame:",
         "// Reworded: the timeline half of a frame:", true, {}},
        {"a field of the Timeline", "timeline/timeline.h", "    float deltaTime = 0.0f;",
         "    float deltaTime = 0.0f;\n    float addedField = 0.0f;", false, {"timeline/timeline.h"}},
        {"a field of the camera it includes", "timeline/camera.h", "    Vec3 position{0.0f, 0.0f, -6.0f};",
         "    Vec3 position{0.0f, 0.0f, -6.0f};\n    float roll = 0.0f;", false, {"timeline/camera.h"}},
        {"a scene clock the drawing half runs", "timeline/scene_clocks.cpp", "return 1.3f * t;", "return 1.4f * t;",
         false, {"timeline/scene_clocks.cpp"}},
        {"a key of the schedule", "timeline/scene_schedule.cpp", "beats(224), -99,", "beats(224), -60,", false, {}},
        {"a header the Timeline's header includes", "timeline/keyframe_track.h",
         "constexpr float endKeyTime = 10000.0f;", "constexpr float endKeyTime = 10001.0f;", false,
         {"timeline/keyframe_track.h"}},
        {"the splines' code", "timeline/keyframe_track.cpp", "if (index < 0) index = 0;", "if (index < 0) index = 1;",
         false, {}},
    };
    // Each edit is undone at the end of its case, so every case is read against the tree as built
    // plus that one edit.
    for (const Case& c : cases) {
        const fs::path path = tree / c.file;
        const std::string before = readText(path);
        // An empty `from` leaves the tree as it was copied.
        if (!c.from.empty()) saveText(path, replaced(before, c.from, c.to));
        const ScheduleSnapshot snapshot = readSchedule(tree.string());
        EXPECT_EQ(snapshot.sameAsBuild(), c.sameAsBuild) << c.what;
        // Only files the studio shares with a module are listed. Edits to the schedule itself or
        // to keyframe_track.cpp make the reading differ from the build but are not listed.
        EXPECT_EQ(snapshot.sharedChanges, c.sharedChanges) << c.what;
        // The stamp matches the built layout exactly when no shared file changed, so a reworded
        // comment keeps it.
        EXPECT_EQ(snapshot.stamp == builtLayoutStamp(), c.sharedChanges.empty()) << c.what;
        EXPECT_TRUE(snapshot.unreadable.empty()) << c.what;
        saveText(path, before);
    }
    // With the schedule deleted, the reading lists it as unreadable.
    fs::remove(schedule);
    const ScheduleSnapshot missing = readSchedule(tree.string());
    EXPECT_EQ(missing.unreadable, std::vector<std::string>{"timeline/scene_schedule.cpp"});
}

TEST_F(ScheduleTree, AModuleOfTheBuildsScheduleStepsBitForBitAsTheBuild) {
    ScheduleCompiler compiler(newScratchFolder("schedule-modules").string());
    const ScheduleBuild build = compiler.build(readSchedule(tree.string()), true);
    ASSERT_TRUE(build.ok) << (build.messages.empty() ? "" : build.messages.front().describe());
    ScheduleModule module;
    std::string error;
    ASSERT_TRUE(module.load(build.modulePath, error)) << error;
    const ScheduleCode builtIn = builtInScheduleCode();
    // The module must bring its own code, or the comparison below would pit the built-in code
    // against itself.
    ASSERT_FALSE(sameCode(module.code(), builtIn));

    // Frame by frame through the whole production, as the run loop steps it.
    Timeline expected, actual;
    builtIn.init(expected);
    module.code().init(actual);
    int differing = 0;
    // At 50 frames a second over the whole production this is about 9400 frames, each stepped by
    // both codes.
    for (long frame = 0; frameTime(frame, kFramesPerSecond) <= productionEndTime; ++frame) {
        const float t = frameTime(frame, kFramesPerSecond);
        builtIn.update(expected, t);
        module.code().update(actual, t);
        // Every difference is counted, but only the first three are reported.
        if (timelineStateBits(actual) != timelineStateBits(expected) && ++differing <= 3) {
            ADD_FAILURE() << "differs at " << t << " s";
        }
    }
    EXPECT_EQ(differing, 0);

    // And in jumps, as a seek runs to a moment.
    for (const float end : {30.74f, 99.84f, 138.24f, 188.0f}) {
        Timeline a, b;
        builtIn.init(a);
        module.code().init(b);
        builtIn.runTo(a, end, kFramesPerSecond);
        module.code().runTo(b, end, kFramesPerSecond);
        EXPECT_EQ(timelineStateBits(b), timelineStateBits(a)) << "run to " << end << " s";
    }
}

TEST_F(ScheduleTree, ACompileErrorNamesTheEditedFileAndLineAndMakesNoModule) {
    ScheduleCompiler compiler(newScratchFolder("schedule-modules").string());
    saveText(schedule, withLineAt(original, 150, "this is not C++"));
    const ScheduleBuild build = compiler.build(readSchedule(tree.string()), true);
    EXPECT_FALSE(build.ok);
    EXPECT_TRUE(build.modulePath.empty());
    ASSERT_FALSE(build.messages.empty());
    EXPECT_EQ(build.messages.front().file, "timeline/scene_schedule.cpp") << build.messages.front().describe();
    EXPECT_EQ(build.messages.front().line, 150) << build.messages.front().describe();
    // rfind(..., 0) == 0 means the text starts with "error:".
    EXPECT_EQ(build.messages.front().text.rfind("error:", 0), 0u) << build.messages.front().describe();
}

// Expected behaviour: only error and fatal error lines are kept. Warnings, notes, include chains,
// source echoes and collect2 lines are dropped. The tree prefix is removed, paths outside the tree
// stay whole, the linker's section offset is removed, and with no line in that form each non-blank
// line is kept.
TEST(ScheduleCompilerErrors, PlacesEachErrorAndLeavesTheRestOut) {
    const std::string tree = "/cache/schedule-1/tree";
    const std::string compile =
        "In file included from /cache/schedule-1/tree/timeline/scene_schedule.cpp:7:\n"
        "/cache/schedule-1/tree/timeline/timeline.h:20:5: error: 'Vec4' does not name a type\n"
        "   20 |     Vec4 extra;\n"
        "      |     ^~~~\n"
        "/cache/schedule-1/tree/timeline/scene_schedule.cpp: In member function 'void Timeline::updateTunnelScene(float)':\n"
        "/cache/schedule-1/tree/timeline/scene_schedule.cpp:260:18: warning: unused variable 'k' [-Wunused-variable]\n"
        "/cache/schedule-1/tree/timeline/scene_schedule.cpp:261:5: error: expected ';' before 'p'\n"
        "/cache/schedule-1/tree/timeline/scene_schedule.cpp:262:1: note: in expansion of macro 'X'\n"
        "/usr/include/c++/12/cmath:1:1: fatal error: broken.h: No such file or directory\n"
        "compilation terminated.\n";
    const std::string link =
        "/usr/bin/ld: /cache/schedule-1/objects/scene_schedule-1.o: in function `Timeline::updateZoomScene(float)':\n"
        "/cache/schedule-1/tree/timeline/scene_schedule.cpp:301:(.text+0x1b): undefined reference to `drawLayer()'\n"
        "collect2: error: ld returned 1 exit status\n";
    struct Case {
        const char* what;
        std::string output;
        std::vector<std::string> described;
    };
    const Case cases[] = {
        {"compiler errors",
         compile,
         {"timeline/timeline.h:20:5: error: 'Vec4' does not name a type",
          "timeline/scene_schedule.cpp:261:5: error: expected ';' before 'p'",
          "/usr/include/c++/12/cmath:1:1: fatal error: broken.h: No such file or directory"}},
        {"a linker error", link, {"timeline/scene_schedule.cpp:301: undefined reference to `drawLayer()'"}},
        {"an error without a place", "c++: error: unrecognized command-line option '-fnothing'\n",
         {"c++: error: unrecognized command-line option '-fnothing'"}},
        {"nothing in that form", "Segmentation fault\n\nsomething else\n", {"Segmentation fault", "something else"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> described;
        for (const LiveMessage& message : compilerErrors(c.output, tree)) described.push_back(message.describe());
        EXPECT_EQ(described, c.described) << c.what;
    }
}

class LiveScheduleTest : public ScheduleTree {
protected:
    // The Demo's timeline at a moment, run there from 0 by its current code.
    Timeline timelineAt(float t) {
        // A fresh Demo runs the current code from 0, so the Demo under test is never stepped.
        Demo fresh;
        fresh.useScheduleCode(demo.scheduleCode());
        fresh.runTimelineTo(t, kFramesPerSecond);
        return fresh.timeline();
    }

    Demo demo;  // no GL context: the timeline half alone
};

TEST_F(LiveScheduleTest, SavesOfTheScheduleReachTheDemoOrAreRefused) {
    LiveSchedule live(demo, tree.string(), newScratchFolder("schedule-modules").string(), 50ms);
    // The first look compiles the build's schedule in the background and
    // keeps the built-in code.
    EXPECT_FALSE(live.poll());
    EXPECT_TRUE(live.building());
    const float builtMotion = timelineAt(kChangedMoment).sceneParameters.motionValue;

    // A changed key: the Demo runs a module that computes it.
    saveText(schedule, changed);
    ASSERT_TRUE(live.waitForSwap(120s)) << live.messages().front().describe();
    EXPECT_TRUE(live.messages().empty());
    EXPECT_FALSE(sameCode(demo.scheduleCode(), builtInScheduleCode()));
    // Only the file that changed is compiled.
    EXPECT_EQ(live.lastBuild().compiledUnits, std::vector<std::string>{"timeline/scene_schedule.cpp"})
        << "the first save compiled more than the file it changed";
    const float motion = timelineAt(kChangedMoment).sceneParameters.motionValue;
    EXPECT_EQ(motion, changedMotion(kChangedMoment));
    EXPECT_NE(motion, builtMotion);
    const ScheduleCode changedCode = demo.scheduleCode();

    // A syntax error: the module goes on, the line is named.
    saveText(schedule, withLineAt(changed, 100, "this is not C++"));
    EXPECT_FALSE(live.waitForSwap(120s));
    ASSERT_FALSE(live.messages().empty());
    EXPECT_EQ(live.messages().front().file, "timeline/scene_schedule.cpp");
    EXPECT_EQ(live.messages().front().line, 100);
    EXPECT_TRUE(sameCode(demo.scheduleCode(), changedCode));

    // A new field in the Timeline: refused with one line, nothing built.
    const fs::path header = tree / "timeline/timeline.h";
    const std::string headerText = readText(header);
    saveText(header, replaced(headerText, "    float deltaTime = 0.0f;",
                              "    float deltaTime = 0.0f;\n    float addedField = 0.0f;"));
    // A refused change is not compiled, so a shorter wait is enough.
    EXPECT_FALSE(live.waitForSwap(10s));
    ASSERT_EQ(live.messages().size(), 1u);
    EXPECT_NE(live.messages().front().text.find("timeline/timeline.h"), std::string::npos);
    EXPECT_NE(live.messages().front().text.find("restart"), std::string::npos);
    EXPECT_FALSE(live.building()) << "a refused change was compiled";
    EXPECT_TRUE(sameCode(demo.scheduleCode(), changedCode));

    // Both mended, one at a time: while the header differs, still refused;
    // then the build's own schedule again, with its own code.
    saveText(schedule, original);
    // Restoring the schedule alone is still refused while the header differs.
    EXPECT_FALSE(live.waitForSwap(10s));
    EXPECT_EQ(live.messages().size(), 1u);
    saveText(header, headerText);
    // Once both files are back as built, the Demo returns to the built-in code itself, not to a
    // module.
    ASSERT_TRUE(live.waitForSwap(10s));
    EXPECT_TRUE(live.messages().empty());
    EXPECT_TRUE(sameCode(demo.scheduleCode(), builtInScheduleCode()));
    EXPECT_EQ(timelineAt(kChangedMoment).sceneParameters.motionValue, builtMotion);

    // Nothing of it was written into the tree.
    std::vector<std::string> copied, now;
    // Only file names are compared after sorting: the tree's timeline folder must hold exactly the
    // files the source's has.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOURCE_DIR) / "timeline")) {
        copied.push_back(entry.path().filename().string());
    }
    for (const auto& entry : fs::recursive_directory_iterator(tree / "timeline")) {
        now.push_back(entry.path().filename().string());
    }
    std::sort(copied.begin(), copied.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, copied);
}

}  // namespace

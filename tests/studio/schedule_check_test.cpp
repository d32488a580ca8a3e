// The checker a new schedule module runs in before the studio takes it, on
// modules built from a copy of the tree with a slip saved into the tubes'
// update: each slip is named (what, scene, time, place), and a module
// without one is clean. And the guard around the running module: a slip at
// a time between the grid's frames passes the check, and when the Demo
// steps to that time the last good schedule comes back.

#include "studio/live/schedule_check.h"

#include "studio/live/live_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "timeline/keyframe_track.h"
#include "support/schedule_slips.h"
#include "support/schedule_tree.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ScheduleCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree = new fs::path(copyOfScheduleTree(SOURCE_DIR, "schedule-check-tree"));
        compiler = new ScheduleCompiler(newScratchFolder("schedule-check-modules").string());
    }
    static void TearDownTestSuite() {
        delete compiler;
        fs::remove_all(*tree);
        delete tree;
    }

    // Builds the tree with `schedule` as its scene_schedule.cpp and checks
    // the module.
    static ScheduleCheck checkSchedule(const std::string& schedule) {
        saveText((*tree / "timeline/scene_schedule.cpp").string(), schedule);
        const ScheduleBuild build = compiler->build(readSchedule(tree->string()), true);
        EXPECT_TRUE(build.ok) << (build.messages.empty() ? "" : build.messages.front().describe());
        if (!build.ok) return ScheduleCheck{};
        return checkScheduleModule(scheduleCheckerPath(), build.modulePath, compiler->treeFolder(),
                                   scheduleCheckTimeLimitMilliseconds);
    }

    static std::string original() { return readText(std::string(SOURCE_DIR) + "/timeline/scene_schedule.cpp"); }

    static fs::path* tree;
    static ScheduleCompiler* compiler;
};

fs::path* ScheduleCheckTest::tree = nullptr;
ScheduleCompiler* ScheduleCheckTest::compiler = nullptr;

TEST_F(ScheduleCheckTest, EachSlipIsNamedWithItsSceneTimeAndPlace) {
    for (const ScheduleSlip& slip : scheduleSlips) {
        SCOPED_TRACE(slip.name);
        int line = 0;
        const std::string schedule = withSlip(original(), slip.statement, line);
        ASSERT_FALSE(schedule.empty()) << "no anchor for the slips in the tubes' update";
        const ScheduleCheck check = checkSchedule(schedule);
        EXPECT_FALSE(check.clean());
        const std::string described = check.describe();
        EXPECT_NE(described.find(slip.kind), std::string::npos) << described;
        EXPECT_NE(described.find("in scene 3 (tubes) at 0.00 s"), std::string::npos) << described;
        EXPECT_EQ(check.frame, 0);
        if (check.result == ScheduleCheck::Result::nonFinite) {
            // A value is not an instruction: it has a time, not a place.
            EXPECT_TRUE(check.file.empty()) << check.file;
        } else {
            EXPECT_EQ(check.file, "timeline/scene_schedule.cpp") << "no place for offset " << check.offset;
            if (slip.atItsLine) {
                EXPECT_EQ(check.line, line);
            } else {
                EXPECT_GT(check.line, 0);
                EXPECT_LE(check.line, line + 1);
            }
        }
        std::printf("%-18s %s:%d: %s (%.0f ms)\n", slip.name, check.file.c_str(), check.line, described.c_str(),
                    check.milliseconds);
    }
}

TEST_F(ScheduleCheckTest, ASlipLaterInTheProductionIsNamedAtItsFirstFrameAndAnEditWithoutOneIsClean) {
    // The first grid frame at or past 1.3 s is frame 65.
    int line = 0;
    const ScheduleCheck late =
        checkSchedule(withSlip(original(), "if (t >= 1.3f) p.fstop = std::numeric_limits<float>::infinity();", line));
    EXPECT_EQ(late.result, ScheduleCheck::Result::nonFinite);
    EXPECT_EQ(late.frame, 65);
    EXPECT_EQ(late.describe(), "fstop is inf in scene 3 (tubes) at 1.30 s, where the build's own schedule has it finite");

    const ScheduleCheck changed = checkSchedule(readText(CHANGED_SCHEDULE));
    EXPECT_TRUE(changed.clean()) << changed.describe();
    std::printf("a clean module checked over the seek grid in %.1f ms\n", changed.milliseconds);
}

TEST(ScheduleCheckRefusals, AFileThatIsNoModuleAndACheckerThatIsMissingAreNeverClean) {
    const std::string notAModule = std::string(SOURCE_DIR) + "/timeline/scene_schedule.cpp";
    const ScheduleCheck refused = checkScheduleModule(scheduleCheckerPath(), notAModule, "", 1000);
    EXPECT_EQ(refused.result, ScheduleCheck::Result::refused);
    EXPECT_NE(refused.describe().find("cannot load"), std::string::npos) << refused.describe();

    const ScheduleCheck missing = checkScheduleModule("/nonexistent/kalmerion-schedule-check", notAModule, "", 1000);
    EXPECT_EQ(missing.result, ScheduleCheck::Result::notRun);
    EXPECT_FALSE(missing.clean());
    EXPECT_NE(missing.describe().find("did not run"), std::string::npos) << missing.describe();
}

// Slips that wait for a moment off the grid: between frames 0 and 1 (0.00 s
// and 0.02 s), where playing at the clock's times may step but the check
// never does.
struct OffGridSlip {
    const char* name;
    const char* statement;
    const char* kind;
};

constexpr OffGridSlip offGridSlips[] = {
    {"null write", "if (t > 0.011f && t < 0.019f) { volatile int* volatile nowhere = nullptr; *nowhere = 1; }",
     "a bad memory access (SIGSEGV)"},
    {"trap", "if (t > 0.011f && t < 0.019f) __builtin_trap();", "a trap (SIGILL)"},
    {"throw 42", "if (t > 0.011f && t < 0.019f) throw 42;", "an exception of type int"},
    {"endless loop", "if (t > 0.011f && t < 0.019f) { while (true) {} }", "no end within the time limit of 1000 ms"},
    {"stack overflow",
     "if (t > 0.011f && t < 0.019f) { struct Down { static int deeper(volatile int n) { volatile char pad[512]; "
     "pad[0] = char(n); return deeper(n + 1) + pad[0]; } }; p.trails = float(Down::deeper(0)); }",
     "a stack overflow (SIGSEGV)"},
};

// The lattice's phase-c motion at 99.84 s with the fixture's changed key.
float changedMotionAtTheLattice() {
    const float beat = productionBeatLength;
    const float motion[] = {192 * beat, -4, 224 * beat, -60, endKeyTime, -100};
    return evaluateTrack1(motion, 99.84f);
}

TEST(ScheduleGuardTest, AFaultBetweenTheGridsFramesPutsTheLastGoodScheduleBackAndNamesItself) {
    const fs::path tree = copyOfScheduleTree(SOURCE_DIR, "schedule-guard-tree");
    const std::string schedule = (tree / "timeline/scene_schedule.cpp").string();
    const std::string original = readText(schedule);
    const std::string changed = readText(CHANGED_SCHEDULE);
    Demo demo;  // no GL context: the timeline half alone
    auto motionAtTheLattice = [&demo] {
        Demo fresh;
        fresh.useScheduleCode(demo.scheduleCode());
        fresh.runTimelineTo(99.84f, 50.0f);
        return fresh.timeline().sceneParameters.motionValue;
    };
    {
        LiveSchedule live(demo, tree.string(), newScratchFolder("schedule-guard-modules").string(), 50ms);
        live.poll();
        // The last good schedule: the changed key, from a module.
        saveText(schedule, changed);
        ASSERT_TRUE(live.waitForSwap(120s)) << live.messages().front().describe();
        ASSERT_EQ(motionAtTheLattice(), changedMotionAtTheLattice());

        for (const OffGridSlip& slip : offGridSlips) {
            SCOPED_TRACE(slip.name);
            int line = 0;
            saveText(schedule, withSlip(original, slip.statement, line));
            ASSERT_TRUE(live.waitForSwap(120s)) << "refused: " << live.messages().front().describe();
            EXPECT_TRUE(live.lastCheck().clean()) << live.lastCheck().describe();
            // The grid's moments run the slipped module as they should, with
            // the code the Demo was handed.
            const ScheduleCode code = demo.scheduleCode();
            Timeline timeline;
            code.init(timeline);
            code.update(timeline, 0.0f);
            EXPECT_FALSE(live.poll());
            // Playing steps off the grid: the slip runs, the frame is
            // finished by the last good code, and the next poll puts it back.
            code.update(timeline, 0.015f);
            EXPECT_EQ(timeline.camera.position.z, 6.0f * 0.015f + 5.0f);
            EXPECT_TRUE(live.poll());
            ASSERT_EQ(live.messages().size(), 1u);
            const LiveMessage& message = live.messages().front();
            EXPECT_NE(message.text.find(std::string(slip.kind) + " in scene 3 (tubes) at 0.015 s"), std::string::npos)
                << message.describe();
            // An exception is caught once it has left the module: it has a
            // scene and a time, not a place (a loop has its place).
            if (std::string(slip.kind).find("exception") == std::string::npos) {
                EXPECT_EQ(message.file, "timeline/scene_schedule.cpp") << message.describe();
                EXPECT_GT(message.line, 0);
                EXPECT_LE(message.line, line);
            }
            EXPECT_EQ(motionAtTheLattice(), changedMotionAtTheLattice()) << "the last good schedule is not back";
            bool logged = false;
            for (const std::string& entry : live.takeLog()) {
                logged = logged || entry.find("the last good schedule runs again") != std::string::npos;
            }
            EXPECT_TRUE(logged);
        }
    }
    fs::remove_all(tree);
}

}  // namespace

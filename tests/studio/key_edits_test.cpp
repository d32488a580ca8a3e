// Editing keys by hand on copies of the tree: the schedule's own file gives
// every track the keys the build has; an edited key draws, frame for frame,
// what the schedule compiled from the edited file draws; undo gives the file
// back byte for byte; a file changed on disk is not written over; a drag
// does not start on a name; a symlinked file is written through the link.

#include "studio/edit/key_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "studio/live/schedule_module.h"
#include "support/schedule_tree.h"
#include "support/text_files.h"
#include "support/timeline_state.h"
#include "timeline/schedule_code.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFramesPerSecond = 50.0f;
const TrackName kPhaseCMotion{"updateLatticeScene", "phaseCMotion"};
const TrackName kTubesMotion{"updateTubesScene", "motion"};
const TrackName kTubesSceneControl{"updateTubesScene", "sceneControl"};
const TrackName kPictureLayerFade{"updatePictureScene", "layerFade"};

// The line of `file` that holds `text` (1-based), 0 when none does.
int lineOf(const fs::path& file, const std::string& text) {
    const std::string contents = readText(file.string());
    const size_t at = contents.find(text);
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(contents.begin(), contents.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Counts the tracks a timeline asked the edits for, and those it got.
struct CountedEdits {
    TrackEdits inner;
    int asked = 0;
    int found = 0;
    static const float* lookup(const void* context, const TrackName& name, float beatLength, int& keyCount) {
        auto* self = const_cast<CountedEdits*>(static_cast<const CountedEdits*>(context));
        ++self->asked;
        const float* keys = self->inner.lookup(self->inner.context, name, beatLength, keyCount);
        if (keys != nullptr) ++self->found;
        return keys;
    }
};

// Steps two codes over the whole production on the seek grid, each on a
// timeline with its own edits: the number of frames whose states differ,
// and the first of them.
struct Difference {
    int frames = 0;
    float first = -1.0f;
};
Difference differingFrames(const ScheduleCode& a, TrackEdits aEdits, const ScheduleCode& b, TrackEdits bEdits) {
    Timeline first, second;
    first.trackEdits = aEdits;
    second.trackEdits = bEdits;
    a.init(first);
    b.init(second);
    Difference difference;
    for (long frame = 0; frameTime(frame, kFramesPerSecond) <= productionEndTime; ++frame) {
        const float t = frameTime(frame, kFramesPerSecond);
        a.update(first, t);
        b.update(second, t);
        if (timelineStateBits(first) != timelineStateBits(second) && difference.frames++ == 0) difference.first = t;
    }
    return difference;
}

class KeyEditsOnACopy : public ::testing::Test {
protected:
    void SetUp() override {
        tree = copyOfScheduleTree(SOURCE_DIR, "key-edits-tree");
        schedule = tree / "timeline/scene_schedule.cpp";
        original = readText(schedule.string());
        ASSERT_FALSE(original.empty());
    }
    void TearDown() override { fs::remove_all(tree); }

    fs::path tree;
    fs::path schedule;
    std::string original;
};

TEST(KeyEdits, TheSchedulesOwnFileGivesEveryTrackTheKeysTheBuildHas) {
    // Read only: the source tree itself is never written here.
    KeyEdits edits(SOURCE_DIR);
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    EXPECT_TRUE(edits.problems().empty()) << edits.problems().front();

    CountedEdits counted{edits.trackEdits()};
    const TrackEdits hook{CountedEdits::lookup, &counted};
    const ScheduleCode builtIn = builtInScheduleCode();
    const Difference difference = differingFrames(builtIn, TrackEdits{}, builtIn, hook);
    EXPECT_EQ(difference.frames, 0) << "first at " << difference.first << " s";
    EXPECT_GT(counted.asked, 0);
    EXPECT_EQ(counted.found, counted.asked) << "a track the file holds was not found by its name";
}

TEST_F(KeyEditsOnACopy, AnEditedKeyDrawsWhatTheScheduleCompiledFromTheEditedFileDraws) {
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;

    // The lattice's phase-c key at beat 224 from -99 to -60: the file is the
    // one the fixture's patch makes, byte for byte.
    KeyChange value;
    value.setValue = true;
    value.value = -60.0f;
    KeyEditResult result = edits.changeKey(kPhaseCMotion, 1, value);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(readText(schedule.string()), readText(CHANGED_SCHEDULE));

    // A count of beats dragged onto a grid step between beats, seconds
    // dragged, a key added and one deleted.
    result = edits.beginDrag(kTubesMotion, 2);
    ASSERT_TRUE(result.ok) << result.message;
    for (int step = 1; step <= 5; ++step) {
        result = edits.dragTo((24.0 + step / 24.0) * static_cast<double>(productionBeatLength), 5.0f + step * 0.1f);
        ASSERT_TRUE(result.ok) << result.message;
    }
    edits.endDrag();
    KeyChange time;
    time.setTime = true;
    time.seconds = 12.5;
    ASSERT_TRUE(edits.changeKey({"updateTubesScene", "layerFade"}, 1, time).ok);
    ASSERT_TRUE(edits.addKey(kPictureLayerFade, 79.5 * static_cast<double>(productionBeatLength)).ok);
    ASSERT_TRUE(edits.deleteKey({"updateSpheresScene", "sceneFade"}, 2).ok);

    ScheduleCompiler compiler(newScratchFolder("key-edit-modules").string());
    const ScheduleBuild build = compiler.build(readSchedule(tree.string()), true);
    ASSERT_TRUE(build.ok) << (build.messages.empty() ? "" : build.messages.front().describe());
    ScheduleModule module;
    std::string error;
    ASSERT_TRUE(module.load(build.modulePath, error)) << error;
    const ScheduleCode builtIn = builtInScheduleCode();

    // The build with the edits, the compiled file alone, and the compiled
    // file still with the edits (the moment the module arrives): one picture.
    const Difference edited = differingFrames(builtIn, edits.trackEdits(), module.code(), TrackEdits{});
    EXPECT_EQ(edited.frames, 0) << "first at " << edited.first << " s";
    const Difference arrived = differingFrames(module.code(), edits.trackEdits(), module.code(), TrackEdits{});
    EXPECT_EQ(arrived.frames, 0) << "first at " << arrived.first << " s";
    // And the edits do change the picture, over a good part of it.
    EXPECT_GT(differingFrames(builtIn, TrackEdits{}, module.code(), TrackEdits{}).frames, 500);
    fs::remove_all(compiler.folder());
}

TEST_F(KeyEditsOnACopy, UndoGivesEachFileBackByteForByteAndRedoTheEdit) {
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    std::vector<std::string> states{original};
    auto keep = [&] { states.push_back(readText(schedule.string())); };

    KeyChange value;
    value.setValue = true;
    value.value = -7.25f;
    ASSERT_TRUE(edits.changeKey(kTubesMotion, 0, value).ok);
    keep();
    ASSERT_TRUE(edits.beginDrag(kPhaseCMotion, 1).ok);
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(edits.dragTo((224.0 + step / 24.0) * static_cast<double>(productionBeatLength), -99.0f + step).ok);
    }
    edits.endDrag();
    keep();
    ASSERT_TRUE(edits.addKey(kPictureLayerFade, 66.0 * static_cast<double>(productionBeatLength)).ok);
    keep();
    ASSERT_TRUE(edits.deleteKey(kPictureLayerFade, 2).ok);
    keep();
    for (size_t i = 1; i < states.size(); ++i) ASSERT_NE(states[i], states[i - 1]) << "edit " << i << " changed nothing";

    // The drag's ten steps are one edit.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(edits.canUndo());
        const KeyEditResult undone = edits.undo();
        ASSERT_TRUE(undone.ok) << undone.message;
        EXPECT_EQ(readText(schedule.string()), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE(edits.canUndo());
    EXPECT_FALSE(edits.undo().ok);
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(edits.redo().ok);
        EXPECT_EQ(readText(schedule.string()), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(edits.canRedo());

    // The timelines follow the file: its keys, undone, are the build's again.
    ASSERT_TRUE(edits.undo().ok);
    ASSERT_TRUE(edits.undo().ok);
    ASSERT_TRUE(edits.undo().ok);
    ASSERT_TRUE(edits.undo().ok);
    EXPECT_EQ(differingFrames(builtInScheduleCode(), edits.trackEdits(), builtInScheduleCode(), TrackEdits{}).frames, 0);

    // A new edit after an undo leaves nothing to redo.
    ASSERT_TRUE(edits.changeKey(kTubesMotion, 0, value).ok);
    EXPECT_FALSE(edits.canRedo());
}

TEST_F(KeyEditsOnACopy, ADragKeepsTheKeysWrittenFormWhereverItPasses) {
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    const double beat224 = 224.0 * static_cast<double>(productionBeatLength);
    // Through fractions and a grid step off the beat, to rest on -60 at beat
    // 224: the integer it was, in the file the fixture's patch makes.
    ASSERT_TRUE(edits.beginDrag(kPhaseCMotion, 1).ok);
    for (const float value : {-75.5f, -42.25f, -61.0f}) {
        ASSERT_TRUE(edits.dragTo(beat224 + 0.02, value).ok);
        EXPECT_NE(readText(schedule.string()).find("beats(224.04167f), "), std::string::npos);
    }
    ASSERT_TRUE(edits.dragTo(beat224, -60.0f).ok);
    edits.endDrag();
    EXPECT_EQ(readText(schedule.string()), readText(CHANGED_SCHEDULE));

    // A drag that comes back to where it started leaves the file and the
    // history as they were.
    const std::string before = readText(schedule.string());
    ASSERT_TRUE(edits.beginDrag(kPhaseCMotion, 1).ok);
    ASSERT_TRUE(edits.dragTo(beat224 + 0.5, -10.0f).ok);
    ASSERT_TRUE(edits.dragTo(beat224, -60.0f).ok);
    edits.endDrag();
    EXPECT_EQ(readText(schedule.string()), before);
    ASSERT_TRUE(edits.undo().ok);
    EXPECT_EQ(readText(schedule.string()), original);
    EXPECT_FALSE(edits.canUndo());
}

TEST_F(KeyEditsOnACopy, AFileChangedOnDiskIsNotWrittenOverButReadAgain) {
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    KeyChange value;
    value.setValue = true;
    value.value = 3.0f;
    ASSERT_TRUE(edits.changeKey(kTubesMotion, 0, value).ok);

    // Someone else's save: the lattice's key by hand.
    std::string theirs = readText(schedule.string());
    const size_t at = theirs.find("beats(224), -99,");
    ASSERT_NE(at, std::string::npos);
    theirs.replace(at, 16, "beats(224), -42,");
    saveText(schedule.string(), theirs);

    value.value = 4.0f;
    const KeyEditResult refused = edits.changeKey(kTubesMotion, 0, value);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("timeline/scene_schedule.cpp changed on disk"), std::string::npos)
        << refused.message;
    EXPECT_EQ(readText(schedule.string()), theirs) << "their save was written over";
    ASSERT_NE(edits.array(kPhaseCMotion), nullptr);
    EXPECT_EQ(edits.array(kPhaseCMotion)->keys[1].value.value, -42.0f) << "the file was not read again";
    EXPECT_FALSE(edits.canUndo()) << "an undo would write over their save";

    // Read again, it is edited as usual; a refresh sees the next save.
    EXPECT_TRUE(edits.changeKey(kTubesMotion, 0, value).ok);
    saveText(schedule.string(), original);
    EXPECT_TRUE(edits.refresh(report));
    EXPECT_NE(report.find("changed on disk"), std::string::npos) << report;
    EXPECT_FALSE(edits.refresh(report));
    EXPECT_EQ(differingFrames(builtInScheduleCode(), edits.trackEdits(), builtInScheduleCode(), TrackEdits{}).frames, 0);
}

TEST_F(KeyEditsOnACopy, ADragDoesNotStartOnANameAndSaysWhereItIsDefined) {
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    struct Case {
        TrackName track;
        int key;
        std::string expected;  // "" when the drag starts
    };
    const Case cases[] = {
        {kTubesSceneControl, 1,
         "the name titleRiseBeat, defined at timeline/sections.h:" +
             std::to_string(lineOf(tree / "timeline/sections.h", "constexpr int titleRiseBeat"))},
        {kTubesSceneControl, 3,
         "the name endKeyTime, defined at timeline/keyframe_track.h:" +
             std::to_string(lineOf(tree / "timeline/keyframe_track.h", "constexpr float endKeyTime"))},
        {kTubesSceneControl, 2, ""},
        {{"updateTubesScene", "noSuchArray"}, 0, "no key array updateTubesScene's noSuchArray"},
    };
    for (const Case& c : cases) {
        const KeyEditResult result = edits.beginDrag(c.track, c.key);
        edits.endDrag();
        if (c.expected.empty()) {
            EXPECT_TRUE(result.ok) << result.message;
        } else {
            EXPECT_FALSE(result.ok) << c.expected;
            EXPECT_NE(result.message.find(c.expected), std::string::npos) << result.message;
        }
    }
    EXPECT_EQ(readText(schedule.string()), original);
    EXPECT_FALSE(edits.canUndo());
}

TEST_F(KeyEditsOnACopy, AnEditWritesThroughASymlinkToItsTarget) {
    const fs::path elsewhere = tree / "elsewhere.cpp";
    fs::rename(schedule, elsewhere);
    fs::create_symlink("../elsewhere.cpp", schedule);
    KeyEdits edits(tree.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    KeyChange value;
    value.setValue = true;
    value.value = 2.5f;
    ASSERT_TRUE(edits.changeKey(kTubesMotion, 0, value).ok);
    EXPECT_TRUE(fs::is_symlink(schedule));
    EXPECT_NE(readText(elsewhere.string()), original);
    ASSERT_TRUE(edits.undo().ok);
    EXPECT_TRUE(fs::is_symlink(schedule));
    EXPECT_EQ(readText(elsewhere.string()), original);
}

}  // namespace

// The studio's lanes: every curve is what the timeline says when it is
// stepped to that frame as a seek steps it, and the keys marked on a lane are
// those of the tracks that drive it, where they drive it.

#include "studio/strip/lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "studio/edit/key_edits.h"
#include "timeline/production_clock.h"

namespace {

// The same float, NaN included (a parameter no scene has written yet).
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

bool hasKey(const LaneCurve& curve, double seconds) {
    return std::any_of(curve.keyTimes.begin(), curve.keyTimes.end(),
                       [&](double key) { return std::fabs(key - seconds) < 1e-4; });
}

const Lanes& productionLanes() {
    static const Lanes lanes = [] {
        Lanes sampled;
        sampled.resample();
        return sampled;
    }();
    return lanes;
}

TEST(Lanes, EveryLaneHoldsTheTimelineSteppedToThatFrame) {
    const Lanes& lanes = productionLanes();
    ASSERT_TRUE(lanes.sampled());
    EXPECT_EQ(laneFrameCount(), 9401);
    // The start, the frames either side of section starts and of the
    // lattice's camera cuts, the seek tests' moment and the end.
    const long frames[] = {0, 1, 1536, 1537, 1944, 1945, 4608, 4609, 4992, 5760, 5761, 6144, 6145, 6913, 9400};
    for (long frame : frames) {
        Timeline direct;
        direct.initTimeline();
        direct.runTimelineTo(frameTime(frame, seekFramesPerSecond), static_cast<float>(seekFramesPerSecond));
        for (int lane = 0; lane < drivenValueCount; ++lane) {
            EXPECT_TRUE(sameFloat(lanes.curve(lane).values[static_cast<size_t>(frame)], drivenValueOf(direct, lane)))
                << drivenValueName(lane) << " at frame " << frame;
        }
        // And by the fields themselves, so that a lane cannot read the wrong one.
        const auto at = [&](int lane) { return lanes.curve(lane).values[static_cast<size_t>(frame)]; };
        EXPECT_TRUE(sameFloat(at(drivenValueIndex(&SceneParameters::sceneFade)), direct.sceneParameters.sceneFade));
        EXPECT_TRUE(sameFloat(at(drivenValueIndex(&SceneParameters::particleControl3)),
                              direct.sceneParameters.particleControl3));
        EXPECT_TRUE(
            sameFloat(at(drivenValueIndex(DrivenPoint::spritePosition, 'z')), direct.sceneParameters.spritePosition.z));
        EXPECT_TRUE(sameFloat(at(drivenValueIndex(DrivenPoint::cameraPosition, 'x')), direct.camera.position.x));
        EXPECT_TRUE(sameFloat(at(drivenValueIndex(DrivenPoint::cameraTarget, 'y')),
                              direct.camera.position.y + direct.cameraDirection.y));
    }
    for (int i = 0; i < namedSceneParameterCount; ++i) EXPECT_STREQ(drivenValueName(i), namedSceneParameters[i].name);
}

TEST(Lanes, KeysAreMarkedOnTheLanesTheirTrackDrivesWhereItDrivesThem) {
    const Lanes& lanes = productionLanes();
    struct Case {
        int lane;
        double seconds;
        bool marked;
    };
    const int sceneFade = drivenValueIndex(&SceneParameters::sceneFade);
    const int sceneControl = drivenValueIndex(&SceneParameters::sceneControl);
    const int motion = drivenValueIndex(&SceneParameters::motionValue);
    const int eyeY = drivenValueIndex(DrivenPoint::cameraPosition, 'y');
    const int targetY = drivenValueIndex(DrivenPoint::cameraTarget, 'y');
    const int targetZ = drivenValueIndex(DrivenPoint::cameraTarget, 'z');
    const int spriteX = drivenValueIndex(DrivenPoint::spritePosition, 'x');
    const Case cases[] = {
        {sceneFade, 16.0, true},                                      // the tube flight's fade-in
        {sceneFade, 30.72, true},                                     // the picture's first key, on its start beat
        {sceneFade, 33.6, true},        {sceneControl, 26.88, true},  // the title's rise
        {sceneControl, 69.12, false},                           // the spheres' second key lies after their section
        {motion, 92.16, true},                                  // the lattice's phase c and d tracks
        {motion, 115.2, true},          {eyeY, 92.16, true},    // phases c, d and g move the eye
        {eyeY, 130.56, true},           {eyeY, 122.88, false},  // phase f moves the target, not the eye
        {targetY, 122.88, true},        {targetY, 92.16, false},
        {targetZ, 53.76, true},   // the spheres look along their motion track
        {spriteX, 145.92, true},  // the tunnel's sprite path
        {sceneFade, endKeyTime, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasKey(lanes.curve(c.lane), c.seconds), c.marked) << drivenValueName(c.lane) << " at " << c.seconds;
    }
    // A value no track drives has no keys.
    EXPECT_TRUE(lanes.curve(drivenValueIndex(&SceneParameters::fstop)).keyTimes.empty());
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        const std::vector<double>& keys = lanes.curve(lane).keyTimes;
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << drivenValueName(lane);
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << drivenValueName(lane);
    }
}

// Timeline code as a live module would bring it: the linked schedule, with
// fstop driven by a track of its own from 1 s to 2 s and written as the
// frame's time.
void initialise(Timeline& timeline) { timeline.initTimeline(); }
void updateWithAnFstopTrack(Timeline& timeline, float t) {
    timeline.updateTimeline(t);
    if (t >= 1.0f && t <= 2.0f) {
        const float keys[] = {0.5f, 0, 1.0f, 0, 2.0f, 1, 3.0f, 1, endKeyTime, 1};
        timeline.trackHook.call(timeline.trackHook.context, drives(&SceneParameters::fstop), keys, 5);
    }
    timeline.sceneParameters.fstop = t;
}

TEST(Lanes, ResampleStepsTheCodeItIsGivenAndMarksOnlyTheKeysWhereTheTrackDrives) {
    Lanes lanes;
    lanes.resample();
    const int before = lanes.generation();
    ScheduleCode code = builtInScheduleCode();
    code.init = initialise;
    code.update = updateWithAnFstopTrack;
    lanes.resample(code);
    EXPECT_EQ(lanes.generation(), before + 1);

    const LaneCurve& fstop = lanes.curve(drivenValueIndex(&SceneParameters::fstop));
    for (long frame : {0L, 77L, 9400L}) {
        EXPECT_EQ(fstop.values[static_cast<size_t>(frame)], frameTime(frame, seekFramesPerSecond));
    }
    EXPECT_EQ(fstop.lowest, 0.0f);
    EXPECT_EQ(fstop.highest, frameTime(9400, seekFramesPerSecond));
    // Keys at 0.5 s and 3 s lie outside the frames the track drives.
    EXPECT_EQ(fstop.keyTimes, (std::vector<double>{1.0, 2.0}));
}

}  // namespace

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const LaneKey* findKey(const LaneCurve& curve, const std::string& function, const std::string& array, int index) {
    for (const LaneKey& key : curve.keys) {
        if (key.function == function && key.array == array && key.index == index) return &key;
    }
    return nullptr;
}

}  // namespace

// Every mark on a lane names the key array of the schedule's source it
// comes from and its place there (the studio edits the key a mark stands
// for), and the stretches the tracks drive name them too.
TEST(Lanes, EachKeyNamesItsArrayAndItsPlaceInTheSchedulesSource) {
    Lanes lanes;
    lanes.resample();
    const std::string file = "timeline/scene_schedule.cpp";
    const KeySource source = parseKeySource(SOURCE_DIR, file, fileText(std::string(SOURCE_DIR) + "/" + file));
    size_t named = 0;
    for (int lane = 0; lane < drivenValueCount; ++lane) {
        const LaneCurve& curve = lanes.curve(lane);
        for (const LaneKey& key : curve.keys) {
            const KeyArray* array = source.find(key.function, key.array);
            ASSERT_NE(array, nullptr) << drivenValueName(lane) << ": " << key.function << "'s " << key.array;
            std::vector<float> keys;
            ASSERT_TRUE(evaluateKeys(*array, productionBeatLength, keys));
            ASSERT_LT(static_cast<size_t>(key.index) * 2, keys.size());
            EXPECT_EQ(keys[static_cast<size_t>(key.index) * 2], static_cast<float>(key.time))
                << key.function << "'s " << key.array << " key " << key.index;
            EXPECT_TRUE(std::binary_search(curve.keyTimes.begin(), curve.keyTimes.end(), key.time));
            ++named;
        }
        EXPECT_EQ(curve.keys.empty(), curve.keyTimes.empty()) << drivenValueName(lane);
        for (const LaneDriver& driver : curve.drivers) {
            EXPECT_NE(source.find(driver.function, driver.array), nullptr) << driver.function << "'s " << driver.array;
        }
    }
    EXPECT_GT(named, 50u);  // the lanes hold keys of every scene
}

// Sampled with keys edited by hand, a lane shows the edited key where the
// edit put it, under the same name and place.
TEST(Lanes, AKeyEditedByHandShowsWhereTheEditPutIt) {
    namespace fs = std::filesystem;
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("lanes-edits-" + std::to_string(random()));
    for (const char* folder : {"timeline", "core", "assets"}) {
        fs::create_directories(root / folder);
        fs::copy(fs::path(SOURCE_DIR) / folder, root / folder, fs::copy_options::recursive);
    }
    KeyEdits edits(root.string());
    std::string report;
    ASSERT_TRUE(edits.load(report)) << report;
    Lanes lanes;
    lanes.resample();
    // A key between two keys of its own track on the sceneFade lane.
    const LaneCurve& before = lanes.curve(drivenValueIndex(&SceneParameters::sceneFade));
    const LaneKey* moved = nullptr;
    const LaneKey* next = nullptr;
    for (const LaneKey& key : before.keys) {
        next = key.index > 0 ? findKey(before, key.function, key.array, key.index + 1) : nullptr;
        if (next != nullptr && next->time - key.time > 0.1) {
            moved = &key;
            break;
        }
    }
    ASSERT_NE(moved, nullptr);
    const LaneKey original = *moved;
    KeyChange change;
    change.setTime = true;
    change.seconds = (original.time + next->time) / 2.0;
    const KeyEditResult result =
        edits.changeKey(TrackName{original.function.c_str(), original.array.c_str()}, original.index, change);
    ASSERT_TRUE(result.ok) << result.message;

    lanes.resample(builtInScheduleCode(), edits.trackEdits());
    const LaneCurve& after = lanes.curve(drivenValueIndex(&SceneParameters::sceneFade));
    const LaneKey* shown = findKey(after, original.function, original.array, original.index);
    ASSERT_NE(shown, nullptr);
    std::vector<float> keys;
    ASSERT_TRUE(evaluateKeys(*edits.array(TrackName{original.function.c_str(), original.array.c_str()}),
                             productionBeatLength, keys));
    EXPECT_EQ(static_cast<float>(shown->time), keys[static_cast<size_t>(original.index) * 2]);
    EXPECT_NE(shown->time, original.time);
    EXPECT_NEAR(shown->time, change.seconds, 1e-3);
    fs::remove_all(root);
}

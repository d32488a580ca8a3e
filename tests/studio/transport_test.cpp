// The studio's transport: where each key and the strip lands, beat and bar
// counting, and the loop range.

#include <gtest/gtest.h>

#include <cmath>

#include "studio/transport/transport.h"
#include "timeline/timeline.h"

namespace {


enum class Action { beatRight, beatLeft, barRight, barLeft, nextSection, previousSection };

void apply(Transport& transport, Action action) {
    switch (action) {
        case Action::beatRight: transport.stepBeats(1); break;
        case Action::beatLeft: transport.stepBeats(-1); break;
        case Action::barRight: transport.stepBars(1); break;
        case Action::barLeft: transport.stepBars(-1); break;
        case Action::nextSection: transport.nextSection(); break;
        case Action::previousSection: transport.previousSection(); break;
    }
}

// A transport standing at `seconds` as playback leaves it (off the grid).
Transport playedTo(double seconds) {
    Transport transport;
    transport.setPlaying(true);
    transport.advance(seconds);
    transport.setPlaying(false);
    transport.takeJump();
    return transport;
}

TEST(Transport, StepsLandOnBeatAndBarStarts) {
    struct Case {
        double from;  // seconds
        Action action;
        long expectedFrame;  // on the 50 fps grid, 24 frames a beat
    };
    const Case cases[] = {
        {0.0, Action::beatRight, 24},
        {0.0, Action::beatLeft, 0},          // nothing before the start
        {0.96, Action::beatRight, 72},       // on beat 2: to its neighbours
        {0.96, Action::beatLeft, 24},
        {1.0, Action::beatRight, 72},        // between beats 2 and 3
        {1.0, Action::beatLeft, 48},
        {0.0, Action::barRight, 96},
        {1.0, Action::barRight, 96},         // inside the first bar
        {1.0, Action::barLeft, 0},
        {1.92, Action::barLeft, 0},          // on bar 2
        {99.84, Action::barRight, 5088},
        {187.9, Action::beatRight, 9400},    // held at the end
        {187.9, Action::barRight, 9400},
    };
    for (const Case& c : cases) {
        Transport transport = playedTo(c.from);
        apply(transport, c.action);
        EXPECT_DOUBLE_EQ(transport.position(), static_cast<double>(c.expectedFrame) / seekFramesPerSecond)
            << "from " << c.from << " s, action " << static_cast<int>(c.action);
        EXPECT_TRUE(transport.takeJump());
        EXPECT_FALSE(transport.takeJump()) << "a jump is reported once";
    }
}

TEST(Transport, FiftyTwoBarsFromHomeIsTheCaptureFrameInTheLattice) {
    Transport transport = playedTo(37.0);
    transport.seekToFrame(0);
    for (int i = 0; i < 52; ++i) transport.stepBars(1);
    // Exactly the time a 50 fps capture gives its frame 4992, and the
    // timeline's own beat 208.
    EXPECT_EQ(transport.frameTime(), static_cast<float>(4992 / 50.0));
    EXPECT_EQ(transport.frameTime(), 208.0f * productionBeatLength);
    EXPECT_EQ(chooseScene(transport.frameTime(), productionBeatLength), static_cast<int>(Scene::lattice));
}

TEST(Transport, SectionStartsAreTheFirstFramesOfTheirScenes) {
    for (const SceneSection& section : sceneSections) {
        const long frame = sceneStartFrame(section.scene);
        EXPECT_EQ(chooseScene(seekFrameTime(frame), productionBeatLength), static_cast<int>(section.scene));
        if (frame > 0) {
            EXPECT_NE(chooseScene(seekFrameTime(frame - 1), productionBeatLength), static_cast<int>(section.scene))
                << "the frame before shows the scene before";
        }
    }
    EXPECT_EQ(sceneStartFrame(Scene::tubes), 0);
    EXPECT_EQ(sceneStartFrame(Scene::picture), 64 * 24 + 1);  // the threshold is strict
}

TEST(Transport, SectionJumpsWalkTheSchedule) {
    struct Case {
        double from;
        Action action;
        Scene expected;
    };
    const Case cases[] = {
        {0.0, Action::nextSection, Scene::picture},
        {30.0, Action::nextSection, Scene::picture},
        {100.0, Action::nextSection, Scene::tunnel},
        {100.0, Action::previousSection, Scene::lattice},   // inside: to its own start
        {62.0, Action::previousSection, Scene::metaballs},  // 62 s is 0.08 s into the metaballs
        {10.0, Action::previousSection, Scene::tubes},
    };
    for (const Case& c : cases) {
        Transport transport = playedTo(c.from);
        apply(transport, c.action);
        EXPECT_DOUBLE_EQ(transport.position(),
                         static_cast<double>(sceneStartFrame(c.expected)) / seekFramesPerSecond)
            << "from " << c.from << " s";
    }
    // Nothing after the last section: the position stays, nothing to replay.
    Transport last = playedTo(170.0);
    last.nextSection();
    EXPECT_DOUBLE_EQ(last.position(), 170.0);
    EXPECT_FALSE(last.takeJump());

    // From a section's own start, back goes to the section before.
    Transport transport;
    transport.jumpToScene(Scene::lattice);
    transport.previousSection();
    EXPECT_EQ(chooseScene(transport.frameTime(), productionBeatLength), static_cast<int>(Scene::metaballs));
}

TEST(Transport, BeatAndBarCounting) {
    struct Case {
        double seconds;
        int bar, beat;
    };
    const Case cases[] = {
        {0.0, 1, 1}, {0.47, 1, 1}, {0.48, 1, 2}, {1.44, 1, 4}, {1.92, 2, 1},
        {99.84, 53, 1}, {static_cast<double>(208.0f * productionBeatLength), 53, 1},  // a float time a hair off
        {187.9, 98, 4},
    };
    for (const Case& c : cases) {
        const BarBeat counted = barBeatAt(c.seconds);
        EXPECT_EQ(counted.bar, c.bar) << c.seconds << " s";
        EXPECT_EQ(counted.beat, c.beat) << c.seconds << " s";
    }
}

TEST(Transport, LoopRangeRepeatsAndPlaybackHoldsAtTheEnd) {
    Transport transport;
    transport.seekTo(10.0);
    transport.markIn();
    transport.seekTo(12.0);
    transport.markOut();
    ASSERT_TRUE(transport.loop().set);
    transport.seekTo(11.5);
    transport.takeJump();
    transport.setPlaying(true);
    transport.advance(0.4);
    EXPECT_NEAR(transport.position(), 11.9, 1e-9);
    EXPECT_FALSE(transport.takeJump());
    transport.advance(0.2);  // past the out point: back to the in point
    EXPECT_DOUBLE_EQ(transport.position(), 10.0);
    EXPECT_TRUE(transport.takeJump());

    transport.clearLoop();
    transport.advance(2.5);
    EXPECT_NEAR(transport.position(), 12.5, 1e-9) << "no loop: plays on";

    // An out point before the in point makes no range.
    transport.seekTo(20.0);
    transport.markIn();
    transport.seekTo(15.0);
    transport.markOut();
    EXPECT_FALSE(transport.loop().set);

    transport.seekTo(187.0);
    transport.setPlaying(true);
    transport.advance(5.0);
    EXPECT_DOUBLE_EQ(transport.position(), productionEndTime);
    EXPECT_FALSE(transport.playing());
    transport.setPlaying(true);  // playing again from the end starts over
    EXPECT_DOUBLE_EQ(transport.position(), 0.0);
    EXPECT_TRUE(transport.takeJump());

    transport.setPlaying(false);
    transport.advance(3.0);
    EXPECT_DOUBLE_EQ(transport.position(), 0.0) << "paused: time stands";
}

}  // namespace

// Where a dragged key lands: on the seek grid, or on whole beats, and never
// on or past its neighbours.

#include <gtest/gtest.h>

#include <cmath>

#include "studio/edit/lane_key_editor.h"

namespace {

TEST(LaneKeyEditor, ADraggedTimeSnapsToTheGridOrToWholeBeats) {
    struct Case {
        double seconds;
        bool wholeBeats;
        long frame;
    } cases[] = {
        {1.0, false, 50},          // on the grid already
        {1.009, false, 50},        // the nearest fiftieth
        {1.011, false, 51},
        {0.0, false, 0},
        {1.0, true, 48},           // 50 frames: the beat at 48, not the one at 72
        {0.8, true, 48},           // 40 frames: the beat at 48, not the one at 24
        {0.2, true, 0},            // 10 frames: the start
        {0.24, true, 24},          // half a beat rounds up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snappedKeyFrame(c.seconds, c.wholeBeats), c.frame) << c.seconds << (c.wholeBeats ? " whole" : "");
    }
}

TEST(LaneKeyEditor, ADraggedKeyStopsAGridStepShortOfItsNeighbours) {
    const float none = -INFINITY;
    struct Case {
        const char* what;
        long frame;
        float before, after;
        bool moves;
        long landed;
    } cases[] = {
        {"between them", 70, 1.0f, 2.0f, true, 70},
        {"onto the key before", 50, 1.0f, 2.0f, true, 51},
        {"past the key before", 10, 1.0f, 2.0f, true, 51},
        {"onto the key after", 100, 1.0f, 2.0f, true, 99},
        {"past the key after", 400, 1.0f, 2.0f, true, 99},
        {"before 0 with no key before", -5, none, 0.5f, true, 0},
        {"neighbours between grid frames", 70, 1.005f, 1.995f, true, 70},
        {"no grid frame between them", 50, 1.0f, 1.02f, false, 50},
    };
    for (const Case& c : cases) {
        long frame = c.frame;
        EXPECT_EQ(clampKeyFrame(frame, c.before, c.after), c.moves) << c.what;
        EXPECT_EQ(frame, c.landed) << c.what;
    }
}

}  // namespace

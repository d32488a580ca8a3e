#include <gtest/gtest.h>

#include <cmath>

#include "timeline/keyframe_track.h"

namespace {

TEST(KeyframeTrack, WorkedExampleMidSegment) {
    // Keys used 0, 0, 1, end with values (0, 0, 1, 1), weights
    // (-0.0625, 0.5625, 0.5625, -0.0625).
    const float keys[] = {0, 0, 1, 1, endKeyTime, 1};
    EXPECT_FLOAT_EQ(evaluateTrack1(keys, 0.5f), 0.5f);
}

TEST(KeyframeTrack, PassesThroughEveryKeyExactly) {
    const float keys[] = {0, 3, 2, -1, 5, 7, 9, 0.25f, endKeyTime, 0.25f};
    struct Case {
        float t, value;
    };
    const Case cases[] = {{2, -1}, {5, 7}, {9, 0.25f}};
    for (const Case& c : cases) EXPECT_EQ(evaluateTrack1(keys, c.t), c.value) << "t = " << c.t;
}

TEST(KeyframeTrack, AtOrBeforeTheFirstKeyHoldsItsValue) {
    const float keys[] = {10, 4, 20, 8, endKeyTime, 8};
    EXPECT_EQ(evaluateTrack1(keys, 10.0f), 4.0f);
    EXPECT_EQ(evaluateTrack1(keys, -3.0f), 4.0f);
    // Just after the first key the curve starts from the same value.
    EXPECT_NEAR(evaluateTrack1(keys, 10.0001f), 4.0f, 1e-3f);
}

TEST(KeyframeTrack, DipsBelowEqualKeysBeforeARise) {
    // Two keys of 0 followed by a 1: the curve bulges to -2/27 at u = 2/3.
    const float keys[] = {0, 0, 3, 0, 6, 1, endKeyTime, 1};
    EXPECT_NEAR(evaluateTrack1(keys, 2.0f), -2.0f / 27.0f, 1e-6f);
    EXPECT_LT(evaluateTrack1(keys, 1.0f), 0.0f);
}

TEST(KeyframeTrack, EndKeyShapesTheLastSegment) {
    // count 3: the first segment uses keys 0, 0, 1 and 2, so the end key's
    // value reaches into it.
    const float flat[] = {0, 0, 1, 0, endKeyTime, 0};
    const float rising[] = {0, 0, 1, 0, endKeyTime, 1};
    EXPECT_EQ(evaluateTrack1(flat, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(evaluateTrack1(rising, 0.5f), -0.0625f);
}

TEST(KeyframeTrack, TangentsAreNotScaledBySegmentLength) {
    // Keys used 0, 0, 1, 2 with values (0, 0, 1, 2): in parameter space the
    // result is 0.4375 however long the next segment is. A spline that scaled
    // its tangents by the segment durations would give another value here.
    const float evenSegments[] = {0, 0, 1, 1, 2, 2, endKeyTime, 2};
    const float unevenSegments[] = {0, 0, 1, 1, 101, 2, endKeyTime, 2};
    EXPECT_FLOAT_EQ(evaluateTrack1(evenSegments, 0.5f), 0.4375f);
    EXPECT_FLOAT_EQ(evaluateTrack1(unevenSegments, 0.5f), 0.4375f);
}

TEST(KeyframeTrack, SeveralValuesPerKeyUseTheirOwnStride) {
    // dims = 2: the second channel is twice the first at every key.
    const float keys[] = {0, 1, 2, 1, 5, 10, 3, 0, 0, endKeyTime, 0, 0};
    float out[2] = {123.0f, 456.0f};  // overwritten, not accumulated into
    evaluateTrack(keys, 4, 2, 1.7f, out);
    float single[1] = {0};
    const float firstChannel[] = {0, 1, 1, 5, 3, 0, endKeyTime, 0};
    evaluateTrack(firstChannel, 4, 1, 1.7f, single);
    EXPECT_FLOAT_EQ(out[0], single[0]);
    EXPECT_FLOAT_EQ(out[1], 2.0f * single[0]);
}

TEST(KeyframeTrack, TimeBeyondTheEndKeyStaysInsideTheTrack) {
    const float keys[] = {0, 0, 1, 1, endKeyTime, 1};
    EXPECT_TRUE(std::isfinite(evaluateTrack1(keys, 2.0f * endKeyTime)));
}

}  // namespace

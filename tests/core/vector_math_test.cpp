/*
 * Checks the Vec3 helpers on inputs whose float results are exact, so most comparisons are exact
 * rather than approximate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/vector_math.h"

namespace {

TEST(VectorMath, CrossFollowsTheRightHandRule) {
    struct Case {
        Vec3 a, b, expected;
    };
    // The last case traced: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases) {
        const Vec3 r = cross(c.a, c.b);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.z, c.expected.z);
    }
}

TEST(VectorMath, DotAndLength) {
    // 1*4 - 2*5 + 3*6 = 12; the lengths use the 3-4-5 and 2-3-6-7 triples, whose square roots are
    // exact.
    EXPECT_EQ(dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_EQ(length({3, 4, 0}), 5.0f);
    EXPECT_EQ(length({2, 3, 6}), 7.0f);
    EXPECT_EQ(length({0, 0, 0}), 0.0f);
}

TEST(VectorMath, NormalizeMultipliesByOneReciprocal) {
    // 1/41 * 41 rounds to just below 1 in single precision, where a division
    // would give exactly 1: the reciprocal is formed once and multiplied in.
    const Vec3 n = normalize({41.0f, 0.0f, 0.0f});
    EXPECT_EQ(n.x, 0.99999994f);
    EXPECT_EQ(n.y, 0.0f);

    const Vec3 m = normalize({0.0f, -3.0f, 4.0f});
    EXPECT_FLOAT_EQ(m.y, -0.6f);
    EXPECT_FLOAT_EQ(m.z, 0.8f);
}

// Pins that normalising a zero vector yields a non-finite x rather than some fallback value.
TEST(VectorMath, NormalizeOfZeroIsNotFinite) {
    const Vec3 n = normalize({0, 0, 0});
    EXPECT_FALSE(std::isfinite(n.x));
}

}  // namespace

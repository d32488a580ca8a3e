#include <gtest/gtest.h>

#include "effects/particle_system.h"

namespace {

TEST(ParticleRandom, FirstValuesAndFirstParticle) {
    ParticleSystem particles(nullptr);
    EXPECT_FLOAT_EQ(particles.nextRandom(), 0.2499392f);
    EXPECT_EQ(particles.randomState, 0xCED7FB8Du);

    // The first particle is accepted on its first draw.
    ParticleSystem fresh(nullptr);
    const float x = 2.0f * fresh.nextRandom() - 1.0f, y = 2.0f * fresh.nextRandom() - 1.0f;
    const float z = 2.0f * fresh.nextRandom() - 1.0f;
    EXPECT_FLOAT_EQ(x, -0.5001216f);
    EXPECT_FLOAT_EQ(y, -0.5360610f);
    EXPECT_FLOAT_EQ(z, -0.6488118f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 3.39971f, 1e-4f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 5.64502f, 1e-4f);
    EXPECT_NEAR(10.0f * fresh.nextRandom(), 1.15976f, 1e-4f);

    // Always in [0, 1).
    for (int i = 0; i < 100000; ++i) {
        const float v = fresh.nextRandom();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace

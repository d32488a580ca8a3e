#include <gtest/gtest.h>

#include "effects/particle_system.h"

namespace {

// The generator alone; the particles it makes are read back from GL in
// particle_arrays_test.cpp.
TEST(ParticleRandom, FirstValueAndRange) {
    ParticleSystem particles(nullptr);
    EXPECT_FLOAT_EQ(particles.nextRandom(), 0.2499392f);
    EXPECT_EQ(particles.randomState, 0xCED7FB8Du);

    // Always in [0, 1).
    for (int i = 0; i < 100000; ++i) {
        const float v = particles.nextRandom();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

}  // namespace

// The particle arrays as buildParticles leaves them in GL, read back: every
// point drawn inside the unit ball from the system's one random stream.

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/particle_system.h"
#include "platform/window.h"
#include "support/gl_test_harness.h"

namespace {

// One particle as the vertex layout stores it: 24 bytes.
struct Particle {
    float position[3];
    float colour[3];
};
static_assert(sizeof(Particle) == 24, "the stored layout");

// The whole of a vertex buffer, read back.
std::vector<Particle> bufferContents(GLuint buffer) {
    auto getBufferParameter =
        reinterpret_cast<PFNGLGETBUFFERPARAMETERIVPROC>(platform::glProcAddress("glGetBufferParameteriv"));
    auto getBufferData = reinterpret_cast<PFNGLGETBUFFERSUBDATAPROC>(platform::glProcAddress("glGetBufferSubData"));
    GLTest::gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint bytes = 0;
    getBufferParameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<Particle> particles(size_t(bytes) / sizeof(Particle));
    getBufferData(GL_ARRAY_BUFFER, 0, GLsizeiptr(particles.size() * sizeof(Particle)), particles.data());
    GLTest::gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    return particles;
}

float squaredLength(const float p[3]) { return p[0] * p[0] + p[1] * p[1] + p[2] * p[2]; }

using ParticleArrays = GLTest;

TEST_F(ParticleArrays, EveryPointIsDrawnUntilItLiesInTheUnitBall) {
    ParticleSystem particles(platform::glProcAddress);
    particles.buildParticles();
    const std::vector<Particle> large = bufferContents(particles.vertexBuffers[0]);
    const std::vector<Particle> small = bufferContents(particles.vertexBuffers[1]);
    ASSERT_EQ(large.size(), 10000u);
    ASSERT_EQ(small.size(), 500u);

    // The generator's first three values, 0.2499392, 0.2319695 and
    // 0.1755941, make a point inside the ball: the first particle is
    // accepted on its first draw, and its colour is the next three values.
    const Particle& first = large[0];
    EXPECT_FLOAT_EQ(first.position[0], -0.5001216f);
    EXPECT_FLOAT_EQ(first.position[1], -0.5360610f);
    EXPECT_FLOAT_EQ(first.position[2], -0.6488118f);
    EXPECT_NEAR(first.colour[0], 3.39971f, 1e-4f);
    EXPECT_NEAR(first.colour[1], 5.64502f, 1e-4f);
    EXPECT_NEAR(first.colour[2], 1.15976f, 1e-4f);

    // Every particle against the rule, replayed on a fresh generator: three
    // values for a point, all three drawn again while the point lies outside
    // the ball, then three for the colour; array 0 first, then array 1.
    // About half the particles take more than one draw (1 - pi / 6 of the
    // cube lies outside the ball).
    ParticleSystem stream(nullptr);
    const auto value = [&stream] { return stream.nextRandom(); };
    int mismatches = 0, outside = 0, colourOutOfRange = 0, withinHalf = 0;
    std::vector<Particle> all = large;
    all.insert(all.end(), small.begin(), small.end());
    for (size_t i = 0; i < all.size(); ++i) {
        Particle expected;
        do {
            for (float& c : expected.position) c = 2.0f * value() - 1.0f;
        } while (squaredLength(expected.position) > 1.0f);
        for (float& c : expected.colour) c = 10.0f * value();
        if (std::memcmp(&expected, &all[i], sizeof expected) != 0 && ++mismatches <= 3) {
            ADD_FAILURE() << "particle " << i << " at (" << all[i].position[0] << ", " << all[i].position[1] << ", "
                          << all[i].position[2] << "), drawn at (" << expected.position[0] << ", "
                          << expected.position[1] << ", " << expected.position[2] << ")";
        }
        outside += squaredLength(all[i].position) > 1.0f;
        for (float c : all[i].colour) colourOutOfRange += c < 0.0f || c >= 10.0f;
        withinHalf += squaredLength(all[i].position) < 0.25f;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(outside, 0) << "points outside the unit ball";
    EXPECT_EQ(colourOutOfRange, 0) << "colour values outside [0, 10)";
    // The generator was used for the particles and nothing else.
    EXPECT_EQ(particles.randomState, stream.randomState);
    // Uniform in the ball: an eighth of the points within half its radius
    // (1312 of 10 500 expected; the spread is about 34).
    EXPECT_NEAR(withinHalf, 10500 / 8, 200);
}

}  // namespace

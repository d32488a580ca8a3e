// The tubes' noise read from the corner texture: what the texture holds, and
// that the read gives what the sampler's bilinear filter gives.

#include "scenes/noise_corners.h"

#include <cstdint>
#include <random>
#include <vector>

#include "gl/uniforms.h"
#include "support/gl_test_harness.h"
#include "test_shaders.h"

namespace {

constexpr int n = noiseCornersSize;

class NoiseCorners : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::mt19937 random(31);
        noise.resize(size_t(n) * n * 4);
        for (uint8_t& byte : noise) byte = uint8_t(random() & 255u);
        glGenTextures(1, &noiseTexture);
        glBindTexture(GL_TEXTURE_2D, noiseTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
        // As the noise target's texture: linear, repeating, one level.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    uint16_t redGreen(int x, int y) const {
        const size_t texel = (size_t(y & (n - 1)) * n + size_t(x & (n - 1))) * 4;
        return uint16_t(noise[texel] | (noise[texel + 1] << 8));
    }

    std::vector<uint8_t> noise;
    GLuint noiseTexture = 0;
};

TEST_F(NoiseCorners, EachTexelHoldsItsFourCornersWrapping) {
    GLuint corners = 0;
    updateNoiseCorners(noiseTexture, corners);
    ASSERT_NE(corners, 0u);
    std::vector<uint16_t> held(size_t(n) * n * 4);
    glBindTexture(GL_TEXTURE_2D, corners);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, held.data());
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint16_t* texel = &held[(size_t(y) * n + size_t(x)) * 4];
            ASSERT_EQ(texel[0], redGreen(x, y)) << x << ", " << y;
            ASSERT_EQ(texel[1], redGreen(x + 1, y)) << x << ", " << y;
            ASSERT_EQ(texel[2], redGreen(x, y + 1)) << x << ", " << y;
            ASSERT_EQ(texel[3], redGreen(x + 1, y + 1)) << x << ", " << y;
        }
    }

    // Made again (a resize, a new noise program), the same texture holds the new noise.
    const GLuint first = corners;
    noise[0] = uint8_t(noise[0] + 1);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
    updateNoiseCorners(noiseTexture, corners);
    EXPECT_EQ(corners, first);
    glBindTexture(GL_TEXTURE_2D, corners);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, held.data());
    const size_t last = (size_t(n - 1) * n + size_t(n - 1)) * 4;  // (255, 255): its upper-right corner is (0, 0)
    EXPECT_EQ(held[last + 3], redGreen(0, 0));
    EXPECT_EQ(held[0], redGreen(0, 0));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &corners);
}

TEST_F(NoiseCorners, ReadGivesTheSamplersBilinearFilter) {
    GLuint corners = 0;
    updateNoiseCorners(noiseTexture, corners);
    const ShaderProgram program = buildFullscreenProgram(noiseCornersProbeShader);
    GLuint texture = 0;
    constexpr int size = 128;
    const RenderTarget out = makeTarget(size, size, GL_RGBA32F, texture);
    // Steps that fall on texel centres and edges, steps of half the filter's
    // 1/256 of a texel (ties of its rounding, on both sides of 0), steps that
    // fall anywhere, and coordinates far from the origin on both sides.
    const struct {
        float originX, originY, spacing;
    } spreads[] = {{0.0f, 0.0f, 0.5f},
                   {-0.125f, -0.0625f, 1.0f / 512.0f},
                   {-40.3f, 17.9f, 0.173f},
                   {-3000.7f, -1234.2f, 7.31f},
                   {9876.5f, 321.1f, 0.0391f}};
    for (const auto& spread : spreads) {
        gl.glUseProgram(program);
        setUniform(gl, program, "origin", spread.originX, spread.originY);
        setUniform(gl, program, "spacing", spread.spacing);
        bindSampler(gl, program, "noiseTexture", 1, GL_TEXTURE_2D, noiseTexture);
        bindSampler(gl, program, "noiseCorners", 2, GL_TEXTURE_2D, corners);
        runPass(program, out);
        const std::vector<float> v = readPixels(out);
        int differing = 0;
        for (size_t i = 0; i < v.size(); i += 4) {
            if (v[i] != v[i + 2] || v[i + 1] != v[i + 3]) ++differing;
        }
        EXPECT_EQ(differing, 0) << "origin " << spread.originX << ", " << spread.originY;
    }
    glDeleteTextures(1, &corners);
}

}  // namespace

/*
 * Checks the full-screen pass helpers on a real GL context by drawing into float targets and
 * reading every pixel back. A program is built from a test shader with buildFullscreenProgram,
 * drawn into a target from makeTarget by runPass (or by drawScenePass or
 * PassHelper::drawFixedSizePass), and read back with readPixels to be compared with what that
 * shader must produce at each pixel. The scene pass test also checks the framebuffer and draw
 * buffers the pass leaves bound, and the fixed-size test checks that depth writes are still
 * enabled afterwards.
 */
#include <cstdlib>

#include "gl/fullscreen_pass.h"
#include "support/gl_test_harness.h"
#include "platform/window.h"
#include "test_shaders.h"

namespace {

using FullscreenPass = GLTest;

// Every pixel (x, y) of a w x h target must hold ((x + 0.5) / w, (y + 0.5) / h).
void expectTextureCoordinates(const std::vector<float>& pixels, int w, int h) {
    // Counts every wrong pixel but reports only the first five, so a pass that misses a whole
    // target fails once instead of flooding the log.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are packed bottom to top with four floats a pixel, so pixel (x, y) starts at (y
            // * w + x) * 4; for w = 37, pixel (0, 0) must hold 0.5 / 37, about 0.0135.
            const float* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Alpha must be exactly 1, while the coordinates get a 1e-6 tolerance for the
            // division.
            const bool ok = std::abs(p[0] - (x + 0.5f) / w) < 1e-6f && std::abs(p[1] - (y + 0.5f) / h) < 1e-6f &&
                            p[3] == 1.0f;
            if (!ok && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " = " << p[0] << "," << p[1];
        }
    }
    EXPECT_EQ(wrong, 0) << w << " x " << h;
}

TEST_F(FullscreenPass, WritesEveryPixelOfAnyTargetSize) {
    // The context's window is 64 x 64: targets smaller, larger, and odd.
    const ShaderProgram program = buildFullscreenProgram(textureCoordinateShader);
    // A 1 x 1 target must hold (0.5, 0.5) at its only pixel, and 320 x 7 is wider than the
    // 64-pixel window while being shorter than it.
    for (const auto& size : {std::make_pair(37, 23), std::make_pair(100, 80), std::make_pair(1, 1),
                             std::make_pair(320, 7)}) {
        GLuint texture = 0;
        const RenderTarget target = makeTarget(size.first, size.second, GL_RGBA32F, texture);
        runPass(program, target);
        expectTextureCoordinates(readPixels(target), size.first, size.second);
    }
}

TEST_F(FullscreenPass, ReadsItsInputAtTexelCentres) {
    const int w = 19, h = 11;
    std::vector<float> input(static_cast<size_t>(w) * h * 4);
    // A fixed seed keeps the input the same from run to run; each value is a multiple of 1/7 below
    // 143.
    std::srand(7);
    for (float& v : input) v = static_cast<float>(std::rand() % 1000) / 7.0f;
    const GLuint source = uploadFloatTexture(w, h, input);
    GLuint texture = 0;
    const RenderTarget target = makeTarget(w, h, GL_RGBA32F, texture);
    runPass(buildFullscreenProgram(copyTextureShader), target, source);
    // Exact equality holds only if each output pixel samples the centre of its own input texel; an
    // offset could mix in a neighbour's value.
    EXPECT_EQ(readPixels(target), input);
}

TEST_F(FullscreenPass, ScenePassWritesColourDepthAndABlackSun) {
    RenderTargets t;
    createRenderTargets(gl, 40, 30, t);
    const ShaderProgram program = buildFullscreenProgram(sceneStyleShader);
    gl.glUseProgram(program);
    gl.glUniform4f(gl.glGetUniformLocation(program, "colour"), 0.25f, 0.5f, 0.75f, 1.0f);
    gl.glUniform1f(gl.glGetUniformLocation(program, "depth"), 0.375f);
    drawScenePass(gl, t, triangle.vertexArray);

    // The target stays bound with both scene draw buffers, for the sprites.
    GLint bound = 0, first = 0, second = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_DRAW_BUFFER0, &first);
    glGetIntegerv(GL_DRAW_BUFFER1, &second);
    EXPECT_EQ(static_cast<GLuint>(bound), t.sceneTarget.framebuffer);
    EXPECT_EQ(first, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(second, GL_COLOR_ATTACHMENT3);

    const std::vector<float> colour = readPixels(t.sceneTarget, GL_COLOR_ATTACHMENT0);
    const std::vector<float> sun = readPixels(t.sceneTarget, GL_COLOR_ATTACHMENT3);
    for (size_t i = 0; i < colour.size(); i += 4) {
        ASSERT_EQ(colour[i], 0.25f);
        ASSERT_EQ(colour[i + 2], 0.75f);
        // The sun attachment's four channels must sum to zero at every pixel.
        ASSERT_EQ(sun[i] + sun[i + 1] + sun[i + 2] + sun[i + 3], 0.0f);
    }
    std::vector<float> depth(40 * 30);
    // glReadPixels reads from the bound read framebuffer, so the scene target is bound explicitly
    // before the depth read.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.sceneTarget.framebuffer);
    glReadPixels(0, 0, 40, 30, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    for (float d : depth) ASSERT_FLOAT_EQ(d, 0.375f);
}

TEST_F(FullscreenPass, FixedSizePassFillsTheWholeNoiseTarget) {
    // 256 x 256 is larger than the context's window; every texel still gets
    // written, with resolution 256 x 256.
    RenderTarget target;
    GLuint texture = 0;
    target = makeTarget(256, 256, GL_RGBA32F, texture);
    PassHelper helper;
    helper.load(platform::glProcAddress);
    helper.drawFixedSizePass(target, buildFullscreenProgram(textureCoordinateShader), GL_COLOR_ATTACHMENT0,
                             triangle.vertexArray);
    expectTextureCoordinates(readPixels(target), 256, 256);
    // The pass must leave depth writes enabled for whatever draws after it.
    GLint depthWrites = GL_FALSE;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
}

}  // namespace

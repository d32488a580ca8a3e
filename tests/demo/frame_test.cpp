// Whole frames of the real Demo at a small size.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "support/demo_gl_test.h"
#include "platform/window.h"
#include "demo/demo.h"
#include "demo/scene_table.h"
#include "effects/quad_renderer.h"
#include "timeline/timeline.h"

namespace {

constexpr int kWidth = 96, kHeight = 54;

class WholeFrame : public DemoGLTest<kWidth, kHeight> {
protected:
    // Object names are handed out in increasing order; the next free one of
    // each kind shows whether anything was created in between.
    struct NextNames {
        GLuint texture, buffer, vertexArray, framebuffer, program;
    };
    NextNames probe() {
        NextNames n{};
        glGenTextures(1, &n.texture);
        gl.glGenBuffers(1, &n.buffer);
        gl.glGenVertexArrays(1, &n.vertexArray);
        gl.glGenFramebuffers(1, &n.framebuffer);
        n.program = gl.glCreateProgram();
        return n;
    }

    // A quad renderer of the test's own, built as the demo builds its one.
    QuadRenderer& quads() {
        if (!quads_) {
            quads_ = std::make_unique<QuadRenderer>(platform::glProcAddress);
            quads_->buildQuadPrograms();
            quads_->buildWorldQuad(0.5f, 0.5f, 0.0f);
            quads_->buildScreenQuad(1.0f, 1.0f);
        }
        return *quads_;
    }

private:
    std::unique_ptr<QuadRenderer> quads_;
};

TEST_F(WholeFrame, TheWholeScheduleRunsWithoutGLErrorsOrNewObjects) {
    // Everything is made while loading: from the first frame on, no frame
    // creates textures, buffers, vertex arrays, framebuffers or programs
    // (the text renderer refills its one set of buffers), in any scene,
    // whether the frames come four or five to the second.
    const NextNames before = probe();
    for (float t = 0.0f; t < 188.5f; t += 0.25f) demo->frame(t);
    demo->restart();
    for (int frame = 0; frame <= 188 * 5 + 2; ++frame) {
        demo->frame(static_cast<float>(frame) / 5.0f + 0.001f);
    }
    const NextNames after = probe();
    EXPECT_EQ(after.texture, before.texture + 1);
    EXPECT_EQ(after.buffer, before.buffer + 1);
    EXPECT_EQ(after.vertexArray, before.vertexArray + 1);
    EXPECT_EQ(after.framebuffer, before.framebuffer + 1);
    EXPECT_EQ(after.program, before.program + 1);
    // Any GL error during those frames fails the test in the harness.
}

// The composite leaves out reads whose results every frame knows. The sun
// buffer is black: every scene pass and everything drawn into the scene's
// buffers after it (the tile quad, the sun sprite, the tubes' lines) writes
// zero there. In a scene whose pass leaves the far depth everywhere, the
// occlusion image is white. A frame of every scene, at moments where those
// layers show.
TEST_F(WholeFrame, TheSunBufferStaysBlackAndFarDepthScenesLeaveTheOcclusionWhite) {
    const RenderTargets& targets = demo->renderTargets();
    // Per scene: a frame was drawn, and the same read of its colour saw it.
    bool seen[8] = {}, colourRead[8] = {};
    int whiteOcclusionFrames = 0;
    for (float t = 0.5f; t < 188.0f; t += 1.5f) {
        demo->frame(t);
        const int scene = demo->timeline().sceneId;
        seen[scene] = true;
        const std::vector<float> sun = readPixels(targets.sceneTarget, GL_COLOR_ATTACHMENT3);
        size_t lit = 0;
        for (float v : sun) lit += v != 0.0f ? 1 : 0;
        ASSERT_EQ(lit, 0u) << "t = " << t << ", scene " << scene;
        const std::vector<float> colour = readPixels(targets.sceneTarget, GL_COLOR_ATTACHMENT0);
        for (size_t i = 0; i < colour.size(); i += 4) {
            if (colour[i] + colour[i + 1] + colour[i + 2] > 0.0f) colourRead[scene] = true;
        }
        const PostSwitches switches = postSwitchesOf(sceneRow(scene), t);
        if (switches.farDepth && switches.postProcessing) {
            const std::vector<float> occlusion = readPixels(targets.halfTarget, GL_COLOR_ATTACHMENT2);
            size_t shaded = 0;
            for (size_t i = 0; i < occlusion.size(); i += 4) shaded += occlusion[i] != 1.0f ? 1 : 0;
            ASSERT_EQ(shaded, 0u) << "t = " << t << ", scene " << scene;
            ++whiteOcclusionFrames;
        }
    }
    for (int scene = 1; scene <= 7; ++scene) {
        EXPECT_TRUE(seen[scene] && colourRead[scene]) << "scene " << scene;
    }
    EXPECT_GT(whiteOcclusionFrames, 20);
}

// What the measuring hook sees of one run of the post chain: each pass by
// name, and whether it drew into the window.
struct HookLog {
    std::vector<std::string> passes;
    std::vector<bool> intoWindow;
    int unbalanced = 0;  // a finish without its start, or a start without its finish
    bool open = false;
};

void logPass(void* context, const PostPassInfo& pass, bool starting) {
    auto* log = static_cast<HookLog*>(context);
    if (starting) {
        log->unbalanced += log->open;
        log->open = true;
        log->passes.push_back(pass.name);
        return;
    }
    log->unbalanced += !log->open;
    log->open = false;
    GLint framebuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    log->intoWindow.push_back(framebuffer == 0);
}

TEST_F(WholeFrame, PostPassesRunByTheSwitchesInOrderTheLastIntoTheWindow) {
    const std::vector<std::string> bloomAndOcclusion = {
        "horizontal blur, level 1", "horizontal blur, level 2", "horizontal blur, level 3",
        "vertical blur, level 1",   "vertical blur, level 2",   "vertical blur, level 3",
        "ambient occlusion"};
    auto concat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        PostSwitches switches;
        std::vector<std::string> passes;
    };
    const Case cases[] = {
        {{true, true, false},
         concat({{"bright pass", "chromatic fringe"}, bloomAndOcclusion,
                 {"depth of field", "composite", "spectral distortion"}})},
        {{false, true, true},
         concat({{"bright pass", "chromatic fringe"}, bloomAndOcclusion, {"composite", "spectral distortion"}})},
        {{true, false, true}, {"bright pass", "chromatic fringe", "composite", "spectral distortion", "FXAA"}},
    };
    for (const Case& c : cases) {
        HookLog log;
        PostInputs inputs;
        inputs.switches = c.switches;
        inputs.hook = {logPass, &log};
        drawPostChain(demo->scenePass(), inputs, 10.0f);
        const std::string label = std::string("depth of field ") + (c.switches.depthOfField ? "on" : "off") +
                                  ", post-processing " + (c.switches.postProcessing ? "on" : "off");
        EXPECT_EQ(log.passes, c.passes) << label;
        EXPECT_EQ(log.unbalanced, 0) << label;
        EXPECT_FALSE(log.open) << label;
        std::vector<bool> window(c.passes.size(), false);
        window.back() = true;
        EXPECT_EQ(log.intoWindow, window) << label << ": only the last pass draws the window";
    }
}

TEST_F(WholeFrame, LatticeAtOneHundredSecondsShowsItsCloudParticles) {
    demo->restart();
    for (int frame = 0; frame < 100 * 30; ++frame) demo->stepTimeline(frame / 30.0f);
    demo->frame(100.0f);
    EXPECT_EQ(demo->timeline().sceneId, 6);

    // The layer holds the cloud particles; the window shows a lit picture.
    const std::vector<float> layer = readPixels(demo->renderTargets().sceneTarget, GL_COLOR_ATTACHMENT5);
    int particles = 0;
    for (size_t i = 3; i < layer.size(); i += 4) particles += layer[i] > 0.0f;
    EXPECT_GT(particles, 20);

    std::vector<unsigned char> window(kWidth * kHeight * 4);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    double sum = 0;
    for (size_t i = 0; i < window.size(); i += 4) sum += window[i] + window[i + 1] + window[i + 2];
    EXPECT_GT(sum / (kWidth * kHeight * 3), 20.0) << "mean brightness of the final picture";
}

TEST_F(WholeFrame, ScreenQuadIsUprightAndFadeIsClamped) {
    // A 2 x 2 image: top-left red, top-right green, bottom-left blue, bottom-right white.
    const GLuint image = uploadFloatTexture(2, 2, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1});
    glBindTexture(GL_TEXTURE_2D, image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint texture = 0;
    const RenderTarget out = makeTarget(32, 32, GL_RGBA32F, texture);
    for (float fade : {2.0f, 1.0f, -1.0f}) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glViewport(0, 0, 32, 32);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        quads().drawScreenQuad(ScreenPlacement{}, fade, image);
        const std::vector<float> p = readPixels(out);
        const float* bottomLeft = &p[0];
        const float* topLeft = &p[(31 * 32) * 4];
        if (fade > 0.0f) {
            EXPECT_EQ(topLeft[0], 1.0f) << "the image's top row at the top";
            EXPECT_EQ(bottomLeft[2], 1.0f);
        } else {
            EXPECT_EQ(topLeft[0], 0.0f) << "negative fade draws nothing";
        }
    }
}

TEST_F(WholeFrame, TileLevelsAndSunAlpha) {
    GLuint texture = 0;
    const RenderTarget out = makeTarget(64, 64, GL_RGBA32F, texture);
    Camera camera;
    camera.position = {0.0f, 0.0f, 0.6f};
    camera.forward = {0.0f, 0.0f, -1.0f};
    camera.update();
    const float tanHalfFov = 1.0f;

    gl.glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, 64, 64);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint white = uploadFloatTexture(1, 1, {1.0f, 1.0f, 1.0f, 1.0f});
    quads().drawTileQuad(tanHalfFov, camera.viewMatrix, Vec3{0, 0, 0}, 0.0f, 1.0f, white);
    // Blended over black with alpha = level: level squared lands in the target.
    std::vector<float> p = readPixels(out);
    int tiles = 0;
    for (size_t i = 0; i < p.size(); i += 4) {
        if (p[i] == 0.0f) continue;
        ++tiles;
        const float level = std::sqrt(p[i]);
        ASSERT_GE(level, 0.1f - 1e-4f);
        ASSERT_LE(level, 1.2f + 1e-4f);
    }
    EXPECT_GT(tiles, 1000);

    // The sun: alpha 1 x fade at the centre, almost nothing at the corners.
    camera.position = {0.0f, 0.0f, 60.0f};
    camera.update();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    quads().drawSunSprite(tanHalfFov, 0.5f, camera.viewMatrix, Vec3{0, 0, 0}, 3.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    p = readPixels(out);
    const float centreAlpha = p[(32 * 64 + 32) * 4 + 3];
    // Source alpha a * fade, blended with factor a * fade: (a * fade)^2 at the centre.
    EXPECT_NEAR(centreAlpha, 0.25f, 0.02f);
    const float cornerAlpha = p[3];
    EXPECT_LT(cornerAlpha, 1e-3f);
}

}  // namespace

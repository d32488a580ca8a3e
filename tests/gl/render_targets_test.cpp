/*
 * Checks what createRenderTargets builds for a window of a given size, over three sizes. For each
 * texture it reads back the level-0 size and internal format, both filters, both wrap modes and
 * whether a second mip level exists, then confirms which framebuffer attachment holds it. The
 * half-size, bloom and fixed 256 x 256 noise targets are derived from the window size by integer
 * division, so odd sizes round down. It also checks that the window's framebuffer is bound again
 * afterwards and that the fringe image starts black.
 */
#include "gl/render_targets.h"

#include "support/gl_test_harness.h"
#include "platform/window.h"

namespace {

struct TextureFacts {
    GLint width, height, internalFormat, minFilter, magFilter, wrapS, wrapT, levels;
};

// Binds the texture to GL_TEXTURE_2D for the queries and unbinds it afterwards, which disturbs any
// other texture bound there.
TextureFacts describe(GLuint texture) {
    TextureFacts f{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &f.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &f.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &f.internalFormat);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &f.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &f.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &f.wrapT);
    GLint level1Width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
    // Level 1 reports width 0 when the texture has no second level, so this separates one level
    // from more than one but cannot count beyond two.
    f.levels = level1Width > 0 ? 2 : 1;
    glBindTexture(GL_TEXTURE_2D, 0);
    return f;
}

// Returns the texture name attached at the attachment point, or -1 if the query writes nothing;
// the window's framebuffer is bound again afterwards.
GLint attachedTexture(GLuint framebuffer, GLenum attachment) {
    auto query = reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
        platform::glProcAddress("glGetFramebufferAttachmentParameteriv"));
    GLint name = -1;
    GLTest::gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    query(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    GLTest::gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return name;
}

class RenderTargetsTest : public GLTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RenderTargetsTest, SizesFormatsAttachmentsAndSampling) {
    const int w = GetParam().first, h = GetParam().second;
    RenderTargets t;
    createRenderTargets(gl, w, h, t);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Passes drawn later expect the default framebuffer bound, so creation must not leave one of
    // its own targets bound.
    EXPECT_EQ(bound, 0) << "the window's framebuffer is bound again";

    struct Expected {
        const char* name;
        GLuint framebuffer;
        GLenum attachment;
        GLuint texture;
        GLint width, height, format, wrap;
    };
    // Expected sizes use integer division: for 1366 x 766, bloomBlur1 is 341 x 383 and bloomBlur3
    // is 85 x 95; for 100 x 60, bloom3 is 6 x 7.
    const Expected cases[] = {
        {"sceneColour", t.sceneTarget.framebuffer, GL_COLOR_ATTACHMENT0, t.sceneColour, w, h, GL_RGBA16F, GL_CLAMP_TO_EDGE},
        {"sunColour", t.sceneTarget.framebuffer, GL_COLOR_ATTACHMENT3, t.sunColour, w, h, GL_RGBA16F, GL_CLAMP_TO_EDGE},
        {"compositeColour", t.sceneTarget.framebuffer, GL_COLOR_ATTACHMENT4, t.compositeColour, w, h, GL_RGBA16F,
         GL_CLAMP_TO_EDGE},
        {"postColour", t.sceneTarget.framebuffer, GL_COLOR_ATTACHMENT5, t.postColour, w, h, GL_RGBA16F, GL_CLAMP_TO_EDGE},
        {"sceneDepth", t.sceneTarget.framebuffer, GL_DEPTH_ATTACHMENT, t.sceneDepth, w, h, GL_DEPTH_COMPONENT32,
         GL_CLAMP_TO_EDGE},
        {"brightColour", t.halfTarget.framebuffer, GL_COLOR_ATTACHMENT0, t.brightColour, w / 2, h / 2, GL_RGBA16F,
         GL_CLAMP_TO_EDGE},
        {"fringeColour", t.halfTarget.framebuffer, GL_COLOR_ATTACHMENT1, t.fringeColour, w / 2, h / 2, GL_RGBA16F,
         GL_CLAMP_TO_EDGE},
        {"ssaoColour", t.halfTarget.framebuffer, GL_COLOR_ATTACHMENT2, t.ssaoColour, w / 2, h / 2, GL_RGBA16F,
         GL_CLAMP_TO_EDGE},
        {"dofColour", t.halfTarget.framebuffer, GL_COLOR_ATTACHMENT3, t.dofColour, w / 2, h / 2, GL_RGBA16F,
         GL_CLAMP_TO_EDGE},
        {"bloomBlur1", t.bloomTarget1.framebuffer, GL_COLOR_ATTACHMENT0, t.bloomBlur1, w / 4, h / 2, GL_RGBA8,
         GL_CLAMP_TO_EDGE},
        {"bloom1", t.bloomTarget1.framebuffer, GL_COLOR_ATTACHMENT1, t.bloom1, w / 4, h / 2, GL_RGBA8, GL_CLAMP_TO_EDGE},
        {"bloomBlur2", t.bloomTarget2.framebuffer, GL_COLOR_ATTACHMENT0, t.bloomBlur2, w / 8, h / 4, GL_RGBA8,
         GL_CLAMP_TO_EDGE},
        {"bloom2", t.bloomTarget2.framebuffer, GL_COLOR_ATTACHMENT1, t.bloom2, w / 8, h / 4, GL_RGBA8, GL_CLAMP_TO_EDGE},
        {"bloomBlur3", t.bloomTarget3.framebuffer, GL_COLOR_ATTACHMENT0, t.bloomBlur3, w / 16, h / 8, GL_RGBA8,
         GL_CLAMP_TO_EDGE},
        {"bloom3", t.bloomTarget3.framebuffer, GL_COLOR_ATTACHMENT1, t.bloom3, w / 16, h / 8, GL_RGBA8, GL_CLAMP_TO_EDGE},
        {"noiseColour", t.noiseTarget.framebuffer, GL_COLOR_ATTACHMENT0, t.noiseColour, 256, 256, GL_RGBA8, GL_REPEAT},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        const TextureFacts f = describe(e.texture);
        EXPECT_EQ(f.width, e.width);
        EXPECT_EQ(f.height, e.height);
        EXPECT_EQ(f.internalFormat, e.format);
        EXPECT_EQ(f.minFilter, GL_LINEAR);
        EXPECT_EQ(f.magFilter, GL_LINEAR);
        EXPECT_EQ(f.wrapS, e.wrap);
        EXPECT_EQ(f.wrapT, e.wrap);
        // Every texture has a single level, so none depends on mipmaps being generated.
        EXPECT_EQ(f.levels, 1);
        // The attached name is compared as a GLint because the query reports it as one.
        EXPECT_EQ(attachedTexture(e.framebuffer, e.attachment), static_cast<GLint>(e.texture));
    }
    // Each target records its own size for the passes that draw into it.
    EXPECT_EQ(t.bloomTarget1.width, w / 4);
    EXPECT_EQ(t.bloomTarget1.height, h / 2);
    // The second scene draw buffer is the sun attachment, which the scene pass test expects bound
    // as GL_DRAW_BUFFER1.
    EXPECT_EQ(t.sceneDrawBuffers[1], static_cast<GLenum>(GL_COLOR_ATTACHMENT3));

    // The first frame reads the fringe image before anything drew it: black.
    for (float v : readPixels(t.halfTarget, GL_COLOR_ATTACHMENT1)) ASSERT_EQ(v, 0.0f);
}

// 1366 x 766 and 100 x 60 give sizes that do not divide evenly, which checks the rounding down in
// every derived target.
INSTANTIATE_TEST_SUITE_P(WindowSizes, RenderTargetsTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1366, 766),
                                           std::make_pair(100, 60)));

}  // namespace

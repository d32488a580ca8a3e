/*
 * Creates and releases the frame's off-screen framebuffers and their textures. createRenderTargets
 * builds each target by first binding a new framebuffer, because createColourTexture and
 * createDepthTexture attach to whichever framebuffer is bound for drawing. Two tables name every
 * texture with its target and list every target. releaseRenderTargets walks those tables to delete
 * all objects, so they must match RenderTargets.
 */
#include "gl/render_targets.h"

#include "gl/texture_presets.h"

// Leaves the new framebuffer bound for both drawing and reading, which the attachment calls that
// follow rely on. The width and height are only recorded here; nothing is allocated.
void createFramebuffer(const GLFunctions& gl, RenderTarget& target, GLsizei width, GLsizei height) {
    gl.glGenFramebuffers(1, &target.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    target.width = width;
    target.height = height;
}

// Allocates storage without initial data and sets filter and wrap on the still-bound texture. It
// then attaches level 0 to the bound draw framebuffer and unbinds the texture, but not the
// framebuffer.
void createColourTexture(const GLFunctions& gl, GLuint& texture, GLint internalFormat, GLenum attachment,
                         GLsizei width, GLsizei height, int filterMode, int wrapMode) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    if (filterMode == 2) {
        setFilterMipmapped(gl);
    } else if (filterMode == 1) {
        setFilterLinear();
    } else {
        setFilterNearest();
    }
    if (wrapMode == 1) {
        setWrapRepeat();
    } else {
        setWrapClamp();
    }
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    unbindTexture();
}

// Follows the same steps as createColourTexture, with 32-bit depth storage, fixed linear filtering
// and clamped wrap, attached as the depth attachment.
void createDepthTexture(const GLFunctions& gl, GLuint& texture, GLsizei width, GLsizei height) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    setFilterLinear();
    setWrapClamp();
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    unbindTexture();
}

void unbindFramebuffer(const GLFunctions& gl) { gl.glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void createRenderTargets(const GLFunctions& gl, int width, int height, RenderTargets& t) {
    // Every other size is an integer division of these. For example, 1920 x 1080 gives half 960 x
    // 540 and bloom levels of 480 x 540, 240 x 270 and 120 x 135; odd sizes round down.
    const GLsizei w = width, h = height;

    createFramebuffer(gl, t.sceneTarget, w, h);
    createColourTexture(gl, t.sceneColour, GL_RGBA16F, GL_COLOR_ATTACHMENT0, w, h, 1, 0);
    createColourTexture(gl, t.sunColour, GL_RGBA16F, GL_COLOR_ATTACHMENT3, w, h, 1, 0);
    createColourTexture(gl, t.compositeColour, GL_RGBA16F, GL_COLOR_ATTACHMENT4, w, h, 1, 0);
    createColourTexture(gl, t.postColour, GL_RGBA16F, GL_COLOR_ATTACHMENT5, w, h, 1, 0);
    createDepthTexture(gl, t.sceneDepth, w, h);
    // Reassigns the values the header initialises, so a RenderTargets whose array was changed gets
    // the scene colour and sun attachments back.
    t.sceneDrawBuffers[0] = GL_COLOR_ATTACHMENT0;
    t.sceneDrawBuffers[1] = GL_COLOR_ATTACHMENT3;

    createFramebuffer(gl, t.halfTarget, w / 2, h / 2);
    createColourTexture(gl, t.brightColour, GL_RGBA16F, GL_COLOR_ATTACHMENT0, w / 2, h / 2, 1, 0);
    createColourTexture(gl, t.fringeColour, GL_RGBA16F, GL_COLOR_ATTACHMENT1, w / 2, h / 2, 1, 0);
    createColourTexture(gl, t.ssaoColour, GL_RGBA16F, GL_COLOR_ATTACHMENT2, w / 2, h / 2, 1, 0);
    createColourTexture(gl, t.dofColour, GL_RGBA16F, GL_COLOR_ATTACHMENT3, w / 2, h / 2, 1, 0);
    // The first frame's scene pass reads the previous frame's fringe image:
    // make that black rather than whatever the allocation held.
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    // This clear reaches the fringe texture only because halfTarget is still the bound
    // framebuffer. Its draw buffer stays on attachment 1 for the rest of this function.
    glClear(GL_COLOR_BUFFER_BIT);

    createFramebuffer(gl, t.bloomTarget1, w / 4, h / 2);
    createColourTexture(gl, t.bloomBlur1, GL_RGBA8, GL_COLOR_ATTACHMENT0, w / 4, h / 2, 1, 0);
    createColourTexture(gl, t.bloom1, GL_RGBA8, GL_COLOR_ATTACHMENT1, w / 4, h / 2, 1, 0);

    createFramebuffer(gl, t.bloomTarget2, w / 8, h / 4);
    createColourTexture(gl, t.bloomBlur2, GL_RGBA8, GL_COLOR_ATTACHMENT0, w / 8, h / 4, 1, 0);
    createColourTexture(gl, t.bloom2, GL_RGBA8, GL_COLOR_ATTACHMENT1, w / 8, h / 4, 1, 0);

    createFramebuffer(gl, t.bloomTarget3, w / 16, h / 8);
    createColourTexture(gl, t.bloomBlur3, GL_RGBA8, GL_COLOR_ATTACHMENT0, w / 16, h / 8, 1, 0);
    createColourTexture(gl, t.bloom3, GL_RGBA8, GL_COLOR_ATTACHMENT1, w / 16, h / 8, 1, 0);

    // This size is fixed and independent of the window. It is the only texture made with wrap mode
    // 1, so it repeats.
    createFramebuffer(gl, t.noiseTarget, 256, 256);
    createColourTexture(gl, t.noiseColour, GL_RGBA8, GL_COLOR_ATTACHMENT0, 256, 256, 1, 1);

    unbindFramebuffer(gl);
}

// Each texture is listed with the target whose size it has, so scene depth sits with sceneTarget.
const RenderTextureEntry renderTextureList[renderTextureCount] = {
    {"scene colour", &RenderTargets::sceneColour, &RenderTargets::sceneTarget},
    {"sun", &RenderTargets::sunColour, &RenderTargets::sceneTarget},
    {"composite", &RenderTargets::compositeColour, &RenderTargets::sceneTarget},
    {"layer", &RenderTargets::postColour, &RenderTargets::sceneTarget},
    {"scene depth", &RenderTargets::sceneDepth, &RenderTargets::sceneTarget},
    {"bright pass", &RenderTargets::brightColour, &RenderTargets::halfTarget},
    {"fringe", &RenderTargets::fringeColour, &RenderTargets::halfTarget},
    {"occlusion", &RenderTargets::ssaoColour, &RenderTargets::halfTarget},
    {"depth of field", &RenderTargets::dofColour, &RenderTargets::halfTarget},
    {"bloom blur 1", &RenderTargets::bloomBlur1, &RenderTargets::bloomTarget1},
    {"bloom 1", &RenderTargets::bloom1, &RenderTargets::bloomTarget1},
    {"bloom blur 2", &RenderTargets::bloomBlur2, &RenderTargets::bloomTarget2},
    {"bloom 2", &RenderTargets::bloom2, &RenderTargets::bloomTarget2},
    {"bloom blur 3", &RenderTargets::bloomBlur3, &RenderTargets::bloomTarget3},
    {"bloom 3", &RenderTargets::bloom3, &RenderTargets::bloomTarget3},
    {"noise", &RenderTargets::noiseColour, &RenderTargets::noiseTarget},
};

RenderTarget RenderTargets::*const renderTargetList[renderTargetCount] = {
    &RenderTargets::sceneTarget,  &RenderTargets::halfTarget,   &RenderTargets::bloomTarget1,
    &RenderTargets::bloomTarget2, &RenderTargets::bloomTarget3, &RenderTargets::noiseTarget,
};

// Copies the ids out through the member pointers, so one delete call per kind covers them all. GL
// ignores ids that are still 0, so releasing targets that were never built deletes nothing.
void releaseRenderTargets(const GLFunctions& gl, RenderTargets& targets) {
    GLuint textures[renderTextureCount];
    for (int i = 0; i < renderTextureCount; ++i) textures[i] = targets.*renderTextureList[i].texture;
    glDeleteTextures(renderTextureCount, textures);
    GLuint framebuffers[renderTargetCount];
    for (int i = 0; i < renderTargetCount; ++i) framebuffers[i] = (targets.*renderTargetList[i]).framebuffer;
    gl.glDeleteFramebuffers(renderTargetCount, framebuffers);
    // Resets every id to 0 and the draw buffers to their defaults, so a second release passes only
    // zeros.
    targets = RenderTargets();
}

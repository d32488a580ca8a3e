#pragma once

#include "gl/gl_functions.h"

// A framebuffer with the size of the textures attached to it; 0 with the
// window's size is the window itself.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLsizei width = 0;
    GLsizei height = 0;
};

// Every off-screen target of a frame and its textures, made at start-up from
// the window size (and made again when a tool renders at another size).
struct RenderTargets {
    RenderTarget sceneTarget;  // W x H, half float
    GLuint sceneColour = 0;      // attachment 0
    GLuint sunColour = 0;        // attachment 3
    GLuint compositeColour = 0;  // attachment 4
    GLuint postColour = 0;       // attachment 5, the layer buffer
    GLuint sceneDepth = 0;       // 32-bit depth
    GLenum sceneDrawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT3};

    RenderTarget halfTarget;  // W/2 x H/2, half float
    GLuint brightColour = 0;  // attachment 0
    GLuint fringeColour = 0;  // attachment 1, read back by the next frame's scene
    GLuint ssaoColour = 0;    // attachment 2
    GLuint dofColour = 0;     // attachment 3

    // The bloom levels are twice as wide in proportion as the window.
    RenderTarget bloomTarget1;  // W/4 x H/2
    GLuint bloomBlur1 = 0, bloom1 = 0;
    RenderTarget bloomTarget2;  // W/8 x H/4
    GLuint bloomBlur2 = 0, bloom2 = 0;
    RenderTarget bloomTarget3;  // W/16 x H/8
    GLuint bloomBlur3 = 0, bloom3 = 0;

    RenderTarget noiseTarget;  // 256 x 256, repeating
    GLuint noiseColour = 0;
};

// The one list of what RenderTargets holds: each texture by name with the
// target it is attached to (its size), and each target. Releasing the
// targets and looking at their images walk these.
struct RenderTextureEntry {
    const char* name;
    GLuint RenderTargets::*texture;
    RenderTarget RenderTargets::*target;
};
constexpr int renderTextureCount = 16;
constexpr int renderTargetCount = 6;
extern const RenderTextureEntry renderTextureList[renderTextureCount];
extern RenderTarget RenderTargets::*const renderTargetList[renderTargetCount];
// A field added to RenderTargets without a row in the lists would be leaked
// by a release: the build stops here until the lists name it.
static_assert(sizeof(RenderTargets) == renderTargetCount * sizeof(RenderTarget) +
                                           renderTextureCount * sizeof(GLuint) + 2 * sizeof(GLenum),
              "every target and texture of RenderTargets is in renderTargetList and renderTextureList");

// Texture filter modes of createColourTexture: 2 mipmapped, 1 linear, other nearest.
// Wrap modes: 1 repeat, other clamp to edge.
void createFramebuffer(const GLFunctions& gl, RenderTarget& target, GLsizei width, GLsizei height);
void createColourTexture(const GLFunctions& gl, GLuint& texture, GLint internalFormat, GLenum attachment,
                         GLsizei width, GLsizei height, int filterMode, int wrapMode);
void createDepthTexture(const GLFunctions& gl, GLuint& texture, GLsizei width, GLsizei height);
void unbindFramebuffer(const GLFunctions& gl);

// Builds all six targets for a window of width x height, in a fixed order, and
// clears fringeColour to black (the first frame's scene reads it).
void createRenderTargets(const GLFunctions& gl, int width, int height, RenderTargets& targets);

// Deletes every texture and framebuffer of the lists and leaves `targets`
// empty, as before createRenderTargets.
void releaseRenderTargets(const GLFunctions& gl, RenderTargets& targets);

#pragma once

#include "gl/gl_functions.h"
#include "gl/render_targets.h"

// One triangle that covers the whole clip square: (-1,-1), (3,-1), (-1,3).
struct FullscreenTriangle {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
};

// Makes the triangle's buffer and vertex array (attribute 0, two floats a
// vertex) and leaves both bound.
void createFullscreenTriangle(const GLFunctions& gl, FullscreenTriangle& triangle);

// Runs the current program (a scene pass) into sceneColour and sunColour
// through sceneDrawBuffers: clears colour and depth, depth test with
// GL_ALWAYS and depth writes on. Leaves the target and its draw buffers bound,
// so sprites drawn next land in the same attachments.
void drawScenePass(const GLFunctions& gl, const RenderTargets& targets, GLuint vertexArray);

// What a pass does besides drawing: clear the target first, write depth.
struct PassOptions {
    bool clearFirst = false;
    bool depthWrite = false;
};

// The post passes' options: draw over what is there, leave depth alone.
constexpr PassOptions overwritePass{false, false};
// The back buffer's pass: cleared first, depth left alone.
constexpr PassOptions clearedPass{true, false};
// A pass that makes a texture from nothing: cleared, depth written.
constexpr PassOptions clearedDepthPass{true, true};

// Runs the current program over a whole target into one draw buffer (for the
// window, pass a target with framebuffer 0 and GL_BACK). The viewport is the
// target's size, so every pixel of any target is written and pixel (x, y)
// reads its inputs at ((x + 0.5) / w, (y + 0.5) / h).
void drawPass(const GLFunctions& gl, const RenderTarget& target, GLenum drawBuffer, PassOptions options,
              GLuint vertexArray);

// A bare table used once, to fill the 256 x 256 noise texture.
struct PassHelper : GLFunctions {
    // Makes the program current, sets its resolution to 256 x 256 and draws
    // it into the target with clearing and depth writes.
    void drawFixedSizePass(const RenderTarget& target, ShaderProgram program, GLenum drawBuffer, GLuint vertexArray);
};

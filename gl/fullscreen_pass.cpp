/*
 * Draws full-screen passes with one triangle. createFullscreenTriangle makes its buffer once, and
 * each pass then binds a target, sets the viewport and depth state, and draws the triangle with
 * whatever program is current.
 */
#include "gl/fullscreen_pass.h"

void createFullscreenTriangle(const GLFunctions& gl, FullscreenTriangle& triangle) {
    // The hypotenuse runs through (1, 1), so the clip square lies wholly inside the triangle and
    // the excess is clipped away, leaving no edge across the screen.
    static const float corners[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    gl.glGenVertexArrays(1, &triangle.vertexArray);
    gl.glBindVertexArray(triangle.vertexArray);
    gl.glGenBuffers(1, &triangle.vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, triangle.vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(0);
}

namespace {

void drawTriangle(const GLFunctions& gl, GLuint vertexArray) {
    gl.glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

void drawScenePass(const GLFunctions& gl, const RenderTargets& targets, GLuint vertexArray) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneTarget.framebuffer);
    gl.glDrawBuffers(2, targets.sceneDrawBuffers);
    glViewport(0, 0, targets.sceneTarget.width, targets.sceneTarget.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Depth is written only while the test is enabled, so GL_ALWAYS with the test on stores every
    // fragment's depth without rejecting any.
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    drawTriangle(gl, vertexArray);
}

void drawPass(const GLFunctions& gl, const RenderTarget& target, GLenum drawBuffer, PassOptions options,
              GLuint vertexArray) {
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glDrawBuffer(drawBuffer);
    glViewport(0, 0, target.width, target.height);
    if (options.clearFirst) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(options.depthWrite ? GL_TRUE : GL_FALSE);
    drawTriangle(gl, vertexArray);
}

void PassHelper::drawFixedSizePass(const RenderTarget& target, ShaderProgram program, GLenum drawBuffer,
                                   GLuint vertexArray) {
    glUseProgram(program);
    // Fixed at 256 by 256 whatever the target's size.
    glUniform2f(glGetUniformLocation(program, "resolution"), 256.0f, 256.0f);
    drawPass(*this, target, drawBuffer, clearedDepthPass, vertexArray);
}

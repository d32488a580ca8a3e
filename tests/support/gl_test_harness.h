#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/fullscreen_pass.h"
#include "gl/gl_functions.h"

namespace platform {
struct GLWindow;
}

// A real OpenGL 3.3 compatibility context (Mesa's llvmpipe on the test
// command's X server) for tests that draw a pass and read back its pixels.
// Any GL error reported through the debug output fails the running test.
class GLTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // GL errors seen by the debug output since the test began.
    static std::vector<std::string>& errors();

    static GLFunctions gl;
    static FullscreenTriangle triangle;

protected:
    void SetUp() override;
    void TearDown() override;

    // A framebuffer with one colour texture of the given internal format at
    // attachment 0 (linear filtering, clamped).
    RenderTarget makeTarget(GLsizei width, GLsizei height, GLint internalFormat, GLuint& texture);

    // An RGBA float texture holding `rgba` (width * height * 4 values, bottom
    // row first as GL stores it), nearest filtering, clamped.
    GLuint uploadFloatTexture(GLsizei width, GLsizei height, const std::vector<float>& rgba);

    // Builds a full-screen program from the shared pass vertex stage and a
    // fragment text.
    ShaderProgram buildFullscreenProgram(const char* fragmentSource);

    // Makes the program current, sets resolution to the target size, binds
    // `input` (if any) to unit 0 as fboTexture and draws into attachment 0.
    void runPass(ShaderProgram program, const RenderTarget& target, GLuint input = 0);

    // Reads one colour attachment back as floats, bottom row first.
    std::vector<float> readPixels(const RenderTarget& target, GLenum attachment = GL_COLOR_ATTACHMENT0);

private:
    static platform::GLWindow* window_;
};

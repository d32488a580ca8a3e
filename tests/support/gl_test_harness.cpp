#include "support/gl_test_harness.h"

#include <cstdlib>

#include "gl/texture_presets.h"
#include "platform/window.h"
#include "scene_shaders.h"  // generated: the shared full-screen vertex stage

GLFunctions GLTest::gl;
FullscreenTriangle GLTest::triangle;
platform::GLWindow* GLTest::window_ = nullptr;

namespace {

// Which debug-output messages fail a test:
// - every error (GL_DEBUG_TYPE_ERROR): a call the driver refused;
// - every message of the shader compiler, warnings included: all shaders
//   compiled here are our own, and a warning there (a variable used before
//   it is written, say) is a fault in them. Mesa reports them at high
//   severity; the source decides, whatever the severity;
// - anything else of high severity (undefined behaviour the driver noticed).
// Performance, portability and notification messages only inform.
// The driver reports shader compiles only when it really compiles: the test
// command disables Mesa's shader cache, or a cached shader from an earlier
// run would hide its warnings.
bool failsTheTest(GLenum source, GLenum type, GLenum severity) {
    return type == GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER ||
           severity == GL_DEBUG_SEVERITY_HIGH;
}

void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum severity, GLsizei /*length*/,
                               const GLchar* message, const void* /*user*/) {
    if (failsTheTest(source, type, severity)) GLTest::errors().push_back(message);
}

}  // namespace

std::vector<std::string>& GLTest::errors() {
    static std::vector<std::string> seen;
    return seen;
}

void GLTest::SetUpTestSuite() {
    if (window_ != nullptr) return;
    // Compile every shader afresh, however the tests are started (CTest and
    // the test command set this too): see failsTheTest.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ASSERT_TRUE(platform::initialize()) << "needs an X server (the test command starts Xvfb)";
    platform::GLWindowSettings settings = platform::offscreenSettings("gl test", 64, 64);
    settings.debugContext = true;
    window_ = platform::openGLWindow(settings);
    ASSERT_NE(window_, nullptr) << "no OpenGL 3.3 compatibility context";
    gl.load(platform::glProcAddress);

    auto debugCallback =
        reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(platform::glProcAddress("glDebugMessageCallback"));
    ASSERT_NE(debugCallback, nullptr) << "the driver offers no debug output";
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    debugCallback(onDebugMessage, nullptr);
    createFullscreenTriangle(gl, triangle);
}

void GLTest::TearDownTestSuite() {
    platform::closeGLWindow(window_);
    window_ = nullptr;
    platform::shutdown();
}

void GLTest::SetUp() {
    ASSERT_NE(window_, nullptr);
    errors().clear();
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown() {
    for (const std::string& message : errors()) ADD_FAILURE() << "GL error: " << message;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glUseProgram(0);
}

namespace {

// Keeps the texture bound on the active unit across a helper that binds its
// own, so that tests can make targets and textures between sampler bindings.
class KeepTextureBinding {
public:
    KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_); }
    ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound_)); }

private:
    GLint bound_ = 0;
};

}  // namespace

RenderTarget GLTest::makeTarget(GLsizei width, GLsizei height, GLint internalFormat, GLuint& texture) {
    KeepTextureBinding keep;
    RenderTarget target;
    createFramebuffer(gl, target, width, height);
    createColourTexture(gl, texture, internalFormat, GL_COLOR_ATTACHMENT0, width, height, 1, 0);
    return target;
}

GLuint GLTest::uploadFloatTexture(GLsizei width, GLsizei height, const std::vector<float>& rgba) {
    KeepTextureBinding keep;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
    setFilterNearest();
    setWrapClamp();
    unbindTexture();
    return texture;
}

ShaderProgram GLTest::buildFullscreenProgram(const char* fragmentSource) {
    ShaderProgram program = 0;
    gl.buildProgram(program, fullscreenVertexShader, fragmentSource, nullptr, false);
    return program;
}

void GLTest::runPass(ShaderProgram program, const RenderTarget& target, GLuint input) {
    gl.glUseProgram(program);
    gl.glUniform2f(gl.glGetUniformLocation(program, "resolution"), static_cast<float>(target.width),
                   static_cast<float>(target.height));
    if (input != 0) {
        gl.glUniform1i(gl.glGetUniformLocation(program, "fboTexture"), 0);
        gl.glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input);
    }
    drawPass(gl, target, GL_COLOR_ATTACHMENT0, overwritePass, triangle.vertexArray);
}

std::vector<float> GLTest::readPixels(const RenderTarget& target, GLenum attachment) {
    std::vector<float> pixels(static_cast<size_t>(target.width) * target.height * 4);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(attachment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

#include "gl/gl_functions.h"

#include <cstdio>
#include <vector>

void GLFunctions::load(GLProcLookup lookup) {
#define KALMERION_LOAD_ENTRY(type, name) name = lookup ? reinterpret_cast<type>(lookup(#name)) : nullptr;
    KALMERION_GL_ENTRY_POINTS(KALMERION_LOAD_ENTRY)
#undef KALMERION_LOAD_ENTRY
    glBindAttribLocation = lookup ? reinterpret_cast<PFNGLBINDATTRIBLOCATIONPROC>(lookup("glBindAttribLocation")) : nullptr;
    vertexShader = 0;
    fragmentShader = 0;
    geometryShader = 0;
}

void GLFunctions::bindFullscreenVertexInput(ShaderProgram program) const {
    if (glBindAttribLocation != nullptr) glBindAttribLocation(program, 0, "vertex");
}

std::vector<const char*> GLFunctions::entryNames() {
    return {
#define KALMERION_ENTRY_NAME(type, name) #name,
        KALMERION_GL_ENTRY_POINTS(KALMERION_ENTRY_NAME)
#undef KALMERION_ENTRY_NAME
    };
}

namespace {

#ifdef KALMERION_SHADER_LOGS
void printShaderLog(const GLFunctions& gl, GLuint shader, const char* stage) {
    GLint ok = GL_FALSE, length = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (ok == GL_TRUE && length <= 1) return;
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl.glGetShaderInfoLog(shader, length, nullptr, log.data());
    std::fprintf(stderr, "shader: %s stage %s:\n%s\n", stage, ok == GL_TRUE ? "warnings" : "failed to compile",
                 log.data());
}

void printProgramLog(const GLFunctions& gl, GLuint program) {
    GLint ok = GL_FALSE, length = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (ok == GL_TRUE && length <= 1) return;
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl.glGetProgramInfoLog(program, length, nullptr, log.data());
    std::fprintf(stderr, "shader: program %s:\n%s\n", ok == GL_TRUE ? "linked with warnings" : "failed to link",
                 log.data());
}
#endif

}  // namespace

void GLFunctions::buildProgram(ShaderProgram& programField, const char* vertexSource, const char* fragmentSource,
                               const char* geometrySource, bool hasGeometry) {
    if (programField != 0) glDeleteProgram(programField);

    vertexShader = glCreateShader(GL_VERTEX_SHADER);
    fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    if (hasGeometry) geometryShader = glCreateShader(GL_GEOMETRY_SHADER);

    glShaderSource(vertexShader, 1, &vertexSource, nullptr);
    glCompileShader(vertexShader);
    glShaderSource(fragmentShader, 1, &fragmentSource, nullptr);
    glCompileShader(fragmentShader);
    if (hasGeometry) {
        glShaderSource(geometryShader, 1, &geometrySource, nullptr);
        glCompileShader(geometryShader);
    }
#ifdef KALMERION_SHADER_LOGS
    printShaderLog(*this, vertexShader, "vertex");
    printShaderLog(*this, fragmentShader, "fragment");
    if (hasGeometry) printShaderLog(*this, geometryShader, "geometry");
#endif

    programField = glCreateProgram();
    glAttachShader(programField, vertexShader);
    glAttachShader(programField, fragmentShader);
    if (hasGeometry) glAttachShader(programField, geometryShader);
    bindFullscreenVertexInput(programField);
    glLinkProgram(programField);
#ifdef KALMERION_SHADER_LOGS
    printProgramLog(*this, programField);
#endif

    glDetachShader(programField, vertexShader);
    glDetachShader(programField, fragmentShader);
    if (hasGeometry) glDetachShader(programField, geometryShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (hasGeometry) glDeleteShader(geometryShader);
    vertexShader = 0;
    fragmentShader = 0;
    geometryShader = 0;
}

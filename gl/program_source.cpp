#include "gl/program_source.h"

namespace {

std::string shaderLog(const GLFunctions& gl, GLuint shader) {
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string log(size_t(length), '\0');
    gl.glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

std::string programLog(const GLFunctions& gl, GLuint program) {
    GLint length = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string log(size_t(length), '\0');
    gl.glGetProgramInfoLog(program, length, nullptr, &log[0]);
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

}  // namespace

void buildProgram(GLFunctions& gl, ShaderProgram& field, const ProgramSource& source) {
    const bool hasGeometry = source.geometry != nullptr;
    gl.buildProgram(field, source.vertex->text, source.fragment->text, hasGeometry ? source.geometry->text : nullptr,
                    hasGeometry);
}

ProgramBuildResult buildProgramChecked(GLFunctions& gl, ShaderProgram& program, const char* vertex,
                                       const char* fragment, const char* geometry) {
    ProgramBuildResult result;
    program = 0;
    const GLenum kinds[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};
    const char* texts[3] = {vertex, fragment, geometry};
    GLuint shaders[3] = {0, 0, 0};
    bool allCompiled = true;
    for (int i = 0; i < 3; ++i) {
        if (texts[i] == nullptr) {
            result.compiled[i] = true;
            continue;
        }
        shaders[i] = gl.glCreateShader(kinds[i]);
        gl.glShaderSource(shaders[i], 1, &texts[i], nullptr);
        gl.glCompileShader(shaders[i]);
        GLint ok = GL_FALSE;
        gl.glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &ok);
        result.compiled[i] = ok == GL_TRUE;
        result.compileLogs[i] = shaderLog(gl, shaders[i]);
        allCompiled = allCompiled && result.compiled[i];
    }
    if (allCompiled) {
        const GLuint linked = gl.glCreateProgram();
        for (GLuint shader : shaders) {
            if (shader != 0) gl.glAttachShader(linked, shader);
        }
        gl.bindFullscreenVertexInput(linked);
        gl.glLinkProgram(linked);
        GLint ok = GL_FALSE;
        gl.glGetProgramiv(linked, GL_LINK_STATUS, &ok);
        result.linked = ok == GL_TRUE;
        result.linkLog = programLog(gl, linked);
        for (GLuint shader : shaders) {
            if (shader != 0) gl.glDetachShader(linked, shader);
        }
        if (result.linked) {
            program = linked;
        } else {
            gl.glDeleteProgram(linked);
        }
    }
    for (GLuint shader : shaders) {
        if (shader != 0) gl.glDeleteShader(shader);
    }
    return result;
}

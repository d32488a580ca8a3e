#include "gl/gl_functions.h"

#include <algorithm>
#include <cstdio>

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

namespace {

#ifdef KALMERION_SHADER_LOGS
constexpr bool printLogs = true;
#else
constexpr bool printLogs = false;
#endif

// A shader and a program are asked for their status and log the same way,
// each through its own pair of entries of one shape: these take either pair.
using GetParameter = PFNGLGETSHADERIVPROC;
using GetInfoLog = PFNGLGETSHADERINFOLOGPROC;

bool statusOf(GLuint object, GetParameter getParameter, GLenum status) {
    GLint ok = GL_FALSE;
    getParameter(object, status, &ok);
    return ok == GL_TRUE;
}

// The object's info log, empty when the driver has nothing to say.
std::string infoLogOf(GLuint object, GetParameter getParameter, GetInfoLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string log(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, &log[0]);
    log.resize(std::min(log.find('\0'), log.size()));
    return log;
}

// The one program build behind both entries. Statuses and logs are asked for
// only when someone reads them: the caller's report, or standard error in
// debug and test builds when there is no report.
void build(GLFunctions& gl, ShaderProgram& programField, const char* const sources[3], ProgramBuildResult* report) {
    GLuint* const stages[3] = {&gl.vertexShader, &gl.fragmentShader, &gl.geometryShader};
    const GLenum kinds[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER};
    const char* const stageNames[3] = {"vertex", "fragment", "geometry"};
    const bool print = printLogs && report == nullptr;
    const bool ask = report != nullptr || print;
    ProgramBuildResult printed;
    ProgramBuildResult& result = report != nullptr ? *report : printed;
    result = ProgramBuildResult{};

    if (programField != 0) gl.glDeleteProgram(programField);

    // Every stage is compiled before the program exists.
    for (int i = 0; i < 3; ++i) {
        if (sources[i] != nullptr) *stages[i] = gl.glCreateShader(kinds[i]);
    }
    for (int i = 0; i < 3; ++i) {
        if (sources[i] == nullptr) continue;
        gl.glShaderSource(*stages[i], 1, &sources[i], nullptr);
        gl.glCompileShader(*stages[i]);
    }
    for (int i = 0; i < 3; ++i) {
        result.compiled[i] = true;  // an absent stage, or one nobody asks about
        if (sources[i] == nullptr || !ask) continue;
        result.compiled[i] = statusOf(*stages[i], gl.glGetShaderiv, GL_COMPILE_STATUS);
        result.compileLogs[i] = infoLogOf(*stages[i], gl.glGetShaderiv, gl.glGetShaderInfoLog);
        if (print && (!result.compiled[i] || !result.compileLogs[i].empty())) {
            std::fprintf(stderr, "shader: %s stage %s:\n%s\n", stageNames[i],
                         result.compiled[i] ? "warnings" : "failed to compile", result.compileLogs[i].c_str());
        }
    }

    programField = gl.glCreateProgram();
    for (int i = 0; i < 3; ++i) {
        if (sources[i] != nullptr) gl.glAttachShader(programField, *stages[i]);
    }
    gl.bindFullscreenVertexInput(programField);
    gl.glLinkProgram(programField);
    if (ask) {
        result.linked = statusOf(programField, gl.glGetProgramiv, GL_LINK_STATUS);
        result.linkLog = infoLogOf(programField, gl.glGetProgramiv, gl.glGetProgramInfoLog);
        if (print && (!result.linked || !result.linkLog.empty())) {
            std::fprintf(stderr, "shader: program %s:\n%s\n", result.linked ? "linked with warnings" : "failed to link",
                         result.linkLog.c_str());
        }
    }

    for (int i = 0; i < 3; ++i) {
        if (sources[i] != nullptr) gl.glDetachShader(programField, *stages[i]);
    }
    for (int i = 0; i < 3; ++i) {
        if (sources[i] != nullptr) gl.glDeleteShader(*stages[i]);
        *stages[i] = 0;
    }
}

}  // namespace

void GLFunctions::buildProgram(ShaderProgram& programField, const char* vertexSource, const char* fragmentSource,
                               const char* geometrySource, bool hasGeometry) {
    const char* const sources[3] = {vertexSource, fragmentSource, hasGeometry ? geometrySource : nullptr};
    build(*this, programField, sources, nullptr);
}

void GLFunctions::buildProgram(ShaderProgram& programField, const char* vertexSource, const char* fragmentSource,
                               const char* geometrySource, bool hasGeometry, ProgramBuildResult& report) {
    const char* const sources[3] = {vertexSource, fragmentSource, hasGeometry ? geometrySource : nullptr};
    build(*this, programField, sources, &report);
}

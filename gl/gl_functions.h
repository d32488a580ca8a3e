#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// A GL program name held by the object that built it; 0 means none.
using ShaderProgram = GLuint;

// Looks up an OpenGL entry point by name in the current context.
using GLProcLookup = void* (*)(const char* name);

// The entry points beyond OpenGL 1.1, in table order, each with its standard
// name and type. The last three serve the tools around the demo: releasing
// targets, holding a picture and timing passes.
#define KALMERION_GL_ENTRY_POINTS(X)                           \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                     \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)         \
    X(PFNGLCREATESHADERPROC, glCreateShader)                   \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                   \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                   \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                 \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                   \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                     \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)           \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)             \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)   \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                       \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                       \
    X(PFNGLBUFFERDATAPROC, glBufferData)                       \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                     \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)               \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                 \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)               \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)   \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)       \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                         \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                         \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                         \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                         \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)           \
    X(PFNGLGENQUERIESPROC, glGenQueries)                       \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                       \
    X(PFNGLENDQUERYPROC, glEndQuery)                           \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v)     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)       \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)             \
    X(PFNGLQUERYCOUNTERPROC, glQueryCounter)

// The compile and link outcome of one program build, for a caller that shows
// the errors itself.
struct ProgramBuildResult {
    bool compiled[3] = {false, false, false};  // vertex, fragment, geometry (true when absent)
    std::string compileLogs[3];
    bool linked = false;  // false too when a stage failed to compile
    std::string linkLog;
    bool ok() const { return compiled[0] && compiled[1] && compiled[2] && linked; }
};

// The table of entry points that every GL-using object carries as its base
// and fills when it is constructed. Calls go through the caller's own copy.
struct GLFunctions {
#define KALMERION_DECLARE_ENTRY(type, name) type name = nullptr;
    KALMERION_GL_ENTRY_POINTS(KALMERION_DECLARE_ENTRY)
#undef KALMERION_DECLARE_ENTRY

    // Shader objects of the build in progress; they hold nothing between builds.
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint geometryShader = 0;

    // One entry beyond the table: ties the full-screen programs' `vertex`
    // input to attribute 0 before linking, where the triangle feeds it.
    PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation = nullptr;

    // Looks every entry up by name, in table order. A null lookup (no GL, as
    // in tools that only step the timeline) leaves the table empty.
    void load(GLProcLookup lookup);

    // Builds a program into programField: deletes the program it held, creates
    // and compiles every stage before the program exists, attaches, links,
    // then detaches and deletes the stages. A failed compile or link still
    // leaves a program name in the field; start-up goes on. Debug and test
    // builds print the compile and link logs to standard error.
    void buildProgram(ShaderProgram& programField, const char* vertexSource, const char* fragmentSource,
                      const char* geometrySource, bool hasGeometry);
    // The same build, step for step, that also asks for every stage's
    // compile status and log and the link status and log, whatever the
    // build type, and hands them to `report` instead of printing them.
    void buildProgram(ShaderProgram& programField, const char* vertexSource, const char* fragmentSource,
                      const char* geometrySource, bool hasGeometry, ProgramBuildResult& report);

    // Ties the full-screen programs' `vertex` input to attribute 0, where the
    // triangle feeds it; called between attaching and linking.
    void bindFullscreenVertexInput(ShaderProgram program) const;
};

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/screen_size.h"
#include "demo/demo.h"
#include "gl/program_source.h"
#include "support/gl_test_harness.h"
#include "platform/window.h"
#include "scene_shaders.h"
#include "test_shaders.h"

namespace {

// A copy of the table whose program and shader entries record each call
// before forwarding it to the driver.
struct RecordingTable {
    static std::vector<std::string> calls;
    static std::map<GLuint, char> stageOf;  // shader name -> V, F or G
    static GLFunctions real;

    static std::string stage(GLuint shader) { return std::string(1, stageOf[shader]); }

    static GLuint APIENTRY createShader(GLenum type) {
        const GLuint shader = real.glCreateShader(type);
        stageOf[shader] = type == GL_VERTEX_SHADER ? 'V' : type == GL_FRAGMENT_SHADER ? 'F' : 'G';
        calls.push_back("create " + stage(shader));
        return shader;
    }
    static void APIENTRY shaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths) {
        calls.push_back("source " + stage(shader) + (count == 1 && lengths == nullptr ? "" : " (pieces)"));
        real.glShaderSource(shader, count, text, lengths);
    }
    static void APIENTRY compileShader(GLuint shader) {
        calls.push_back("compile " + stage(shader));
        real.glCompileShader(shader);
    }
    static GLuint APIENTRY createProgram() {
        calls.push_back("create program");
        return real.glCreateProgram();
    }
    static void APIENTRY deleteProgram(GLuint program) {
        calls.push_back("delete program " + std::to_string(program));
        real.glDeleteProgram(program);
    }
    static void APIENTRY attachShader(GLuint program, GLuint shader) {
        calls.push_back("attach " + stage(shader));
        real.glAttachShader(program, shader);
    }
    static void APIENTRY linkProgram(GLuint program) {
        calls.push_back("link");
        real.glLinkProgram(program);
    }
    static void APIENTRY detachShader(GLuint program, GLuint shader) {
        calls.push_back("detach " + stage(shader));
        real.glDetachShader(program, shader);
    }
    static void APIENTRY deleteShader(GLuint shader) {
        calls.push_back("delete " + stage(shader));
        real.glDeleteShader(shader);
    }

    static GLFunctions make(const GLFunctions& gl) {
        real = gl;
        calls.clear();
        stageOf.clear();
        GLFunctions table = gl;
        table.glCreateShader = createShader;
        table.glShaderSource = shaderSource;
        table.glCompileShader = compileShader;
        table.glCreateProgram = createProgram;
        table.glDeleteProgram = deleteProgram;
        table.glAttachShader = attachShader;
        table.glLinkProgram = linkProgram;
        table.glDetachShader = detachShader;
        table.glDeleteShader = deleteShader;
        return table;
    }
};

std::vector<std::string> RecordingTable::calls;
std::map<GLuint, char> RecordingTable::stageOf;
GLFunctions RecordingTable::real;

using BuildProgram = GLTest;

bool linked(ShaderProgram program) {
    GLint status = GL_FALSE;
    GLTest::gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// A built program is linked and holds no shader object: every stage was
// detached and deleted, so nothing is left for the driver to keep alive. The
// geometry stage is really part of the program (asking a program without one
// for its output count is a GL error, which fails the test).
TEST_F(BuildProgram, LinkedWithNoShaderObjectsLeft) {
    auto isShader = reinterpret_cast<PFNGLISSHADERPROC>(platform::glProcAddress("glIsShader"));
    ASSERT_NE(isShader, nullptr);
    const struct {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* geometry;
        size_t stages;
    } cases[] = {
        {"two stages", fullscreenVertexShader, copyTextureShader, nullptr, 2},
        {"with a geometry stage", pointVertexShader, pointFragmentShader, pointQuadGeometryShader, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLFunctions table = RecordingTable::make(gl);
        ShaderProgram program = 0;
        table.buildProgram(program, c.vertex, c.fragment, c.geometry, c.geometry != nullptr);
        ASSERT_NE(program, 0u);
        EXPECT_TRUE(linked(program));
        EXPECT_EQ(RecordingTable::stageOf.size(), c.stages);
        for (const auto& entry : RecordingTable::stageOf) EXPECT_EQ(isShader(entry.first), GL_FALSE);
        GLint attached = -1;
        gl.glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 0);
        EXPECT_EQ(table.vertexShader, 0u);
        EXPECT_EQ(table.fragmentShader, 0u);
        EXPECT_EQ(table.geometryShader, 0u);
        if (c.geometry != nullptr) {
            GLint verticesOut = 0;
            gl.glGetProgramiv(program, GL_GEOMETRY_VERTICES_OUT, &verticesOut);
            EXPECT_EQ(verticesOut, 4);  // point_quad.geom's max_vertices
        }
    }
}

TEST_F(BuildProgram, RebuildDeletesTheOldProgramFirst) {
    ShaderProgram program = 0;
    gl.buildProgram(program, fullscreenVertexShader, copyTextureShader, nullptr, false);
    const ShaderProgram old = program;

    GLFunctions table = RecordingTable::make(gl);
    table.buildProgram(program, fullscreenVertexShader, textureCoordinateShader, nullptr, false);
    ASSERT_FALSE(RecordingTable::calls.empty());
    EXPECT_EQ(RecordingTable::calls.front(), "delete program " + std::to_string(old));
    EXPECT_NE(program, 0u);
    EXPECT_TRUE(linked(program));
}

TEST_F(BuildProgram, ASyntaxErrorStillLeavesAProgramAndStartUpGoesOn) {
    ShaderProgram program = 0;
    gl.buildProgram(program, fullscreenVertexShader, "#version 330 core\nout vec4 colourOut;\nvoid main() { oops }\n",
                    nullptr, false);
    EXPECT_NE(program, 0u);
    EXPECT_FALSE(linked(program));
    // The driver reports the failed compile and link through the debug
    // output; that is expected here, not a fault of the harness.
    errors().clear();
    while (glGetError() != GL_NO_ERROR) {
    }
}

// The start-up build's steps: every stage compiled before the program
// exists, then attached, linked, detached and deleted, stage by stage. The
// build that reports its logs (the studio's live rebuild) takes exactly the
// same steps, with and without a geometry stage, whether the texts compile
// or not.
TEST_F(BuildProgram, TheReportingBuildTakesTheStartUpBuildsSteps) {
    const char* const brokenFragment = "#version 330 core\nout vec4 colourOut;\nvoid main() { oops }\n";
    const std::vector<std::string> twoStages = {"create V",  "create F",       "source V", "compile V", "source F",
                                                "compile F", "create program", "attach V", "attach F",  "link",
                                                "detach V",  "detach F",       "delete V", "delete F"};
    const std::vector<std::string> threeStages = {"create V", "create F",  "create G", "source V",  "compile V",
                                                  "source F", "compile F", "source G", "compile G", "create program",
                                                  "attach V", "attach F",  "attach G", "link",      "detach V",
                                                  "detach F", "detach G",  "delete V", "delete F",  "delete G"};
    const struct {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* geometry;
        const std::vector<std::string>& steps;
    } cases[] = {
        {"two stages", fullscreenVertexShader, copyTextureShader, nullptr, twoStages},
        {"with a geometry stage", pointVertexShader, pointFragmentShader, pointQuadGeometryShader, threeStages},
        {"a stage that fails to compile", fullscreenVertexShader, brokenFragment, nullptr, twoStages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLFunctions plain = RecordingTable::make(gl);
        ShaderProgram program = 0;
        plain.buildProgram(program, c.vertex, c.fragment, c.geometry, c.geometry != nullptr);
        const std::vector<std::string> startUp = RecordingTable::calls;
        EXPECT_EQ(startUp, c.steps);

        GLFunctions reporting = RecordingTable::make(gl);
        ShaderProgram reported = 0;
        ProgramBuildResult result;
        reporting.buildProgram(reported, c.vertex, c.fragment, c.geometry, c.geometry != nullptr, result);
        EXPECT_EQ(RecordingTable::calls, startUp);
        EXPECT_NE(reported, 0u);
        EXPECT_EQ(reporting.vertexShader + reporting.fragmentShader + reporting.geometryShader, 0u);
    }
    errors().clear();  // the broken case's compile error, on purpose
}

// What the checked build reports for each way a build can end, and that a
// failed one leaves no program behind while a good one is left linked.
TEST_F(BuildProgram, TheCheckedBuildReportsEachStageAndTheLink) {
    const char* const brokenFragment =
        "#version 330 core\nout vec4 colourOut;\nvoid main() {\n  colourOut = vec4(oops);\n}\n";
    const char* const brokenGeometry = "#version 330 core\nlayout(points) in;\nvoid main() { EmitVertex() }\n";
    const char* const unlinkedFragment =
        "#version 330 core\nvec3 neverDefined();\nout vec4 colourOut;\n"
        "void main() { colourOut = vec4(neverDefined(), 1.0); }\n";
    const struct {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* geometry;
        bool compiled[3];
        bool linked;
        const char* logHolds;  // in the failing stage's log, or the link log
    } cases[] = {
        {"builds", fullscreenVertexShader, copyTextureShader, nullptr, {true, true, true}, true, nullptr},
        {"fragment stage fails at line 4", fullscreenVertexShader, brokenFragment, nullptr, {true, false, true}, false,
         "0:4"},
        {"geometry stage fails", pointVertexShader, pointFragmentShader, brokenGeometry, {true, true, false}, false,
         "error"},
        {"link fails", fullscreenVertexShader, unlinkedFragment, nullptr, {true, true, true}, false, "neverDefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLFunctions table = RecordingTable::make(gl);
        ShaderProgram program = 0;
        const ProgramBuildResult result = buildProgramChecked(table, program, c.vertex, c.fragment, c.geometry);
        for (int stage = 0; stage < 3; ++stage) EXPECT_EQ(result.compiled[stage], c.compiled[stage]) << stage;
        EXPECT_EQ(result.linked, c.linked);
        EXPECT_EQ(result.ok(), c.linked);
        std::string failingLog = result.linkLog;
        for (int stage = 0; stage < 3; ++stage) {
            if (!result.compiled[stage]) failingLog = result.compileLogs[stage];
        }
        if (c.logHolds != nullptr) {
            EXPECT_NE(failingLog.find(c.logHolds), std::string::npos) << failingLog;
        }

        const auto deleted = std::find_if(RecordingTable::calls.begin(), RecordingTable::calls.end(),
                                          [](const std::string& call) { return call.rfind("delete program", 0) == 0; });
        if (c.linked) {
            EXPECT_NE(program, 0u);
            EXPECT_TRUE(linked(program));
            EXPECT_EQ(deleted, RecordingTable::calls.end()) << "nothing was there to delete";
        } else {
            EXPECT_EQ(program, 0u);
            ASSERT_NE(deleted, RecordingTable::calls.end()) << "the failed program is not left behind";
            EXPECT_EQ(*deleted, RecordingTable::calls.back());
        }
    }
    errors().clear();  // the compile errors above, on purpose
}

TEST_F(BuildProgram, TheFullscreenInputIsAttributeZero) {
    ShaderProgram program = buildFullscreenProgram(textureCoordinateShader);
    auto getAttribLocation =
        reinterpret_cast<PFNGLGETATTRIBLOCATIONPROC>(platform::glProcAddress("glGetAttribLocation"));
    ASSERT_NE(getAttribLocation, nullptr);
    EXPECT_EQ(getAttribLocation(program, "vertex"), 0);
}

// Every program text the demo embeds, as its owners list them, compiles and
// links on the real driver (the build validates each stage alone, with
// another compiler), each stage with the stages it is listed with.
TEST_F(BuildProgram, EveryEmbeddedProgramTextCompilesAndLinks) {
    Demo demo(platform::glProcAddress);
    for (const ProgramInUse& entry : demo.programList()) {
        const ProgramSource& source = *entry.source;
        ShaderProgram program = 0;
        const ProgramBuildResult result =
            buildProgramChecked(gl, program, source.vertex->text, source.fragment->text,
                                source.geometry != nullptr ? source.geometry->text : nullptr);
        EXPECT_TRUE(result.ok()) << source.name << ": " << result.compileLogs[0] << result.compileLogs[1]
                                 << result.compileLogs[2] << result.linkLog;
        gl.glDeleteProgram(program);
    }
}

// Every entry of the table is found under its name in the current context,
// so a misspelt entry (which the lookup would answer with null) is caught
// here rather than as a crash at its first call.
TEST_F(BuildProgram, TheTableResolvesEveryEntry) {
    GLFunctions table;
    table.load(platform::glProcAddress);
#define KALMERION_EXPECT_RESOLVED(type, name) EXPECT_NE(reinterpret_cast<void*>(table.name), nullptr) << #name;
    KALMERION_GL_ENTRY_POINTS(KALMERION_EXPECT_RESOLVED)
#undef KALMERION_EXPECT_RESOLVED
    EXPECT_NE(reinterpret_cast<void*>(table.glBindAttribLocation), nullptr) << "glBindAttribLocation";

    // Without a context to ask, the table stays empty.
    GLFunctions empty;
    empty.load(nullptr);
#define KALMERION_EXPECT_EMPTY(type, name) EXPECT_EQ(reinterpret_cast<void*>(empty.name), nullptr) << #name;
    KALMERION_GL_ENTRY_POINTS(KALMERION_EXPECT_EMPTY)
#undef KALMERION_EXPECT_EMPTY
}

// The programs alive in the context (names share one count with the shader
// objects, which the builds delete again).
std::set<GLuint> livePrograms() {
    auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(platform::glProcAddress("glIsProgram"));
    std::set<GLuint> programs;
    for (GLuint name = 1; name < 4096; ++name) {
        if (isProgram(name) == GL_TRUE) programs.insert(name);
    }
    return programs;
}

// Start-up builds each program the demo lists into its slot, and no program
// that it does not list: one it did not list would be out of reach of the
// tools that rebuild programs through the slots.
TEST_F(BuildProgram, InitBuildsExactlyTheProgramsTheDemoLists) {
    const std::set<GLuint> before = livePrograms();
    screenWidth = 64;
    screenHeight = 36;
    Demo demo(platform::glProcAddress);
    demo.init(nullptr);
    screenWidth = 1280;
    screenHeight = 720;
    std::set<GLuint> made;
    for (GLuint program : livePrograms()) {
        if (before.count(program) == 0) made.insert(program);
    }
    std::set<GLuint> listed;
    const std::vector<ProgramInUse> programs = demo.programList();
    for (const ProgramInUse& entry : programs) {
        EXPECT_NE(entry.program, 0u) << entry.source->name;
        EXPECT_TRUE(linked(entry.program)) << entry.source->name;
        listed.insert(entry.program);
    }
    EXPECT_EQ(listed.size(), programs.size()) << "a program in two places";
    EXPECT_EQ(made, listed);
}

}  // namespace

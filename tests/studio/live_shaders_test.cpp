// Live shader reload on a copy of the shader folders: every program of the
// Demo built from the files, errors kept away from the running program and
// mapped to the edited line, shared blocks followed, and the ways editors
// save ending with one compile of the latest text.

#include "studio/live/live_shaders_gl.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/regular_file.h"
#include "core/screen_size.h"
#include "core/shader_splice.h"
#include "gl/fullscreen_pass.h"
#include "gl/render_targets.h"
#include "support/gl_test_harness.h"
#include "support/not_regular_files.h"
#include "support/text_files.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;
using Clock = LiveShaders::Clock;
using std::chrono::milliseconds;

const char* const latticeFile = "scenes/shaders/lattice.frag";

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A lattice stage that paints one colour, so the picture tells which text
// the program was built from.
std::string flatLattice(float red) {
    return "#version 330 core\n"
           "layout(location = 0) out vec4 ColourOut;\n"
           "layout(location = 1) out vec4 SunOut;\n"
           "void main() {\n"
           "    ColourOut = vec4(" + std::to_string(red) + ", 0.5, 0.25, 1.0);\n"
           "    SunOut = vec4(0.0);\n"
           "    gl_FragDepth = 0.5;\n"
           "}\n";
}

class LiveShadersTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        char pattern[] = "/tmp/live_shaders_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const fs::path tree = LiveShaders::sourceTreeRoot();
        for (const char* folder : {"scenes/shaders", "effects/shaders", "text/shaders", "shaders/common"}) {
            fs::create_directories(root / folder);
            fs::copy(tree / folder, root / folder, fs::copy_options::recursive);
        }
        demo = new Demo(platform::glProcAddress);
        live = new LiveShaders(platform::glProcAddress, root.string(), settle);
        // The Demo has no programs yet: the first poll builds them all.
        t = Clock::now();
        const int slots = int(demo->programList().size());
        ASSERT_EQ(live->pollAt(*demo, t), slots);
        ASSERT_TRUE(live->messages().empty()) << live->messages().front().describe();
    }

    void TearDown() override {
        delete live;
        delete demo;
        std::error_code ignored;
        fs::remove_all(root, ignored);
        GLTest::TearDown();
    }

    // Polls at `after` past the clock and moves the clock there.
    int pollAfter(Clock::duration after) {
        t += after;
        return live->pollAt(*demo, t);
    }

    // The debug output reports each failed compile as a GL error; the ones a
    // test causes on purpose are compiler messages and nothing else.
    void forgetCompileErrors() {
        for (const std::string& message : errors()) {
            EXPECT_NE(message.find("error"), std::string::npos) << message;
            EXPECT_EQ(message.compare(0, 2, "0:"), 0) << "not a compiler message: " << message;
        }
        errors().clear();
    }

    // The lattice program the Demo runs now.
    ShaderProgram lattice() const {
        for (const ProgramInUse& entry : demo->programList()) {
            if (std::string(entry.source->name) == "lattice") return entry.program;
        }
        return 0;
    }

    // The red the lattice program now paints.
    float latticeRed() {
        GLuint texture = 0;
        const RenderTarget target = makeTarget(4, 4, GL_RGBA16F, texture);
        runPass(lattice(), target);
        return readPixels(target)[0];
    }

    const Clock::duration settle = milliseconds(100);
    fs::path root;
    Demo* demo = nullptr;
    LiveShaders* live = nullptr;
    Clock::time_point t;
};

TEST_F(LiveShadersTest, AnErrorKeepsTheRunningProgramAndNamesTheEditedLine) {
    for (const ProgramInUse& entry : demo->programList()) EXPECT_NE(entry.program, 0u) << entry.source->name;
    const ShaderProgram before = lattice();
    const int compiles = live->compileCount();

    // Line 12 of the file becomes one that is not GLSL.
    std::string text = readText(root / latticeFile), broken;
    int line = 1;
    for (char c : text) {
        broken += c;
        if (c == '\n' && ++line == 12) broken += "this is not glsl;\n";
    }
    writeText(root / latticeFile, broken);
    EXPECT_EQ(pollAfter(milliseconds(1)), 0);
    EXPECT_EQ(live->compileCount(), compiles) << "still settling";
    EXPECT_EQ(pollAfter(settle), 0);
    EXPECT_EQ(live->compileCount(), compiles + 1);
    EXPECT_EQ(lattice(), before) << "the old program keeps running";
    ASSERT_FALSE(live->messages().empty());
    const LiveMessage& first = live->messages().front();
    EXPECT_EQ(first.program, "lattice");
    EXPECT_EQ(first.file, latticeFile);
    EXPECT_EQ(first.line, 12) << first.describe();
    EXPECT_NE(first.text.find("error"), std::string::npos) << first.text;
    forgetCompileErrors();

    // Mended with a change: a new program, no messages.
    writeText(root / latticeFile, text + "// mended\n");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 1);
    EXPECT_NE(lattice(), before);
    EXPECT_TRUE(live->messages().empty());
    EXPECT_EQ(live->rebuildCount(), int(demo->programList().size()) + 1);

    // Broken again, then put back to exactly the running text: the error
    // goes without a compile.
    const ShaderProgram mended = lattice();
    writeText(root / latticeFile, broken);
    pollAfter(milliseconds(1));
    pollAfter(settle);
    EXPECT_FALSE(live->messages().empty());
    forgetCompileErrors();
    const int compilesBroken = live->compileCount();
    writeText(root / latticeFile, text + "// mended\n");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 0);
    EXPECT_TRUE(live->messages().empty());
    EXPECT_EQ(live->compileCount(), compilesBroken);
    EXPECT_EQ(lattice(), mended);
}

TEST_F(LiveShadersTest, ALinkErrorKeepsTheRunningProgramAndIsReportedForTheProgram) {
    const ShaderProgram before = lattice();
    // Compiles alone, but no stage defines the function it calls.
    writeText(root / latticeFile,
              "#version 330 core\n"
              "vec3 neverDefined();\n"
              "layout(location = 0) out vec4 ColourOut;\n"
              "layout(location = 1) out vec4 SunOut;\n"
              "void main() { ColourOut = vec4(neverDefined(), 1.0); SunOut = vec4(0.0); }\n");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 0);
    EXPECT_EQ(lattice(), before);
    ASSERT_FALSE(live->messages().empty());
    for (const LiveMessage& m : live->messages()) {
        EXPECT_EQ(m.program, "lattice");
        EXPECT_TRUE(m.file.empty()) << "a link message names no line: " << m.describe();
    }
    EXPECT_NE(live->messages().front().text.find("neverDefined"), std::string::npos)
        << live->messages().front().describe();
    errors().clear();  // the driver may report the failed link through the debug output too
}

TEST_F(LiveShadersTest, ASharedBlockRebuildsEveryProgramThatIncludesIt) {
    // The programs whose embedded text holds the block, by the build's own
    // texts rather than by the reload's include tracking.
    const std::string block = "shaders/common/hash.glsl";
    const std::string blockText = readText(root / block);
    ASSERT_FALSE(blockText.empty());
    std::set<std::string> expected;
    for (const ProgramInUse& entry : demo->programList()) {
        for (const ShaderStage* stage : {entry.source->vertex, entry.source->fragment, entry.source->geometry}) {
            if (stage != nullptr && std::string(stage->text).find(blockText) != std::string::npos) {
                expected.insert(entry.source->name);
            }
        }
    }
    ASSERT_GT(expected.size(), 1u);
    ASSERT_LT(expected.size(), demo->programList().size());

    writeText(root / block, blockText + "// touched\n");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), int(expected.size()));
    std::set<std::string> rebuilt;
    for (const LiveRebuild& r : live->lastRebuilds()) {
        if (r.built) rebuilt.insert(r.program);
    }
    EXPECT_EQ(rebuilt, expected);

    // A block that breaks reports the block's own file and line for each
    // program that includes it.
    writeText(root / block, "float broken(\n" + blockText);
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 0);
    std::set<std::string> failing;
    for (const LiveMessage& m : live->messages()) {
        if (m.file == block) failing.insert(m.program);
    }
    EXPECT_EQ(failing, expected);
    forgetCompileErrors();
}

// The ways editors save: each sequence of file operations, each followed by
// a poll a little later, must end with exactly one compile of its last text.
TEST_F(LiveShadersTest, EditorSavesEndWithOneCompileOfTheLatestText) {
    const fs::path file = root / latticeFile;
    const fs::path temporary = root / "scenes/shaders/.lattice.frag.swp";
    struct Step {
        enum { write, writeAndRename, remove } action;
        float red;  // the text written
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        float latest;
    };
    const Case cases[] = {
        {"write a temporary file and rename it over", {{Step::writeAndRename, 0.125f}}, 0.125f},
        {"two rename saves in a row", {{Step::writeAndRename, 0.25f}, {Step::writeAndRename, 0.375f}}, 0.375f},
        {"deleted for a moment, then written", {{Step::remove, 0}, {Step::write, 0.625f}}, 0.625f},
        {"three quick saves", {{Step::write, 0.75f}, {Step::write, 0.875f}, {Step::write, 0.5f}}, 0.5f},
    };
    for (const Case& c : cases) {
        const int compiles = live->compileCount();
        for (const Step& step : c.steps) {
            if (step.action == Step::remove) {
                fs::remove(file);
            } else if (step.action == Step::write) {
                writeText(file, flatLattice(step.red));
            } else {
                writeText(temporary, flatLattice(step.red));
                fs::rename(temporary, file);
            }
            pollAfter(settle / 3);  // each operation seen before the next, none settled
        }
        EXPECT_EQ(live->compileCount(), compiles) << c.label << ": nothing compiled before the files settle";
        pollAfter(settle);
        pollAfter(settle);
        EXPECT_EQ(live->compileCount(), compiles + 1) << c.label;
        EXPECT_TRUE(live->messages().empty()) << c.label;
        EXPECT_FLOAT_EQ(latticeRed(), c.latest) << c.label;
    }
}

TEST_F(LiveShadersTest, AMissingBlockIsReportedAtItsIncludeAndWatchedUntilItReturns) {
    const std::string block = "shaders/common/sphere_tracer.glsl";
    const std::string blockText = readText(root / block);
    fs::rename(root / block, root / "moved_away.glsl");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 0);
    ASSERT_FALSE(live->messages().empty());
    for (const LiveMessage& m : live->messages()) {
        EXPECT_NE(m.text.find("cannot read " + block), std::string::npos) << m.describe();
        EXPECT_GT(m.line, 0) << m.describe();
        EXPECT_FALSE(m.file.empty()) << m.describe();
    }
    EXPECT_NE(lattice(), 0u);

    // Back with a change: every program that reads it builds again.
    writeText(root / block, blockText + "// back\n");
    pollAfter(milliseconds(1));
    EXPECT_GT(pollAfter(settle), 0);
    EXPECT_TRUE(live->messages().empty());
}

// A block replaced by something that is not a file (a FIFO left by a tool
// that probes the folder, a directory) is reported like a missing one and
// never opened to wait on: a FIFO without a writer would hold the studio
// for good. The running programs stay, and a file back in its place builds.
TEST_F(LiveShadersTest, ABlockThatIsNotARegularFileIsReportedWithoutWaitingOnIt) {
    const std::string block = "shaders/common/sphere_tracer.glsl";
    const std::string path = (root / block).string();
    const std::string blockText = readText(root / block);
    for (const NotRegularFile& c : notRegularFiles) {
        SCOPED_TRACE(c.what);
        fs::remove(root / block);
        ASSERT_EQ(c.make(path.c_str()), 0);
        int rebuilt = -1;
        EXPECT_TRUE(endsWithoutAWriter(path.c_str(), [&] {
            pollAfter(milliseconds(1));
            rebuilt = pollAfter(settle);
        })) << "waited on the block";
        EXPECT_EQ(rebuilt, 0);
        ASSERT_FALSE(live->messages().empty());
        for (const LiveMessage& m : live->messages()) {
            EXPECT_NE(m.text.find("cannot read " + block), std::string::npos) << m.describe();
        }
        EXPECT_NE(lattice(), 0u);

        fs::remove(root / block);
        writeText(root / block, blockText + "// back from " + c.what + "\n");
        pollAfter(milliseconds(1));
        EXPECT_GT(pollAfter(settle), 0);
        EXPECT_TRUE(live->messages().empty());
    }
}

TEST_F(LiveShadersTest, ANewNoiseProgramRedrawsTheNoiseTexture) {
    // The frame only reads the noise texture, drawn once at start-up.
    screenWidth = 32;
    screenHeight = 18;
    demo->init(nullptr);
    screenWidth = 1280;
    screenHeight = 720;
    writeText(root / "scenes/shaders/noise.frag",
              "#version 330 core\nout vec4 colourOut;\nvoid main() { colourOut = vec4(0.25, 0.5, 0.75, 1.0); }\n");
    pollAfter(milliseconds(1));
    EXPECT_EQ(pollAfter(settle), 1);
    const std::vector<float> noise = readPixels(demo->renderTargets().noiseTarget);
    ASSERT_EQ(noise.size(), 256u * 256u * 4u);
    int flat = 0;
    for (size_t i = 0; i < noise.size(); i += 4) {
        flat += std::abs(noise[i] - 0.25f) < 0.01f && std::abs(noise[i + 1] - 0.5f) < 0.01f &&
                std::abs(noise[i + 2] - 0.75f) < 0.01f;
    }
    EXPECT_EQ(flat, 256 * 256);
}

}  // namespace

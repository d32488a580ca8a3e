// The include splicer and its line map, on small in-memory file sets.

#include "core/shader_splice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::map<std::string, std::string>;

// Serves each name from the in-memory map by exact lookup, so a stage path like "s/nested.frag"
// and an include resolved under "inc" such as "inc/common/a.glsl" are found only under their full
// keys.
ShaderFileReader readerOf(const Files& files) {
    // The lambda holds a reference to the map, so the map must outlive every call to the reader;
    // `tree` is a namespace-level constant, which keeps it alive for every test here.
    return [&files](const std::string& name, std::string& text) {
        const auto found = files.find(name);
        // An unknown name reports failure and leaves `text` as it was; the splicer turns this into
        // a "cannot read" error naming the file.
        if (found == files.end()) return false;
        text = found->second;
        return true;
    };
}

// A place in the files: "FILE:LINE", or "define" for the variant's own line.
std::string placeOf(const SplicedShader& s, size_t index) {
    // `file` indexes `s.files`, the list of files read in first-read order, so a file included
    // twice shares one index.
    const SourceLine& l = s.lines[index];
    if (l.line == 0) return "define";
    return s.files[size_t(l.file)] + ":" + std::to_string(l.line);
}

// Stages live under "s/" and includes under "inc/", and an include line names its file relative to
// the include folder, so "common/b.glsl" is read as "inc/common/b.glsl"; loop.glsl includes itself
// to reach the depth limit.
const Files tree = {
    {"s/plain.frag", "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n"},
    {"s/nested.frag", "#version 330 core\n#include \"common/a.glsl\"\nvoid main() {}\n"},
    {"inc/common/a.glsl", "float a() { return b(); }\n  #include \"common/b.glsl\"\nfloat a2;\n"},
    {"inc/common/b.glsl", "float b() { return 1.0; }\n"},
    {"s/twice.frag", "#version 330 core\n#include \"common/b.glsl\"\nint x;\n#include \"common/b.glsl\"\n"},
    {"s/unterminated.frag", "#version 330 core\nint last;"},
    {"s/missing.frag", "#version 330 core\nint a;\n#include \"common/nope.glsl\"\n"},
    {"s/deep_missing.frag", "#version 330 core\n#include \"common/c.glsl\"\n"},
    {"inc/common/c.glsl", "int c;\n\n#include \"common/gone.glsl\"\n"},
    {"s/malformed.frag", "#version 330 core\n#include <common/b.glsl>\n"},
    {"s/cycle.frag", "#version 330 core\n#include \"common/loop.glsl\"\n"},
    {"inc/common/loop.glsl", "#include \"common/loop.glsl\"\n"},
};

struct SpliceCase {
    const char* label;
    // Built as {stage, include folder, define}, with "" for no define.
    SpliceRequest request;
    std::string text;                // expected spliced text
    std::vector<std::string> places; // expected origin of each line
    std::vector<std::string> files;  // expected files read, in order
};

TEST(ShaderSplice, TextLineMapAndFilesRead) {
    const SpliceCase cases[] = {
        {"no includes",
         {"s/plain.frag", "inc", ""},
         "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n",
         {"s/plain.frag:1", "s/plain.frag:2", "s/plain.frag:3"},
         {"s/plain.frag"}},
        {"nested includes, the second indented",
         {"s/nested.frag", "inc", ""},
         "#version 330 core\nfloat a() { return b(); }\nfloat b() { return 1.0; }\nfloat a2;\nvoid main() {}\n",
         {"s/nested.frag:1", "inc/common/a.glsl:1", "inc/common/b.glsl:1", "inc/common/a.glsl:3", "s/nested.frag:3"},
         {"s/nested.frag", "inc/common/a.glsl", "inc/common/b.glsl"}},
        {"a variant's define after the version line",
         {"s/nested.frag", "inc", "PLAIN_FRAME"},
         "#version 330 core\n#define PLAIN_FRAME\nfloat a() { return b(); }\nfloat b() { return 1.0; }\nfloat a2;\n"
         "void main() {}\n",
         {"s/nested.frag:1", "define", "inc/common/a.glsl:1", "inc/common/b.glsl:1", "inc/common/a.glsl:3",
          "s/nested.frag:3"},
         {"s/nested.frag", "inc/common/a.glsl", "inc/common/b.glsl"}},
        {"the same block included twice, read under one name",
         {"s/twice.frag", "inc", ""},
         "#version 330 core\nfloat b() { return 1.0; }\nint x;\nfloat b() { return 1.0; }\n",
         {"s/twice.frag:1", "inc/common/b.glsl:1", "s/twice.frag:3", "inc/common/b.glsl:1"},
         {"s/twice.frag", "inc/common/b.glsl"}},
        {"a last line without its newline gains one",
         {"s/unterminated.frag", "inc", ""},
         "#version 330 core\nint last;\n",
         {"s/unterminated.frag:1", "s/unterminated.frag:2"},
         {"s/unterminated.frag"}},
    };
    for (const SpliceCase& c : cases) {
        SplicedShader out;
        SpliceError error;
        // ASSERT stops the whole test at the first failing case, because the checks that follow
        // would read an output that was never filled.
        ASSERT_TRUE(spliceShader(c.request, readerOf(tree), out, error)) << c.label << ": " << error.describe();
        EXPECT_EQ(out.text, c.text) << c.label;
        std::vector<std::string> places;
        for (size_t i = 0; i < out.lines.size(); ++i) places.push_back(placeOf(out, i));
        EXPECT_EQ(places, c.places) << c.label;
        EXPECT_EQ(out.files, c.files) << c.label;
        // Re-splicing without the define and adding it afterwards must give the same text, so a
        // variant can be made from text already spliced without reading the files again.
        if (!c.request.define.empty()) {
            // A variant of a text already spliced: the same define line in the same place.
            SplicedShader plain;
            ASSERT_TRUE(spliceShader({c.request.stage, c.request.includeDir, ""}, readerOf(tree), plain, error));
            EXPECT_EQ(withVariantDefine(plain.text, c.request.define), out.text) << c.label;
        }
    }
}

struct FailureCase {
    const char* stage;
    std::string describe;  // the whole message
    std::string missing;   // the file that could not be read, if any
};

TEST(ShaderSplice, FailuresNameTheIncludingFileAndLine) {
    const FailureCase cases[] = {
        {"s/missing.frag", "s/missing.frag:3: cannot read inc/common/nope.glsl", "inc/common/nope.glsl"},
        {"s/deep_missing.frag", "inc/common/c.glsl:3: cannot read inc/common/gone.glsl", "inc/common/gone.glsl"},
        {"s/absent.frag", "cannot read s/absent.frag", "s/absent.frag"},
        {"s/malformed.frag", "s/malformed.frag:2: malformed include line: #include <common/b.glsl>", ""},
        {"s/cycle.frag", "inc/common/loop.glsl:1: includes nested too deeply", ""},
    };
    for (const FailureCase& c : cases) {
        SplicedShader out;
        SpliceError error;
        EXPECT_FALSE(spliceShader({c.stage, "inc", ""}, readerOf(tree), out, error)) << c.stage;
        EXPECT_EQ(error.describe(), c.describe) << c.stage;
        EXPECT_EQ(error.missing, c.missing) << c.stage;
    }
    // What was read before the failure is listed, so a tool can watch it.
    SplicedShader out;
    SpliceError error;
    // deep_missing reads itself and c.glsl before gone.glsl fails, so both are listed and
    // gone.glsl is not.
    spliceShader({"s/deep_missing.frag", "inc", ""}, readerOf(tree), out, error);
    EXPECT_EQ(out.files, (std::vector<std::string>{"s/deep_missing.frag", "inc/common/c.glsl"}));
}

TEST(ShaderSplice, CompilerLogsPointAtTheEditedLines) {
    SplicedShader nested;
    SpliceError error;
    ASSERT_TRUE(spliceShader({"s/nested.frag", "inc", "PLAIN_FRAME"}, readerOf(tree), nested, error));
    // Spliced lines: 1 version, 2 define, 3 a.glsl:1, 4 b.glsl:1, 5 a.glsl:3, 6 nested.frag:3.
    struct LogCase {
        const char* log;
        std::string rewritten;
    };
    // Three log forms are mapped: "0:LINE(COL):", "ERROR: 0:LINE:" and "0(LINE) :". The column is
    // dropped, and a leading ERROR or WARNING becomes lower case after the place.
    const LogCase cases[] = {
        {"0:4(12): error: syntax error, unexpected IDENTIFIER\n",
         "inc/common/b.glsl:1: error: syntax error, unexpected IDENTIFIER\n"},
        {"0:5(1): warning: unused variable\n0:6(3): error: `q' undeclared\n",
         "inc/common/a.glsl:3: warning: unused variable\ns/nested.frag:3: error: `q' undeclared\n"},
        {"ERROR: 0:3: 'b' : no matching overloaded function found\n",
         "inc/common/a.glsl:1: error: 'b' : no matching overloaded function found\n"},
        {"WARNING: 0:6: extension not supported\n", "s/nested.frag:3: warning: extension not supported\n"},
        {"0(5) : error C0000: syntax error\n", "inc/common/a.glsl:3: error C0000: syntax error\n"},
        // Compilers report the end of the text one line past its last line.
        {"0:7(1): error: syntax error, unexpected end of file\n",
         "s/nested.frag:4: error: syntax error, unexpected end of file\n"},
        {"0:2(9): error: bad define\n", "s/nested.frag: error: bad define\n"},
        {"\nerror: linking failed\r\n\n", "error: linking failed\n"},
    };
    for (const LogCase& c : cases) EXPECT_EQ(rewriteCompilerLog(c.log, nested), c.rewritten) << c.log;

    // The same mapping, kept as fields, for tools that place each message themselves.
    const std::vector<ShaderMessage> messages =
        mapCompilerLog("0:6(3): error: `q' undeclared\nsomething else\n", nested);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].file, "s/nested.frag");
    EXPECT_EQ(messages[0].line, 3);
    EXPECT_EQ(messages[0].text, "error: `q' undeclared");
    EXPECT_EQ(messages[1].file, "");
    EXPECT_EQ(messages[1].line, 0);
    EXPECT_EQ(messages[1].text, "something else");
}

}  // namespace
